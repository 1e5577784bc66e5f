#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The user's preferences: one JSON file per domain under the XDG config home
// ("Vantobel/Vantobel.json" for the application's own), so that booleans, whole numbers,
// reals and texts keep their types. Each domain's file is read once into memory; every write
// updates memory and replaces the file at once. A write that fails (a full disk) is tried again
// every few seconds until it succeeds. Safe to use from any thread.
class UserDefaults {
public:
    // The application's own preferences.
    static UserDefaults standard();

    UserDefaults(QString organisation, QString application);

    QString filePath() const;
    bool exists() const; // whether the domain has ever been written

    // The stored value, or Undefined when the key is absent.
    QJsonValue value(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    void setValue(const QString& key, const QJsonValue& value) const;
    void remove(const QString& key) const;

    // Typed reads: a value only when one of exactly that JSON type is stored.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<double> numberValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const; // whole numbers only
    std::optional<QString> stringValue(const QString& key) const;

    void setBool(const QString& key, bool value) const { setValue(key, value); }
    void setInteger(const QString& key, qint64 value) const { setValue(key, value); }
    void setNumber(const QString& key, double value) const { setValue(key, value); }
    void setString(const QString& key, const QString& value) const { setValue(key, value); }

    // How long a failed write waits before it is tried again (tests shorten it).
    static void setRetryDelayForTesting(std::chrono::milliseconds delay);

private:
    QString m_organisation;
    QString m_application;
};

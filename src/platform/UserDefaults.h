#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// The user's preferences: one JSON file per domain under the XDG config home
// ("Vantobel/Vantobel.json" for the application's own), so that booleans, whole numbers,
// reals and texts keep their types. Each domain's file is read once into memory, and reads
// come from memory. A change updates memory at once and reaches the file soon after, written
// by one writer thread of its own, so that a slow disk never holds up the caller: changes made
// while a write runs go together into the next one, in the order they were made. A write that
// fails (a full or read-only disk) is tried again every few seconds until it lands, and
// saveProblem() says why meanwhile. Safe to use from any thread.
class UserDefaults {
public:
    // The application's own preferences.
    static UserDefaults standard();

    UserDefaults(QString organisation, QString application);

    QString filePath() const;
    bool exists() const; // whether the domain has ever been written (or is being written)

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

    // Why preferences changed in memory are not in their file, with the system's reason,
    // while their last write failed; nothing while every change is on disk or on its way.
    static std::optional<QString> saveProblem();
    // Whether some change is not on disk yet (being written, or failed).
    static bool hasUnsavedChanges();
    // Waits up to `limit` for every change to reach its file, trying a failed one again at
    // once; whether all are on disk. For quitting: the one wait on the caller's thread.
    static bool flush(std::chrono::milliseconds limit);

    // How long a failed write waits before it is tried again (tests shorten it).
    static void setRetryDelayForTesting(std::chrono::milliseconds delay);
    // Replaces the file write (a hook that blocks or fails); nullptr restores it.
    using Writer =
        std::function<bool(const QString& path, const QByteArray& bytes, QString* error)>;
    static void setWriterForTesting(Writer writer);
    // Forgets every domain under `folder` (a test's home going away), written or not.
    static void forgetForTesting(const QString& folder);

private:
    QString m_organisation;
    QString m_application;
};

// Announces, on the main thread, that UserDefaults::saveProblem() changed.
class UserDefaultsEvents : public QObject {
    Q_OBJECT
public:
    static UserDefaultsEvents& instance();
signals:
    void saveProblemChanged();

private:
    UserDefaultsEvents() = default;
};

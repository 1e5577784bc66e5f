#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace {

bool readJson(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value().toVariant());
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return device.write(bytes) == bytes.size();
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

QJsonValue fromVariant(const QVariant& v)
{
    return v.isValid() ? QJsonValue::fromVariant(v) : QJsonValue(QJsonValue::Undefined);
}

} // namespace

UserDefaults UserDefaults::standard()
{
    return UserDefaults(QStringLiteral("Vantobel"), QStringLiteral("Vantobel"));
}

UserDefaults::UserDefaults(QString organisation, QString application)
    : m_organisation(std::move(organisation)), m_application(std::move(application))
{
}

QString UserDefaults::filePath() const
{
    // Asked each time, so a changed XDG_CONFIG_HOME (tests) is followed.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QLatin1Char('/') + m_organisation + QLatin1Char('/') + m_application +
           QStringLiteral(".json");
}

bool UserDefaults::exists() const
{
    return QFileInfo::exists(filePath());
}

QJsonValue UserDefaults::value(const QString& key) const
{
    QSettings settings(filePath(), jsonFormat());
    return fromVariant(settings.value(key));
}

bool UserDefaults::contains(const QString& key) const
{
    QSettings settings(filePath(), jsonFormat());
    return settings.contains(key);
}

QStringList UserDefaults::keys() const
{
    QSettings settings(filePath(), jsonFormat());
    return settings.allKeys();
}

void UserDefaults::setValue(const QString& key, const QJsonValue& value) const
{
    if (value.isUndefined() || value.isNull()) {
        remove(key);
        return;
    }
    QDir().mkpath(QFileInfo(filePath()).path());
    QSettings settings(filePath(), jsonFormat());
    settings.setValue(key, value.toVariant());
    settings.sync();
}

void UserDefaults::remove(const QString& key) const
{
    QSettings settings(filePath(), jsonFormat());
    settings.remove(key);
    settings.sync();
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    const QJsonValue v = value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

std::optional<double> UserDefaults::numberValue(const QString& key) const
{
    const QJsonValue v = value(key);
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const
{
    const QJsonValue v = value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d) || std::abs(d) > 9.0e18)
        return std::nullopt;
    return v.toInteger(qint64(d));
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const
{
    const QJsonValue v = value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

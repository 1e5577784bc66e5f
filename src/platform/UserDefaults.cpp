#include "UserDefaults.h"

#include "AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Every domain's values, read once from its file and kept in memory; writes go to memory
// and straight to the file. Keyed by file path, so a changed XDG_CONFIG_HOME (tests) reads
// afresh. Workers read preferences too, hence the lock.
std::mutex& cacheLock()
{
    static std::mutex value;
    return value;
}

std::unordered_map<QString, QJsonObject>& cache()
{
    static std::unordered_map<QString, QJsonObject> value;
    return value;
}

// An absent, empty or unreadable file reads as no values.
QJsonObject readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject();
}

// The domain's values; the caller holds the lock.
QJsonObject& domain(const QString& path)
{
    auto found = cache().find(path);
    if (found == cache().end())
        found = cache().emplace(path, readFile(path)).first;
    return found->second;
}

// Domains whose last write failed (a full disk): memory holds values the file lacks, so the
// next write goes to the file even when it changes nothing in memory. The caller holds the
// lock.
std::unordered_set<QString>& unsaved()
{
    static std::unordered_set<QString> value;
    return value;
}

std::chrono::milliseconds retryDelay{3000};
bool retryPending = false; // under the lock

void scheduleRetry();

// Written at once and in full: the app may end without running its exit handlers, and a
// preference set must not be lost then. The file is replaced whole or not at all: a failed
// write leaves the last one as it was, never empty, and is tried again soon, so that what
// was set reaches the file once there is room, without waiting for another change.
void writeFile(const QString& path, const QJsonObject& values)
{
    QDir().mkpath(QFileInfo(path).path());
    if (AtomicFile::write(path, QJsonDocument(values).toJson(QJsonDocument::Indented))) {
        unsaved().erase(path);
        return;
    }
    unsaved().insert(path);
    scheduleRetry();
}

// Writes every domain whose last write failed; the caller holds the lock.
void retryUnsaved()
{
    const std::vector<QString> paths(unsaved().begin(), unsaved().end());
    for (const QString& path : paths)
        writeFile(path, domain(path));
}

// One retry at a time, on the application's thread; the caller holds the lock. Without an
// application (a tool, early start) the next write catches up instead.
void scheduleRetry()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (retryPending || !app)
        return;
    retryPending = true;
    const std::chrono::milliseconds delay = retryDelay;
    // Posted first, so that the timer is made on the application's thread whichever thread
    // failed.
    QMetaObject::invokeMethod(
        app,
        [app, delay] {
            QTimer::singleShot(delay, app, [] {
                const std::lock_guard lock(cacheLock());
                retryPending = false;
                retryUnsaved();
            });
        },
        Qt::QueuedConnection);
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
    const std::lock_guard lock(cacheLock());
    return domain(filePath()).value(key);
}

bool UserDefaults::contains(const QString& key) const
{
    const std::lock_guard lock(cacheLock());
    return domain(filePath()).contains(key);
}

QStringList UserDefaults::keys() const
{
    const std::lock_guard lock(cacheLock());
    return domain(filePath()).keys();
}

void UserDefaults::setValue(const QString& key, const QJsonValue& value) const
{
    if (value.isUndefined() || value.isNull()) {
        remove(key);
        return;
    }
    const QString path = filePath();
    const std::lock_guard lock(cacheLock());
    QJsonObject& values = domain(path);
    // Each launch stores some values again as they were: an unchanged file is not written,
    // so starting never waits for the disk.
    if (values.value(key) == value && !unsaved().count(path))
        return;
    values.insert(key, value);
    writeFile(path, values);
}

void UserDefaults::remove(const QString& key) const
{
    const QString path = filePath();
    const std::lock_guard lock(cacheLock());
    QJsonObject& values = domain(path);
    if (!values.contains(key) && !unsaved().count(path))
        return;
    values.remove(key);
    writeFile(path, values);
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

void UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds delay)
{
    const std::lock_guard lock(cacheLock());
    retryDelay = delay;
}

#include "UserDefaults.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// One domain: its values in memory, and how far its file has caught up with them.
struct Domain {
    QJsonObject values;
    quint64 changes = 0;         // counts the changes made in memory
    quint64 written = 0;         // the count the file holds
    QString error;               // why the last write failed; empty after one that succeeded
    quint64 failedAt = 0;        // the count the failed write carried
    Clock::time_point triedAt{}; // when the last write began
    Clock::time_point endedAt{}; // when it ended

    bool pending() const { return written != changes; }
};

// Every domain, keyed by file path, so that a changed XDG_CONFIG_HOME (tests) reads afresh.
// Never destroyed: the writer thread may still run while statics are torn down at exit.
struct State {
    std::mutex lock;
    std::condition_variable work;    // wakes the writer
    std::condition_variable settled; // a write ended
    std::map<QString, Domain> domains;
    std::optional<QString> writing; // the path being written, if any
    bool writerRunning = false;
    std::chrono::milliseconds retryDelay{3000};
    UserDefaults::Writer writer;
};

State& state()
{
    static State* const value = new State;
    return *value;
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

// The domain of `path`, read on first use; the caller holds the lock.
Domain& domain(State& s, const QString& path)
{
    auto found = s.domains.find(path);
    if (found == s.domains.end()) {
        found = s.domains.emplace(path, Domain()).first;
        found->second.values = readFile(path);
    }
    return found->second;
}

// Whether some domain's file lags behind its values; the caller holds the lock.
bool anyPending(const State& s)
{
    return std::any_of(s.domains.begin(), s.domains.end(),
                       [](const auto& entry) { return entry.second.pending(); });
}

// The first failure's reason; the caller holds the lock.
std::optional<QString> problem(const State& s)
{
    for (const auto& [path, d] : s.domains) {
        if (d.pending() && !d.error.isEmpty())
            return QStringLiteral("Preferences couldn't be saved: ") + d.error;
    }
    return std::nullopt;
}

// A domain the writer may take now, or when the next failed one may be tried again.
struct Next {
    std::map<QString, Domain>::iterator due;
    std::optional<Clock::time_point> retry;
};

Next nextWrite(State& s)
{
    Next next{s.domains.end(), std::nullopt};
    const auto now = Clock::now();
    for (auto it = s.domains.begin(); it != s.domains.end(); ++it) {
        Domain& d = it->second;
        if (!d.pending())
            continue;
        // A change since the failure is tried at once: there may be room by now.
        if (d.error.isEmpty() || d.changes != d.failedAt)
            return {it, std::nullopt};
        const auto at = d.triedAt + s.retryDelay;
        if (at <= now)
            return {it, std::nullopt};
        if (!next.retry || at < *next.retry)
            next.retry = at;
    }
    return next;
}

// The writer: one file at a time, each holding the domain's values as they are when its write
// begins. The file is replaced whole or not at all, so a failed write leaves the last one as
// it was, never empty.
void writeLoop()
{
    State& s = state();
    std::unique_lock lock(s.lock);
    for (;;) {
        const Next next = nextWrite(s);
        if (next.due == s.domains.end()) {
            if (next.retry)
                s.work.wait_until(lock, *next.retry);
            else
                s.work.wait(lock);
            continue;
        }
        const QString path = next.due->first;
        Domain& d = next.due->second;
        const quint64 count = d.changes;
        const QByteArray bytes = QJsonDocument(d.values).toJson(QJsonDocument::Indented);
        const UserDefaults::Writer writer = s.writer;
        d.triedAt = Clock::now();
        s.writing = path;
        lock.unlock();

        QString error;
        QDir().mkpath(QFileInfo(path).path());
        const bool ok =
            writer ? writer(path, bytes, &error) : AtomicFile::write(path, bytes, &error);

        lock.lock();
        s.writing.reset();
        const std::optional<QString> before = problem(s);
        // The domain may have been forgotten meanwhile (a test's home went away).
        const auto found = s.domains.find(path);
        if (found != s.domains.end()) {
            Domain& written = found->second;
            written.endedAt = Clock::now();
            if (ok) {
                written.written = count;
                written.error.clear();
            } else {
                written.error =
                    error.isEmpty() ? QStringLiteral("the file could not be written") : error;
                written.failedAt = count;
            }
        }
        const bool changed = problem(s) != before;
        s.settled.notify_all();
        if (changed) {
            lock.unlock();
            emit UserDefaultsEvents::instance().saveProblemChanged();
            lock.lock();
        }
    }
}

// Marks the domain changed and wakes the writer; the caller holds the lock.
void changed(State& s, Domain& d)
{
    ++d.changes;
    if (!s.writerRunning) {
        s.writerRunning = true;
        std::thread(writeLoop).detach();
    }
    s.work.notify_one();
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
    // Every read asks for the path, so it is worked out again only when the variables it comes
    // from change (tests point XDG_CONFIG_HOME elsewhere) or another domain asks.
    struct Base {
        QByteArray config, home;
        QString folder, organisation, application, path;
        bool known = false;
    };
    thread_local Base base;
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    QByteArray home = qgetenv("HOME");
    if (!base.known || config != base.config || home != base.home) {
        base.folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        base.config = std::move(config);
        base.home = std::move(home);
        base.path.clear();
        base.known = true;
    }
    if (base.path.isEmpty() || base.organisation != m_organisation ||
        base.application != m_application) {
        base.organisation = m_organisation;
        base.application = m_application;
        base.path = base.folder + QLatin1Char('/') + m_organisation + QLatin1Char('/') +
                    m_application + QStringLiteral(".json");
    }
    return base.path;
}

bool UserDefaults::exists() const
{
    const QString path = filePath();
    {
        State& s = state();
        const std::lock_guard lock(s.lock);
        const auto found = s.domains.find(path);
        if (found != s.domains.end() && found->second.changes > 0)
            return true;
    }
    return QFileInfo::exists(path);
}

QJsonValue UserDefaults::value(const QString& key) const
{
    const QString path = filePath();
    State& s = state();
    const std::lock_guard lock(s.lock);
    return domain(s, path).values.value(key);
}

bool UserDefaults::contains(const QString& key) const
{
    const QString path = filePath();
    State& s = state();
    const std::lock_guard lock(s.lock);
    return domain(s, path).values.contains(key);
}

QStringList UserDefaults::keys() const
{
    const QString path = filePath();
    State& s = state();
    const std::lock_guard lock(s.lock);
    return domain(s, path).values.keys();
}

void UserDefaults::setValue(const QString& key, const QJsonValue& value) const
{
    if (value.isUndefined() || value.isNull()) {
        remove(key);
        return;
    }
    const QString path = filePath();
    State& s = state();
    const std::lock_guard lock(s.lock);
    Domain& d = domain(s, path);
    // Each launch stores some values again as they were: an unchanged file is not written,
    // so starting costs the disk nothing. After a failed write it is a cue to try again now.
    if (d.values.value(key) == value) {
        if (d.pending() && !d.error.isEmpty())
            changed(s, d);
        return;
    }
    d.values.insert(key, value);
    changed(s, d);
}

void UserDefaults::remove(const QString& key) const
{
    const QString path = filePath();
    State& s = state();
    const std::lock_guard lock(s.lock);
    Domain& d = domain(s, path);
    if (!d.values.contains(key)) {
        if (d.pending() && !d.error.isEmpty())
            changed(s, d);
        return;
    }
    d.values.remove(key);
    changed(s, d);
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

std::optional<QString> UserDefaults::saveProblem()
{
    State& s = state();
    const std::lock_guard lock(s.lock);
    return problem(s);
}

bool UserDefaults::hasUnsavedChanges()
{
    State& s = state();
    const std::lock_guard lock(s.lock);
    return anyPending(s);
}

bool UserDefaults::flush(std::chrono::milliseconds limit)
{
    State& s = state();
    std::unique_lock lock(s.lock);
    const auto start = Clock::now();
    // Failed writes are due again now.
    for (auto& [path, d] : s.domains) {
        if (d.pending() && !d.error.isEmpty())
            d.triedAt = start - s.retryDelay;
    }
    s.work.notify_one();
    // Done when every change is on disk, or when each one left has failed again since.
    const auto settled = [&] {
        for (const auto& [path, d] : s.domains) {
            if (!d.pending())
                continue;
            if (d.error.isEmpty() || d.endedAt < start || s.writing == path)
                return false;
        }
        return true;
    };
    s.settled.wait_until(lock, start + limit, settled);
    return !anyPending(s);
}

void UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds delay)
{
    State& s = state();
    const std::lock_guard lock(s.lock);
    s.retryDelay = delay;
    s.work.notify_one();
}

void UserDefaults::setWriterForTesting(Writer writer)
{
    State& s = state();
    const std::lock_guard lock(s.lock);
    s.writer = std::move(writer);
}

void UserDefaults::forgetForTesting(const QString& folder)
{
    State& s = state();
    std::unique_lock lock(s.lock);
    const QString prefix = folder + QLatin1Char('/');
    // A write under way finishes first, so that it does not make the folder again.
    s.settled.wait(lock, [&] { return !s.writing || !s.writing->startsWith(prefix); });
    std::erase_if(s.domains, [&](const auto& entry) { return entry.first.startsWith(prefix); });
    s.settled.notify_all();
}

UserDefaultsEvents& UserDefaultsEvents::instance()
{
    // Never destroyed: the writer thread may announce while statics are torn down.
    static UserDefaultsEvents* const shared = new UserDefaultsEvents;
    return *shared;
}

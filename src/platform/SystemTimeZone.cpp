/*
 * Caches the system zone behind a mutex and clears it when the zone files or their folder change.
 * A lookup fills an empty cache, and the first one made on the application's thread also sets up
 * the watcher, whose signals call refresh.
 */
#include "SystemTimeZone.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>
#include <QThread>

#include <mutex>
#include <optional>

namespace {

struct Cache {
    std::mutex mutex;
    std::optional<QTimeZone> zone;
    bool watching = false;
};

Cache& cache()
{
    static Cache shared;
    return shared;
}

const QStringList& watchedFiles()
{
    static const QStringList files{QStringLiteral("/etc/localtime"),
                                   QStringLiteral("/etc/timezone"), QStringLiteral("/etc/TZ")};
    return files;
}

// Watches the zone files and, as a replaced link drops out of the watch, the folder that
// holds them, putting the files back when they reappear.
void watch()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    auto* watcher = new QFileSystemWatcher(app);
    const auto rewatch = [watcher] {
        QStringList present;
        // Files still watched are skipped; one that was replaced has left the watcher's list and
        // is added again here.
        for (const QString& file : watchedFiles())
            if (QFileInfo::exists(file) && !watcher->files().contains(file))
                present.push_back(file);
        if (!present.isEmpty())
            watcher->addPaths(present);
    };
    rewatch();
    // The folder's signal is what brings back a file that was missing when its own change was
    // handled.
    watcher->addPath(QStringLiteral("/etc"));
    // Any change may be a new zone: looking it up again once is cheap.
    const auto changed = [rewatch](const QString&) {
        rewatch();
        SystemTimeZone::refresh();
    };
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher, changed);
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, changed);
}

} // namespace

QTimeZone SystemTimeZone::zone()
{
    Cache& shared = cache();
    bool startWatching = false;
    QTimeZone result;
    {
        std::lock_guard lock(shared.mutex);
        if (!shared.zone)
            shared.zone = QTimeZone::systemTimeZone();
        result = *shared.zone;
        // Calls from other threads, or before the application exists, leave the flag unset, so a
        // later call on the main thread can still start the watch. Setting it under the lock keeps
        // the watcher to one.
        if (!shared.watching && QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread()) {
            shared.watching = true;
            startWatching = true;
        }
    }
    // Done after the lock is released, so that other threads asking for the zone do not wait for
    // the file checks.
    if (startWatching)
        watch();
    return result;
}

QDateTime SystemTimeZone::now()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(zone());
}

void SystemTimeZone::refresh()
{
    Cache& shared = cache();
    std::lock_guard lock(shared.mutex);
    shared.zone.reset();
}

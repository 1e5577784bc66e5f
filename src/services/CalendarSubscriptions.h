#pragma once

#include <QDateTime>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

// Calendars the user subscribes to by address: the addresses are kept in the user defaults,
// each calendar's last good copy in a cache folder that the calendar service reads like the
// calendars on this machine. Fetches block: call them on a worker thread.
class CalendarSubscriptions {
public:
    CalendarSubscriptions() = delete;

    // A list of address texts.
    static constexpr QLatin1StringView addressesKey{"VantobelCalendarSubscriptions"};
    // How long a cached copy serves before the next snapshot fetches it again.
    static constexpr std::chrono::minutes maxAge{30};
    // A larger answer is refused: a calendar a tile shows five events of needs no more.
    static constexpr qint64 maxBytes = 4 * 1024 * 1024;

    // The address to fetch: https as given, webcal read as https; plain http only to this
    // computer (a local calendar server). None for anything else.
    static std::optional<QUrl> address(const QString& text);

    static QStringList addresses();
    // Adds the address (once); main thread.
    static void add(const QUrl& address);
    // Removes the address and its cached copy.
    static void remove(const QUrl& address, const QString& cacheFolder);

    // Where the copy of one calendar is cached.
    static QString cacheFile(const QString& cacheFolder, const QUrl& address);

    // Fetches the calendar through Net and replaces the cached copy when the answer is an
    // iCalendar text. Throws ServiceError or NetError; the old copy then stays.
    static void fetch(const QUrl& address, const QString& cacheFolder);
    // Fetches every subscription whose copy is missing or older than maxAge; failures keep
    // the copy there is.
    static void refreshStale(const QString& cacheFolder, const QDateTime& now);
};

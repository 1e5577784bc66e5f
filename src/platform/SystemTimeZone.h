#pragma once

#include <QDateTime>
#include <QTimeZone>

// The system's time zone, looked up once and again only when it changes. Asking Qt each time
// costs several file lookups ("/etc/timezone", "/etc/TZ", "/etc/localtime") per call, and the
// clocks ask every second. The first call on the main thread watches those files; a change
// of any of them (timedatectl replaces the link) refreshes the zone. Safe from any thread.
class SystemTimeZone {
public:
    SystemTimeZone() = delete;

    static QTimeZone zone();
    // The current moment in the zone (the wall-clock fields are the local ones).
    static QDateTime now();
    // Forgets the zone, so that the next call looks it up again.
    static void refresh();
};

#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

// The moment and the user's time zone that the tiles' time-dependent texts are computed for:
// the system clock and zone, unless a test fixes them.
class TileClock {
public:
    TileClock() = delete;

    static QDateTime now();
    // The zone of "local time": today, tomorrow, the clock's own time.
    static QTimeZone zone();
    // The date in the user's zone.
    static QDateTime local(const QDateTime& date);

    // Empty or none: the real clock and zone again.
    static void setNowForTesting(std::function<QDateTime()> now);
    static void setZoneForTesting(std::optional<QTimeZone> zone);
};

namespace DateTexts {

// A time in the user's locale, short style, in the user's zone: "9:00 AM" or "09:00".
QString shortTime(const QDateTime& date);
// "Updated " and the short time of the update, never later than now: data that arrived
// before the clock was set back was not updated in the future.
QString updatedText(const QDateTime& updated);
// A time in the zone as sunrise and sunset are shown everywhere: "6:42 AM".
QString sunTime(const QDateTime& date, const QTimeZone& zone);
// The locale's long date pattern without the year ("dddd, MMMM d"; "dddd, d. MMMM").
QString weekdayMonthDayPattern(const QLocale& locale);
// The same without the weekday and with the abbreviated month ("MMM d"; "d. MMM").
QString monthDayPattern(const QLocale& locale);

} // namespace DateTexts

/*
 * Turns the distance between two moments into a short age text. Both are moved into one zone and
 * put in order, the span is split into calendar units, and the largest unit that is not zero is
 * worded with its direction.
 */
#include "NewsTypes.h"

#include <algorithm>

namespace {

// Whole calendar units from `from` to `to` (from <= to), largest first.
struct CalendarSpan {
    qint64 years = 0, months = 0, weeks = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
};

// Each step takes the largest count that does not pass `to`, moves the cursor by it and leaves the
// rest to the next smaller unit. From 31 January to 1 March of a common year the month count
// starts at 2, but 31 March is past `to`; one month leads to 28 February, and one day remains.
CalendarSpan calendarSpan(const QDateTime& from, const QDateTime& to)
{
    CalendarSpan span;
    QDateTime cursor = from;

    int years = to.date().year() - cursor.date().year();
    // Year numbers alone can overcount: December to January differs by 1 with no full year gone.
    while (years > 0 && cursor.addYears(years) > to)
        --years;
    span.years = years;
    cursor = cursor.addYears(years);

    int months =
        (to.date().year() - cursor.date().year()) * 12 + to.date().month() - cursor.date().month();
    while (months > 0 && cursor.addMonths(months) > to)
        --months;
    span.months = months;
    cursor = cursor.addMonths(months);

    qint64 days = cursor.date().daysTo(to.date());
    while (days > 0 && cursor.addDays(days) > to)
        --days;
    span.weeks = days / 7;
    span.days = days % 7;
    cursor = cursor.addDays(days);

    // The lower bound keeps hours, minutes and seconds from turning negative if the cursor ends up
    // after `to`.
    const qint64 seconds = std::max<qint64>(0, cursor.secsTo(to));
    span.hours = seconds / 3600;
    span.minutes = seconds % 3600 / 60;
    span.seconds = seconds % 60;
    return span;
}

} // namespace

QString abbreviatedRelativeTime(const QDateTime& date, const QDateTime& now, const QTimeZone& zone)
{
    const QDateTime a = date.toTimeZone(zone);
    const QDateTime b = now.toTimeZone(zone);
    // Equal moments do not count as past and so take the "in" form.
    const bool past = a < b;
    const CalendarSpan span = past ? calendarSpan(a, b) : calendarSpan(b, a);

    qint64 count = span.seconds;
    QString unit = QStringLiteral("sec.");
    if (span.years) {
        count = span.years;
        unit = QStringLiteral("yr.");
    } else if (span.months) {
        count = span.months;
        unit = QStringLiteral("mo.");
    } else if (span.weeks) {
        count = span.weeks;
        unit = QStringLiteral("wk.");
    } else if (span.days) {
        count = span.days;
        unit = span.days == 1 ? QStringLiteral("day") : QStringLiteral("days");
    } else if (span.hours) {
        count = span.hours;
        unit = QStringLiteral("hr.");
    } else if (span.minutes) {
        count = span.minutes;
        unit = QStringLiteral("min.");
    }
    const QString amount = QString::number(count) + QLatin1Char(' ') + unit;
    return past ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
}

QString NewsItem::relativeTime(const QDateTime& now, const QTimeZone& zone) const
{
    if (!date)
        return QStringLiteral("new");
    return abbreviatedRelativeTime(*date, now, zone);
}

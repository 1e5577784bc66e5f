#include "TileClock.h"

#include "look/ShortTime.h"
#include "platform/SystemTimeZone.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

std::function<QDateTime()>& injectedNow()
{
    static std::function<QDateTime()> value;
    return value;
}

std::optional<QTimeZone>& injectedZone()
{
    static std::optional<QTimeZone> value;
    return value;
}

// Trims the separators a removed field leaves at either end of a pattern.
QString trimSeparators(QString pattern)
{
    static const QRegularExpression leading(QStringLiteral("^[\\s,.]+"));
    static const QRegularExpression trailing(QStringLiteral("[\\s,]+$"));
    return pattern.remove(leading).remove(trailing);
}

} // namespace

QDateTime TileClock::now()
{
    if (const auto& now = injectedNow())
        return now();
    // In the cached zone: the system's local time would look the zone files up on each call.
    return SystemTimeZone::now();
}

QTimeZone TileClock::zone()
{
    if (const auto& zone = injectedZone())
        return *zone;
    return SystemTimeZone::zone();
}

QDateTime TileClock::local(const QDateTime& date)
{
    return date.toTimeZone(zone());
}

void TileClock::setNowForTesting(std::function<QDateTime()> now)
{
    injectedNow() = std::move(now);
}

void TileClock::setZoneForTesting(std::optional<QTimeZone> zone)
{
    injectedZone() = std::move(zone);
}

namespace DateTexts {

QString shortTime(const QDateTime& date)
{
    return ShortTime::text(TileClock::local(date).time());
}

QString updatedText(const QDateTime& updated)
{
    return QStringLiteral("Updated ") + shortTime(std::min(updated, TileClock::now()));
}

QString sunTime(const QDateTime& date, const QTimeZone& zone)
{
    return ShortTime::text(date.toTimeZone(zone).time());
}

QString weekdayMonthDayPattern(const QLocale& locale)
{
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    // The year, with a quoted word that introduces it ("'de' yyyy") and the separators
    // before it.
    static const QRegularExpression year(
        QStringLiteral("[\\s,.]*(?:'[^']*'\\s*)?y+(?:\\x{5E74}|\\x{B144})?"));
    pattern.remove(year);
    return trimSeparators(pattern);
}

QString monthDayPattern(const QLocale& locale)
{
    QString pattern = weekdayMonthDayPattern(locale);
    static const QRegularExpression weekday(QStringLiteral("d{4}[\\s,]*"));
    pattern.remove(weekday);
    static const QRegularExpression longMonth(QStringLiteral("M{3,4}"));
    pattern.replace(longMonth, QStringLiteral("MMM"));
    return trimSeparators(pattern);
}

} // namespace DateTexts

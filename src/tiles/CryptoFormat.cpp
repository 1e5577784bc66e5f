/*
 * Picks precision and unit from a value's size, and gives each range and interval a short title
 * that differs between the two by letter case, as in "1M" for a month and "1m" for a minute.
 */
#include "CryptoFormat.h"

#include "tiles/NumberText.h"

#include <cmath>

namespace CryptoFormat {

QString price(double value, bool currency)
{
    const double magnitude = std::abs(value);
    // Chosen from the magnitude, so a sign does not change the precision: -5 gets 2 digits, 0.5
    // gets 4 and 0.005 gets 6.
    const int digits = magnitude >= 1 ? 2 : magnitude >= 0.01 ? 4 : 6;
    const QString text = NumberText::grouped(value, digits);
    return currency ? QLatin1Char('$') + text : text;
}

QString compact(double value)
{
    const double magnitude = std::abs(value);
    // The largest unit is tested first, because each test is only a lower limit: 2.5 billion would
    // pass the million test too. The value keeps its sign, as only the test uses the magnitude.
    if (magnitude >= 1e9)
        return NumberText::fixed(value / 1e9, 2) + QLatin1Char('B');
    if (magnitude >= 1e6)
        return NumberText::fixed(value / 1e6, 2) + QLatin1Char('M');
    if (magnitude >= 1e3)
        return NumberText::fixed(value / 1e3, 2) + QLatin1Char('K');
    return NumberText::fixed(value, 2);
}

QString shortTitle(CryptoRange range)
{
    switch (range) {
    case CryptoRange::hour:
        return QStringLiteral("1H");
    case CryptoRange::twelveHours:
        return QStringLiteral("12H");
    case CryptoRange::day:
        return QStringLiteral("1D");
    case CryptoRange::week:
        return QStringLiteral("1W");
    case CryptoRange::month:
        return QStringLiteral("1M");
    case CryptoRange::year:
        return QStringLiteral("1Y");
    }
    // Reached only by a value outside the listed cases, which gives an empty title.
    return {};
}

QString shortTitle(CryptoInterval interval)
{
    switch (interval) {
    case CryptoInterval::minute:
        return QStringLiteral("1m");
    case CryptoInterval::fiveMinutes:
        return QStringLiteral("5m");
    case CryptoInterval::fifteenMinutes:
        return QStringLiteral("15m");
    case CryptoInterval::hour:
        return QStringLiteral("1h");
    case CryptoInterval::fourHours:
        return QStringLiteral("4h");
    case CryptoInterval::day:
        return QStringLiteral("1d");
    case CryptoInterval::week:
        return QStringLiteral("1w");
    }
    return {};
}

} // namespace CryptoFormat

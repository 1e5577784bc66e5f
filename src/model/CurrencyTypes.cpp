/*
 * Computes the comparison figures of a quote, the effective settings of a widget and the texts of
 * rates. Both the change and the sparkline series start at the same baseline point, so the
 * percentage describes the line drawn. In the settings, the effective base limits the targets, and
 * the effective targets in turn limit the spotlight. Nothing is cached; each call works from the
 * stored fields.
 */
#include "CurrencyTypes.h"

#include "model/CurrencyCatalog.h"

#include <algorithm>
#include <charconv>
#include <cmath>

// ---------------------------------------------------------------- quote

std::optional<CurrencyRatePoint> CurrencyQuote::baseline(CurrencyPeriod period) const
{
    if (points.size() < 2)
        return std::nullopt;
    // A day means the previous point, however long ago it was, so a gap in the history still gives
    // a comparison.
    if (period == CurrencyPeriod::day)
        return points[points.size() - 2];

    // Calendar arithmetic in UTC: a month back from 31 March is the last day of February.
    const QDateTime last = points.back().date.toUTC();
    QDateTime target = period == CurrencyPeriod::week ? last.addDays(-7) : last.addMonths(-1);
    // Falls back to fixed spans in seconds, 7 days or 30 days, when the calendar step gives no
    // valid date.
    if (!target.isValid())
        target = last.addSecs(period == CurrencyPeriod::week ? -604800 : -2592000);

    // Going from newest to oldest, the first match is the latest point not after the target. With
    // points on the 3rd, 6th and 15th, a week back is the 8th, and the 6th is chosen.
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (it->date <= target)
            return *it;
    }
    // The history is shorter than the period, so its oldest point has to do.
    return points.front();
}

std::optional<CurrencyChange> CurrencyQuote::change(CurrencyPeriod period) const
{
    if (points.empty())
        return std::nullopt;
    const auto base = baseline(period);
    if (!base || base->rate == 0)
        return std::nullopt;
    // From 2.0 to 2.5 the absolute change is 0.5 and the percentage 25. The zero check above keeps
    // this division defined.
    const double absolute = points.back().rate - base->rate;
    return CurrencyChange{absolute, absolute / base->rate * 100.0};
}

std::vector<CurrencyRatePoint> CurrencyQuote::series(CurrencyPeriod period) const
{
    if (period == CurrencyPeriod::day) {
        // With two points or fewer the whole history is the answer, and stepping back two from the
        // end needs at least two.
        if (points.size() < 3)
            return points;
        return {points.end() - 2, points.end()};
    }
    const auto base = baseline(period);
    if (!base)
        return points;
    std::vector<CurrencyRatePoint> out;
    // The comparison includes the baseline itself, so the line begins at the point the change is
    // measured from.
    std::copy_if(points.begin(), points.end(), std::back_inserter(out),
                 [&](const CurrencyRatePoint& p) { return p.date >= base->date; });
    return out;
}

// ---------------------------------------------------------------- config

CurrencyConfig CurrencyConfig::defaultConfig()
{
    CurrencyConfig config;
    config.base = QStringLiteral("USD");
    config.targets = CurrencyCatalog::defaultTargets();
    config.period = CurrencyPeriod::week;
    return config;
}

QString CurrencyConfig::effectiveBase() const
{
    const QString code = base.trimmed().toUpper();
    return CurrencyCatalog::contains(code) ? code : QStringLiteral("USD");
}

std::vector<QString> CurrencyConfig::effectiveTargets() const
{
    const QString effective = effectiveBase();
    std::vector<QString> kept;
    for (const QString& entry : targets.value_or(std::vector<QString>{})) {
        const QString code = entry.trimmed().toUpper();
        // With base "usd", the targets "eur", " EUR" and "USD" leave just EUR: the second is a
        // repeat and the third is the base.
        if (code != effective && CurrencyCatalog::contains(code) &&
            std::find(kept.begin(), kept.end(), code) == kept.end())
            kept.push_back(code);
    }
    if (kept.empty()) {
        // Removing the base takes away at most one of the six defaults, so the list cannot stay
        // empty.
        for (const QString& code : CurrencyCatalog::defaultTargets()) {
            if (code != effective)
                kept.push_back(code);
        }
    }
    if (kept.size() > 10)
        kept.resize(10);
    return kept;
}

QString CurrencyConfig::effectiveSpotlight() const
{
    const auto effective = effectiveTargets();
    if (spotlight) {
        const QString code = spotlight->trimmed().toUpper();
        // Matched against the final list, so a spotlight equal to the base or cut off by the limit
        // of 10 is not used.
        if (std::find(effective.begin(), effective.end(), code) != effective.end())
            return code;
    }
    if (!effective.empty())
        return effective.front();
    return QStringLiteral("EUR");
}

// ---------------------------------------------------------------- format

namespace CurrencyFormat {

namespace {

// Fixed notation as "%.Nf" writes it in the C locale, whatever the user's locale is.
QString fixed(double value, int digits)
{
    char buffer[400]; // the longest finite double with four fraction digits fits
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    // to_chars writes no terminating null, so the length comes from the end pointer it returns.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

QString rate(double value)
{
    const int digits = value >= 10 ? 2 : 4;
    // Values that are not finite leave here, before to_chars would spell them "nan" or "inf".
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+∞") : QStringLiteral("-∞");

    QString text = fixed(value, digits);
    // Group the whole part by thousands, as the POSIX English number style does.
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype end = text.indexOf(QLatin1Char('.'));
    if (end < 0)
        end = text.size();
    // Working from right to left keeps the positions still to come valid. "1234567.00" gets a
    // comma at 4, then at 1, giving "1,234,567.00". Stopping at `start` keeps a comma from leading
    // the digits of "123.00" or following a minus sign.
    for (qsizetype at = end - 3; at > start; at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}

QString percent(double value)
{
    // The sign is written apart from the digits, hence the absolute value below; zero counts as
    // positive and gives "+0.00%".
    const QString sign = value >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212");
    return sign + fixed(std::abs(value), 2) + QLatin1Char('%');
}

} // namespace CurrencyFormat

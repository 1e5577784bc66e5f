#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The comparison period chosen in the tile.
enum class CurrencyPeriod { day, week, month };
VANTOBEL_JSON_ENUM(CurrencyPeriod, day, week, month)

// One day of a rate history.
struct CurrencyRatePoint {
    QDateTime date;
    double rate = 0;

    template <class V> void codec(V& v)
    {
        v.field("date", date);
        v.field("rate", rate);
    }
    bool operator==(const CurrencyRatePoint&) const = default;
};

// The move of a rate over a period.
struct CurrencyChange {
    double absolute = 0;
    double percent = 0;
    bool operator==(const CurrencyChange&) const = default;
};

// One target currency against the base, identified by its code. `points` ascend by date,
// which the baseline search relies on.
struct CurrencyQuote {
    QString code;
    double rate = 0; // units of the target per unit of the base
    std::vector<CurrencyRatePoint> points;

    const QString& id() const { return code; }

    // The point the latest rate is compared with; none with fewer than two points.
    std::optional<CurrencyRatePoint> baseline(CurrencyPeriod period) const;
    // The latest point's rate against the baseline; none without one or when it is 0.
    std::optional<CurrencyChange> change(CurrencyPeriod period) const;
    // The points the sparkline draws.
    std::vector<CurrencyRatePoint> series(CurrencyPeriod period) const;

    template <class V> void codec(V& v)
    {
        v.field("code", code);
        v.field("rate", rate);
        v.field("points", points);
    }
    bool operator==(const CurrencyQuote&) const = default;
};

// One fetched state of a currency widget.
struct CurrencySnapshot {
    QString base;
    std::vector<CurrencyQuote> quotes; // in the order of the effective targets
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("base", base);
        v.field("quotes", quotes);
        v.field("updated", updated);
    }
};

// One currency of the catalog, identified by its code.
struct CurrencyInfo {
    QString code; // ISO 4217
    QString name;
    QString symbol;
    QString flag; // two regional-indicator symbols

    const QString& id() const { return code; }

    template <class V> void codec(V& v)
    {
        v.field("code", code);
        v.field("name", name);
        v.field("symbol", symbol);
        v.field("flag", flag);
    }
    bool operator==(const CurrencyInfo&) const = default;
};

// The settings of one currency widget. The stored fields hold what the user typed; the
// service, the editor and the tile work from the effective values.
struct CurrencyConfig {
    QString base;
    std::optional<std::vector<QString>> targets;
    CurrencyPeriod period = CurrencyPeriod::week;
    std::optional<QString> spotlight;

    // What a widget without settings uses: USD against the default targets over a week.
    static CurrencyConfig defaultConfig();

    // The stored base, trimmed and upper-cased; USD when the catalog lacks it.
    QString effectiveBase() const;
    // Known codes other than the base, without repeats, at most 10; the default targets
    // (without the base) when none is left.
    std::vector<QString> effectiveTargets() const;
    // The stored spotlight when it is an effective target, else the first target, else EUR.
    QString effectiveSpotlight() const;

    template <class V> void codec(V& v)
    {
        v.field("base", base);
        v.field("targets", targets);
        v.field("period", period);
        v.field("spotlight", spotlight);
    }
    bool operator==(const CurrencyConfig&) const = default;
};

// The texts of rates and changes, the same in every locale.
namespace CurrencyFormat {

// Two fraction digits from 10 up, four below, with "," grouping thousands: "1,234.50".
QString rate(double value);
// Sign, two fraction digits and "%": "+0.50%", "−1.25%" (with U+2212).
QString percent(double value);

} // namespace CurrencyFormat

#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One day of the year grid, identified by its date (the start of the local calendar day).
struct YearPlaxaDay {
    QDateTime date;
    double high = 0;   // in the snapshot's unit
    double low = 0;    // in the snapshot's unit
    double precip = 0; // millimetres
    qint64 code = 0;   // WMO weather code

    const QDateTime& id() const { return date; }

    template <class V> void codec(V& v)
    {
        v.field("date", date);
        v.field("high", high);
        v.field("low", low);
        v.field("precip", precip);
        v.field("code", code);
    }
};

// One year of daily weather for one place, optionally with the year before for comparison.
struct YearPlaxaSnapshot {
    QString placeName;
    bool celsius = true;
    qint64 year = 0;
    std::vector<YearPlaxaDay> days; // in date order
    std::optional<qint64> previousYear;
    std::optional<std::vector<YearPlaxaDay>> previousDays; // present exactly with previousYear
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("placeName", placeName);
        v.field("celsius", celsius);
        v.field("year", year);
        v.field("days", days);
        v.field("previousYear", previousYear);
        v.field("previousDays", previousDays);
        v.field("updated", updated);
    }
};

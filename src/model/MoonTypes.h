#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One day of the moon's week strip, identified by its date.
struct MoonDay {
    QDateTime date; // local midnight
    double phase = 0;
    double illumination = 0;

    const QDateTime& id() const { return date; }

    template <class V> void codec(V& v)
    {
        v.field("date", date);
        v.field("phase", phase);
        v.field("illumination", illumination);
    }
};

// The moon at one moment.
struct MoonSnapshot {
    static constexpr double synodicMonthDays = 29.530588853;

    double phase = 0; // 0 new, 0.25 first quarter, 0.5 full, 0.75 last quarter; below 1
    double illumination = 0;
    double ageDays = 0;
    QString phaseName;
    QDateTime nextNew;
    QDateTime nextFull;
    std::optional<std::vector<MoonDay>> week;
    QDateTime updated;

    // The values derived from a phase, as producers fill them in.
    static double illuminationFor(double phase);
    static double ageDaysFor(double phase);
    static QString phaseNameFor(double phase);

    template <class V> void codec(V& v)
    {
        v.field("phase", phase);
        v.field("illumination", illumination);
        v.field("ageDays", ageDays);
        v.field("phaseName", phaseName);
        v.field("nextNew", nextNew);
        v.field("nextFull", nextFull);
        v.field("week", week);
        v.field("updated", updated);
    }
};

#pragma once

#include "model/JsonCoder.h"

#include <QString>
#include <QUuid>

#include <vector>

// The world clocks of one clock widget.
struct ClockConfig {
    struct Zone {
        QUuid id;
        QString label;      // the city name shown
        QString identifier; // an IANA time-zone name, e.g. "America/New_York"

        template <class V> void codec(V& v)
        {
            v.field("id", id);
            v.field("label", label);
            v.field("identifier", identifier);
        }
        bool operator==(const Zone&) const = default;
    };

    // New York, London and Tokyo; their identifiers are made once per run and then kept.
    static const std::vector<Zone>& defaultZones();

    std::vector<Zone> zones = defaultZones();

    // The zones with a label that is not blank and an identifier the time-zone database knows
    // (taken exactly as stored), at most four; the default zones when none qualifies.
    std::vector<Zone> effectiveZones() const;

    template <class V> void codec(V& v) { v.field("zones", zones, json::Default); }
    bool operator==(const ClockConfig&) const = default;
};

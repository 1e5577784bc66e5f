#pragma once

#include <QString>

#include <vector>

// A city the world clock offers: its display name and its IANA time-zone identifier.
struct ClockCity {
    QString name;
    QString identifier;
};

// The fixed cities of the world clock's menus, by region and ending with UTC. Several names
// share a zone ("Los Angeles" and "San Francisco").
class ClockCities {
public:
    ClockCities() = delete;

    // Built once, on first use from any thread; never changes.
    static const std::vector<ClockCity>& all();
};

#pragma once

#include <QString>

#include <optional>
#include <vector>

// The short summary the status-bar item's menu shows: the weather line with its place, one
// line per market quote and whether some of it is cached data.
struct MenuSummary {
    struct Market {
        QString symbol;
        QString change; // already formatted: the change and the percent, two spaces apart
        bool up = false;
        bool operator==(const Market&) const = default;
    };

    std::optional<QString> weather; // "18° Clear"
    std::optional<QString> place;
    std::vector<Market> markets;
    bool stale = false; // some summarised widget shows old data

    bool operator==(const MenuSummary&) const = default;
};

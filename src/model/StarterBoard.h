#pragma once

#include "model/Dashboard.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// A ready-made board the first-run assistant offers and the store can add or restore. In
// declaration order, which is the order the store adds a chosen set in. Never stored.
class StarterBoard {
public:
    enum Case : unsigned char { today, markets, newsDesk, kiosk, curiosities };

    constexpr StarterBoard() = default;
    constexpr StarterBoard(Case value) : m_value(value) {}
    constexpr operator Case() const { return m_value; }

    static constexpr std::array<StarterBoard, 5> allCases()
    {
        return {today, markets, newsDesk, kiosk, curiosities};
    }

    QString rawValue() const; // "today", "newsDesk", ...
    QString name() const;     // "Today", "News Desk", ...

    // A fresh board with fresh identifiers: a grid board with the starter's layout, or for
    // the kiosk starter the sample kiosk board at that home place.
    DashboardBoard makeBoard(const std::optional<Place>& homePlace = std::nullopt,
                             std::optional<bool> celsius = std::nullopt) const;
    // Whether a board of this starter exists already: by name, ignoring letter case only; for
    // the kiosk starter also any kiosk board.
    bool isPresent(const std::vector<DashboardBoard>& boards) const;

private:
    Case m_value = today;
};

inline size_t qHash(StarterBoard starter, size_t seed = 0)
{
    return qHash(int(StarterBoard::Case(starter)), seed);
}

template <> struct std::hash<StarterBoard> {
    size_t operator()(StarterBoard starter) const noexcept
    {
        return std::hash<int>()(int(StarterBoard::Case(starter)));
    }
};

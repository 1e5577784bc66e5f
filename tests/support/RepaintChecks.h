#pragma once

#include "UiEvents.h"

#include <QCoreApplication>
#include <QRegion>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

// Where a tile may paint, or must paint, as it takes new values: a region in its coordinates,
// read from the tile as it stands.
template <class Tile> using PaintArea = std::function<QRegion(const Tile&)>;

// No part of the tile.
template <class Tile> QRegion nowhere(const Tile&)
{
    return {};
}

// The parts together.
template <class Tile> PaintArea<Tile> allOf(std::initializer_list<PaintArea<Tile>> parts)
{
    return [parts = std::vector<PaintArea<Tile>>(parts)](const Tile& tile) {
        QRegion area;
        for (const PaintArea<Tile>& part : parts)
            area += part(tile);
        return area;
    };
}

// A row of a table of refreshes: the new values `change` makes of those shown, where the tile
// may paint and where it must.
template <class Tile, class Values> struct RepaintCase {
    const char* name;
    std::function<void(Values&)> change;
    PaintArea<Tile> allowed; // where painting may happen
    PaintArea<Tile> needed;  // what must be painted
};

// Hands a shown tile new values with `show`, which must take them (a fatal failure when it does
// not), and lets the events run: what the tile and its parts painted then lies within `allowed`
// and reaches `needed`, both read from the tile as it then stands. `painted`, when given,
// receives what was painted.
template <class Tile>
void expectRepaint(Tile& tile, const std::function<bool(Tile&)>& show,
                   const PaintArea<Tile>& allowed, const PaintArea<Tile>& needed,
                   QRegion* painted = nullptr)
{
    UiEvents::TreePaints paints(&tile);
    ASSERT_TRUE(show(tile));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.problem(allowed(tile), needed(tile)), "");
    if (painted)
        *painted = paints.painted;
}

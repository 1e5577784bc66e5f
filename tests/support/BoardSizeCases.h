#pragma once

#include "BoardWidths.h"
#include "ViewLook.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// One case of a width table: a tile at one board placement in one appearance. Width tests run
// each as a case of its own (TEST_P), so a failure names the placement and the look.
struct BoardSizeCase {
    int window = 0;
    int span = 0;
    int width = 0;
    bool dark = false;
    int offset = 0;

    // Every placement (spans 3, 4, 6 in the 1320 and 1040 windows) in every look.
    static std::vector<BoardSizeCase> all()
    {
        std::vector<BoardSizeCase> cases;
        for (const BoardWidths::Placement& p : BoardWidths::placements())
            for (const auto& [dark, offset] : ViewLook::Look::all)
                cases.push_back({p.window, p.span, p.width, dark, offset});
        return cases;
    }

    // "w1040_span3_dark2": a gtest name for the case.
    static std::string name(const ::testing::TestParamInfo<BoardSizeCase>& info)
    {
        const BoardSizeCase& c = info.param;
        return "w" + std::to_string(c.window) + "_span" + std::to_string(c.span) + "_" +
               ViewLook::Look::name(c.dark, c.offset).toStdString();
    }

    std::string label() const
    {
        return std::to_string(window) + " window, span " + std::to_string(span) + " (" +
               std::to_string(width) + " pt), " + ViewLook::Look::name(dark, offset).toStdString();
    }
    QString fileTag() const
    {
        return QString::number(width) + QLatin1Char('-') + ViewLook::Look::name(dark, offset);
    }

    friend void PrintTo(const BoardSizeCase& c, std::ostream* out) { *out << c.label(); }
};

#pragma once

#include "BoardWidths.h"
#include "ViewLook.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// The parameters of a view's width checks: every look a user can pick (light and dark, text
// offsets 0 to 2) at every placement a board gives a tile, one test case each.
namespace WidthCases {

struct Case {
    bool dark;
    int offset;
    BoardWidths::Placement placement;
};

inline std::vector<Case> all()
{
    std::vector<Case> cases;
    for (const auto& [dark, offset] : ViewLook::Look::all)
        for (const BoardWidths::Placement& placement : BoardWidths::placements())
            cases.push_back({dark, offset, placement});
    return cases;
}

// "dark2_1040_span3": the look, the window and the span.
inline std::string name(const ::testing::TestParamInfo<Case>& info)
{
    const Case& c = info.param;
    return ViewLook::Look::name(c.dark, c.offset).toStdString() + '_' +
           std::to_string(c.placement.window) + "_span" + std::to_string(c.placement.span);
}

// The same with the width, for the failure messages.
inline std::string describe(const Case& c)
{
    return ViewLook::Look::name(c.dark, c.offset).toStdString() + " span " +
           std::to_string(c.placement.span) + " of the " + std::to_string(c.placement.window) +
           " window (" + std::to_string(c.placement.width) + " points)";
}

inline void PrintTo(const Case& c, std::ostream* os)
{
    *os << describe(c);
}

} // namespace WidthCases

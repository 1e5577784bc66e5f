#pragma once

#include "dashboard/BoardView.h"

#include <cmath>
#include <vector>

// The widths a board really gives a tile. The dashboard lays a board inside the window less
// 26 points on each side and splits it into twelve columns 16 points apart; the scroll bar lies
// over the board and takes no width. In the 1320-point window and the 1040-point minimum one,
// spans 3, 4 and 6 come out at 305, 412, 626 and 235, 318, 486 points.
namespace BoardWidths {

inline constexpr int sideMargin = 26;
inline constexpr int columnGap = 16;
inline constexpr int windows[] = {1320, 1040};
inline constexpr int spans[] = {3, 4, 6};

// Whole points, as a tile laid out at that placement is sized.
inline int tileWidth(int window, int span)
{
    return int(std::floor(
        BoardView::horizontalPlacement(0, span, window - 2 * sideMargin, columnGap).second));
}

struct Placement {
    int window;
    int span;
    int width;
};

// Spans 3, 4, 6 in the 1320 window, then the same in the 1040 window.
inline std::vector<Placement> placements()
{
    std::vector<Placement> all;
    for (const int window : windows)
        for (const int span : spans)
            all.push_back({window, span, tileWidth(window, span)});
    return all;
}

inline std::vector<int> tileWidths()
{
    std::vector<int> widths;
    for (const Placement& p : placements())
        widths.push_back(p.width);
    return widths;
}

} // namespace BoardWidths

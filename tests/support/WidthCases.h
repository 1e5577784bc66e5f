#pragma once

#include "BoardWidths.h"
#include "ViewLook.h"
#include "look/TileView.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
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

// What is wrong with a tile's header at its size, at rest and hovering (with the fewest
// controls, those of a kind without settings). The title is drawn whole, smaller where it must
// be, and cut only beside a key value that is at its smallest too. The trailing text is drawn
// whole, or its last piece whole (the data's age after a count), or it is left out whole: beside
// the stale badge, under the controls, or where it holds no key value; a name (a place) may be
// shortened to leave the title whole; a key value of one piece ("Updated 10:05 AM") is never
// left out at rest. The controls never cover it.
inline std::vector<QString> headerProblems(const TileView& tile)
{
    std::vector<QString> problems;
    TileView::LayoutState state = tile.currentLayoutState();
    state.hasConfigure = false;
    const QString title = tile.title().toUpper();
    const QString trailing = tile.trailingText();
    const QString separator = QStringLiteral("  \u00B7  ");
    const qsizetype cut = trailing.lastIndexOf(separator);
    const QString lastPiece = cut < 0 ? trailing : trailing.mid(cut + separator.size());
    const QString beside = QStringLiteral(" beside \"") + trailing + u'"';
    for (const bool hovering : {false, true}) {
        state.hovering = hovering;
        const TileLayout layout = TileView::layout(state);
        const QString when = hovering ? QStringLiteral(" while hovering") : QString();
        const qreal titleNeed =
            QFontMetricsF(TileView::titleFont(layout.titleStep)).horizontalAdvance(title);
        // Only beside a key value of one piece, both at their smallest, may the title be cut.
        const bool lastResort = !hovering && cut < 0 && !tile.trailingGivesWay() &&
                                !tile.trailingShortens() && layout.trailing.width() > 0 &&
                                layout.titleStep == TileView::titleStepCount() - 1 &&
                                layout.trailingStep == TileView::trailingStepCount() - 1;
        if (titleNeed > layout.title.width() && !lastResort)
            problems.push_back(QStringLiteral("title cut") + when + QStringLiteral(": ") + title +
                               beside);
        if (layout.trailing.width() > 0) {
            const QString shown = layout.shortTrailing ? lastPiece : trailing;
            const QFontMetricsF trailingMetrics(TileView::trailingFont(layout.trailingStep));
            // A name may be shortened, to leave the title whole.
            const bool shortened = tile.trailingShortens() && !hovering && cut < 0 &&
                                   titleNeed <= layout.title.width();
            if (std::ceil(trailingMetrics.horizontalAdvance(shown)) >
                    std::ceil(layout.trailing.width()) &&
                !shortened)
                problems.push_back(QStringLiteral("trailing text cut") + when +
                                   QStringLiteral(": ") + shown);
            if (hovering && layout.trailing.right() > layout.moveUp.left())
                problems.push_back(QStringLiteral("hover controls cover the trailing text"));
        } else if (!hovering && !layout.badge && !trailing.isEmpty() && cut < 0 &&
                   !tile.trailingGivesWay() && !tile.trailingShortens()) {
            problems.push_back(QStringLiteral("trailing text left out: ") + trailing);
        }
    }
    return problems;
}

// One problem a line, for a failure message.
inline std::string lines(const std::vector<QString>& problems)
{
    std::string text;
    for (const QString& problem : problems)
        text += "  " + problem.toStdString() + '\n';
    return text;
}

} // namespace WidthCases

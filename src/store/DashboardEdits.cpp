/*
 * Finds boards, sections and widgets by id in a dashboard collection, with linear scans that give
 * an empty result when nothing matches. The detail helpers return positions or pointers into the
 * collection for code that edits it; the public look-ups mostly return copies. They differ in
 * reach: section() and specIndex() look at one layout only, while widget() and sectionID() search
 * all boards.
 */
#include "DashboardEdits.h"
#include "DashboardEditsSupport.h"

#include <algorithm>

namespace DashboardEdits {

namespace detail {

// Null when the active id names no board; unlike activeLayout() it does not fall back to the first
// one. The pointer leads into the boards vector, so adding or removing boards can invalidate it.
DashboardBoard* activeBoard(DashboardCollection& collection)
{
    const auto index = activeBoardIndex(collection);
    return index ? &collection.boards[*index] : nullptr;
}

std::optional<std::size_t> boardIndex(const DashboardCollection& collection, QUuid id)
{
    const auto found = std::find_if(collection.boards.begin(), collection.boards.end(),
                                    [&](const DashboardBoard& board) { return board.id == id; });
    if (found == collection.boards.end())
        return std::nullopt;
    // The distance from the start is the index. With duplicate ids the first match wins.
    return std::size_t(found - collection.boards.begin());
}

std::optional<std::size_t> sectionIndex(const DashboardLayout& layout, QUuid id)
{
    const auto found =
        std::find_if(layout.sections.begin(), layout.sections.end(),
                     [&](const DashboardSection& section) { return section.id == id; });
    if (found == layout.sections.end())
        return std::nullopt;
    return std::size_t(found - layout.sections.begin());
}

// The pair holds positions, not identities: look it up again after widgets or sections have been
// inserted, removed or moved.
std::optional<SpecIndex> indexIn(const DashboardLayout& layout, QUuid widgetID)
{
    for (std::size_t s = 0; s < layout.sections.size(); ++s) {
        const auto& widgets = layout.sections[s].widgets;
        for (std::size_t w = 0; w < widgets.size(); ++w) {
            if (widgets[w].id == widgetID)
                return SpecIndex{s, w};
        }
    }
    return std::nullopt;
}

// Adds to whatever ids already holds, so calls for several layouts can collect into one vector.
void appendWidgetIDs(const DashboardLayout& layout, std::vector<QUuid>& ids)
{
    for (const auto& section : layout.sections) {
        for (const auto& widget : section.widgets)
            ids.push_back(widget.id);
    }
}

std::optional<std::size_t> offsetIndex(std::size_t index, int offset, std::size_t count)
{
    // Signed 64-bit arithmetic lets the target go below zero instead of wrapping as std::size_t
    // would. Index 0 with offset -1 gives -1 and is refused; index 1 with offset 1 and count 3
    // gives 2; index 2 with offset 1 and count 3 gives 3 and is refused.
    const qint64 target = qint64(index) + offset;
    if (target < 0 || target >= qint64(count))
        return std::nullopt;
    return std::size_t(target);
}

DashboardBoard kioskBoard(const HomePlace& home)
{
    return DashboardBoard::kioskSample(home.place, home.celsius);
}

// Searches the active board only, so a widget on another board gives nothing. The result points
// into the collection and lasts only as long as its boards stay in place.
std::optional<ActiveWidget> activeWidget(DashboardCollection& collection, QUuid widgetID)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return std::nullopt;
    const auto at = indexIn(board->layout, widgetID);
    if (!at)
        return std::nullopt;
    return ActiveWidget{board, *at};
}

EditResult layoutChanged()
{
    EditResult result;
    result.changed = true;
    return result;
}

} // namespace detail

using namespace detail;

namespace {

// The layout reads fall back to the first board when the active id names none.
const DashboardLayout* activeLayout(const DashboardCollection& collection)
{
    if (const auto index = activeBoardIndex(collection))
        return &collection.boards[*index].layout;
    if (!collection.boards.empty())
        return &collection.boards.front().layout;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- look-ups

std::optional<std::size_t> activeBoardIndex(const DashboardCollection& collection)
{
    return boardIndex(collection, collection.activeBoardID);
}

// Returns a copy, so changing it does not change the collection.
std::optional<DashboardBoard> board(const DashboardCollection& collection, QUuid id)
{
    if (const auto index = boardIndex(collection, id))
        return collection.boards[*index];
    return std::nullopt;
}

std::optional<DashboardSection> section(const DashboardCollection& collection, QUuid id)
{
    // Searches only the active layout, or the first board's in its place; an id from another board
    // finds nothing.
    const DashboardLayout* layout = activeLayout(collection);
    if (!layout)
        return std::nullopt;
    if (const auto index = sectionIndex(*layout, id))
        return layout->sections[*index];
    return std::nullopt;
}

std::optional<WidgetSpec> widget(const DashboardCollection& collection, QUuid id)
{
    for (const auto& board : collection.boards) {
        if (const auto index = indexIn(board.layout, id))
            return board.layout.sections[index->section].widgets[index->widget];
    }
    return std::nullopt;
}

std::optional<QUuid> sectionID(const DashboardCollection& collection, QUuid widgetID)
{
    for (const auto& board : collection.boards) {
        if (const auto index = indexIn(board.layout, widgetID))
            return board.layout.sections[index->section].id;
    }
    return std::nullopt;
}

std::optional<SpecIndex> specIndex(const DashboardCollection& collection, QUuid widgetID)
{
    // Because of the fallback, the position may belong to the first board when the active id names
    // none, a case in which activeWidget() returns nothing.
    const DashboardLayout* layout = activeLayout(collection);
    return layout ? indexIn(*layout, widgetID) : std::nullopt;
}

} // namespace DashboardEdits

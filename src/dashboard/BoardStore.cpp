/*
 * Finds the active board, its layout and its widgets by reading collection() anew at each call, so
 * an answer matches what the collection holds then. The look-ups by widget id are handed to
 * DashboardEdits with the whole collection.
 */
#include "BoardStore.h"

#include "store/DashboardEdits.h"

DashboardLayout BoardStore::layout() const
{
    return activeLayout();
}

const DashboardLayout& BoardStore::activeLayout() const
{
    const DashboardCollection& all = collection();
    if (const DashboardBoard* board = activeBoard())
        return board->layout;
    if (!all.boards.empty())
        return all.boards.front().layout;
    if (!m_sample)
        m_sample = DashboardLayout::sample();
    return *m_sample;
}

// Points into the collection, so fetch it again after an edit. It is null when activeBoardID names
// no board, and isKioskBoardActive() then answers false.
const DashboardBoard* BoardStore::activeBoard() const
{
    for (const DashboardBoard& board : collection().boards) {
        if (board.id == collection().activeBoardID)
            return &board;
    }
    return nullptr;
}

bool BoardStore::isKioskBoardActive() const
{
    const DashboardBoard* board = activeBoard();
    return board && board->kind == BoardKind::kiosk;
}

std::vector<WidgetSpec> BoardStore::activeWidgets() const
{
    std::vector<WidgetSpec> widgets;
    for (const DashboardSection& section : activeLayout().sections)
        widgets.insert(widgets.end(), section.widgets.begin(), section.widgets.end());
    return widgets;
}

std::optional<WidgetSpec> BoardStore::widget(const QUuid& id) const
{
    return DashboardEdits::widget(collection(), id);
}

std::optional<QUuid> BoardStore::sectionID(const QUuid& widgetID) const
{
    return DashboardEdits::sectionID(collection(), widgetID);
}

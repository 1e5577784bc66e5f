/*
 * Adds, renames, deletes and reorders the sections of the active board. Each edit first finds that
 * board, and those that take a section id then look it up in its layout; a miss at either step
 * returns an empty result before anything is touched. Section titles and order also steer where
 * new widgets are placed, so these edits affect later calls of add.
 */
#include "DashboardEdits.h"
#include "DashboardEditsSupport.h"

#include <utility>

namespace DashboardEdits {

using namespace detail;

// ---------------------------------------------------------------- sections

EditResult addSection(DashboardCollection& collection, const QString& title)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    QString text = title.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Untitled");
    // Titles need not be unique. On a grid board, add uses the first section whose title matches.
    DashboardSection section{QUuid::createUuid(), text, {}};
    EditResult result;
    result.changed = true;
    result.newSection = section.id;
    board->layout.sections.push_back(std::move(section));
    return result;
}

EditResult renameSection(DashboardCollection& collection, QUuid sectionID, const QString& title)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    const auto index = sectionIndex(board->layout, sectionID);
    const QString text = title.trimmed();
    if (!index || text.isEmpty())
        return {};
    // A section renamed away from its kind's group title no longer receives new widgets of that
    // kind on a grid board.
    board->layout.sections[*index].title = text;
    return layoutChanged();
}

EditResult deleteSection(DashboardCollection& collection, QUuid sectionID)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    const auto index = sectionIndex(board->layout, sectionID);
    if (!index)
        return {};
    EditResult result;
    result.changed = true;
    result.saveCache = true;
    // The widgets go with their section, so their ids are noted before the erase.
    for (const auto& widget : board->layout.sections[*index].widgets)
        result.removedWidgets.push_back(widget.id);
    board->layout.sections.erase(board->layout.sections.begin() + qsizetype(*index));
    return result;
}

EditResult moveSection(DashboardCollection& collection, QUuid sectionID, int offset)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};
    auto& sections = board->layout.sections;
    const auto index = sectionIndex(board->layout, sectionID);
    if (!index)
        return {};
    const auto target = offsetIndex(*index, offset, sections.size());
    if (!target)
        return {};
    // On a kiosk board the first section is the playlist for new widgets, so a swap that involves
    // it changes where they land.
    std::swap(sections[*index], sections[*target]);
    return layoutChanged();
}

} // namespace DashboardEdits

/*
 * Creates, copies, selects, renames, reorders and deletes whole boards. Edits that take a board id
 * resolve it to an index first and return an empty result when that fails; otherwise they change
 * the collection in place and describe the change in the result. New boards are named against the
 * boards already there before they are inserted. The shared state is activeBoardID: adding and
 * duplicating point it at the new board, and a change of it sets primeSchedules.
 */
#include "DashboardEdits.h"
#include "DashboardEditsSupport.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace DashboardEdits {

using namespace detail;

// ---------------------------------------------------------------- names and copies

QString uniqueBoardName(const DashboardCollection& collection, const QString& name,
                        const std::optional<QUuid>& excluding)
{
    QString base = name.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Untitled");

    std::set<QString> taken;
    for (const auto& board : collection.boards) {
        // The excluded board's own name does not count as taken, so a rename never collides with
        // itself.
        if (!excluding || board.id != *excluding)
            taken.insert(board.name);
    }
    if (!taken.contains(base))
        return base;
    // Numbering starts at 2 and takes the first gap: with "News" and "News 3" present, "News"
    // becomes "News 2". The loop ends because the set of taken names is finite.
    for (qint64 number = 2;; ++number) {
        QString candidate = base + QLatin1Char(' ') + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

DashboardLayout copiedLayout(const DashboardLayout& layout, std::map<QString, QString>& idMap)
{
    DashboardLayout copy;
    copy.sections.reserve(layout.sections.size());
    for (const auto& section : layout.sections) {
        DashboardSection sectionCopy{QUuid::createUuid(), section.title, {}};
        sectionCopy.widgets.reserve(section.widgets.size());
        for (const auto& widget : section.widgets) {
            WidgetSpec widgetCopy = widget;
            widgetCopy.id = QUuid::createUuid();
            widgetCopy.span = clampedSpan(widget.span);
            // Lets the caller carry over data that is keyed by widget id, as duplicateBoard does
            // with the panel times.
            idMap[json::uuidText(widget.id)] = json::uuidText(widgetCopy.id);
            sectionCopy.widgets.push_back(std::move(widgetCopy));
        }
        copy.sections.push_back(std::move(sectionCopy));
    }
    return copy;
}

// ---------------------------------------------------------------- boards

EditResult selectBoard(DashboardCollection& collection, QUuid boardID)
{
    // Selecting the board that is already active must not end a forced refresh or stagger its
    // loads again.
    if (boardID == collection.activeBoardID || !boardIndex(collection, boardID))
        return {};
    collection.activeBoardID = boardID;
    EditResult result;
    result.changed = true;
    result.primeSchedules = true;
    result.endForcedRefresh = true;
    return result;
}

namespace {

EditResult appendActiveBoard(DashboardCollection& collection, DashboardBoard board)
{
    // Replaces whatever id the caller passed in, so callers may leave it null.
    board.id = QUuid::createUuid();
    collection.activeBoardID = board.id;
    // Raises an older version to 2 and never lowers a higher one.
    collection.version = std::max<qint64>(collection.version, 2);
    EditResult result;
    result.changed = true;
    result.primeSchedules = true;
    // The id is read before the board is moved into the list.
    result.newBoard = board.id;
    collection.boards.push_back(std::move(board));
    return result;
}

} // namespace

EditResult addBoard(DashboardCollection& collection, const QString& name, DashboardLayout layout)
{
    // The null id is only a placeholder, which appendActiveBoard replaces.
    return appendActiveBoard(collection,
                             DashboardBoard{QUuid(), uniqueBoardName(collection, name),
                                            std::move(layout), BoardKind::grid, std::nullopt});
}

EditResult addKioskBoard(DashboardCollection& collection, const QString& name,
                         const HomePlace& home)
{
    DashboardBoard board = kioskBoard(home);
    board.name = uniqueBoardName(collection, name);
    return appendActiveBoard(collection, std::move(board));
}

EditResult duplicateBoard(DashboardCollection& collection, QUuid boardID)
{
    const auto index = boardIndex(collection, boardID);
    if (!index)
        return {};
    const DashboardBoard& source = collection.boards[*index];

    std::map<QString, QString> idMap;
    DashboardLayout layout = copiedLayout(source.layout, idMap);
    std::optional<KioskConfig> kiosk;
    if (source.kiosk) {
        // The durations start empty because their keys are the source's widget ids, which the
        // copies no longer have.
        kiosk = KioskConfig{source.kiosk->defaultDurationSeconds,
                            source.kiosk->transition,
                            source.kiosk->loops,
                            {}};
        // Times of panels no longer on the board are dropped with the old ids.
        for (const auto& [key, seconds] : source.kiosk->durations) {
            const auto mapped = idMap.find(key);
            if (mapped != idMap.end())
                kiosk->durations[mapped->second] = seconds;
        }
    }
    // A board "News" gives "News Copy", and a second duplicate gives "News Copy 2".
    DashboardBoard copy{QUuid::createUuid(),
                        uniqueBoardName(collection, source.name + QStringLiteral(" Copy")),
                        std::move(layout), source.kind, std::move(kiosk)};

    EditResult result;
    result.changed = true;
    result.primeSchedules = true;
    result.newBoard = copy.id;
    collection.activeBoardID = copy.id;
    // The copy goes directly after its source. The insertion may reallocate the list, so the
    // source reference must not be used from here on.
    collection.boards.insert(collection.boards.begin() + qsizetype(*index) + 1, std::move(copy));
    return result;
}

EditResult deleteBoard(DashboardCollection& collection, QUuid boardID)
{
    if (collection.boards.size() < 2)
        return {};
    const auto index = boardIndex(collection, boardID);
    if (!index)
        return {};

    EditResult result;
    result.changed = true;
    result.saveCache = true;
    // The ids have to be collected before the erase destroys the layout.
    appendWidgetIDs(collection.boards[*index].layout, result.removedWidgets);
    collection.boards.erase(collection.boards.begin() + qsizetype(*index));
    if (collection.activeBoardID == boardID) {
        // The board that moved into the gap becomes active, or the new last one if the end was
        // deleted. Deleting index 2 of 3 leaves two boards, so min(2, 1) selects index 1.
        const std::size_t next = std::min(*index, collection.boards.size() - 1);
        collection.activeBoardID = collection.boards[next].id;
        result.primeSchedules = true;
    }
    return result;
}

EditResult renameBoard(DashboardCollection& collection, QUuid boardID, const QString& name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return {};
    const auto index = boardIndex(collection, boardID);
    if (!index || collection.boards[*index].name == wanted)
        return {};
    // Renaming "News 2" to "News" while another board is called "News" yields "News 2" again, and
    // this still counts as a change.
    collection.boards[*index].name = uniqueBoardName(collection, wanted, boardID);
    return layoutChanged();
}

EditResult moveBoard(DashboardCollection& collection, QUuid boardID, int offset)
{
    const auto index = boardIndex(collection, boardID);
    if (!index)
        return {};
    const auto target = offsetIndex(*index, offset, collection.boards.size());
    if (!target)
        return {};
    // This is an exchange, not a shift: an offset of 2 leaves the board in between where it is.
    // The active board is known by id, so it stays active.
    std::swap(collection.boards[*index], collection.boards[*target]);
    return layoutChanged();
}

} // namespace DashboardEdits

/*
 * Answers both look-ups through DashboardEdits on whatever collection() returns at that moment, so
 * an implementation supplies only the collection.
 */
#include "BoardEditing.h"

#include "store/DashboardEdits.h"

std::optional<DashboardBoard> BoardEditing::board(const QUuid& id) const
{
    return DashboardEdits::board(collection(), id);
}

std::optional<DashboardSection> BoardEditing::section(const QUuid& id) const
{
    return DashboardEdits::section(collection(), id);
}

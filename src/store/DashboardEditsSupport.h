#pragma once

// What the edits of the dashboard share among their files; not for callers outside them.

#include "store/DashboardEdits.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace DashboardEdits::detail {

// The board whose id is activeBoardID, when there is one.
DashboardBoard* activeBoard(DashboardCollection& collection);
std::optional<std::size_t> boardIndex(const DashboardCollection& collection, QUuid id);
std::optional<std::size_t> sectionIndex(const DashboardLayout& layout, QUuid id);
std::optional<SpecIndex> indexIn(const DashboardLayout& layout, QUuid widgetID);
void appendWidgetIDs(const DashboardLayout& layout, std::vector<QUuid>& ids);
// The index `offset` places away, when there is one.
std::optional<std::size_t> offsetIndex(std::size_t index, int offset, std::size_t count);
// The sample kiosk board, its weather widget at the home place.
DashboardBoard kioskBoard(const HomePlace& home);

} // namespace DashboardEdits::detail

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

// A widget of the active board and where it stands there.
struct ActiveWidget {
    DashboardBoard* board = nullptr;
    SpecIndex at;

    std::vector<DashboardSection>& sections() const { return board->layout.sections; }
    WidgetSpec& widget() const { return sections()[at.section].widgets[at.widget]; }
};
// None when there is no active board or the widget is not on it.
std::optional<ActiveWidget> activeWidget(DashboardCollection& collection, QUuid widgetID);

// What an edit that changed only the layout asks of the store.
EditResult layoutChanged();

} // namespace DashboardEdits::detail

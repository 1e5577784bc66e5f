#pragma once

#include "model/Dashboard.h"
#include "model/KioskConfig.h"
#include "model/Place.h"
#include "model/StarterBoard.h"
#include "model/WidgetConfig.h"
#include "model/WidgetKind.h"
#include "model/WidgetSpecification.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// The structural edits of the dashboard: boards, sections, widget placement and kiosk
// playback. Each works on the collection alone and says in its result what the store has to
// do with its live data, files and callbacks; none reads a file, a clock or a setting.
//
// Identifiers that name nothing change nothing (the result reports no change). Operations on
// "the active board" act on the board whose id is activeBoardID and change nothing when no
// board has it, so that nothing is ever reported as placed where it cannot be stored.
namespace DashboardEdits {

// What the store does after an edit, in this order:
//  1. forget every removed widget (cancel its load; drop its payload, state, last success,
//     schedule and cache entry);
//  2. start every fresh widget over (cancel its load; drop its payload, last success and
//     cache entry; state idle; due now with no failures);
//  3. when endForcedRefresh: forceAll = false;
//  4. when changed: save "dashboard.json"; when saveCache: save "cache.json";
//  5. when primeSchedules: stagger the first loads of the now active board;
//  6. when changed: onLayoutChange;
//  7. when the scheduler runs: start the load of every widget in loadNow.
struct EditResult {
    bool changed = false;
    bool saveCache = false;
    std::vector<QUuid> removedWidgets;
    std::vector<QUuid> freshWidgets;
    std::vector<QUuid> loadNow;
    bool primeSchedules = false;   // another board became active
    bool endForcedRefresh = false; // a forced refresh of the old board ends
    std::optional<QUuid> newBoard;
    std::optional<QUuid> newSection;
    std::optional<QUuid> newWidget;
    std::vector<StarterBoard> addedStarters; // applyStarterBoards, in starter order
};

// The header's home place and unit, which the sample kiosk board's weather widget starts at.
struct HomePlace {
    std::optional<Place> place;
    std::optional<bool> celsius;
};

// Where a widget stands in a layout.
struct SpecIndex {
    std::size_t section = 0;
    std::size_t widget = 0;
    bool operator==(const SpecIndex&) const = default;
};

// A change to a kiosk board's playback settings.
using KioskMutation = std::function<void(KioskConfig&)>;

// ---- per-kind placement

// Spans are always stored within 2 ... 12 columns.
qint64 clampedSpan(qint64 span);
// The span a new widget of the kind gets when none is given.
qint64 defaultSpan(WidgetKind kind);
// The title of the grid section that receives new widgets of the kind.
QString sectionGroup(WidgetKind kind);

// ---- the onboarding place, for the kinds' own rules

// Whether a stored place is within 0.05 degrees of the replaced one in both coordinates.
bool isNear(const Place& stored, const std::optional<Place>& replaced);
// Whether a place slot takes the new place: it is empty, or it still shows the replaced
// place and not yet the new one.
bool takesPlace(const std::optional<Place>& stored, const Place& place,
                const std::optional<Place>& replaced);
// The widget's settings with the new place in their place slot, when the slot takes it.
std::optional<WidgetConfig> withOnboardingPlace(const WidgetSpec& widget, const Place& place,
                                                const std::optional<Place>& replaced);

// ---- look-ups (change nothing)

// The index of the board whose id is activeBoardID.
std::optional<std::size_t> activeBoardIndex(const DashboardCollection& collection);
std::optional<DashboardBoard> board(const DashboardCollection& collection, QUuid id);
// A section of the active layout (the active board's, else the first board's).
std::optional<DashboardSection> section(const DashboardCollection& collection, QUuid id);
// The first widget with that id on any board.
std::optional<WidgetSpec> widget(const DashboardCollection& collection, QUuid id);
// The section holding the widget, on any board.
std::optional<QUuid> sectionID(const DashboardCollection& collection, QUuid widgetID);
// Where the widget stands in the active layout (the active board's, else the first board's).
std::optional<SpecIndex> specIndex(const DashboardCollection& collection, QUuid widgetID);

// ---- board names and copies

// The name trimmed ("Untitled" when blank), followed by " 2", " 3", ... while another board
// (any but `excluding`) already has it; names compare exactly.
QString uniqueBoardName(const DashboardCollection& collection, const QString& name,
                        const std::optional<QUuid>& excluding = std::nullopt);
// A copy with fresh section and widget ids, spans clamped; idMap receives old widget id text
// to new widget id text (upper-case UUIDs).
DashboardLayout copiedLayout(const DashboardLayout& layout, std::map<QString, QString>& idMap);

// ---- boards

// Store: save dashboard, forceAll = false, prime schedules, onLayoutChange.
EditResult selectBoard(DashboardCollection& collection, QUuid boardID);
// Store: save dashboard, prime schedules, onLayoutChange; returns newBoard.
EditResult addBoard(DashboardCollection& collection, const QString& name,
                    DashboardLayout layout = {});
// Store: save dashboard, prime schedules, onLayoutChange; returns newBoard.
EditResult addKioskBoard(DashboardCollection& collection, const QString& name,
                         const HomePlace& home);
// Store: save dashboard, prime schedules, onLayoutChange; returns newBoard (none when the
// board does not exist). The copies start without live data.
EditResult duplicateBoard(DashboardCollection& collection, QUuid boardID);
// Store: forget removed widgets, save dashboard and cache, prime schedules when asked,
// onLayoutChange. The last board is never deleted.
EditResult deleteBoard(DashboardCollection& collection, QUuid boardID);
// Store: save dashboard, onLayoutChange. A blank name or the board's own name changes nothing.
EditResult renameBoard(DashboardCollection& collection, QUuid boardID, const QString& name);
// Store: save dashboard, onLayoutChange. Swaps with the board `offset` places away.
EditResult moveBoard(DashboardCollection& collection, QUuid boardID, int offset);

// ---- sections of the active board

// Store: save dashboard, onLayoutChange; returns newSection.
EditResult addSection(DashboardCollection& collection, const QString& title);
// Store: save dashboard, onLayoutChange (also for the same title). A blank title changes
// nothing.
EditResult renameSection(DashboardCollection& collection, QUuid sectionID, const QString& title);
// Store: forget removed widgets, save dashboard and cache, onLayoutChange.
EditResult deleteSection(DashboardCollection& collection, QUuid sectionID);
// Store: save dashboard, onLayoutChange. Swaps with the section `offset` places away.
EditResult moveSection(DashboardCollection& collection, QUuid sectionID, int offset);

// ---- ready-made content

// Store: forget removed widgets, start fresh widgets over (no load), forceAll = false, save
// dashboard and cache, onLayoutChange. The active board gets its ready-made layout back.
EditResult reset(DashboardCollection& collection, const HomePlace& home);
// Store, when any was added: save dashboard, prime schedules, onLayoutChange. Adds the chosen
// starters that are missing (order and repeats of `chosen` do not matter); addedStarters.
EditResult applyStarterBoards(DashboardCollection& collection,
                              const std::vector<StarterBoard>& chosen, const HomePlace& home);
// Store, when any changed: start fresh widgets over, save dashboard and cache,
// onLayoutChange, then load them when the scheduler runs. Writes the place and unit into the
// widgets of every board that use them; freshWidgets lists the changed widgets.
EditResult applyOnboardingLocation(DashboardCollection& collection, const Place& place,
                                   bool celsius, const std::optional<Place>& replacing);

// ---- widgets of the active board

// Store: start the new widget over, save dashboard, onLayoutChange, then load it when the
// scheduler runs; returns newWidget.
EditResult add(DashboardCollection& collection, WidgetKind kind,
               std::optional<WidgetConfig> config = std::nullopt,
               std::optional<qint64> span = std::nullopt);
// Store: forget the removed widget, save dashboard and cache, onLayoutChange. An id that is
// not on the active board changes nothing, so that no other board's widget loses its data.
EditResult remove(DashboardCollection& collection, QUuid widgetID);
// Store: save dashboard, onLayoutChange (also when the widget ends where it was). `index` is
// an insertion index in the target section as it was before the move.
EditResult moveWidget(DashboardCollection& collection, QUuid widgetID, QUuid toSection, int index);
// Store: save dashboard, onLayoutChange. Swaps with the widget `offset` places away in its
// section; an offset of 0 still counts as a change.
EditResult shiftWidget(DashboardCollection& collection, QUuid widgetID, int offset);
// Store, when it moved: save dashboard, onLayoutChange. One place back (negative) or on (zero
// or positive) in the reading order of the whole board, across section borders.
EditResult moveWidgetInBoard(DashboardCollection& collection, QUuid widgetID, int direction);
// Store, when it changed: save dashboard, onLayoutChange.
EditResult updateSpan(DashboardCollection& collection, QUuid widgetID, qint64 span);

// ---- kiosk playback of the active board

// Store, when the settings changed: save dashboard, onLayoutChange. Only on a kiosk board.
EditResult updateKioskConfig(DashboardCollection& collection, const KioskMutation& mutation);
// Store, when the settings changed: save dashboard, onLayoutChange. Sets (clamped to
// 3 ... 600) or clears the display time of one panel of the active kiosk board.
EditResult setKioskPanelDuration(DashboardCollection& collection, QUuid widgetID,
                                 std::optional<qint64> seconds);

// The playlist editor's changes, for updateKioskConfig.
KioskMutation kioskDefaultDuration(qint64 seconds); // clamped to 3 ... 600
KioskMutation kioskTransition(KioskTransition transition);
KioskMutation kioskLoops(bool loops);

} // namespace DashboardEdits

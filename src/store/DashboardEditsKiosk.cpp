/*
 * Changes the playback settings of the active kiosk board. The changes run through
 * updateKioskConfig, which applies a mutation to a copy and stores it only if it differs; the
 * small factories at the end build mutations for it.
 */
#include "DashboardEdits.h"
#include "DashboardEditsSupport.h"

#include <algorithm>

namespace DashboardEdits {

using namespace detail;

// ---------------------------------------------------------------- kiosk playback

EditResult updateKioskConfig(DashboardCollection& collection, const KioskMutation& mutation)
{
    DashboardBoard* board = activeBoard(collection);
    // Calling an empty std::function would throw, so it is turned away here.
    if (!board || board->kind != BoardKind::kiosk || !mutation)
        return {};
    // A board without settings is compared against the defaults, so a mutation that leaves the
    // defaults as they are stores nothing.
    const KioskConfig before = board->kiosk.value_or(KioskConfig::defaultConfig());
    KioskConfig after = before;
    mutation(after);
    if (after == before)
        return {};
    board->kiosk = std::move(after);
    return layoutChanged();
}

EditResult setKioskPanelDuration(DashboardCollection& collection, QUuid widgetID,
                                 std::optional<qint64> seconds)
{
    // Keeps times from being recorded under ids that are not panels of this board.
    if (!activeWidget(collection, widgetID))
        return {};
    const QString key = json::uuidText(widgetID);
    // Capturing by reference is fine because the mutation runs before this call returns. Clearing
    // a time that was never set erases nothing and so reports no change.
    return updateKioskConfig(collection, [&](KioskConfig& kiosk) {
        if (seconds)
            kiosk.durations[key] =
                std::clamp(*seconds, KioskConfig::minimumDuration, KioskConfig::maximumDuration);
        else
            kiosk.durations.erase(key);
    });
}

KioskMutation kioskDefaultDuration(qint64 seconds)
{
    // Captured by value, since the returned function outlives this call.
    return [seconds](KioskConfig& kiosk) {
        kiosk.defaultDurationSeconds =
            std::clamp(seconds, KioskConfig::minimumDuration, KioskConfig::maximumDuration);
    };
}

KioskMutation kioskTransition(KioskTransition transition)
{
    return [transition](KioskConfig& kiosk) { kiosk.transition = transition; };
}

KioskMutation kioskLoops(bool loops)
{
    return [loops](KioskConfig& kiosk) { kiosk.loops = loops; };
}

} // namespace DashboardEdits

/*
 * Fills boards with ready-made content and writes the onboarding place into existing widgets.
 * Resetting replaces the active board's layout, and starters are appended as further boards, while
 * the onboarding location is offered to the widgets of all boards. For the latter, each widget's
 * kind supplies its own rule through KindRegistry, and the place helpers here are building blocks
 * for such rules. The widget ids gathered on the way tell the store which live data to drop or
 * load.
 */
#include "DashboardEdits.h"
#include "DashboardEditsSupport.h"

#include "model/KindRegistry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace DashboardEdits {

using namespace detail;

// ---------------------------------------------------------------- ready-made content

EditResult reset(DashboardCollection& collection, const HomePlace& home)
{
    DashboardBoard* board = activeBoard(collection);
    if (!board)
        return {};

    EditResult result;
    result.changed = true;
    result.saveCache = true;
    result.endForcedRefresh = true;
    // The old ids must be taken before the layout is replaced below; the new ones are gathered at
    // the end.
    appendWidgetIDs(board->layout, result.removedWidgets);

    if (board->kind == BoardKind::kiosk) {
        // Only the layout is taken from the sample, so the board keeps its id and name. The
        // playback settings go back to their defaults as well.
        board->layout = kioskBoard(home).layout;
        board->kiosk = KioskConfig::defaultConfig();
    } else {
        // The name as typed, lower-cased but not trimmed: "Markets " keeps the default sample.
        const QString name = board->name.toLower();
        if (name == QLatin1String("markets"))
            board->layout = DashboardLayout::marketsSample();
        else if (name == QLatin1String("news desk"))
            board->layout = DashboardLayout::newsDeskSample();
        else if (name == QLatin1String("curiosities"))
            board->layout = DashboardLayout::curiositiesSample();
        else
            board->layout = DashboardLayout::sample();
    }
    appendWidgetIDs(board->layout, result.freshWidgets);
    return result;
}

EditResult applyStarterBoards(DashboardCollection& collection,
                              const std::vector<StarterBoard>& chosen, const HomePlace& home)
{
    EditResult result;
    // Walking the full list of starters instead of `chosen` fixes the order and makes repeats
    // harmless.
    for (const StarterBoard starter : StarterBoard::allCases()) {
        if (std::find(chosen.begin(), chosen.end(), starter) == chosen.end() ||
            starter.isPresent(collection.boards))
            continue;
        DashboardBoard board =
            starter == StarterBoard::kiosk ? kioskBoard(home) : starter.makeBoard();
        // Another board may already bear the starter's name without counting as that starter, so
        // the name is still made unique.
        board.name = uniqueBoardName(collection, board.name);
        collection.boards.push_back(std::move(board));
        result.addedStarters.push_back(starter);
    }
    if (result.addedStarters.empty())
        return {};
    collection.version = std::max<qint64>(collection.version, 2);
    result.changed = true;
    result.primeSchedules = true;
    return result;
}

bool isNear(const Place& stored, const std::optional<Place>& replaced)
{
    // The limit is exclusive and applies to each coordinate separately. Latitudes 52.50 and 52.53
    // differ by 0.03 and pass; 52.50 and 52.60 do not. Without a replaced place nothing is near.
    return replaced && std::abs(stored.latitude - replaced->latitude) < 0.05 &&
           std::abs(stored.longitude - replaced->longitude) < 0.05;
}

bool takesPlace(const std::optional<Place>& stored, const Place& place,
                const std::optional<Place>& replaced)
{
    // A place chosen by hand elsewhere is kept. The last test stops a widget that already shows
    // the new place from being reported as changed when old and new lie close together.
    return !stored || (isNear(*stored, replaced) && *stored != place);
}

std::optional<WidgetConfig> withOnboardingPlace(const WidgetSpec& widget, const Place& place,
                                                const std::optional<Place>& replaced)
{
    // A widget without settings starts from default ones, whose other fields are then stored along
    // with the place.
    WidgetConfig config = widget.config.value_or(WidgetConfig{});
    if (!takesPlace(config.place, place, replaced))
        return std::nullopt;
    config.place = place;
    return config;
}

namespace {

// The configuration the onboarding choice gives the widget, when it changes it.
std::optional<WidgetConfig> onboardingConfig(const WidgetSpec& widget, const Place& place,
                                             bool celsius, const std::optional<Place>& replaced)
{
    const auto& configure = KindRegistry::descriptor(widget.kind).onboardingConfig;
    // Kinds without an onboarding rule keep their settings untouched.
    if (!configure)
        return std::nullopt;
    return configure(widget, place, celsius, replaced);
}

} // namespace

EditResult applyOnboardingLocation(DashboardCollection& collection, const Place& place,
                                   bool celsius, const std::optional<Place>& replacing)
{
    EditResult result;
    for (auto& board : collection.boards) {
        for (auto& section : board.layout.sections) {
            for (auto& widget : section.widgets) {
                if (auto config = onboardingConfig(widget, place, celsius, replacing)) {
                    widget.config = std::move(config);
                    result.freshWidgets.push_back(widget.id);
                }
            }
        }
    }
    if (result.freshWidgets.empty())
        return {};
    result.changed = true;
    result.saveCache = true;
    // The list spans all boards, so widgets of boards that are not active are loaded too.
    result.loadNow = result.freshWidgets;
    return result;
}

} // namespace DashboardEdits

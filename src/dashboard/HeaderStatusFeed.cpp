/*
 * Picks a place and a temperature unit, runs a status controller for them and spreads each result
 * through the dashboard. setup() comes first and may be called again: it replaces the controller
 * with one for the current settings. Each change then arrives in statusChanged(), which keeps the
 * record, passes the weather to the store, updates the strip if there is one and refreshes the
 * clock tiles when sun times differ.
 */
#include "HeaderStatusFeed.h"

#include "dashboard/DashboardViewController.h"
#include "header/StatusStripView.h"
#include "platform/HeaderStatusSettings.h"
#include "platform/MeasurementSystem.h"

#include <QPointer>

namespace {

const Place& fallbackPlace()
{
    static const Place place{QStringLiteral("San Francisco"), 37.7749, -122.4194};
    return place;
}

} // namespace

HeaderStatusFeed::HeaderStatusFeed(DashboardViewController& owner) : m_owner(owner) {}

HeaderStatusFeed::~HeaderStatusFeed() = default;

void HeaderStatusFeed::setup(bool saveDefaults)
{
    const std::optional<Place> stored = HeaderStatusSettings::place();
    std::optional<WidgetSpec> firstWeather;
    for (const WidgetSpec& spec : m_owner.store().activeWidgets()) {
        if (spec.kind == WidgetKind::weather) {
            firstWeather = spec;
            break;
        }
    }
    const WidgetConfig weatherConfig =
        firstWeather && firstWeather->config ? *firstWeather->config : WidgetConfig{};
    // The stored place wins, then the one of the first active weather widget, then the fallback.
    // The unit below follows the same order, with the locale's as its last resort.
    const Place place = stored ? *stored : weatherConfig.place.value_or(fallbackPlace());
    // A unit is stored only when someone chose it: the locale's is read again at each start.
    const std::optional<bool> chosen = HeaderStatusSettings::celsius()
                                           ? HeaderStatusSettings::celsius()
                                           : weatherConfig.usesCelsius;
    const bool celsius = chosen.value_or(MeasurementSystem::usesCelsius());
    // What is saved is the optional choice and not the resolved unit, so a unit taken from the
    // locale is not recorded as chosen.
    if (saveDefaults || stored)
        HeaderStatusSettings::save(place, chosen);

    if (m_controller)
        m_controller->stop();
    m_controller = std::make_unique<HeaderStatusController>(
        place, celsius, HeaderStatusSettings::refreshSeconds(), m_owner.headerServices);
    QPointer<DashboardViewController> self = &m_owner;
    // The unit is captured by value and stays the one this controller was set up with; a change of
    // unit reaches the store through another setup().
    m_controller->onChange = [self, this, celsius](const HeaderStatus& status) {
        if (self)
            statusChanged(status, celsius);
    };
    QObject::connect(m_controller.get(), &HeaderStatusController::refreshEnded, &m_owner,
                     &DashboardViewController::loadProgressed);
    // Taken before the start, so status() already has a record for a header built before the first
    // change arrives.
    m_status = m_controller->status();
    m_controller->start();
}

void HeaderStatusFeed::statusChanged(const HeaderStatus& status, bool celsius)
{
    // Read before m_status is overwritten, since the comparison of sun times at the end needs the
    // old record.
    const std::optional<WeatherSnapshot> previous = m_status ? m_status->weather : std::nullopt;
    m_status = status;
    if (status.weather) {
        m_owner.store().setHeaderWeather(BoardStore::HeaderWeather{
            Place{status.placeName, status.latitude, status.longitude}, *status.weather, celsius});
    } else {
        m_owner.store().setHeaderWeather(std::nullopt);
    }
    m_owner.store().patchTemperatureMaps();
    if (StatusStripView* strip = m_owner.statusStrip())
        strip->update(status);
    const auto sunrise = [](const std::optional<WeatherSnapshot>& w) {
        return w ? w->sunrise : std::nullopt;
    };
    const auto sunset = [](const std::optional<WeatherSnapshot>& w) {
        return w ? w->sunset : std::nullopt;
    };
    // Two absent values compare equal, so the tiles are left alone when neither record has
    // weather. Gaining or losing a known sunrise or sunset counts as a change.
    if (sunrise(previous) != sunrise(status.weather) || sunset(previous) != sunset(status.weather))
        m_owner.refreshClockTiles();
}

void HeaderStatusFeed::refresh(bool forced)
{
    // Before the first setup() there is no controller and a refresh does nothing.
    if (m_controller) {
        m_controller->refresh(forced);
        m_controller->refreshNetwork(forced);
    }
}

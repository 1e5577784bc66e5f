/*
 * Builds one KindDescriptor for each built-in widget kind and moves it into KindRegistry. Every
 * block in registerBuiltInKinds has its own scope, so a descriptor's flags and callbacks cannot
 * leak into the next one. Where a kind is configurable, its fetch callback takes the widget's
 * optional config, fills gaps with defaults and passes the result to a service, whose answer is
 * wrapped as the WidgetPayload. Clock, links and web set no fetch at all. The callbacks stored in
 * the descriptors capture nothing, so they stay valid after the function returns.
 */
#include "BuiltInKinds.h"

#include "model/KindRegistry.h"
#include "services/AirQualityService.h"
#include "services/CalendarService.h"
#include "services/CryptoService.h"
#include "services/CurrencyService.h"
#include "services/MoonService.h"
#include "services/NewsService.h"
#include "services/StocksService.h"
#include "services/SystemService.h"
#include "services/WeatherService.h"
#include "store/DashboardEdits.h"
#include "store/FetchDispatcher.h"

#include <chrono>

namespace {

// How many headlines the news tile asks for.
constexpr int headlineLimit = 7;

// The calendar tile's window and length.
constexpr int calendarDays = 7;
// Both limits are plain ints passed side by side to CalendarService::snapshot, days first;
// swapping them would still compile.
constexpr int calendarEvents = 5;

// How long an air-quality answer is reused.
constexpr std::chrono::seconds airCacheLifetime{1500};

// Converts the configured feeds into the news service's own feed type. Order and duplicates are
// kept, and an empty list gives an empty list. The fields are filled by position, so a change to
// the order of NewsService::Feed's members must be matched here.
std::vector<NewsService::Feed> serviceFeeds(const std::vector<WidgetConfig::Feed>& feeds)
{
    std::vector<NewsService::Feed> out;
    out.reserve(feeds.size());
    for (const auto& feed : feeds)
        out.push_back({feed.id, feed.name, feed.url});
    return out;
}

} // namespace

// Keeps no once-flag of its own: a second call would hand every descriptor to the registry again.
// registerAllCoreKinds holds the guard, so go through that.
void registerBuiltInKinds()
{
    {
        KindDescriptor kind(WidgetKind::weather, QStringLiteral("Weather"),
                            QStringLiteral("cloud.sun.fill"),
                            QStringLiteral("Current conditions and a 7-day forecast."));
        // The same number is the first one given to boundedInterval below, for a widget that sets
        // no interval; change the two together.
        kind.refreshInterval = 900;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 5;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            // A copy, so a widget without a config is treated like one with default settings and
            // the code below needs no empty check.
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // The cached forecast lives 0.8 of the widget's interval, so a scheduled refresh
            // always finds it expired.
            return {WeatherService::fetch(
                FetchDispatcher::widgetPlace(config),
                FetchDispatcher::widgetCelsius(config, context),
                WeatherService::widgetCacheTTL(config.weatherRefreshSeconds))};
        };
        kind.widgetRefreshInterval = [](const WidgetSpec& spec) {
            return KindDescriptor::boundedInterval(
                spec.config ? spec.config->weatherRefreshSeconds : std::nullopt, 900, 300, 3600);
        };
        // Decides whether a place chosen during onboarding goes into this widget. An empty result
        // means the widget is left as it is; otherwise the returned config carries the new place
        // and unit along with the widget's other settings, since it starts as a copy of them.
        kind.onboardingConfig =
            [](const WidgetSpec& widget, const Place& place, bool celsius,
               const std::optional<Place>& replaced) -> std::optional<WidgetConfig> {
            WidgetConfig config = widget.config.value_or(WidgetConfig{});
            const bool settled =
                config.place && *config.place == place && config.usesCelsius == celsius;
            // A widget without a place always takes the new one. One that has a place is changed
            // only if that place is near the replaced one, so a widget set to another city keeps
            // it. A near widget that already has exactly this place and unit is skipped too, but
            // if only the unit differs it still goes through and gets the new unit.
            if (config.place && (!DashboardEdits::isNear(*config.place, replaced) || settled))
                return std::nullopt;
            config.place = place;
            config.usesCelsius = celsius;
            return config;
        };
        // The descriptor is moved from here on, so every field and callback must be set before
        // this line.
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::moon, QStringLiteral("Moon"),
                            QStringLiteral("moon.stars.fill"),
                            QStringLiteral("Phase, illumination, and the next new/full moon."));
        kind.refreshInterval = 1800;
        kind.hasPayload = true;
        // Computed here: it never waits behind the network loads.
        kind.local = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 4;
        kind.fetch = [](const WidgetSpec&, const FetchContext& context) -> WidgetPayload {
            // Time and zone both come from the context, not from the system clock, so the result
            // follows whatever clock the caller supplies.
            return {MoonService::snapshot(context.now(), context.timeZone)};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::air, QStringLiteral("Air Quality"),
                            QStringLiteral("aqi.medium"),
                            QStringLiteral("AQI, pollutants, and pollen."));
        kind.refreshInterval = 900;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 4;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // Holds the context by reference and is therefore valid only while this fetch runs; a
            // copy kept beyond the call would dangle. The market and currency kinds below pass
            // their clocks the same way.
            const auto now = [&context] { return context.now(); };
            // The lifetime of 1500 seconds is longer than the 900-second refresh interval, unlike
            // the weather kind's. With an answer stored at 0, the refresh at 900 can still reuse
            // it, while the one at 1800 is past its lifetime.
            return {AirQualityService::fetch(FetchDispatcher::widgetPlace(config), airCacheLifetime,
                                             AirQualityService::Clock{now, context.timeZone})};
        };
        // The temperature unit is left unnamed because this kind's fetch has no use for it; only
        // the place matters.
        kind.onboardingConfig = [](const WidgetSpec& widget, const Place& place, bool,
                                   const std::optional<Place>& replaced) {
            return DashboardEdits::withOnboardingPlace(widget, place, replaced);
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::calendar, QStringLiteral("Calendar"),
                            QStringLiteral("calendar"),
                            QStringLiteral("Upcoming events from your calendars."));
        // The fetch below ignores the widget's spec, so there is nothing for a user to set.
        kind.hasSettings = false;
        kind.refreshInterval = 300;
        kind.hasPayload = true;
        kind.local = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 4;
        kind.fetch = [](const WidgetSpec&, const FetchContext& context) -> WidgetPayload {
            // Starts from the current context and then replaces its clock and zone, so the two
            // assignments must come after this line.
            CalendarService::Context calendar = CalendarService::Context::current();
            // toTimeZone keeps the instant and changes only the zone it is expressed in, so the
            // date agrees with the zone set next. For example, 23:30 UTC becomes 01:30 on the
            // following day in a zone two hours ahead.
            calendar.now = context.now().toTimeZone(context.timeZone);
            calendar.zone = context.timeZone;
            return {CalendarService::snapshot(calendarDays, calendarEvents, calendar)};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::news, QStringLiteral("Headlines"),
                            QStringLiteral("newspaper.fill"),
                            QStringLiteral("Headlines from your RSS feeds."));
        kind.refreshInterval = 600;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 7;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            NewsService::Result read =
                NewsService::headlines(serviceFeeds(config.effectiveFeeds()), headlineLimit);
            // Read before the items are moved out. Braced initialisers run left to right, so a
            // failure() call written inside the braces below would see a result whose items had
            // already gone.
            const std::optional<QString> failure = read.failure();
            return {Headlines{std::move(read.items), failure}};
        };
        // The failure travels inside the payload next to the headlines, so one answer can hold
        // both; this points the descriptor at the member to read it from.
        kind.reportsFailure = carriedFailure<Headlines, &Headlines::failure>;
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::stocks, QStringLiteral("Markets"),
                            QStringLiteral("chart.line.uptrend.xyaxis"),
                            QStringLiteral("Stock and ETF candles, 1D to 1M."));
        kind.refreshInterval = 180;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Markets & Machine");
        kind.span = 8;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            const auto now = [&context] { return context.now(); };
            // A widget without a chart setting gets the default chart; the symbols have their own
            // fallback step in effectiveSymbols.
            return {StocksService::fetch(
                config.effectiveSymbols(),
                config.stockChart.value_or(StockChartConfig::defaultConfig()), now)};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::crypto, QStringLiteral("Crypto"),
                            QStringLiteral("bitcoinsign.circle.fill"),
                            QStringLiteral("A crypto watchlist with candles."));
        kind.refreshInterval = 60;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Markets & Machine");
        kind.span = 12;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            const auto now = [&context] { return context.now(); };
            return {
                CryptoService::fetch(config.crypto.value_or(CryptoConfig::defaultConfig()), now)};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::currency, QStringLiteral("Currency"),
                            QStringLiteral("dollarsign.circle.fill"),
                            QStringLiteral("Convert a base currency against up to 10 currencies "
                                           "with day, week, and month changes."));
        kind.refreshInterval = 1800;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Markets & Machine");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            const auto now = [&context] { return context.now(); };
            return {CurrencyService::fetch(
                config.currency.value_or(CurrencyConfig::defaultConfig()), now)};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::system, QStringLiteral("This Computer"),
                            QStringLiteral("desktopcomputer"),
                            QStringLiteral("Disk, memory, uptime, and load."));
        kind.refreshInterval = 15;
        kind.hasPayload = true;
        kind.local = true;
        kind.sampledInSight = true;
        kind.sectionGroup = QStringLiteral("Markets & Machine");
        kind.span = 4;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            return {SystemService::snapshot(FetchDispatcher::processLimit(config))};
        };
        kind.widgetRefreshInterval = [](const WidgetSpec& spec) {
            // A reference is enough here, as the spec outlives the call and only one number is
            // read.
            const auto& config = spec.config;
            // Two levels can be empty, the config and its system part, and both must be checked
            // before the seconds are read. The explicit std::optional gives the conditional a type
            // that std::nullopt converts to. The 15 matches refreshInterval above.
            return KindDescriptor::boundedInterval(
                config && config->system ? std::optional(config->system->refreshSeconds)
                                         : std::nullopt,
                15, 5, 60);
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::clock, QStringLiteral("Clock"),
                            QStringLiteral("clock.fill"),
                            QStringLiteral("Local time and world clocks."));
        // With no fetch, payload flag or interval set, these fields keep the descriptor's
        // defaults; the two kinds below do the same.
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 4;
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::links, QStringLiteral("Quick Links"),
                            QStringLiteral("link"), QStringLiteral("Quick-launch buttons."));
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 4;
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::web, QStringLiteral("Web"), QStringLiteral("safari"),
                            QStringLiteral("An embedded web page."));
        kind.sectionGroup = QStringLiteral("Advanced");
        kind.span = 6;
        KindRegistry::add(std::move(kind));
    }
}

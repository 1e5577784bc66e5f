/*
 * Registers the sky kinds with KindRegistry, each as a descriptor holding its texts, refresh
 * interval and fetch function. Control comes back later through the fetch lambdas, which hand the
 * context's clock to a service and wrap its snapshot in a WidgetPayload. Kinds tied to a place
 * first resolve it from the widget's configuration and the context, and also supply an
 * onboardingConfig. The others switch their settings off and ignore the spec.
 */
#include "SkyKinds.h"

#include "model/KindRegistry.h"
#include "store/DashboardEdits.h"
#include "store/FetchDispatcher.h"
#include "widgets/sky/AlmanacService.h"
#include "widgets/sky/ArtOfDayService.h"
#include "widgets/sky/AuroraService.h"
#include "widgets/sky/EarthService.h"
#include "widgets/sky/LaunchService.h"
#include "widgets/sky/OverheadService.h"

void registerSkyKinds()
{
    {
        // Each descriptor lives in a block of its own, so the name kind can be used again and no
        // field carries over from one kind to the next.
        KindDescriptor kind(WidgetKind::nextLaunch, QStringLiteral("Next Launch"),
                            QStringLiteral("rocket.fill"),
                            QStringLiteral("Countdown to the next orbital launch."));
        kind.hasSettings = false;
        kind.refreshInterval = 1800;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 5;
        kind.fetch = [](const WidgetSpec&, const FetchContext& context) -> WidgetPayload {
            // The clock refers to the context instead of copying it, so it may be called only
            // while this fetch runs. A service that stored it for later would be left with a
            // dangling reference.
            const auto now = [&context] { return context.now(); };
            return {LaunchService::fetch(now)};
        };
        // The descriptor is moved into the registry, so its fields have to be set before this
        // call.
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::art, QStringLiteral("Art of the Day"),
                            QStringLiteral("paintpalette.fill"),
                            QStringLiteral("A new public-domain artwork each day."));
        kind.hasSettings = false;
        // One day in seconds (24 * 60 * 60), in step with the daily artwork that the description
        // promises.
        kind.refreshInterval = 86400;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 4;
        kind.fetch = [](const WidgetSpec&, const FetchContext& context) -> WidgetPayload {
            const auto now = [&context] { return context.now(); };
            // Besides the clock this service needs the time zone, as the almanac's does; the other
            // services get no zone.
            return {ArtOfDayService::fetch(now, context.timeZone)};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::overhead, QStringLiteral("Overhead"),
                            QStringLiteral("airplane"),
                            QStringLiteral("Live aircraft above you on a mini radar."));
        // hasSettings is not touched here, so it keeps the descriptor's default; the same goes for
        // aurora and almanac, whose place can also be edited.
        kind.refreshInterval = 60;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            // A widget without a configuration gets a default one, so homePlace has a config to
            // work on in either case.
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            const auto now = [&context] { return context.now(); };
            return {OverheadService::fetch(FetchDispatcher::homePlace(config, context), now)};
        };
        // The bool is left unnamed because this kind does not use it. The chosen place and the
        // optional replaced one go unchanged to withOnboardingPlace, whose result is the outcome.
        // The aurora and almanac kinds do the same, so a change to how onboarding sets a place has
        // to be made in all three.
        kind.onboardingConfig = [](const WidgetSpec& widget, const Place& place, bool,
                                   const std::optional<Place>& replaced) {
            return DashboardEdits::withOnboardingPlace(widget, place, replaced);
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::earth, QStringLiteral("Earth"),
                            QStringLiteral("globe.americas.fill"),
                            QStringLiteral("The latest full-disk Earth from DSCOVR."));
        kind.hasSettings = false;
        kind.refreshInterval = 3600;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 5;
        kind.fetch = [](const WidgetSpec&, const FetchContext& context) -> WidgetPayload {
            const auto now = [&context] { return context.now(); };
            return {EarthService::fetch(now)};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::aurora, QStringLiteral("Aurora"),
                            QStringLiteral("sparkles"),
                            QStringLiteral("Kp, solar wind, clouds, and tonight's aurora odds."));
        kind.refreshInterval = 900;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 5;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            const auto now = [&context] { return context.now(); };
            // The place is worked out at each fetch and not stored in the descriptor, so a changed
            // configuration or context takes effect with the next fetch.
            return {AuroraService::fetch(FetchDispatcher::homePlace(config, context), now)};
        };
        kind.onboardingConfig = [](const WidgetSpec& widget, const Place& place, bool,
                                   const std::optional<Place>& replaced) {
            return DashboardEdits::withOnboardingPlace(widget, place, replaced);
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::almanac, QStringLiteral("Almanac"),
                            QStringLiteral("sun.horizon.fill"),
                            QStringLiteral("A visual daylight arc with golden and blue hours."));
        kind.refreshInterval = 1800;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 12;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            const auto now = [&context] { return context.now(); };
            // The time zone comes from the context, not from the resolved place, so the two can
            // differ when the widget shows a distant city.
            return {AlmanacService::fetch(FetchDispatcher::homePlace(config, context), now,
                                          context.timeZone)};
        };
        kind.onboardingConfig = [](const WidgetSpec& widget, const Place& place, bool,
                                   const std::optional<Place>& replaced) {
            return DashboardEdits::withOnboardingPlace(widget, place, replaced);
        };
        KindRegistry::add(std::move(kind));
    }
}

#include "FleetKinds.h"

#include "model/KindRegistry.h"
#include "widgets/fleet/BrenitService.h"
#include "widgets/fleet/TamsholtService.h"

namespace {

// A server's snapshot that carries the server's failure: the tile shows it, but the cache
// keeps the last good figures for the next launch.
template <class Snapshot> bool reportsFailure(const WidgetPayload& payload)
{
    const auto* snapshot = std::get_if<Snapshot>(&payload.value);
    return snapshot && snapshot->error && !snapshot->error->isEmpty();
}

} // namespace

void registerFleetKinds()
{
    {
        KindDescriptor kind(WidgetKind::brenit, QStringLiteral("Brenit"),
                            QStringLiteral("shield.fill"),
                            QStringLiteral("Brenit fleet security: blocked IPs, active nodes, "
                                           "distinct sources, and fleet blocks."));
        kind.refreshInterval = 300;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Brenit");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            return {BrenitService::fetch(config.brenit.value_or(BrenitConfig{}), spec.id)};
        };
        kind.reportsFailure = reportsFailure<BrenitSnapshot>;
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(
            WidgetKind::brenitCounters, QStringLiteral("Brenit Counters"),
            QStringLiteral("chart.bar.fill"),
            QStringLiteral(
                "Brenit counter summary: packets and bytes per rule set across the fleet."));
        kind.refreshInterval = 300;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Brenit");
        kind.span = 8;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            return {BrenitService::fetchCounterSummary(config.brenit.value_or(BrenitConfig{}),
                                                       spec.id)};
        };
        kind.reportsFailure = reportsFailure<BrenitCounterSnapshot>;
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::brenitIntel, QStringLiteral("Brenit Intelligence"),
                            QStringLiteral("brain.head.profile"),
                            QStringLiteral("Brenit threat intelligence: total IPs, new detections, "
                                           "repeat offenders, and IPv4/IPv6/event splits."));
        kind.refreshInterval = 300;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Brenit");
        kind.span = 8;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            return {BrenitService::fetchIntel(config.brenit.value_or(BrenitConfig{}), spec.id)};
        };
        kind.reportsFailure = reportsFailure<BrenitIntelSnapshot>;
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::brenitTimeline, QStringLiteral("Brenit Timeline"),
                            QStringLiteral("chart.xyaxis.line"),
                            QStringLiteral("Brenit detection trend: new IPs per day over 7/30/90 "
                                           "days with a 24-hour activity strip."));
        kind.refreshInterval = 300;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Brenit");
        kind.span = 12;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            return {BrenitService::fetchTimeline(config.brenit.value_or(BrenitConfig{}), spec.id)};
        };
        kind.reportsFailure = reportsFailure<BrenitTimelineSnapshot>;
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::tamsholt, QStringLiteral("Tamsholt"),
                            QStringLiteral("desktopcomputer.and.arrow.down"),
                            QStringLiteral("Tamsholt fleet posture: online hosts, pending changes, "
                                           "security and exposure findings."));
        kind.refreshInterval = 300;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Tamsholt");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            return {TamsholtService::fetch(config.tamsholt.value_or(TamsholtConfig{}), spec.id,
                                           [&context] { return context.now().toUTC(); })};
        };
        kind.reportsFailure = reportsFailure<TamsholtSnapshot>;
        KindRegistry::add(std::move(kind));
    }
}

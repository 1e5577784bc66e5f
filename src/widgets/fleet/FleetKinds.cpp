#include "FleetKinds.h"

#include "model/KindRegistry.h"
#include "widgets/fleet/BrenitService.h"
#include "widgets/fleet/TamsholtService.h"

#include <functional>

namespace {

// Every fleet kind refreshes every five minutes, draws into its own section of the gallery and
// keeps its last good figures in the cache.
template <class Snapshot>
void addFleetKind(KindDescriptor kind, const QString& group, int span,
                  std::function<Snapshot(const WidgetSpec&, const FetchContext&)> fetch)
{
    kind.refreshInterval = 300;
    kind.hasPayload = true;
    kind.cached = true;
    kind.sectionGroup = group;
    kind.span = span;
    kind.fetch = [fetch = std::move(fetch)](const WidgetSpec& spec,
                                            const FetchContext& context) -> WidgetPayload {
        return {fetch(spec, context)};
    };
    // A server's snapshot that carries the server's failure: a failed load, which keeps
    // the last good figures on screen and in the cache.
    kind.reportsFailure = carriedFailure<Snapshot, &Snapshot::error>;
    // Each load asks the keyring for the widget's token (or the shared key) first.
    kind.readsKeyring = [](const WidgetSpec&) { return true; };
    KindRegistry::add(std::move(kind));
}

// The Brenit kinds share one server, one key and one settings shape.
template <class Snapshot>
void addBrenitKind(KindDescriptor kind, int span,
                   Snapshot (*fetch)(const BrenitConfig&, const QUuid&))
{
    addFleetKind<Snapshot>(std::move(kind), QStringLiteral("Brenit"), span,
                           [fetch](const WidgetSpec& spec, const FetchContext&) {
                               const WidgetConfig config = spec.config.value_or(WidgetConfig{});
                               return fetch(config.brenit.value_or(BrenitConfig{}), spec.id);
                           });
}

} // namespace

void registerFleetKinds()
{
    addBrenitKind(KindDescriptor(WidgetKind::brenit, QStringLiteral("Brenit"),
                                 QStringLiteral("shield.fill"),
                                 QStringLiteral("Brenit fleet security: blocked IPs, active nodes, "
                                                "distinct sources, and fleet blocks.")),
                  6, BrenitService::fetch);
    addBrenitKind(
        KindDescriptor(
            WidgetKind::brenitCounters, QStringLiteral("Brenit Counters"),
            QStringLiteral("chart.bar.fill"),
            QStringLiteral(
                "Brenit counter summary: packets and bytes per rule set across the fleet.")),
        8, BrenitService::fetchCounterSummary);
    addBrenitKind(
        KindDescriptor(WidgetKind::brenitIntel, QStringLiteral("Brenit Intelligence"),
                       QStringLiteral("brain.head.profile"),
                       QStringLiteral("Brenit threat intelligence: total IPs, new detections, "
                                      "repeat offenders, and IPv4/IPv6/event splits.")),
        8, BrenitService::fetchIntel);
    addBrenitKind(
        KindDescriptor(WidgetKind::brenitTimeline, QStringLiteral("Brenit Timeline"),
                       QStringLiteral("chart.xyaxis.line"),
                       QStringLiteral("Brenit detection trend: new IPs per day over 7/30/90 "
                                      "days with a 24-hour activity strip.")),
        12, BrenitService::fetchTimeline);
    addFleetKind<TamsholtSnapshot>(
        KindDescriptor(WidgetKind::tamsholt, QStringLiteral("Tamsholt"),
                       QStringLiteral("desktopcomputer.and.arrow.down"),
                       QStringLiteral("Tamsholt fleet posture: online hosts, pending changes, "
                                      "security and exposure findings.")),
        QStringLiteral("Tamsholt"), 6, [](const WidgetSpec& spec, const FetchContext& context) {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            return TamsholtService::fetch(config.tamsholt.value_or(TamsholtConfig{}), spec.id,
                                          [&context] { return context.now().toUTC(); });
        });
}

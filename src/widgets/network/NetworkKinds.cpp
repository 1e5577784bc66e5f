/*
 * Describes the two network kinds to the KindRegistry. The status kind carries a fetch, which
 * turns a widget's settings into a NetworkService snapshot, and a refresh interval read from the
 * same settings. The lookup kind sets neither and declares no payload. Each descriptor is filled
 * in a block of its own and then moved into the registry.
 */
#include "NetworkKinds.h"

#include "model/KindRegistry.h"
#include "widgets/network/NetworkService.h"

void registerNetworkKinds()
{
    {
        KindDescriptor kind(
            WidgetKind::network, QStringLiteral("Network"), QStringLiteral("network"),
            QStringLiteral("Public IP, latency, Wi-Fi signal, DNS, and VPN state."));
        kind.refreshInterval = 30;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 5;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            // Both the whole configuration and its network part can be missing; an empty
            // WidgetConfig covers the first case, the fallback below the second.
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // Never throws. Without settings: the default target and every line shown.
            const NetworkConfig fallback{
                NetworkConfig::defaultTarget(), 30, true, true, true, true};
            return {NetworkService::fetch(config.network.value_or(fallback))};
        };
        // A widget without network settings passes an empty optional, which leaves the interval to
        // boundedInterval. The 30 repeats refreshInterval above and in the fallback settings.
        kind.widgetRefreshInterval = [](const WidgetSpec& spec) {
            const auto& config = spec.config;
            return KindDescriptor::boundedInterval(
                config && config->network ? std::optional(config->network->refreshSeconds)
                                          : std::nullopt,
                30, 15, 300);
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::geoIP, QStringLiteral("Network Lookup"),
                            QStringLiteral("mappin.and.ellipse"),
                            QStringLiteral("Look up any IP address or AS number: geolocation, ASN, "
                                           "network owner, range, registry, and abuse contact."));
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 6;
        KindRegistry::add(std::move(kind));
    }
}

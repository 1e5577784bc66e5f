/*
 * Connects the two network kinds to their tiles, editors and gallery looks by handing KindLooks
 * one entry of function pointers for each. The status tile is built from a fetched snapshot and
 * later updated in place, while the lookup tile is built from its configuration alone and sends
 * its history back through the host. Both editors start from defaults when the widget has no
 * settings of its own.
 */
#include "NetworkKindLooks.h"

#include "look/KindLooks.h"
#include "widgets/network/GeoIPEditor.h"
#include "widgets/network/GeoIPTile.h"
#include "widgets/network/NetworkEditor.h"
#include "widgets/network/NetworkTile.h"

namespace {

TileView* buildNetwork(const TileInput& in)
{
    // An input without a snapshot gives a null tile, not an empty one.
    const auto* network = in.payload<NetworkSnapshot>();
    return network ? new NetworkTile(*network) : nullptr;
}

bool updateNetwork(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    // The order of the && chain matters: both pointers are checked before showSnapshot is called
    // through them, and a tile of another class or a record without a snapshot gives false.
    auto* shown = qobject_cast<NetworkTile*>(&tile);
    const auto* network = record.payloadAs<NetworkSnapshot>();
    return shown && network && shown->showSnapshot(*network);
}

// A lookup without a history previews with one sample address.
TileView* buildGeoIP(const TileInput& in)
{
    GeoIPConfig config = in.config.geoIP.value_or(GeoIPConfig::defaults());
    if (in.preview && config.history.empty())
        config.history = {GeoIPHistoryEntry{QStringLiteral("8.8.8.8"), QStringLiteral("Google DNS"),
                                            QDateTime::currentDateTime()}};
    // Copied out so that the closure holds the id by value and not a reference into `in`, which
    // may be gone when the history changes.
    const QUuid id = in.spec.id;
    return new GeoIPTile(
        config,
        guardedAction(in.host, [id](TileHost& host, const std::vector<GeoIPHistoryEntry>& history) {
            host.persistGeoIPHistory(id, history);
        }));
}

SettingsEditor* networkEditor(const WidgetSpec&, const WidgetConfig& base)
{
    // These are the values the fetch in NetworkKinds.cpp falls back to, so the editor opens on
    // what an unconfigured widget really runs with; change both together.
    return new NetworkEditor(base.network.value_or(
        NetworkConfig{NetworkConfig::defaultTarget(), 30, true, true, true, true}));
}

SettingsEditor* geoIPEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new GeoIPEditor(base.geoIP.value_or(GeoIPConfig::defaults()));
}

} // namespace

void registerNetworkKindLooks()
{
    using T = PaletteToken;
    KindLooks::add({
        .kind = WidgetKind::network,
        .accent = T::air,
        .previewWidth = 430,
        .group = GalleryGroup::desk,
        .editor = &networkEditor,
        .windowSize = {700, 430},
        .hint = QStringLiteral("Choose what to ping and how often, and which connection details "
                               "to show."),
        .build = &buildNetwork,
        .update = &updateNetwork,
    });
    // There is nothing to fetch for this kind: buildGeoIP reads no payload, only the
    // configuration.
    KindLooks::add({
        .kind = WidgetKind::geoIP,
        .accent = T::air,
        .height = 440,
        .previewsWithoutFetching = true,
        .group = GalleryGroup::desk,
        .editor = &geoIPEditor,
        .windowSize = {700, 340},
        .hint = QStringLiteral("Search IP addresses, AS numbers, and domains. Results combine "
                               "IPWhois geolocation with RDAP ownership and DNS."),
        .build = &buildGeoIP,
    });
}

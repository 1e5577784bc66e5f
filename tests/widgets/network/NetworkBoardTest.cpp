/*
 * Builds a status tile and a lookup tile side by side on one board and follows their data from
 * source to label. The status payload is fetched first, through FetchDispatcher with faked probes,
 * and handed to its tile at creation. The lookup tile starts without a result and gets one from a
 * search against the fixture server. The finished board is then rendered to an image.
 */
#include "NetworkTesting.h"
#include "ViewTesting.h"

#include "FakeTileHost.h"

#include "look/BackgroundView.h"
#include "look/TileView.h"
#include "model/WidgetConfig.h"
#include "store/FetchDispatcher.h"
#include "widgets/network/GeoIPTile.h"
#include "widgets/network/NetworkService.h"
#include "widgets/network/NetworkTile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tile host of the board, keeping what the lookup tile hands back.
struct Host : FakeTileHost {
    // One element per call, so a test can tell how often a history was saved as well as what it
    // held.
    std::vector<std::vector<GeoIPHistoryEntry>> histories;
    void persistGeoIPHistory(const QUuid&, const std::vector<GeoIPHistoryEntry>& history) override
    {
        histories.push_back(history);
    }
};

} // namespace

// Both network tiles as the board builds them: the status from the dispatcher with this
// machine's probes faked and the public address from the fixture server, the lookup tile
// looking up through the services against the fixture server.
TEST(NetworkBoard, BothTilesFromTheDispatcherAndTheFixtureServer)
{
    NetworkServices services;
    services.server.route("/first/json", NetworkServices::fixture("ipinfo.json"));
    services.server.route("/8.8.8.8", NetworkServices::fixture("ipwho-8.8.8.8.json"));
    services.server.route("/bootstrap/ip/8.8.8.8",
                          NetworkServices::fixture("rdap-ip-8.8.8.8.json"));

    NetworkService::Sources sources;
    // The network widget has no config, so the last argument also checks that the default target
    // is pinged.
    sources.probes.runner = [](const QString&, const QStringList& args, std::chrono::milliseconds) {
        EXPECT_EQ(args.last(), "1.1.1.1");
        return std::optional<QByteArray>(
            "64 bytes from 1.1.1.1: icmp_seq=1 ttl=57 time=11.8 ms\n"
            "64 bytes from 1.1.1.1: icmp_seq=2 ttl=57 time=14.2 ms\n"
            "64 bytes from 1.1.1.1: icmp_seq=3 ttl=57 time=12.6 ms\n"
            "64 bytes from 1.1.1.1: icmp_seq=4 ttl=57 time=19.9 ms\n"
            "64 bytes from 1.1.1.1: icmp_seq=5 ttl=57 time=13.1 ms\n"
            "5 packets transmitted, 5 received, 0% packet loss, time 802ms\n"
            "rtt min/avg/max/mdev = 11.8/14.3/19.9/2.9 ms\n");
    };
    // The fields are satisfied, cellular, wired and Wi-Fi, in that order; this is a working wired
    // link, hence "Ethernet" below.
    sources.probes.path = [] { return NetworkPath{true, false, true, false}; };
    sources.probes.dns = [](const NetworkText::CommandRunner&) {
        return std::optional<QString>(QStringLiteral("192.168.1.1"));
    };
    sources.probes.vpn = [] { return false; };
    // The real lookup stays in place here, so the address comes from the /first/json route.
    sources.publicIP = &PublicIPLookup::info;
    NetworkService::setSourcesForTesting(sources);

    Host host;
    WidgetSpec network;
    network.kind = WidgetKind::network;
    network.span = 4;
    host.payloads[network.id] = FetchDispatcher::fetch(network, FetchContext{});
    // The override outlives the local variable, so it is cleared as soon as the payload exists and
    // cannot leak into later code.
    NetworkService::setSourcesForTesting(std::nullopt);

    WidgetSpec lookup;
    lookup.kind = WidgetKind::geoIP;
    lookup.span = 8;
    WidgetConfig config;
    config.geoIP = GeoIPConfig{};
    lookup.config = config;

    // Declared after the services and the host, the board is destroyed before them, together with
    // the tiles it owns once setParent has run.
    BackgroundView board;
    board.resize(1320, 560);
    auto* status = dynamic_cast<NetworkTile*>(
        TileFactory::makeTile(network, host.record(network), false, host));
    auto* geo =
        dynamic_cast<GeoIPTile*>(TileFactory::makeTile(lookup, host.record(lookup), false, host));
    ASSERT_TRUE(status);
    ASSERT_TRUE(geo);
    status->setParent(&board);
    geo->setParent(&board);
    // 1272 is the board's 1320 less a margin of 24 on both sides; the same 24 is added back when
    // the tiles are placed.
    const auto [statusX, statusWidth] = BoardView::horizontalPlacement(0, 4, 1272, 16);
    const auto [geoX, geoWidth] = BoardView::horizontalPlacement(4, 8, 1272, 16);
    status->setGeometry(int(24 + statusX), 24, int(statusWidth), int(status->fixedHeight()));
    geo->setGeometry(int(24 + geoX), 24, int(geoWidth), int(geo->fixedHeight()));
    status->show();
    geo->show();

    EXPECT_EQ(status->labels().ipValue.text, "203.0.113.7");
    EXPECT_EQ(status->labels().connectionValue.text, "Ethernet");
    // The summary's average of 14.3 ms, shown without its decimals.
    EXPECT_EQ(status->labels().latency.text, "14");
    geo->performSearch(QStringLiteral("8.8.8.8"), true);
    // The search finishes later than the call that starts it, so the history may be read only once
    // the tile reports a result.
    ASSERT_TRUE(NetworkViews::waitFor([&] { return geo->state() == GeoIPTile::State::result; }));
    ASSERT_EQ(host.histories.size(), 1u);
    EXPECT_EQ(host.histories[0].front().query, "8.8.8.8");
    EXPECT_EQ(host.histories[0].front().label, QStringLiteral("Mountain View, United States"));

    const QImage image = RenderHelper::render(&board);
    EXPECT_EQ(image.size(), QSize(1320, 560));
    NetworkViews::writePng(image, QStringLiteral("network-board"));
}

/*
 * Checks how widget kinds, tiles and fetching are joined up. A spec with its payload goes through
 * TileFactory and must come out as the tile class of its kind; a spec with a FetchContext goes
 * through FetchDispatcher against a local fixture server. What the dispatcher settled on, such as
 * place or time, is read from the request the server saw or from the returned snapshot. The
 * context's clock is fixed, so the day of the run does not matter.
 */
#include "dashboard/TileFactory.h"
#include "store/FetchDispatcher.h"
#include "widgets/sky/AlmanacTile.h"
#include "widgets/sky/ArtOfDayTile.h"
#include "widgets/sky/AuroraTile.h"
#include "widgets/sky/EarthTile.h"
#include "widgets/sky/NextLaunchTile.h"
#include "widgets/sky/OverheadTile.h"

#include "look/TileView.h"

#include "FakeTileHost.h"
#include "SkySamples.h"

#include <QObject>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Host = FakeTileHost;

WidgetSpec spec(WidgetKind kind, std::optional<Place> place = std::nullopt)
{
    WidgetSpec s;
    s.id = QUuid::createUuid();
    s.kind = kind;
    s.span = 4;
    if (place) {
        WidgetConfig config;
        config.place = place;
        s.config = config;
    }
    return s;
}

// The payload is filed under the widget's id, so the spec that fills the host must be the one
// handed to the factory; a second spec() call would carry a new id. A null tile and a tile of
// another class both give false.
template <class Tile> bool builds(WidgetKind kind, WidgetPayload payload)
{
    Host host;
    const WidgetSpec widget = spec(kind);
    host.payloads.emplace(widget.id, std::move(payload));
    std::unique_ptr<TileView> tile(TileFactory::makeTile(widget, host.record(widget), false, host));
    return dynamic_cast<Tile*>(tile.get()) != nullptr;
}

} // namespace

TEST(SkyWiring, TheFactoryBuildsEveryKindsOwnTile)
{
    const QDateTime net = SkyTesting::utc(2030, 1, 1);
    EXPECT_TRUE(builds<AlmanacTile>(WidgetKind::almanac, {SkySamples::almanac()}));
    EXPECT_TRUE(builds<OverheadTile>(WidgetKind::overhead, {SkySamples::overhead()}));
    EXPECT_TRUE(builds<AuroraTile>(WidgetKind::aurora, {SkySamples::aurora()}));
    EXPECT_TRUE(builds<EarthTile>(WidgetKind::earth, {SkySamples::earth(false)}));
    EXPECT_TRUE(builds<NextLaunchTile>(WidgetKind::nextLaunch, {SkySamples::launch(net)}));
    EXPECT_TRUE(builds<ArtOfDayTile>(WidgetKind::art, {SkySamples::art(false)}));
    // Another kind's payload gives the placeholder, not a tile drawn from the wrong data.
    EXPECT_FALSE(builds<AuroraTile>(WidgetKind::aurora, {SkySamples::almanac()}));
}

TEST(SkyWiring, PlacesComeFromTheWidgetThenTheHeaderThenSanFrancisco)
{
    SkyTesting::Services s;
    s.server.fallback(
        [](const FixtureServer::Request&) { return SkyTesting::reply(R"({"ac":[]})"); });
    FetchContext context;
    context.clock = [] { return SkyTesting::utc(2024, 5, 10, 12); };

    // Clearing the log first makes front() the request of this fetch. The context is captured by
    // reference, so a headerPlace set between calls counts for the next one. Without a request the
    // path is empty, which fails the comparison instead of reading from an empty list.
    const auto pathOf = [&](const WidgetSpec& widget) {
        s.server.clearRequests();
        const WidgetPayload payload = FetchDispatcher::fetch(widget, context);
        EXPECT_TRUE(std::holds_alternative<OverheadSnapshot>(payload.value));
        const auto requests = s.server.requests();
        return requests.empty() ? std::string() : requests.front().path;
    };
    EXPECT_EQ(pathOf(spec(WidgetKind::overhead)), "/v2/point/37.77490/-122.41940/50");
    context.headerPlace = Place{QStringLiteral("Oslo"), 59.9139, 10.7522};
    EXPECT_EQ(pathOf(spec(WidgetKind::overhead)), "/v2/point/59.91390/10.75220/50");
    // The widget's own place wins although Oslo is still set as the header's.
    EXPECT_EQ(pathOf(spec(WidgetKind::overhead, Place{QStringLiteral("Lima"), -12.0464, -77.0428})),
              "/v2/point/-12.04640/-77.04280/50");
}

TEST(SkyWiring, TheDispatcherHandsTheContextClockToTheServices)
{
    SkyTesting::Services s;
    s.routeWithImage("/api/artworks/", "sky/artworks.json", "/web.jpg");
    // The picture's 404 must not fail the whole fetch: the payload still has to hold an
    // ArtOfDaySnapshot.
    s.routePicture("/web.jpg", "gone", 404);
    FetchContext context;
    context.clock = [] { return SkyTesting::utc(2025, 2, 26, 12); };
    context.timeZone = QTimeZone::utc();
    const WidgetPayload payload = FetchDispatcher::fetch(spec(WidgetKind::art), context);
    ASSERT_TRUE(std::holds_alternative<ArtOfDaySnapshot>(payload.value));
    EXPECT_EQ(std::get<ArtOfDaySnapshot>(payload.value).updated, SkyTesting::utc(2025, 2, 26, 12));
    EXPECT_EQ(s.server.requests("/api/artworks/").front().param("skip"), "21");
}

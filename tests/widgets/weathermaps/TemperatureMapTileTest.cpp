/*
 * Checks the temperature map from colour scale and projection up to the whole tile, using made-up
 * snapshots instead of fetched ones. Values pass from a snapshot into the tile, which shares its
 * width between the map, the rank list and the legend; the map crops the world to its box and
 * places a dot and label for each city it can. Layout depends on widget size, so the tests resize
 * or host a widget before reading geometry, and show it before asking what is visible. The last
 * test feeds a second snapshot into a standing tile and compares the repainted area with what
 * changed.
 */
#include "WeatherMapsTesting.h"

#include "widgets/weathermaps/TemperatureMapService.h"
#include "widgets/weathermaps/TemperatureMapTile.h"
#include "widgets/weathermaps/TemperatureProjectionView.h"

using namespace WeatherMapsTesting;

namespace {

// Values rise by 3.5 along the sample list (1, 4.5, 8 and so on), so no two cities tie and the
// ranking is known: the first city is the coolest, the last the warmest. areaTitle is not set,
// which leaves the header to name the region.
TemperatureMapSnapshot usaSnapshot(TemperatureMetric metric = TemperatureMetric::high,
                                   bool celsius = true)
{
    TemperatureMapSnapshot s;
    s.region = TemperatureRegion::usa;
    s.metric = metric;
    s.celsius = celsius;
    s.updated = QDateTime::currentDateTime();
    double value = 1;
    for (const TemperatureMapCity& c :
         TemperatureMapService::sampleCities(TemperatureRegion::usa)) {
        s.points.push_back({c.name, c.latitude, c.longitude, value});
        value += 3.5;
    }
    QImage heat(120, 77, QImage::Format_ARGB32);
    heat.fill(QColor(240, 110, 40, 200));
    s.imageData = png(heat);
    return s;
}

} // namespace

TEST(TemperatureScale, SpreadsFiveStopsOverTheRange)
{
    // Five stops evenly spread with the middle one at 12.5 and the last at 40 lie 13.75 apart:
    // -15, -1.25, 12.5, 26.25 and 40. Values beyond either end, such as 99 and -30, take the
    // colour of the nearest end.
    const TemperatureScale celsius = TemperatureScale::forUnit(true);
    EXPECT_EQ(celsius.color(40), TemperatureScale::colors()[4]);
    EXPECT_EQ(celsius.color(99), TemperatureScale::colors()[4]);
    EXPECT_EQ(celsius.color(-30), TemperatureScale::colors()[0]);
    EXPECT_EQ(celsius.color(12.5), TemperatureScale::colors()[2]);
    // 5.625 lies halfway between the stops at -1.25 and 12.5, so each channel is the mean of the
    // two colours; for red that is 0.58.
    const QColor half = celsius.color(5.625);
    EXPECT_NEAR(half.redF(), (0.36 + 0.80) / 2, 0.01);
    // Halves round away from zero in both directions, so -3.5 reads -4 and 2.5 reads 3.
    EXPECT_EQ(TemperatureProjectionView::tempText(-3.5), QStringLiteral("-4°"));
    EXPECT_EQ(TemperatureProjectionView::tempText(2.5), QStringLiteral("3°"));
}

TEST(TemperatureProjection, CropsTheWorldToTheViewAndPlacesCities)
{
    const QSizeF world(2048, 1024);
    const TemperatureMapBounds europe =
        TemperatureMapService::defaultBounds(TemperatureRegion::europe);
    // A view twice as wide as the box widens the longitudes about the centre.
    const double g = (36 + 12) / 30.0;
    const auto crop =
        TemperatureProjectionView::cropRect(world, europe, QRectF(0, 0, 2 * g * 100, 100));
    ASSERT_TRUE(crop);
    // The height fits 30 degrees into 100 pixels, so 320 pixels show 96 degrees: 48 on each side
    // of the centre at 12, from -36 to 60.
    EXPECT_NEAR(crop->visibleBounds.minLon, 12 - 48, 1e-9);
    EXPECT_NEAR(crop->visibleBounds.maxLon, 12 + 48, 1e-9);
    const QRectF heat =
        TemperatureProjectionView::destinationRect(europe, *crop, QRectF(0, 0, 2 * g * 100, 100));
    // The heat picture covers only its own box, not the widened view: 160 pixels wide with 80
    // pixels left free on each side.
    EXPECT_NEAR(heat.left(), g * 50, 1e-6);
    EXPECT_NEAR(heat.width(), g * 100, 1e-6);
    // Near the antimeridian the window shifts west.
    const auto pacific =
        TemperatureProjectionView::cropRect(world, {-50, -10, 160, 179}, QRectF(0, 0, 400, 100));
    // 40 degrees of latitude over 100 pixels make the 400 pixel view 160 degrees wide. Centred on
    // 169.5 it would end at 249.5, so it is moved back until it ends at 180.
    EXPECT_EQ(pacific->visibleBounds.maxLon, 180);
    const QRectF view(0, 0, 300, 200);
    const auto c = *TemperatureProjectionView::cropRect(world, europe, view);
    const double lonSpan = c.visibleBounds.maxLon - c.visibleBounds.minLon;
    // lonSpan / 300 is the longitude one pixel covers. A city 5 pixels past the edge still gets a
    // position, one 11 pixels past it gets none.
    const double edgeLon = c.visibleBounds.maxLon + 5 * lonSpan / 300;
    EXPECT_TRUE(TemperatureProjectionView::position({"Edge", 50, edgeLon, 1}, c, view));
    EXPECT_FALSE(TemperatureProjectionView::position(
        {"Far", 50, c.visibleBounds.maxLon + 11 * lonSpan / 300, 1}, c, view));
}

TEST(TemperatureProjection, LabelsAvoidEachOtherAndOpenTowardTheMiddle)
{
    const TemperatureMapBounds europe =
        TemperatureMapService::defaultBounds(TemperatureRegion::europe);
    TemperatureProjectionView lone(std::nullopt, europe, {{"East", 48, 20, 10}},
                                   TemperatureScale::forUnit(true));
    // 480 by 300 has the same proportions as the Europe box, so a degree is 10 pixels. East at
    // longitude 20 lies at x 320, right of the middle at 240, and its label starts 8 pixels
    // further right. West, at x 120 below, has its label end 8 pixels to the left.
    lone.resize(480, 300);
    auto placed = lone.placeCallouts();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(placed[0].label.left(), placed[0].dotCenter.x() + 8, 1e-9); // right of the dot
    EXPECT_NEAR(placed[0].label.center().y(), placed[0].dotCenter.y(), 1e-9);
    TemperatureProjectionView west(std::nullopt, europe, {{"West", 48, 0, 10}},
                                   TemperatureScale::forUnit(true));
    west.resize(480, 300);
    placed = west.placeCallouts();
    EXPECT_NEAR(placed[0].label.right(), placed[0].dotCenter.x() - 8, 1e-9); // left of the dot

    // The dots are only 6 pixels apart across and 3 down, so labels put in the same spot beside
    // each dot would overlap and one has to move.
    TemperatureProjectionView pair(std::nullopt, europe, {{"A", 48, 2, 10}, {"B", 48.3, 2.6, 12}},
                                   TemperatureScale::forUnit(true));
    pair.resize(480, 300);
    placed = pair.placeCallouts();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FALSE(placed[0].label.intersects(placed[1].label));
}

TEST(TemperatureMapTile, PutsTheRankListBesideTheMapFromFiveHundredPoints)
{
    TemperatureMapTile tile(usaSnapshot(), false);
    tile.resize(536, int(tile.fixedHeight()));
    tile.show();
    // Lets pending layout and resize events run, so that the geometry read next belongs to the new
    // size.
    QCoreApplication::processEvents();
    const QRect content = tile.contentRect();
    // The tile keeps 36 pixels of its width for margins, so 536 is the narrowest tile with 500 of
    // content. The 500 split into 294 for the map, a gap of 16 and 190 for the list.
    ASSERT_EQ(content.width(), 500);
    EXPECT_TRUE(tile.rankView()->isVisible());
    EXPECT_EQ(tile.rankView()->width(), 190);
    EXPECT_EQ(tile.map()->width(), 294);
    EXPECT_FALSE(tile.legendView()->showsBackground);

    // One pixel less drops the list and gives the map the full 499. The legend then lies over the
    // map and needs a background of its own.
    tile.resize(535, int(tile.fixedHeight()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(tile.rankView()->isVisible());
    EXPECT_EQ(tile.map()->width(), 499);
    EXPECT_TRUE(tile.legendView()->showsBackground);

    tile.resize(1036, int(tile.fixedHeight()));
    QCoreApplication::processEvents();
    // The list stops well short of half the width, and the map takes the rest: 1000 - 16 - 260 =
    // 724.
    EXPECT_EQ(tile.rankView()->width(), 260);
    EXPECT_EQ(tile.map()->width(), 724);

    // The second argument keeps the list away at a width that has ample room for it.
    TemperatureMapTile mapOnly(usaSnapshot(), true);
    mapOnly.resize(1036, int(mapOnly.fixedHeight()));
    mapOnly.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(mapOnly.rankView()->isVisible());
}

TEST(TemperatureMapTile, RanksHeadersAndStaleCityValues)
{
    TemperatureMapTile lows(usaSnapshot(TemperatureMetric::low, false), false);
    EXPECT_EQ(lows.trailingText(), QStringLiteral("Lows · USA · °F"));
    const auto* rank = lows.rankView();
    // For lows the ranking is turned round: the main list starts with the coolest city and the
    // second one with the warmest.
    EXPECT_EQ(rank->primaryTitle, QStringLiteral("COOLEST"));
    ASSERT_EQ(rank->primaryPoints.size(), 4u);
    EXPECT_EQ(rank->primaryPoints.front().name, QStringLiteral("Seattle"));
    EXPECT_EQ(rank->secondaryPoints.front().name, QStringLiteral("Miami"));

    TemperatureMapSnapshot custom = usaSnapshot(TemperatureMetric::current);
    custom.areaTitle = QStringLiteral("Custom");
    // A title set on the snapshot takes the place of the region's name, although the region is
    // still the USA.
    EXPECT_EQ(TemperatureMapTile::trailing(custom), QStringLiteral("Now · Custom · °C"));

    TemperatureMapSnapshot old = usaSnapshot();
    const QDateTime now = QDateTime::currentDateTime();
    old.updated = now.addSecs(-2 * 3600);
    // The time is passed in, so the age is exactly two hours however long the test takes.
    TemperatureMapTile stale(old, false, now);
    ASSERT_TRUE(stale.valuesStaleSince());
    stale.resize(500, int(stale.fixedHeight()));
    stale.show();
    EXPECT_TRUE(stale.isStaleBadgeShown());
    // This snapshot is stamped slightly after now was taken. A reading a moment ahead of the given
    // time has to count as fresh, not as stale.
    TemperatureMapTile fresh(usaSnapshot(), false, now);
    fresh.show();
    EXPECT_FALSE(fresh.isStaleBadgeShown());
}

TEST(TemperatureMapTile, RendersForTheReviewer)
{
    for (auto [dark, offset] : Look::all) {
        Look look(dark, offset);
        for (int width : tileWidths()) {
            TemperatureMapTile tile(usaSnapshot(), false);
            Host host(&tile, width);
            const QImage image = host.render(dark);
            // Every city's label lies inside the map, clear of the other labels, the legend
            // and the source line: no value is covered.
            const QRect map = tile.map()->geometry();
            const auto placed = tile.map()->placeCallouts();
            // Starts with the source line, and with the legend when it lies over the map. Each
            // checked label is added in turn, so every later label is compared with all the
            // earlier ones.
            std::vector<QRectF> taken{tile.map()->attributionRect()};
            if (tile.legendView()->showsBackground)
                taken.push_back(QRectF(tile.legendView()->geometry().translated(-map.topLeft())));
            int labelled = 0;
            for (const auto& p : placed) {
                if (!p.labelled)
                    continue;
                ++labelled;
                EXPECT_TRUE(QRectF(QPointF(0, 0), map.size()).contains(p.label))
                    << p.point.name.toStdString() << " at " << width;
                for (const QRectF& other : taken)
                    EXPECT_FALSE(p.label.intersects(other))
                        << p.point.name.toStdString() << " at " << width;
                taken.push_back(p.label);
            }
            // Up to two cities may go without a label where there is no free room; more than that
            // fails.
            EXPECT_GE(labelled, int(placed.size()) - 2) << width;
            // The legend holds its captions.
            EXPECT_GE(tile.legendView()->height(),
                      TemperatureLegendView::heightFor(tile.legendView()->showsBackground) - 1);
            EXPECT_TRUE(tile.contentRect().contains(tile.legendView()->geometry()));
            writePng(image, QStringLiteral("temperature-%1-%2-o%3")
                                .arg(width)
                                .arg(dark ? "dark" : "light")
                                .arg(offset));
        }
    }
}

// A new reading of the same map shows on the tile as it stands: the same values paint nothing,
// a city's new value only its callout and the rows that list it, a new heat picture the map;
// the tile then looks as one built from the reading. Another number of cities, or another
// metric, is a tile of its own.
TEST(TemperatureMapTile, ANewReadingRepaintsOnlyWhatChanged)
{
    TempHome home;
    // The region a part may repaint, with one pixel to spare on each side. A hidden part yields an
    // empty region, so painting there is not excused at narrow widths.
    const auto view = [](const QWidget* part) {
        return part->isVisible() ? QRegion(part->geometry().adjusted(-1, -1, 1, 1)) : QRegion();
    };
    // Where a city's dot, line and label are drawn, before or after.
    const auto callout = [](const QString& city) {
        // The city is captured by copy because the returned function runs after this call has
        // ended. The area joins the label with a 16 pixel square round the dot, adds 4 pixels for
        // lines and smoothing, and is moved into the tile's coordinates.
        return [city](const TemperatureMapTile& t) {
            QRegion area;
            for (const auto& p : t.map()->placeCallouts())
                if (p.point.name == city)
                    area += (p.label | QRectF(p.dotCenter - QPointF(8, 8), QSizeF(16, 16)))
                                .adjusted(-4, -4, 4, 4)
                                .toAlignedRect()
                                .translated(t.map()->pos());
            return area;
        };
    };
    const QString third = usaSnapshot().points[2].name;
    const auto nothing = nowhere<TemperatureMapTile>;
    // Each case gives the change, then the area that may be repainted, then the area that must be.
    // For a warmer city the rank list is allowed but not required, since it lists only some of the
    // cities.
    const RepaintCase<TemperatureMapTile, TemperatureMapSnapshot> cases[] = {
        {"the same values, read an hour later",
         [](TemperatureMapSnapshot& s) { s.updated = s.updated.addSecs(3600); }, nothing, nothing},
        {"one city a degree warmer", [](TemperatureMapSnapshot& s) { s.points[2].value += 1; },
         [&](const TemperatureMapTile& t) { return callout(third)(t) + view(t.rankView()); },
         callout(third)},
        {"a new heat picture",
         [](TemperatureMapSnapshot& s) {
             QImage heat(120, 77, QImage::Format_ARGB32);
             heat.fill(QColor(60, 140, 240, 200));
             s.imageData = png(heat);
         },
         [&](const TemperatureMapTile& t) { return view(t.map()); },
         [&](const TemperatureMapTile& t) { return view(t.map()); }},
    };
    const QDateTime now = QDateTime::currentDateTime();
    // A fatal assertion leaves only the function it stands in, here the lambda. The wrappers on
    // both levels carry the failure outwards and end the test.
    ASSERT_NO_FATAL_FAILURE(eachCaseInTwoLooks(cases, [&](const auto& c, int width, bool dark) {
        TemperatureMapSnapshot start = usaSnapshot();
        // Both tiles are judged against the same now, so a difference in age cannot cause a
        // repaint or a mismatch of its own.
        start.updated = now;
        TemperatureMapSnapshot next = start;
        c.change(next);
        ASSERT_NO_FATAL_FAILURE(expectUpdateAsBuilt<TemperatureMapTile>(
            {.shown = [&] { return std::make_unique<TemperatureMapTile>(start, false, now); },
             .show = [&](TemperatureMapTile& tile) { return tile.showSnapshot(next, now); },
             .built = [&] { return std::make_unique<TemperatureMapTile>(next, false, now); },
             .allowed = c.allowed,
             .needed = c.needed},
            width, dark));
    }));

    TemperatureMapTile tile(usaSnapshot(), false);
    TemperatureMapSnapshot fewer = usaSnapshot();
    fewer.points.pop_back();
    // False means the tile did not take the reading and the caller has to build another one. One
    // city fewer is enough for that, and so is the change from highs to lows.
    EXPECT_FALSE(tile.showSnapshot(fewer));
    EXPECT_FALSE(tile.showSnapshot(usaSnapshot(TemperatureMetric::low)));
}

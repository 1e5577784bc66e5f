/*
 * Exercises the network lookup tile and its parts: the map crop and pin, the result card, the
 * stats strip, the state view, the history chips and the registration links. Pure geometry and
 * formatting are checked by direct calls, while the tile tests install a replacement lookup that
 * answers from canned results. Such a lookup runs on worker threads and its outcome reaches the
 * tile later, so a test starts a search, waits for the tile's state to change and only then reads
 * the views. The replacement is one shared hook, set and cleared around each test that uses it.
 * The last part repeats the tile at each board width and look with long, realistic answers, to
 * prove that text is wrapped and not cut.
 */
#include "NetworkTesting.h"
#include "ViewTesting.h"

#include "Waiting.h"
#include "WidthCases.h"
#include "look/Fonts.h"
#include "look/IconButton.h"
#include "services/ServiceError.h"
#include "services/WorkerPools.h"
#include "services/WorldMap.h"
#include "tiles/PaintedText.h"
#include "widgets/network/GeoIPMapView.h"
#include "widgets/network/GeoIPTile.h"
#include "widgets/network/GeoIPViews.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>

#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <future>

using namespace NetworkViews;

namespace {

// Fills in each field the card and stats read, so a test can take the struct out with std::get,
// reset one optional and see only that fallback. The alternative held in value is GeoIPIPResult;
// std::get with another type would throw.
GeoIPResult ipResult(const QString& ip,
                     std::optional<QString> city = QStringLiteral("Mountain View"))
{
    GeoIPIPResult r;
    r.ip = ip;
    r.city = city;
    r.country = QStringLiteral("United States");
    r.region = QStringLiteral("California");
    r.organization = QStringLiteral("Google LLC");
    r.asn = QStringLiteral("AS15169");
    r.latitude = 37.39;
    r.longitude = -122.08;
    r.timezoneID = QStringLiteral("America/Los_Angeles");
    r.flag = QStringLiteral("🇺🇸");
    return {r};
}

// The total is the IPv4 count plus three IPv6 prefixes, so asnResult(200) reports 203 in all.
// Keeping the two numbers apart lets a view that reads the wrong one show a different figure.
GeoIPResult asnResult(qint64 ipv4)
{
    GeoIPASNResult r;
    r.asn = QStringLiteral("AS15169");
    r.holder = QStringLiteral("GOOGLE");
    r.announced = true;
    r.ipv4Count = ipv4;
    r.totalPrefixes = ipv4 + 3;
    r.ipv6Count = 3;
    return {r};
}

// Names the servers ns0, ns1 and so on up to the requested number; zero leaves the list empty. No
// resolved addresses are set, so the stats tests add them where they need one.
GeoIPResult domainResult(int nameservers)
{
    GeoIPDomainResult r;
    r.domain = QStringLiteral("example.com");
    for (int i = 0; i < nameservers; ++i)
        r.nameservers.push_back(QStringLiteral("ns%1.example.net").arg(i));
    r.rdapURL = QUrl(QStringLiteral("https://rdap.example/domain/example.com"));
    return {r};
}

// A lookup that answers from results keyed by query and records what it was asked.
struct FakeLookup {
    // Guards asked, because the lookup appends to it on a worker thread while a test reads the
    // count from its own.
    QMutex lock;
    std::vector<QString> asked;
    FakeLookup()
    {
        // The hook is shared by all tiles and captures this, so the object has to outlive the
        // lookups that use it. The tests declare it before the tile, which makes the tile go
        // first, and the destructor puts an empty function back for the next test.
        GeoIPTile::setLookupForTesting([this](const QString& query, const std::atomic<bool>*) {
            {
                // The inner block gives the lock back before an answer is built or thrown; the
                // query is recorded first, so failed lookups count as well.
                QMutexLocker locker(&lock);
                asked.push_back(query);
            }
            if (query == QLatin1String("bad"))
                throw ServiceError::message(
                    QStringLiteral("Enter an IP address, AS number, or domain."));
            if (query.startsWith(QLatin1String("AS")))
                return asnResult(200);
            if (query == QLatin1String("me"))
                return ipResult(QStringLiteral("203.0.113.5"));
            if (query.contains(QLatin1Char('.')) && !query.front().isDigit())
                return domainResult(2);
            return ipResult(query);
        });
    }
    ~FakeLookup() { GeoIPTile::setLookupForTesting({}); }
    std::size_t count()
    {
        QMutexLocker locker(&lock);
        return asked.size();
    }
};

// The list order is the history order, newest first, and the tile treats the front entry as the
// latest lookup. The timestamps are all taken now and play no part in the ordering the tests
// expect.
std::vector<GeoIPHistoryEntry> entries(std::initializer_list<const char*> queries)
{
    std::vector<GeoIPHistoryEntry> out;
    for (const char* q : queries)
        out.push_back(
            {QString::fromLatin1(q), QStringLiteral("label"), QDateTime::currentDateTime()});
    return out;
}

} // namespace

TEST(GeoIPMapView, CropAndPinMath)
{
    const QSizeF picture(2048, 1024);
    const auto centre = GeoIPMapView::cropRect(picture, {260, 200}, 0, 0);
    ASSERT_TRUE(centre);
    // The crop is 70 degrees wide and its height follows the view's shape: 70 * 200 / 260 is about
    // 53.8 degrees, or 306 of the picture's 1024 rows. The width is 70 / 360 of 2048, about 398
    // columns.
    const qreal span = 70.0 * 200 / 260;
    EXPECT_NEAR(centre->width(), 2048.0 * 70 / 360, 1e-9);
    EXPECT_NEAR(centre->height(), span / 180 * 1024, 1e-9);
    EXPECT_NEAR(centre->center().x(), 1024, 1e-9);
    EXPECT_NEAR(centre->center().y(), 512, 1e-9);
    const auto pin = GeoIPMapView::pinPoint(picture, {260, 200}, 0, 0);
    ASSERT_TRUE(pin);
    EXPECT_NEAR(pin->x(), 130, 1e-9);
    EXPECT_NEAR(pin->y(), 100, 1e-9);

    // The height in degrees is bounded at both ends. A 400 by 100 view would give 70 * 100 / 400 =
    // 17.5 degrees and is raised to 28; a 100 by 400 view would give 280 and is lowered to 150.
    EXPECT_NEAR(GeoIPMapView::cropRect(picture, {400, 100}, 0, 0)->height(), 28.0 / 180 * 1024,
                1e-9);
    EXPECT_NEAR(GeoIPMapView::cropRect(picture, {100, 400}, 0, 0)->height(), 150.0 / 180 * 1024,
                1e-9);

    // Near the edges the crop stays inside the picture and the pin moves off centre.
    const auto east = GeoIPMapView::cropRect(picture, {260, 200}, 0, 179);
    // Longitude 179 lies at column 359 / 360 * 2048, about 2042, so a centred crop would run past
    // 2048. The crop is shifted and not shrunk, which puts the pin near x 256 in a view 260 wide.
    EXPECT_NEAR(east->right(), 2048, 1e-9);
    EXPECT_GT(GeoIPMapView::pinPoint(picture, {260, 200}, 0, 179)->x(), 250);
    // The crop counts y upwards from the south, while the pin is given in view coordinates that
    // count downwards. Latitude -89 is therefore about 6 rows above zero in the picture, yet close
    // to 196 of 200 in the view.
    const auto south = GeoIPMapView::cropRect(picture, {260, 200}, -89, 0);
    EXPECT_NEAR(south->top(), 0, 1e-9); // the bottom edge of the picture
    EXPECT_GT(GeoIPMapView::pinPoint(picture, {260, 200}, -89, 0)->y(), 190);
    // An empty picture has no crop, so callers must test the optional before they use it.
    EXPECT_FALSE(GeoIPMapView::cropRect({0, 0}, {260, 200}, 0, 0));
}

// Covers the link built from the coordinates and the label's fallback, which goes from the country
// to the bare address once city and country are both unset.
TEST(GeoIPMapView, OpensThePlaceInAWebMap)
{
    NetworkServices services;
    Opened opened;
    GeoIPMapView map;
    map.resize(260, 200);
    auto result = std::get<GeoIPIPResult>(ipResult(QStringLiteral("8.8.8.8")).value);
    result.latitude = 48.0;
    result.longitude = -122.5;
    map.update(result);
    EXPECT_EQ(map.toolTip(), "Open in a web map");
    map.setAttribute(Qt::WA_DontShowOnScreen);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The release lands outside the 260 by 200 map and is still expected to open the page, so the
    // press alone decides where the click belongs.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(400, 400), QPointF(400, 400),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&map, &press);
    QCoreApplication::sendEvent(&map, &release);
    ASSERT_EQ(opened.urls.size(), 1u);
    // Coordinates keep at least one decimal in the link, so 48 is written "48.0" in both the query
    // and the fragment.
    EXPECT_EQ(opened.urls[0].query(QUrl::FullyEncoded), "mlat=48.0&mlon=-122.5");
    EXPECT_EQ(opened.urls[0].fragment(QUrl::FullyEncoded), "map=12/48.0/-122.5");

    // No coordinates: no tooltip, and a click opens nothing.
    result.city.reset();
    // One missing coordinate is enough to turn the link off: the latitude is still set here.
    result.longitude.reset();
    map.update(result);
    EXPECT_EQ(map.label(), "United States");
    EXPECT_TRUE(map.toolTip().isEmpty());
    QCoreApplication::sendEvent(&map, &press);
    QCoreApplication::sendEvent(&map, &release);
    EXPECT_EQ(opened.urls.size(), 1u);
    result.country.reset();
    map.update(result);
    EXPECT_EQ(map.label(), "8.8.8.8");
    EXPECT_EQ(GeoIPMapView::coordinateText(40), "40.0");
}

// Checks the bundled world picture against known places, so a flipped or shifted asset shows up as
// land where there should be sea.
TEST(GeoIPMapView, BundledMapAndOrbitNodes)
{
    const QImage& map = WorldMap::landImage();
    ASSERT_FALSE(map.isNull());
    EXPECT_EQ(map.size(), QSize(2048, 1024));
    const QImage& mask = WorldMap::landMask();
    const auto land = [&mask](double lat, double lon) {
        // The projection counts y from the south pole up, but image rows run from the top down.
        // Row height - 1 - y turns it over; without that, Paris would be looked up at its mirror
        // latitude in the south.
        const QPointF p = WorldMap::equirectangular(lat, lon, mask.size());
        return qGray(mask.pixel(int(p.x()), mask.height() - 1 - int(p.y()))) > 128;
    };
    EXPECT_TRUE(land(48.85, 2.35)); // Paris
    EXPECT_TRUE(land(-25, 134));    // Australia
    EXPECT_FALSE(land(0, -150));    // the Pacific
    EXPECT_FALSE(land(35, -40));    // the Atlantic
    EXPECT_GT(WorldMap::landPolygons().size(), 1000u);
    EXPECT_TRUE(WorldMap::readPolygons("VLP1\x05\0\0\0").empty()); // a truncated file

    // The number of dots drawn is held between bounds: a request for 2 gives 4 and a request for
    // 20 gives 14.
    EXPECT_EQ(GeoIPOrbitView::drawnNodes(2), 4);
    EXPECT_EQ(GeoIPOrbitView::drawnNodes(20), 14);
    // Node 0 sits straight above the centre, since widget coordinates grow downwards and a smaller
    // y is higher.
    const QPointF top = GeoIPOrbitView::nodePoint(0, 8, {50, 50}, 40);
    EXPECT_NEAR(top.x(), 50, 1e-9);
    EXPECT_LT(top.y(), 50);
}

// The map panel draws its crop of the world from the land mask at its own size in device
// pixels: the bundled picture's crop, drawn once for a place and size.
TEST(GeoIPMapView, TheMapIsTheBundledPictureCroppedAtTheViewsSize)
{
    const QImage& world = WorldMap::landImage();
    ASSERT_FALSE(world.isNull());
    struct Case {
        const char* name;
        double latitude, longitude;
        QSize view;
        qreal ratio;
    };
    const Case cases[] = {
        {"Paris", 48.85, 2.35, {260, 200}, 1},
        {"Sydney, wide and sharp", -33.87, 151.21, {400, 120}, 2},
        {"the date line, at the edge", 10, 179.5, {260, 200}, 1.5},
    };
    GeoIPMapView view;
    EXPECT_TRUE(view.mapPicture(1).isNull()); // no place yet
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeoIPIPResult place;
        place.ip = QStringLiteral("192.0.2.1");
        place.latitude = c.latitude;
        place.longitude = c.longitude;
        view.resize(c.view);
        view.update(place);
        const QImage drawn = view.mapPicture(c.ratio);
        // The picture is sized in device pixels and rounded up: 260 by 200 at ratio 1.5 gives 390
        // by 300, and 400 by 120 at ratio 2 gives 800 by 240.
        const QSize pixels(int(std::ceil(c.view.width() * c.ratio)),
                           int(std::ceil(c.view.height() * c.ratio)));
        ASSERT_EQ(drawn.size(), pixels);
        EXPECT_EQ(drawn.devicePixelRatio(), c.ratio);
        // An equal cache key means the second call returned the same image data and did not draw
        // it again; a fresh drawing would carry a new key even with identical pixels.
        EXPECT_EQ(view.mapPicture(c.ratio).cacheKey(), drawn.cacheKey());

        const auto crop = GeoIPMapView::cropRect(world.size(), c.view, c.latitude, c.longitude);
        ASSERT_TRUE(crop);
        // Turns the crop over for QImage, whose rows start at the top. The crop's bottom() is its
        // northern edge, so the distance from there to the picture's height is the first row to
        // copy: for Paris about 1024 - 943 = 81.
        const QRectF source(crop->x(), world.height() - crop->bottom(), crop->width(),
                            crop->height());
        QImage expected(pixels, QImage::Format_RGB32);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), world, source);
        painter.end();
        int worst = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb a = expected.pixel(x, y), b = drawn.pixel(x, y);
                // Keeps the largest difference of any colour channel over the whole picture. The
                // two images come from different drawing paths, so a small rounding difference per
                // channel is allowed, but one badly wrong pixel is enough to fail.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 2);
    }
    // A place that is gone takes the map with it.
    view.update(GeoIPIPResult{});
    EXPECT_TRUE(view.mapPicture(1).isNull());
}

// Walks one card through address, AS number and domain results. The same card is updated
// throughout, so each step also shows that nothing from the previous kind is left behind, such as
// a map where the orbit belongs.
TEST(GeoIPResultView, CardTextsPerKind)
{
    TempHome home;
    GeoIPResultView card;
    card.resize(520, 300);
    auto ip = std::get<GeoIPIPResult>(ipResult(QStringLiteral("8.8.8.8")).value);
    ip.flag.reset();
    ip.city.reset();
    ip.organization.reset();
    ip.isp = QStringLiteral("Example ISP");
    card.update({ip});
    EXPECT_EQ(card.flagText().text, "🌐");
    EXPECT_EQ(card.contextText().text, "UNITED STATES · CALIFORNIA");
    // The ISP stands in only while the organization is unset. An organization that is set but
    // empty counts as an answer, and the subtitle then stays blank.
    EXPECT_EQ(card.subtitleText().text, "Example ISP");
    EXPECT_EQ(card.facts()[0].value.text, "AS15169 · Example ISP");
    EXPECT_EQ(card.facts()[1].value.text, "—");
    EXPECT_EQ(card.facts()[2].value.text, "—");
    EXPECT_TRUE(card.mapView()->isVisibleTo(&card));
    EXPECT_FALSE(card.orbitView()->isVisibleTo(&card));
    ip.organization = QString(); // present but empty: no organisation at all
    card.update({ip});
    EXPECT_EQ(card.subtitleText().text, "");

    // The dot count follows the IPv4 prefixes: it steps from 5 to 6 between 119 and 120, and 400
    // gives 14.
    const std::pair<qint64, int> nodes[] = {{119, 5}, {120, 6}, {400, 14}};
    for (const auto& [count, expected] : nodes) {
        card.update(asnResult(count));
        EXPECT_EQ(card.orbitView()->nodes, expected) << count;
    }
    EXPECT_EQ(card.facts()[2].caption.text, "IPV4");
    EXPECT_EQ(card.contextText().text, "ANNOUNCED · GLOBAL FOOTPRINT");
    card.update(domainResult(0));
    EXPECT_EQ(card.facts()[3].value.text, "0 · —");
    EXPECT_EQ(card.orbitView()->nodes, 4);
    EXPECT_EQ(card.orbitView()->detail, "0 NS · 0 IPs");
    card.update(domainResult(20));
    // Domains have their own upper bound: 20 name servers give 12 dots, while an AS number can
    // reach 14. With no name servers the lower bound of 4 holds.
    EXPECT_EQ(card.orbitView()->nodes, 12);

    card.setShowsMap(false);
    EXPECT_FALSE(card.orbitView()->isVisibleTo(&card));
    EXPECT_EQ(card.titleText().frame.x(), 16);
    EXPECT_EQ(GeoIPResultView::panelWidth(200, true), 180);
    // On a card 200 wide the panel takes 180 and the text starts at 206 with a width of 120,
    // ending at 326. The column is not squeezed to fit the card, so callers at such widths should
    // turn the map off.
    EXPECT_EQ(GeoIPResultView::textColumn(200, true), std::make_pair(qreal(206), qreal(120)));
}

// Follows the values that replace missing data in the stats strip, then the loading and failure
// states, then copying from the card.
TEST(GeoIPResultView, StatsPlaceholderAndCopy)
{
    TempHome home;
    Opened opened;
    GeoIPStatsView stats;
    stats.resize(500, 42);
    int openedRDAP = 0;
    stats.onOpenRDAP = [&] { ++openedRDAP; };
    auto ip = std::get<GeoIPIPResult>(ipResult(QStringLiteral("8.8.8.8")).value);
    ip.latitude = 1.5;
    ip.longitude = -2.25;
    // A zone name that Qt does not know gives the dash, not a time in some other zone.
    ip.timezoneID = QStringLiteral("Not/AZone");
    stats.update({ip});
    EXPECT_EQ(stats.stats()[0]->value, "1.50, -2.25");
    EXPECT_EQ(stats.stats()[1]->value, "—");
    EXPECT_EQ(stats.stats()[2]->value, "Open ↗");
    EXPECT_TRUE(stats.stats()[2]->isLink());
    EXPECT_EQ(stats.stats()[2]->toolTip(), "Open RDAP record");
    ip.longitude.reset();
    stats.update({ip});
    EXPECT_EQ(stats.stats()[0]->value, "—");
    // Late evening in UTC despite the variable's name: Los Angeles is on daylight time on this
    // date, seven hours behind, so 20:05 becomes 13:05.
    const QDateTime noon(QDate(2024, 3, 20), QTime(20, 5), QTimeZone::utc());
    // A default-constructed QLocale copies the current default. It is kept because setDefault
    // changes the whole process, and later tests would otherwise format their times the German
    // way.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(GeoIPStatsView::localTime(QStringLiteral("America/Los_Angeles"), noon), "1:05 PM");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GeoIPStatsView::localTime(QStringLiteral("America/Los_Angeles"), noon), "13:05");
    QLocale::setDefault(before);
    stats.stats()[0]->click();
    EXPECT_EQ(openedRDAP, 0); // not a link
    stats.stats()[2]->click();
    EXPECT_EQ(openedRDAP, 1);
    auto domain = domainResult(1);
    // Only an IPv6 address is given, so the stat has to fall back to it; with neither kind it
    // reads "No A/AAAA".
    std::get<GeoIPDomainResult>(domain.value).resolvedIPv6 = {QStringLiteral("2001:db8::1")};
    stats.update(domain);
    EXPECT_EQ(stats.stats()[0]->value, "2001:db8::1");
    stats.update(domainResult(1));
    EXPECT_EQ(stats.stats()[0]->value, "No A/AAAA");

    GeoIPStateView state;
    state.resize(400, 250);
    state.update(GeoIPStateView::Loading{QStringLiteral("8.8.8.8")});
    EXPECT_EQ(state.titleText().text, "Tracing 8.8.8.8…");
    EXPECT_FALSE(state.showsIcon());
    // One pixel of slack, because the centre of an integer rectangle is rounded down when its
    // width is even.
    EXPECT_NEAR(state.spinner()->geometry().center().x(), 200, 1);
    state.update(GeoIPStateView::Failure{QStringLiteral("Server returned 429.")});
    EXPECT_EQ(state.subtitleText().text, "Server returned 429.");
    EXPECT_EQ(state.iconSymbol(), "exclamationmark.triangle");
    EXPECT_FALSE(state.spinner()->isSpinning());

    GeoIPResultView card;
    card.copyValueAction(); // nothing to copy: the tooltip stays
    EXPECT_EQ(card.copyButton()->toolTip(), "Copy value");
    card.update(asnResult(10));
    card.copyValueAction();
    EXPECT_EQ(card.copyButton()->toolTip(), "Copied");
    EXPECT_EQ(card.copyValue(), "AS15169");
}

// Restoring runs a real lookup but must not count as a new search: the change callback stays
// silent and the stored entries keep their order and labels.
TEST(GeoIPTile, RestoresTheNewestLookupWithoutChangingTheHistory)
{
    TempHome home;
    FakeLookup lookup;
    GeoIPConfig config;
    config.history = entries({"8.8.8.8", "AS15169", "example.com"});
    int changes = 0;
    GeoIPTile tile(config, [&](const std::vector<GeoIPHistoryEntry>&) { ++changes; });
    tile.resize(400, int(tile.fixedHeight()));
    EXPECT_EQ(tile.historyView()->caption().text, "RECENT");
    EXPECT_EQ(tile.historyView()->chips().size(), 3u);
    EXPECT_EQ(tile.searchBar()->field()->text(), "8.8.8.8");
    ASSERT_TRUE(waitFor([&] { return tile.state() == GeoIPTile::State::result; }));
    // The result has arrived, so the single lookup is done with the list and it is read here
    // without the lock.
    EXPECT_EQ(lookup.asked, (std::vector<QString>{"8.8.8.8"}));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(tile.config().history, config.history);

    // A blank stored query shows the idle placeholder without asking.
    config.history = entries({"  "});
    GeoIPTile blank(config, {});
    EXPECT_EQ(blank.state(), GeoIPTile::State::idle);
    EXPECT_EQ(lookup.count(), 1u);
}

// Stored entries are filtered before the restore, in their existing order. Of the six, three
// survive, and the first survivor is looked up, not the first entry stored; otherwise "../x" would
// reach the lookup.
TEST(GeoIPTile, StoredHistoryThatNamesNoAddressASOrDomainIsDropped)
{
    TempHome home;
    FakeLookup lookup;
    GeoIPConfig config;
    config.history =
        entries({"../x", "2001:db8::1", "http://evil/", "AS64500", "a/b.com", "example.org"});
    GeoIPTile tile(config, {});
    tile.resize(400, int(tile.fixedHeight()));
    std::vector<QString> kept;
    for (const GeoIPHistoryEntry& entry : tile.config().history)
        kept.push_back(entry.query);
    EXPECT_EQ(kept, (std::vector<QString>{"2001:db8::1", "AS64500", "example.org"}));
    EXPECT_EQ(tile.searchBar()->field()->text(), "2001:db8::1");
    ASSERT_TRUE(waitFor([&] { return tile.state() == GeoIPTile::State::result; }));
    EXPECT_EQ(lookup.asked, (std::vector<QString>{"2001:db8::1"}));
}

TEST(GeoIPTile, HistoryKeepsEightAndShowsFive)
{
    TempHome home;
    FakeLookup lookup;
    std::vector<GeoIPHistoryEntry> stored;
    GeoIPTile tile(GeoIPConfig{}, [&](const std::vector<GeoIPHistoryEntry>& h) { stored = h; });
    tile.resize(1200, int(tile.fixedHeight()));
    // With an empty history the strip offers suggestions under another caption, and its four chips
    // are not history entries.
    EXPECT_EQ(tile.historyView()->caption().text, "TRY");
    EXPECT_EQ(tile.historyView()->chips().size(), 4u);
    for (int i = 1; i <= 9; ++i) {
        tile.performSearch(QStringLiteral("192.0.2.%1").arg(i), true);
        // Each search has to finish before the next one starts, because a newer search drops the
        // outcome of an older one. The tile goes to loading as soon as a search begins, so the
        // previous result cannot satisfy this wait.
        ASSERT_TRUE(waitFor([&] { return tile.state() == GeoIPTile::State::result; }));
    }
    ASSERT_EQ(stored.size(), 8u);
    EXPECT_EQ(stored.front().query, "192.0.2.9");
    EXPECT_EQ(stored.back().query, "192.0.2.2"); // the first was dropped
    EXPECT_EQ(tile.historyView()->chips().size(), GeoIPHistoryView::chipLimit);

    // Again, in other letters: moved to the front, not added.
    const auto moved = GeoIPTile::rememberedHistory(
        entries({"a.example", "B.EXAMPLE", "c.example"}),
        {QStringLiteral("b.example"), QStringLiteral("new"), QDateTime::currentDateTime()});
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0].query, "b.example");
    EXPECT_EQ(moved[0].label, QStringLiteral("new"));
    EXPECT_EQ(moved[1].query, "a.example");

    // A narrow strip shows fewer chips, never one cut off.
    tile.resize(260, int(tile.fixedHeight()));
    int shown = 0;
    // The strip keeps its chips when it narrows and only hides those that do not fit, so the
    // visible ones are counted and not the list's size.
    for (GeoIPChipView* chip : tile.historyView()->chips()) {
        if (chip->isVisibleTo(tile.historyView())) {
            ++shown;
            EXPECT_LE(chip->geometry().right(), tile.historyView()->width());
        }
    }
    EXPECT_LT(shown, 5);
}

// A lookup waits on the network off Qt's global pool: the image code waits on that pool from
// the drawing thread, so a lookup held there would hold the window.
TEST(GeoIPTile, ALookupInFlightLeavesTheGlobalPoolFree)
{
    TempHome home;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Set on the worker and read by the test thread, hence atomic. It proves that the lookup is
    // really waiting before the pool is inspected.
    std::atomic<bool> started = false;
    GeoIPTile::setLookupForTesting([&](const QString& query, const std::atomic<bool>*) {
        started = true;
        // Holds the worker until the test has looked at the global pool. The future is shared
        // because the hook may be called more than once, and a plain future gives its value a
        // single time.
        released.wait();
        return ipResult(query);
    });
    {
        GeoIPConfig config;
        config.remembersHistory = false;
        GeoIPTile tile(config, [](const std::vector<GeoIPHistoryEntry>&) {});
        tile.performSearch(QStringLiteral("198.51.100.7"), true);
        ASSERT_TRUE(waitFor([&] { return started.load(); }));
        EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
        release.set_value();
        ASSERT_TRUE(waitFor([&] { return tile.state() == GeoIPTile::State::result; }));
    }
    // The replacement lookup refers to locals of this test, so the worker has to be finished with
    // them before they go out of scope.
    ASSERT_TRUE(WorkerPools::blocking().waitForDone(5000));
    GeoIPTile::setLookupForTesting({});
}

// Runs one tile through several searches with history turned off, which is why the change callback
// stays at zero and the caption remains "TRY". The count of lookups carries on from step to step.
TEST(GeoIPTile, OwnAddressNewestSearchWinsAndFailures)
{
    TempHome home;
    FakeLookup lookup;
    GeoIPConfig config;
    config.remembersHistory = false;
    int changes = 0;
    GeoIPTile tile(config, [&](const std::vector<GeoIPHistoryEntry>&) { ++changes; });
    tile.resize(400, int(tile.fixedHeight()));
    tile.searchBar()->myIPButton()->click();
    EXPECT_EQ(tile.searchBar()->field()->text(), "me");
    EXPECT_EQ(tile.state(), GeoIPTile::State::loading);
    ASSERT_TRUE(waitFor([&] { return tile.state() == GeoIPTile::State::result; }));
    // The field first shows the shorthand that was asked and then the address that came back, so
    // the user sees the real one.
    EXPECT_EQ(tile.searchBar()->field()->text(), "203.0.113.5");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(tile.historyView()->caption().text, "TRY");

    // Two searches in a row: only the second one's outcome shows.
    tile.performSearch(QStringLiteral("bad"), true);
    tile.performSearch(QStringLiteral("AS15169"), true);
    // Three lookups are expected: "me", "bad" and "AS15169". The replaced search is still asked,
    // only its outcome is dropped, and the two may finish in either order.
    ASSERT_TRUE(
        waitFor([&] { return lookup.count() == 3 && tile.state() != GeoIPTile::State::loading; }));
    // Every lookup has ended and handed its answer over: a late one has been dropped by now.
    ASSERT_TRUE(WorkerPools::blocking().waitForDone(5000));
    // A finished worker has only posted its outcome to this thread. Delivering the queue gives a
    // late failure from "bad" its chance to overwrite the result, which the next checks rule out.
    Waiting::deliverPosted();
    EXPECT_EQ(tile.state(), GeoIPTile::State::result);
    EXPECT_EQ(tile.searchBar()->field()->text(), "AS15169");

    tile.performSearch(QStringLiteral("bad"), true);
    ASSERT_TRUE(waitFor([&] { return tile.state() == GeoIPTile::State::failure; }));
    EXPECT_EQ(tile.stateView()->subtitleText().text, "Enter an IP address, AS number, or domain.");

    // An empty submission does nothing.
    tile.searchBar()->field()->setText(QStringLiteral("   "));
    tile.searchBar()->submit();
    EXPECT_EQ(tile.state(), GeoIPTile::State::failure);
    // The fourth lookup is the failing one just above; the blank submission adds none and leaves
    // the failure on show.
    EXPECT_EQ(lookup.count(), 4u);
}

// Each kind finds its record differently: an AS number and an address build a path from their own
// value, a domain passes on the URL it came with, and a null result gives an invalid URL.
TEST(GeoIPTile, RegistrationLinks)
{
    NetworkServices services;
    const GeoIPResult as = asnResult(1);
    EXPECT_EQ(GeoIPService::registrationURL(&as).path(), "/AS15169");
    const GeoIPResult domain = domainResult(1);
    EXPECT_EQ(GeoIPService::registrationURL(&domain),
              QUrl("https://rdap.example/domain/example.com"));
    const GeoIPResult ip = ipResult(QStringLiteral("192.0.2.1"));
    EXPECT_EQ(GeoIPService::registrationURL(&ip).path(), "/bootstrap/ip/192.0.2.1");
    EXPECT_FALSE(GeoIPService::registrationURL(nullptr).isValid());
}

namespace {

// Answers as long as the real services give: a full IPv6 address with its registration, a
// holder name of a large network, registrars as RDAP names them.
GeoIPResult realAnswer(const QString& query)
{
    // The order matches the other fake lookup: AS numbers first, then names with a dot that do not
    // start with a digit, then addresses for everything left. The query is echoed back, so the
    // card's title can be compared with what was asked.
    if (query.startsWith(QLatin1String("AS"))) {
        GeoIPASNResult r;
        r.asn = query;
        r.holder = QStringLiteral("CLOUDFLARENET - Cloudflare, Inc.");
        r.announced = true;
        r.block = QStringLiteral("AS13312 - AS13823");
        r.totalPrefixes = 3148;
        r.ipv4Count = 1735;
        r.ipv6Count = 1413;
        return {r};
    }
    if (query.contains(QLatin1Char('.')) && !query.front().isDigit()) {
        GeoIPDomainResult r;
        r.domain = query;
        // The prefix of the name picks a registrar of a different length; names with neither
        // prefix get the longest, which has to wrap.
        r.registrar = query.startsWith(QLatin1String("wiki")) ? QStringLiteral("MarkMonitor Inc.")
                      : query.startsWith(QLatin1String("shop"))
                          ? QStringLiteral("GoDaddy.com, LLC")
                          : QStringLiteral("PDR Ltd. d/b/a PublicDomainRegistry.com");
        r.nameservers = {QStringLiteral("ns-1568.awsdns-04.co.uk"),
                         QStringLiteral("ns-274.awsdns-34.com")};
        r.statuses = {QStringLiteral("client transfer prohibited")};
        r.resolvedIPv4 = {QStringLiteral("198.35.26.96")};
        r.registered = QDateTime(QDate(2001, 1, 13), QTime(0, 0));
        r.expires = QDateTime(QDate(2027, 1, 13), QTime(0, 0));
        r.rdapURL = QUrl(QStringLiteral("https://rdap.example/domain/") + query);
        return {r};
    }
    GeoIPIPResult r;
    r.ip = query;
    r.city = QStringLiteral("Menlo Park");
    r.country = QStringLiteral("United States");
    r.region = QStringLiteral("California");
    r.organization = QStringLiteral("Meta Platforms Ireland Limited");
    r.asn = QStringLiteral("AS32934");
    r.latitude = 37.4532;
    r.longitude = -122.1817;
    r.timezoneID = QStringLiteral("America/Los_Angeles");
    r.flag = QStringLiteral("🇺🇸");
    IPDetails rdap;
    rdap.ip = query;
    rdap.range = QStringLiteral("2a03:2880::/29");
    rdap.registry = QStringLiteral("RIPE NCC");
    r.rdap = rdap;
    return {r};
}

struct RealLookup {
    // The function captures nothing and records nothing, so unlike the other fake it needs no
    // lock, but it must still be removed from the shared hook afterwards.
    RealLookup()
    {
        GeoIPTile::setLookupForTesting(
            [](const QString& query, const std::atomic<bool>*) { return realAnswer(query); });
    }
    ~RealLookup() { GeoIPTile::setLookupForTesting({}); }
};

// "486-dark2": the width and the look, for review image names.
QString fileTag(const WidthCases::Case& c)
{
    return QString::number(c.placement.width) + QLatin1Char('-') +
           ViewLook::Look::name(c.dark, c.offset);
}

// Adds nothing to the base: it only carries the width and look that each run of the test reads
// with GetParam.
class GeoIPTileAtBoardSizes : public ::testing::TestWithParam<WidthCases::Case> {};

} // namespace

// Each kind of result at every board placement and look: the identifier and the facts (a
// registrar, a range, a zone, a name server) drawn whole, wrapped rather than drawn too small,
// the query field's placeholder whole.
TEST_P(GeoIPTileAtBoardSizes, ResultsAreWhole)
{
    const WidthCases::Case& c = GetParam();
    TempHome home;
    RealLookup lookup;
    Look look(c.dark, c.offset);
    // The smallest a fact may get: the caption's size above it.
    const qreal floor = Fonts::font(FontDesign::plain, 7.5 + c.offset).pointSizeF() - 0.01;
    for (const char* query :
         {"8.8.8.8", "2001:4860:4860::8888", "2a03:2880:f12f:183:face:b00c:0:25de", "AS15169",
          "AS13335", "example.com", "wikipedia.org", "shopify.com", "example-registrations.in"}) {
        GeoIPConfig config;
        // One stored entry is enough to start the lookup from the constructor, so no search has to
        // be issued.
        config.history = entries({query});
        GeoIPTile tile(config, {});
        tile.resize(c.placement.width, int(std::ceil(tile.fixedHeight())));
        ASSERT_TRUE(waitFor([&] { return tile.state() == GeoIPTile::State::result; }));
        const QImage image = RenderHelper::renderOver(&tile, Palette::window());
        const std::string where = std::string(query) + " at " + WidthCases::describe(c);
        EXPECT_EQ(tile.shownTitle(), QStringLiteral("NETWORK LOOKUP")) << where;
        // An elided text would contain the ellipsis character, so its absence shows that the
        // trailing label was not shortened.
        EXPECT_FALSE(tile.shownTrailing().contains(QChar(0x2026))) << where;
        const auto& title = tile.resultView()->titleText();
        EXPECT_LE(title.frame.right(), tile.resultView()->width()) << where;
        const auto& context = tile.resultView()->contextText();
        EXPECT_EQ(context.shownText(), context.text) << where;
        // A long IPv6 address may break over several lines. Joined without a separator they must
        // give back the query, so no character is lost at a break.
        EXPECT_EQ(title.shownLines().join(QString()), QString::fromLatin1(query)) << where;
        EXPECT_LE(title.textRect().bottom(), tile.resultView()->subtitleText().frame.top())
            << where;
        for (GeoIPStatView* stat : tile.statsView()->stats())
            EXPECT_GE(stat->width(),
                      textWidth(Fonts::font(FontDesign::plain, 10, QFont::Medium), stat->value) +
                          20)
                << where << " " << stat->value.toStdString();
        EXPECT_LE(tile.statsView()->geometry().bottom(), tile.height()) << where;
        const auto& facts = tile.resultView()->facts();
        for (std::size_t i = 0; i < facts.size(); ++i) {
            const auto& fact = facts[i];
            const std::string which = where + " " + fact.caption.text.toStdString();
            // Whole: wrapped lines, a long name broken inside a word, but nothing left out.
            const auto squeezed = [](QString text) { return text.remove(QLatin1Char(' ')); };
            EXPECT_EQ(squeezed(fact.value.shownLines().join(QString())), squeezed(fact.value.text))
                << which;
            EXPECT_GE(fact.value.font.pointSizeF(), floor) << which;
            EXPECT_LE(fact.value.textRect().bottom(), tile.resultView()->height()) << which;
            // A wrapped fact of the top row stays clear of the caption under it.
            if (i < 2) {
                EXPECT_LE(fact.value.textRect().bottom(), facts[i + 2].caption.frame.top())
                    << which;
            }
        }
        // With the cursor at the start, a query longer than the field shows its beginning and not
        // its tail.
        EXPECT_EQ(tile.searchBar()->field()->cursorPosition(), 0) << where;
        writePng(image, QStringLiteral("geoip-%1-%2").arg(QString::fromLatin1(query), fileTag(c)));
    }

    // Without a query, the placeholder is whole inside the field.
    GeoIPTile empty(GeoIPConfig{}, {});
    empty.resize(c.placement.width, int(std::ceil(empty.fixedHeight())));
    RenderHelper::render(&empty);
    const QLineEdit* field = empty.searchBar()->field();
    const QMargins margins = field->textMargins();
    // The contents rectangle leaves out the frame but not the text margins, so these are taken off
    // separately, with a little more besides. The text width below is rounded up, so an overflow
    // of part of a pixel still fails.
    const int room = field->contentsRect().width() - margins.left() - margins.right() - 4;
    EXPECT_FALSE(field->placeholderText().isEmpty()) << WidthCases::describe(c);
    EXPECT_LE(std::ceil(QFontMetricsF(field->font()).horizontalAdvance(field->placeholderText())),
              room)
        << WidthCases::describe(c) << " " << field->placeholderText().toStdString();
}

// Creates one test for each combination, named after it, so a failure tells which width and look
// broke.
INSTANTIATE_TEST_SUITE_P(Placements, GeoIPTileAtBoardSizes,
                         ::testing::ValuesIn(WidthCases::all()), WidthCases::name);

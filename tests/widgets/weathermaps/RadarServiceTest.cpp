/*
 * Tests the radar frame service, the styler for its pictures and the base map service, using a
 * local HTTP server, clocks the tests can move and a renderer they supply. Both services are
 * called through static functions and keep state from call to call, so a test resets them before
 * use and takes its hooks out at the end; RadarServer does this for the frame service. Counts of
 * requests or draws show what came from a cache. Moving the clock tests the four and five minute
 * limits without waiting.
 */
#include "WeatherMapsTesting.h"

#include "services/NetError.h"
#include "widgets/weathermaps/RadarBaseMapService.h"
#include "widgets/weathermaps/RadarService.h"

#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

using namespace WeatherMapsTesting;

namespace {

// The service's clock function holds its own copy of the shared pointer, so writing to *clock in a
// test changes the time the service reads. The destructor's body runs before the members are
// destroyed, so the service has already been given up its test clock and been reset when the
// server and home go.
struct RadarServer {
    FixtureServer server;
    TempHome home;
    std::shared_ptr<QDateTime> clock =
        std::make_shared<QDateTime>(QDate(2024, 12, 19), QTime(12, 0), QTimeZone::utc());

    RadarServer()
    {
        pointHostsAt(home, server);
        RadarService::resetForTesting();
        RadarService::setClockForTesting([c = clock] { return *c; });
    }
    ~RadarServer()
    {
        RadarService::setClockForTesting({});
        RadarService::resetForTesting();
    }
    void serveManifest(const QByteArray& body)
    {
        server.route("/public/weather-maps.json", answer(body));
    }
    // Puts the local server's address in as the manifest's host, so a test can compare the parsed
    // host with baseUrl().
    QByteArray manifestFixture() const
    {
        return fixture("radar-manifest.json")
            .replace("HOST_PLACEHOLDER", server.baseUrl().toUtf8());
    }
};

// Catches only RadarServiceError; another exception leaves the function and fails the test by
// itself. If nothing is thrown, ADD_FAILURE has already failed the test, so the value returned
// after it only satisfies the return type and cannot pass for an expected badResponse.
RadarServiceError::Case errorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const RadarServiceError& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "no radar error";
    return RadarServiceError::Case::badResponse;
}

} // namespace

TEST(RadarService, ReadsTheManifestOldestFirstWithATrimmedHost)
{
    const QDateTime now(QDate(2024, 12, 19), QTime(12, 0), QTimeZone::utc());
    // The entries arrive as 300 /b, 100 /a, 300 /c and 200 without a path. Dropping the last and
    // sorting by time gives /a, /b, /c. The sort has to be stable, or /b and /c could change
    // places. The host loses its leading slash and both trailing ones.
    const RadarManifest m = RadarService::parseManifest(
        R"({"host":"/https://tiles.example.com//","radar":{"past":[
            {"time":300,"path":"/b"},{"time":100,"path":"/a"},{"time":300,"path":"/c"},
            {"time":200,"path":""}]}})",
        now);
    EXPECT_EQ(m.host, QStringLiteral("https://tiles.example.com"));
    ASSERT_EQ(m.frames.size(), 3u); // the empty path is dropped
    EXPECT_EQ(m.frames[0].path, QStringLiteral("/a"));
    EXPECT_EQ(m.frames[1].path, QStringLiteral("/b")); // equal times keep the document's order
    EXPECT_EQ(m.frames[2].path, QStringLiteral("/c"));
    EXPECT_EQ(m.updated, now); // no "generated": the fetch time
    EXPECT_EQ(m.frames[0].date.toSecsSinceEpoch(), 100);
}

TEST(RadarService, RefusesManifestsWithoutFramesOrWithAHostThatIsNoWebAddress)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case {
        const char* body;
        RadarServiceError::Case expected;
    };
    // noFrames stands for a manifest that can be read but has nothing to show: no radar object, no
    // past list, or only empty paths. A missing host, a time given as text, a host whose scheme is
    // file, javascript or absent, and a body that is not JSON are all badResponse.
    const Case cases[] = {
        {R"({"host":"https://a.example"})", RadarServiceError::Case::noFrames},
        {R"({"host":"https://a.example","radar":{}})", RadarServiceError::Case::noFrames},
        {R"({"host":"https://a.example","radar":{"past":[{"time":1,"path":""}]}})",
         RadarServiceError::Case::noFrames},
        {R"({"radar":{"past":[{"time":1,"path":"/a"}]}})", RadarServiceError::Case::badResponse},
        {R"({"host":"https://a.example","radar":{"past":[{"time":"1","path":"/a"}]}})",
         RadarServiceError::Case::badResponse},
        {R"({"host":"file:///etc","radar":{"past":[{"time":1,"path":"/a"}]}})",
         RadarServiceError::Case::badResponse},
        {R"({"host":"javascript:x","radar":{"past":[{"time":1,"path":"/a"}]}})",
         RadarServiceError::Case::badResponse},
        {R"({"host":"tilecache.example","radar":{"past":[{"time":1,"path":"/a"}]}})",
         RadarServiceError::Case::badResponse},
        {"<html>", RadarServiceError::Case::badResponse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { RadarService::parseManifest(c.body, now); }), c.expected) << c.body;
}

TEST(RadarService, ReusesTheManifestForFourMinutesAndFallsBackWhenTheProviderFails)
{
    RadarServer s;
    s.serveManifest(s.manifestFixture());
    const RadarManifest first = RadarService::manifest(false);
    EXPECT_EQ(first.frames.size(), 20u);
    EXPECT_EQ(first.host, s.server.baseUrl());
    EXPECT_FALSE(first.staleSince);
    // At 239 seconds the manifest is one second short of four minutes old, so it still serves.
    // Passing true then asks the server again whatever the age.
    s.clock->operator=(s.clock->addSecs(239));
    RadarService::manifest(false);
    EXPECT_EQ(s.server.requests("/public/weather-maps.json").size(), 1u);
    RadarService::manifest(true);
    EXPECT_EQ(s.server.requests("/public/weather-maps.json").size(), 2u);

    // A failing provider: the last good manifest, marked with when it was fetched.
    s.server.route("/public/weather-maps.json", answer("oops", 503));
    const RadarManifest fallback = RadarService::manifest(true);
    EXPECT_EQ(fallback.frames, first.frames);
    ASSERT_TRUE(fallback.staleSince);
    // The last good fetch was the forced one at 12:03:59, not the first at 12:00, and the clock
    // has not moved since.
    EXPECT_EQ(*fallback.staleSince, *s.clock);
}

// Setting the clock back must not keep the list of frames for the hour it went back: a list
// fetched "in the future" is fetched again, and then kept its four minutes as usual.
TEST(RadarService, AManifestFromBeforeTheClockWasSetBackIsFetchedAgain)
{
    RadarServer s;
    s.serveManifest(s.manifestFixture());
    RadarService::manifest(false);
    *s.clock = s.clock->addSecs(-3600);
    RadarService::manifest(false);
    // The kept manifest is from 12:00 and the clock now says 11:00, an age of minus 3600 seconds.
    // A bare test for an age below 240 would accept that, so a negative age has to count as
    // expired. The new copy dates from 11:00 and still serves at 11:03:59.
    EXPECT_EQ(s.server.requests("/public/weather-maps.json").size(), 2u);
    *s.clock = s.clock->addSecs(239);
    RadarService::manifest(false);
    EXPECT_EQ(s.server.requests("/public/weather-maps.json").size(), 2u);
}

TEST(RadarService, WithoutAnEarlierManifestAFailureIsThrown)
{
    RadarServer s;
    s.serveManifest(R"({"host":"https://a.example","radar":{"past":[]}})");
    // A manifest without frames is not kept as a good one. The server error that follows therefore
    // finds nothing to fall back on and has to be thrown, even though a request was answered
    // before.
    EXPECT_EQ(errorOf([] { RadarService::manifest(false); }), RadarServiceError::Case::noFrames);
    s.server.route("/public/weather-maps.json", answer("{}", 500));
    EXPECT_EQ(errorOf([] { RadarService::manifest(true); }), RadarServiceError::Case::badResponse);
}

TEST(RadarService, ConcurrentRequestsForOneFrameMakeOneDownload)
{
    RadarServer s;
    QImage frame(8, 8, QImage::Format_ARGB32);
    frame.fill(QColor(40, 200, 60));
    // Atomic because the handler that counts may run on another thread than the test that reads
    // the count.
    std::atomic<int> downloads{0};
    s.server.route("/frame.png", [&](const FixtureServer::Request&) {
        ++downloads;
        FixtureServer::Response r = answer(png(frame), 200, "image/png");
        // The delay keeps the first download open long enough for the second call to arrive while
        // it runs. Without it the second call could simply find the finished frame in the cache,
        // and sharing a running download would go untested.
        r.delay = std::chrono::milliseconds(150);
        return r;
    });
    const QUrl url(s.server.url(QStringLiteral("/frame.png")));
    auto a = QtConcurrent::run([url] { return RadarService::image(url); });
    auto b = QtConcurrent::run([url] { return RadarService::image(url); });
    const QImage first = a.result(), second = b.result();
    EXPECT_EQ(downloads.load(), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(RadarService::image(url), first); // from the cache
    EXPECT_EQ(downloads.load(), 1);
}

// Frame files near the largest size taken fill the cache by their bytes before its count: the
// oldest are read again, the newest come from the cache.
TEST(RadarService, TheFrameCacheIsBoundedByItsBytes)
{
    RadarServer s;
    // Noise does not compress: the file is about as large as its pixels.
    QImage frame(960, 960, QImage::Format_ARGB32);
    // A fixed seed gives the same picture on each run. Every value is both the stored pixel and
    // the seed of the next one; the unsigned arithmetic wraps at 32 bits, which is well defined.
    quint32 seed = 12345;
    for (int y = 0; y < frame.height(); ++y) {
        // ARGB32 stores one 32-bit QRgb per pixel, which is what allows a row to be written
        // through this pointer.
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            line[x] = seed = seed * 1664525u + 1013904223u;
    }
    const QByteArray bytes = png(frame);
    // A larger file would go over the service's limit for one picture, and the test would then say
    // nothing about the cache.
    ASSERT_LT(bytes.size(), RadarService::maxImageBytes);
    const auto path = [](int n) { return "/frames/" + std::to_string(n) + ".png"; };
    const int count = 12;
    for (int n = 0; n < count; ++n)
        s.server.route(path(n), answer(bytes, 200, "image/png"));
    const auto get = [&](int n) {
        return RadarService::image(QUrl(s.server.url(QString::fromStdString(path(n)))));
    };
    for (int n = 0; n < count; ++n)
        ASSERT_EQ(get(n).size(), frame.size());
    // The number of whole files that fit in the byte limit. If it were 8, files 4 to 11 would be
    // held and 3 would be the newest one dropped. It must stay below count, or nothing would be
    // pushed out.
    const int kept = int(RadarService::imageCacheBytes / bytes.size());
    ASSERT_LT(kept, count);
    get(count - 1);
    get(count - kept);
    EXPECT_EQ(s.server.requests(path(count - 1)).size(), 1u);
    EXPECT_EQ(s.server.requests(path(count - kept)).size(), 1u);
    get(count - kept - 1);
    // The dropped frame is asked for last, because loading it again takes room in the cache and
    // could push out a frame that the checks above expect to find there.
    EXPECT_EQ(s.server.requests(path(count - kept - 1)).size(), 2u);
}

TEST(RadarService, FrameFailuresAreNamedAndNotCached)
{
    RadarServer s;
    s.server.route("/missing.png", answer("", 404, "text/plain"));
    // The status is 200 here, so the failure shows only when the body does not decode as a
    // picture; that is why it is invalidImage and not badResponse as for the 404.
    s.server.route("/page.png", answer("<html>hello</html>", 200, "text/html"));
    EXPECT_EQ(errorOf([&] { RadarService::image(QUrl(s.server.url("/missing.png"))); }),
              RadarServiceError::Case::badResponse);
    EXPECT_EQ(errorOf([&] { RadarService::image(QUrl(s.server.url("/page.png"))); }),
              RadarServiceError::Case::invalidImage);
    EXPECT_EQ(errorOf([&] { RadarService::image(QUrl(s.server.url("/page.png"))); }),
              RadarServiceError::Case::invalidImage);
    // One request for each of the two calls: the first failure was not remembered.
    EXPECT_EQ(s.server.requests("/page.png").size(), 2u);
}

TEST(RadarService, TheFrameAddressNamesSizeZoomAndPlace)
{
    RadarManifest m;
    m.host = QStringLiteral("https://tilecache.example.com");
    const RadarFrame frame{QDateTime::fromSecsSinceEpoch(1), QStringLiteral("/v2/radar/1")};
    // Both coordinates are written with five decimals and keep their sign, so 52.52 becomes
    // 52.52000 and -13.405 becomes -13.40500.
    EXPECT_EQ(RadarService::frameUrl(m, frame, 7, 52.52, -13.405).toString(),
              QStringLiteral(
                  "https://tilecache.example.com/v2/radar/1/512/7/52.52000/-13.40500/4/1_1.png"));
}

TEST(RadarService, AFramePathThatWouldLeaveTheManifestHostGivesNoAddress)
{
    RadarServer s;
    FixtureServer other;
    const QString otherAuthority = QStringLiteral("localhost:%1").arg(other.port());
    s.serveManifest(QStringLiteral(R"({"host":"%1","radar":{"past":[
        {"time":100,"path":"@%2/evil"},{"time":200,"path":"/v2/radar/200"}]}})")
                        .arg(s.server.baseUrl(), otherAuthority)
                        .toUtf8());
    const RadarManifest m = RadarService::manifest(true);
    // The manifest keeps both frames; it is frameUrl that refuses the path, with an empty address.
    // One bad entry thus does not cost the usable ones.
    ASSERT_EQ(m.frames.size(), 2u);
    EXPECT_TRUE(RadarService::frameUrl(m, m.frames[0], 7, 52.52, 13.4).isEmpty());
    const QUrl good = RadarService::frameUrl(m, m.frames[1], 7, 52.52, 13.4);
    EXPECT_EQ(good.host(), QUrl(s.server.baseUrl()).host());
    EXPECT_EQ(good.port(), s.server.port());

    // The paths are refused by their form, even /a@ where the @ comes after a slash. The last has
    // no leading slash and would run into the port number before it.
    const QString refused[] = {
        QStringLiteral("@") + otherAuthority + QStringLiteral("/x"),
        QStringLiteral("//") + otherAuthority + QStringLiteral("/x"),
        QStringLiteral("/a@") + otherAuthority,
        QStringLiteral("\\\\") + otherAuthority + QStringLiteral("/x"),
        QStringLiteral("/a\\b"),
        QStringLiteral("http://") + otherAuthority + QStringLiteral("/x"),
        QStringLiteral(":%1/x").arg(other.port()),
        QStringLiteral("v2/radar/1"),
    };
    for (const QString& path : refused) {
        const RadarFrame frame{QDateTime::fromSecsSinceEpoch(1), path};
        EXPECT_TRUE(RadarService::frameUrl(m, frame, 7, 52.52, 13.4).isEmpty())
            << path.toStdString();
    }
}

// The same in every format a frame file decodes to: a palette picture through its palette.
TEST(RadarImageStyler, KeepsSaturatedEchoesAndDropsGreys)
{
    QImage image(5, 1, QImage::Format_ARGB32);
    const QColor colours[] = {QColor(0, 200, 0), QColor(128, 128, 128), QColor(255, 255, 255),
                              QColor(0, 0, 0), QColor(230, 40, 30)};
    for (int x = 0; x < 5; ++x)
        image.setPixelColor(x, 0, colours[x]);
    QImage palette(5, 1, QImage::Format_Indexed8);
    // The colour table has to be there before the pixels: on an indexed image setPixel takes a
    // position in the table, not a colour, and rejects one beyond its end.
    palette.setColorTable({qRgb(0, 200, 0), qRgb(128, 128, 128), qRgb(255, 255, 255), qRgb(0, 0, 0),
                           qRgb(230, 40, 30)});
    for (int x = 0; x < 5; ++x)
        palette.setPixel(x, 0, uint(x));
    // RGB32 and RGB888 have no alpha channel, so for them the result must be in a format that has
    // one, or the dropped greys could not become transparent.
    for (const QImage& input : {image, image.convertToFormat(QImage::Format_RGB32), palette,
                                image.convertToFormat(QImage::Format_RGB888)}) {
        SCOPED_TRACE(int(input.format()));
        const QImage styled = RadarImageStyler::style(input);
        EXPECT_EQ(styled.pixelColor(0, 0), QColor(0, 200, 0));   // green stays
        EXPECT_EQ(styled.pixelColor(1, 0).alpha(), 0);           // grey goes
        EXPECT_EQ(styled.pixelColor(2, 0).alpha(), 0);           // white goes
        EXPECT_EQ(styled.pixelColor(3, 0).alpha(), 0);           // black goes
        EXPECT_EQ(styled.pixelColor(4, 0), QColor(230, 40, 30)); // red stays
    }
    // An indexed picture stays indexed, since changing its few table entries restyles every pixel.
    EXPECT_EQ(RadarImageStyler::style(palette).format(), QImage::Format_Indexed8);
    // QImage copies share their pixels and table until one is written to, so the styler must
    // change a copy of its own and not the caller's data.
    EXPECT_EQ(palette.pixelColor(1, 0), QColor(128, 128, 128)) << "the input is left as it was";
}

TEST(RadarBaseMap, TheRegionFollowsTheFrameImage)
{
    const Place berlin{QStringLiteral("Berlin"), 52.52, 13.405};
    const auto square = RadarBaseMapService::region(berlin, RadarRange::regional, 1);
    const auto wide = RadarBaseMapService::region(berlin, RadarRange::regional, 2);
    ASSERT_TRUE(square && wide);
    // The longitude span depends on the range alone: 5.625 is 360 / 64, whatever the shape. The
    // shape changes the height, so doubling it from 1 to 2 halves the latitude span from 3.42 to
    // 1.71.
    EXPECT_NEAR(wide->longitudeSpan, 5.625, 1e-9);
    EXPECT_NEAR(square->longitudeSpan, 5.625, 1e-9);
    // On a Mercator map a degree of latitude is drawn taller by 1 / cos(latitude), so a square
    // covers about 5.625 * cos(52.52°) = 3.42 degrees from south to north.
    EXPECT_NEAR(square->latitudeSpan, 3.42, 0.01);
    EXPECT_NEAR(wide->latitudeSpan, 1.71, 0.01);
    EXPECT_NEAR(square->centerLongitude, 13.405, 1e-9);
    EXPECT_LT(square->centerLatitude, 52.52); // the mean of the edges lies south of the place
    EXPECT_NEAR(RadarBaseMapService::region(berlin, RadarRange::local, 1)->longitudeSpan, 3.09,
                0.01);
    EXPECT_NEAR(RadarBaseMapService::region(berlin, RadarRange::wide, 1)->longitudeSpan, 11.25,
                1e-9);
    // The key holds whole numbers, so tiny differences do not make new entries: 52.52 and 13.405
    // become thousandths of a degree, and the shape 1.6 becomes 32, its count of steps of 0.05.
    EXPECT_EQ(RadarBaseMapService::key(berlin, RadarRange::regional, RadarBrightness::bright, 1.6),
              QStringLiteral("52520,13405,regional,bright,32"));
    // The height is 760 and the shape is held within limits: 0.5 is raised to 0.8, giving 608, and
    // 5 is lowered to 3.5, giving 2660.
    EXPECT_EQ(RadarBaseMapService::mapSize(0.5), QSize(608, 760));
    EXPECT_EQ(RadarBaseMapService::mapSize(5), QSize(2660, 760));
}

TEST(RadarBaseMap, CachesBoundedAndBlocksAFailedKeyForFiveMinutes)
{
    auto clock = std::make_shared<QDateTime>(QDate(2024, 12, 19), QTime(8, 0), QTimeZone::utc());
    RadarBaseMapService::resetForTesting();
    RadarBaseMapService::setClockForTesting([clock] { return *clock; });
    int draws = 0;
    bool failing = false;
    RadarBaseMapService::setRendererForTesting(
        [&](const RadarBaseMapService::Region&, const QSize& size) -> std::optional<QImage> {
            ++draws;
            if (failing)
                return std::nullopt;
            // A small picture will do, as this test counts draws and does not look at sizes.
            QImage image(size / 20, QImage::Format_ARGB32);
            image.fill(Qt::darkBlue);
            return image;
        });
    const Place place{QStringLiteral("P"), 40, -3};
    EXPECT_TRUE(RadarBaseMapService::snapshot(place, RadarRange::wide, RadarBrightness::dim, 1.5));
    EXPECT_TRUE(RadarBaseMapService::snapshot(place, RadarRange::wide, RadarBrightness::dim, 1.5));
    EXPECT_EQ(draws, 1);
    // Many places: the cache keeps its limit.
    for (int i = 0; i < 30; ++i)
        RadarBaseMapService::snapshot(Place{QStringLiteral("P"), double(i), 0}, RadarRange::wide,
                                      RadarBrightness::dim, 1.5);
    EXPECT_EQ(RadarBaseMapService::cachedCountForTesting(), RadarBaseMapService::cacheLimit);

    failing = true;
    const Place other{QStringLiteral("Q"), -20, 30};
    EXPECT_FALSE(
        RadarBaseMapService::snapshot(other, RadarRange::local, RadarBrightness::bright, 1));
    // The failed draw is counted too, so an unchanged count after 299 seconds means that the
    // renderer was not called again.
    const int afterFailure = draws;
    *clock = clock->addSecs(299);
    EXPECT_FALSE(
        RadarBaseMapService::snapshot(other, RadarRange::local, RadarBrightness::bright, 1));
    EXPECT_EQ(draws, afterFailure);
    *clock = clock->addSecs(2);
    // It is now 301 seconds since the failure but only 2 since the blocked call. A draw that
    // succeeds here also shows that asking during the block does not start the five minutes again.
    failing = false;
    EXPECT_TRUE(
        RadarBaseMapService::snapshot(other, RadarRange::local, RadarBrightness::bright, 1));
    // The renderer refers to draws and failing, locals of this test, so it must be taken out
    // before they go. The checks above are all EXPECT, which carry on after a failure; an ASSERT
    // would return early and skip this cleanup.
    RadarBaseMapService::setRendererForTesting({});
    RadarBaseMapService::setClockForTesting({});
    RadarBaseMapService::resetForTesting();
}

// A map is drawn at the size its panel shows it; a kept map serves only its own size.
TEST(RadarBaseMap, TheMapIsDrawnAtTheSizeItIsShown)
{
    RadarBaseMapService::resetForTesting();
    std::vector<QSize> drawn;
    RadarBaseMapService::setRendererForTesting(
        [&](const RadarBaseMapService::Region&, const QSize& size) -> std::optional<QImage> {
            drawn.push_back(size);
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::darkBlue);
            return image;
        });
    const Place place{QStringLiteral("P"), 40, -3};
    const auto map = [&](const QSize& pixels) {
        return RadarBaseMapService::snapshot(place, RadarRange::regional, RadarBrightness::bright,
                                             1.6, pixels);
    };
    EXPECT_EQ(map({400, 250})->size(), QSize(400, 250));
    EXPECT_EQ(map({400, 250})->size(), QSize(400, 250));
    EXPECT_EQ(map({800, 500})->size(), QSize(800, 500)); // the same place on a denser screen
    // Without a size in pixels the map falls back to mapSize: 1.6 * 760 = 1216 wide.
    EXPECT_EQ(map({})->size(), RadarBaseMapService::mapSize(1.6));
    // Four calls made three draws, as the second 400 by 250 came from the cache. The larger map
    // has the same place, range and shape, so the size in pixels must be part of what tells kept
    // maps apart.
    EXPECT_EQ(drawn, (std::vector<QSize>{{400, 250}, {800, 500}, {1216, 760}}));
    EXPECT_EQ(map({400, 250})->format(), QImage::Format_ARGB32_Premultiplied)
        << "toned without a conversion the panel would make on each drawing";
    RadarBaseMapService::setRendererForTesting({});
    RadarBaseMapService::resetForTesting();
}

TEST(RadarBaseMap, DrawsLandFromTheBundledOutlines)
{
    RadarBaseMapService::resetForTesting();
    const Place berlin{QStringLiteral("Berlin"), 52.52, 13.405};
    // No renderer is set here, so the service's own drawing runs.
    const auto image =
        RadarBaseMapService::snapshot(berlin, RadarRange::wide, RadarBrightness::bright, 1.6);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(1216, 760));
    // Berlin lies on land: the middle is lighter than the sea colour of the corner of the Baltic.
    const QColor middle = image->pixelColor(image->width() / 2, image->height() / 2);
    // The sea colour goes through the same styling as the map, as a plain colour could not be
    // compared with a toned pixel.
    const QColor sea = RadarBaseMapStyler::style(
                           [] {
                               QImage i(1, 1, QImage::Format_ARGB32);
                               i.fill(QColor::fromRgbF(0.055f, 0.09f, 0.14f));
                               return i;
                           }(),
                           RadarBrightness::bright)
                           .pixelColor(0, 0);
    EXPECT_GT(middle.lightness(), sea.lightness());
    writePng(*image, QStringLiteral("radar-basemap-berlin"));
    RadarBaseMapService::resetForTesting();
}

#include "WeatherMapsTesting.h"
#include "WidthCases.h"

#include "widgets/weathermaps/RadarBaseMapService.h"
#include "widgets/weathermaps/RadarService.h"
#include "widgets/weathermaps/RadarTile.h"
#include "widgets/weathermaps/RadarViews.h"

#include "look/PendingArt.h"
#include "RenderHelper.h"

#include <QBackingStore>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace WeatherMapsTesting;

namespace {

struct RadarTileRig {
    FixtureServer server;
    TempHome home;
    RadarTileRig()
    {
        pointHostsAt(home, server);
        RadarService::resetForTesting();
        RadarBaseMapService::resetForTesting();
        serveManifest(20);
        // Every frame: a green echo on grey, so styling leaves the green only.
        server.fallback([](const FixtureServer::Request& request) {
            if (request.path.rfind("/v2/radar/", 0) != 0)
                return answer("", 404, "text/plain");
            QImage frame(64, 64, QImage::Format_ARGB32);
            frame.fill(QColor(128, 128, 128));
            for (int y = 24; y < 40; ++y)
                for (int x = 24; x < 40; ++x)
                    frame.setPixelColor(x, y, QColor(40, 210, 80));
            return answer(png(frame), 200, "image/png");
        });
    }
    ~RadarTileRig()
    {
        RadarService::resetForTesting();
        RadarBaseMapService::resetForTesting();
    }
    // The fixture's last `count` frames.
    void serveManifest(int count, int shift = 0)
    {
        QJsonDocument doc = QJsonDocument::fromJson(
            fixture("radar-manifest.json").replace("HOST_PLACEHOLDER", server.baseUrl().toUtf8()));
        QJsonObject root = doc.object();
        QJsonObject radar = root.value("radar").toObject();
        QJsonArray past = radar.value("past").toArray();
        QJsonArray kept;
        for (int i = 0; i < count && i < past.size(); ++i) {
            QJsonObject frame = past[i].toObject();
            frame["time"] = frame["time"].toDouble() + shift * 600;
            frame["path"] = QStringLiteral("/v2/radar/%1").arg(qint64(frame["time"].toDouble()));
            kept.append(frame);
        }
        radar["past"] = kept;
        root["radar"] = radar;
        server.route("/public/weather-maps.json",
                     answer(QJsonDocument(root).toJson(QJsonDocument::Compact)));
    }
};

RadarConfig config(bool autoPlays = true)
{
    RadarConfig c = RadarConfig::defaultConfig();
    c.autoPlays = autoPlays;
    return c;
}

const Place berlin{QStringLiteral("Berlin"), 52.52, 13.405};

bool loaded(RadarTile& tile)
{
    return waitFor([&] { return tile.refreshInterval().has_value(); });
}

// Loaded, and nothing more to arrive: the base map and every frame's picture at the panel's
// size, so that what a loop step draws depends on the step alone.
bool settled(RadarTile& tile)
{
    return loaded(tile) && waitFor([&tile] {
               for (int i = 0; i < int(tile.frames().size()); ++i) {
                   const RadarFramePicture* p = tile.picture(i);
                   if (!p || !p->fits(tile.mapView()->devicePanel(), tile.mapView()->cropFraction))
                       return false;
               }
               return !tile.mapView()->baseImage.isNull();
           });
}

// Steps the loop through a whole round, its pause at the latest frame included.
void playARound(RadarTile& tile)
{
    for (int i = 0; i < RadarTile::maxFrames + 6; ++i) {
        tile.tick();
        QCoreApplication::processEvents();
    }
}

// What each view it watches paints, in the window's coordinates, and how often.
struct WindowPaints : QObject {
    std::map<QObject*, QRegion> painted;
    std::map<QObject*, int> count;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            painted[watched] += static_cast<QPaintEvent*>(event)->region().translated(
                widget->mapTo(widget->window(), QPoint()));
            ++count[watched];
        }
        return false;
    }
};

} // namespace

TEST(RadarTile, TwentyFramesLoopTheLastThirteenWithTheNewestSelected)
{
    RadarTileRig rig;
    RadarTile tile(config(false), berlin);
    tile.resize(400, 430);
    tile.show();
    ASSERT_TRUE(loaded(tile));
    ASSERT_EQ(tile.frames().size(), 13u);
    EXPECT_EQ(tile.selectedIndex(), 12);
    EXPECT_EQ(tile.imageCount(), 13u);
    EXPECT_FALSE(tile.isPlaying());
    EXPECT_EQ(tile.refreshInterval(), 240);
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Berlin · 2H"));
    EXPECT_TRUE(tile.mapView()->isLatest);
    EXPECT_TRUE(tile.mapView()->relativeText.startsWith(QStringLiteral("LATEST · ")));
    EXPECT_EQ(tile.timeline()->timeText, QStringLiteral("NOW"));
    EXPECT_EQ(tile.timeline()->count, 13);
    // The newest 13 frames are the ones asked for, at zoom 7 around the place.
    const auto requests = rig.server.requests();
    const bool asked = std::any_of(requests.begin(), requests.end(), [](const auto& r) {
        return r.path.find("/512/7/52.52000/13.40500/4/1_1.png") != std::string::npos;
    });
    EXPECT_TRUE(asked);
}

TEST(RadarTile, AForcedRefreshAgainstADeadServerKeepsTheLoopAndShowsItStale)
{
    RadarTileRig rig;
    RadarTile tile(config(true), berlin);
    tile.resize(400, 430);
    tile.show();
    ASSERT_TRUE(loaded(tile));
    EXPECT_FALSE(tile.isStaleBadgeShown());
    const auto frames = tile.frames();

    rig.server.route("/public/weather-maps.json", answer("", 503, "text/plain"));
    bool ended = false;
    QObject::connect(&tile, &RadarTile::loadEnded, &tile, [&] { ended = true; });
    tile.load(true);
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_EQ(tile.frames(), frames);
    EXPECT_TRUE(tile.isStaleBadgeShown());
    EXPECT_TRUE(tile.statusText().isEmpty());
    EXPECT_EQ(tile.refreshInterval(), 60);
}

TEST(RadarTile, WithoutAnyManifestItSaysSoAndRetriesInAMinute)
{
    RadarTileRig rig;
    rig.server.route("/public/weather-maps.json", answer(R"({"host":"x","radar":{"past":[]}})"));
    RadarTile tile(config(), berlin);
    tile.resize(400, 430);
    tile.show();
    ASSERT_TRUE(loaded(tile));
    EXPECT_EQ(tile.statusText(), QStringLiteral("Radar unavailable · retrying"));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Radar · offline"));
    EXPECT_EQ(tile.refreshInterval(), 60);
    EXPECT_FALSE(tile.isStaleBadgeShown());
}

TEST(RadarTile, PlaybackHoldsTheNewestFrameSixTicksThenStartsOver)
{
    RadarTileRig rig;
    rig.serveManifest(3);
    RadarTile tile(config(true), berlin);
    tile.resize(400, 430);
    tile.show();
    ASSERT_TRUE(loaded(tile));
    ASSERT_TRUE(tile.isPlaying());
    EXPECT_EQ(tile.selectedIndex(), 0); // started on the newest: the loop starts from the oldest
    tile.tick();
    tile.tick();
    EXPECT_EQ(tile.selectedIndex(), 2);
    for (int i = 0; i < 5; ++i)
        tile.tick();
    EXPECT_EQ(tile.selectedIndex(), 2);
    tile.tick();
    EXPECT_EQ(tile.selectedIndex(), 0);
    EXPECT_EQ(tile.mapView()->relativeText.left(12), QStringLiteral("20 MIN AGO ·"));

    // Scrubbing pauses on the chosen frame.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(tile.timeline()->trackRect().right(), 15),
                      tile.timeline()->mapToGlobal(QPointF(0, 0)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(tile.timeline(), &press);
    EXPECT_FALSE(tile.isPlaying());
    EXPECT_EQ(tile.selectedIndex(), 2);
}

TEST(RadarTile, ARefreshKeepsTheFrameOnShowAndDropsImagesThatLeftTheLoop)
{
    RadarTileRig rig;
    RadarTile tile(config(false), berlin);
    tile.resize(400, 430);
    tile.show();
    ASSERT_TRUE(loaded(tile));
    tile.showFrame(8);
    const QDateTime shown = tile.frames()[8].date;

    rig.serveManifest(19, 1); // one step on: the oldest frame leaves, a new one arrives
    bool ended = false;
    QObject::connect(&tile, &RadarTile::loadEnded, &tile, [&] { ended = true; });
    tile.load(true);
    ASSERT_TRUE(waitFor([&] { return ended; }));
    ASSERT_EQ(tile.frames().size(), 13u);
    EXPECT_EQ(tile.frames()[std::size_t(tile.selectedIndex())].date, shown);
    EXPECT_EQ(tile.selectedIndex(), 7);
    EXPECT_FALSE(tile.isPlaying());
    EXPECT_EQ(tile.imageCount(), 13u); // never more images than frames
}

// Holds the one thread of the shared pool while alive, so that work handed to that pool waits
// for it. A watchdog lets go after a few seconds, so that a paint that waits for the pool
// fails the test rather than hanging it.
class SharedPoolHeld {
public:
    SharedPoolHeld()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        m_oldMax = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        pool->start([this] {
            std::unique_lock lock(m_mutex);
            m_held = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_let; });
        });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
        m_watchdog = std::thread([this] {
            std::unique_lock guard(m_mutex);
            if (!m_changed.wait_for(guard, std::chrono::seconds(5), [this] { return m_let; })) {
                m_waited = true;
                m_let = true;
                m_changed.notify_all();
            }
        });
    }
    ~SharedPoolHeld() { letGo(); }
    SharedPoolHeld(const SharedPoolHeld&) = delete;
    SharedPoolHeld& operator=(const SharedPoolHeld&) = delete;

    // Lets the pool go; whether something had waited for it until the watchdog did.
    bool letGo()
    {
        {
            std::lock_guard lock(m_mutex);
            m_let = true;
        }
        m_changed.notify_all();
        if (m_watchdog.joinable())
            m_watchdog.join();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_oldMax);
        return m_waited;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_let = false;
    bool m_waited = false;
    int m_oldMax = 1;
    std::thread m_watchdog;
};

int frameRequests(const FixtureServer& server)
{
    const auto requests = server.requests();
    return int(std::count_if(requests.begin(), requests.end(),
                             [](const auto& r) { return r.path.rfind("/v2/radar/", 0) == 0; }));
}

// Each frame is kept only as a picture of the map's size in device pixels, cut to its echo;
// a new size makes them again, from the files the service keeps, once the size has settled.
TEST(RadarTile, FramesAreKeptAtTheSizeTheMapShowsThem)
{
    RadarTileRig rig;
    RadarTile tile(config(false), berlin);
    Host host(&tile, 400);
    ASSERT_TRUE(loaded(tile));
    const auto allFit = [&tile] {
        const QSize panel = tile.mapView()->devicePanel();
        for (int i = 0; i < int(tile.frames().size()); ++i) {
            const RadarFramePicture* p = tile.picture(i);
            if (!p || !p->fits(panel, tile.mapView()->cropFraction))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(allFit());
    EXPECT_EQ(frameRequests(rig.server), 13);
    const auto echoIsCentred = [&tile] {
        const QSize panel = tile.mapView()->devicePanel();
        const RadarFramePicture* shown = tile.picture(12);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->toImage().format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown->toImage().size(), shown->size);
        const QRect box(shown->offset, shown->size);
        EXPECT_TRUE(QRect(QPoint(), panel).contains(box));
        // The green block of a quarter of the frame's side, in its middle: no more is kept.
        EXPECT_LT(box.width(), panel.width() / 2);
        EXPECT_LE((box.center() - QRect(QPoint(), panel).center()).manhattanLength(), 4);
        EXPECT_EQ(tile.mapView()->image.key(), shown->key());
    };
    echoIsCentred();

    const int before = tile.mapView()->devicePanel().width();
    tile.resize(560, tile.height());
    ASSERT_GT(tile.mapView()->devicePanel().width(), before);
    ASSERT_TRUE(waitFor(allFit));
    echoIsCentred();
    EXPECT_EQ(frameRequests(rig.server), 13) << "made again from the kept files";
}

// Two tiles of the same place at the same size show the same pictures, made once.
TEST(RadarTile, TilesOfOnePlaceAndSizeShareTheirPictures)
{
    RadarTileRig rig;
    RadarTile first(config(false), berlin), second(config(false), berlin);
    for (RadarTile* tile : {&first, &second}) {
        tile->resize(400, 430);
        tile->show();
        ASSERT_TRUE(loaded(*tile));
    }
    for (int i = 0; i < RadarTile::maxFrames; ++i) {
        ASSERT_TRUE(first.picture(i) && second.picture(i));
        EXPECT_EQ(first.picture(i)->key(), second.picture(i)->key()) << i;
    }
    second.resize(520, 430);
    ASSERT_TRUE(waitFor([&] {
        const RadarFramePicture* p = second.picture(12);
        return p && p->fits(second.mapView()->devicePanel(), second.mapView()->cropFraction);
    }));
    EXPECT_NE(first.picture(12)->key(), second.picture(12)->key());
    EXPECT_TRUE(
        first.picture(12)->fits(first.mapView()->devicePanel(), first.mapView()->cropFraction))
        << "the other tile keeps its own size";
}

// A refresh asks only for the frames the loop does not hold yet.
TEST(RadarTile, ARefreshAsksOnlyForNewFrames)
{
    RadarTileRig rig;
    RadarTile tile(config(false), berlin);
    tile.resize(400, 430);
    tile.show();
    ASSERT_TRUE(loaded(tile));
    ASSERT_EQ(frameRequests(rig.server), 13);
    rig.serveManifest(19, 1);
    bool ended = false;
    QObject::connect(&tile, &RadarTile::loadEnded, &tile, [&] { ended = true; });
    tile.load(true);
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_EQ(frameRequests(rig.server), 14);
    EXPECT_EQ(tile.imageCount(), 13u);
}

// A step of the loop draws again only the box of the old and the new frame's echoes and the
// caption: nothing else of the tile, and nothing beside it.
TEST(RadarTile, ALoopStepRepaintsTheFrameAndItsCaptionOnly)
{
    RadarTileRig rig;
    RadarTile tile(config(false), berlin);
    Host host(&tile, 400);
    ASSERT_TRUE(loaded(tile));
    QWidget neighbour(&host.window);
    neighbour.setGeometry(0, 0, 20, 20);
    neighbour.show();
    QCoreApplication::processEvents();

    // Every painted rectangle, in the tile's coordinates.
    struct Paints : QObject {
        QWidget* tile = nullptr;
        std::map<QObject*, std::vector<QRect>> rects;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                auto* widget = static_cast<QWidget*>(watched);
                for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                    rects[watched].push_back(widget == tile || !tile->isAncestorOf(widget)
                                                 ? r
                                                 : r.translated(widget->mapTo(tile, QPoint())));
            }
            return false;
        }
    } paints;
    paints.tile = &tile;
    std::vector<QWidget*> watched{&tile, &neighbour};
    for (QWidget* child : tile.findChildren<QWidget*>())
        watched.push_back(child);
    for (QWidget* widget : watched)
        widget->installEventFilter(&paints);

    tile.play();
    const int steps = 4;
    for (int i = 0; i < steps; ++i) {
        tile.tick();
        QCoreApplication::processEvents();
    }
    const QRect map = tile.mapView()->geometry();
    const QRect timeline = tile.timeline()->geometry();
    // The map with its inner part.
    std::vector<QRect> mapRects = paints.rects[tile.mapView()];
    for (QWidget* child : tile.mapView()->findChildren<QWidget*>())
        mapRects.insert(mapRects.end(), paints.rects[child].begin(), paints.rects[child].end());
    EXPECT_GE(mapRects.size(), std::size_t(steps));
    int area = 0;
    for (const QRect& r : mapRects)
        area += r.width() * r.height();
    EXPECT_LT(area, steps * map.width() * map.height() / 2)
        << "the box of the echo and the caption, not the whole map";
    for (QWidget* widget : watched) {
        for (const QRect& r : paints.rects[widget])
            EXPECT_TRUE(map.contains(r) || timeline.contains(r))
                << widget->metaObject()->className() << " drawn outside the map and timeline";
    }
    EXPECT_TRUE(paints.rects[&neighbour].empty());
}

// Frames whose rain moves along the panel's left edge, a step further with each frame, so that
// every step changes the panel's rim.
FixtureServer::Handler rainAlongTheEdge()
{
    return [](const FixtureServer::Request& request) {
        const QString path = QString::fromStdString(request.path);
        const qint64 time = path.section(QLatin1Char('/'), 3, 3).toLongLong();
        const int step = int((time / 600) % 13);
        QImage frame(512, 512, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        QPainter(&frame).fillRect(QRect(0, 20 + 30 * step, 120, 60), QColor(230, 120, 60, 150));
        return answer(png(frame), 200, "image/png");
    };
}

// The ways rain lies on the map, for the loop's paints: a rain rectangle in a 512 x 512 frame
// (the same in every frame), or frames of their own.
struct RainCase {
    const char* name;
    QRect rain; // empty: the fixture's own frames, unless `frames` is set
    FixtureServer::Handler frames;
};

std::vector<RainCase> rainCases()
{
    return {
        {"the fixture's frames", {}, {}},
        {"rain over the whole map", {0, 0, 512, 512}, {}},
        {"a shower in the middle", {200, 200, 100, 100}, {}},
        {"rain moving along the edge", {}, rainAlongTheEdge()},
    };
}

void serveRain(RadarTileRig& rig, const RainCase& c)
{
    if (c.frames) {
        rig.server.fallback(c.frames);
    } else if (!c.rain.isEmpty()) {
        const QRect rain = c.rain;
        rig.server.fallback([rain](const FixtureServer::Request&) {
            QImage frame(512, 512, QImage::Format_ARGB32);
            frame.fill(Qt::transparent);
            QPainter(&frame).fillRect(rain, QColor(230, 120, 60, 150));
            return answer(png(frame), 200, "image/png");
        });
    }
}

// A radar tile `width` points wide in a window, its frames served as the case has them.
struct RainyRadar {
    RainyRadar(const RainCase& c, int width)
        : tile((serveRain(rig, c), config(false)), berlin), host(&tile, width)
    {
    }
    RadarTileRig rig;
    RadarTile tile;
    Host host;
};

// A window whose background changes from pixel to pixel, so that a card's pixels put back in
// the wrong place show. A pattern, not a gradient, so that the window draws each pixel the same
// whatever part it paints.
void shadeBackground(QWidget& window)
{
    QImage pattern(61, 37, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, 90));
    QPalette palette = window.palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(pattern)));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.update();
    QCoreApplication::processEvents();
}

// What the window's buffer holds in `area`: what the paints so far, partial ones included,
// have left on screen.
QImage onScreen(QWidget& window, const QRect& area)
{
    auto* buffer = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
    return buffer ? buffer->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied)
                  : QImage();
}

// A step of the loop draws the map's and the timeline's own pixels only: Qt paints nothing
// under them, not the tile's card and not the window behind it, whether the rain reaches the
// panel's edge or not.
TEST(RadarTile, ALoopStepPaintsNothingBehindTheMapOrTheTimeline)
{
    for (const RainCase& c : rainCases()) {
        SCOPED_TRACE(c.name);
        RainyRadar radar(c, 400);
        RadarTile& tile = radar.tile;
        Host& host = radar.host;
        ASSERT_TRUE(settled(tile));
        tile.play();
        // The first round draws the kept layers and chips and starts the loop again.
        playARound(tile);
        WindowPaints paints;
        RadarMapView* map = tile.mapView();
        for (QWidget* widget :
             {&host.window, static_cast<QWidget*>(&tile), static_cast<QWidget*>(map),
              map->frameArea(), static_cast<QWidget*>(tile.timeline())})
            widget->installEventFilter(&paints);
        const int steps = 4;
        for (int i = 0; i < steps; ++i) {
            tile.tick();
            QCoreApplication::processEvents();
        }
        const QRect mapOnWindow(map->mapTo(&host.window, QPoint()), map->size());
        const QRect timelineOnWindow(tile.timeline()->mapTo(&host.window, QPoint()),
                                     tile.timeline()->size());
        for (const QRect& area : {mapOnWindow, timelineOnWindow}) {
            EXPECT_FALSE(paints.painted[&host.window].intersects(area)) << "the window behind";
            EXPECT_FALSE(paints.painted[&tile].intersects(area)) << "the tile's card";
        }
        EXPECT_EQ(paints.count[map], 0) << "the map itself";
        EXPECT_GE(paints.count[map->frameArea()], steps) << "the frames on show";
        EXPECT_GE(paints.count[tile.timeline()], steps) << "the knob and the time";
        EXPECT_LT(paints.painted[tile.timeline()].boundingRect().height(),
                  timelineOnWindow.height())
            << "the knob's band, not the whole timeline";
    }
}

// A tile that the window's edge cuts through, as a board scrolled part of the way: what is in
// sight of the map and the timeline is still drawn alone at each step, over the pixels kept of
// what lies behind, and the board behind paints nothing there.
TEST(RadarTile, ALoopStepPartlyOutOfSightPaintsNothingBehind)
{
    const struct {
        const char* name;
        bool throughTheTimeline; // else through the map
    } cuts[] = {{"the window's edge through the timeline", true},
                {"the window's edge through the map", false}};
    const RainCase rains[] = {{"rain over the whole map", {0, 0, 512, 512}, {}},
                              {"rain moving along the edge", {}, rainAlongTheEdge()}};
    for (const auto& cut : cuts) {
        for (const RainCase& rain : rains) {
            SCOPED_TRACE(std::string(cut.name) + ", " + rain.name);
            RadarTileRig rig;
            serveRain(rig, rain);
            QScrollArea window; // goes after the tile, which leaves it first
            RadarTile tile(config(false), berlin);
            window.setFrameShape(QFrame::NoFrame);
            window.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            window.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* board = new QWidget;
            const int height = int(std::ceil(tile.fixedHeight()));
            board->setFixedSize(448, height + 32);
            tile.setParent(board);
            tile.setGeometry(24, 16, 400, height);
            window.setWidget(board);
            tile.show();
            // Laid out once to find where the cut goes.
            window.resize(448, height + 32);
            window.show();
            QCoreApplication::processEvents();
            const QWidget* cutThrough = cut.throughTheTimeline
                                            ? static_cast<QWidget*>(tile.timeline())
                                            : static_cast<QWidget*>(tile.mapView());
            window.resize(448, cutThrough->mapTo(board, QPoint()).y() +
                                   (cut.throughTheTimeline ? 20 : cutThrough->height() / 2));
            ASSERT_TRUE(settled(tile));
            tile.play();
            playARound(tile);
            WindowPaints paints;
            std::vector<QWidget*> behind{&window, window.viewport(), board, &tile};
            for (QWidget* widget : behind)
                widget->installEventFilter(&paints);
            tile.timeline()->installEventFilter(&paints);
            playARound(tile);
            for (const QWidget* view :
                 {static_cast<QWidget*>(tile.mapView()), static_cast<QWidget*>(tile.timeline())}) {
                const QRect onWindow(view->mapTo(&window, QPoint()), view->size());
                for (QWidget* widget : behind) {
                    EXPECT_FALSE(paints.painted[widget].intersects(onWindow))
                        << widget->metaObject()->className() << " behind "
                        << view->metaObject()->className();
                }
            }
            if (cut.throughTheTimeline) {
                EXPECT_FALSE(paints.painted[tile.timeline()].isEmpty()) << "the knob in sight";
            }
        }
    }
}

// The parts a loop step draws alone, over the pixels kept from behind them, leave on screen
// what drawing the whole tile at once gives, step after step, over a background that changes
// from pixel to pixel.
TEST(RadarTile, TheLoopDrawnInPartsLooksAsTheTileDrawnWhole)
{
    for (const RainCase& c : rainCases()) {
        SCOPED_TRACE(c.name);
        RainyRadar radar(c, 400);
        RadarTile& tile = radar.tile;
        Host& host = radar.host;
        shadeBackground(host.window);
        ASSERT_TRUE(settled(tile)); // nothing more to arrive while the loop is compared
        const QRect onWindow(tile.mapTo(&host.window, QPoint()), tile.size());
        const auto sameAsWhole = [&] {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
            const QImage shown = onScreen(host.window, onWindow);
            const QImage whole = host.window.grab().toImage().copy(onWindow).convertToFormat(
                QImage::Format_ARGB32_Premultiplied);
            return !shown.isNull() && shown == whole;
        };
        // The base map reached every part of the panel.
        EXPECT_TRUE(sameAsWhole()) << "loaded";
        tile.play();
        for (int i = 0; i < 2 * (RadarTile::maxFrames + 6); ++i) {
            tile.tick();
            ASSERT_TRUE(sameAsWhole()) << "step " << i;
        }
    }
}

// The map's inner part is drawn fully opaque, so nothing beneath it needs drawing, and the
// panel, rim and corners included, looks as the one view did.
TEST(RadarTile, TheOpaqueInsideLooksAsTheWholePanelDrawnAtOnce)
{
    RadarTileRig rig;
    RadarTile tile(config(false), berlin);
    Host host(&tile, 400);
    ASSERT_TRUE(loaded(tile));
    RadarMapView& map = *tile.mapView();
    QWidget* inside = map.frameArea();
    ASSERT_TRUE(inside->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(inside->geometry(),
              map.rect().adjusted(RadarMapView::opaqueInset, RadarMapView::opaqueInset,
                                  -RadarMapView::opaqueInset, -RadarMapView::opaqueInset));
    // Over two different backgrounds: the inside shows none of them.
    QImage over[2];
    const QColor backs[2] = {Qt::black, Qt::white};
    for (int i = 0; i < 2; ++i) {
        over[i] = QImage(map.size(), QImage::Format_ARGB32_Premultiplied);
        over[i].fill(backs[i]);
        map.render(&over[i], {}, {}, QWidget::DrawChildren);
    }
    const QRect in = inside->geometry();
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            ASSERT_EQ(over[0].pixel(x, y), over[1].pixel(x, y)) << x << "," << y;
    // Corners stay see-through, as they were.
    EXPECT_NE(over[0].pixel(0, 0), over[1].pixel(0, 0));
    // And the inside drawn on its own is the panel's own drawing at that place.
    QImage alone(in.size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::red);
    inside->render(&alone);
    EXPECT_EQ(alone, over[0].copy(in));
}

// The loop's paints hand nothing to the shared thread pool: no smoothing, no conversion, no
// blend of a clip of many rectangles, whether the rain reaches the panel's edge or not.
TEST(RadarTile, ALoopStepNeedsNoOtherThread)
{
    for (const RainCase& c : rainCases()) {
        SCOPED_TRACE(c.name);
        RainyRadar radar(c, 560);
        RadarTile& tile = radar.tile;
        ASSERT_TRUE(settled(tile));
        tile.play();
        // The layers under and over the frame, the caption chips and what lies behind the
        // parts drawn alone are made in the first round of the loop.
        playARound(tile);
        SharedPoolHeld held;
        playARound(tile);
        EXPECT_FALSE(held.letGo()) << "a paint waited for the shared pool";
    }
}

TEST(RadarTile, HidingStopsTimersAndDropsLateResults)
{
    RadarTileRig rig;
    RadarTile tile(config(true), berlin);
    tile.resize(400, 430);
    tile.show();
    tile.hide(); // before the manifest arrives
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(tile.frames().empty());
    EXPECT_FALSE(tile.refreshInterval());
    tile.show();
    ASSERT_TRUE(loaded(tile));
    EXPECT_EQ(tile.frames().size(), 13u);
}

TEST(RadarViews, GeometryOfTheMapAndTimeline)
{
    EXPECT_TRUE(RadarMapView::ringRadii(80).empty());
    EXPECT_EQ(RadarMapView::ringRadii(120), (std::vector<double>{46}));
    EXPECT_EQ(RadarMapView::ringRadii(200), (std::vector<double>{46, 92}));
    EXPECT_EQ(RadarMapView::ringRadii(260), (std::vector<double>{46, 92, 138}));
    // A wide target keeps the crop's width and trims top and bottom equally.
    EXPECT_EQ(RadarMapView::sourceRect({512, 512}, {400, 200}, 1), QRectF(0, 128, 512, 256));
    EXPECT_EQ(RadarMapView::sourceRect({512, 512}, {200, 400}, 1), QRectF(128, 0, 256, 512));
    EXPECT_EQ(RadarMapView::sourceRect({512, 512}, {100, 100}, 0.1),
              QRectF(204.8, 204.8, 102.4, 102.4));

    RadarTimelineView timeline;
    timeline.resize(300, 30);
    int toggles = 0;
    std::vector<int> scrubs;
    timeline.onTogglePlay = [&] { ++toggles; };
    timeline.onScrub = [&](int i) { scrubs.push_back(i); };
    timeline.count = 1;
    timeline.scrub({200, 15});
    EXPECT_TRUE(scrubs.empty()); // one frame: nothing to pick
    timeline.count = 13;
    timeline.scrub({-50, 15});
    timeline.scrub({1000, 15});
    EXPECT_EQ(scrubs, (std::vector<int>{0, 12}));
    QMouseEvent nearButton(QEvent::MouseButtonPress, QPointF(26, 15), QPointF(26, 15),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&timeline, &nearButton);
    EXPECT_EQ(toggles, 1);
}

// One look at one board placement: each case loads its own tile from the fixture server.
class RadarTileAtWidth : public ::testing::TestWithParam<WidthCases::Case> {};

TEST_P(RadarTileAtWidth, RendersForTheReviewer)
{
    RadarTileRig rig;
    const auto [dark, offset, placement] = GetParam();
    const int width = placement.width;
    Look look(dark, offset);
    RadarTile tile(config(false), berlin);
    Host host(&tile, width);
    ASSERT_TRUE(loaded(tile));
    waitFor([&] { return !tile.mapView()->baseImage.isNull(); });
    const QImage image = host.render(dark);
    // The echo's green is on show in the middle of the map.
    const QRect map = tile.mapView()->geometry();
    EXPECT_TRUE(hasColorNear(image, QRect(map.center() - QPoint(30, 30), QSize(60, 60)),
                             QColor(40, 210, 80), 40));
    // The source chip holds its whole text, inside the map and clear of the legend.
    const QRect source = tile.attribution()->geometry();
    EXPECT_GE(source.width(), RadarAttributionView::chipSize().width());
    EXPECT_TRUE(map.contains(source));
    const QRectF legend = RadarMapView::legendRect(map.size()).translated(map.topLeft());
    EXPECT_FALSE(legend.intersects(QRectF(source)));
    // The frame's time beside the scrubber is whole.
    const RadarTimelineView* timeline = tile.timeline();
    const QFontMetricsF digits(Typography::digits(9.5, QFont::Medium));
    EXPECT_LE(timeline->trackRect().right() + 4,
              timeline->width() - digits.horizontalAdvance(QStringLiteral("12:50 PM")));
    writePng(image,
             QStringLiteral("radar-%1-%2-o%3").arg(width).arg(dark ? "dark" : "light").arg(offset));
    tile.hide();
}

// The messages of a radar without frames are whole, inside the map and clear of the place
// marker, the legend and the source chip, however narrow the tile and large the text.
TEST_P(RadarTileAtWidth, StatusTextIsWholeAndUncovered)
{
    RadarTileRig rig;
    rig.server.route("/public/weather-maps.json", answer(R"({"host":"x","radar":{"past":[]}})"));
    const auto [dark, offset, placement] = GetParam();
    Look look(dark, offset);
    RadarTile tile(config(), berlin);
    Host host(&tile, placement.width);
    const auto* status = tile.findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    const auto check = [&](const QString& text) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(status->text(), text);
        const QRect needed =
            QFontMetrics(status->font())
                .boundingRect(status->rect(), Qt::AlignCenter | Qt::TextWordWrap, status->text());
        EXPECT_LE(needed.width(), status->width());
        EXPECT_LE(needed.height(), status->height());
        const QRect map = tile.mapView()->geometry();
        EXPECT_TRUE(map.contains(status->geometry()));
        const QRectF ink = QRectF(needed).translated(status->pos());
        const QPointF centre = QRectF(map).center();
        const QRectF marker(centre - QPointF(8, 8), QSizeF(16, 16));
        EXPECT_FALSE(ink.intersects(marker)) << "the place marker lies over the text";
        const QRectF legend = RadarMapView::legendRect(map.size()).translated(map.topLeft());
        EXPECT_FALSE(ink.intersects(legend)) << "the legend lies over the text";
        if (tile.attribution()->isVisible()) {
            EXPECT_FALSE(ink.intersects(QRectF(tile.attribution()->geometry())));
        }
    };
    QCoreApplication::processEvents();
    if (!tile.refreshInterval())
        check(QStringLiteral("Fetching radar…"));
    ASSERT_TRUE(loaded(tile));
    check(QStringLiteral("Radar unavailable · retrying"));
    writePng(host.render(dark), QStringLiteral("radar-status-%1-%2-o%3")
                                    .arg(placement.width)
                                    .arg(dark ? "dark" : "light")
                                    .arg(offset));
}

INSTANTIATE_TEST_SUITE_P(BoardWidths, RadarTileAtWidth, ::testing::ValuesIn(WidthCases::all()),
                         WidthCases::name);

TEST(RadarTile, ASamplePlaysADrawnShowerOverTheMapWithoutAsking)
{
    RadarTileRig rig;
    for (auto [dark, offset] : {std::pair{false, 0}, std::pair{true, 2}}) {
        Look look(dark, offset);
        std::unique_ptr<RadarTile> tile(RadarTile::sample(config(true), berlin));
        Host host(tile.get(), 480);
        ASSERT_TRUE(waitFor([&] { return !tile->mapView()->baseImage.isNull(); }));
        EXPECT_TRUE(tile->isPlaying());
        EXPECT_FALSE(tile->attribution()->isVisible()) << "no provider's data on show";
        tile->showFrame(RadarTile::maxFrames - 1);
        const QImage image = host.render(dark);
        // The shower's yellow band shows on the map.
        EXPECT_TRUE(hasColorNear(image, tile->mapView()->geometry(), QColor(230, 200, 90), 40));
        writePng(image, QStringLiteral("radar-sample-%1").arg(dark ? "dark" : "light"));
    }
    EXPECT_TRUE(rig.server.requests().empty());
}

// A frame picture is the frame's crop at the panel's device size, premultiplied, cut to the
// box of its echo; a dry frame keeps nothing.
TEST(RadarViews, AFramePictureIsTheCropAtThePanelsSizeCutToItsEcho)
{
    struct Case {
        const char* name;
        QSize frame;
        QSize panel;
        double crop;
        qreal ratio;
        bool palette;
    };
    const Case cases[] = {
        {"wide panel", {512, 512}, {400, 220}, 1, 1, false},
        {"local crop", {512, 512}, {400, 220}, 0.55, 1, false},
        {"dense screen", {512, 512}, {800, 440}, 1, 2, false},
        {"tall panel, small frame", {64, 64}, {120, 300}, 1, 1, false},
        {"palette frame, shrunk", {512, 512}, {200, 110}, 1, 1, true},
    };
    const QColor echo(40, 210, 80, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An echo over the frame's middle eighth, on a clear frame.
        const QRect block(c.frame.width() * 7 / 16, c.frame.height() * 7 / 16, c.frame.width() / 8,
                          c.frame.height() / 8);
        QImage frame(c.frame, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        for (int y = block.top(); y <= block.bottom(); ++y)
            for (int x = block.left(); x <= block.right(); ++x)
                frame.setPixelColor(x, y, echo);
        if (c.palette) { // the same, as a palette of two colours
            QImage indexed(c.frame, QImage::Format_Indexed8);
            indexed.setColorTable({qRgba(0, 0, 0, 0), echo.rgba()});
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    indexed.setPixel(x, y, block.contains(x, y) ? 1 : 0);
            frame = indexed;
        }
        const RadarFramePicture picture = RadarFramePicture::make(frame, c.panel, c.crop, c.ratio);
        EXPECT_TRUE(picture.fits(c.panel, c.crop));
        const QImage pixels = picture.toImage();
        ASSERT_FALSE(pixels.isNull());
        EXPECT_EQ(pixels.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(pixels.devicePixelRatio(), c.ratio);
        // Where the block lands: the crop scaled onto the panel.
        const QRectF source = RadarMapView::sourceRect(QSizeF(c.frame), QSizeF(c.panel), c.crop);
        const double sx = c.panel.width() / source.width(), sy = c.panel.height() / source.height();
        const QRectF expected((block.left() - source.left()) * sx,
                              (block.top() - source.top()) * sy, block.width() * sx,
                              block.height() * sy);
        const QRect box(picture.offset, pixels.size());
        const double slack = std::max({2.0, sx, sy}) + 1;
        EXPECT_NEAR(box.left(), expected.left(), slack);
        EXPECT_NEAR(box.top(), expected.top(), slack);
        EXPECT_NEAR(box.right() + 1, expected.right(), slack);
        EXPECT_NEAR(box.bottom() + 1, expected.bottom(), slack);
        const QColor middle = pixels.pixelColor(pixels.rect().center());
        EXPECT_NEAR(middle.red(), echo.red(), 2);
        EXPECT_NEAR(middle.green(), echo.green(), 2);
        EXPECT_NEAR(middle.alpha(), echo.alpha(), 2);
    }
    QImage dry(512, 512, QImage::Format_ARGB32);
    dry.fill(Qt::transparent);
    const RadarFramePicture none = RadarFramePicture::make(dry, {400, 220}, 1, 1);
    EXPECT_TRUE(none.isMade());
    EXPECT_TRUE(none.isDry());
    EXPECT_FALSE(RadarFramePicture::make(dry, {}, 1, 1).isMade()) << "no panel yet";
}

// A box of echoes is kept as runs when that is much smaller, else as it is; either way it gives
// back its own pixels, whole or a few rows at a time, and the map draws it alike.
TEST(RadarViews, AKeptFrameGivesBackItsPixelsInEitherForm)
{
    const auto box = [](QSize size, const std::function<QRgb(int, int)>& pixel) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, pixel(x, y));
        return image;
    };
    const QRgb front = qPremultiply(qRgba(230, 120, 60, 150));
    const auto noise = [](int x, int y) {
        const quint32 v = quint32(x * 7919 + y * 104729) * 2654435761u;
        return qPremultiply(
            qRgba(int(v >> 24), int(v >> 16) & 255, int(v >> 8) & 255, int(v & 255) | 1));
    };
    const struct {
        const char* name;
        QImage box;
        bool asRuns;
    } cases[] = {
        {"a front over the whole map", box({300, 200}, [&](int, int) { return front; }), true},
        {"a front with a faded edge",
         box({300, 200},
             [&](int x, int) { return x < 2 ? qPremultiply(qRgba(230, 120, 60, 40 * x)) : front; }),
         true},
        {"speckled rain", box({120, 80}, noise), false},
        {"runs of two", box({64, 16}, [&](int x, int) { return (x / 2) % 2 ? front : 0u; }), false},
        {"bands of flat rows and speckles",
         box({200, 120},
             [&](int x, int y) { return y % 8 == 0 ? noise(x, y) : (x < 100 ? front : 0u); }),
         true},
        {"one pixel wide", box({1, 50}, [&](int, int y) { return y % 3 ? front : 0u; }), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize panel(320, 220);
        const RadarFramePicture kept = RadarFramePicture::keep(c.box, {5, 6}, panel, 1, 1);
        EXPECT_EQ(bool(kept.runs), c.asRuns);
        EXPECT_EQ(kept.image.isNull(), c.asRuns);
        EXPECT_EQ(kept.size, c.box.size());
        if (c.asRuns) {
            EXPECT_LE(kept.bytes(), c.box.sizeInBytes() / 2);
        }
        EXPECT_EQ(kept.toImage(), c.box);
        QImage scratch(7, 3, QImage::Format_ARGB32_Premultiplied); // smaller than any box
        const int h = c.box.height(), w = c.box.width();
        // Rows and columns as a paint of part of the panel asks for them.
        const QRect parts[] = {
            {0, 0, w, h}, {0, h / 3, w, 5},         {0, h - 2, w, 2},     {0, h / 2, w, 1},
            {0, 0, w, 1}, {w / 2, 0, w - w / 2, h}, {w - 1, h / 4, 1, 9}, {w / 3, 2, w / 4 + 1, 6}};
        for (const QRect& part : parts) {
            const QImage rows =
                kept.rows(part.top(), part.height(), scratch, part.left(), part.right() + 1);
            EXPECT_EQ(rows.copy(), c.box.copy(part))
                << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
        }
        EXPECT_TRUE(kept.rows(h, 3, scratch).isNull()) << "past the box";

        // The map draws the runs as it draws the pixels they stand for.
        RadarMapView view;
        view.resize(panel);
        view.image = kept;
        const QImage fromKept = view.grab().toImage();
        RadarFramePicture plain = kept;
        plain.runs.reset();
        plain.image = c.box;
        view.image = plain;
        EXPECT_EQ(view.grab().toImage(), fromKept);
    }
}

// Where two pictures of one panel differ is what a step between them has to draw again.
TEST(RadarViews, TwoPicturesDifferWhereTheirPixelsDo)
{
    const QSize panel(320, 220);
    const QRgb rain = qPremultiply(qRgba(230, 120, 60, 150));
    const auto flat = [&](QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(rain);
        return image;
    };
    const auto keep = [&](const QImage& box, QPoint at) {
        return RadarFramePicture::keep(box, at, panel, 1, 1);
    };
    const auto asPixels = [](RadarFramePicture p) { // the same picture, not kept as runs
        p.image = p.toImage();
        p.runs.reset();
        return p;
    };
    QImage dotted = flat({100, 80});
    dotted.setPixel(40, 30, qPremultiply(qRgba(40, 210, 80, 200)));
    const RadarFramePicture front = keep(flat({100, 80}), {20, 10});
    const RadarFramePicture dry = keep(QImage(), {});
    const struct {
        const char* name;
        RadarFramePicture a, b;
        QRect expected;
    } cases[] = {
        {"the same front made twice", front, keep(flat({100, 80}), {20, 10}), {}},
        {"the same front, once as pixels", front, asPixels(front), {}},
        {"one echo pixel changed", front, keep(dotted, {20, 10}), {60, 40, 1, 1}},
        {"the front moved on", front, keep(flat({100, 80}), {30, 10}), {20, 10, 110, 80}},
        {"the front grew", front, keep(flat({100, 90}), {20, 10}), {20, 90, 100, 10}},
        {"rain after a dry frame", dry, front, {20, 10, 100, 80}},
        {"two dry frames", dry, keep(QImage(), {}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RadarFramePicture::difference(c.a, c.b), c.expected);
        EXPECT_EQ(RadarFramePicture::difference(c.b, c.a), c.expected) << "either way";
    }
}

// The panel keeps pictures of what lies under and over the frame between paints: each change of
// what they show (frame, base map, brightness, size, rings) reaches the next paint.
// The map's layers drawn ahead on a worker, once the map has its size, look as the layers its
// paint draws itself: legend text, rings and rim included, with a base map and without.
TEST(RadarViews, LayersDrawnAheadLookAsDrawnInThePaint)
{
    QImage base(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x)
            base.setPixel(x, y, qRgb(x % 200, y % 150, (x + y) % 90));
    for (const bool withBase : {false, true}) {
        SCOPED_TRACE(withBase ? "with a base map" : "without");
        const auto shown = [&](bool ahead) {
            QImage image;
            {
                RadarMapView map;
                map.resize(372, 251);
                map.showsRings = map.showsLegend = true;
                if (withBase)
                    map.baseImage = base;
                // Drawn ahead in one look; shown in another, its paint draws that one itself.
                map.brightness = ahead ? RadarBrightness::dim : RadarBrightness::bright;
                map.setAttribute(Qt::WA_DontShowOnScreen);
                map.show();
                PendingArt::waitForWorkers();
                map.brightness = RadarBrightness::dim;
                image = RenderHelper::render(&map);
            }
            // Another map's layers, so that those no map holds now are let go of.
            RadarMapView other;
            other.brightness = RadarBrightness::balanced;
            RenderHelper::render(&other, {200 + int(ahead) + 2 * int(withBase), 150});
            return image;
        };
        const QImage ahead = shown(true);
        EXPECT_TRUE(ahead == shown(false));
        EXPECT_FALSE(ahead == QImage());
    }
}

TEST(RadarViews, EveryChangeOfThePanelReachesTheNextPaint)
{
    RadarMapView view;
    view.resize(320, 200);
    const auto picture = [&view](const QImage& frame, double crop = 1) {
        return RadarFramePicture::make(frame, view.devicePanel(), crop, view.devicePixelRatioF());
    };
    QImage frame(256, 256, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    view.image = picture(frame);
    const QImage first = view.grab().toImage();
    EXPECT_EQ(view.grab().toImage(), first) << "the same panel paints the same";

    const auto changesThePicture = [&](const char* what, const std::function<void()>& change) {
        const QImage before = view.grab().toImage();
        change();
        EXPECT_NE(view.grab().toImage(), before) << what;
    };
    changesThePicture("a new frame", [&] {
        QImage rain = frame.copy();
        rain.fill(QColor(80, 200, 120, 200));
        view.image = picture(rain);
    });
    changesThePicture("a base map", [&] {
        QImage base(320, 200, QImage::Format_ARGB32_Premultiplied);
        base.fill(QColor(200, 180, 120));
        view.baseImage = base;
    });
    changesThePicture("another brightness", [&] { view.brightness = RadarBrightness::dim; });
    changesThePicture("no rings", [&] { view.showsRings = false; });
    QImage half = frame.copy();
    QPainter painter(&half);
    painter.fillRect(QRect(0, 0, 128, 256), QColor(240, 80, 60));
    painter.end();
    view.image = picture(half);
    changesThePicture("a closer crop", [&] { view.image = picture(half, 0.3); });
    view.resize(240, 160);
    EXPECT_EQ(view.grab().size(), QSize(240, 160));
}

/*
 * Checks which tile class the preview factory builds for each widget kind, with its own data, with
 * none and with another kind's, and what the placeholder tiles and the surrounding chrome look
 * like. Tiles mostly come from the make helper and are compared by Qt class name, with "none"
 * standing for a null result. Tests that look into saved state call the factory directly, because
 * they need to know the tile's id. The later tests drive word, calculator and map tiles and then
 * assert that no choice, stored key or network request resulted. Where a TempHome is used it is
 * declared before the tiles, so it outlives them.
 */
#include "gallery/WidgetPreviewFactory.h"
#include "header/PopoverBackgroundView.h"
#include "look/IconButton.h"
#include "look/Typography.h"
#include "platform/UserDefaults.h"
#include "tiles/CustomTile.h"
#include "tiles/SkeletonTile.h"
#include "widgets/desk/CalculatorTapeStore.h"
#include "widgets/desk/CalculatorTile.h"
#include "widgets/desk/DeskKindLooks.h"
#include "widgets/desk/TaskListTile.h"
#include "widgets/network/GeoIPTile.h"
#include "widgets/weathermaps/RadarTile.h"
#include "widgets/weathermaps/SeismicPulseTile.h"
#include "widgets/weathermaps/SeismicSeenStore.h"
#include "widgets/weathermaps/YearPlaxaTile.h"
#include "widgets/words/WordOfDayTile.h"
#include "widgets/words/WordTileControls.h"

#include "FixtureServer.h"
#include "TempHome.h"
#include "UiEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLabel>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// An absent payload reaches the factory as a null pointer, a present one as the address of the
// caller's optional, which is valid only until the calling expression ends. The id is new on each
// call, so no tile can pick up state stored under another tile's id. The caller owns the result,
// which is null when the factory builds nothing.
std::unique_ptr<TileView> make(WidgetKind kind, const WidgetConfig& config = {},
                               const std::optional<WidgetPayload>& payload = std::nullopt)
{
    return std::unique_ptr<TileView>(
        WidgetPreviewFactory::makeTile(WidgetPreviewSubject::kind(kind), config,
                                       payload ? &*payload : nullptr, QUuid::createUuid()));
}

// Reads the runtime class from the Qt meta-object, so it names the concrete tile although the
// pointer is to the base. Comparing names also tells a subclass from its parent, which a
// dynamic_cast would let through. Null becomes "none", so "no tile" can be written as an ordinary
// expected value.
QString className(const TileView* tile)
{
    return tile ? QString::fromLatin1(tile->metaObject()->className()) : QStringLiteral("none");
}

} // namespace

// Every kind's row: the tile class with its own data, and what it gives without data.
TEST(WidgetPreviewFactoryTest, EveryKindHasItsRow)
{
    TempHome home;
    // The expected outcome for one kind under the default configuration. When payload is empty,
    // both lookups make the same call, so withData and withoutData have to name the same class.
    struct Row {
        std::optional<WidgetPayload> payload; // the kind's own case, for the kinds that need one
        const char* withData;
        const char* withoutData;
    };
    const auto none = std::nullopt;
    // The rows take three shapes: a payload and "none" without it, such as moon; no payload and
    // the same tile both times, such as clock; and a payload with a tile even without it, as for
    // custom and nowPlaying. A kind left out of the table is expected to have no preview at all.
    std::map<WidgetKind::Case, Row> rows{
        {WidgetKind::weather, {WidgetPayload{WeatherSnapshot{}}, "ForecastWeatherTile", "none"}},
        {WidgetKind::moon, {WidgetPayload{MoonSnapshot{}}, "MoonTile", "none"}},
        {WidgetKind::air, {WidgetPayload{AirQualitySnapshot{}}, "AirQualityTile", "none"}},
        {WidgetKind::calendar, {WidgetPayload{CalendarSnapshot{}}, "CalendarTile", "none"}},
        {WidgetKind::news, {WidgetPayload{Headlines{}}, "NewsTile", "none"}},
        {WidgetKind::stocks, {WidgetPayload{std::vector<StockQuote>{}}, "StocksTile", "none"}},
        {WidgetKind::crypto, {WidgetPayload{CryptoSnapshot{}}, "CryptoTile", "none"}},
        {WidgetKind::currency, {WidgetPayload{CurrencySnapshot{}}, "CurrencyTile", "none"}},
        {WidgetKind::system, {WidgetPayload{SystemSnapshot{}}, "SystemTile", "none"}},
        {WidgetKind::clock, {none, "ClockTile", "ClockTile"}},
        {WidgetKind::pulse, {WidgetPayload{HackerNewsStories{}}, "HackerNewsPhosphorTile", "none"}},
        {WidgetKind::links, {none, "LinksTile", "LinksTile"}},
        {WidgetKind::custom, {WidgetPayload{CustomSnapshot{}}, "CustomTile", "CustomTile"}},
        {WidgetKind::web, {none, "WebTile", "WebTile"}},
        {WidgetKind::nowPlaying,
         {WidgetPayload{NowPlayingSnapshot{}}, "NowPlayingTile", "NowPlayingTile"}},
        {WidgetKind::spotifySearch, {none, "SpotifySearchTile", "SpotifySearchTile"}},
        {WidgetKind::network, {WidgetPayload{NetworkSnapshot{}}, "NetworkTile", "none"}},
        {WidgetKind::onThisDay, {WidgetPayload{OnThisDaySnapshot{}}, "OnThisDayTile", "none"}},
        {WidgetKind::newsTicker, {WidgetPayload{NewsWireItems{}}, "NewsTickerTile", "none"}},
        {WidgetKind::timer, {none, "TimerTile", "TimerTile"}},
        {WidgetKind::tasks, {none, "TaskListTile", "TaskListTile"}},
        {WidgetKind::geoIP, {none, "GeoIPTile", "GeoIPTile"}},
        {WidgetKind::calculator, {none, "CalculatorTile", "CalculatorTile"}},
        {WidgetKind::nextLaunch, {WidgetPayload{LaunchSnapshot{}}, "NextLaunchTile", "none"}},
        {WidgetKind::art, {WidgetPayload{ArtOfDaySnapshot{}}, "ArtOfDayTile", "none"}},
        {WidgetKind::overhead, {WidgetPayload{OverheadSnapshot{}}, "OverheadTile", "none"}},
        {WidgetKind::earth, {WidgetPayload{EarthSnapshot{}}, "EarthTile", "none"}},
        {WidgetKind::aurora, {WidgetPayload{AuroraSnapshot{}}, "AuroraTile", "none"}},
        {WidgetKind::almanac, {WidgetPayload{AlmanacSnapshot{}}, "AlmanacTile", "none"}},
        {WidgetKind::brenit, {WidgetPayload{BrenitSnapshot{}}, "BrenitTile", "none"}},
        {WidgetKind::brenitCounters,
         {WidgetPayload{BrenitCounterSnapshot{}}, "BrenitCounterTile", "none"}},
        {WidgetKind::brenitIntel,
         {WidgetPayload{BrenitIntelSnapshot{}}, "BrenitIntelTile", "none"}},
        {WidgetKind::brenitTimeline,
         {WidgetPayload{BrenitTimelineSnapshot{}}, "BrenitTimelineTile", "none"}},
        {WidgetKind::tamsholt, {WidgetPayload{TamsholtSnapshot{}}, "TamsholtTile", "none"}},
        {WidgetKind::yearPlaxa, {WidgetPayload{YearPlaxaSnapshot{}}, "YearPlaxaTile", "none"}},
        {WidgetKind::temperatureMap,
         {WidgetPayload{TemperatureMapSnapshot{}}, "TemperatureMapTile", "none"}},
        {WidgetKind::seismicPulse, {WidgetPayload{SeismicSnapshot{}}, "SeismicPulseTile", "none"}},
        {WidgetKind::radar, {none, "RadarTile", "RadarTile"}},
        {WidgetKind::horoscope, {WidgetPayload{HoroscopeSnapshot{}}, "HoroscopeTile", "none"}},
        {WidgetKind::tarot, {WidgetPayload{TarotSnapshot{}}, "TarotTile", "none"}},
        {WidgetKind::animalOfDay, {WidgetPayload{AnimalSnapshot{}}, "AnimalTile", "none"}},
        {WidgetKind::wordOfDay, {WidgetPayload{WordOfDaySnapshot{}}, "WordOfDayTile", "none"}},
        {WidgetKind::fortuneCookie,
         {WidgetPayload{FortuneSnapshot{}}, "FortuneCookieTile", "none"}},
        {WidgetKind::magicEightBall, {none, "MagicEightBallTile", "MagicEightBallTile"}},
    };
    // Walks the kinds themselves and not the table, so a newly added kind that the factory can
    // build fails here until it gets a row.
    for (const WidgetKind kind : WidgetKind::allCases()) {
        const auto it = rows.find(kind);
        if (it == rows.end()) {
            // `template` previews through its definition: without one it has nothing to show.
            EXPECT_EQ(className(make(kind).get()), QStringLiteral("none"));
            const std::unique_ptr<TileView> unavailable(
                WidgetPreviewFactory::unavailableTile(WidgetPreviewSubject::kind(kind)));
            // A kind without a tile of its own still gets a placeholder that carries the kind's
            // title, so the gallery has something to show.
            EXPECT_EQ(className(unavailable.get()), QStringLiteral("PreviewUnavailableTile"));
            EXPECT_EQ(unavailable->title(), kind.title());
            EXPECT_EQ(unavailable->trailingText(), QStringLiteral("Preview"));
            continue;
        }
        const Row& row = it->second;
        // Holds for each kind in the table, including those whose tile is null without data. A
        // true hasPreview therefore does not promise that makeTile succeeds without a payload.
        EXPECT_TRUE(WidgetPreviewFactory::hasPreview(kind));
        EXPECT_EQ(className(make(kind, {}, row.payload).get()), QString::fromLatin1(row.withData))
            << kind.rawValue().toStdString();
        EXPECT_EQ(className(make(kind).get()), QString::fromLatin1(row.withoutData))
            << kind.rawValue().toStdString();
        if (row.payload) {
            // Another kind's data is no data.
            const WidgetPayload other = kind == WidgetKind::moon ? WidgetPayload{WeatherSnapshot{}}
                                                                 : WidgetPayload{MoonSnapshot{}};
            // The moon snapshot serves as the foreign payload, except for moon itself, which gets
            // a weather one. A mismatch has to end like a missing payload: weather given moon data
            // yields "none", while custom given moon data still yields CustomTile.
            EXPECT_EQ(className(make(kind, {}, other).get()), QString::fromLatin1(row.withoutData))
                << kind.rawValue().toStdString();
        }
    }
    // Even the matching snapshot type does not help when the subject is only the kind.
    EXPECT_EQ(className(make(WidgetKind::template_, {}, WidgetPayload{TemplateSnapshot{}}).get()),
              QStringLiteral("none"));
}

TEST(WidgetPreviewFactoryTest, SamplesStandInWhereAKindHasNoDataOfItsOwn)
{
    TempHome home;
    WidgetConfig classic;
    // The same empty snapshot gives ForecastWeatherTile under the default layout, so the layout
    // setting alone picks the class here.
    classic.weatherLayout = WeatherLayout::classic;
    EXPECT_EQ(className(make(WidgetKind::weather, classic, WidgetPayload{WeatherSnapshot{}}).get()),
              QStringLiteral("WeatherTile"));

    WidgetConfig titled;
    // The custom settings start out unset and must be given a value before the title can be
    // written through them.
    titled.custom = CustomConfig{};
    titled.custom->title = QStringLiteral("Signups");
    // No payload is passed, so the tile falls back to its sample. The configured title "Signups"
    // must not replace the sample's "Custom".
    const auto custom = make(WidgetKind::custom, titled);
    EXPECT_EQ(custom->title(), QStringLiteral("Custom")) << "the sample keeps its own title";

    const auto tasks = make(WidgetKind::tasks);
    const auto& demo = deskDemoTasks();
    // Stops the test if the size is wrong, since the lines below index up to element 2.
    ASSERT_EQ(demo.size(), 3u);
    EXPECT_EQ(demo[0].title, QStringLiteral("Review pull request"));
    EXPECT_TRUE(demo[0].done);
    EXPECT_FALSE(demo[1].done || demo[2].done);
}

// The word previews with the widget's own settings, and its choices go nowhere.
TEST(WidgetPreviewFactoryTest, AWordPreviewFollowsTheSettingsAndKeepsItsChoicesToItself)
{
    TempHome home;
    WordOfDaySnapshot word;
    word.word = QStringLiteral("kindle");
    word.translation = QStringLiteral("entfachen");
    WidgetConfig quiz;
    quiz.wordOfDay = WordOfDayConfig{};
    quiz.wordOfDay->quizMode = true;
    // Runs the same word twice. Only the quiz setting differs, so any change in the cover comes
    // from the configuration: hidden by default, present in quiz mode.
    for (const auto& [config, covered] :
         {std::pair{WidgetConfig{}, false}, std::pair{quiz, true}}) {
        auto tile = make(WidgetKind::wordOfDay, config, WidgetPayload{word});
        auto* view = dynamic_cast<WordOfDayTile*>(tile.get());
        ASSERT_NE(view, nullptr);
        // The tile gets its size before it is shown, so its child controls have their places when
        // the clicks below arrive.
        view->resize(466, int(view->fixedHeight()));
        view->show();
        // isHidden reports the cover's own hide state and does not depend on whether its parents
        // are on screen.
        EXPECT_EQ(!view->cover()->isHidden(), covered);
        // Clicks the third pill and then the button for another word. If either choice took
        // effect, the selection could leave the first pill, which is what the last check rules
        // out.
        UiEvents::click(view->pills()[2], QPointF(5, 5));
        UiEvents::click(view->anotherButton(), QPointF(3, 3));
        EXPECT_TRUE(view->pills()[0]->selected) << "nothing was saved or rebuilt";
    }
}

// A preview writes nothing: the calculator's tape stays in the tile.
TEST(WidgetPreviewFactoryTest, ACalculatorPreviewKeepsItsTapeInMemory)
{
    TempHome home;
    // The id is kept here because the tape's storage key is derived from it; the make helper would
    // generate one the test cannot see.
    const QUuid id = QUuid::createUuid();
    std::unique_ptr<TileView> tile(WidgetPreviewFactory::makeTile(
        WidgetPreviewSubject::kind(WidgetKind::calculator), {}, nullptr, id));
    auto* calculator = dynamic_cast<CalculatorTile*>(tile.get());
    ASSERT_NE(calculator, nullptr);
    // Enters 2 + 3 = so that a calculation is completed.
    calculator->handleKey(CalculatorKey::digitKey(QStringLiteral("2")));
    calculator->handleKey(CalculatorKey::add);
    calculator->handleKey(CalculatorKey::digitKey(QStringLiteral("3")));
    calculator->handleKey(CalculatorKey::equals);
    // The tape must hold something first, otherwise the empty store checked next would prove
    // nothing.
    EXPECT_FALSE(calculator->history().isEmpty());
    EXPECT_TRUE(CalculatorTapeStore::load(id).isEmpty());
    // An empty load could also come from an empty tape that had been written. Checking the key
    // itself shows that nothing was stored under it.
    EXPECT_FALSE(UserDefaults::standard().contains(CalculatorTapeStore::key(id)));
}

TEST(WidgetPreviewFactoryTest, PlaceholdersOfADataWidget)
{
    TemplateDefinition definition;
    definition.id = QStringLiteral("rates");
    definition.title = QStringLiteral("Rates");
    // Cannot be read as a colour, so both placeholders are expected to fall back to the weather
    // accent.
    definition.accent = QStringLiteral("not a colour");
    const auto subject = WidgetPreviewSubject::definition(definition);
    const std::unique_ptr<TileView> loading(WidgetPreviewFactory::loadingTile(subject));
    const std::unique_ptr<TileView> unavailable(WidgetPreviewFactory::unavailableTile(subject));
    // The loading and unavailable placeholders must agree on kind, title, accent and height, so
    // that swapping one for the other does not make the card jump.
    for (const TileView* tile : {loading.get(), unavailable.get()}) {
        EXPECT_EQ(tile->kind(), WidgetKind::template_);
        EXPECT_EQ(tile->title(), QStringLiteral("Rates"));
        EXPECT_EQ(tile->accent().resolve(), Palette::weather());
        // The height follows the text size: with an offset of 1 the tile is 8 taller than the
        // definition's effective height, with 0 it equals it.
        EXPECT_EQ(tile->fixedHeight(), definition.effectiveHeight() + 8.0 * Typography::offset());
    }
    EXPECT_NE(dynamic_cast<const SkeletonTile*>(loading.get()), nullptr);
    // With a definition as the subject, both a missing payload and one of another type give null.
    // The caller has to use one of the placeholders instead.
    EXPECT_EQ(WidgetPreviewFactory::makeTile(subject, {}, nullptr, QUuid::createUuid()), nullptr);
    const WidgetPayload moon{MoonSnapshot{}};
    EXPECT_EQ(WidgetPreviewFactory::makeTile(subject, {}, &moon, QUuid::createUuid()), nullptr);

    auto* message = dynamic_cast<PreviewUnavailableTile*>(unavailable.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->message().text, PreviewUnavailableTile::messageText());
}

TEST(WidgetPreviewFactoryTest, ChromeAroundA440By256Tile)
{
    auto* tile =
        new TileView(WidgetKind::weather, QStringLiteral("Weather"), QStringLiteral("sun.max.fill"),
                     std::nullopt, PaletteToken::weather, 256);
    // The third argument selects the footer text: true stands for data fetched with the default
    // settings, and the second chrome below passes false.
    WidgetPreviewChrome chrome(tile, 440, true);
    // The test takes ownership of the view, and as the later declaration it is destroyed before
    // the chrome.
    std::unique_ptr<PopoverBackgroundView> view(chrome.view());
    // The width is 12 + 440 + 12 = 464. The height is 12 above the tile, 256 for it, a gap of 5, a
    // footer of 14 and 19 below, which makes 306.
    EXPECT_EQ(view->size(), QSize(464, 306));
    EXPECT_FALSE(view->showsArrow());
    EXPECT_EQ(tile->geometry(), QRect(12, 12, 440, 256));
    EXPECT_TRUE(tile->isPreview());
    const QRect footer = chrome.footer()->geometry();
    EXPECT_EQ(footer.top(), 12 + 256 + 5);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The footer starts at
    // 273 and is 14 high, so bottom() is 286 and 306 - 287 leaves 19.
    EXPECT_EQ(view->height() - (footer.bottom() + 1), 19);
    EXPECT_EQ(chrome.footer()->text(), QStringLiteral("Preview · default settings"));

    WidgetPreviewChrome own(new TileView(WidgetKind::moon, QStringLiteral("Moon"),
                                         QStringLiteral("moon"), std::nullopt,
                                         PaletteToken::weather, 200),
                            372, false);
    std::unique_ptr<PopoverBackgroundView> ownView(own.view());
    EXPECT_NE(own.footer()->text(), QStringLiteral("Preview · default settings"))
        << "only data fetched with the defaults says so";
}

// The weather-map previews download nothing and store nothing: the radar plays a drawn loop,
// the earthquakes keep what they have seen in memory, the year cannot be stepped.
TEST(WidgetPreviewFactoryTest, WeatherMapPreviewsStayLocal)
{
    TempHome home;
    FixtureServer server;
    const QString base = server.baseUrl();
    // Both radar hosts point at the local server before the tile exists, so a request to either
    // would be recorded there.
    home.setHosts(QJsonObject{{"rainViewer", base}, {"rainViewerSite", base}});

    const std::unique_ptr<TileView> tile = make(WidgetKind::radar);
    auto* radar = dynamic_cast<RadarTile*>(tile.get());
    ASSERT_NE(radar, nullptr);
    EXPECT_TRUE(radar->isSample());
    EXPECT_EQ(radar->trailingText(), QStringLiteral("San Francisco"));
    radar->resize(480, int(radar->fixedHeight()));
    radar->show();
    QElapsedTimer timer;
    timer.start();
    // The frames arrive through the event loop, so it has to be run by hand. The limit of two
    // seconds turns a loop that does not load into a failed expectation and not a hang.
    while (radar->frames().empty() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The drawn loop fills every frame slot, and each frame must have its image as well.
    EXPECT_EQ(radar->frames().size(), std::size_t(RadarTile::maxFrames));
    EXPECT_EQ(radar->imageCount(), std::size_t(RadarTile::maxFrames));
    EXPECT_TRUE(radar->isPlaying());
    EXPECT_FALSE(radar->refreshInterval()) << "a drawn loop is never refreshed";
    // An explicit load is tried too, so the empty request list covers both the first showing and a
    // later reload.
    radar->load(true);
    EXPECT_TRUE(server.requests().empty());
    // The drawn shower moves between frames.
    EXPECT_NE(RadarTile::sampleFrame(0, 13), RadarTile::sampleFrame(12, 13));
    radar->hide();

    SeismicEvent event;
    event.id = QStringLiteral("us7000abcd");
    event.magnitude = 5.1;
    // The current time keeps the event recent whenever the test runs.
    event.time = QDateTime::currentDateTimeUtc();
    SeismicSnapshot quakes;
    quakes.events = {event};
    quakes.totalCount = 1;
    // Kept so that the seen-store key for this very tile can be looked up afterwards.
    const QUuid id = QUuid::createUuid();
    const WidgetPayload payload{quakes};
    const std::unique_ptr<TileView> seismic(WidgetPreviewFactory::makeTile(
        WidgetPreviewSubject::kind(WidgetKind::seismicPulse), {}, &payload, id));
    ASSERT_NE(dynamic_cast<SeismicPulseTile*>(seismic.get()), nullptr);
    EXPECT_FALSE(UserDefaults::standard().contains(SeismicSeenStore::key(id, SeismicFeed::m25Day)));

    YearPlaxaSnapshot year;
    // A past year has a following year to step to, so the disabled next button cannot be explained
    // by the calendar having run out.
    year.year = 2020;
    const std::unique_ptr<TileView> grid = make(WidgetKind::yearPlaxa, {}, WidgetPayload{year});
    auto* plaxa = dynamic_cast<YearPlaxaTile*>(grid.get());
    ASSERT_NE(plaxa, nullptr);
    EXPECT_FALSE(plaxa->previousYearButton()->isEnabled());
    EXPECT_FALSE(plaxa->nextYearButton()->isEnabled());
}

/*
 * Covers how TileFactory turns a widget, its stored record and the host into a tile. With a
 * payload of the right case, or for a local kind, it builds the kind's own tile; otherwise a
 * skeleton stands in, or an error tile once the load has failed. Tests fill the fake host's maps
 * first and then build, because a tile shows the record it was built from. Tile actions come back
 * to the host, whose lists the tests read. Two tests change the global text offset and clear it
 * before they end.
 */
#include "FakeTileHost.h"

#include "dashboard/TileFactory.h"
#include "look/ChromeButton.h"
#include "look/TileMetrics.h"
#include "look/TileView.h"
#include "look/Typography.h"

#include "tiles/ClockTile.h"
#include "tiles/ErrorTile.h"
#include "tiles/ForecastWeatherTile.h"
#include "tiles/SkeletonTile.h"
#include "tiles/WeatherTile.h"

#include "widgets/fleet/BrenitTimelineTile.h"
#include "widgets/fleet/TamsholtTile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A new id on each call keeps the entries of several widgets apart within one host.
WidgetSpec spec(WidgetKind kind, std::optional<WidgetConfig> config = std::nullopt)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::move(config)};
}

// The record is looked up on each call, so after changing the host's maps a test calls this again
// to see the effect. With focus set it builds the passive copy for the focus panel.
std::unique_ptr<TileView> make(const WidgetSpec& widget, FakeTileHost& host, bool focus = false)
{
    return std::unique_ptr<TileView>(
        TileFactory::makeTile(widget, host.record(widget), focus, host));
}

// Searches all descendants by title and returns null when the tile has no such button, which is
// how the skeleton test shows that no retry is offered.
ChromeButton* retryButton(TileView& tile)
{
    for (ChromeButton* button : tile.findChildren<ChromeButton*>()) {
        if (button->title() == QLatin1String("Try again"))
            return button;
    }
    return nullptr;
}

// The error tile's message, or nothing for another tile.
std::optional<QString> message(TileView& tile)
{
    // The cast gives null for other tile types, so the result also tells whether an error tile was
    // built.
    const auto* error = dynamic_cast<ErrorTile*>(&tile);
    return error ? std::optional(error->messageLabel().text) : std::nullopt;
}

} // namespace

TEST(TileFactory, AWidgetWithoutDataShowsTheSkeletonUnlessItsLoadFailed)
{
    // No state, idle, loading and loaded-without-payload are all "still loading".
    const std::vector<std::optional<LoadState>> states{
        std::nullopt, LoadState::idle(), LoadState::loading(),
        LoadState::loaded(QDateTime::currentDateTimeUtc())};
    for (const std::optional<LoadState>& state : states) {
        FakeTileHost host;
        const WidgetSpec weather = spec(WidgetKind::weather);
        // An empty entry stands for a widget the host knows nothing about, so nothing is inserted.
        if (state)
            host.states.insert(weather.id, *state);
        const auto tile = make(weather, host);
        EXPECT_NE(dynamic_cast<SkeletonTile*>(tile.get()), nullptr);
        EXPECT_EQ(tile->title(), QStringLiteral("Weather"));
        EXPECT_EQ(retryButton(*tile), nullptr);
    }
}

TEST(TileFactory, AFailedWidgetWithoutDataShowsTheErrorAndRetriesAtOnce)
{
    FakeTileHost host;
    const WidgetSpec weather = spec(WidgetKind::weather);
    host.states.insert(weather.id, LoadState::failed(QStringLiteral("Server returned 503.")));

    const auto tile = make(weather, host);
    // The server answered: the network is not what failed.
    EXPECT_EQ(tile->trailingText(), QStringLiteral("Unavailable"));
    EXPECT_EQ(tile->fixedHeight(), TileMetrics::height(WidgetKind::weather));
    // The sentence is put together from the widget's title in lower case, the failure message and
    // a fixed ending.
    EXPECT_EQ(message(*tile),
              QStringLiteral("Couldn't update weather. Server returned 503. Vantobel will keep "
                             "trying in the background."));
    ChromeButton* button = retryButton(*tile);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(host.retried, std::vector<QUuid>{weather.id});

    // Replaces the state stored for the same id. This time failed() also gets true, and a newly
    // built tile is marked Offline instead of Unavailable.
    host.states.insert(weather.id,
                       LoadState::failed(QStringLiteral("Couldn't connect to the server."), true));
    EXPECT_EQ(make(weather, host)->trailingText(), QStringLiteral("Offline"));
}

// The placeholders of the kinds whose widgets the user names carry that name.
TEST(TileFactory, PlaceholdersOfNamedWidgetsCarryTheirTitle)
{
    WidgetConfig custom;
    custom.custom = CustomConfig{};
    // The spaces are there to be trimmed: the case below expects "Sol Radio".
    custom.custom->title = QStringLiteral("  Sol Radio ");
    WidgetConfig web;
    web.web = WebConfig{};
    web.web->title = QStringLiteral("Team Wiki");
    WidgetConfig untitled;
    // The config exists but has no title set, so the placeholder falls back on the kind's own,
    // "Custom".
    untitled.custom = CustomConfig{};
    const struct {
        WidgetKind kind;
        WidgetConfig config;
        QString title;
    } cases[] = {{WidgetKind::custom, custom, QStringLiteral("Sol Radio")},
                 {WidgetKind::web, web, QStringLiteral("Team Wiki")},
                 {WidgetKind::custom, untitled, QStringLiteral("Custom")}};
    for (const auto& c : cases) {
        FakeTileHost host;
        const WidgetSpec widget = spec(c.kind, c.config);
        // Only the error tile carries a message, so the failed state is needed to check the name
        // in both places, title and sentence.
        host.states.insert(widget.id, LoadState::failed(QStringLiteral("Server returned 503.")));
        const std::unique_ptr<TileView> tile(
            TileFactory::makePlaceholder(widget, host.record(widget), host));
        EXPECT_EQ(tile->title(), c.title);
        // If another tile type came back, the empty string makes the check below fail instead of
        // reading a missing value.
        const QString text = message(*tile).value_or(QString());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Couldn't update ") + c.title.toLower() +
                                    QStringLiteral(". ")))
            << text.toStdString();
    }
}

TEST(TileFactory, TheFailureMessageIsKeptVerbatim)
{
    // Only the title is lowered. The message's own two leading spaces follow the separating one,
    // making three before "odd", and its trailing space makes two after "text".
    EXPECT_EQ(TileFactory::errorText(QStringLiteral("Stocks"), QStringLiteral("  odd:  text ")),
              QStringLiteral("Couldn't update stocks.   odd:  text  Vantobel will keep trying "
                             "in the background."));
}

TEST(TileFactory, RetryDoesNothingOnceTheWindowIsGone)
{
    FakeTileHost host;
    const WidgetSpec news = spec(WidgetKind::news);
    host.states.insert(news.id, LoadState::failed(QStringLiteral("No data available right now.")));
    const auto tile = make(news, host);
    ChromeButton* button = retryButton(*tile);
    ASSERT_NE(button, nullptr);
    // The tile and its button outlive the window object here, so the click still runs the retry
    // callback, which must then leave the host alone.
    host.object.reset();
    button->click();
    EXPECT_TRUE(host.retried.empty());
}

TEST(TileFactory, BoardTilesGetTheirActionsAndSettingsOnlyWhereTheKindHasThem)
{
    for (const WidgetKind kind : WidgetKind::allCases()) {
        FakeTileHost host;
        const WidgetSpec widget = spec(kind);
        const auto tile = make(widget, host);
        // The tile is built without payload or state, so the placeholders must offer these actions
        // too, not only tiles with data.
        ASSERT_TRUE(tile->onRemove && tile->onEnlarge) << kind.rawValue().toStdString();
        EXPECT_EQ(bool(tile->onConfigure), TileFactory::hasSettings(kind))
            << kind.rawValue().toStdString();
    }
    const std::vector<WidgetKind> withoutSettings{
        WidgetKind::calendar, WidgetKind::nowPlaying, WidgetKind::nextLaunch,
        WidgetKind::art,      WidgetKind::earth,      WidgetKind::onThisDay,
        WidgetKind::timer,    WidgetKind::tasks,      WidgetKind::magicEightBall};
    // The count and the loop below work together: each listed kind has no settings, and there are
    // no more such kinds than the list holds. A new kind without settings fails the count until it
    // is added to the list.
    int count = 0;
    for (const WidgetKind kind : WidgetKind::allCases())
        count += TileFactory::hasSettings(kind) ? 0 : 1;
    EXPECT_EQ(count, int(withoutSettings.size()));
    for (const WidgetKind kind : withoutSettings)
        EXPECT_FALSE(TileFactory::hasSettings(kind));
}

TEST(TileFactory, TheTileActionsActOnTheWidgetAsBuilt)
{
    FakeTileHost host;
    const WidgetSpec widget = spec(WidgetKind::stocks);
    const auto tile = make(widget, host);
    // The width is set after building, so the 420 expected below shows that enlarging reports the
    // tile's width at the time of the action.
    tile->resize(420, int(tile->fixedHeight()));
    tile->onRemove();
    tile->onEnlarge();
    tile->onConfigure();
    EXPECT_EQ(host.removed, std::vector<QUuid>{widget.id});
    ASSERT_EQ(host.enlarged.size(), 1u);
    EXPECT_EQ(host.enlarged[0].first, widget.id);
    EXPECT_EQ(host.enlarged[0].second, 420);
    EXPECT_EQ(host.configured, std::vector<QUuid>{widget.id});
}

TEST(TileFactory, AFocusCopyIsPassiveAndPutsTheTextOffsetBack)
{
    // Runs once with no override and once with 1, because the factory must put back what it found;
    // merely clearing the override would pass the first round and fail the second.
    for (const std::optional<int> before : {std::optional<int>(), std::optional<int>(1)}) {
        Typography::setOffsetOverride(before);
        FakeTileHost host;
        const WidgetSpec widget = spec(WidgetKind::weather);
        // No payload is given, so this covers the copy of an error tile.
        host.states.insert(widget.id, LoadState::failed(QStringLiteral("Offline.")));
        const auto copy = make(widget, host, true);
        EXPECT_TRUE(copy->isPreview());
        EXPECT_FALSE(copy->onRemove || copy->onEnlarge || copy->onConfigure);
        // Built at the focus panel's larger text.
        EXPECT_GT(copy->fixedHeight(), TileMetrics::height(WidgetKind::weather));
        EXPECT_EQ(Typography::offsetOverride(), before);
    }
    // The override is global and the last round leaves it at 1, which would change tile heights in
    // later tests.
    Typography::setOffsetOverride(std::nullopt);
}

TEST(TileFactory, StaleAndUpdatedMarksComeFromTheStore)
{
    FakeTileHost host;
    const WidgetSpec widget = spec(WidgetKind::news);
    // Three hours old, and used both as the stale mark and as the time of the last update.
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    host.stale.insert(widget.id, old);
    host.updated.insert(widget.id, old);
    const auto tile = make(widget, host);
    EXPECT_TRUE(tile->isStaleBadgeShown());
    EXPECT_FALSE(tile->toolTip().isEmpty());
    // News tiles show the data's age after their trailing text.
    EXPECT_NE(tile->trailingText(), QStringLiteral("Loading"));

    // An empty host for comparison: without an update time the trailing text stays plain
    // "Loading", with no age added.
    FakeTileHost fresh;
    const auto plain = make(spec(WidgetKind::news), fresh);
    EXPECT_FALSE(plain->isStaleBadgeShown());
    EXPECT_EQ(plain->trailingText(), QStringLiteral("Loading"));
}

TEST(TileFactory, ADataWidgetPlaceholderTakesItsDefinitionsLook)
{
    WidgetConfig config;
    config.template_ = TemplateConfig{QStringLiteral("rates")};
    const WidgetSpec widget = spec(WidgetKind::template_, config);

    FakeTileHost host;
    host.definitions[QStringLiteral("rates")] = TemplatePresentation{
        QStringLiteral("Ferry Times"), QStringLiteral("ferry"), QStringLiteral("#3366CC"), 200};
    // Set before building, since the height is worked out with it: the definition's 200 becomes
    // 216 at an offset of 2.
    Typography::setOffsetOverride(2);
    const auto loading = make(widget, host);
    EXPECT_EQ(loading->title(), QStringLiteral("Ferry Times"));
    EXPECT_EQ(loading->fixedHeight(), 216);

    // The same widget now takes the error path, which must use the definition's title as well, in
    // lower case within the sentence.
    host.states.insert(widget.id, LoadState::failed(QStringLiteral("The response wasn't JSON.")));
    const auto failed = make(widget, host);
    EXPECT_EQ(failed->title(), QStringLiteral("Ferry Times"));
    EXPECT_EQ(message(*failed),
              QStringLiteral("Couldn't update ferry times. The response wasn't JSON. Vantobel "
                             "will keep trying in the background."));
    Typography::setOffsetOverride(std::nullopt);

    // Without its definition the kind's own title stays.
    FakeTileHost bare;
    // template_ is a bare enumerator, so it is wrapped in a WidgetKind to reach title().
    EXPECT_EQ(make(widget, bare)->title(), WidgetKind(WidgetKind::template_).title());
}

TEST(TileFactory, EachKindGetsItsOwnTileFromAPayloadOfItsCase)
{
    WidgetConfig classic;
    classic.weatherLayout = WeatherLayout::classic;
    // Without a config the weather widget gets the forecast layout; the classic layout has to be
    // chosen.
    const WidgetSpec forecast = spec(WidgetKind::weather);
    const WidgetSpec compact = spec(WidgetKind::weather, classic);
    const WidgetSpec wrongCase = spec(WidgetKind::weather);
    const WidgetSpec clock = spec(WidgetKind::clock);

    FakeTileHost host;
    host.payloads[forecast.id] = WidgetPayload{WeatherSnapshot{}};
    host.payloads[compact.id] = WidgetPayload{WeatherSnapshot{}};
    // Left from before a kind change: it counts as no payload.
    host.payloads[wrongCase.id] = WidgetPayload{MoonSnapshot{}};

    // The temporary tile lives until the comparison is done, so the cast pointer may be tested
    // here but not kept.
    EXPECT_NE(dynamic_cast<ForecastWeatherTile*>(make(forecast, host).get()), nullptr);
    EXPECT_NE(dynamic_cast<WeatherTile*>(make(compact, host).get()), nullptr);
    EXPECT_NE(dynamic_cast<SkeletonTile*>(make(wrongCase, host).get()), nullptr);
    // A local kind builds its tile without any payload or state.
    EXPECT_NE(dynamic_cast<ClockTile*>(make(clock, host).get()), nullptr);
}

// The fleet kinds get their tiles; the timeline's range pills save the new range.
TEST(TileFactory, FleetTilesAndTheTimelineRange)
{
    // Overrides the one callback that the range pills use, and keeps each saved config with its
    // widget's id.
    struct Host : FakeTileHost {
        void updateConfig(const QUuid& id, const WidgetConfig& config) override
        {
            saved.emplace_back(id, config);
        }
        std::vector<std::pair<QUuid, WidgetConfig>> saved;
    };
    Host host;
    WidgetConfig config;
    // The range "90d" belongs to the third pill, which is expected to be selected below; the first
    // pill stands for "7d".
    config.brenit = BrenitConfig{QStringLiteral("https://brenit.lan"), 120, QStringLiteral("90d")};
    const WidgetSpec timeline = spec(WidgetKind::brenitTimeline, config);
    const WidgetSpec hub = spec(WidgetKind::tamsholt);
    host.payloads[timeline.id] = WidgetPayload{BrenitTimelineSnapshot{}};
    host.payloads[hub.id] = WidgetPayload{TamsholtSnapshot{}};
    EXPECT_NE(dynamic_cast<TamsholtTile*>(make(hub, host).get()), nullptr);

    const auto tile = make(timeline, host);
    auto* built = dynamic_cast<BrenitTimelineTile*>(tile.get());
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->pills()[2]->selected);
    // Calls the pill's handler directly, so no shown window or pointer event is needed.
    built->pills()[0]->onClick();
    ASSERT_EQ(host.saved.size(), 1u);
    EXPECT_EQ(host.saved[0].first, timeline.id);
    // value() throws if the saved config lacks this part, so the test fails here rather than
    // reading an empty optional.
    const BrenitConfig brenit = host.saved[0].second.brenit.value();
    EXPECT_EQ(brenit.timelineRange, QStringLiteral("7d"));
    // The save carries the whole config, so the host and the refresh time must survive a change of
    // range; a save built from the range alone would lose them.
    EXPECT_EQ(brenit.host, QStringLiteral("https://brenit.lan"));
    EXPECT_EQ(brenit.refreshSeconds, 120);
}

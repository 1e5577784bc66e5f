#include "TileFactory.h"

#include "datawidgets/TemplateDefinition.h"
#include "datawidgets/TemplatePanelTile.h"
#include "datawidgets/TemplateService.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/TileView.h"
#include "look/Typography.h"
#include "platform/AppPreferences.h"
#include "platform/HeaderStatusSettings.h"
#include "store/FetchDispatcher.h"
#include "tiles/AirQualityTile.h"
#include "tiles/CalendarTile.h"
#include "tiles/ClockTile.h"
#include "tiles/CryptoTile.h"
#include "tiles/CurrencyTile.h"
#include "tiles/CustomTile.h"
#include "tiles/ErrorTile.h"
#include "tiles/ForecastWeatherTile.h"
#include "tiles/LinksTile.h"
#include "tiles/MoonTile.h"
#include "tiles/NewsTile.h"
#include "tiles/SkeletonTile.h"
#include "tiles/StocksTile.h"
#include "tiles/SystemTile.h"
#include "tiles/WeatherTile.h"
#include "tiles/WebTile.h"
#include "widgets/desk/CalculatorTile.h"
#include "widgets/desk/TaskListTile.h"
#include "widgets/desk/TimerTile.h"
#include "widgets/fleet/BrenitCounterTile.h"
#include "widgets/fleet/BrenitIntelTile.h"
#include "widgets/fleet/BrenitTile.h"
#include "widgets/fleet/BrenitTimelineTile.h"
#include "widgets/fleet/TamsholtTile.h"
#include "widgets/fun/AnimalTile.h"
#include "widgets/fun/FortuneCookieTile.h"
#include "widgets/fun/HoroscopeTile.h"
#include "widgets/fun/MagicEightBallTile.h"
#include "widgets/fun/TarotTile.h"
#include "widgets/hackernews/HackerNewsBBSTile.h"
#include "widgets/hackernews/HackerNewsPhosphorTile.h"
#include "widgets/music/NowPlayingTile.h"
#include "widgets/music/SpotifySearchTile.h"
#include "widgets/news/NewsTickerTile.h"
#include "widgets/news/OnThisDayTile.h"
#include "widgets/network/GeoIPTile.h"
#include "widgets/network/NetworkTile.h"
#include "widgets/sky/AlmanacTile.h"
#include "widgets/sky/ArtOfDayTile.h"
#include "widgets/sky/AuroraTile.h"
#include "widgets/sky/EarthTile.h"
#include "widgets/sky/NextLaunchTile.h"
#include "widgets/sky/OverheadTile.h"
#include "widgets/weathermaps/RadarTile.h"
#include "widgets/weathermaps/SeismicPulseTile.h"
#include "widgets/weathermaps/TemperatureMapTile.h"
#include "widgets/weathermaps/YearPlaxaTile.h"
#include "widgets/words/WordOfDayTile.h"


#include <algorithm>
#include <array>

namespace {

// Puts the text offset back however the build ends.
class OffsetOverrideScope {
public:
    explicit OffsetOverrideScope(bool focusCopy) : m_saved(Typography::offsetOverride())
    {
        if (focusCopy)
            Typography::setOffsetOverride(TileFactory::focusOffset());
    }
    ~OffsetOverrideScope() { Typography::setOffsetOverride(m_saved); }
    OffsetOverrideScope(const OffsetOverrideScope&) = delete;
    OffsetOverrideScope& operator=(const OffsetOverrideScope&) = delete;

private:
    std::optional<int> m_saved;
};

// The overrides of a data widget's placeholder; absent values fall back on the kind's own.
struct Presentation {
    std::optional<QString> title;
    std::optional<QString> symbol;
    std::optional<TintColor> accent;
    std::optional<qreal> height;
};

struct BuildInput {
    const WidgetSpec& spec;
    const WidgetConfig& config;
    TileHost& host;
    const WidgetPayload* payload; // of the kind's case, or null
};

// A kind's own tile, or null where it needs a payload it does not have: the placeholder
// stands in.
using Builder = TileView* (*)(const BuildInput&);

template <class T> const T* snapshot(const BuildInput& in)
{
    return in.payload ? std::get_if<T>(&in.payload->value) : nullptr;
}

// Runs `action` on the host while the window lives.
template <class F> auto guarded(TileHost& host, F action)
{
    return [guard = QPointer<QObject>(host.guard()), target = &host, action](auto&&... args) {
        if (guard)
            action(*target, std::forward<decltype(args)>(args)...);
    };
}

TileView* buildWeather(const BuildInput& in)
{
    const auto* weather = snapshot<WeatherSnapshot>(in);
    if (!weather)
        return nullptr;
    const QString place = TileFactory::placeName(in.config);
    if (in.config.weatherLayout == WeatherLayout::classic)
        return new WeatherTile(*weather, place);
    return new ForecastWeatherTile(*weather, place);
}

TileView* buildMoon(const BuildInput& in)
{
    const auto* moon = snapshot<MoonSnapshot>(in);
    return moon ? new MoonTile(*moon, in.config.moon.value_or(MoonConfig{})) : nullptr;
}

TileView* buildAir(const BuildInput& in)
{
    const auto* air = snapshot<AirQualitySnapshot>(in);
    return air ? new AirQualityTile(*air, TileFactory::placeName(in.config)) : nullptr;
}

TileView* buildCalendar(const BuildInput& in)
{
    const auto* calendar = snapshot<CalendarSnapshot>(in);
    if (!calendar)
        return nullptr;
    auto* tile = new CalendarTile(*calendar);
    tile->onRequestAccess = guarded(in.host, [](TileHost& host) { host.requestCalendarAccess(); });
    // After a refusal the access question is offered again.
    tile->onOpenSettings = tile->onRequestAccess;
    return tile;
}

TileView* buildNews(const BuildInput& in)
{
    const auto* news = snapshot<Headlines>(in);
    return news ? new NewsTile(news->items, NewsTile::Style::headlines) : nullptr;
}

TileView* buildStocks(const BuildInput& in)
{
    const auto* quotes = snapshot<std::vector<StockQuote>>(in);
    if (!quotes)
        return nullptr;
    auto* tile = new StocksTile(*quotes, int(in.config.effectiveSymbols().size()),
                                in.config.stockChart.value_or(StockChartConfig{}));
    const QUuid id = in.spec.id;
    tile->onRangeChange =
        guarded(in.host, [id](TileHost& host, StockRange range) { host.setStockRange(id, range); });
    return tile;
}

TileView* buildCrypto(const BuildInput& in)
{
    const auto* crypto = snapshot<CryptoSnapshot>(in);
    if (!crypto)
        return nullptr;
    CryptoConfig fallback = CryptoConfig::defaultConfig();
    if (!fallback.watchlist)
        fallback.watchlist = std::vector<QString>{QStringLiteral("BTC"), QStringLiteral("ETH"),
                                                  QStringLiteral("SOL"), QStringLiteral("XRP"),
                                                  QStringLiteral("DOGE")};
    auto* tile = new CryptoTile(*crypto, in.config.crypto.value_or(fallback));
    const QUuid id = in.spec.id;
    tile->onSelectCoin = guarded(
        in.host, [id](TileHost& host, const QString& coin) { host.selectCryptoSymbol(id, coin); });
    tile->onRangeChange = guarded(
        in.host, [id](TileHost& host, CryptoRange range) { host.setCryptoRange(id, range); });
    return tile;
}

TileView* buildCustom(const BuildInput& in)
{
    const auto* custom = snapshot<CustomSnapshot>(in);
    if (!custom)
        return nullptr;
    const QString title =
        in.config.custom ? in.config.custom->effectiveTitle() : QStringLiteral("Custom");
    return new CustomTile(*custom, title);
}

TileView* buildTemplate(const BuildInput& in)
{
    const auto* data = snapshot<TemplateSnapshot>(in);
    if (!data)
        return nullptr;
    const QString id = in.config.template_ ? in.config.template_->definitionID : QString();
    const std::optional<TemplatePresentation> found = in.host.templateDefinition(id);
    if (!found || !found->definition)
        return nullptr;
    return TemplateTileFactory::make(*data, *found->definition);
}

TileView* buildCurrency(const BuildInput& in)
{
    const auto* currency = snapshot<CurrencySnapshot>(in);
    if (!currency)
        return nullptr;
    auto* tile =
        new CurrencyTile(*currency, in.config.currency.value_or(CurrencyConfig::defaultConfig()));
    const QUuid id = in.spec.id;
    tile->onPeriodChange = guarded(in.host, [id](TileHost& host, CurrencyPeriod period) {
        host.setCurrencyPeriod(id, period);
    });
    tile->onSpotlightChange = guarded(in.host, [id](TileHost& host, const QString& code) {
        host.setCurrencySpotlight(id, code);
    });
    return tile;
}

TileView* buildSystem(const BuildInput& in)
{
    const auto* system = snapshot<SystemSnapshot>(in);
    return system ? new SystemTile(*system, in.config.system.value_or(SystemConfig{})) : nullptr;
}

TileView* buildClock(const BuildInput& in)
{
    const SunTimes sun = in.host.weatherSunTimes().value_or(SunTimes{});
    return new ClockTile(in.config.clock.value_or(ClockConfig{}), sun.sunrise, sun.sunset,
                         sun.zone);
}

TileView* buildLinks(const BuildInput& in)
{
    return new LinksTile(in.config.effectiveLinks());
}

TileView* buildWeb(const BuildInput& in)
{
    auto* tile = new WebTile(in.config.web.value_or(WebConfig{}));
    const QUuid id = in.spec.id;
    tile->onOpenSettings = guarded(in.host, [id](TileHost& host) { host.configureWidget(id); });
    return tile;
}

TileView* buildHackerNews(const BuildInput& in)
{
    const auto* stories = snapshot<HackerNewsStories>(in);
    if (!stories)
        return nullptr;
    const HackerNewsConfig config = in.config.hackerNews.value_or(HackerNewsConfig{});
    const QString title = in.config.effectivePulseFeed().name;
    HackerNewsTileBase* tile = nullptr;
    if (config.style == HackerNewsStyle::bbs)
        tile = new HackerNewsBBSTile(stories->items, config, title);
    else
        tile = new HackerNewsPhosphorTile(stories->items, config, title);
    const QUuid id = in.spec.id;
    tile->onTabChange = guarded(
        in.host, [id](TileHost& host, HackerNewsTab tab) { host.updateHackerNewsTab(id, tab); });
    return tile;
}

TileView* buildNewsTicker(const BuildInput& in)
{
    const auto* wire = snapshot<NewsWireItems>(in);
    if (!wire)
        return nullptr;
    const QUuid id = in.spec.id;
    return new NewsTickerTile(wire->items, in.config.newsTicker.value_or(NewsTickerConfig{}),
                              guarded(in.host, [id](TileHost& host, NewsChannel channel) {
                                  host.updateNewsTicker(id, channel);
                              }));
}

TileView* buildOnThisDay(const BuildInput& in)
{
    const auto* day = snapshot<OnThisDaySnapshot>(in);
    return day ? new OnThisDayTile(*day) : nullptr;
}

TileView* buildCalculator(const BuildInput& in)
{
    return new CalculatorTile(in.spec.id, in.config.calculator.value_or(CalculatorConfig{}));
}

// The timer and the task list store each change without a rebuild, so they keep running.
TileView* buildTimer(const BuildInput& in)
{
    const QUuid id = in.spec.id;
    return new TimerTile(id, in.host.activeBoardID(),
                         in.config.timer.value_or(TimerConfig::defaultConfig()),
                         guarded(in.host, [id](TileHost& host, const TimerConfig& config) {
                             host.persistTimer(id, config);
                         }));
}

TileView* buildTasks(const BuildInput& in)
{
    const QUuid id = in.spec.id;
    return new TaskListTile(in.config.taskList.value_or(TaskListConfig::defaultConfig()),
                            guarded(in.host,
                                    [id](TileHost& host, const std::vector<TodoItem>& tasks) {
                                        host.persistTasks(id, tasks);
                                    }));
}

TileView* buildFortuneCookie(const BuildInput& in)
{
    const auto* fortune = snapshot<FortuneSnapshot>(in);
    if (!fortune)
        return nullptr;
    const FortuneCookieConfig config = in.config.fortune.value_or(FortuneCookieConfig{});
    const QUuid id = in.spec.id;
    const qint64 next = config.anotherOffset();
    return new FortuneCookieTile(*fortune, config, guarded(in.host, [id, next](TileHost& host) {
                                     host.updateFortuneCookie(id, next);
                                 }));
}

// A language choice saves the language and builds the word anew; another word moves one on
// from the word shown, counted in the deck it came from.
TileView* buildWordOfDay(const BuildInput& in)
{
    const auto* word = snapshot<WordOfDaySnapshot>(in);
    if (!word)
        return nullptr;
    const WordOfDayConfig config = in.config.wordOfDay.value_or(WordOfDayConfig{});
    const QUuid id = in.spec.id;
    const qint64 next = (word->totalWords > 0 ? config.effectiveWordOffset(word->totalWords)
                                              : config.effectiveWordOffset()) +
                        1;
    return new WordOfDayTile(
        *word, config,
        guarded(in.host,
                [id](TileHost& host, WordLanguage language) {
                    host.updateWordOfDay(id, language, std::nullopt);
                }),
        guarded(in.host,
                [id, next](TileHost& host) { host.updateWordOfDay(id, std::nullopt, next); }));
}

TileView* buildMagicEightBall(const BuildInput&)
{
    return new MagicEightBallTile();
}

TileView* buildHoroscope(const BuildInput& in)
{
    const auto* horoscope = snapshot<HoroscopeSnapshot>(in);
    return horoscope ? new HoroscopeTile(*horoscope) : nullptr;
}

TileView* buildTarot(const BuildInput& in)
{
    const auto* tarot = snapshot<TarotSnapshot>(in);
    return tarot ? new TarotTile(*tarot) : nullptr;
}

TileView* buildAnimalOfDay(const BuildInput& in)
{
    const auto* animal = snapshot<AnimalSnapshot>(in);
    return animal ? new AnimalTile(*animal, in.config.animalOfDay.value_or(AnimalConfig{}).imageFit)
                  : nullptr;
}

TileView* buildNetwork(const BuildInput& in)
{
    const auto* network = snapshot<NetworkSnapshot>(in);
    return network ? new NetworkTile(*network) : nullptr;
}

TileView* buildGeoIP(const BuildInput& in)
{
    const QUuid id = in.spec.id;
    return new GeoIPTile(in.config.geoIP.value_or(GeoIPConfig::defaults()),
                         guarded(in.host, [id](TileHost& host,
                                               const std::vector<GeoIPHistoryEntry>& history) {
                             host.persistGeoIPHistory(id, history);
                         }));
}

// The sky family: each tile draws its snapshot and nothing else.
template <class Tile, class Snapshot> TileView* buildFrom(const BuildInput& in)
{
    const auto* data = snapshot<Snapshot>(in);
    return data ? new Tile(*data) : nullptr;
}

TileView* buildNowPlaying(const BuildInput& in)
{
    const auto* playing = snapshot<NowPlayingSnapshot>(in);
    if (!playing)
        return nullptr;
    auto* tile = new NowPlayingTile(*playing);
    const QUuid id = in.spec.id;
    tile->onCommandSent = guarded(in.host, [id](TileHost& host) { host.playerCommandSent(id); });
    return tile;
}

// The music search loads its own results.
TileView* buildSpotifySearch(const BuildInput& in)
{
    auto* tile = new SpotifySearchTile();
    const QUuid id = in.spec.id;
    tile->onRequestSettings = guarded(in.host, [id](TileHost& host) { host.configureWidget(id); });
    tile->onPlayed = guarded(in.host, [](TileHost& host) { host.musicPlayed(); });
    return tile;
}

// The radar loads its own frames; its place is the configuration's, the widget's, the home
// place or the fallback city.
TileView* buildRadar(const BuildInput& in)
{
    const RadarConfig radar = in.config.radar.value_or(RadarConfig::defaultConfig());
    const Place place = radar.place.value_or(in.config.place.value_or(
        HeaderStatusSettings::place().value_or(FetchDispatcher::fallbackPlace())));
    return new RadarTile(radar, place);
}

TileView* buildSeismic(const BuildInput& in)
{
    const auto* seismic = snapshot<SeismicSnapshot>(in);
    return seismic ? new SeismicPulseTile(in.spec.id, *seismic,
                                          in.config.seismic.value_or(SeismicConfig{}))
                   : nullptr;
}

TileView* buildTemperatureMap(const BuildInput& in)
{
    const auto* map = snapshot<TemperatureMapSnapshot>(in);
    const bool mapOnly = in.config.temperatureMap && in.config.temperatureMap->mapOnly.value_or(false);
    return map ? new TemperatureMapTile(*map, mapOnly) : nullptr;
}

TileView* buildYearPlaxa(const BuildInput& in)
{
    const auto* year = snapshot<YearPlaxaSnapshot>(in);
    if (!year)
        return nullptr;
    auto* tile = new YearPlaxaTile(*year);
    const QUuid id = in.spec.id;
    tile->onYearChange = guarded(in.host, [id](TileHost& host, qint64 chosen) {
        host.setYearPlaxaYear(id, chosen);
    });
    return tile;
}

// The range pills save the widget's new range; the reload brings the new tile.
TileView* buildBrenitTimeline(const BuildInput& in)
{
    const auto* timeline = snapshot<BrenitTimelineSnapshot>(in);
    if (!timeline)
        return nullptr;
    const BrenitConfig brenit = in.config.brenit.value_or(BrenitConfig{});
    const QUuid id = in.spec.id;
    const WidgetConfig config = in.config;
    return new BrenitTimelineTile(
        *timeline, brenit.effectiveTimelineRange(),
        guarded(in.host, [id, config](TileHost& host, const QString& range) {
            WidgetConfig changed = config;
            BrenitConfig settings = changed.brenit.value_or(BrenitConfig{});
            settings.timelineRange = range;
            changed.brenit = settings;
            host.updateConfig(id, changed);
        }));
}

// In the kinds' declaration order. A kind whose tile is not part of the build yet has no
// builder and shows its placeholder, so that every kind can already sit on a board.
const std::array<Builder, WidgetKind::count>& builders()
{
    static const std::array<Builder, WidgetKind::count> table = [] {
        std::array<Builder, WidgetKind::count> t{};
        const auto set = [&t](WidgetKind::Case kind, Builder builder) { t[kind] = builder; };
        set(WidgetKind::weather, &buildWeather);
        set(WidgetKind::moon, &buildMoon);
        set(WidgetKind::air, &buildAir);
        set(WidgetKind::calendar, &buildCalendar);
        set(WidgetKind::news, &buildNews);
        set(WidgetKind::stocks, &buildStocks);
        set(WidgetKind::crypto, &buildCrypto);
        set(WidgetKind::currency, &buildCurrency);
        set(WidgetKind::custom, &buildCustom);
        set(WidgetKind::system, &buildSystem);
        set(WidgetKind::clock, &buildClock);
        set(WidgetKind::links, &buildLinks);
        set(WidgetKind::web, &buildWeb);
        set(WidgetKind::template_, &buildTemplate);
        set(WidgetKind::pulse, &buildHackerNews);
        set(WidgetKind::newsTicker, &buildNewsTicker);
        set(WidgetKind::onThisDay, &buildOnThisDay);
        set(WidgetKind::calculator, &buildCalculator);
        set(WidgetKind::timer, &buildTimer);
        set(WidgetKind::tasks, &buildTasks);
        set(WidgetKind::fortuneCookie, &buildFortuneCookie);
        set(WidgetKind::magicEightBall, &buildMagicEightBall);
        set(WidgetKind::horoscope, &buildHoroscope);
        set(WidgetKind::tarot, &buildTarot);
        set(WidgetKind::animalOfDay, &buildAnimalOfDay);
        set(WidgetKind::wordOfDay, &buildWordOfDay);
        set(WidgetKind::network, &buildNetwork);
        set(WidgetKind::geoIP, &buildGeoIP);
        set(WidgetKind::almanac, &buildFrom<AlmanacTile, AlmanacSnapshot>);
        set(WidgetKind::overhead, &buildFrom<OverheadTile, OverheadSnapshot>);
        set(WidgetKind::aurora, &buildFrom<AuroraTile, AuroraSnapshot>);
        set(WidgetKind::earth, &buildFrom<EarthTile, EarthSnapshot>);
        set(WidgetKind::nextLaunch, &buildFrom<NextLaunchTile, LaunchSnapshot>);
        set(WidgetKind::art, &buildFrom<ArtOfDayTile, ArtOfDaySnapshot>);
        set(WidgetKind::radar, &buildRadar);
        set(WidgetKind::seismicPulse, &buildSeismic);
        set(WidgetKind::temperatureMap, &buildTemperatureMap);
        set(WidgetKind::yearPlaxa, &buildYearPlaxa);
        set(WidgetKind::brenit, &buildFrom<BrenitTile, BrenitSnapshot>);
        set(WidgetKind::brenitCounters, &buildFrom<BrenitCounterTile, BrenitCounterSnapshot>);
        set(WidgetKind::brenitIntel, &buildFrom<BrenitIntelTile, BrenitIntelSnapshot>);
        set(WidgetKind::brenitTimeline, &buildBrenitTimeline);
        set(WidgetKind::tamsholt, &buildFrom<TamsholtTile, TamsholtSnapshot>);
        set(WidgetKind::nowPlaying, &buildNowPlaying);
        set(WidgetKind::spotifySearch, &buildSpotifySearch);
        return t;
    }();
    return table;
}

bool isOneOf(WidgetKind kind, std::initializer_list<WidgetKind::Case> kinds)
{
    return std::find(kinds.begin(), kinds.end(), WidgetKind::Case(kind)) != kinds.end();
}

void finish(TileView* tile, const WidgetSpec& spec, bool focusCopy, TileHost& host)
{
    tile->setStale(host.staleSince(spec.id));
    tile->setLastUpdated(host.lastUpdated(spec.id));
    if (TileFactory::showsUpdatedAge(spec.kind))
        tile->showUpdatedAge(host.lastUpdated(spec.id));

    if (focusCopy) {
        tile->enablePreviewMode();
        return;
    }
    QPointer<QObject> guard = host.guard();
    TileHost* target = &host;
    const WidgetSpec widget = spec;
    tile->onRemove = [guard, target, widget] {
        if (guard)
            target->removeWidget(widget);
    };
    QPointer<TileView> weakTile = tile;
    tile->onEnlarge = [guard, target, widget, weakTile] {
        if (guard && weakTile)
            target->enlargeWidget(widget, weakTile->width());
    };
    if (TileFactory::hasSettings(spec.kind)) {
        tile->onConfigure = [guard, target, id = spec.id] {
            if (guard)
                target->configureWidget(id);
        };
    }
}

} // namespace

bool TileFactory::isLocalKind(WidgetKind kind)
{
    return isOneOf(kind, {WidgetKind::clock, WidgetKind::links, WidgetKind::web,
                          WidgetKind::spotifySearch, WidgetKind::timer, WidgetKind::tasks,
                          WidgetKind::geoIP, WidgetKind::radar, WidgetKind::magicEightBall,
                          WidgetKind::calculator});
}

bool TileFactory::showsUpdatedAge(WidgetKind kind)
{
    return isOneOf(
        kind, {WidgetKind::news, WidgetKind::stocks, WidgetKind::pulse, WidgetKind::newsTicker});
}

bool TileFactory::hasSettings(WidgetKind kind)
{
    return kind.hasSettings();
}

bool TileFactory::payloadMatches(WidgetKind kind, const WidgetPayload& payload)
{
    return !isLocalKind(kind) && payload.kind() == kind;
}

bool TileFactory::hasOwnTile(WidgetKind kind)
{
    return builders()[std::size_t(WidgetKind::Case(kind))] != nullptr;
}

int TileFactory::focusOffset()
{
    return AppPreferences::widgetTextOffset() + 4;
}

QString TileFactory::placeName(const WidgetConfig& config)
{
    return config.place ? config.place->name : QStringLiteral("San Francisco");
}

QString TileFactory::errorText(const QString& title, const QString& message)
{
    return ErrorTile::messageText(title, message);
}

TileView* TileFactory::makeTile(const WidgetSpec& spec, bool focusCopy, TileHost& host)
{
    const OffsetOverrideScope offsetScope(focusCopy);
    const WidgetConfig config = spec.config.value_or(WidgetConfig{});

    TileView* tile = nullptr;
    if (const Builder build = builders()[std::size_t(WidgetKind::Case(spec.kind))]) {
        const WidgetPayload* payload = nullptr;
        bool usable = isLocalKind(spec.kind);
        if (!usable) {
            payload = host.payload(spec.id);
            usable = payload && payloadMatches(spec.kind, *payload);
        }
        // A data widget whose definition is gone shows its placeholder, cached data or not.
        if (usable && spec.kind == WidgetKind::template_) {
            const QString id = config.template_ ? config.template_->definitionID : QString();
            usable = host.templateDefinition(id).has_value();
        }
        if (usable)
            tile = build(BuildInput{spec, config, host, payload});
    }
    if (!tile)
        tile = makePlaceholder(spec, host);
    finish(tile, spec, focusCopy, host);
    return tile;
}

TileView* TileFactory::makePlaceholder(const WidgetSpec& spec, TileHost& host)
{
    Presentation presentation;
    if (spec.kind == WidgetKind::template_) {
        const WidgetConfig config = spec.config.value_or(WidgetConfig{});
        const QString id = config.template_ ? config.template_->definitionID : QString();
        presentation.symbol = QStringLiteral("square.grid.2x2");
        if (const std::optional<TemplatePresentation> definition = host.templateDefinition(id)) {
            presentation.title = definition->title;
            if (definition->icon)
                presentation.symbol = *definition->icon;
            presentation.accent =
                TintColor(TemplateColor::hex(definition->accent, Palette::color(PaletteToken::weather)));
            presentation.height = definition->effectiveHeight + 8.0 * Typography::offset();
        }
    } else if (spec.kind == WidgetKind::custom && spec.config && spec.config->custom) {
        // The title the user gave the widget, as its tile shows it, not the kind's name.
        presentation.title = spec.config->custom->effectiveTitle();
    } else if (spec.kind == WidgetKind::web && spec.config && spec.config->web) {
        presentation.title = spec.config->web->effectiveTitle();
    }

    const LoadState state = host.state(spec.id);
    if (const LoadState::Failed* failed = state.failedState()) {
        QPointer<QObject> guard = host.guard();
        TileHost* target = &host;
        return new ErrorTile(spec.kind, failed->message, presentation.title, presentation.symbol,
                             presentation.accent, presentation.height,
                             [guard, target, id = spec.id] {
                                 if (guard)
                                     target->retry(id);
                             });
    }
    return new SkeletonTile(spec.kind, presentation.title, presentation.symbol, presentation.accent,
                            presentation.height);
}

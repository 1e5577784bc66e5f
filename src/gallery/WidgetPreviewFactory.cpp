#include "WidgetPreviewFactory.h"

#include "datawidgets/TemplatePanelTile.h"
#include "datawidgets/TemplateService.h"
#include "header/PopoverBackgroundView.h"
#include "look/FormKit.h"
#include "look/IconButton.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "platform/HeaderStatusSettings.h"
#include "store/FetchDispatcher.h"
#include "tiles/AirQualityTile.h"
#include "tiles/CalendarTile.h"
#include "tiles/ClockTile.h"
#include "tiles/CryptoTile.h"
#include "tiles/CurrencyTile.h"
#include "tiles/CustomTile.h"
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
#include "widgets/network/GeoIPTile.h"
#include "widgets/network/NetworkTile.h"
#include "widgets/news/NewsTickerTile.h"
#include "widgets/news/OnThisDayTile.h"
#include "widgets/sky/AlmanacTile.h"
#include "widgets/sky/ArtOfDayTile.h"
#include "widgets/sky/AuroraTile.h"
#include "widgets/sky/EarthTile.h"
#include "widgets/sky/NextLaunchTile.h"
#include "widgets/sky/OverheadTile.h"
#include "widgets/weathermaps/RadarTile.h"
#include "widgets/weathermaps/SeismicPulseTile.h"
#include "widgets/weathermaps/SeismicSeenStore.h"
#include "widgets/weathermaps/TemperatureMapTile.h"
#include "widgets/weathermaps/YearPlaxaTile.h"
#include "widgets/words/WordOfDayTile.h"

#include <QLabel>
#include <QPainter>

#include <array>

namespace {

struct PreviewInput {
    const WidgetConfig& config;
    const WidgetPayload* payload;
    const QUuid& widgetID;
};

using Builder = TileView* (*)(const PreviewInput&);

template <class T> const T* snapshot(const PreviewInput& in)
{
    return in.payload ? std::get_if<T>(&in.payload->value) : nullptr;
}

QString placeName(const WidgetConfig& config)
{
    return config.place ? config.place->name : QStringLiteral("San Francisco");
}

TileView* buildWeather(const PreviewInput& in)
{
    const auto* weather = snapshot<WeatherSnapshot>(in);
    if (!weather)
        return nullptr;
    if (in.config.weatherLayout == WeatherLayout::classic)
        return new WeatherTile(*weather, placeName(in.config));
    return new ForecastWeatherTile(*weather, placeName(in.config));
}

TileView* buildMoon(const PreviewInput& in)
{
    const auto* moon = snapshot<MoonSnapshot>(in);
    return moon ? new MoonTile(*moon, in.config.moon.value_or(MoonConfig{})) : nullptr;
}

TileView* buildAir(const PreviewInput& in)
{
    const auto* air = snapshot<AirQualitySnapshot>(in);
    return air ? new AirQualityTile(*air, placeName(in.config)) : nullptr;
}

TileView* buildCalendar(const PreviewInput& in)
{
    const auto* calendar = snapshot<CalendarSnapshot>(in);
    return calendar ? new CalendarTile(*calendar) : nullptr;
}

TileView* buildNews(const PreviewInput& in)
{
    const auto* news = snapshot<Headlines>(in);
    return news ? new NewsTile(news->items, NewsTile::Style::headlines) : nullptr;
}

TileView* buildStocks(const PreviewInput& in)
{
    const auto* quotes = snapshot<std::vector<StockQuote>>(in);
    if (!quotes)
        return nullptr;
    return new StocksTile(*quotes, int(in.config.effectiveSymbols().size()),
                          in.config.stockChart.value_or(StockChartConfig::defaultConfig()));
}

TileView* buildCrypto(const PreviewInput& in)
{
    const auto* crypto = snapshot<CryptoSnapshot>(in);
    if (!crypto)
        return nullptr;
    CryptoConfig fallback = CryptoConfig::defaultConfig();
    fallback.watchlist = std::vector<QString>{QStringLiteral("BTC"), QStringLiteral("ETH"),
                                              QStringLiteral("SOL"), QStringLiteral("XRP"),
                                              QStringLiteral("DOGE")};
    return new CryptoTile(*crypto, in.config.crypto.value_or(fallback));
}

TileView* buildCurrency(const PreviewInput& in)
{
    const auto* currency = snapshot<CurrencySnapshot>(in);
    return currency ? new CurrencyTile(*currency,
                                       in.config.currency.value_or(CurrencyConfig::defaultConfig()))
                    : nullptr;
}

TileView* buildSystem(const PreviewInput& in)
{
    const auto* system = snapshot<SystemSnapshot>(in);
    return system ? new SystemTile(*system, in.config.system.value_or(SystemConfig{})) : nullptr;
}

TileView* buildClock(const PreviewInput& in)
{
    return new ClockTile(in.config.clock.value_or(ClockConfig{}), std::nullopt, std::nullopt,
                         QTimeZone::systemTimeZone());
}

TileView* buildHackerNews(const PreviewInput& in)
{
    const auto* stories = snapshot<HackerNewsStories>(in);
    if (!stories)
        return nullptr;
    const HackerNewsConfig config = in.config.hackerNews.value_or(HackerNewsConfig{});
    const QString title = in.config.effectivePulseFeed().name;
    if (config.style == HackerNewsStyle::bbs)
        return new HackerNewsBBSTile(stories->items, config, title);
    return new HackerNewsPhosphorTile(stories->items, config, title);
}

TileView* buildLinks(const PreviewInput& in)
{
    return new LinksTile(in.config.effectiveLinks());
}

TileView* buildCustom(const PreviewInput& in)
{
    if (const auto* custom = snapshot<CustomSnapshot>(in)) {
        return new CustomTile(*custom, in.config.custom ? in.config.custom->effectiveTitle()
                                                        : QStringLiteral("Custom"));
    }
    CustomSnapshot sample;
    sample.renderer = CustomRenderer::stat;
    sample.value = QStringLiteral("1,284");
    sample.label = QStringLiteral("Active users");
    sample.detail = QStringLiteral("Sample JSON endpoint");
    sample.updated = QDateTime::currentDateTime();
    return new CustomTile(sample, QStringLiteral("Custom"));
}

TileView* buildWeb(const PreviewInput& in)
{
    return new WebTile(in.config.web.value_or(WebConfig{}));
}

TileView* buildNetwork(const PreviewInput& in)
{
    const auto* network = snapshot<NetworkSnapshot>(in);
    return network ? new NetworkTile(*network) : nullptr;
}

// A board's own reading when there is one, else a paused demo track.
TileView* buildNowPlaying(const PreviewInput& in)
{
    if (const auto* playing = snapshot<NowPlayingSnapshot>(in))
        return new NowPlayingTile(*playing);
    NowPlayingSnapshot demo;
    demo.hasTrack = true;
    demo.title = QStringLiteral("Lantern Hours");
    demo.artist = QStringLiteral("Juniper Vale");
    demo.album = QStringLiteral("Harbour Lights");
    demo.duration = 214;
    demo.position = 83;
    demo.source = QStringLiteral("Spotify");
    demo.volume = 60;
    demo.updated = QDateTime::currentDateTimeUtc();
    return new NowPlayingTile(demo);
}

TileView* buildSpotifySearch(const PreviewInput&)
{
    return new SpotifySearchTile();
}

TileView* buildOnThisDay(const PreviewInput& in)
{
    const auto* day = snapshot<OnThisDaySnapshot>(in);
    return day ? new OnThisDayTile(*day) : nullptr;
}

TileView* buildNewsTicker(const PreviewInput& in)
{
    const auto* wire = snapshot<NewsWireItems>(in);
    return wire ? new NewsTickerTile(wire->items,
                                     in.config.newsTicker.value_or(NewsTickerConfig{}),
                                     [](NewsChannel) {})
                : nullptr;
}

TileView* buildTimer(const PreviewInput& in)
{
    // Always a fresh timer: a preview never shows or touches a widget's running one.
    return new TimerTile(in.widgetID, std::nullopt, TimerConfig::defaultConfig(),
                         [](const TimerConfig&) {});
}

TileView* buildTasks(const PreviewInput& in)
{
    TaskListConfig config = in.config.taskList.value_or(TaskListConfig::defaultConfig());
    if (config.tasks.empty())
        config.tasks = WidgetPreviewFactory::demoTasks();
    return new TaskListTile(config, [](const std::vector<TodoItem>&) {});
}

TileView* buildGeoIP(const PreviewInput& in)
{
    GeoIPConfig config = in.config.geoIP.value_or(GeoIPConfig::defaults());
    if (config.history.empty())
        config.history = {GeoIPHistoryEntry{QStringLiteral("8.8.8.8"), QStringLiteral("Google DNS"),
                                            QDateTime::currentDateTime()}};
    return new GeoIPTile(config, [](const std::vector<GeoIPHistoryEntry>&) {});
}

TileView* buildCalculator(const PreviewInput& in)
{
    // The tape of a preview stays in the tile: nothing reaches the user defaults.
    return new CalculatorTile(in.widgetID, in.config.calculator.value_or(CalculatorConfig{}),
                              CalculatorTile::Tape::memory);
}

// The year buttons have no owner to store a year in a preview: they are disabled.
TileView* buildYearPlaxa(const PreviewInput& in)
{
    const auto* year = snapshot<YearPlaxaSnapshot>(in);
    if (!year)
        return nullptr;
    auto* tile = new YearPlaxaTile(*year);
    tile->previousYearButton()->setEnabled(false);
    tile->nextYearButton()->setEnabled(false);
    return tile;
}

TileView* buildTemperatureMap(const PreviewInput& in)
{
    const auto* map = snapshot<TemperatureMapSnapshot>(in);
    const bool mapOnly = in.config.temperatureMap && in.config.temperatureMap->mapOnly.value_or(false);
    return map ? new TemperatureMapTile(*map, mapOnly) : nullptr;
}

// The radar previews a drawn loop over the place's map: nothing is downloaded for it.
TileView* buildRadar(const PreviewInput& in)
{
    const RadarConfig radar = in.config.radar.value_or(RadarConfig::defaultConfig());
    const Place place = radar.place.value_or(in.config.place.value_or(
        HeaderStatusSettings::place().value_or(FetchDispatcher::fallbackPlace())));
    return RadarTile::sample(radar, place);
}

// The earthquakes a preview has seen stay in memory, away from the widget's own list.
TileView* buildSeismic(const PreviewInput& in)
{
    const auto* seismic = snapshot<SeismicSnapshot>(in);
    return seismic ? new SeismicPulseTile(in.widgetID, *seismic,
                                          in.config.seismic.value_or(SeismicConfig{}),
                                          SeismicSeenStore::inMemory())
                   : nullptr;
}

TileView* buildAnimalOfDay(const PreviewInput& in)
{
    const auto* animal = snapshot<AnimalSnapshot>(in);
    return animal ? new AnimalTile(*animal, in.config.animalOfDay.value_or(AnimalConfig{}).imageFit)
                  : nullptr;
}

TileView* buildWordOfDay(const PreviewInput& in)
{
    const auto* word = snapshot<WordOfDaySnapshot>(in);
    return word ? new WordOfDayTile(*word, in.config.wordOfDay.value_or(WordOfDayConfig{}),
                                    [](WordLanguage) {}, [] {})
                : nullptr;
}

TileView* buildFortuneCookie(const PreviewInput& in)
{
    const auto* fortune = snapshot<FortuneSnapshot>(in);
    return fortune ? new FortuneCookieTile(*fortune,
                                           in.config.fortune.value_or(FortuneCookieConfig{}), [] {})
                   : nullptr;
}

TileView* buildMagicEightBall(const PreviewInput&)
{
    return new MagicEightBallTile();
}

// The sky and fun tiles draw their snapshot and nothing else.
template <class Tile, class Snapshot> TileView* buildFrom(const PreviewInput& in)
{
    const auto* data = snapshot<Snapshot>(in);
    return data ? new Tile(*data) : nullptr;
}

// A preview's range pills change nothing.
TileView* buildBrenitTimeline(const PreviewInput& in)
{
    const auto* timeline = snapshot<BrenitTimelineSnapshot>(in);
    if (!timeline)
        return nullptr;
    return new BrenitTimelineTile(*timeline,
                                  in.config.brenit.value_or(BrenitConfig{}).effectiveTimelineRange(),
                                  [](const QString&) {});
}

// One row per kind, in declaration order. A kind without a row has no tile in this build yet
// and previews as unavailable; `template` previews through its definition instead.
const std::array<Builder, WidgetKind::count>& builders()
{
    static const std::array<Builder, WidgetKind::count> table = [] {
        std::array<Builder, WidgetKind::count> rows{};
        const auto set = [&rows](WidgetKind kind, Builder builder) {
            rows[std::size_t(WidgetKind::Case(kind))] = builder;
        };
        set(WidgetKind::weather, &buildWeather);
        set(WidgetKind::moon, &buildMoon);
        set(WidgetKind::horoscope, &buildFrom<HoroscopeTile, HoroscopeSnapshot>);
        set(WidgetKind::tarot, &buildFrom<TarotTile, TarotSnapshot>);
        set(WidgetKind::air, &buildAir);
        set(WidgetKind::calendar, &buildCalendar);
        set(WidgetKind::news, &buildNews);
        set(WidgetKind::stocks, &buildStocks);
        set(WidgetKind::crypto, &buildCrypto);
        set(WidgetKind::currency, &buildCurrency);
        set(WidgetKind::system, &buildSystem);
        set(WidgetKind::clock, &buildClock);
        set(WidgetKind::pulse, &buildHackerNews);
        set(WidgetKind::links, &buildLinks);
        set(WidgetKind::custom, &buildCustom);
        set(WidgetKind::web, &buildWeb);
        set(WidgetKind::nowPlaying, &buildNowPlaying);
        set(WidgetKind::spotifySearch, &buildSpotifySearch);
        set(WidgetKind::yearPlaxa, &buildYearPlaxa);
        set(WidgetKind::nextLaunch, &buildFrom<NextLaunchTile, LaunchSnapshot>);
        set(WidgetKind::art, &buildFrom<ArtOfDayTile, ArtOfDaySnapshot>);
        set(WidgetKind::animalOfDay, &buildAnimalOfDay);
        set(WidgetKind::overhead, &buildFrom<OverheadTile, OverheadSnapshot>);
        set(WidgetKind::earth, &buildFrom<EarthTile, EarthSnapshot>);
        set(WidgetKind::aurora, &buildFrom<AuroraTile, AuroraSnapshot>);
        set(WidgetKind::network, &buildNetwork);
        set(WidgetKind::almanac, &buildFrom<AlmanacTile, AlmanacSnapshot>);
        set(WidgetKind::onThisDay, &buildOnThisDay);
        set(WidgetKind::temperatureMap, &buildTemperatureMap);
        set(WidgetKind::wordOfDay, &buildWordOfDay);
        set(WidgetKind::newsTicker, &buildNewsTicker);
        set(WidgetKind::fortuneCookie, &buildFortuneCookie);
        set(WidgetKind::timer, &buildTimer);
        set(WidgetKind::tasks, &buildTasks);
        set(WidgetKind::geoIP, &buildGeoIP);
        set(WidgetKind::radar, &buildRadar);
        set(WidgetKind::template_, nullptr);
        set(WidgetKind::magicEightBall, &buildMagicEightBall);
        set(WidgetKind::calculator, &buildCalculator);
        set(WidgetKind::seismicPulse, &buildSeismic);
        set(WidgetKind::brenit, &buildFrom<BrenitTile, BrenitSnapshot>);
        set(WidgetKind::brenitCounters, &buildFrom<BrenitCounterTile, BrenitCounterSnapshot>);
        set(WidgetKind::brenitIntel, &buildFrom<BrenitIntelTile, BrenitIntelSnapshot>);
        set(WidgetKind::brenitTimeline, &buildBrenitTimeline);
        set(WidgetKind::tamsholt, &buildFrom<TamsholtTile, TamsholtSnapshot>);
        return rows;
    }();
    return table;
}

struct Header {
    WidgetKind kind;
    QString title;
    QString symbol;
    TintColor accent;
    qreal height = 0;
};

Header headerFor(const WidgetPreviewSubject& subject)
{
    if (const TemplateDefinition* definition = subject.templateDefinition()) {
        return {WidgetKind::template_, definition->title,
                definition->icon.value_or(QStringLiteral("square.grid.2x2")),
                TemplateColor::hex(definition->accent, Palette::weather()),
                definition->effectiveHeight() + 8.0 * Typography::offset()};
    }
    const WidgetKind kind = subject.widgetKind();
    return {kind, kind.title(), kind.symbol(), TintColor(Palette::token(Palette::accentToken(kind))),
            TileMetrics::height(kind)};
}

} // namespace

PreviewUnavailableTile::PreviewUnavailableTile(WidgetKind kind, const QString& title,
                                               const QString& symbol, TintColor accent,
                                               qreal height, QWidget* parent)
    : TileView(kind, title, symbol, QStringLiteral("Preview"), accent, height, parent)
{
    m_message = PaintedText(messageText(), Typography::body(11, QFont::Medium),
                            PaletteToken::textSecondary, Qt::AlignHCenter);
    m_message.maxLines = 2;
}

void PreviewUnavailableTile::layoutContent(QRect rect)
{
    m_message.frame = QRectF(rect.left() + 12, rect.center().y() + 0.5 - 18,
                             std::max(rect.width() - 24, 0), 36);
    update();
}

void PreviewUnavailableTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_message.paint(painter);
}

TileView* WidgetPreviewFactory::makeTile(const WidgetPreviewSubject& subject,
                                         const WidgetConfig& config, const WidgetPayload* payload,
                                         const QUuid& widgetID)
{
    if (const TemplateDefinition* definition = subject.templateDefinition()) {
        const auto* data = payload ? std::get_if<TemplateSnapshot>(&payload->value) : nullptr;
        return data ? TemplateTileFactory::make(*data, *definition) : nullptr;
    }
    const Builder builder = builders()[std::size_t(WidgetKind::Case(subject.widgetKind()))];
    return builder ? builder({config, payload, widgetID}) : nullptr;
}

TileView* WidgetPreviewFactory::loadingTile(const WidgetPreviewSubject& subject)
{
    if (!subject.isTemplate())
        return new SkeletonTile(subject.widgetKind());
    const Header h = headerFor(subject);
    return new SkeletonTile(h.kind, h.title, h.symbol, h.accent, h.height);
}

TileView* WidgetPreviewFactory::unavailableTile(const WidgetPreviewSubject& subject)
{
    const Header h = headerFor(subject);
    return new PreviewUnavailableTile(h.kind, h.title, h.symbol, h.accent, h.height);
}

bool WidgetPreviewFactory::hasPreview(WidgetKind kind)
{
    return builders()[std::size_t(WidgetKind::Case(kind))] != nullptr;
}

bool WidgetPreviewFactory::previewsWithoutFetching(WidgetKind kind)
{
    switch (kind) {
    case WidgetKind::clock:
    case WidgetKind::links:
    case WidgetKind::custom:
    case WidgetKind::web:
    case WidgetKind::spotifySearch:
    case WidgetKind::timer:
    case WidgetKind::tasks:
    case WidgetKind::geoIP:
    case WidgetKind::radar:
    case WidgetKind::magicEightBall:
    case WidgetKind::calculator:
        return true;
    default:
        return false;
    }
}

int WidgetPreviewFactory::previewWidth(const WidgetPreviewSubject& subject)
{
    if (subject.isTemplate())
        return 440;
    return int(TileMetrics::previewWidth(subject.widgetKind()));
}

const std::vector<TodoItem>& WidgetPreviewFactory::demoTasks()
{
    static const std::vector<TodoItem> tasks{
        {QUuid::createUuid(), QStringLiteral("Review pull request"), true},
        {QUuid::createUuid(), QStringLiteral("Plan weekend hike"), false},
        {QUuid::createUuid(), QStringLiteral("Water the plants"), false},
    };
    return tasks;
}

WidgetPreviewChrome::WidgetPreviewChrome(TileView* tile, int width, bool defaultSettings)
    : m_tile(tile)
{
    const int h = int(std::ceil(tile->fixedHeight()));
    tile->enablePreviewMode();
    m_view = new PopoverBackgroundView;
    m_view->setShowsArrow(false);
    m_view->resize(width + 2 * padding, h + 2 * padding + footerHeight);
    tile->setParent(m_view);
    tile->setGeometry(padding, padding, width, h);
    auto* footer = new FormKit::Label(footerText(defaultSettings), false, m_view);
    m_footer = footer;
    m_footer->setFont(Typography::body(9.5, QFont::Medium));
    m_footer->setAlignment(Qt::AlignCenter);
    QPalette colours = m_footer->palette();
    colours.setColor(QPalette::WindowText, Palette::textTertiary());
    m_footer->setPalette(colours);
    m_footer->setGeometry(padding, padding + h + 5, width, 14);
}

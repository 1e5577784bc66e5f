#include "FetchDispatcher.h"

#include "datawidgets/CustomService.h"
#include "datawidgets/TemplateService.h"
#include "datawidgets/TemplateStore.h"
#include "platform/HeaderStatusSettings.h"
#include "services/AirQualityService.h"
#include "services/CalendarService.h"
#include "services/CryptoService.h"
#include "services/CurrencyService.h"
#include "services/MoonService.h"
#include "services/NewsService.h"
#include "services/ServiceError.h"
#include "services/StocksService.h"
#include "services/SystemService.h"
#include "services/WeatherService.h"
#include "widgets/fun/AnimalOfDayService.h"
#include "widgets/fun/FortuneCookieService.h"
#include "widgets/fun/HoroscopeService.h"
#include "widgets/fun/TarotService.h"
#include "widgets/words/WordOfDayDeck.h"
#include "widgets/fleet/BrenitService.h"
#include "widgets/fleet/TamsholtService.h"
#include "widgets/hackernews/HackerNewsService.h"
#include "widgets/music/NowPlayingService.h"
#include "widgets/network/NetworkService.h"
#include "widgets/news/NewsTickerService.h"
#include "widgets/news/OnThisDayService.h"
#include "widgets/sky/AlmanacService.h"
#include "widgets/sky/ArtOfDayService.h"
#include "widgets/sky/AuroraService.h"
#include "widgets/sky/EarthService.h"
#include "widgets/sky/LaunchService.h"
#include "widgets/sky/OverheadService.h"
#include "widgets/network/NetworkService.h"
#include "widgets/weathermaps/SeismicService.h"
#include "widgets/weathermaps/TemperatureMapService.h"
#include "widgets/weathermaps/YearPlaxaService.h"

#include <QLocale>

#include <algorithm>
#include <chrono>

namespace {

// How many items each news list asks for.
constexpr int headlineLimit = 7;
constexpr int pulseFeedLimit = 6;
constexpr int hackerNewsLimit = 20;
constexpr int newsWireLimit = 14;

// The calendar tile's window and length.
constexpr int calendarDays = 7;
constexpr int calendarEvents = 5;

// How long an air-quality answer is reused.
constexpr std::chrono::seconds airCacheLifetime{1500};

std::vector<NewsService::Feed> serviceFeeds(const std::vector<WidgetConfig::Feed>& feeds)
{
    std::vector<NewsService::Feed> out;
    out.reserve(feeds.size());
    for (const auto& feed : feeds)
        out.push_back({feed.id, feed.name, feed.url});
    return out;
}

// Kinds that keep their content in the tile or in their own settings: nothing to fetch.
[[noreturn]] void nothingToFetch()
{
    throw ServiceError::empty();
}

} // namespace

FetchContext FetchContext::current()
{
    FetchContext context;
    context.headerPlace = HeaderStatusSettings::place();
    context.headerCelsius = HeaderStatusSettings::celsius();
    context.localeCelsius = QLocale().measurementSystem() == QLocale::MetricSystem;
    context.timeZone = QTimeZone::systemTimeZone();
    return context;
}

const Place& FetchDispatcher::fallbackPlace()
{
    static const Place place{QStringLiteral("San Francisco"), 37.7749, -122.4194};
    return place;
}

Place FetchDispatcher::widgetPlace(const WidgetConfig& config)
{
    return config.place.value_or(fallbackPlace());
}

Place FetchDispatcher::homePlace(const WidgetConfig& config, const FetchContext& context)
{
    if (config.place)
        return *config.place;
    return context.headerPlace.value_or(fallbackPlace());
}

bool FetchDispatcher::widgetCelsius(const WidgetConfig& config, const FetchContext& context)
{
    return config.usesCelsius.value_or(context.localeCelsius);
}

bool FetchDispatcher::homeCelsius(std::optional<bool> widgetUnit, const FetchContext& context)
{
    if (widgetUnit)
        return *widgetUnit;
    return context.headerCelsius.value_or(context.localeCelsius);
}

int FetchDispatcher::processLimit(const WidgetConfig& config)
{
    const qint64 count = config.system ? config.system->processCount : 6;
    return int(std::clamp<qint64>(count, 4, 6));
}

qint64 FetchDispatcher::wordOfDayIndex(const QDate& day, qint64 offset, qint64 count)
{
    if (count <= 0)
        return 0;
    const qint64 dayOfYear = day.isValid() ? day.dayOfYear() : 1;
    const qint64 year = day.isValid() ? day.year() : 0;
    return ((dayOfYear - 1 + year + offset) % count + count) % count;
}

WidgetPayload FetchDispatcher::fetch(const WidgetSpec& spec, const FetchContext& context)
{
    const WidgetConfig config = spec.config.value_or(WidgetConfig{});
    const auto now = [&context] { return context.now(); };

    switch (WidgetKind::Case(spec.kind)) {
    case WidgetKind::weather:
        // The cached forecast lives 0.8 of the widget's interval, so a scheduled refresh
        // always finds it expired.
        return {
            WeatherService::fetch(widgetPlace(config), widgetCelsius(config, context),
                                  WeatherService::widgetCacheTTL(config.weatherRefreshSeconds))};

    case WidgetKind::moon:
        return {MoonService::snapshot(context.now(), context.timeZone)};

    case WidgetKind::horoscope:
        return {HoroscopeService::fetch(config.horoscope.value_or(HoroscopeConfig{}).sign,
                                        context.now().toTimeZone(context.timeZone))};

    case WidgetKind::tarot:
        return {TarotService::daily(config.tarot.value_or(TarotConfig{}),
                                    context.now().toTimeZone(context.timeZone))};

    case WidgetKind::air:
        return {AirQualityService::fetch(widgetPlace(config), airCacheLifetime,
                                         AirQualityService::Clock{now, context.timeZone})};

    case WidgetKind::calendar: {
        CalendarService::Context calendar = CalendarService::Context::current();
        calendar.now = context.now().toTimeZone(context.timeZone);
        calendar.zone = context.timeZone;
        return {CalendarService::snapshot(calendarDays, calendarEvents, calendar)};
    }

    case WidgetKind::news:
        return {Headlines{
            NewsService::headlines(serviceFeeds(config.effectiveFeeds()), headlineLimit)}};

    case WidgetKind::stocks:
        return {StocksService::fetch(config.effectiveSymbols(),
                                     config.stockChart.value_or(StockChartConfig::defaultConfig()),
                                     now)};

    case WidgetKind::crypto:
        return {CryptoService::fetch(config.crypto.value_or(CryptoConfig::defaultConfig()), now)};

    case WidgetKind::currency:
        return {
            CurrencyService::fetch(config.currency.value_or(CurrencyConfig::defaultConfig()), now)};

    case WidgetKind::system:
        return {SystemService::snapshot(processLimit(config))};

    case WidgetKind::pulse: {
        const WidgetConfig::Feed feed = config.effectivePulseFeed();
        // The front page comes from the search service; its own feed serves when that fails.
        if (HackerNewsService::isDefaultFrontPage(feed)) {
            try {
                const HackerNewsTab tab =
                    config.hackerNews.value_or(HackerNewsConfig{}).tab;
                return {HackerNewsStories{
                    HackerNewsService::fetch(tab, hackerNewsLimit, context.now())}};
            } catch (const std::exception&) {
            }
        }
        return {
            HackerNewsStories{NewsService::pulse(
                {feed.id, feed.name, HackerNewsService::feedAddress(feed)}, pulseFeedLimit)}};
    }

    case WidgetKind::custom:
        // No header values: the service reads the secrets from the keychain itself.
        if (!config.custom)
            throw CustomServiceError::notConfigured();
        return {CustomService::fetch(*config.custom)};

    case WidgetKind::nowPlaying:
        return {NowPlayingService::fetch()};

    case WidgetKind::yearPlaxa:
        return {YearPlaxaService::fetch(homePlace(config, context),
                                        homeCelsius(config.usesCelsius, context),
                                        config.yearPlaxaYear,
                                        config.compareWithPreviousYear.value_or(false),
                                        context.now(), context.timeZone)};

    case WidgetKind::nextLaunch:
        return {LaunchService::fetch(now)};

    case WidgetKind::art:
        return {ArtOfDayService::fetch(now, context.timeZone)};

    case WidgetKind::animalOfDay:
        return {AnimalOfDayService::fetch(config.animalOfDay.value_or(AnimalConfig{}).choice, {},
                                          context.now())};

    case WidgetKind::overhead:
        return {OverheadService::fetch(homePlace(config, context), now)};

    case WidgetKind::earth:
        return {EarthService::fetch(now)};

    case WidgetKind::aurora:
        return {AuroraService::fetch(homePlace(config, context), now)};

    case WidgetKind::network: {
        // Never throws. Without settings: the default target and every line shown.
        const NetworkConfig fallback{NetworkConfig::defaultTarget(), 30, true, true, true, true};
        return {NetworkService::fetch(config.network.value_or(fallback))};
    }

    case WidgetKind::almanac:
        return {AlmanacService::fetch(homePlace(config, context), now, context.timeZone)};

    case WidgetKind::onThisDay:
        return {OnThisDayService::fetch(context.now(), context.timeZone)};

    case WidgetKind::temperatureMap: {
        // The widget's own unit or the home unit; usesCelsius is not read.
        const TemperatureMapConfig map = config.temperatureMap.value_or(TemperatureMapConfig{});
        return {TemperatureMapService::fetch(map.region, map.metric,
                                             homeCelsius(map.celsius, context),
                                             map.effectiveCities(map.region))};
    }

    case WidgetKind::wordOfDay: {
        const WordOfDayConfig word = config.wordOfDay.value_or(WordOfDayConfig{});
        auto snapshot = WidgetSettings::wordOfDaySnapshot(
            WordOfDayDeck::deck(word.level), word, context.now().toTimeZone(context.timeZone));
        if (!snapshot)
            throw ServiceError::empty();
        return {std::move(*snapshot)};
    }

    case WidgetKind::newsTicker:
        return {NewsWireItems{NewsTickerService::fetch(
            config.newsTicker.value_or(NewsTickerConfig{}).channel, newsWireLimit)}};

    case WidgetKind::fortuneCookie:
        return {FortuneCookieService::snapshot(
            config.fortune.value_or(FortuneCookieConfig{}).reducedOffset(),
            context.now().toTimeZone(context.timeZone), context.now())};

    case WidgetKind::template_: {
        const QString id = config.template_ ? config.template_->definitionID : QString();
        const std::optional<TemplateDefinition> definition = TemplateStore::shared().definition(id);
        if (!definition)
            throw TemplateError::missingDefinition(id);
        return {TemplateService::fetch(*definition)};
    }

    case WidgetKind::seismicPulse:
        return {SeismicService::fetch(config.seismic.value_or(SeismicConfig{}),
                                      homePlace(config, context))};

    case WidgetKind::brenit:
        return {BrenitService::fetch(config.brenit.value_or(BrenitConfig{}), spec.id)};

    case WidgetKind::brenitCounters:
        return {BrenitService::fetchCounterSummary(config.brenit.value_or(BrenitConfig{}),
                                                   spec.id)};

    case WidgetKind::brenitIntel:
        return {BrenitService::fetchIntel(config.brenit.value_or(BrenitConfig{}), spec.id)};

    case WidgetKind::brenitTimeline:
        return {BrenitService::fetchTimeline(config.brenit.value_or(BrenitConfig{}), spec.id)};

    case WidgetKind::tamsholt:
        return {TamsholtService::fetch(config.tamsholt.value_or(TamsholtConfig{}), spec.id,
                                       [&context] { return context.now().toUTC(); })};

    case WidgetKind::clock:
    case WidgetKind::links:
    case WidgetKind::web:
    case WidgetKind::spotifySearch:
    case WidgetKind::timer:
    case WidgetKind::tasks:
    case WidgetKind::geoIP:
    case WidgetKind::radar:
    case WidgetKind::magicEightBall:
    case WidgetKind::calculator:
        nothingToFetch();
    }
    nothingToFetch();
}

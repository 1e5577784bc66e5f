#include "WidgetEditors.h"

#include "datawidgets/CustomEditor.h"
#include "datawidgets/TemplateEditor.h"
#include "look/SettingsEditor.h"
#include "platform/HeaderStatusSettings.h"
#include "tiles/ClockEditor.h"
#include "tiles/CurrencyEditor.h"
#include "tiles/ListEditors.h"
#include "tiles/MoonEditor.h"
#include "tiles/SystemEditor.h"
#include "tiles/WeatherEditor.h"
#include "tiles/WebEditor.h"
#include "widgets/desk/CalculatorEditor.h"
#include "widgets/fleet/FleetEditors.h"
#include "widgets/fun/AnimalEditor.h"
#include "widgets/fun/FortuneCookieEditor.h"
#include "widgets/fun/HoroscopeEditor.h"
#include "widgets/fun/TarotEditor.h"
#include "widgets/hackernews/HackerNewsEditor.h"
#include "widgets/music/SpotifySearchEditor.h"
#include "widgets/network/GeoIPEditor.h"
#include "widgets/network/NetworkEditor.h"
#include "widgets/news/NewsTickerEditor.h"
#include "widgets/weathermaps/RadarEditor.h"
#include "widgets/weathermaps/SeismicEditor.h"
#include "widgets/weathermaps/TemperatureMapEditor.h"
#include "widgets/weathermaps/TemperatureMapService.h"
#include "widgets/weathermaps/YearPlaxaEditor.h"
#include "widgets/words/WordOfDayEditor.h"

#include <array>

namespace {

using Factory = WidgetEditors::Factory;

SettingsEditor* calculator(const WidgetSpec&, const WidgetConfig& base)
{
    return new CalculatorEditor(base.calculator.value_or(CalculatorConfig{}));
}
SettingsEditor* seismic(const WidgetSpec&, const WidgetConfig& base)
{
    return new SeismicEditor(base.seismic.value_or(SeismicConfig{}));
}
SettingsEditor* horoscope(const WidgetSpec&, const WidgetConfig& base)
{
    return new HoroscopeEditor(base.horoscope.value_or(HoroscopeConfig{}));
}
SettingsEditor* tarot(const WidgetSpec&, const WidgetConfig& base)
{
    return new TarotEditor(base.tarot.value_or(TarotConfig{}));
}
SettingsEditor* moon(const WidgetSpec&, const WidgetConfig& base)
{
    return new MoonEditor(base.moon.value_or(MoonConfig{}));
}
SettingsEditor* newsTicker(const WidgetSpec&, const WidgetConfig& base)
{
    return new NewsTickerEditor(base.newsTicker.value_or(NewsTickerConfig{}));
}
SettingsEditor* system(const WidgetSpec&, const WidgetConfig& base)
{
    return new SystemEditor(base.system.value_or(SystemConfig{}));
}
SettingsEditor* animal(const WidgetSpec&, const WidgetConfig& base)
{
    return new AnimalEditor(base.animalOfDay.value_or(AnimalConfig{}));
}

SettingsEditor* weather(const WidgetSpec&, const WidgetConfig& base)
{
    return new WeatherEditor(base, true, true, true);
}
SettingsEditor* air(const WidgetSpec&, const WidgetConfig& base)
{
    return new WeatherEditor(base, false, false, false);
}
// Aircraft overhead, aurora and almanac: the place and the unit.
SettingsEditor* placeAndUnit(const WidgetSpec&, const WidgetConfig& base)
{
    return new WeatherEditor(base, true, false, false);
}
SettingsEditor* radar(const WidgetSpec&, const WidgetConfig& base)
{
    const RadarConfig config = base.radar.value_or(RadarConfig::defaultConfig());
    Place fallback = WeatherEditor::defaultPlace();
    if (config.place)
        fallback = *config.place;
    else if (base.place)
        fallback = *base.place;
    else if (const std::optional<Place> home = HeaderStatusSettings::place())
        fallback = *home;
    return new RadarEditor(config, fallback);
}
SettingsEditor* news(const WidgetSpec&, const WidgetConfig& base)
{
    return new FeedEditor(base.effectiveFeeds(), false);
}
SettingsEditor* stocks(const WidgetSpec&, const WidgetConfig& base)
{
    return new SymbolsEditor(base.effectiveSymbols(),
                             base.stockChart.value_or(StockChartConfig::defaultConfig()));
}
SettingsEditor* links(const WidgetSpec&, const WidgetConfig& base)
{
    return new LinksEditor(base.effectiveLinks());
}
SettingsEditor* crypto(const WidgetSpec&, const WidgetConfig& base)
{
    return new CryptoEditor(base.crypto.value_or(CryptoConfig::defaultConfig()));
}
SettingsEditor* currency(const WidgetSpec&, const WidgetConfig& base)
{
    return new CurrencyEditor(base.currency.value_or(CurrencyConfig::defaultConfig()));
}
SettingsEditor* clock(const WidgetSpec&, const WidgetConfig& base)
{
    return new ClockEditor(base.clock.value_or(ClockConfig{}));
}
// The cities a temperature map may plot.
std::vector<TemperatureMapCity> temperatureMapCatalog()
{
    return TemperatureMapService::catalog();
}
SettingsEditor* temperatureMap(const WidgetSpec&, const WidgetConfig& base)
{
    return new TemperatureMapEditor(base.temperatureMap.value_or(TemperatureMapConfig{}),
                                    temperatureMapCatalog());
}
SettingsEditor* wordOfDay(const WidgetSpec&, const WidgetConfig& base)
{
    return new WordOfDayEditor(base.wordOfDay.value_or(WordOfDayConfig{}));
}
SettingsEditor* fortune(const WidgetSpec&, const WidgetConfig& base)
{
    return new FortuneCookieEditor(base.fortune.value_or(FortuneCookieConfig{}));
}
SettingsEditor* geoIP(const WidgetSpec&, const WidgetConfig& base)
{
    return new GeoIPEditor(base.geoIP.value_or(GeoIPConfig::defaults()));
}
SettingsEditor* hackerNews(const WidgetSpec&, const WidgetConfig& base)
{
    return new HackerNewsEditor(base);
}
SettingsEditor* yearPlaxa(const WidgetSpec&, const WidgetConfig& base)
{
    return new YearPlaxaEditor(base);
}
SettingsEditor* custom(const WidgetSpec&, const WidgetConfig& base)
{
    return new CustomEditor(base.custom.value_or(CustomConfig{}));
}
SettingsEditor* network(const WidgetSpec&, const WidgetConfig& base)
{
    return new NetworkEditor(base.network.value_or(
        NetworkConfig{NetworkConfig::defaultTarget(), 30, true, true, true, true}));
}
SettingsEditor* web(const WidgetSpec&, const WidgetConfig& base)
{
    return new WebEditor(base.web.value_or(WebConfig{}));
}
SettingsEditor* spotifySearch(const WidgetSpec&, const WidgetConfig&)
{
    return new SpotifySearchEditor();
}
SettingsEditor* dataWidget(const WidgetSpec&, const WidgetConfig& base)
{
    return new TemplateEditor(base.template_.value_or(TemplateConfig{}));
}

SettingsEditor* brenit(const WidgetSpec& spec, const WidgetConfig& base)
{
    return new BrenitEditor(base.brenit.value_or(BrenitConfig{}), spec.id);
}

SettingsEditor* tamsholt(const WidgetSpec& spec, const WidgetConfig& base)
{
    return new TamsholtEditor(base.tamsholt.value_or(TamsholtConfig{}), spec.id);
}

using Table = std::array<Factory, WidgetKind::count>;

const Table& table()
{
    static const Table rows = [] {
        Table t{};
        const auto set = [&t](WidgetKind kind, Factory make) {
            t[std::size_t(WidgetKind::Case(kind))] = make;
        };
        set(WidgetKind::weather, &weather);
        set(WidgetKind::moon, &moon);
        set(WidgetKind::horoscope, &horoscope);
        set(WidgetKind::tarot, &tarot);
        set(WidgetKind::air, &air);
        set(WidgetKind::news, &news);
        set(WidgetKind::stocks, &stocks);
        set(WidgetKind::crypto, &crypto);
        set(WidgetKind::currency, &currency);
        set(WidgetKind::system, &system);
        set(WidgetKind::clock, &clock);
        set(WidgetKind::pulse, &hackerNews);
        set(WidgetKind::links, &links);
        set(WidgetKind::yearPlaxa, &yearPlaxa);
        set(WidgetKind::animalOfDay, &animal);
        set(WidgetKind::overhead, &placeAndUnit);
        set(WidgetKind::aurora, &placeAndUnit);
        set(WidgetKind::almanac, &placeAndUnit);
        set(WidgetKind::temperatureMap, &temperatureMap);
        set(WidgetKind::wordOfDay, &wordOfDay);
        set(WidgetKind::newsTicker, &newsTicker);
        set(WidgetKind::fortuneCookie, &fortune);
        set(WidgetKind::geoIP, &geoIP);
        set(WidgetKind::radar, &radar);
        set(WidgetKind::calculator, &calculator);
        set(WidgetKind::seismicPulse, &seismic);
        set(WidgetKind::custom, &custom);
        set(WidgetKind::network, &network);
        set(WidgetKind::web, &web);
        set(WidgetKind::template_, &dataWidget);
        set(WidgetKind::brenit, &brenit);
        set(WidgetKind::brenitCounters, &brenit);
        set(WidgetKind::brenitIntel, &brenit);
        set(WidgetKind::brenitTimeline, &brenit);
        set(WidgetKind::tamsholt, &tamsholt);
        set(WidgetKind::spotifySearch, &spotifySearch);
        return t;
    }();
    return rows;
}

} // namespace

namespace WidgetEditors {

SettingsEditor* make(const WidgetSpec& spec, const WidgetConfig& base)
{
    const Factory factory = table()[std::size_t(WidgetKind::Case(spec.kind))];
    return factory ? factory(spec, base) : nullptr;
}

bool hasEditor(WidgetKind kind)
{
    return table()[std::size_t(WidgetKind::Case(kind))] != nullptr;
}

} // namespace WidgetEditors

/*
 * Ties each built-in widget kind to the functions that make its tile, refresh it and edit its
 * settings, by handing one record per kind to KindLooks::add. The build functions take their
 * values from a TileInput and give a null pointer when a payload they need is absent. The update
 * functions get a tile that already exists, check its class and the new payload, and pass the
 * values on; false means that the tile did not take them. Where settings are absent, an editor
 * starts from the same default as the tile of its kind. What a user does on a tile goes back to
 * its TileHost through guardedAction.
 */
#include "BuiltInKindLooks.h"

#include "look/KindLooks.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/AirQualityTile.h"
#include "tiles/CalendarTile.h"
#include "tiles/ClockEditor.h"
#include "tiles/ClockTile.h"
#include "tiles/CryptoTile.h"
#include "tiles/CurrencyEditor.h"
#include "tiles/CurrencyTile.h"
#include "tiles/ForecastWeatherTile.h"
#include "tiles/LinksTile.h"
#include "tiles/ListEditors.h"
#include "tiles/MoonEditor.h"
#include "tiles/MoonTile.h"
#include "tiles/NewsTile.h"
#include "tiles/StocksTile.h"
#include "tiles/SystemEditor.h"
#include "tiles/SystemTile.h"
#include "tiles/WeatherEditor.h"
#include "tiles/WeatherTile.h"
#include "tiles/WebEditor.h"
#include "tiles/WebTile.h"

namespace {

// A config without a place still gives a name, so the weather and air tiles can be built for it.
// Only the name is filled in here; the readings come from the payload.
QString placeName(const WidgetConfig& config)
{
    return config.place ? config.place->name : QStringLiteral("San Francisco");
}

// The tile says when its data was fetched, which the record knows even when the data came
// from the cache after a restart; the snapshot's own stamp is only the fallback.
TileView* buildWeather(const TileInput& in)
{
    // Null when the input holds no weather. The null result then goes to the caller, which has to
    // be ready for it.
    const auto* weather = in.payload<WeatherSnapshot>();
    if (!weather)
        return nullptr;
    // A copy, since the payload is reached through a const pointer and the stamp is to be changed
    // for this tile alone.
    WeatherSnapshot shown = *weather;
    if (in.record.lastUpdated)
        shown.updated = *in.record.lastUpdated;
    const QString place = placeName(in.config);
    // updateWeather makes the same choice between the two classes, so both must be changed
    // together. A class built here but not expected there would turn down each update.
    if (in.config.weatherLayout == WeatherLayout::classic)
        return new WeatherTile(shown, place);
    return new ForecastWeatherTile(shown, place);
}

// Puts the record's time over the snapshot's own, as buildWeather does, so that a refreshed tile
// and a new one show the same time for the same record.
bool updateWeather(TileView& tile, const WidgetConfig& config, const TileRecord& record)
{
    const auto* weather = record.payloadAs<WeatherSnapshot>();
    if (!weather)
        return false;
    WeatherSnapshot shown = *weather;
    if (record.lastUpdated)
        shown.updated = *record.lastUpdated;
    // The config is the current one, while the tile may have been built for the other layout. If a
    // WeatherTile is on screen and the layout is no longer classic, the cast to
    // ForecastWeatherTile gives null, and the answer is false with the tile left as it was.
    if (config.weatherLayout == WeatherLayout::classic) {
        auto* compact = qobject_cast<WeatherTile*>(&tile);
        return compact && compact->showSnapshot(shown);
    }
    auto* forecast = qobject_cast<ForecastWeatherTile*>(&tile);
    return forecast && forecast->showSnapshot(shown);
}

// A config without moon settings gets a plain MoonConfig. moonEditor falls back to the same one,
// so the editor opens on what the tile was built from.
TileView* buildMoon(const TileInput& in)
{
    const auto* moon = in.payload<MoonSnapshot>();
    return moon ? new MoonTile(*moon, in.config.moon.value_or(MoonConfig{})) : nullptr;
}

// The config has no name because it is not read: only the new snapshot reaches the tile, so a
// change of the moon settings does not get in this way.
bool updateMoon(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<MoonTile*>(&tile);
    const auto* moon = record.payloadAs<MoonSnapshot>();
    // The order matters: both pointers are tested before the snapshot is dereferenced. With both
    // set, the tile's own answer decides.
    return shown && moon && shown->showSnapshot(*moon);
}

// The place name goes in at construction only. updateAir passes just the snapshot, so another city
// needs a new tile.
TileView* buildAir(const TileInput& in)
{
    const auto* air = in.payload<AirQualitySnapshot>();
    return air ? new AirQualityTile(*air, placeName(in.config)) : nullptr;
}

// Can be false even for the right tile and payload: showSnapshot turns down an index of another
// band and a trend that comes or goes. Such a reading has to go through buildAir.
bool updateAir(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<AirQualityTile*>(&tile);
    const auto* air = record.payloadAs<AirQualitySnapshot>();
    return shown && air && shown->showSnapshot(*air);
}

TileView* buildCalendar(const TileInput& in)
{
    const auto* calendar = in.payload<CalendarSnapshot>();
    if (!calendar)
        return nullptr;
    auto* tile = new CalendarTile(*calendar);
    // A preview keeps both callbacks empty. The tile tests them before a call, so a click on its
    // button does nothing there.
    if (in.preview)
        return tile;
    // Setting this after construction is early enough, as the button reads the callback when it is
    // clicked. The host comes in as an argument when the action runs; the lambda itself holds no
    // reference to it.
    tile->onRequestAccess =
        guardedAction(in.host, [](TileHost& host) { host.requestCalendarAccess(); });
    // After a refusal the access question is offered again.
    tile->onOpenSettings = tile->onRequestAccess;
    return tile;
}

// False as well when the access state changes or when the list goes from empty to filled or back,
// since CalendarTile settles in its constructor whether it shows rows or a message.
bool updateCalendar(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<CalendarTile*>(&tile);
    const auto* calendar = record.payloadAs<CalendarSnapshot>();
    return shown && calendar && shown->showSnapshot(*calendar);
}

// Only the items of the payload are handed over, with a fixed style; the config plays no part
// here.
TileView* buildNews(const TileInput& in)
{
    const auto* news = in.payload<Headlines>();
    return news ? new NewsTile(news->items, NewsTile::Style::headlines) : nullptr;
}

bool updateNews(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<NewsTile*>(&tile);
    const auto* news = record.payloadAs<Headlines>();
    return shown && news && shown->showItems(news->items);
}

TileView* buildStocks(const TileInput& in)
{
    const auto* quotes = in.payload<std::vector<StockQuote>>();
    if (!quotes)
        return nullptr;
    // The number of symbols set is passed beside the quotes because the two may differ: with five
    // symbols and three quotes received, the tile gets the three quotes and the number 5.
    auto* tile = new StocksTile(*quotes, int(in.config.effectiveSymbols().size()),
                                in.config.stockChart.value_or(StockChartConfig::defaultConfig()));
    // Copied so that the lambda owns its id. A reference to the input could be dead by the time
    // the user picks a range.
    const QUuid id = in.spec.id;
    tile->onRangeChange = guardedAction(
        in.host, [id](TileHost& host, StockRange range) { host.setStockRange(id, range); });
    return tile;
}

// The symbol count is read from the current config each time, so a changed list is taken into
// account with the new quotes. The chart settings are not passed on.
bool updateStocks(TileView& tile, const WidgetConfig& config, const TileRecord& record)
{
    auto* shown = qobject_cast<StocksTile*>(&tile);
    const auto* quotes = record.payloadAs<std::vector<StockQuote>>();
    return shown && quotes && shown->showQuotes(*quotes, int(config.effectiveSymbols().size()));
}

TileView* buildCrypto(const TileInput& in)
{
    const auto* crypto = in.payload<CryptoSnapshot>();
    if (!crypto)
        return nullptr;
    auto* tile = new CryptoTile(*crypto, in.config.crypto.value_or(CryptoConfig::defaultConfig()));
    // Both actions capture their own copy of this id, which tells the host whose coin or range to
    // change.
    const QUuid id = in.spec.id;
    tile->onSelectCoin = guardedAction(
        in.host, [id](TileHost& host, const QString& coin) { host.selectCryptoSymbol(id, coin); });
    tile->onRangeChange = guardedAction(
        in.host, [id](TileHost& host, CryptoRange range) { host.setCryptoRange(id, range); });
    return tile;
}

// Takes the new snapshot alone. The crypto settings are not looked at, unlike in updateCurrency,
// which hands its settings over with the rates.
bool updateCrypto(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<CryptoTile*>(&tile);
    const auto* crypto = record.payloadAs<CryptoSnapshot>();
    return shown && crypto && shown->showSnapshot(*crypto);
}

TileView* buildCurrency(const TileInput& in)
{
    const auto* currency = in.payload<CurrencySnapshot>();
    if (!currency)
        return nullptr;
    auto* tile =
        new CurrencyTile(*currency, in.config.currency.value_or(CurrencyConfig::defaultConfig()));
    // The tile reports just the period or the currency code; the id is added here, so the tile
    // need not know which widget it belongs to.
    const QUuid id = in.spec.id;
    tile->onPeriodChange = guardedAction(in.host, [id](TileHost& host, CurrencyPeriod period) {
        host.setCurrencyPeriod(id, period);
    });
    tile->onSpotlightChange = guardedAction(in.host, [id](TileHost& host, const QString& code) {
        host.setCurrencySpotlight(id, code);
    });
    return tile;
}

// Uses the same fallback as buildCurrency, so a tile built from the default settings is also
// refreshed with them.
bool updateCurrency(TileView& tile, const WidgetConfig& config, const TileRecord& record)
{
    auto* shown = qobject_cast<CurrencyTile*>(&tile);
    const auto* currency = record.payloadAs<CurrencySnapshot>();
    return shown && currency &&
           shown->showSnapshot(*currency,
                               config.currency.value_or(CurrencyConfig::defaultConfig()));
}

TileView* buildSystem(const TileInput& in)
{
    const auto* system = in.payload<SystemSnapshot>();
    return system ? new SystemTile(*system, in.config.system.value_or(SystemConfig{})) : nullptr;
}

bool updateSystem(TileView& tile, const WidgetConfig&, const TileRecord& record)
{
    auto* shown = qobject_cast<SystemTile*>(&tile);
    const auto* system = record.payloadAs<SystemSnapshot>();
    return shown && system && shown->showSnapshot(*system);
}

// Needs no payload and so does not answer null: absent clock settings and absent sun times are
// replaced by default ones. The kind is registered without an update function, so the sun times
// are handed over at construction only.
TileView* buildClock(const TileInput& in)
{
    const SunTimes sun = in.record.sunTimes.value_or(SunTimes{});
    return new ClockTile(in.config.clock.value_or(ClockConfig{}), sun.sunrise, sun.sunset,
                         sun.zone);
}

// Built from the config alone, with the same list that linksEditor opens on.
TileView* buildLinks(const TileInput& in)
{
    return new LinksTile(in.config.effectiveLinks());
}

TileView* buildWeb(const TileInput& in)
{
    auto* tile = new WebTile(in.config.web.value_or(WebConfig{}));
    // As with the calendar, a preview gets no action, so it cannot open the settings of a widget.
    if (in.preview)
        return tile;
    const QUuid id = in.spec.id;
    tile->onOpenSettings =
        guardedAction(in.host, [id](TileHost& host) { host.configureWidget(id); });
    return tile;
}

// Registered by address as heightNow, so the height is worked out at each call and not once at
// registration. Both arguments are fixed: the symbols and chart style of a widget have no
// influence on it.
qreal stocksHeight()
{
    return TileMetrics::stocksHeight(4, StockChartStyle::candlestick);
}

// Worked out at each call like stocksHeight, and for 6 whatever number of links a config holds.
qreal linksHeight()
{
    return TileMetrics::linksHeight(6);
}

// The enlarged focus copy of the crypto tile needs room for its larger chart.
qreal cryptoHeight()
{
    // With an offset of 0 and no override the height is 474. An offset of 2 makes it 474 + 16 =
    // 490, and 522 with an override as well; a negative offset lowers it.
    return 474 + 8.0 * Typography::offset() + (Typography::offsetOverride() ? 32 : 0);
}

// The spec is not used, here or in the other editor functions. It stays in the parameter list
// because they share one signature, the one the editor field is given.
SettingsEditor* weatherEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new WeatherEditor(base, true, true, true);
}

SettingsEditor* moonEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new MoonEditor(base.moon.value_or(MoonConfig{}));
}

// Air quality uses the editor class of the weather, with its three switches off instead of on.
SettingsEditor* airEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new WeatherEditor(base, false, false, false);
}

SettingsEditor* newsEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new FeedEditor(base.effectiveFeeds(), false);
}

// Opens on the symbols that buildStocks counts and on the same default chart settings.
SettingsEditor* stocksEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new SymbolsEditor(base.effectiveSymbols(),
                             base.stockChart.value_or(StockChartConfig::defaultConfig()));
}

SettingsEditor* cryptoEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new CryptoEditor(base.crypto.value_or(CryptoConfig::defaultConfig()));
}

SettingsEditor* currencyEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new CurrencyEditor(base.currency.value_or(CurrencyConfig::defaultConfig()));
}

SettingsEditor* systemEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new SystemEditor(base.system.value_or(SystemConfig{}));
}

SettingsEditor* clockEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new ClockEditor(base.clock.value_or(ClockConfig{}));
}

SettingsEditor* linksEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new LinksEditor(base.effectiveLinks());
}

SettingsEditor* webEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new WebEditor(base.web.value_or(WebConfig{}));
}

// No value means that there are no web settings at all, which a caller can tell from a title that
// is merely empty.
std::optional<QString> webTitle(const WidgetConfig& config)
{
    if (!config.web)
        return std::nullopt;
    return config.web->effectiveTitle();
}

} // namespace

// Fields left out of a record keep the defaults of its type. Designated initialisers must follow
// the order in which the members are declared, so a new field has to be put in its right place in
// each record, or the code does not compile.
void registerBuiltInKindLooks()
{
    using G = GalleryGroup;
    using T = PaletteToken;
    // startsAtHomePlace is set for weather and air, the two kinds whose build functions ask for a
    // place name.
    KindLooks::add({
        .kind = WidgetKind::weather,
        .accent = T::weather,
        .height = 328,
        .heightFollowsContent = true,
        .previewWidth = 390,
        .drawsFetchTime = true,
        .group = G::briefing,
        .startsAtHomePlace = true,
        .editor = &weatherEditor,
        .windowSize = {700, 560},
        .hint = QStringLiteral("Choose where the forecast comes from, which units to show, and "
                               "how the tile is laid out. Forecast Bands is the default."),
        .build = &buildWeather,
        .update = &updateWeather,
    });
    // Gives neither height nor heightNow, like air and calendar, so both fields keep their
    // defaults.
    KindLooks::add({
        .kind = WidgetKind::moon,
        .accent = T::moon,
        .previewWidth = 372,
        .group = G::briefing,
        .editor = &moonEditor,
        .windowSize = {700, 420},
        .hint = QStringLiteral(
            "Choose which moon details to show. The disc, phase, and illumination stay."),
        .build = &buildMoon,
        .update = &updateMoon,
    });
    KindLooks::add({
        .kind = WidgetKind::air,
        .accent = T::air,
        .previewWidth = 372,
        .group = G::briefing,
        .startsAtHomePlace = true,
        .editor = &airEditor,
        .windowSize = {700, 360},
        .hint = QStringLiteral("Choose the city whose air quality to show. Values are hourly."),
        .build = &buildAir,
        .update = &updateAir,
    });
    // The one record without an editor and a hint; a window size is given all the same.
    KindLooks::add({
        .kind = WidgetKind::calendar,
        .accent = T::system,
        .previewWidth = 372,
        .group = G::briefing,
        .windowSize = {700, 300},
        .build = &buildCalendar,
        .update = &updateCalendar,
    });
    KindLooks::add({
        .kind = WidgetKind::news,
        .accent = T::news,
        .height = 328,
        .previewWidth = 430,
        .showsUpdatedAge = true,
        .group = G::briefing,
        .editor = &newsEditor,
        .windowSize = {700, 430},
        .hint = QStringLiteral("Any RSS or Atom feed works. Feeds that fail are skipped."),
        .build = &buildNews,
        .update = &updateNews,
    });
    // heightNow stands in for a fixed height: the pointer is stored, and stocksHeight runs when it
    // is called.
    KindLooks::add({
        .kind = WidgetKind::stocks,
        .accent = T::markets,
        .heightNow = &stocksHeight,
        .heightFollowsContent = true,
        .previewWidth = 430,
        .showsUpdatedAge = true,
        .group = G::markets,
        .editor = &stocksEditor,
        .windowSize = {700, 470},
        .hint = QStringLiteral("Symbols and chart style. Candles use Yahoo intraday data for 1D "
                               "and 1W; quotes stay on Nasdaq."),
        .build = &buildStocks,
        .update = &updateStocks,
    });
    // Opens the settings on adding, as currency and web do: their tiles start from defaults that
    // the user will mostly want to replace.
    KindLooks::add({
        .kind = WidgetKind::crypto,
        .accent = T::crypto,
        .heightNow = &cryptoHeight,
        .group = G::markets,
        .opensSettingsWhenAdded = true,
        .editor = &cryptoEditor,
        .windowSize = {700, 700},
        .hint = QStringLiteral("Build a watchlist of up to 10 Kraken USD pairs. Click a coin in "
                               "the tile to make it the hero chart; 24H changes come from "
                               "CoinGecko."),
        .build = &buildCrypto,
        .update = &updateCrypto,
    });
    KindLooks::add({
        .kind = WidgetKind::currency,
        .accent = T::currency,
        .height = 360,
        .previewWidth = 480,
        .group = G::markets,
        .opensSettingsWhenAdded = true,
        .editor = &currencyEditor,
        .windowSize = {700, 620},
        .hint = QStringLiteral("Choose a base currency and up to 10 currencies to compare. "
                               "Switch between day, week, and month changes right on the tile."),
        .build = &buildCurrency,
        .update = &updateCurrency,
    });
    KindLooks::add({
        .kind = WidgetKind::system,
        .accent = T::system,
        .height = 420,
        .previewWidth = 430,
        .group = G::markets,
        .editor = &systemEditor,
        .windowSize = {700, 400},
        .hint = QStringLiteral("Choose how often this computer samples local stats and how many "
                               "top processes to show."),
        .build = &buildSystem,
        .update = &updateSystem,
    });
    // Clock, links and web have no update function and preview without fetching, as their build
    // functions ask for no payload.
    KindLooks::add({
        .kind = WidgetKind::clock,
        .accent = T::news,
        .height = 236,
        .previewWidth = 372,
        .previewsWithoutFetching = true,
        .group = G::desk,
        .editor = &clockEditor,
        .windowSize = {700, 420},
        .hint = QStringLiteral("Choose the cities shown under the local time."),
        .build = &buildClock,
    });
    KindLooks::add({
        .kind = WidgetKind::links,
        .accent = T::system,
        .heightNow = &linksHeight,
        .heightFollowsContent = true,
        .previewWidth = 372,
        .previewsWithoutFetching = true,
        .group = G::desk,
        .editor = &linksEditor,
        .windowSize = {700, 480},
        .hint = QStringLiteral("Buttons that open in your browser. Symbols use the app's symbol "
                               "names."),
        .build = &buildLinks,
    });
    // The one kind with a placeholder title, which webTitle takes from the widget's own settings.
    KindLooks::add({
        .kind = WidgetKind::web,
        .accent = T::system,
        .height = 320,
        .placeholderTitle = &webTitle,
        .previewsWithoutFetching = true,
        .group = G::advanced,
        .opensSettingsWhenAdded = true,
        .editor = &webEditor,
        .windowSize = {700, 420},
        .hint = QStringLiteral("Embed a web page — status dashboards, docs, or anything that "
                               "renders in a browser."),
        .build = &buildWeb,
    });
}

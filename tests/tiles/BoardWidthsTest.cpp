// Every built-in tile at the widths a board really gives it: spans 3, 4 and 6 of the grid in
// the 1320-point window and in the 1040-point minimum window, at text offsets 0 to 2, light
// and dark. Key values (times, temperatures, prices, dates) are drawn whole: not cut short,
// inside the content, and covered by nothing else the tile draws.

#include "BoardWidths.h"
#include "TileTesting.h"
#include "WidthCases.h"

#include "dashboard/BoardView.h"
#include "look/Charts.h"
#include "look/Fonts.h"
#include "look/TileMetrics.h"
#include "services/MoonService.h"
#include "tiles/AirQualityTile.h"
#include "tiles/CalendarTile.h"
#include "tiles/ClockTile.h"
#include "tiles/CryptoChartView.h"
#include "tiles/CryptoFormat.h"
#include "tiles/CryptoTile.h"
#include "tiles/ForecastWeatherTile.h"
#include "tiles/MoonTile.h"
#include "tiles/PlaceDaylightTile.h"
#include "tiles/StocksTile.h"
#include "tiles/SunArcView.h"
#include "tiles/SystemTile.h"
#include "tiles/WeatherRangeBarView.h"
#include "tiles/WeatherSkyView.h"
#include "tiles/WeatherStatChipView.h"
#include "tiles/WeatherTile.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace TileTesting;

namespace {

// What one tile shows: the key values that must be drawn whole and the other parts that must
// not cover them. Keys are also kept apart from each other.
struct Sheet {
    // The pointers lead into the tile's own labels, so a sheet must not outlive the tile it was
    // read from, and the tile must not rebuild its labels in between.
    std::vector<std::pair<QString, const PaintedText*>> keys;
    Parts keyBoxes; // keys that are not painted texts: a chip's value, a child's frame
    // These parts are held against the keys but not against one another, so two of them may
    // overlap without being reported.
    Parts others;
    std::vector<QString> problems; // found by the tile's own row
};

// Registers a label twice: by pointer, so that problemsOf can compare its shown text with its full
// text, and as an ink box for the checks on place and overlap. The labels of a child widget have
// frames in the child's coordinates; offset, taken from at(), moves the box into the tile's.
void addKey(Sheet& sheet, const QString& name, const PaintedText& label, QPointF offset = {})
{
    // A label that is hidden or empty at this width counts as no key, so a tile may leave it out
    // and still pass.
    if (!label.visible || label.text.isEmpty())
        return;
    sheet.keys.emplace_back(name, &label);
    sheet.keyBoxes.emplace_back(name + QStringLiteral(" \"") + label.text + u'"',
                                inkBox(label).translated(offset));
    // The frame clips: the letters' ink must lie inside it.
    const QRectF ink = inkBox(label);
    // Ink and frame are both in the label's own coordinates, so offset plays no part. Half a point
    // is forgiven: with a frame from 10 to 30, ink starting at 9.6 passes and ink starting at 9.4
    // is reported. Width is left to the text comparison in problemsOf.
    if (ink.top() < label.frame.top() - 0.5 || ink.bottom() > label.frame.bottom() + 0.5)
        sheet.problems.push_back(name + QStringLiteral(" is cut at the top or bottom"));
}

QPointF at(const QWidget* child, const QWidget* tile)
{
    // mapTo walks up the parents, so tile has to be an ancestor of child, direct or not.
    return QPointF(child->mapTo(tile, QPoint(0, 0)));
}

// Runs the common checks in turn: what the tile's row found, the header, shortened texts, keys
// outside the content, then overlaps. An empty result means the tile passes. No check stops the
// next, so one misplaced label can yield several lines.
std::vector<QString> problemsOf(const TileView& tile, const Sheet& sheet)
{
    std::vector<QString> problems = sheet.problems;
    // The header's trailing text is often a time ("Updated 10:48 PM").
    for (const QString& problem : WidthCases::headerProblems(tile))
        problems.push_back(problem);
    // This list holds painted labels alone. A chip or a rich text line has no pointer here, so its
    // sheet function must test for itself whether the text is cut.
    for (const auto& [name, label] : sheet.keys) {
        if (label->shownText() != label->text)
            problems.push_back(QStringLiteral("cut short: ") + name + QStringLiteral(" \"") +
                               label->text + QStringLiteral("\" shows \"") + label->shownText() +
                               u'"');
    }
    // One point of grace on each side: if the content starts at x 16, a box starting at 15.2
    // passes and one starting at 14.8 is reported.
    const QRectF content = QRectF(tile.contentRect()).adjusted(-1, -1, 1, 1);
    for (const auto& [name, box] : sheet.keyBoxes) {
        if (!content.contains(box))
            problems.push_back(name + QStringLiteral(" leaves the content"));
    }
    for (std::size_t i = 0; i < sheet.keyBoxes.size(); ++i) {
        const auto& [name, box] = sheet.keyBoxes[i];
        // Shrinking one box of the pair lets neighbours touch. If this box ends at 50 and the next
        // begins at 49.6, the inner edge at 49.5 stays clear; a neighbour beginning at 49.4 is
        // reported.
        const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
        // Starting after i visits each pair once: three keys give 0-1, 0-2 and 1-2, and no box is
        // compared with itself.
        for (std::size_t j = i + 1; j < sheet.keyBoxes.size(); ++j) {
            if (inner.intersects(sheet.keyBoxes[j].second))
                problems.push_back(name + QStringLiteral(" overlaps ") + sheet.keyBoxes[j].first);
        }
        for (const auto& [other, rect] : sheet.others) {
            // A part with no area covers nothing. The guard matters for a negative width or
            // height, which intersects would turn round and treat as a real rectangle.
            if (!rect.isEmpty() && inner.intersects(rect))
                problems.push_back(name + QStringLiteral(" is covered by ") + other);
        }
    }
    return problems;
}

WeatherSnapshot weather()
{
    // extremeWeather starts from this snapshot too, so a value changed here reaches it as well,
    // except for those it sets itself, such as temp and humidity.
    WeatherSnapshot s = sampleWeather();
    s.temp = 22;
    s.humidity = 88;
    s.windValue = 17;
    s.uvIndex = 5;
    return s;
}

// The widest values a place gets: three-digit humidity and wind, a minus sign.
WeatherSnapshot extremeWeather()
{
    WeatherSnapshot s = weather();
    s.temp = -18;
    s.feels = -27;
    s.humidity = 100;
    s.windValue = 112;
    return s;
}

AirQualitySnapshot air(qint64 aqi)
{
    AirQualitySnapshot s;
    s.aqi = aqi;
    // Worked out from the same number, so index and category agree for 342 and for 42 alike. The
    // other readings stay the same whatever aqi is.
    s.category = AirQualitySnapshot::categoryFor(aqi);
    s.pm25 = 88.24;
    s.pm10 = 114;
    s.ozone = 61.26;
    s.no2 = 12;
    s.trend = std::vector<std::optional<double>>{280, 300, 320, 340, 310, 330};
    s.updated = utc(2024, 3, 14, 10, 5);
    return s;
}

StockQuote quote(const QString& symbol, const QString& price, bool up)
{
    StockQuote q;
    q.symbol = symbol;
    q.name = symbol + QStringLiteral(" Holdings Incorporated");
    q.price = price;
    // The flag picks the sign of both texts but leaves price alone.
    q.change = up ? QStringLiteral("+12.20") : QStringLiteral("-2.05");
    q.percent = up ? QStringLiteral("+10.64%") : QStringLiteral("-1.08%");
    q.up = up;
    // Rising and falling quotes share these points: the checks look at where the chart lies, not
    // at its line.
    q.spark = {185, 186.5, 186, 187.8, 184, 189, 187.42};
    return q;
}

SystemSnapshot system()
{
    SystemSnapshot s;
    s.diskUsedGB = 1412.3;
    s.diskTotalGB = 1994.0;
    s.memoryUsedGB = 11.3;
    s.memoryTotalGB = 16;
    // 13 days, 4 hours and 2 minutes, or 1,137,720 seconds, so days, hours and minutes are all
    // above zero.
    s.uptime = 13 * 86400 + 4 * 3600 + 120;
    s.load = 12.345;
    s.cores = 16;
    s.cpuPercent = 100;
    s.topProcesses = std::vector<SystemProcess>{{"firefox-esr", 48.2}, {"vantobel", 12.3}};
    s.machineName = QStringLiteral("ThinkPad X1 Carbon Gen 11");
    s.machineChip = QStringLiteral("13th Gen Intel Core i7-1365U");
    return s;
}

// cryptoSheet calls this a second time to work out the chart's geometry, so it must return the
// same data on every call. That is why nothing in it may depend on the running clock.
CryptoSnapshot crypto()
{
    CryptoSnapshot s;
    s.symbol = QStringLiteral("BTC");
    s.pair = QStringLiteral("BTC / USD");
    s.price = 104123.4;
    s.open = 103500;
    s.high = 104420.55;
    s.low = 103210.1;
    s.change = 623.4;
    s.percent = 0.98;
    s.volume = 15300000;
    // Sixty steps of the five-minute interval set below make five hours, which is also the
    // distance from start to updated: 9:05 to 14:05.
    const QDateTime start(QDate(2026, 3, 14), QTime(9, 5), Qt::UTC);
    s.candles = cryptoCandles(60, 104000, start);
    s.range = CryptoRange::twelveHours;
    s.interval = CryptoInterval::fiveMinutes;
    s.updated = start.addSecs(3600 * 5);
    return s;
}

CalendarSnapshot calendar(const QDateTime& now)
{
    CalendarSnapshot s;
    s.access = CalendarSnapshot::Access::authorized;
    const char* titles[] = {"Design review with the whole platform team", "Dentist",
                            "Flight to Lisbon"};
    for (int i = 0; i < 3; ++i) {
        CalendarEvent event;
        event.title = QString::fromLatin1(titles[i]);
        // The events start 2, 28 and 54 hours after now. With the test's clock at 22:48:30 the
        // first falls at 0:48:30 the next day, so none is on the current day and the times have to
        // name a day as well as an hour.
        event.start = now.addSecs(3600 * (2 + 26 * i));
        event.end = event.start.addSecs(3600);
        event.location = QStringLiteral("Room 4.12, Rua Augusta 100");
        s.events.push_back(event);
    }
    return s;
}

// The two functions of a row belong together: sheet casts the view to the type that make builds,
// with no check at run time, so a row that pairs two kinds of tile would have undefined behaviour.
struct Row {
    const char* name;
    // Returns a tile made with new, which the caller must own; the test puts it into a unique_ptr
    // at once.
    std::function<TileView*(const QDateTime& now)> make;
    std::function<void(TileView&, Sheet&)> sheet;
};

void forecastSheet(TileView& view, Sheet& sheet)
{
    auto& tile = static_cast<ForecastWeatherTile&>(view);
    addKey(sheet, QStringLiteral("temperature"), tile.tempLabel());
    addKey(sheet, QStringLiteral("detail"), tile.detailLabel());
    const QPointF bar = at(tile.rangeBar(), &tile);
    // The bar has no text to compare, so it goes straight into the boxes, moved from its own
    // coordinates into the tile's.
    sheet.keyBoxes.emplace_back(QStringLiteral("range bar"),
                                tile.rangeBar()->drawnRect().translated(bar));
    // isVisibleTo asks whether the view would show once the tile does, so the answer does not need
    // the tile to be on screen.
    if (tile.skyView()->isVisibleTo(&tile)) {
        // geometry() is in the parent's coordinates, which are the tile's only while the sky view
        // is its direct child. The same goes for the chips below.
        sheet.others.emplace_back(QStringLiteral("sky"), QRectF(tile.skyView()->geometry()));
        // The sun time along the sky's foot is shown whole.
        const QRectF panel = WeatherSkyView::panel(tile.skyView()->size());
        const QRectF edge = WeatherSkyView::edgeTimeFrame(panel);
        // The font must be the one the sky view draws this time in, or the measured width says
        // nothing about the drawing.
        if (textWidth(Fonts::font(FontDesign::plain, 8, QFont::Medium),
                      tile.skyView()->edgeTime()) > edge.width())
            sheet.problems.push_back(QStringLiteral("sky time cut: ") + tile.skyView()->edgeTime());
    }
    for (const WeatherStatChipView* chip : tile.stats()) {
        const auto layout = WeatherStatChipView::arrange(chip->size());
        // The font is first fitted to the width of the value's box; what is tested next is whether
        // the value still runs over in that fitted font, by more than half a point.
        const QFont font =
            WeatherStatChipView::fittedValueFont(chip->value(), layout.value.width());
        if (textWidth(font, chip->value()) > layout.value.width() + 0.5)
            sheet.problems.push_back(QStringLiteral("chip value cut: ") + chip->value());
        if (layout.caption.bottom() > chip->height())
            sheet.problems.push_back(QStringLiteral("chip caption below its card: ") +
                                     chip->caption());
        // The whole card is the key, not just its number, so chips may not overlap one another,
        // the temperature or the sky.
        sheet.keyBoxes.emplace_back(QStringLiteral("chip ") + chip->caption(),
                                    QRectF(chip->geometry()));
    }
}

void weatherSheet(TileView& view, Sheet& sheet)
{
    auto& tile = static_cast<WeatherTile&>(view);
    addKey(sheet, QStringLiteral("temperature"), tile.tempLabel());
    addKey(sheet, QStringLiteral("detail"), tile.detailLabel());
    addKey(sheet, QStringLiteral("humidity line"), tile.humidityLabel());
    // The drawn parts include the keys themselves. They are left out by the start of their names,
    // or each key would be reported as covered by itself. A new part whose name starts with one of
    // these words would drop out too.
    for (const auto& [name, rect] : tile.drawnParts()) {
        if (!name.startsWith(QStringLiteral("temp")) &&
            !name.startsWith(QStringLiteral("detail")) &&
            !name.startsWith(QStringLiteral("humidity")))
            sheet.others.emplace_back(name, rect);
    }
}

void clockSheet(TileView& view, Sheet& sheet)
{
    auto& tile = static_cast<ClockTile&>(view);
    addKey(sheet, QStringLiteral("time"), tile.timeLabel());
    addKey(sheet, QStringLiteral("date"), tile.dateLabel());
    addKey(sheet, QStringLiteral("zone"), tile.zoneLabel());
    // Both labels are needed before either is read, as a clock without sun times may have neither.
    if (tile.sunriseLabel() && tile.sunsetLabel()) {
        addKey(sheet, QStringLiteral("sunrise"), *tile.sunriseLabel());
        addKey(sheet, QStringLiteral("sunset"), *tile.sunsetLabel());
    }
    // The arc can be null, hence the first test; the ring below is used without one and so must
    // exist in every clock tile.
    if (tile.sunArc() && tile.sunArc()->isVisibleTo(&tile))
        sheet.others.push_back(childBox(QStringLiteral("arc"), tile.sunArc(), &tile));
    if (tile.ring()->isVisibleTo(&tile))
        sheet.others.push_back(childBox(QStringLiteral("ring"), tile.ring(), &tile));
    int shown = 0;
    for (const WorldClockView* clock : tile.worldClocks()) {
        if (!clock->isVisibleTo(&tile))
            continue; // waits for a wider tile
        ++shown;
        // Labels of a world clock are placed within its card, so they need the card's position
        // before they can be compared with the tile's other keys.
        const QPointF offset = at(clock, &tile);
        addKey(sheet, clock->cityLabel().text + QStringLiteral(" time"), clock->timeLabel(),
               offset);
        addKey(sheet, clock->cityLabel().text + QStringLiteral(" offset"), clock->offsetLabel(),
               offset);
        // Inside the card, clear of its border.
        const QRectF card = QRectF(clock->rect()).adjusted(1, 1, -1, -1);
        // Card and ink are both in the clock's coordinates here, so the offset used above must not
        // be added.
        for (const PaintedText* label : {&clock->timeLabel(), &clock->offsetLabel()}) {
            if (!card.contains(inkBox(*label)))
                sheet.problems.push_back(label->text + QStringLiteral(" touches its card's edge"));
        }
    }
    // A narrow tile may hold back some of its clocks but not all of them. A tile set up without
    // zones is exempt.
    if (!tile.worldClocks().empty() && shown == 0)
        sheet.problems.push_back(QStringLiteral("no world clock shows"));
}

void moonSheet(TileView& view, Sheet& sheet)
{
    auto& tile = static_cast<MoonTile&>(view);
    // The percent is found by its position in labels(), so a change in that order has to be
    // followed here.
    addKey(sheet, QStringLiteral("percent"), *tile.labels()[1]);
    for (const MoonTile::Metric& metric : tile.metrics())
        addKey(sheet, metric.caption.text, metric.value);
    sheet.others.emplace_back(QStringLiteral("disc"), tile.currentContentLayout().disc);
    for (const MoonMiniDayView* day : tile.weekViews())
        sheet.others.push_back(childBox(QStringLiteral("day ") + day->label().text, day, &tile));
}

void airSheet(TileView& view, Sheet& sheet)
{
    auto& tile = static_cast<AirQualityTile&>(view);
    const auto labels = tile.labels();
    // labels() is read by position: 0 is the index and everything from 4 on is a stat. Those at 1
    // to 3 are not treated as keys here.
    addKey(sheet, QStringLiteral("index"), *labels[0]);
    // The number sits inside the ring, clear of its stroke.
    if (textWidth(labels[0]->font, labels[0]->text) > AirQualityTile::ringTextWidth)
        sheet.problems.push_back(QStringLiteral("index runs into the ring"));
    // Width alone does not show that the number is in the right place, so its ink must also lie
    // within the ring's rectangle.
    if (!tile.currentContentLayout().ring.contains(inkBox(*labels[0])))
        sheet.problems.push_back(QStringLiteral("index leaves the ring"));
    for (std::size_t i = 4; i < labels.size(); ++i)
        addKey(sheet, QStringLiteral("stat"), *labels[i]);
    if (tile.sparkline())
        sheet.others.push_back(childBox(QStringLiteral("sparkline"), tile.sparkline(), &tile));
}

void daylightSheet(TileView& view, Sheet& sheet)
{
    auto& tile = static_cast<PlaceDaylightTile&>(view);
    using T = PlaceDaylightTile;
    for (const T::Text which :
         {T::daylightValue, T::daylightCaption, T::sunrise, T::sunset, T::airValue})
        addKey(sheet, QStringLiteral("text ") + QString::number(which), tile.text(which));
    // These two may be shortened without complaint, but they must not run into a key.
    for (const T::Text which : {T::coordinate, T::zoneName})
        sheet.others.emplace_back(tile.text(which).text, inkBox(tile.text(which)));
    sheet.others.push_back(childBox(QStringLiteral("arc"), tile.arc(), &tile));
}

void stocksSheet(TileView& view, Sheet& sheet)
{
    auto& tile = static_cast<StocksTile&>(view);
    for (const StockRowView* row : tile.rows()) {
        const QPointF offset = at(row, &tile);
        // The symbol goes into every name of the row, so a message about an overlap tells which
        // rows are involved.
        const QString symbol = row->symbolLabel().text;
        addKey(sheet, symbol + QStringLiteral(" symbol"), row->symbolLabel(), offset);
        addKey(sheet, symbol + QStringLiteral(" price"), row->priceLabel(), offset);
        addKey(sheet, symbol + QStringLiteral(" change"), row->changeLabel(), offset);
        addKey(sheet, symbol + QStringLiteral(" high"), row->highLabel(), offset);
        if (row->sparkline()->isVisibleTo(&tile))
            sheet.others.push_back(
                childBox(symbol + QStringLiteral(" chart"), row->sparkline(), &tile));
    }
    sheet.others.push_back(childBox(QStringLiteral("picker"), tile.rangePicker(), &tile));
}

void systemSheet(TileView& view, Sheet& sheet)
{
    auto& tile = static_cast<SystemTile&>(view);
    addKey(sheet, QStringLiteral("cpu"), tile.cpuValue());
    addKey(sheet, QStringLiteral("disk"), tile.diskValue());
    addKey(sheet, QStringLiteral("memory"), tile.memoryValue());
    for (const SystemTile::Stat& stat : tile.stats())
        addKey(sheet, stat.label.text, stat.value);
    // As parts rather than keys, the captions are not tested for being cut, just for staying clear
    // of the values.
    sheet.others.emplace_back(QStringLiteral("cpu caption"), inkBox(tile.cpuLabel()));
    sheet.others.emplace_back(QStringLiteral("disk caption"), inkBox(tile.diskLabel()));
    sheet.others.emplace_back(QStringLiteral("memory caption"), inkBox(tile.memoryLabel()));
}

void cryptoSheet(TileView& view, Sheet& sheet)
{
    auto& tile = static_cast<CryptoTile&>(view);
    addKey(sheet, QStringLiteral("price"), tile.priceLabel());
    // Rich text lines do not fit addKey, so their width is compared with the frame's, rounded up:
    // with a frame 120.3 wide, a text of 120.9 passes and one of 121.2 is reported.
    for (const TileRichText* line : {&tile.openLabel(), &tile.changeLabel()}) {
        if (line->textWidth() > std::ceil(line->frame.width()))
            sheet.problems.push_back(QStringLiteral("cut short: ") + line->plainText());
        sheet.keyBoxes.emplace_back(line->plainText(), line->textRect());
    }
    for (const CryptoTile::Stat& stat : tile.stats())
        addKey(sheet, stat.caption.text, stat.value);
    sheet.others.push_back(childBox(QStringLiteral("chart"), tile.chart(), &tile));
    sheet.others.push_back(childBox(QStringLiteral("coin"), tile.coinPill(), &tile));
    // The chart's price tag holds the whole price.
    const CryptoSnapshot data = crypto();
    // The geometry is worked out afresh from the same data and the chart's current size, so it
    // matches the tile only after the tile has been laid out.
    const auto chart =
        CryptoChartView::chartGeometry(data.candles, data.price, tile.chart()->size());
    const QString price = CryptoFormat::price(data.price, true);
    // No geometry at all counts as a failure, and testing for it first keeps the later terms from
    // reading an empty result. The tag needs 10 points beyond the text: a price 62 wide needs a
    // tag of at least 72.
    if (!chart || chart->tag.width() < textWidth(CryptoChartView::tagFont(), price) + 10 ||
        chart->tag.right() > tile.chart()->width())
        sheet.problems.push_back(QStringLiteral("chart tag cut: ") + price);
}

void calendarSheet(TileView& view, Sheet& sheet)
{
    auto& tile = static_cast<CalendarTile&>(view);
    for (const auto& row : tile.rows()) {
        addKey(sheet, QStringLiteral("time"), row.time);
        sheet.others.emplace_back(QStringLiteral("title"), inkBox(row.title));
    }
}

// A row's name ends up in the test's name and in the image's file name, so it must be unique and
// keep to letters, digits and hyphens.
const Row rows[] = {
    {"forecast", [](const QDateTime&) { return new ForecastWeatherTile(weather(), "Lisbon"); },
     forecastSheet},
    {"weather", [](const QDateTime&) { return new WeatherTile(weather(), "Lisbon"); },
     weatherSheet},
    {"weather-mild",
     [](const QDateTime&) {
         WeatherSnapshot s = weather();
         // One digit and no sign, the short end of the range that extremeWeather stretches the
         // other way.
         s.temp = 7;
         return new WeatherTile(s, "Tokyo");
     },
     weatherSheet},
    {"weather-extreme",
     [](const QDateTime&) { return new WeatherTile(extremeWeather(), "Reykjavík"); }, weatherSheet},
    {"weather-extreme-san-francisco",
     [](const QDateTime&) { return new WeatherTile(extremeWeather(), "San Francisco"); },
     weatherSheet},
    {"weather-extreme-saint-petersburg",
     [](const QDateTime&) { return new WeatherTile(extremeWeather(), "Saint Petersburg"); },
     weatherSheet},
    {"clock",
     [](const QDateTime&) {
         ClockConfig config;
         // Drops whatever zones a new config starts with, so that exactly the four below are
         // shown.
         config.zones.clear();
         // Mumbai and Adelaide lie half an hour off the full hour, which makes for longer offset
         // texts than Tokyo's.
         for (const auto& [city, zone] : {std::pair{"New York", "America/New_York"},
                                          {"Tokyo", "Asia/Tokyo"},
                                          {"Mumbai", "Asia/Kolkata"},
                                          {"Adelaide", "Australia/Adelaide"}})
             config.zones.push_back(
                 {QUuid::createUuid(), QString::fromLatin1(city), QString::fromLatin1(zone)});
         return new ClockTile(config, std::nullopt, std::nullopt, QTimeZone("Europe/London"));
     },
     clockSheet},
    {"clock-sun",
     [](const QDateTime& now) {
         ClockConfig config;
         config.zones = {
             {QUuid::createUuid(), QStringLiteral("Tokyo"), QStringLiteral("Asia/Tokyo")}};
         // Now lies 4 hours into an 11-hour day, so the sun is up: at 22:48:30 these are 18:48:30
         // and 5:48:30 the next morning.
         return new ClockTile(config, now.addSecs(-4 * 3600), now.addSecs(7 * 3600),
                              QTimeZone("Europe/London"));
     },
     clockSheet},
    {"moon",
     [](const QDateTime& now) {
         return new MoonTile(MoonService::snapshot(now, QTimeZone("Europe/London")), MoonConfig{});
     },
     moonSheet},
    {"air", [](const QDateTime&) { return new AirQualityTile(air(342), "Zürich"); }, airSheet},
    {"air-kuala-lumpur",
     [](const QDateTime&) { return new AirQualityTile(air(342), "Kuala Lumpur"); }, airSheet},
    {"air-rio-de-janeiro",
     [](const QDateTime&) { return new AirQualityTile(air(342), "Rio de Janeiro"); }, airSheet},
    {"air-stale",
     [](const QDateTime& now) {
         auto* tile = new AirQualityTile(air(342), "Tokyo");
         tile->setStale(now.addSecs(-11 * 60));
         return tile;
     },
     airSheet},
    {"daylight",
     [](const QDateTime&) {
         return new PlaceDaylightTile(weather(), air(42), "Lisbon", 38.7223, -9.1393);
     },
     daylightSheet},
    {"stocks",
     [](const QDateTime&) {
         return new StocksTile({quote("AAPL", "$1,187.42", true), quote("MSFT", "$415.10", false),
                                quote("NVDA", "$12,345.67", true)},
                               3, StockChartConfig{StockChartStyle::line, StockRange::day});
     },
     stocksSheet},
    {"stocks-stale",
     [](const QDateTime& now) {
         auto* tile =
             new StocksTile({quote("AAPL", "$1,187.42", true), quote("MSFT", "$415.10", false)}, 2,
                            StockChartConfig{StockChartStyle::line, StockRange::day});
         tile->setStale(now.addSecs(-11 * 60));
         return tile;
     },
     stocksSheet},
    {"system", [](const QDateTime&) { return new SystemTile(system(), SystemConfig{}); },
     systemSheet},
    {"crypto", [](const QDateTime&) { return new CryptoTile(crypto(), CryptoConfig{}); },
     cryptoSheet},
    {"calendar", [](const QDateTime& now) { return new CalendarTile(calendar(now)); },
     calendarSheet},
};

// One tile kind at one placement, in every look.
struct Case {
    // Points into the table above, which lives as long as the program, so a case can be copied
    // freely.
    const Row* row;
    BoardWidths::Placement placement;
};

// Reads the table, whose entries are built at start-up, so the table must stay above the
// instantiation at the end.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Row& row : rows)
        for (const BoardWidths::Placement& placement : BoardWidths::placements())
            all.push_back({&row, placement});
    return all;
}

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Case;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.row->name << " at " << c.placement.width << " points";
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.row->name;
    // GoogleTest accepts letters, digits and underscores in these names, so hyphens have to go:
    // air-stale with span 4 in the 1320-point window becomes air_stale_1320_span4.
    std::replace(name.begin(), name.end(), '-', '_');
    return name + '_' + std::to_string(info.param.placement.window) + "_span" +
           std::to_string(info.param.placement.span);
}

class BoardWidthsTest : public TimeTileTest, public ::testing::WithParamInterface<Case> {};

} // namespace

TEST_P(BoardWidthsTest, HoldsItsKeyValues)
{
    // The clock is set before any tile is made, since the rows build their data from now. 10:48 PM
    // is also a wide time, with two digits in the hour.
    setNow(at(22, 48, 30));
    const Row& row = *GetParam().row;
    const auto [window, span, width] = GetParam().placement;
    for (const auto& [dark, offset] : Look::all) {
        // Nothing reads this object again: making it puts the theme and the text offset in force,
        // so it must come before the tile is built and last until the end of the pass.
        const Look look(dark, offset);
        const std::unique_ptr<TileView> tile(row.make(now));
        const QString name = QString::fromLatin1(row.name) + u'-' + QString::number(window) +
                             QStringLiteral("-span") + QString::number(span) + u'-' +
                             Look::name(dark, offset);
        // Rendering comes before the sheet is filled, because the frames and boxes read from the
        // tile have to be those for this width.
        const QImage image = renderTile(tile.get(), width);
        // Declared after the tile and so destroyed before it, which keeps its label pointers valid
        // throughout.
        Sheet sheet;
        row.sheet(*tile, sheet);
        const auto problems = problemsOf(*tile, sheet);
        // For a reviewer: every width light at offset 0 and dark at 2, and whatever fails.
        if (!problems.empty() || dark == (offset == 2))
            writePng(image, QStringLiteral("widths-") + name);
        // An expectation rather than an assertion, so a failure in one look does not hide those in
        // the looks that follow.
        EXPECT_TRUE(problems.empty()) << name.toStdString() << " (" << width << " points)\n"
                                      << describe(problems);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTile, BoardWidthsTest, ::testing::ValuesIn(cases()), caseName);

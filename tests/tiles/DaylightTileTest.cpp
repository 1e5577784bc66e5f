/*
 * Checks the daylight tile from three sides: its static text, colour and layout functions with
 * plain values, whole tiles built from weather and air-quality snapshots, and the pixels the sun
 * arc paints. The fixture supplies full snapshots, and a test drops or replaces fields to reach a
 * missing or odd case. Where the expected result depends on the time of day, setNow comes before
 * the tile or arc is built. The layout test and the arc test both rest on the arc's horizon, so
 * moving it affects both.
 */
#include "tiles/PlaceDaylightTile.h"

#include "TileTesting.h"
#include "look/Palette.h"
#include "tiles/AirQualityTile.h"
#include "tiles/SunArcView.h"

#include <gtest/gtest.h>

using namespace TileTesting;

namespace {

class DaylightTileTest : public TimeTileTest {
protected:
    // Sunrise 6:42, sunset 19:47 in London: 13h 05m of day.
    WeatherSnapshot weather() const
    {
        WeatherSnapshot w;
        w.sunrise = at(6, 42);
        w.sunset = at(19, 47);
        w.timeZoneIdentifier = QStringLiteral("Europe/London");
        w.updated = at(10, 0);
        return w;
    }
    // The category is derived from the index, so a test cannot pair a number with the wrong word.
    // The pollutant values are picked for their rounding: 14 must gain a decimal and 61.25 must
    // lose one. Passing nullopt as pollen gives a place with air data but no pollen.
    static AirQualitySnapshot air(qint64 aqi, std::optional<PollenSnapshot> pollen)
    {
        AirQualitySnapshot a;
        a.aqi = aqi;
        a.category = AirQualitySnapshot::categoryFor(aqi);
        a.pm25 = 8.2;
        a.pm10 = 14;
        a.ozone = 61.25;
        a.no2 = 9.8;
        a.pollen = std::move(pollen);
        return a;
    }
    static PollenSnapshot grass()
    {
        PollenSnapshot p;
        p.source = PollenSource::openMeteo;
        p.value = 34;
        p.unit = QStringLiteral("grains/m³");
        p.name = QStringLiteral("Grass");
        p.level = QStringLiteral("Moderate");
        return p;
    }
    using T = PlaceDaylightTile::Text;
};

} // namespace

TEST_F(DaylightTileTest, CoordinatesShowHemispheres)
{
    // Three decimals, rounded: 47.37694 gives 47.377. The sign becomes the letter, so the number
    // itself is printed without a minus.
    EXPECT_EQ(PlaceDaylightTile::coordinateText(47.37694, 8.54167),
              QStringLiteral("47.377° N   8.542° E"));
    EXPECT_EQ(PlaceDaylightTile::coordinateText(-33.8688, -70.6693),
              QStringLiteral("33.869° S   70.669° W"));
    // Zero belongs to the north and the east.
    EXPECT_EQ(PlaceDaylightTile::coordinateText(0, 0), QStringLiteral("0.000° N   0.000° E"));
}

TEST_F(DaylightTileTest, DayLengthAndCountdownTexts)
{
    // The minutes of a day length are padded to two digits, unlike those of the countdown below.
    EXPECT_EQ(PlaceDaylightTile::dayLengthText(at(6, 42), at(19, 47)), QStringLiteral("13h 05m"));
    // Seconds are cut, not rounded: 59 seconds are still 0 minutes.
    EXPECT_EQ(PlaceDaylightTile::dayLengthText(at(6, 42, 0), at(6, 42, 59)),
              QStringLiteral("0h 00m"));
    // A sunset before the sunrise gives zero, not a negative length.
    EXPECT_EQ(PlaceDaylightTile::dayLengthText(at(19, 0), at(6, 0)), QStringLiteral("0h 00m"));

    // Hours appear from 60 minutes on, so 18:47 to 19:47 reads "1h 0m" and 19:02 to 19:47 just
    // "45m". Thirty seconds before the end, and after it, the text is "0m".
    const struct {
        QDateTime from, to;
        const char* text;
    } remaining[] = {
        {at(19, 2), at(19, 47), "45m"},    {at(18, 47), at(19, 47), "1h 0m"},
        {at(17, 42), at(19, 47), "2h 5m"}, {at(19, 46, 30), at(19, 47), "0m"},
        {at(19, 50), at(19, 47), "0m"},
    };
    for (const auto& c : remaining)
        EXPECT_EQ(PlaceDaylightTile::remaining(c.from, c.to), QString::fromLatin1(c.text))
            << c.text;

    // At sunrise the countdown runs; at sunset it is night again.
    const QTimeZone zone = london();
    // Day runs from sunrise inclusive to sunset exclusive. At 23:00 the caption still names 6:42,
    // because the function is given one pair of times and does not work out the next day's
    // sunrise.
    const struct {
        QDateTime now;
        const char* caption;
    } captions[] = {
        {at(5, 0), "Night · Sunrise 6:42 AM"},  {at(6, 42), "Sunset in 13h 5m"},
        {at(19, 2), "Sunset in 45m"},           {at(19, 47), "Night · Sunrise 6:42 AM"},
        {at(23, 0), "Night · Sunrise 6:42 AM"},
    };
    for (const auto& c : captions)
        EXPECT_EQ(PlaceDaylightTile::captionText(at(6, 42), at(19, 47), c.now, zone),
                  QString::fromUtf8(c.caption))
            << c.caption;
}

TEST_F(DaylightTileTest, TextsFromWeatherAndAir)
{
    // Set before the tile is built: the caption expected below counts from 17:42 to 19:47, which
    // is 2h 5m.
    setNow(at(17, 42));
    PlaceDaylightTile tile(weather(), air(151, grass()), QStringLiteral("London"), 51.5072,
                           -0.1276);
    EXPECT_EQ(tile.title(), QStringLiteral("Place"));
    EXPECT_TRUE(tile.trailingText().isEmpty());
    EXPECT_EQ(tile.fixedHeight(), 430);
    // The captions are compared in capitals, although captionText returns mixed case. In the air
    // detail each value has one decimal: 14 becomes 14.0, and 61.25, exactly halfway, goes up to
    // 61.3.
    const std::pair<T, const char*> texts[] = {
        {T::place, "London"},
        {T::coordinate, "51.507° N   0.128° W"},
        {T::zoneName, "Europe/London"},
        {T::daylightValue, "13h 05m"},
        {T::daylightCaption, "SUNSET IN 2H 5M"},
        {T::sunrise, "6:42 AM"},
        {T::sunset, "7:47 PM"},
        {T::airCaption, "AIR QUALITY"},
        {T::airValue, "151"},
        {T::airCategory, "Unhealthy"},
        {T::airDetail, "PM2.5 8.2 · PM10 14.0 · O₃ 61.3 · NO₂ 9.8"},
        {T::pollenCaption, "POLLEN"},
        {T::pollenValue, "34"},
        {T::pollenCategory, "Grass · Moderate"},
        {T::pollenDetail, "grains/m³ · Open-Meteo"},
    };
    for (const auto& [which, text] : texts)
        EXPECT_EQ(tile.text(which).text, QString::fromUtf8(text)) << text;
    // The footer's index has the air quality tile's colour.
    EXPECT_EQ(tile.text(T::airValue).color.token(), PaletteToken::down);
    // "Moderate" pollen takes the warning colour, as pollenColor maps it in the test further down.
    EXPECT_EQ(tile.text(T::pollenValue).color.token(), PaletteToken::warning);
}

TEST_F(DaylightTileTest, PlaceZoneNamesTheTimes)
{
    // Both moments are given in UTC, and the sunset falls on the next UTC date. In the place's own
    // zone they belong to one day: 14:05 becomes 7:05 and 2:10 becomes 19:10 on the 14th.
    // Formatting them without converting first would show afternoon and night.
    WeatherSnapshot w;
    w.sunrise = QDateTime(QDate(2024, 3, 14), QTime(14, 5), Qt::UTC);
    w.sunset = QDateTime(QDate(2024, 3, 15), QTime(2, 10), Qt::UTC);
    w.timeZoneIdentifier = QStringLiteral("America/Los_Angeles");
    PlaceDaylightTile tile(w, std::nullopt, QStringLiteral("Los Angeles"), 34.05, -118.24);
    // The underscore of the zone identifier is shown as a space.
    EXPECT_EQ(tile.text(T::zoneName).text, QStringLiteral("America/Los Angeles"));
    // Summer time there since 10 March: UTC − 7.
    EXPECT_EQ(tile.text(T::sunrise).text, QStringLiteral("7:05 AM"));
    EXPECT_EQ(tile.text(T::sunset).text, QStringLiteral("7:10 PM"));

    // A name the time-zone database does not know: the user's zone.
    w.timeZoneIdentifier = QStringLiteral("Mars/Olympus_Mons");
    PlaceDaylightTile unknown(w, std::nullopt, QStringLiteral("Mars"), 0, 0);
    EXPECT_EQ(unknown.timeZone(), london());
    // London is still on winter time on 14 March, so 14:05 UTC reads the same there.
    EXPECT_EQ(unknown.text(T::sunrise).text, QStringLiteral("2:05 PM"));
}

TEST_F(DaylightTileTest, MissingDataShowsPlaceholders)
{
    // With neither snapshot each value shows a dash and each caption says what is lacking, so the
    // tile keeps its rows instead of leaving them blank.
    PlaceDaylightTile bare(std::nullopt, std::nullopt, QStringLiteral("Nowhere"), 0, 0);
    EXPECT_EQ(bare.timeZone(), london());
    EXPECT_EQ(bare.text(T::sunrise).text, QStringLiteral("—"));
    EXPECT_EQ(bare.text(T::sunset).text, QStringLiteral("—"));
    EXPECT_EQ(bare.text(T::daylightValue).text, QStringLiteral("—"));
    EXPECT_EQ(bare.text(T::daylightCaption).text, QStringLiteral("SUN TIMES UNAVAILABLE"));
    EXPECT_EQ(bare.text(T::airValue).text, QStringLiteral("—"));
    EXPECT_EQ(bare.text(T::airCategory).text, QStringLiteral("Unavailable"));
    EXPECT_EQ(bare.text(T::airDetail).text, QStringLiteral("No air-quality data"));
    EXPECT_EQ(bare.text(T::pollenCategory).text, QStringLiteral("Not available"));
    EXPECT_EQ(bare.text(T::pollenDetail).text, QStringLiteral("No pollen coverage here"));
    // The arc gets no sunrise either, so it has nothing to place the sun by.
    EXPECT_EQ(bare.arc()->sunrise, std::nullopt);

    // Only a sunrise: it is shown, the rest stays as without times.
    WeatherSnapshot w = weather();
    // Day length and countdown need both times, so losing the sunset blanks them while the sunrise
    // stays. The air index is shown without pollen beside it: the two halves of the footer fall
    // back independently.
    w.sunset.reset();
    PlaceDaylightTile half(w, air(42, std::nullopt), QStringLiteral("London"), 51.5, 0);
    EXPECT_EQ(half.text(T::sunrise).text, QStringLiteral("6:42 AM"));
    EXPECT_EQ(half.text(T::sunset).text, QStringLiteral("—"));
    EXPECT_EQ(half.text(T::daylightValue).text, QStringLiteral("—"));
    EXPECT_EQ(half.text(T::daylightCaption).text, QStringLiteral("SUN TIMES UNAVAILABLE"));
    EXPECT_EQ(half.text(T::airValue).text, QStringLiteral("42"));
    EXPECT_EQ(half.text(T::pollenValue).text, QStringLiteral("—"));
    EXPECT_EQ(half.text(T::pollenCategory).text, QStringLiteral("Not available"));
}

TEST_F(DaylightTileTest, PollenNumbersColoursAndSources)
{
    // A unit of "index" keeps its decimal. For grain counts the size decides: 12.6 is rounded to
    // 13, while 7.5 stays as it is.
    EXPECT_EQ(PlaceDaylightTile::pollenNumber(12.6, QStringLiteral("index")),
              QStringLiteral("12.6"));
    EXPECT_EQ(PlaceDaylightTile::pollenNumber(12.6, QStringLiteral("grains/m³")),
              QStringLiteral("13"));
    EXPECT_EQ(PlaceDaylightTile::pollenNumber(7.5, QStringLiteral("grains/m³")),
              QStringLiteral("7.5"));
    // A level between two others takes the colour of the higher one: "Low-Medium" that of
    // "Medium", "Medium-High" that of "High". The match is exact to the letter case, so "Very
    // High" gets the neutral colour that "None" has, not that of "Very high".
    const std::pair<const char*, PaletteToken> levels[] = {
        {"Low", PaletteToken::up},           {"Low-Medium", PaletteToken::warning},
        {"Moderate", PaletteToken::warning}, {"Medium", PaletteToken::warning},
        {"High", PaletteToken::down},        {"Medium-High", PaletteToken::down},
        {"Very high", PaletteToken::down},   {"Very High", PaletteToken::textTertiary},
        {"None", PaletteToken::textTertiary}};
    for (const auto& [level, token] : levels)
        EXPECT_EQ(PlaceDaylightTile::pollenColor(QString::fromLatin1(level)).token(), token)
            << level;
    EXPECT_EQ(PlaceDaylightTile::pollenSourceLabel(PollenSource::ambee), QStringLiteral("Ambee"));
    EXPECT_EQ(PlaceDaylightTile::pollenSourceLabel(PollenSource::pollenCom),
              QStringLiteral("Pollen.com"));
}

TEST_F(DaylightTileTest, FixedLayoutPutsTheDividerOnTheHorizon)
{
    // The content rectangle is 484 wide, so its right edge lies at 502. The day length ends there
    // (322 + 180), and so does the sunset icon (486 + 16), with the sunset time ending 5 points
    // before the icon.
    const auto l = PlaceDaylightTile::layout(QRectF(18, 44, 484, 368));
    EXPECT_EQ(l.texts[T::place], QRectF(18, 44, 334, 38));
    EXPECT_EQ(l.texts[T::daylightValue], QRectF(322, 50, 180, 28));
    EXPECT_EQ(l.texts[T::sunset], QRectF(391, 238, 90, 14));
    EXPECT_EQ(l.sunsetIcon, QRectF(486, 237, 16, 16));
    EXPECT_EQ(l.texts[T::pollenCategory], QRectF(80, 356, 422, 16));
    EXPECT_EQ(l.arc, QRectF(18, 130, 484, 107));
    EXPECT_EQ(l.divider.top(), 44 + 180);
    // The divider is also compared with the arc view's own horizon: 130 + 94 = 224. Moving the
    // arc's rectangle or changing horizonY without the other would part the line from the sun's
    // path.
    EXPECT_EQ(l.divider.top(), l.arc.top() + SunArcView::horizonY(l.arc.size()));
}

TEST_F(DaylightTileTest, SunProgressAndPath)
{
    // Twelve hours of day, so noon is a fraction of exactly 0.5. The second member of the result
    // is true at night.
    const auto rise = std::optional<QDateTime>(at(6, 0)), set = std::optional<QDateTime>(at(18, 0));
    using P = SunArcView::Progress;
    EXPECT_EQ(SunArcView::progress(rise, set, at(12, 0)), (P{0.5, false}));
    EXPECT_EQ(SunArcView::progress(rise, set, at(6, 0)), (P{0, false}));
    // The moment of sunset is still day on the arc.
    EXPECT_EQ(SunArcView::progress(rise, set, at(18, 0)), (P{1, false}));
    // Outside the day the fraction is held at the nearer end, 0 before sunrise and 1 after sunset,
    // so the sun never leaves the path.
    EXPECT_EQ(SunArcView::progress(rise, set, at(4, 0)), (P{0, true}));
    EXPECT_EQ(SunArcView::progress(rise, set, at(21, 0)), (P{1, true}));
    // A missing time or a reversed pair gives the start of the path by day, and no fraction is
    // computed from a span that makes no sense.
    EXPECT_EQ(SunArcView::progress(std::nullopt, set, at(12, 0)), (P{0, false}));
    EXPECT_EQ(SunArcView::progress(set, rise, at(12, 0)), (P{0, false}));

    const QSizeF size(200, 107);
    // The glow (13 points) clear of the sides and the bottom at either end.
    EXPECT_EQ(SunArcView::pointAt(size, 0), QPointF(13, 94));
    // The same 13 points are kept on the right: 200 - 13 = 187.
    EXPECT_EQ(SunArcView::pointAt(size, 1).x(), 187);
    EXPECT_NEAR(SunArcView::pointAt(size, 0.5).y(), 17, 1e-9);
    // The top of the path leaves room for the glow as well: 17 is more than 13.
    EXPECT_GE(SunArcView::pointAt(size, 0.5).y(), SunArcView::glowRadius);
    EXPECT_TRUE(SunArcView::arcPath(size, 0.5, 0.5).isEmpty());
    // QPainterPath counts the opening move as an element, which leaves 120 for the curve itself.
    EXPECT_EQ(SunArcView::arcPath(size, 0, 1).elementCount(), 121);
}

TEST_F(DaylightTileTest, SunIsPaleAtNight)
{
    // Paints an arc at the given moment and returns the colour of one pixel of the sun. It never
    // assigns arc.now, so setNow has to run before the arc is created.
    auto discColour = [this](const QDateTime& moment) {
        setNow(moment);
        SunArcView arc;
        arc.sunrise = at(6, 0);
        arc.sunset = at(18, 0);
        arc.resize(200, 102);
        QImage image(arc.size(), QImage::Format_ARGB32_Premultiplied);
        // The image starts transparent and render is called without DrawWindowBackground, so the
        // alpha read back comes from the arc's own painting and not from a backdrop.
        image.fill(Qt::transparent);
        arc.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The sample point follows the sun: noon puts it at the top of the path, 22:00 at the
        // sunset end, where the fraction is 1.
        const SunArcView::Progress p = SunArcView::progress(arc.sunrise, arc.sunset, arc.now);
        // Inside the disc, outside its highlight.
        const QPointF sun = SunArcView::pointAt(arc.size(), p.fraction) + QPointF(4, 0);
        return image.pixelColor(sun.toPoint());
    };
    const QColor day = discColour(at(12, 0));
    EXPECT_EQ(day.rgb(), Palette::weather().rgb());
    EXPECT_EQ(day.alpha(), 255);
    // At night only the alpha is checked: the disc must be translucent, whatever its exact shade.
    EXPECT_LT(discColour(at(22, 0)).alpha(), 200);
}

TEST_F(DaylightTileTest, ReviewImagesHaveNothingCutOrOverlapping)
{
    setNow(at(15, 20));
    // A reading with a long level name, a decimal and another source, used for the narrow tile,
    // where space is tightest.
    PollenSnapshot index = grass();
    index.source = PollenSource::pollenCom;
    index.value = 7.4;
    index.unit = QStringLiteral("index");
    index.level = QStringLiteral("Medium-High");
    const struct {
        const char* name;
        int width;
        std::optional<WeatherSnapshot> weather;
        std::optional<AirQualitySnapshot> air;
    } cases[] = {
        {"place", 520, weather(), air(42, grass())},
        {"place-narrow", 348, weather(), air(128, index)},
        {"place-empty", 520, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        reviewTile(
            QString::fromLatin1(c.name), c.width,
            [&] {
                return std::unique_ptr<TileView>(new PlaceDaylightTile(
                    c.weather, c.air, QStringLiteral("London"), 51.5072, -0.1276));
            },
            [](TileView& view, const QString& look) {
                // The cast holds because the factory above creates nothing but PlaceDaylightTile.
                auto* tile = static_cast<PlaceDaylightTile*>(&view);
                std::vector<const PaintedText*> labels;
                // Runs over the whole Text enumeration by number, so its values must be contiguous
                // from 0 and textCount must stay their count. The pointers refer into the tile and
                // are good only while it lives.
                for (int i = 0; i < PlaceDaylightTile::textCount; ++i)
                    labels.push_back(&tile->text(PlaceDaylightTile::Text(i)));
                Parts boxes = labelBoxes(QString(), labels);
                // Parts that are not texts are added by hand, so a new icon or line needs its own
                // entry here. The divider on the horizon is left out because it runs through the
                // arc's rectangle on purpose.
                const auto& l = tile->currentContentLayout();
                boxes.push_back(childBox(QStringLiteral("arc"), tile->arc(), tile));
                boxes.push_back({QStringLiteral("sunrise icon"), l.sunriseIcon});
                boxes.push_back({QStringLiteral("sunset icon"), l.sunsetIcon});
                boxes.push_back({QStringLiteral("footer divider"), l.footerDivider});
                boxes.push_back({QStringLiteral("pollen divider"), l.pollenDivider});
                const auto problems = layoutProblems(tile->contentRect(), boxes, labels);
                EXPECT_TRUE(problems.empty()) << look.toStdString() << "\n" << describe(problems);
            });
    }
}

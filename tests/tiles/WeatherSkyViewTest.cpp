/*
 * Checks the weather sky at three levels: the static functions for sun position, night, clouds and
 * edge time, then a view built from a snapshot, then the pixels it paints. Time comes from a clock
 * that the fixture installs for the whole class and that reads the fixture's `now`, so a test
 * moves a view from day to night by assigning `now`. The expected texts also depend on the default
 * locale, which the fixture sets to US English.
 */
#include "tiles/WeatherSkyView.h"

#include "RenderHelper.h"
#include "TileTesting.h"

#include <QLocale>

#include <cmath>

using namespace TileTesting;

namespace {

class WeatherSkyViewTest : public TileTest {
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        WeatherSkyView::setClock([this] { return now; });
    }
    // The clock holds a pointer to this fixture and outlives it unless cleared, so it has to go
    // before the fixture does. The locale is process-wide too and would leak into later tests.
    void TearDown() override
    {
        WeatherSkyView::setClock({});
        QLocale::setDefault(QLocale::system());
        TileTest::TearDown();
    }

    // Between the sunrise and sunset below, so a test starts in daylight unless it assigns another
    // time.
    QDateTime now = utc(2024, 6, 10, 13, 30);
};

using Precipitation = WeatherSkyView::Precipitation;

// Both times are in UTC; Lisbon is an hour ahead in June, which gives the 6:12 and 21:05 of the
// text tests.
const QDateTime sunrise = utc(2024, 6, 10, 5, 12);
const QDateTime sunset = utc(2024, 6, 10, 20, 5);

// Compares each channel on the 0 to 255 scale and ignores alpha.
bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST_F(WeatherSkyViewTest, SunProgressAlongTheDay)
{
    // 14 hours 53 minutes, or 53580 seconds: an even number, so half of it is a whole second and
    // progress there is exactly 0.5.
    const qint64 day = sunrise.secsTo(sunset);
    // Without a usable pair of times the sun rests at 0.55. With one, progress runs from 0 to 1
    // and is held at those ends outside the day. Both edges still count as day: night begins one
    // second before sunrise or after sunset. In the swapped pair the moment 5:13 is before the
    // "rise" of 20:05 and after the "set" of 5:12, hence night.
    struct Case {
        std::optional<QDateTime> rise, set;
        QDateTime at;
        qreal progress;
        bool night;
    } cases[] = {
        {std::nullopt, sunset, sunrise.addSecs(60), 0.55, false},
        {sunrise, std::nullopt, sunrise.addSecs(60), 0.55, false},
        // A sunset not after the sunrise: no arc, and night by the plain comparison.
        {sunset, sunrise, sunrise.addSecs(60), 0.55, true},
        {sunrise, sunset, sunrise, 0, false},
        {sunrise, sunset, sunrise.addSecs(day / 2), 0.5, false},
        {sunrise, sunset, sunset, 1, false},
        {sunrise, sunset, sunrise.addSecs(-1), 0, true},
        {sunrise, sunset, sunset.addSecs(1), 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(WeatherSkyView::sunProgress(c.rise, c.set, c.at), c.progress, 1e-6)
            << c.at.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(WeatherSkyView::isNight(c.rise, c.set, c.at), c.night)
            << c.at.toString(Qt::ISODate).toStdString();
    }
    // The sun rises at the lower left, culminates mid-way and sets at the lower right.
    const QRectF p(0.5, 0.5, 249, 117);
    // Across the sky the centre moves from 16% to 84% of the width; its height goes from 62% down
    // from the top at the edges to 28% at mid-day. For this rectangle that is y = 73.04 at sunrise
    // and 33.26 at the top of the arc.
    EXPECT_NEAR(WeatherSkyView::sunCentre(p, 0).x(), 0.5 + 249 * 0.16, 1e-9);
    EXPECT_NEAR(WeatherSkyView::sunCentre(p, 0).y(), 0.5 + 117 * 0.62, 1e-9);
    EXPECT_NEAR(WeatherSkyView::sunCentre(p, 0.5).y(), 0.5 + 117 * 0.28, 1e-9);
    EXPECT_NEAR(WeatherSkyView::sunCentre(p, 1).x(), 0.5 + 249 * 0.84, 1e-9);
    EXPECT_DOUBLE_EQ(WeatherSkyView::sunRadius(p), 117 * 0.11);
    // 11% of 40 would be 4.4; the radius does not shrink that far and stays at 8.
    EXPECT_DOUBLE_EQ(WeatherSkyView::sunRadius(QRectF(0, 0, 40, 40)), 8);
}

TEST_F(WeatherSkyViewTest, CloudsAndPrecipitationByCode)
{
    // The rows take the ends of the code ranges, such as 51 and 67 for rain or 71 and 77 for snow,
    // and the codes just outside them, so a range that is widened by one shows up here.
    struct Case {
        int code;
        bool cloudy;
        Precipitation precipitation;
    } cases[] = {
        {0, false, Precipitation::none},
        {1, false, Precipitation::none},
        {2, false, Precipitation::none},
        {3, true, Precipitation::none},
        {45, true, Precipitation::fog},
        {48, true, Precipitation::fog},
        {51, true, Precipitation::rain},
        {67, true, Precipitation::rain},
        {71, true, Precipitation::snow},
        {77, true, Precipitation::snow},
        {80, true, Precipitation::rain},
        {82, true, Precipitation::rain},
        {85, true, Precipitation::snow},
        {86, true, Precipitation::snow},
        {95, true, Precipitation::rain},
        {99, true, Precipitation::rain},
        // Codes the weather table does not list.
        {68, false, Precipitation::none},
        {70, false, Precipitation::none},
        {78, false, Precipitation::none},
        {79, false, Precipitation::none},
        {83, false, Precipitation::none},
        {84, false, Precipitation::none},
        {87, false, Precipitation::none},
        {94, false, Precipitation::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeatherSkyView::isCloudy(c.code), c.cloudy) << c.code;
        EXPECT_EQ(WeatherSkyView::precipitation(c.code), c.precipitation) << c.code;
    }

    const QRectF p(0.5, 0.5, 200, 100);
    using Cloud = WeatherSkyView::Cloud;
    // The flag picks the strength of the clouds: 0.3 when false, 0.16 when true, multiplied by a
    // factor of the single cloud. The rectangle starts at 0.5, so 12.5 and 52.5 are 12 points in
    // and 52 points down.
    EXPECT_EQ(WeatherSkyView::clouds(0, false, p),
              std::vector<Cloud>({{QPointF(12.5, 52.5), 104, 0.65 * 0.3}}));
    EXPECT_EQ(WeatherSkyView::clouds(1, true, p),
              std::vector<Cloud>({{QPointF(12.5, 52.5), 104, 0.65 * 0.16}}));
    const auto partly = WeatherSkyView::clouds(2, false, p);
    ASSERT_EQ(partly.size(), 2u);
    EXPECT_EQ(partly[1], (Cloud{QPointF(96.5, 28.5), 124, 0.75 * 0.3}));
    const auto overcast = WeatherSkyView::clouds(3, true, p);
    ASSERT_EQ(overcast.size(), 3u);
    EXPECT_EQ(overcast[0], (Cloud{QPointF(8.5, 30.5), 124, 0.16}));
    // Compared exactly, so the expected value is written as the same product; a rounded literal
    // could differ in the last bit.
    EXPECT_EQ(overcast[1].opacity, 0.9 * 0.16);
    EXPECT_EQ(overcast[2].opacity, 0.8 * 0.16);
}

TEST_F(WeatherSkyViewTest, EdgeTimeInThePlacesZone)
{
    const QTimeZone lisbon("Europe/Lisbon");
    // By day the text names the coming sunset, at night the sunrise. A missing time leaves a dash
    // and no label.
    EXPECT_EQ(WeatherSkyView::edgeTimeText(false, sunrise, sunset, lisbon),
              QStringLiteral("Sunset 9:05 PM"));
    EXPECT_EQ(WeatherSkyView::edgeTimeText(true, sunrise, sunset, lisbon),
              QStringLiteral("Sunrise 6:12 AM"));
    EXPECT_EQ(WeatherSkyView::edgeTimeText(false, sunrise, std::nullopt, lisbon),
              QStringLiteral("—"));

    WeatherSnapshot s = sampleWeather();
    WeatherSkyView view(s);
    EXPECT_EQ(view.zone(), lisbon);
    EXPECT_EQ(view.conditionText(), QStringLiteral("PARTLY CLOUDY"));
    EXPECT_FALSE(view.showsNight());
    EXPECT_EQ(view.edgeTime(), QStringLiteral("Sunset 9:05 PM"));
    // The view built above is kept: it asks the clock on each call, so the new time alone turns it
    // to night.
    now = utc(2024, 6, 10, 23, 0);
    EXPECT_TRUE(view.showsNight());
    EXPECT_EQ(view.edgeTime(), QStringLiteral("Sunrise 6:12 AM"));

    // Without both times it is day, with no time to show.
    s.sunset.reset();
    // `now` is still 23:00 here, yet without a sunset the view does not count as night.
    EXPECT_EQ(WeatherSkyView(s).edgeTime(), QStringLiteral("—"));
    EXPECT_FALSE(WeatherSkyView(s).showsNight());

    // An unknown identifier and a missing one both fall back to the system's zone.
    for (const auto& identifier :
         {std::optional<QString>(QStringLiteral("Mars/Olympus_Mons")), std::optional<QString>()}) {
        s.timeZoneIdentifier = identifier;
        EXPECT_EQ(WeatherSkyView(s).zone(), QTimeZone::systemTimeZone());
    }
}

TEST_F(WeatherSkyViewTest, PaintsDayAndNightSkies)
{
    WeatherSnapshot s = sampleWeather();
    s.code = 0;
    WeatherSkyView view(s);
    const QSize size(250, 118);
    // Near the top edge, clear of the sun, the moon, stars and clouds.
    QImage image = RenderHelper::render(&view, size);
    // About (71, 148, 250) by day and (13, 23, 56) at night. The two are at least 58 apart in
    // every channel, so the tolerance of 8 cannot confuse them.
    EXPECT_TRUE(near(image.pixelColor(20, 3), QColor::fromRgbF(0.28f, 0.58f, 0.98f)))
        << image.pixelColor(20, 3).name().toStdString();
    now = utc(2024, 6, 10, 2, 0);
    image = RenderHelper::render(&view, size);
    EXPECT_TRUE(near(image.pixelColor(20, 3), QColor::fromRgbF(0.05f, 0.09f, 0.22f)))
        << image.pixelColor(20, 3).name().toStdString();

    // Fog bars lie across the lower half where overcast skies show none.
    now = utc(2024, 6, 10, 13, 30);
    s.code = 3;
    WeatherSkyView overcastView(s);
    const QImage overcast = RenderHelper::render(&overcastView, size);
    s.code = 45;
    WeatherSkyView fogView(s);
    const QImage fog = RenderHelper::render(&fogView, size);
    // The row is 0.5 + 53.82 + 2 = 56.32, cut to 56, in the middle of the width. Moving the bars
    // in the view means moving this point as well.
    const QPoint inBar(125, int(0.5 + 117 * 0.46 + 2));
    EXPECT_NE(overcast.pixelColor(inBar), fog.pixelColor(inBar));
}

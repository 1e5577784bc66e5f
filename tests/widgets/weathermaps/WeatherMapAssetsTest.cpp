#include "WeatherMapsTesting.h"

#include "RenderHelper.h"
#include "widgets/weathermaps/SeismicMapView.h"
#include "widgets/weathermaps/TemperatureProjectionView.h"
#include "widgets/weathermaps/WeatherMapAssets.h"

using namespace WeatherMapsTesting;

namespace {

struct Spot {
    const char* name;
    double latitude;
    double longitude;
    bool land;
};

// Well inside a continent or an ocean, so that the mask's resolution cannot tip them.
const Spot spots[] = {
    {"Sahara", 23, 12, true},         {"Amazon", -5, -62, true},
    {"Siberia", 62, 100, true},       {"Australia", -25, 134, true},
    {"Pacific", 0, -150, false},      {"South Atlantic", -30, -20, false},
    {"Indian Ocean", -20, 80, false}, {"North Atlantic", 35, -40, false},
};

} // namespace

// The mask is kept once, one byte a pixel, and still cuts both maps' pictures to the land.
TEST(WeatherMapAssets, TheLandMaskIsOneBytePerPixelAndCutsThePicturesToTheLand)
{
    const QImage& mask = WeatherMapAssets::landAlpha();
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(mask.depth(), 8);
    EXPECT_EQ(mask.size(), WeatherMapAssets::worldMap().size());
    EXPECT_EQ(&mask, &WeatherMapAssets::landAlpha());

    QImage heat(720, 360, QImage::Format_ARGB32);
    heat.fill(QColor(240, 110, 40));
    const QImage cut = TemperatureProjectionView::makeMaskedHeat(png(heat), {-90, 90, -180, 180});
    ASSERT_EQ(cut.size(), heat.size());

    SeismicMapView seismic;
    const QImage board = RenderHelper::renderOver(&seismic, Qt::black, QSize(1000, 500));
    const QRectF map = SeismicMapView::computedMapRect(QRectF(0, 0, 1000, 500));

    for (const Spot& place : spots) {
        SCOPED_TRACE(place.name);
        const int x = int((place.longitude + 180) / 360 * cut.width());
        const int y = int((90 - place.latitude) / 180 * cut.height());
        const int alpha = qAlpha(cut.pixel(x, y));
        EXPECT_EQ(alpha > 200, place.land) << alpha;
        EXPECT_EQ(alpha < 50, !place.land) << alpha;

        const auto at = SeismicMapView::point(map, place.latitude, place.longitude);
        ASSERT_TRUE(at);
        const QColor seen = RenderHelper::colorAt(board, int(at->x()), int(at->y()));
        // The land's gradient over the sea's darker blue.
        EXPECT_EQ(seen.lightness() > 38, place.land) << seen.name().toStdString();
    }
}

// The temperature map draws the world from the land mask in the world picture's two tones:
// the same picture, without keeping the picture itself at four bytes a pixel.
TEST(WeatherMapAssets, TheWorldDrawnFromTheMaskIsTheBundledPicture)
{
    const QImage& world = WeatherMapAssets::worldMap();
    ASSERT_FALSE(world.isNull());
    const QImage drawn =
        TemperatureProjectionView::worldPicture(QRectF(QPointF(0, 0), world.size()), world.size());
    ASSERT_EQ(drawn.size(), world.size());
    int worst = 0;
    for (int y = 0; y < world.height(); y += 3)
        for (int x = 0; x < world.width(); x += 3) {
            const QRgb a = world.pixel(x, y), b = drawn.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 2);
    // A part, at the size it is shown.
    const QImage europe =
        TemperatureProjectionView::worldPicture(QRectF(980, 180, 200, 120), QSize(400, 240));
    EXPECT_EQ(europe.size(), QSize(400, 240));

    // The heat picture is read no larger than it is drawn.
    QImage heat(720, 360, QImage::Format_ARGB32);
    heat.fill(QColor(240, 110, 40));
    EXPECT_EQ(
        TemperatureProjectionView::makeMaskedHeat(png(heat), {-90, 90, -180, 180}, QSize(200, 200))
            .size(),
        QSize(200, 100));
}

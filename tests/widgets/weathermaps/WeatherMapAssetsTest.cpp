#include "WeatherMapsTesting.h"

#include "RenderHelper.h"
#include "services/WorldMap.h"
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
    EXPECT_EQ(mask.size(), WorldMap::landImage().size());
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

// The heat picture is read no larger than it is drawn.
TEST(WeatherMapAssets, TheHeatPictureIsReadNoLargerThanItIsDrawn)
{
    QImage heat(720, 360, QImage::Format_ARGB32);
    heat.fill(QColor(240, 110, 40));
    EXPECT_EQ(
        TemperatureProjectionView::makeMaskedHeat(png(heat), {-90, 90, -180, 180}, QSize(200, 200))
            .size(),
        QSize(200, 100));
}

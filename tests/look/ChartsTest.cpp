/*
 * Checks the small charts in two ways: the static geometry functions against exact points,
 * rectangles and angles, and the painted widgets by probing single pixels of a rendered image. The
 * views' backgrounds are cleared first, so alpha tells a full tint from a faint area or track and
 * from nothing drawn. The appearance is fixed to light for each test, and the last test switches
 * it to see the tints follow.
 */
#include "look/Charts.h"
#include "look/Palette.h"

#include "RenderHelper.h"
#include "TempHome.h"
#include "UiEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using UiEvents::clearBackground;

namespace {

class ChartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixed to light so that token colours don't depend on the desktop. The empty provider in
        // TearDown removes it again, along with one a test has put in its place.
        Palette::setDarkProvider([] { return false; });
    }
    void TearDown() override { Palette::setDarkProvider({}); }

    TempHome home;
};

// Counts pixels with any alpha at all, so it gives 0 only for a view whose background was cleared
// and which drew nothing.
int paintedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

// Whether the pixel is mostly the colour (and not the grey track or nothing).
bool looksLike(const QColor& pixel, const QColor& color)
{
    // The alpha limit matters as much as the hue: a faint area in the same tint has nearly the
    // right channels but fails here. A channel may be off by 39 at most.
    return pixel.alpha() > 150 && std::abs(pixel.red() - color.red()) < 40 &&
           std::abs(pixel.green() - color.green()) < 40 &&
           std::abs(pixel.blue() - color.blue()) < 40;
}

} // namespace

TEST_F(ChartsTest, SparklineSpansTheViewFromSmallestToLargest)
{
    EXPECT_EQ(SparklineView::points({1, 2}, QSizeF(100, 20)),
              (std::vector<QPointF>{{0, 20}, {100, 0}}));
    // The values are spread evenly over the width and scaled from their own minimum to maximum,
    // with y growing downwards. Here 4 is the maximum and lands at y 0, 2 the minimum at y 20, and
    // 3 halfway at y 10.
    EXPECT_EQ(SparklineView::points({4, 2, 3}, QSizeF(100, 20)),
              (std::vector<QPointF>{{0, 0}, {50, 20}, {100, 10}}));
    // Fewer than two values, a flat series or one that is not a number draws nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A flat series has a range of zero, which leaves nothing to scale by. One NaN empties the
    // whole series, unlike a missing value, which only splits it.
    for (const std::vector<double>& values :
         std::vector<std::vector<double>>{{}, {5}, {3, 3, 3}, {1, nan, 2}, {nan, nan}}) {
        EXPECT_TRUE(SparklineView::points(values, QSizeF(100, 20)).empty());
        SparklineView view(values, Qt::red);
        clearBackground(&view);
        EXPECT_EQ(paintedPixels(RenderHelper::render(&view, QSize(100, 20))), 0);
    }

    SparklineView view(std::vector<double>{1, 2}, Qt::red);
    clearBackground(&view);
    // The line runs from the bottom left to the top right. At x 90 it is near y 2, so y 18 lies in
    // the area below it; at x 10 it is near y 18, so y 2 lies above.
    const QImage image = RenderHelper::render(&view, QSize(100, 20));
    // Below the line the area is filled faintly, above it nothing is drawn.
    const QColor below = RenderHelper::colorAt(image, 90, 18);
    EXPECT_GT(below.alpha(), 20);
    EXPECT_LT(below.alpha(), 80);
    EXPECT_EQ(RenderHelper::colorAt(image, 10, 2).alpha(), 0);
    // The line itself is the tint.
    EXPECT_TRUE(looksLike(RenderHelper::colorAt(image, 50, 10), Qt::red));
}

TEST_F(ChartsTest, SparklineLeavesGapsWhereValuesAreMissing)
{
    using Series = std::vector<std::optional<double>>;
    using Runs = std::vector<std::vector<QPointF>>;
    // Missing values keep their slot on the x axis. With four values over a width of 90 the step
    // is 30, so the 2 at index 2 starts the second run at x 60. All runs share one vertical scale:
    // the lone 4 is at the top because 2 to 4 is the range of the whole series. Without a range
    // there are no runs.
    const struct {
        const char* name;
        Series values;
        Runs runs;
    } cases[] = {
        {"a gap keeps the later values in their places",
         {4, std::nullopt, 2, 3},
         {{{0, 0}}, {{60, 20}, {90, 10}}}},
        {"leading and trailing gaps", {std::nullopt, 1, 2, std::nullopt}, {{{30, 20}, {60, 0}}}},
        {"one value between gaps", {std::nullopt, 5, std::nullopt}, {}},
        {"flat around a gap", {3, std::nullopt, 3}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SparklineView::runs(c.values, QSizeF(90, 20)), c.runs) << c.name;

    // Drawn: nothing at all in the gap, neither line nor area, where a zero would reach the floor.
    SparklineView view(Series{4, 3, std::nullopt, std::nullopt, 3, 2, 4}, Qt::red);
    clearBackground(&view);
    // Seven values over 120 are 20 apart, so the first run ends at x 20 and the second begins at x
    // 80. Column 50 is well inside the gap, while 10 and 100 fall within the runs.
    const QImage image = RenderHelper::render(&view, QSize(120, 20));
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(RenderHelper::colorAt(image, 50, y).alpha(), 0) << y;
    EXPECT_GT(RenderHelper::colorAt(image, 10, 18).alpha(), 20);
    EXPECT_GT(RenderHelper::colorAt(image, 100, 18).alpha(), 20);
}

TEST_F(ChartsTest, RingArcRunsClockwiseFromTheTop)
{
    // Angles are in degrees, counted anticlockwise from the right as Qt does: 90 is the top and a
    // negative sweep runs clockwise. A quarter is -90. The geometry doesn't limit progress, so 1.5
    // gives -540.
    const RingView::Geometry ring = RingView::geometry(QSizeF(40, 40), 0.25);
    EXPECT_DOUBLE_EQ(ring.radius, 17);
    EXPECT_EQ(ring.centre, QPointF(20, 20));
    EXPECT_DOUBLE_EQ(ring.startAngle, 90);
    EXPECT_DOUBLE_EQ(ring.sweep, -90);
    EXPECT_DOUBLE_EQ(RingView::geometry(QSizeF(40, 40), 0).sweep, 0);
    EXPECT_DOUBLE_EQ(RingView::geometry(QSizeF(40, 40), 1.5).sweep, -540);

    const QColor tint = Palette::weather();
    RingView view(Palette::token(PaletteToken::weather));
    clearBackground(&view);
    view.progress = 0.25;
    // The quarter arc goes from the top to the right. The two tinted probes lie about 23 and 79
    // degrees past the top, clear of both ends of the arc.
    const QImage image = RenderHelper::render(&view, QSize(40, 40));
    // The top and the right carry the arc; the bottom and the left only the track.
    EXPECT_TRUE(looksLike(RenderHelper::colorAt(image, 26, 4), tint));
    EXPECT_TRUE(looksLike(RenderHelper::colorAt(image, 37, 16), tint));
    EXPECT_FALSE(looksLike(RenderHelper::colorAt(image, 20, 37), tint));
    EXPECT_FALSE(looksLike(RenderHelper::colorAt(image, 3, 20), tint));
    EXPECT_GT(RenderHelper::colorAt(image, 20, 37).alpha(), 0); // the hairline track

    view.progress = 0;
    const QImage empty = RenderHelper::render(&view);
    EXPECT_FALSE(looksLike(RenderHelper::colorAt(empty, 26, 4), tint));
}

TEST_F(ChartsTest, ProgressBarKeepsARoundCapAndStopsAtTheEnd)
{
    const QSizeF size(100, 8);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One hundredth of 100 would be 1 wide, too narrow for round ends, so the width is raised to
    // the height, 8. Zero, negative and NaN fractions give no rectangle at all, not one of that
    // minimum width.
    EXPECT_EQ(ProgressBarView::fillRect(size, 0.01), QRectF(0, 0, 8, 8));
    EXPECT_EQ(ProgressBarView::fillRect(size, 0.5), QRectF(0, 0, 50, 8));
    EXPECT_EQ(ProgressBarView::fillRect(size, 1.7), QRectF(0, 0, 100, 8));
    EXPECT_FALSE(ProgressBarView::fillRect(size, 0));
    EXPECT_FALSE(ProgressBarView::fillRect(size, -0.3));
    EXPECT_FALSE(ProgressBarView::fillRect(size, nan));

    ProgressBarView view(Qt::red);
    clearBackground(&view);
    view.fraction = 0.5;
    const QImage image = RenderHelper::render(&view, QSize(100, 8));
    EXPECT_TRUE(looksLike(RenderHelper::colorAt(image, 25, 4), Qt::red));
    EXPECT_FALSE(looksLike(RenderHelper::colorAt(image, 75, 4), Qt::red));
    EXPECT_GT(RenderHelper::colorAt(image, 75, 4).alpha(), 0); // the track
}

TEST_F(ChartsTest, StackedBarSegmentsTakeTheirShareInOrder)
{
    std::vector<StackedBarView::Segment> segments = {
        {0.5, Qt::red}, {-0.2, Qt::blue}, {0.3, Qt::green}};
    // The negative share is skipped and takes no room, so green starts at 100, right after red,
    // and is 0.3 of 200 wide. The index refers to the list passed in, so green keeps 2 although it
    // is the second fill.
    const std::vector<StackedBarView::Fill> fills =
        StackedBarView::fills(segments, QSizeF(200, 10));
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].index, 0u);
    EXPECT_EQ(fills[0].rect, QRectF(0, 0, 100, 10));
    EXPECT_EQ(fills[1].index, 2u);
    EXPECT_EQ(fills[1].rect, QRectF(100, 0, 60, 10));
    // Above 1 a segment takes the whole width, and what follows runs past the end.
    const auto over = StackedBarView::fills({{1.4, Qt::red}, {0.2, Qt::blue}}, QSizeF(200, 10));
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[0].rect.width(), 200);
    EXPECT_EQ(over[1].rect.x(), 200);

    StackedBarView view;
    clearBackground(&view);
    view.segments = segments;
    const QImage image = RenderHelper::render(&view, QSize(200, 10));
    EXPECT_TRUE(looksLike(RenderHelper::colorAt(image, 50, 5), Qt::red));
    EXPECT_TRUE(looksLike(RenderHelper::colorAt(image, 130, 5), Qt::green));
    // The fills end at x 160, so x 180 shows what is left of the bar.
    const QColor rest = RenderHelper::colorAt(image, 180, 5);
    EXPECT_GT(rest.alpha(), 0);
    EXPECT_LT(rest.alpha(), 60); // only the faint track
    // The ends are rounded: the corner pixel lies outside the track.
    EXPECT_EQ(RenderHelper::colorAt(image, 0, 0).alpha(), 0);

    // Without segments the bar still draws its track.
    StackedBarView none;
    clearBackground(&none);
    const QImage track = RenderHelper::render(&none, QSize(200, 10));
    EXPECT_GT(RenderHelper::colorAt(track, 100, 5).alpha(), 0);
}

TEST_F(ChartsTest, TokenTintsFollowTheAppearance)
{
    bool dark = false;
    // The provider reads the local variable by reference, so setting it later changes the look
    // under the same view. The second render differs only if the view resolves its token when it
    // paints, not when it is built.
    Palette::setDarkProvider([&dark] { return dark; });
    ProgressBarView view(Palette::token(PaletteToken::markets));
    clearBackground(&view);
    view.fraction = 1;
    const QColor light = RenderHelper::colorAt(RenderHelper::render(&view, QSize(100, 8)), 50, 4);
    dark = true;
    const QColor darkPixel = RenderHelper::colorAt(RenderHelper::render(&view), 50, 4);
    EXPECT_NE(light.rgb(), darkPixel.rgb());
    EXPECT_GT(darkPixel.green(), light.green()); // the dark variant is the brighter one
}

#include "tiles/MoonTile.h"

#include "BoardWidths.h"
#include "TileTesting.h"
#include "look/Palette.h"
#include "services/MoonService.h"
#include "tiles/MoonDiscView.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace TileTesting;

namespace {

class MoonTileTest : public TimeTileTest {
protected:
    MoonSnapshot moon() const { return MoonService::snapshot(now, london()); }

    static QImage renderDisc(double phase, double illumination, bool ring = false)
    {
        MoonDiscView disc(phase, illumination, ring);
        disc.resize(100, 100);
        QImage image(disc.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        disc.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    static QStringList texts(const MoonTile& tile)
    {
        QStringList result;
        for (const auto& metric : tile.metrics())
            result << metric.caption.text + u'=' + metric.value.text;
        return result;
    }
};

} // namespace

TEST_F(MoonTileTest, PercentRoundsHalvesAwayFromZero)
{
    const std::pair<double, qint64> cases[] = {{0, 0},      {0.125, 13}, {0.5, 50}, {0.875, 88},
                                               {0.994, 99}, {1, 100},    {1.2, 120}};
    for (const auto& [illumination, percent] : cases)
        EXPECT_EQ(MoonTile::percent(illumination), percent) << illumination;

    MoonDay day;
    day.date = at(0, 0).addDays(2);
    day.phase = 0.4;
    day.illumination = 0.875;
    const MoonMiniDayView cell(day);
    EXPECT_EQ(cell.toolTip(), QStringLiteral("Waxing gibbous · 88% lit"));
    EXPECT_EQ(cell.label().text, QStringLiteral("SAT"));
    EXPECT_EQ(cell.label().color.token(), PaletteToken::textTertiary);
    day.date = at(0, 0);
    const MoonMiniDayView today(day);
    EXPECT_EQ(today.label().text, QStringLiteral("TODAY"));
    EXPECT_EQ(today.label().color.token(), PaletteToken::moon);
}

TEST_F(MoonTileTest, EventTextCountsWholeDays)
{
    const struct {
        QDateTime date;
        bool countdowns;
        const char* text;
    } cases[] = {
        {at(8, 0).addDays(11), false, "Mar 25"},
        {at(8, 0).addDays(11), true, "In 10d · Mar 25"},
        {at(10, 30, 15).addDays(11), true, "In 11d · Mar 25"},
        {at(23, 0), true, "In 0d · Mar 14"},
        {at(9, 0).addDays(1), true, "In 0d · Mar 15"},
        {at(9, 0).addDays(-4), true, "In 0d · Mar 10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoonTile::eventText(c.date, c.countdowns), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(MoonTileTest, SwitchesChooseTheFacts)
{
    MoonSnapshot s = moon();
    s.phase = 0.5; // exactly full counts as waning
    s.ageDays = 14.77;
    s.nextFull = at(8, 0).addDays(11);
    s.nextNew = at(12, 0).addDays(25);
    const MoonTile all(s, MoonConfig{});
    EXPECT_EQ(texts(all), (QStringList{"AGE=14.8 days", "NEXT FULL=In 10d · Mar 25",
                                       "NEXT NEW=In 25d · Apr 8", "TREND=Waning"}));
    EXPECT_EQ(all.title(), QStringLiteral("Moon"));
    EXPECT_EQ(all.trailingText().left(8), QStringLiteral("Updated "));
    EXPECT_TRUE(all.disc()->cycleRing());

    MoonConfig config;
    config.showsCountdowns = false;
    config.showsAge = false;
    config.showsCycleRing = false;
    const MoonTile plain(s, config);
    EXPECT_EQ(texts(plain), (QStringList{"NEXT FULL=Mar 25", "NEXT NEW=Apr 8", "TREND=Waning"}));
    EXPECT_FALSE(plain.disc()->cycleRing());

    config = MoonConfig{};
    config.showsNextEvents = false;
    config.showsAge = false;
    config.showsTrend = false;
    const MoonTile bare(s, config);
    EXPECT_TRUE(bare.metrics().empty());
    EXPECT_EQ(bare.labels().size(), 3u);
}

TEST_F(MoonTileTest, WeekStripShowsAtMostSevenDays)
{
    MoonSnapshot s = moon();
    ASSERT_TRUE(s.week);
    std::vector<MoonDay> nine = *s.week;
    while (nine.size() < 9)
        nine.push_back(nine.back());
    s.week = nine;
    EXPECT_EQ(MoonTile(s, MoonConfig{}).weekViews().size(), 7u);
    MoonConfig off;
    off.showsWeekStrip = false;
    EXPECT_TRUE(MoonTile(s, off).weekViews().empty());
    s.week.reset();
    EXPECT_TRUE(MoonTile(s, MoonConfig{}).weekViews().empty());
}

TEST_F(MoonTileTest, LayoutWithAndWithoutStrip)
{
    MoonTile::Heights h;
    h.phase = 22;
    h.percent = 53;
    h.caption = 11;
    h.metricValue = 18;
    h.metricCaption = 11;
    h.weekLabel = 10;
    const QRectF r(18, 44, 312, 194);

    const auto strip = MoonTile::layout(r, h, 4, 7);
    // Strip 10 + 24 high; the disc is capped at 132 with a strip.
    EXPECT_EQ(strip.disc, QRectF(18, 44, 132, 132));
    EXPECT_EQ(strip.phase, QRectF(166, 44, 164, 22));
    EXPECT_EQ(strip.percent, QRectF(166, 63, 164, 53));
    EXPECT_EQ(strip.caption, QRectF(166, 114, 164, 11));
    // Two columns of (164 - 12) / 2 = 76, rows 18 + 11 + 8 apart.
    ASSERT_EQ(strip.metricValues.size(), 4u);
    EXPECT_EQ(strip.metricValues[0], QRectF(166, 133, 76, 18));
    EXPECT_EQ(strip.metricCaptions[0], QRectF(166, 152, 76, 11));
    EXPECT_EQ(strip.metricValues[3], QRectF(254, 170, 76, 18));
    ASSERT_EQ(strip.weekCells.size(), 7u);
    EXPECT_EQ(strip.weekCells[0], QRectF(18, 204, 312.0 / 7, 34));
    EXPECT_EQ(strip.weekCells[6].right(), 330);

    const auto bare = MoonTile::layout(r, h, 1, 0);
    // Without a strip the disc may grow to R.width × 0.48 (below the 176 cap); one column.
    EXPECT_DOUBLE_EQ(bare.disc.width(), 312 * 0.48);
    ASSERT_EQ(bare.metricValues.size(), 1u);
    EXPECT_DOUBLE_EQ(bare.metricValues[0].width(), r.right() - bare.disc.right() - 16);
    EXPECT_TRUE(bare.weekCells.empty());

    // Rows are 12 apart without a strip.
    const auto rows = MoonTile::layout(r, h, 3, 0);
    EXPECT_EQ(rows.metricValues[2].top() - rows.metricValues[0].top(), 18 + 11 + 12);
}

TEST_F(MoonTileTest, DiscLightsTheRightSideWhileWaxing)
{
    const QColor lit = Palette::moonLit(), shadow = Palette::moonShadow();
    auto same = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    const struct {
        double phase, illumination;
        bool leftLit, rightLit;
    } cases[] = {
        {0, 0, false, false},    {0.25, 0.5, false, true}, {0.75, 0.5, true, false},
        {0.5, 1, true, true},    {0.1, 0.1, false, true},  {0.9, 0.1, true, false},
        {0.3, 0.8, false, true}, {0.5, 0.5, true, false}, // exactly full counts as waning
    };
    for (const auto& c : cases) {
        const QImage image = renderDisc(c.phase, c.illumination);
        // Two points just inside the limb, left and right of the centre.
        const QColor left = image.pixelColor(8, 50), right = image.pixelColor(92, 50);
        EXPECT_TRUE(same(left, c.leftLit ? lit : shadow)) << c.phase << " " << c.illumination;
        EXPECT_TRUE(same(right, c.rightLit ? lit : shadow)) << c.phase << " " << c.illumination;
    }
    // Gibbous: lit beyond the middle, up to the terminator at 0.6 × 48 left of the centre.
    EXPECT_TRUE(same(renderDisc(0.3, 0.8).pixelColor(30, 50), lit));
    EXPECT_TRUE(same(renderDisc(0.7, 0.8).pixelColor(70, 50), lit));
    EXPECT_TRUE(same(renderDisc(0.7, 0.8).pixelColor(92, 50), shadow));
    // Transparent outside the disc.
    EXPECT_EQ(renderDisc(0.5, 1).pixelColor(1, 1).alpha(), 0);
}

TEST_F(MoonTileTest, RingDotMarksThePhase)
{
    // Disc inset 11: radius 39, ring radius 46, around (50, 50).
    const QSizeF size(100, 100);
    const auto near = [](QPointF a, QPointF b) { return (a - b).manhattanLength() < 1e-9; };
    EXPECT_TRUE(near(MoonDiscView::ringDot(size, 0), QPointF(50, 4)));
    EXPECT_TRUE(near(MoonDiscView::ringDot(size, 0.25), QPointF(96, 50)));
    EXPECT_TRUE(near(MoonDiscView::ringDot(size, 0.5), QPointF(50, 96)));
    const QImage image = renderDisc(0.25, 0.5, true);
    EXPECT_EQ(image.pixelColor(96, 50).rgb(), Palette::moon().rgb());
    // The ring has not reached nine o'clock yet: only the track there.
    EXPECT_NE(image.pixelColor(4, 50).rgb(), Palette::moon().rgb());

    MoonDiscView disc(0, 0, false);
    disc.update(0.3, 0.7);
    EXPECT_EQ(disc.phase(), 0.3);
    EXPECT_EQ(disc.illumination(), 0.7);
}

TEST_F(MoonTileTest, ReviewImagesHaveNothingCutOrOverlapping)
{
    MoonConfig trendOnly;
    trendOnly.showsAge = false;
    trendOnly.showsNextEvents = false;
    trendOnly.showsWeekStrip = false;
    MoonConfig noStrip;
    noStrip.showsWeekStrip = false;
    const struct {
        const char* name;
        MoonConfig config;
    } cases[] = {
        {"moon", MoonConfig{}}, {"moon-no-strip", noStrip}, {"moon-trend-only", trendOnly}};
    // At half the board's width (the starter boards' span) everything fits; at a third the
    // facts may be cut short with an ellipsis, but nothing overlaps.
    for (const auto& c : cases) {
        for (const int width : {530, 348}) {
            const QString name =
                QString::fromLatin1(c.name) + (width < 530 ? QStringLiteral("-narrow") : QString());
            reviewTile(
                name, width,
                [&] { return std::unique_ptr<TileView>(new MoonTile(moon(), c.config)); },
                [width](TileView& view, const QString& look) {
                    auto* tile = static_cast<MoonTile*>(&view);
                    Parts boxes = labelBoxes(QString(), tile->labels());
                    boxes.push_back(childBox(QStringLiteral("disc"), tile->disc(), tile));
                    std::vector<const PaintedText*> labels = tile->labels();
                    for (const MoonMiniDayView* day : tile->weekViews()) {
                        boxes.push_back(childBox(day->label().text, day, tile));
                        labels.push_back(&day->label());
                    }
                    if (width < 530)
                        labels.clear(); // cuts allowed
                    const auto problems = layoutProblems(tile->contentRect(), boxes, labels);
                    EXPECT_TRUE(problems.empty()) << look.toStdString() << "\n"
                                                  << describe(problems);
                });
        }
    }
}

// A refresh shows on the tile as it stands: the same values paint nothing, the moon moved on
// by half an hour only its disc and the header's time, a new percentage or age only that text,
// the next day the strip and whatever else changed; the tile then looks as one built from the
// new reading. A strip of another length needs a tile of its own.
TEST_F(MoonTileTest, ANewReadingRepaintsOnlyWhatChanged)
{
    using Part = PaintArea<MoonTile>;
    const auto frame = [](const PaintedText* text) { return textArea(*text); };
    const auto header = headerArea<MoonTile>;
    const auto disc = [](const MoonTile& t) {
        return QRegion(t.disc()->geometry().adjusted(-1, -1, 1, 1));
    };
    const auto strip = [](const MoonTile& t) {
        QRegion area;
        for (const MoonMiniDayView* day : t.weekViews())
            area += day->geometry();
        return area;
    };
    const Part nothing = nowhere<MoonTile>;
    const QDateTime start = now;
    const struct {
        const char* name;
        int minutesLater;
        std::function<void(MoonSnapshot&)> change;
        Part allowed; // where painting may happen
        Part needed;  // what must be painted
    } cases[] = {
        {"the same values", 0, [](MoonSnapshot&) {}, nothing, nothing},
        // The age and the lit share may round to another tenth or percent.
        {"half an hour on", 30, [](MoonSnapshot&) {},
         [&](const MoonTile& t) {
             return disc(t) + header(t) + frame(t.labels()[1]) + frame(t.labels()[3]);
         },
         [&](const MoonTile& t) { return disc(t) + header(t); }},
        {"more of it lit", 0, [](MoonSnapshot& s) { s.illumination += 0.02; },
         [&](const MoonTile& t) { return disc(t) + frame(t.labels()[1]); },
         [&](const MoonTile& t) { return disc(t) + frame(t.labels()[1]); }},
        {"older", 0, [](MoonSnapshot& s) { s.ageDays += 0.3; },
         [&](const MoonTile& t) { return frame(t.labels()[3]); },
         [&](const MoonTile& t) { return frame(t.labels()[3]); }},
        {"the next day", 24 * 60, [](MoonSnapshot&) {},
         [](const MoonTile& t) { return QRegion(t.rect()); }, strip},
    };
    ASSERT_NO_FATAL_FAILURE(eachCaseAtOffsetsZeroAndTwo(cases, [&](const auto& c, int width) {
        setNow(start);
        MoonSnapshot next;
        ASSERT_NO_FATAL_FAILURE(expectUpdateOnScreen<MoonTile>(
            {.shown = [&] { return new MoonTile(moon(), MoonConfig{}); },
             .meanwhile =
                 [&] {
                     setNow(start.addSecs(60 * c.minutesLater));
                     next = moon();
                     c.change(next);
                 },
             .show = [&](MoonTile& tile) { return tile.showSnapshot(next); },
             .built = [&] { return new MoonTile(next, MoonConfig{}); },
             .allowed = c.allowed,
             .needed = c.needed,
             .alike =
                 [](MoonTile& tile, MoonTile& built) {
                     for (std::size_t i = 0; i < built.weekViews().size(); ++i)
                         EXPECT_EQ(tile.weekViews()[i]->toolTip(), built.weekViews()[i]->toolTip());
                 }},
            width));
    }));

    setNow(start);
    MoonTile tile(moon(), MoonConfig{});
    MoonSnapshot shorter = moon();
    shorter.week->resize(5);
    EXPECT_FALSE(tile.showSnapshot(shorter));
    MoonSnapshot without = moon();
    without.week.reset();
    EXPECT_FALSE(tile.showSnapshot(without));
}

// A layout at the width the tile already has puts every text where the first one did: the
// rows keep the height of the facts at full size, not of the sizes they were last fitted to.
TEST_F(MoonTileTest, LayingOutAgainMovesNothing)
{
    Typography::setOffsetOverride(2);
    expectLayingOutAgainMovesNothing<MoonTile>([&] { return new MoonTile(moon(), MoonConfig{}); });
}

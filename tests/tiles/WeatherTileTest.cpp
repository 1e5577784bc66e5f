/*
 * Checks the weather tile from its texts and heights through its layout arithmetic to its
 * repainting. The static arrange functions are fed made-up sizes, so their results can be worked
 * out by hand without any font; the other tests build real tiles from the sample week and read
 * back labels, child views and frames. Frames are read after a render at a known size, since that
 * lays the tile out. The last test hands new readings to a tile already on the screen and compares
 * it with a freshly built one.
 */
#include "tiles/WeatherTile.h"
#include "look/HairlineView.h"
#include "look/ShortTime.h"
#include "look/TileMetrics.h"
#include "tiles/WeatherCode.h"

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "TileTesting.h"

#include <QLocale>

#include <memory>

using namespace TileTesting;

namespace {

class WeatherTileTest : public TileTest {};

// The sample week with only the current conditions replaced, by negative temperatures and snow.
// The daily forecasts stay as they were, so checks on the day views still see the sample's
// numbers.
WeatherSnapshot freezing()
{
    WeatherSnapshot s = sampleWeather();
    s.temp = -3;
    s.feels = -6;
    s.high = 5;
    s.low = -7;
    s.humidity = 81;
    s.windValue = 12;
    s.windUnit = QStringLiteral("mph");
    s.code = 71;
    return s;
}

// Fixed text sizes in place of measured ones. Only the height of the detail line and the heights
// of the day columns vary, because those two move the statistics row and the divider.
WeatherTile::Metrics metrics(qreal detailHeight, std::vector<qreal> days)
{
    WeatherTile::Metrics m;
    m.temp = {90, 80};
    m.condition = {60, 16};
    m.detail = {180, detailHeight};
    m.humidityHeight = 12;
    m.statValueHeight = 16;
    m.statCaptionHeight = 11;
    m.dayHeights = std::move(days);
    return m;
}

} // namespace

TEST_F(WeatherTileTest, TextsShowTheStoredIntegersAndUnits)
{
    const WeatherSnapshot s = freezing();
    WeatherTile tile(s, QStringLiteral("Lisbon"));
    EXPECT_EQ(tile.title(), QStringLiteral("Lisbon"));
    EXPECT_EQ(tile.kind(), WidgetKind::weather);
    // The user's own time zone, not the place's.
    EXPECT_EQ(tile.trailingText(),
              QStringLiteral("Updated ") + ShortTime::text(s.updated.toLocalTime().time()));
    EXPECT_EQ(tile.tempLabel().text, QStringLiteral("-3°"));
    EXPECT_EQ(tile.conditionLabel().text, QStringLiteral("Snow"));
    EXPECT_EQ(tile.detailLabel().text, QStringLiteral("H 5°   L -7°   ·   Feels -6°"));
    EXPECT_EQ(tile.humidityLabel().text, QStringLiteral("81% humidity · 12 mph"));
    EXPECT_EQ(tile.humidityLabel().alignment, Qt::AlignRight);
    EXPECT_EQ(tile.iconSymbol(), WeatherCode::symbol(71));

    // The same readings appear a second time here, split into value and caption. The values go
    // through fromUtf8 because the degree sign takes more than one byte; the captions are plain
    // ASCII.
    const char* values[3] = {"-6°", "81%", "12 mph"};
    const char* captions[3] = {"FEELS", "HUMIDITY", "WIND"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tile.stats()[i].value.text, QString::fromUtf8(values[i]));
        EXPECT_EQ(tile.stats()[i].label.text, QString::fromLatin1(captions[i]));
    }
    // One view for each day of the sample week, in the order of the snapshot's days.
    EXPECT_EQ(tile.dayViews().size(), 7u);
    EXPECT_EQ(tile.dayViews()[1]->highLabel().text, QStringLiteral("26°"));
    EXPECT_EQ(tile.dayViews()[1]->lowLabel().text, QStringLiteral("16°"));
    EXPECT_EQ(tile.dayViews()[2]->symbol(), WeatherCode::symbol(61));
}

TEST_F(WeatherTileTest, HeightFollowsTheTextOffset)
{
    for (const int offset : {0, 1, 2}) {
        // Set before the tile is built, so that its fonts and height start from this offset. The
        // heights are 328, 336 and 344.
        Typography::setOffsetOverride(offset);
        WeatherTile tile(sampleWeather(), QStringLiteral("Lisbon"));
        EXPECT_EQ(tile.fixedHeight(), 328 + 8 * offset);
        EXPECT_EQ(tile.fixedHeight(), TileMetrics::height(WidgetKind::weather));
    }
}

TEST_F(WeatherTileTest, StatisticsRowNeverStartsAbove118)
{
    // The content rectangle of these layout tests: it runs from 18 to 382 across and from 44 to
    // 310 down.
    const QRectF r(18, 44, 364, 266);
    // With a 60-point temperature the detail line ends at 44 + 2 + 60 + 2 + 16 + 4 + h.
    struct Case {
        // Detail heights of 12 and 16 end the line at 140 and 156; adding the gap of 16 gives 156
        // and 172.
        qreal detailHeight;
        qreal expectedTop;
    } cases[] = {{12, 44 + 118}, {16, 44 + 118}, {30, 44 + 114 + 16}};
    // The row starts at the lower of two places: 118 points below the content's top, or 16 points
    // under the detail line. With a height of 30 the line ends at 158, so the row moves down to
    // 174.
    for (const Case& c : cases) {
        WeatherTile::Metrics m = metrics(c.detailHeight, {});
        m.temp = {90, 60};
        const auto parts = WeatherTile::arrange(r, m);
        EXPECT_EQ(parts.detail.bottom(), 44 + 84 + c.detailHeight);
        for (std::size_t i = 0; i < 3; ++i) {
            // Three equal columns of 364 / 3 points, each giving up 10 on its right as a gap. The
            // caption follows one point below the 16-point value, hence 17.
            EXPECT_EQ(parts.statValues[i],
                      QRectF(18 + i * r.width() / 3, c.expectedTop, r.width() / 3 - 10, 16));
            EXPECT_EQ(parts.statCaptions[i].top(), c.expectedTop + 17);
        }
    }
}

TEST_F(WeatherTileTest, HeaderPartsKeepTheirPlaces)
{
    const QRectF r(18, 44, 364, 266);
    // The left side stacks downwards: 44 + 2 = 46 for the temperature, 46 + 80 + 2 = 128 for the
    // condition, 128 + 16 + 4 = 148 for the detail line.
    const auto parts = WeatherTile::arrange(r, metrics(12, {}));
    EXPECT_EQ(parts.temp, QRectF(18, 46, 90, 80));
    EXPECT_EQ(parts.condition, QRectF(18, 128, 60, 16));
    EXPECT_EQ(parts.detail.topLeft(), QPointF(18, 148));
    // The icon and the humidity line hang from the right edge at 382. The humidity box is 230 wide
    // whatever its text, and starts 4 points under the icon: 46 + 48 + 4 = 98.
    EXPECT_EQ(parts.icon, QRectF(382 - 48, 46, 48, 48));
    EXPECT_EQ(parts.humidity, QRectF(382 - 230, 98, 230, 12));
}

TEST_F(WeatherTileTest, DayColumnsSpanTheBottomOfTheContent)
{
    const QRectF r(18, 44, 364, 266);
    // No days: the divider still sits 70 + 18 points above the bottom.
    auto parts = WeatherTile::arrange(r, metrics(12, {}));
    // With no day to measure, 70 stands for the row height, so the divider keeps a defined place
    // at 222.
    EXPECT_TRUE(parts.days.empty());
    EXPECT_EQ(parts.divider, QRectF(18, 310 - 88, 364, 1));

    // One day takes the whole width.
    parts = WeatherTile::arrange(r, metrics(12, {80}));
    ASSERT_EQ(parts.days.size(), 1u);
    EXPECT_EQ(parts.days[0], QRectF(18, 310 - 80, 364, 80));

    // Seven share it; the tallest column sets the row height.
    parts = WeatherTile::arrange(r, metrics(12, {80, 82, 80, 81, 80, 80, 79}));
    // 364 / 7 = 52 points for each column, with no gaps, so the last one ends exactly at the
    // content's right edge. Shorter columns are stretched to the tallest, 82, and the divider sits
    // 18 above that at 210.
    ASSERT_EQ(parts.days.size(), 7u);
    EXPECT_EQ(parts.divider.top(), 310 - 82 - 18);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(parts.days[i], QRectF(18 + i * 52.0, 310 - 82, 52, 82));
    EXPECT_DOUBLE_EQ(parts.days.back().right(), r.right());
}

TEST_F(WeatherTileTest, AtMostSevenDayViews)
{
    WeatherSnapshot s = sampleWeather();
    // Three days more than the week the tile has room for; the extra ones are dropped, not
    // squeezed in.
    for (int i = 0; i < 3; ++i)
        s.days.push_back(s.days.back());
    WeatherTile tile(s, QStringLiteral("Lisbon"));
    EXPECT_EQ(tile.dayViews().size(), 7u);

    s.days.resize(1);
    WeatherTile single(s, QStringLiteral("Lisbon"));
    // The render lays the tile out; before it the day view's geometry would not mean anything.
    RenderHelper::render(&single, QSize(400, int(single.fixedHeight())));
    ASSERT_EQ(single.dayViews().size(), 1u);
    EXPECT_EQ(single.dayViews()[0]->geometry().left(), single.contentRect().left());
    EXPECT_EQ(single.dayViews()[0]->width(), single.contentRect().width());
    EXPECT_EQ(single.dayViews()[0]->geometry().bottom(), single.contentRect().bottom());

    s.days.clear();
    WeatherTile none(s, QStringLiteral("Lisbon"));
    RenderHelper::render(&none, QSize(400, int(none.fixedHeight())));
    EXPECT_TRUE(none.dayViews().empty());
    const QRect content = none.contentRect();
    // Written as top plus height because QRect::bottom() is one less than that for whole-pixel
    // rectangles. The 88 is the 70 + 18 of the layout without days.
    EXPECT_EQ(none.divider()->geometry(),
              QRect(content.left(), content.top() + content.height() - 88, content.width(), 1));
}

TEST_F(WeatherTileTest, DayViewStacksItsParts)
{
    // In a column 60 wide the 19-point icon is centred at (60 - 19) / 2 = 20.5. Downwards: 14 + 4
    // = 18 for the icon, 18 + 19 + 5 = 42 for the high, 42 + 16 + 1 = 59 for the low.
    const auto parts = WeatherDayView::arrange(60, 14, 16, 15);
    EXPECT_EQ(parts.weekday, QRectF(0, 0, 60, 14));
    EXPECT_EQ(parts.icon, QRectF(20.5, 18, 19, 19));
    EXPECT_EQ(parts.high, QRectF(0, 42, 60, 16));
    EXPECT_EQ(parts.low, QRectF(0, 59, 60, 15));

    DayForecast day{utc(2024, 6, 10, 12), 0, 25, 14};
    WeatherDayView view(day);
    // The expected name goes through local time as well, so the check holds in whatever zone the
    // tests run.
    EXPECT_EQ(view.weekdayLabel().text,
              QLocale().dayName(day.date.toLocalTime().date().dayOfWeek(), QLocale::ShortFormat));
    // The 33 covers the icon's 19 points, the gaps of 4, 5 and 1, and 4 more below the low. A
    // change to the gaps in arrange has to be matched here and in naturalHeight.
    EXPECT_EQ(view.naturalHeight(), view.weekdayLabel().naturalHeight() +
                                        view.highLabel().naturalHeight() +
                                        view.lowLabel().naturalHeight() + 33);
}

TEST_F(WeatherTileTest, ImagesForReviewAndNothingCutOrOverlapping)
{
    for (const int offset : {0, 2})
        for (const bool darkLook : {false, true})
            for (const int width : {608, 400}) {
                dark = darkLook;
                Typography::setOffsetOverride(offset);
                SCOPED_TRACE("offset " + std::to_string(offset) +
                             (darkLook ? " dark " : " light ") + std::to_string(width));
                auto tile =
                    std::make_unique<WeatherTile>(sampleWeather(), QStringLiteral("Lisbon"));
                // Laid out at this width first, because the parts and the content rectangle
                // checked next depend on it.
                RenderHelper::render(tile.get(), QSize(width, int(tile->fixedHeight())));
                expectInsideAndDisjoint(tile->drawnParts(), QRectF(tile->contentRect()),
                                        Slack::point);
                // The narrow width is only checked; the wide one also leaves an image for each
                // look and offset, four in all.
                if (width == 608)
                    writeImage(tile.get(), width,
                               QStringLiteral("weather-%1-%2")
                                   .arg(darkLook ? QStringLiteral("dark") : QStringLiteral("light"))
                                   .arg(offset));
            }
}

// A refresh shows on the tile as it stands: the same values paint nothing, a new value only
// its texts, another condition its words and symbol, a new day's high only that day's high,
// a later reading only the header's time; the tile then looks as one built from the new
// reading at each width a board gives it. Another number of days needs a tile of its own.
TEST_F(WeatherTileTest, ANewReadingRepaintsOnlyWhatChanged)
{
    using Part = PaintArea<WeatherTile>;
    const auto frame = textArea;
    const auto header = headerArea<WeatherTile>;
    // Makes an area function for one statistic's value. The index is captured by value because the
    // parameter is gone once this returns, while the function is called much later.
    const auto stat = [&](std::size_t i) {
        return [&, i](const WeatherTile& t) { return frame(t.stats()[i].value); };
    };
    const Part nothing = nowhere<WeatherTile>;
    // Each row changes one thing in a copy of the sample, then says where the tile may paint and
    // what the paint must reach. Humidity is shown in two places, so its row names both the line
    // under the icon and the second statistic.
    const RepaintCase<WeatherTile, WeatherSnapshot> cases[] = {
        {"the same values", [](WeatherSnapshot&) {}, nothing, nothing},
        {"warmer", [](WeatherSnapshot& s) { s.temp = 23; },
         [&](const WeatherTile& t) { return frame(t.tempLabel()); },
         [&](const WeatherTile& t) { return frame(t.tempLabel()); }},
        {"more humid", [](WeatherSnapshot& s) { s.humidity = 71; },
         [&](const WeatherTile& t) { return frame(t.humidityLabel()) + stat(1)(t); },
         [&](const WeatherTile& t) { return frame(t.humidityLabel()) + stat(1)(t); }},
        {"snow now", [](WeatherSnapshot& s) { s.code = 71; },
         [&](const WeatherTile& t) {
             // The symbol may paint up to 3 points outside its frame, the margin the text areas
             // have too; what has to be reached is the frame without it.
             return frame(t.conditionLabel()) +
                    QRegion(t.iconFrame().adjusted(-3, -3, 3, 3).toAlignedRect());
         },
         [&](const WeatherTile& t) {
             return frame(t.conditionLabel()) + QRegion(t.iconFrame().toAlignedRect());
         }},
        {"a cooler Thursday", [](WeatherSnapshot& s) { s.days[3].high = 17; },
         [&](const WeatherTile& t) {
             // The layout's frame is in the day view's own coordinates; adding the view's position
             // brings it into the tile's, where the paints are measured.
             const WeatherDayView* day = t.dayViews()[3];
             return QRegion(day->currentLayout()
                                .high.translated(day->pos())
                                .adjusted(-3, -3, 3, 3)
                                .toAlignedRect());
         },
         [&](const WeatherTile& t) { return QRegion(t.dayViews()[3]->geometry()); }},
        {"the same weather a quarter of an hour on",
         [](WeatherSnapshot& s) { s.updated = s.updated.addSecs(900); }, header, header},
    };
    ASSERT_NO_FATAL_FAILURE(eachCaseAtOffsetsZeroAndTwo(cases, [&](const auto& c, int width) {
        // A fresh copy for each run, so the changes of one case never add up with another's. The
        // functions below hold it by reference, which works because the check finishes before the
        // copy goes away.
        WeatherSnapshot next = sampleWeather();
        c.change(next);
        // The tile type is spelled out because it cannot be deduced from a braced list. The
        // update's other steps are left empty and are then skipped.
        ASSERT_NO_FATAL_FAILURE(expectUpdateOnScreen<WeatherTile>(
            {.shown = [&] { return new WeatherTile(sampleWeather(), QStringLiteral("Lisbon")); },
             .show = [&](WeatherTile& tile) { return tile.showSnapshot(next); },
             .built = [&] { return new WeatherTile(next, QStringLiteral("Lisbon")); },
             .allowed = c.allowed,
             .needed = c.needed},
            width));
    }));

    // Five days against the sample's seven: the tile answers false, which tells the caller that
    // the new values were not taken.
    WeatherTile tile(sampleWeather(), QStringLiteral("Lisbon"));
    WeatherSnapshot shorter = sampleWeather();
    shorter.days.resize(5);
    EXPECT_FALSE(tile.showSnapshot(shorter));
}

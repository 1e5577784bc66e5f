/*
 * Builds custom tiles from snapshots and checks their texts, sizes, geometry, clicks and repaints
 * for the stat, list and sparkline renderers. Two helpers make the snapshots and list items, and
 * each test fills in the fields it needs before handing the snapshot to a tile. Geometry tests
 * place the tile in a host and render it before reading any frame. Look objects act by being
 * alive, so one has to exist before the tile that is measured under it. The last test updates a
 * tile in place through showSnapshot and compares it with a tile built fresh from the same data.
 */
#include "BoardWidths.h"
#include "TileTesting.h"
#include "UiEvents.h"

#include "look/Charts.h"
#include "look/Fonts.h"
#include "look/ShortTime.h"
#include "look/Typography.h"
#include "tiles/CustomTile.h"
#include "tiles/TileClock.h"
#include "tiles/WeatherTile.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLocale>

#include <functional>

using namespace TileTesting;

namespace {

// A fixed UTC moment shared by all snapshots, so the expected header text can be computed from the
// same value and does not depend on when the test runs.
const QDateTime updated = QDateTime(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);

// Leaves value, label, detail, items and series at their defaults. Two calls with the same
// renderer therefore give equal data, which the tests of an unchanged snapshot rely on.
CustomSnapshot snapshot(CustomRenderer renderer)
{
    CustomSnapshot result;
    result.renderer = renderer;
    result.updated = updated;
    return result;
}

// The index goes into both id and title, so item(0) has the id "0-Item" and the title "Item 0".
// Without a link argument the link field keeps its default, which stands for a row that has
// nothing to open.
CustomSnapshot::Item item(int index, std::optional<QString> subtitle = std::nullopt,
                          std::optional<QString> link = std::nullopt)
{
    CustomSnapshot::Item result;
    result.id = QString::number(index) + QStringLiteral("-Item");
    result.title = QStringLiteral("Item ") + QString::number(index);
    result.subtitle = std::move(subtitle);
    if (link)
        result.link = QUrl(*link);
    return result;
}

class CustomTileTest : public ::testing::Test {
protected:
    // Built anew for each test as part of the fixture: not dark, offset 0. No test reads it,
    // because its construction is what counts; tests that need another look declare a local one on
    // top of it.
    Look look{false, 0};
};

TEST_F(CustomTileTest, HeaderCarriesTheUpdateTimeAndARendererHeight)
{
    CustomTile tile(snapshot(CustomRenderer::stat), QStringLiteral("Queue"));
    EXPECT_EQ(tile.title(), QStringLiteral("Queue"));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Updated ") + DateTexts::shortTime(updated));
    // The two list cases differ only in the look's offset: 256 at offset 0 and 272 at offset 2, so
    // the fixed height has to follow the look and not the renderer alone.
    struct Case {
        CustomRenderer renderer;
        int offset;
        qreal height;
    };
    for (const Case& c :
         {Case{CustomRenderer::stat, 0, 180}, Case{CustomRenderer::list, 0, 256},
          Case{CustomRenderer::sparkline, 0, 216}, Case{CustomRenderer::list, 2, 272}}) {
        // Has to come before the tile in the same scope, since the height is asked for under this
        // look. It ends with the iteration, so the next case starts from the fixture's look again.
        Look local(false, c.offset);
        EXPECT_EQ(CustomTile(snapshot(c.renderer), QString()).fixedHeight(), c.height);
    }
}

// After the clock was set back, the last update would read as later than now: it reads as
// now, on a tile made then and on one given the data again, and so does the weather's.
TEST_F(CustomTileTest, AnUpdateFromBeforeTheClockWasSetBackReadsAsNow)
{
    // One hour back: with the snapshot at 09:41 UTC, the clock now stands at 08:41 UTC, which puts
    // the update in the future.
    const QDateTime setBack = updated.addSecs(-3600);
    TileClock::setNowForTesting([setBack] { return setBack; });
    // The replaced clock is shared by the whole process. Resetting it in a destructor also covers
    // an ASSERT that returns early, which would otherwise leave later tests running on the earlier
    // time.
    struct ClockReset {
        ~ClockReset() { TileClock::setNowForTesting({}); }
    } reset;
    const QString expected = QStringLiteral("Updated ") + DateTexts::shortTime(setBack);
    // Guards the test itself: if both moments formatted to the same text, the checks below would
    // pass even on a tile that ignored the clock.
    ASSERT_NE(expected, QStringLiteral("Updated ") + DateTexts::shortTime(updated));

    CustomTile tile(snapshot(CustomRenderer::stat), QStringLiteral("Queue"));
    EXPECT_EQ(tile.trailingText(), expected);
    // Same renderer, title and texts, so the tile must accept the data in place. This runs the
    // update path, where the line above ran the constructor.
    ASSERT_TRUE(tile.showSnapshot(snapshot(CustomRenderer::stat), QStringLiteral("Queue")));
    EXPECT_EQ(tile.trailingText(), expected);

    WeatherSnapshot weather;
    weather.updated = updated;
    EXPECT_EQ(WeatherTile::updatedText(weather),
              QStringLiteral("Updated ") + ShortTime::text(setBack.toLocalTime().time()));
}

TEST_F(CustomTileTest, StatSizeFollowsTheValuesLength)
{
    struct Case {
        const char* value;
        qreal size;
    };
    // The steps lie after 8 and after 14 characters: 8 gives 44, 9 to 14 give 32, and 15 or more
    // give 24. The last value has four flags and four hands, so 8 characters and size 44, although
    // QString stores it as 32 UTF-16 units; counting those units would pick 24.
    for (const Case& c :
         {Case{"12345", 44}, Case{"12345678", 44}, Case{"123456789", 32}, Case{"123456789012", 32},
          Case{"12345678901234", 32}, Case{"123456789012345", 24}, Case{"12345678901234567890", 24},
          // one flag and one skin-toned hand are one character each
          Case{"🇫🇷🇩🇪🇮🇹🇪🇸👍🏽👍🏽👍🏽👍🏽", 44}}) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(CustomTile::statValueSize(value), c.size) << c.value;
        CustomSnapshot stat = snapshot(CustomRenderer::stat);
        stat.value = value;
        CustomTile tile(stat, QString());
        ASSERT_TRUE(tile.valueLabel());
        // The static function alone proves little, so the font of the label that was really built
        // is checked against the same size.
        EXPECT_EQ(Fonts::layoutSize(tile.valueLabel()->font), c.size) << c.value;
    }
}

TEST_F(CustomTileTest, StatPlacesLabelAndDetailUnderTheValue)
{
    // The three blocks share this snapshot and change it between them: first no value, then a
    // value, then no label. Their order matters.
    CustomSnapshot stat = snapshot(CustomRenderer::stat);
    stat.label = QStringLiteral("open tickets");
    stat.detail = QStringLiteral("since Monday");
    {
        // No value: nothing to caption, whatever else the snapshot holds.
        TileHost host;
        CustomTile& tile = *host.place(new CustomTile(stat, QString()), 380);
        host.render();
        EXPECT_FALSE(tile.valueLabel());
        EXPECT_FALSE(tile.labelLabel());
        EXPECT_FALSE(tile.detailLabel());
    }
    stat.value = QStringLiteral("42");
    {
        TileHost host;
        CustomTile& tile = *host.place(new CustomTile(stat, QString()), 380);
        host.render();
        const QRectF content = tile.contentRect();
        const QRectF value = tile.valueLabel()->frame;
        // The value takes the full content width but only its natural height, so the frames below
        // it can be stacked from its bottom edge.
        EXPECT_EQ(value, QRectF(content.left(), content.top(), content.width(),
                                tile.valueLabel()->naturalHeight()));
        EXPECT_EQ(tile.labelLabel()->frame.top(), value.bottom() + 2);
        EXPECT_EQ(tile.detailLabel()->frame.top(), tile.labelLabel()->frame.bottom() + 4);
    }
    // The label's gap of 2 goes away with the label, while the detail keeps its own gap of 4, now
    // measured from the value.
    stat.label.reset();
    {
        TileHost host;
        CustomTile& tile = *host.place(new CustomTile(stat, QString()), 380);
        host.render();
        EXPECT_EQ(tile.detailLabel()->frame.top(), tile.valueLabel()->frame.bottom() + 4);
    }
}

TEST_F(CustomTileTest, SparklineKeepsTheValuesPlaceAndAtLeastFortyPoints)
{
    // No value is set here, on purpose: the label must still sit where it would with a value above
    // it.
    CustomSnapshot spark = snapshot(CustomRenderer::sparkline);
    spark.label = QStringLiteral("requests per second");
    spark.detail = QStringLiteral("last hour");
    spark.spark = {3, 5, 4, 8, 6};
    TileHost host;
    CustomTile& tile = *host.place(new CustomTile(spark, QString()), 380);
    host.render();
    const QRect content = tile.contentRect();
    // 42 for the value's place plus the gap of 2, even though that place is empty.
    EXPECT_EQ(tile.labelLabel()->frame.top(), content.top() + 44);
    ASSERT_NE(tile.sparkline(), nullptr);
    const QRect chart = tile.sparkline()->geometry();
    // Counted from the value's place, not from the label's top at 44. With a label 15 high the
    // label ends at 59 and the chart starts at 42 + 15 + 6 = 63, which leaves 4 between them.
    EXPECT_EQ(chart.top(), content.top() + 42 + int(tile.labelLabel()->naturalHeight()) + 6);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height. The + 1
    // on both sides turns it into the true lower edge, the form in which QRectF frames such as the
    // labels' report their bottom.
    EXPECT_EQ(chart.bottom() + 1,
              content.bottom() + 1 - int(tile.detailLabel()->naturalHeight()) - 8);
    EXPECT_EQ(tile.detailLabel()->frame.bottom(), content.bottom() + 1);
    EXPECT_GE(chart.height(), 40);
    // The chart holds optional readings while the snapshot holds plain numbers, so the series is
    // converted before the two are compared.
    EXPECT_EQ(tile.sparkline()->values,
              std::vector<std::optional<double>>(spark.spark.begin(), spark.spark.end()));
}

TEST_F(CustomTileTest, ListShowsFiveRowsSizedByTheirTexts)
{
    CustomSnapshot list = snapshot(CustomRenderer::list);
    // A list without items is valid and gives no rows.
    EXPECT_TRUE(CustomTile(list, QString()).rows().empty());
    // Seven items, two more than are shown. Odd ones get a subtitle, so both row heights occur
    // among the visible five.
    for (int i = 0; i < 7; ++i)
        list.items.push_back(
            item(i, i % 2 ? std::optional<QString>(QStringLiteral("detail")) : std::nullopt));
    TileHost host;
    CustomTile& tile = *host.place(new CustomTile(list, QString()), 380);
    host.render();
    ASSERT_EQ(tile.rows().size(), 5u);
    const QRect content = tile.contentRect();
    int y = content.top();
    for (CustomRowView* row : tile.rows()) {
        const qreal subtitle = row->subtitleLabel() ? row->subtitleLabel()->naturalHeight() + 1 : 0;
        // A title 17 high without a subtitle needs 17 + 3 + 2 = 22 and is raised to 36. With a
        // subtitle 14 high it needs 17 + 3 + 15 + 2 = 37 and goes past the minimum.
        const qreal expected = std::max(row->titleLabel().naturalHeight() + 3 + subtitle + 2, 36.0);
        EXPECT_EQ(row->geometry(), QRect(content.left(), y, content.width(), int(expected)));
        // Rows touch each other, and the running top adds the height after truncation. Adding the
        // fractional height instead would let the expected tops drift away from the whole-pixel
        // geometry.
        y += int(expected);
    }
}

TEST_F(CustomTileTest, OnlyRowsWithAWebLinkOpenAnything)
{
    FakeOpener opener;
    FakeDelegate delegate;
    CustomSnapshot list = snapshot(CustomRenderer::list);
    // One row for each kind of link: a web address, none at all, a script and a local file. Their
    // order is fixed, because the checks below pick rows by index.
    list.items = {item(0, QStringLiteral("sub"), QStringLiteral("https://example.org/0")), item(1),
                  item(2, std::nullopt, QStringLiteral("javascript:alert(1)")),
                  item(3, std::nullopt, QStringLiteral("file:///home"))};
    TileHost host;
    CustomTile& tile = *host.place(new CustomTile(list, QString()), 380);
    tile.setDragDelegate(&delegate);
    ASSERT_TRUE(activate(&host));
    host.render();

    CustomRowView* linked = tile.rows()[0];
    click(linked);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.org/0")));
    // The row with a link keeps the click to itself: the tile under it must not be focused as
    // well.
    EXPECT_EQ(delegate.focused, 0);
    EXPECT_TRUE(linked->hasArrow());
    // The title gives up 16 of the row's width to make room for the arrow.
    EXPECT_EQ(linked->titleLabel().frame.width(), linked->width() - 16);
    // Title and subtitle are joined with a full stop and a space, so both are read out as the
    // row's single name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(linked)->text(QAccessible::Name),
              QStringLiteral("Item 0. sub"));

    click(tile.rows()[2]);
    click(tile.rows()[3]);
    EXPECT_EQ(opener.opened.size(), 1u) << "script and file links stay closed";

    // Without a link: no arrow, the full width, a click that reaches the tile, a press that
    // fails, and still a highlight under the pointer.
    CustomRowView* plain = tile.rows()[1];
    EXPECT_FALSE(plain->hasArrow());
    EXPECT_EQ(plain->titleLabel().frame.width(), plain->width());
    click(plain);
    EXPECT_EQ(delegate.focused, 1);
    EXPECT_EQ(opener.opened.size(), 1u);
    EXPECT_FALSE(plain->accessibilityPerformPress());
    // indexOf gives -1 for an action that is not in the list, so assistive tools are not offered a
    // press that would fail.
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(plain)->actionInterface()->actionNames().indexOf(
            QAccessibleActionInterface::pressAction()) < 0);
    enter(plain);
    EXPECT_TRUE(plain->isHovering());
}

TEST_F(CustomTileTest, RendersUnclippedInEveryLook)
{
    CustomSnapshot stat = snapshot(CustomRenderer::stat);
    stat.value = QStringLiteral("1,204");
    stat.label = QStringLiteral("Open tickets");
    stat.detail = QStringLiteral("12 more than yesterday");
    CustomSnapshot list = snapshot(CustomRenderer::list);
    // Six items, one more than fits, with links on the odd ones, so rows with and without an arrow
    // are checked beside long subtitles.
    for (int i = 0; i < 6; ++i)
        list.items.push_back(
            item(i, QStringLiteral("Assigned to the platform team"),
                 i % 2 ? std::optional<QString>(QStringLiteral("https://x.org")) : std::nullopt));
    CustomSnapshot spark = snapshot(CustomRenderer::sparkline);
    spark.value = QStringLiteral("318 ms");
    spark.label = QStringLiteral("Median response");
    spark.detail = QStringLiteral("Last 24 hours");
    spark.spark = {320, 300, 340, 310, 360, 330, 318};

    const std::vector<std::pair<QString, CustomSnapshot>> cases = {
        {QStringLiteral("custom-stat-"), stat},
        {QStringLiteral("custom-list-"), list},
        {QStringLiteral("custom-sparkline-"), spark}};
    for (const auto& [dark, offset] : Look::all) {
        Look local(dark, offset);
        for (const auto& [name, data] : cases) {
            TileHost host;
            CustomTile& tile = *host.place(new CustomTile(data, QStringLiteral("Service")), 380);
            const QImage image = host.render();
            // Names both the written image and any failure message, so a failed check leads
            // straight to its picture.
            const QString where = name + Look::name(dark, offset);
            writePng(image, where);

            Parts parts;
            // One loop serves all three renderers: a label the tile does not have is empty and is
            // skipped, as the missing sparkline is below.
            for (const auto* label : {&tile.valueLabel(), &tile.labelLabel(), &tile.detailLabel()})
                if (*label)
                    parts.push_back(text(QStringLiteral("text"), **label));
            if (tile.sparkline())
                parts.push_back({QStringLiteral("sparkline"), tile.sparkline()->geometry()});
            // Checked on two levels, because coordinates differ: a row's geometry is relative to
            // the tile, while its texts and arrow are relative to the row. Mixing them in one list
            // would compare unrelated positions.
            for (CustomRowView* row : tile.rows()) {
                parts.push_back({QStringLiteral("row"), row->geometry()});
                Parts inRow = {text(QStringLiteral("title"), row->titleLabel())};
                if (row->subtitleLabel())
                    inRow.push_back(text(QStringLiteral("subtitle"), *row->subtitleLabel()));
                if (row->hasArrow())
                    inRow.push_back({QStringLiteral("arrow"), row->arrowRect()});
                // The last unit of the row's height is left out, so texts and arrow must end at
                // least 1 above the next row.
                expectInsideAndDisjoint(inRow, QRectF(row->rect()).adjusted(0, 0, 0, -1),
                                        Slack::exact, where);
            }
            expectInsideAndDisjoint(parts, tile.contentRect(), Slack::exact, where);
        }
    }
}

// A new result of the same shape shows on the tile as it stands: the same values paint nothing,
// a later fetch only the header's time, a new value or detail only that text, a changed item
// only its row, a new series the chart and its value; the tile then looks and reads as one
// built from the result. Another shape needs a tile of its own.
TEST_F(CustomTileTest, ANewResultRepaintsOnlyWhatChanged)
{
    CustomSnapshot stat = snapshot(CustomRenderer::stat);
    stat.value = QStringLiteral("21.0");
    stat.label = QStringLiteral("Living room");
    stat.detail = QStringLiteral("Updated 09:41");
    CustomSnapshot list = snapshot(CustomRenderer::list);
    const char* titles[] = {"Alpha", "Beta", "Delta", "Echo", "Foxtrot", "Golf"};
    // Subtitles go to the first two rows and a link to the first alone. That leaves row 1 with a
    // subtitle to edit and row 3 free to gain a link in the cases below.
    for (int i = 0; i < 6; ++i) {
        CustomSnapshot::Item row;
        row.id = QString::number(i) + QStringLiteral("-") + QString::fromLatin1(titles[i]);
        row.title = QString::fromLatin1(titles[i]);
        if (i < 2)
            row.subtitle = i == 0 ? QStringLiteral("first") : QStringLiteral("second");
        if (i == 0)
            row.link = QUrl(QStringLiteral("https://example.com/a"));
        list.items.push_back(row);
    }
    CustomSnapshot spark = snapshot(CustomRenderer::sparkline);
    spark.value = QStringLiteral("4");
    spark.label = QStringLiteral("Load");
    spark.detail = QStringLiteral("Last five readings");
    spark.spark = {1, 2, 1, 4};

    using Area = std::function<QRegion(const CustomTile&)>;
    // The areas are functions because they are asked for after the update, from the tile's layout
    // at that moment. The margin of 3 and toAlignedRect, which rounds outwards, keep partly
    // covered pixels inside the region.
    const Area value = [](const CustomTile& t) {
        return QRegion(t.valueLabel()->frame.adjusted(-3, -3, 3, 3).toAlignedRect());
    };
    const Area detail = [](const CustomTile& t) {
        return QRegion(t.detailLabel()->frame.adjusted(-3, -3, 3, 3).toAlignedRect());
    };
    const Area header = [](const CustomTile& t) {
        const TileLayout parts = t.currentLayout();
        return QRegion((parts.title | parts.trailing).adjusted(-5, -5, 5, 5).toAlignedRect());
    };
    // Captures the index by value, since the returned function is called long after this one has
    // returned.
    const auto row = [](std::size_t i) {
        return [i](const CustomTile& t) { return QRegion(t.rows()[i]->geometry()); };
    };
    const Area chart = [](const CustomTile& t) { return QRegion(t.sparkline()->geometry()); };
    const Area nothing = [](const CustomTile&) { return QRegion(); };
    // allowed bounds where the tile may paint, needed is what it has to paint. Using the same
    // region for both catches a repaint that is too wide as well as one that was missed. data is a
    // reference, so the three snapshots above must outlive the table.
    const struct {
        const char* name;
        const CustomSnapshot& data;
        std::function<void(CustomSnapshot&)> change;
        Area allowed, needed;
    } cases[] = {
        {"the same stat", stat, [](CustomSnapshot&) {}, nothing, nothing},
        {"the same stat, fetched later", stat,
         [](CustomSnapshot& s) { s.updated = s.updated.addSecs(300); }, header, header},
        {"a warmer room", stat, [](CustomSnapshot& s) { s.value = QStringLiteral("21.5"); },
         value, value},
        {"a new detail", stat,
         [](CustomSnapshot& s) { s.detail = QStringLiteral("Updated 09:46"); }, detail, detail},
        {"the same list", list, [](CustomSnapshot&) {}, nothing, nothing},
        {"one item changes", list,
         [](CustomSnapshot& s) { s.items[1].subtitle = QStringLiteral("second, edited"); },
         row(1), row(1)},
        {"an item gets a link", list,
         [](CustomSnapshot& s) { s.items[3].link = QUrl(QStringLiteral("https://example.com/e")); },
         row(3), row(3)},
        {"the same series", spark, [](CustomSnapshot&) {}, nothing, nothing},
        {"a new reading", spark,
         [](CustomSnapshot& s) {
             // The series moves on by one reading, from 1, 2, 1, 4 to 2, 1, 4, 3. The number of
             // points and the length of the value stay the same, so the tile can take it in place.
             s.value = QStringLiteral("3");
             s.spark = {2, 1, 4, 3};
         },
         [&](const CustomTile& t) { return value(t) + chart(t); },
         [&](const CustomTile& t) { return value(t) + chart(t); }},
    };
    // Kept in a named vector because minmax_element returns iterators into it, which are
    // dereferenced in the loop below. The list must not be empty.
    const std::vector<int> widths = BoardWidths::tileWidths();
    const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
    for (const auto& [dark, offset] : {std::pair(false, 0), std::pair(true, 2)}) {
        Look local(dark, offset);
        for (const int width : {*narrowest, *widest}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + " " + Look::name(dark, offset).toStdString() +
                             " " + std::to_string(width));
                // The change is made to a copy, so each look and width starts again from the
                // unchanged snapshot.
                CustomSnapshot next = c.data;
                c.change(next);
                TileHost host;
                auto* tile = host.place(new CustomTile(c.data, QStringLiteral("Sensors")), width);
                // Lets the first layout and paint finish before recording starts. Otherwise the
                // initial painting of the whole tile would count against the update.
                settle(&host);
                UiEvents::TreePaints paints(tile);
                ASSERT_TRUE(tile->showSnapshot(next, QStringLiteral("Sensors")));
                // Qt queues repaints that widgets request, so they have to be delivered here
                // before the recorded regions are judged.
                QCoreApplication::processEvents();
                EXPECT_EQ(paints.problem(c.allowed(*tile), c.needed(*tile)), "");

                TileHost fresh;
                auto* built = fresh.place(new CustomTile(next, QStringLiteral("Sensors")), width);
                settle(&fresh);
                // A repaint confined to the right area could still draw the wrong thing, so the
                // updated tile must match the fresh one pixel for pixel.
                EXPECT_EQ(host.render(), fresh.render());
                ASSERT_EQ(tile->rows().size(), built->rows().size());
                for (std::size_t i = 0; i < tile->rows().size(); ++i) {
                    // Names for assistive tools and link targets do not show in the image, so a
                    // stale one would pass the comparison above.
                    EXPECT_EQ(tile->rows()[i]->accessibleName(), built->rows()[i]->accessibleName());
                    EXPECT_EQ(tile->rows()[i]->link(), built->rows()[i]->link());
                }
            }
        }
    }

    CustomTile tile(stat, QStringLiteral("Sensors"));
    // Each entry breaks one condition for updating in place: renderer, title, value size or set of
    // texts. A refusal is a plain false, which tells the caller to build a new tile.
    const struct {
        const char* name;
        CustomSnapshot data;
        QString title;
    } others[] = {
        {"another renderer", spark, QStringLiteral("Sensors")},
        {"another title", stat, QStringLiteral("Thermostat")},
        {"a value of another size",
         [&] {
             CustomSnapshot longer = stat;
             // 16 characters, which calls for size 24, while "21.0" is shown at 44. The earlier
             // "21.5" kept the size and so was accepted.
             longer.value = QStringLiteral("21.04 \u00b0C, rising");
             return longer;
         }(),
         QStringLiteral("Sensors")},
        {"a text that goes",
         [&] {
             CustomSnapshot fewer = stat;
             fewer.detail.reset();
             return fewer;
         }(),
         QStringLiteral("Sensors")},
    };
    for (const auto& other : others)
        EXPECT_FALSE(tile.showSnapshot(other.data, other.title)) << other.name;
    CustomTile rows(list, QStringLiteral("Sensors"));
    CustomSnapshot shorter = list;
    // Three items give three rows where the tile has five. Since rows are matched by position, a
    // different number of them counts as another shape.
    shorter.items.resize(3);
    EXPECT_FALSE(rows.showSnapshot(shorter, QStringLiteral("Sensors")));
}

} // namespace

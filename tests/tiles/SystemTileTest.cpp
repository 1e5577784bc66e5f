/*
 * Builds the system tile from sample readings and checks its texts, bar fractions, frames and
 * repainting. Most tests start from one filled snapshot, change the fields they are about and
 * construct a tile from it. Texts and fractions are read straight after construction, while the
 * tests of frames lay the tile out at its fixed height first. The last test instead hands a new
 * snapshot to a tile already on show, and compares both the painted regions and the final picture
 * with what a freshly built tile gives.
 */
#include "TileTesting.h"

#include "TempHome.h"
#include "UiEvents.h"
#include "look/Charts.h"
#include "look/Palette.h"
#include "tiles/SystemTile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TileTesting;

namespace {

// Returned by value, so a test can change its copy freely. Expected strings further down are
// worked out from these numbers, for example "2.35" from the load and "3d 4h" from the uptime, so
// a change here has to be carried into them.
SystemSnapshot fullSnapshot()
{
    SystemSnapshot s;
    s.diskUsedGB = 412.3;
    s.diskTotalGB = 994.0;
    s.memoryUsedGB = 11.3;
    s.memoryTotalGB = 16;
    // 273720 seconds: three days, four hours and two minutes. The minutes must not show in the
    // expected "3d 4h".
    s.uptime = 3 * 86400 + 4 * 3600 + 120;
    s.load = 2.345;
    s.cores = 8;
    s.cpuPercent = 23.4;
    // The three parts add up to 8.1, not to the 11.3 in use, so a bar drawn from the parts can be
    // told from one drawn from the total.
    s.memoryAppGB = 5.2;
    s.memoryWiredGB = 2.1;
    s.memoryCompressedGB = 0.8;
    // Seven entries in falling order, one more than the six rows shown at most, so the last is
    // always left over.
    s.topProcesses = std::vector<SystemProcess>{
        {"firefox-esr", 48.2}, {"vantobel", 12.3},   {"Xwayland", 6.5},
        {"pipewire", 3.1},     {"gnome-shell", 2.4}, {"kworker/u16:2-events", 0.9},
        {"systemd", 0.2}};
    s.machineName = QStringLiteral("ThinkPad X1 Carbon Gen 11");
    s.machineChip = QStringLiteral("13th Gen Intel Core i7-1365U");
    s.modelIdentifier = QStringLiteral("21HM");
    // Filled in so that the search for this text in the labels has something to find if the tile
    // ever shows it.
    s.serialNumber = QStringLiteral("PF4XYZ12");
    return s;
}

class SystemTileTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the home is there before the
    // appearance is set and outlasts it.
    TempHome home;
    Appearance appearance{false, 0};
};

} // namespace

TEST_F(SystemTileTest, ProcessorShareIsAWholeNumberRoundedAwayFromZero)
{
    // The text is rounded but the bar uses the exact share: 99.6 reads "100%" and fills 0.996.
    // Above 100 the text keeps its number while the bar stops at 1. Without a reading the value is
    // a dash, the trailing text drops its CPU part and the bar is empty.
    const struct {
        std::optional<double> percent;
        QString value, trailing;
        qreal fraction;
    } cases[] = {
        {37.5, "38%", "8 cores · 38% CPU", 0.375},
        {99.6, "100%", "8 cores · 100% CPU", 0.996},
        {140, "140%", "8 cores · 140% CPU", 1},
        {std::nullopt, "—", "8 cores", 0},
    };
    for (const auto& c : cases) {
        SystemSnapshot s = fullSnapshot();
        s.cpuPercent = c.percent;
        const SystemTile tile(s, SystemConfig{});
        EXPECT_EQ(tile.cpuValue().text, c.value);
        EXPECT_EQ(tile.trailingText(), c.trailing);
        // The bar is dereferenced for the missing reading too, so it has to exist even when there
        // is nothing to fill it with.
        EXPECT_DOUBLE_EQ(tile.cpuBar()->fraction, c.fraction) << c.value.toStdString();
    }

    // A negative half tells the rounding rules apart: away from zero gives -3, whereas rounding up
    // or to even would give -2.
    EXPECT_EQ(SystemTile::wholeNumber(-2.5), QStringLiteral("-3"));
    EXPECT_EQ(SystemTile::wholeNumber(0.4), QStringLiteral("0"));
    // The largest signed 64-bit integer is about 9.22e18, so 9.0e18 still fits and 1.0e19 does
    // not. Values without such an integer, NaN and the infinities included, must give the dash,
    // because C++ leaves their conversion undefined.
    EXPECT_EQ(SystemTile::wholeNumber(9.0e18), QStringLiteral("9000000000000000000"));
    EXPECT_EQ(SystemTile::wholeNumber(1.0e19), QStringLiteral("—"));
    EXPECT_EQ(SystemTile::wholeNumber(std::numeric_limits<double>::quiet_NaN()),
              QStringLiteral("—"));
    EXPECT_EQ(SystemTile::wholeNumber(-std::numeric_limits<double>::infinity()),
              QStringLiteral("—"));
}

TEST_F(SystemTileTest, DiskMemoryAndFigureTexts)
{
    SystemSnapshot s = fullSnapshot();
    // Used and free space both land on a half and are rounded separately: 40.5 becomes 41 and the
    // remaining 59.5 becomes 60. The two texts therefore add up to 101 for a disk of 100, while
    // the bar keeps 0.405.
    s.diskUsedGB = 40.5;
    s.diskTotalGB = 100;
    const SystemTile tile(s, SystemConfig{});
    EXPECT_EQ(tile.diskValue().text, QStringLiteral("41 / 100 GB"));
    EXPECT_DOUBLE_EQ(tile.diskBar()->fraction, 0.405);
    EXPECT_EQ(tile.memoryValue().text, QStringLiteral("11.3 / 16 GB"));
    // The order matters: the figures are compared by index, and the layout test relies on the
    // first and last columns in the same way.
    const QString values[] = {"3d 4h", "2.35", "8", "60 GB"};
    const QString labels[] = {"UPTIME", "LOAD", "CORES", "FREE"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tile.stats()[i].value.text, values[i]);
        EXPECT_EQ(tile.stats()[i].label.text, labels[i]);
    }
    EXPECT_EQ(tile.title(), QStringLiteral("This Computer"));

    // With a total of zero, dividing would give infinity, which a plain clamp would turn into a
    // full bar. The expected result is an empty one. The earlier tile keeps its values, so a new
    // one is built.
    s.diskTotalGB = 0;
    EXPECT_EQ(SystemTile(s, SystemConfig{}).diskBar()->fraction, 0);
}

TEST_F(SystemTileTest, MemoryBreakdownNeedsAllThreeParts)
{
    const SystemTile full(fullSnapshot(), SystemConfig{});
    const auto& segments = full.memoryBar()->segments;
    // Swap lies outside the memory: a legend entry without a segment.
    ASSERT_EQ(segments.size(), 2u);
    // Parts are measured against the total memory, not the memory in use: 5.2 / 16 is 0.325 and
    // 2.1 / 16 is 0.13125.
    EXPECT_DOUBLE_EQ(segments[0].fraction, 5.2 / 16);
    EXPECT_DOUBLE_EQ(segments[1].fraction, 2.1 / 16);
    EXPECT_EQ(segments[1].color.token(), PaletteToken::system);
    EXPECT_TRUE(full.isLegendShown());
    EXPECT_EQ(full.legendText(), QStringLiteral("● Used 5.2   ● Cache 2.1   ● Swap 0.8"));
    // Each legend entry takes two runs, so indexes 2 and 4 belong to the second and third entries.
    // The second shares its colour with the second segment of the bar, which is what ties the two
    // together.
    EXPECT_EQ(full.legendRuns()[4].color.token(), PaletteToken::news);
    EXPECT_EQ(full.legendRuns()[2].color.token(), PaletteToken::system);

    // One missing part discards the whole breakdown, even though the other two are known. The bar
    // falls back to a single segment for the memory in use, 11.3 / 16 or 0.70625, in another
    // colour, and the legend goes away.
    SystemSnapshot partial = fullSnapshot();
    partial.memoryWiredGB.reset();
    SystemTile tile(partial, SystemConfig{});
    ASSERT_EQ(tile.memoryBar()->segments.size(), 1u);
    EXPECT_DOUBLE_EQ(tile.memoryBar()->segments[0].fraction, 11.3 / 16);
    EXPECT_EQ(tile.memoryBar()->segments[0].color.token(), PaletteToken::weather);
    EXPECT_FALSE(tile.isLegendShown());
    // Frames are only meaningful after a layout. The bar's geometry is a QRect, whose bottom() is
    // the last row inside it, hence the extra 1 in the expected caption position.
    layOut(&tile, QSize(360, int(tile.fixedHeight())));
    // Without a legend the caption starts 16 points below the memory bar.
    EXPECT_EQ(tile.processCaption().frame.top(), tile.memoryBar()->geometry().bottom() + 1 + 16);
}

TEST_F(SystemTileTest, ProcessRowsFollowTheCountAndTheBusiestProcess)
{
    // The configured count is held between four and six: 2 is raised to 4, 5 stays and 10 is cut
    // to 6.
    const struct {
        qint64 count;
        std::size_t rows;
    } counts[] = {{2, 4}, {5, 5}, {10, 6}};
    for (const auto& c : counts)
        EXPECT_EQ(SystemTile(fullSnapshot(), SystemConfig{15, c.count}).processRows().size(),
                  c.rows);

    SystemSnapshot three = fullSnapshot();
    // Bars are scaled to the busiest process, so 50 fills its bar and 25 fills half, while the
    // label still gives the process's own 25.0%. The three rows without a process stay in the list
    // but are hidden.
    three.topProcesses = std::vector<SystemProcess>{{"a", 50}, {"b", 25}, {"c", 5}};
    const SystemTile tile(three, SystemConfig{});
    const auto& rows = tile.processRows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1]->nameLabel.text, QStringLiteral("b"));
    EXPECT_EQ(rows[1]->percentLabel.text, QStringLiteral("25.0%"));
    EXPECT_DOUBLE_EQ(rows[0]->bar()->fraction, 1);
    EXPECT_DOUBLE_EQ(rows[1]->bar()->fraction, 0.5);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(rows[i]->isHidden(), i >= 3) << i;

    // Below one percent the bars show the share of a whole percent.
    SystemSnapshot idle = fullSnapshot();
    // The divisor never drops below 1. Scaled to the busiest process alone, 0.4 would fill its bar
    // and make an idle machine look busy.
    idle.topProcesses = std::vector<SystemProcess>{{"a", 0.4}, {"b", 0.2}};
    EXPECT_DOUBLE_EQ(SystemTile(idle, SystemConfig{}).processRows()[0]->bar()->fraction, 0.4);

    // A list that was never read and one that was read but is empty must look the same: no caption
    // and no visible row.
    for (const auto& none :
         {std::optional<std::vector<SystemProcess>>{},
          std::optional<std::vector<SystemProcess>>{std::vector<SystemProcess>{}}}) {
        SystemSnapshot s = fullSnapshot();
        s.topProcesses = none;
        const SystemTile quiet(s, SystemConfig{});
        EXPECT_FALSE(quiet.processCaption().visible);
        for (const auto* row : quiet.processRows())
            EXPECT_TRUE(row->isHidden());
    }
}

TEST_F(SystemTileTest, MachineLineAndNoSerialNumber)
{
    // The separator appears only between two known parts; a single one stands alone, with no stray
    // dot before or after it.
    const struct {
        std::optional<QString> name, chip;
        QString expected;
    } cases[] = {
        {"Box", "Ryzen 7", "Box  ·  Ryzen 7"}, {"Box", std::nullopt, "Box"},
        {std::nullopt, "Ryzen 7", "Ryzen 7"},  {std::nullopt, std::nullopt, "This computer"},
        {"", std::nullopt, "This computer"},
    };
    for (const auto& c : cases) {
        SystemSnapshot s = fullSnapshot();
        s.machineName = c.name;
        s.machineChip = c.chip;
        EXPECT_EQ(SystemTile(s, SystemConfig{}).machineLabel().text, c.expected);
    }

    // The serial number appears nowhere, and the machine line sits at the bottom.
    SystemTile tile(fullSnapshot(), SystemConfig{});
    layOut(&tile, QSize(360, int(tile.fixedHeight())));
    const QRectF content = tile.contentRect();
    EXPECT_DOUBLE_EQ(tile.machineLabel().frame.bottom(), content.bottom());
    // A label added to the tile is searched only if it is listed here. The accessible name is
    // tested separately, since it is read out and not painted.
    const PaintedText* labels[] = {&tile.cpuValue(), &tile.diskValue(), &tile.memoryValue(),
                                   &tile.machineLabel(), &tile.processCaption()};
    for (const PaintedText* label : labels)
        EXPECT_FALSE(label->text.contains(QStringLiteral("PF4XYZ12")));
    EXPECT_FALSE(tile.accessibleName().contains(QStringLiteral("PF4XYZ12")));
}

TEST_F(SystemTileTest, LayoutFromTheTopAndFromTheBottom)
{
    SystemTile tile(fullSnapshot(), SystemConfig{});
    layOut(&tile, QSize(360, int(tile.fixedHeight())));
    const QRectF R = tile.contentRect();
    // Heights come from the labels themselves, so the expected frames follow the font in use. Only
    // the gaps and bar heights are fixed numbers.
    const qreal h1 = tile.cpuLabel().naturalHeight();
    EXPECT_EQ(tile.cpuLabel().frame, QRectF(R.left(), R.top(), 80, h1));
    // The value's frame spans the full width and so overlaps the label's 80 points on the same
    // line. This is why the picture test compares the ink of texts and not their frames.
    EXPECT_EQ(tile.cpuValue().frame, QRectF(R.left(), R.top(), R.width(), h1));
    EXPECT_EQ(tile.cpuBar()->geometry(), QRectF(R.left(), R.top() + h1 + 4, R.width(), 5).toRect());
    EXPECT_EQ(tile.diskLabel().frame.top(), R.top() + h1 + 4 + 5 + 12);

    const auto& first = tile.stats()[0];
    const qreal v = first.value.naturalHeight(), k = first.label.naturalHeight();
    // The figures are placed upwards from the machine line, whatever lies above them. The label
    // starts one point below its value, so 11 of the 12 points remain between the label and the
    // machine line.
    const qreal t = tile.machineLabel().frame.top() - v - k - 12;
    // Four equal columns, each 8 points narrower than a quarter of the width; the fourth therefore
    // begins at 0.75 of it.
    EXPECT_EQ(first.value.frame, QRectF(R.left(), t, R.width() / 4 - 8, v));
    EXPECT_EQ(tile.stats()[3].label.frame,
              QRectF(R.left() + 0.75 * R.width(), t + v + 1, R.width() / 4 - 8, k));

    const auto& row = tile.processRows()[0];
    EXPECT_EQ(row->geometry(),
              QRectF(R.left(), tile.processCaption().frame.top() + 15, R.width(), 20).toRect());
    // A row of 30 points is narrower than the 50 kept for the percentage. The name must shrink to
    // zero width and not go negative.
    const auto parts = SystemProcessRowView::layoutFor(30);
    EXPECT_EQ(parts.name.width(), 0);
    EXPECT_EQ(parts.percent, QRectF(0, 0, 50, 14));
}

TEST_F(SystemTileTest, PngsInLightAndDarkWithNothingClippedOrOverlapping)
{
    // The factory builds a new tile for each picture and makes nothing but system tiles, which is
    // what makes the static_cast in the check valid.
    writePngs(
        QStringLiteral("system"), 360,
        [] { return std::make_unique<SystemTile>(fullSnapshot(), SystemConfig{}); },
        [](TileView& view, const QString& context) {
            auto& tile = static_cast<SystemTile&>(view);
            std::vector<Part> parts;
            const auto text = [&parts](const QString& name, const PaintedText& label) {
                parts.push_back(
                    {name, inkRect(label.font, label.shownText(), label.frame, label.alignment)});
            };
            text("cpu", tile.cpuLabel());
            text("cpu value", tile.cpuValue());
            text("disk", tile.diskLabel());
            text("disk value", tile.diskValue());
            text("memory", tile.memoryLabel());
            text("memory value", tile.memoryValue());
            text("caption", tile.processCaption());
            text("machine", tile.machineLabel());
            for (std::size_t i = 0; i < 4; ++i) {
                text(QStringLiteral("figure %1").arg(i), tile.stats()[i].value);
                text(QStringLiteral("figure label %1").arg(i), tile.stats()[i].label);
            }
            parts.push_back({"cpu bar", tile.cpuBar()->geometry()});
            parts.push_back({"disk bar", tile.diskBar()->geometry()});
            parts.push_back({"memory bar", tile.memoryBar()->geometry()});
            parts.push_back({"legend", tile.legendFrame()});
            // Hidden rows paint nothing, so their geometry must not count as an overlap.
            for (std::size_t i = 0; i < tile.processRows().size(); ++i) {
                const auto* row = tile.processRows()[i];
                if (!row->isHidden())
                    parts.push_back({QStringLiteral("process %1").arg(i), row->geometry()});
            }
            expectInsideAndDisjoint(parts, tile.contentRect(), Slack::pointEveryPart, context);
        });

    // The other fields stay at their defaults, which draws the tile with most readings absent and
    // at a narrower width. No check of the parts is passed here.
    SystemSnapshot sparse;
    sparse.cores = 4;
    sparse.diskTotalGB = 250;
    sparse.diskUsedGB = 90;
    sparse.memoryTotalGB = 8;
    sparse.memoryUsedGB = 3.2;
    sparse.uptime = 2400;
    writePngs(QStringLiteral("system-sparse"), 300,
              [sparse] { return std::make_unique<SystemTile>(sparse, SystemConfig{}); });
}

// A new sample shows on the tile as it stands: only the parts whose values changed are painted
// again (nothing for the same values), and the tile then looks as one built from the sample.
TEST_F(SystemTileTest, ANewSnapshotRepaintsOnlyWhatChanged)
{
    using Part = std::function<QRegion(const SystemTile&)>;
    // These helpers turn a part into the region it may paint, with a small margin. toAlignedRect()
    // rounds outwards, so fractional frames are never cut short.
    const auto frame = [](const PaintedText& text) {
        return QRegion(text.frame.adjusted(-3, -3, 3, 3).toAlignedRect());
    };
    const auto view = [](const QWidget* part) {
        return QRegion(part->geometry().adjusted(-1, -1, 1, 1));
    };
    const auto header = [](const SystemTile& tile) {
        const TileLayout parts = tile.currentLayout();
        return QRegion((parts.title | parts.trailing).adjusted(-5, -5, 5, 5).toAlignedRect());
    };
    // Painting outside the allowed region fails, and so does leaving any of the needed region
    // unpainted. The processor case allows the header because its trailing text repeats the share.
    // In the process case 7.5 keeps third place and 48.2 stays the busiest, so no other row
    // changes its order or scale.
    const struct {
        const char* name;
        std::function<void(SystemSnapshot&)> change;
        Part allowed; // where painting may happen
        Part needed;  // what must be painted
    } cases[] = {
        {"the same values", [](SystemSnapshot&) {}, [](const SystemTile&) { return QRegion(); },
         [](const SystemTile&) { return QRegion(); }},
        {"processor", [](SystemSnapshot& s) { s.cpuPercent = 57.2; },
         [&](const SystemTile& t) { return frame(t.cpuValue()) + view(t.cpuBar()) + header(t); },
         [&](const SystemTile& t) { return frame(t.cpuValue()) + view(t.cpuBar()); }},
        {"uptime", [](SystemSnapshot& s) { s.uptime += 3600; },
         [&](const SystemTile& t) { return frame(t.stats()[0].value); },
         [&](const SystemTile& t) { return frame(t.stats()[0].value); }},
        {"memory", [](SystemSnapshot& s) { s.memoryUsedGB = 12.6, s.memoryAppGB = 6.1; },
         [&](const SystemTile& t) {
             // The legend is allowed because the changed part, 5.2 to 6.1, appears in it, but it
             // is not among the regions that must be repainted.
             return frame(t.memoryValue()) + view(t.memoryBar()) +
                    QRegion(t.legendFrame().adjusted(-3, -3, 3, 3).toAlignedRect());
         },
         [&](const SystemTile& t) { return frame(t.memoryValue()) + view(t.memoryBar()); }},
        {"one process",
         [](SystemSnapshot& s) {
             (*s.topProcesses)[2] = {QStringLiteral("Xwayland"), 7.5};
         },
         [&](const SystemTile& t) { return view(t.processRows()[2]); },
         [&](const SystemTile& t) { return view(t.processRows()[2]); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSnapshot next = fullSnapshot();
        c.change(next);
        TileHost host;
        auto* tile = host.place(new SystemTile(fullSnapshot(), SystemConfig{}), 420);
        // The first paints have to be over before recording starts, or they would count as
        // repaints.
        settle(&host);
        UiEvents::TreePaints paints(tile);
        ASSERT_TRUE(tile->showSnapshot(next));
        // Widget updates are only queued, so the events have to run before the recorded paints are
        // judged.
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.problem(c.allowed(*tile), c.needed(*tile)), "");

        // Painting little is not enough: the updated tile must also match, pixel for pixel, one
        // that never held the old values.
        TileHost fresh;
        fresh.place(new SystemTile(next, SystemConfig{}), 420);
        settle(&fresh); // hovered alike
        EXPECT_EQ(host.render(), fresh.render());
    }
}

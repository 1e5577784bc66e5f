/*
 * Checks the fleet tiles in three ways: texts, figures and positions against hand-written values,
 * rendered pictures over looks, text offsets and widths, and in-place updates that must repaint
 * just what changed. Small builders supply snapshots with known figures, which the tests alter,
 * turn into failures or hand to a tile. reviewAll and expectInPlace drive the repeated checks; a
 * test tells them how to build the tile and what to examine. The Look has to be in force before a
 * tile is built, and EnglishLocale has to stand while grouped numbers or month names are
 * formatted.
 */
#include "widgets/fleet/BrenitCounterTile.h"
#include "widgets/fleet/BrenitIntelTile.h"
#include "widgets/fleet/BrenitTile.h"
#include "widgets/fleet/BrenitTimelineTile.h"
#include "widgets/fleet/StatusPill.h"
#include "widgets/fleet/TamsholtTile.h"

#include "look/HairlineView.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/TileClock.h"

#include "../desk/DeskTesting.h"
#include "ShownTile.h"
#include "RenderHelper.h"
#include "TestOutput.h"
#include "UiEvents.h"

#include <QAccessible>
#include <QLocale>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using DeskTesting::renderTile;
using DeskTesting::tileWidths;
using Look = DeskTesting::Appearance;

// English texts for the grouped numbers and the month names, for the life of the object.
class EnglishLocale {
public:
    // A default-constructed QLocale is the current default, so it has to be saved here, before the
    // body replaces it.
    EnglishLocale() : m_saved(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Puts the former default back, so that a test that fails halfway through an ASSERT does not
    // leave English behind for the next one.
    ~EnglishLocale() { QLocale::setDefault(m_saved); }
    // A copy would restore the saved locale a second time, possibly in the middle of another
    // object's life.
    EnglishLocale(const EnglishLocale&) = delete;
    EnglishLocale& operator=(const EnglishLocale&) = delete;

private:
    QLocale m_saved;
};

// A fixed local time, so that the header shows the same clock time in whatever time zone the tests
// run.
const QDateTime at = QDateTime(QDate(2026, 12, 19), QTime(14, 5), Qt::LocalTime);

// Rendering is what lays a tile out, so the picture is thrown away and the frames stay behind in
// the tile. Tests that read positions call this first; figures and texts exist from construction
// on.
void layOut(TileView& tile, int width = 412)
{
    (void)renderTile(&tile, width, false);
}

// Compares the text as drawn with the full one; they differ once the text has been shortened to
// fit. It says something only after the tile has been rendered at the width in question.
void expectWhole(const PaintedText& text, const QString& what)
{
    EXPECT_EQ(text.shownText(), text.text)
        << what.toStdString() << " is cut: " << text.shownText().toStdString();
}

// Every look and width of a tile, written for the reviewer; `check` looks at each layout.
void reviewAll(const QString& name, const std::function<std::unique_ptr<TileView>()>& make,
               const std::function<void(TileView&, const QString&)>& check)
{
    // Dark and light times three offsets times the board widths. The tile is built inside the
    // innermost loop, so no layout from one width can leak into the next.
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 1, 2}) {
            // Has to outlive both the building and the rendering of the tile below, as the fonts
            // depend on it.
            const Look look(dark, offset);
            for (const int width : tileWidths) {
                auto tile = make();
                const QImage image = renderTile(tile.get(), width, dark);
                // Leaves the whole function, not just this width: the remaining looks and widths
                // are not tried once a render gives no picture.
                ASSERT_FALSE(image.isNull());
                // Gives names such as brenit-dark-2-412. The width has to stay last, since the
                // BrenitError test recognises a width by the end of this name.
                const QString file =
                    QStringLiteral("%1-%2-%3-%4")
                        .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                        .arg(offset)
                        .arg(width);
                // Saved before the check runs, so the picture is there to look at whatever the
                // check reports.
                EXPECT_TRUE(image.save(TestOutput::path(QStringLiteral("fleet-png/") + file +
                                                        QStringLiteral(".png"))));
                check(*tile, file);
            }
        }
    }
}

// A healthy reading with six figures in the grid, since the source and the event type are both
// present. Its positive block count gives the warning pill.
BrenitSnapshot blocks()
{
    BrenitSnapshot s;
    s.blockedIPs = 1284;
    s.fleetBlocks = 1284;
    s.distinctSources = 311;
    s.activeNodeCount = 14;
    s.topSourceIP = QStringLiteral("203.0.113.254");
    s.topEventType = QStringLiteral("ssh_brute");
    s.latestReason = QStringLiteral("port_scan");
    s.updated = at;
    return s;
}

BrenitCounterSnapshot counters(int count)
{
    std::vector<CounterSet> sets;
    const char* names[] = {"shield_feed_ssh_brute",
                           "shield_feed_tor_exit",
                           "geo_block",
                           "shield_feed_spamhaus_drop",
                           "port_scan",
                           "bad_asn",
                           "botnet_c2",
                           "http_flood",
                           "smtp_abuse",
                           "dns_amp",
                           "misc"};
    // The falling order lets a test take the index of a set as the index of its bar.
    for (int i = 0; i < count; ++i)
        sets.push_back({QString::fromLatin1(names[i % 11]), qint64(98000 - i * 9000),
                        qint64(6400000000LL - i * 500000000LL), 3});
    // Goes through fromSets, as the tests that change a set do, so that the snapshot fits its
    // sets.
    return BrenitCounterSnapshot::fromSets(std::move(sets), at);
}

// The address counts add up: 903233 IPv4 and 301078 IPv6 make 1204311, which is a 75 to 25 split.
// A test that changes one of them has to change the others to keep the reading consistent.
BrenitIntelSnapshot intel()
{
    BrenitIntelSnapshot s;
    s.totalIPs = 1204311;
    s.newIPs24h = 1520;
    s.newIPs7d = 10240;
    s.newIPs30d = 48210;
    s.repeatOffenders = 8512;
    s.repeatOffenderPercent = 4.26;
    s.ipv4Count = 903233;
    s.ipv6Count = 301078;
    s.ipv4Percent = 75;
    s.ipv6Percent = 25;
    s.blocks = 421000;
    s.updated = at;
    return s;
}

// Nine days of new IPs with the peak of 412 on the fifth, 2026-03-05, and a sum of 1952. The other
// two series hold three values against nine labels, so the series need not be equally long.
BrenitTimelineSnapshot timeline()
{
    BrenitTimelineSnapshot s;
    s.range = QStringLiteral("30d");
    for (int d = 1; d <= 9; ++d)
        s.labels.push_back(QDate(2026, 3, d).toString(QStringLiteral("yyyy-MM-dd")));
    s.newIPs = {120, 80, 260, 190, 412, 230, 150, 300, 210};
    s.blocklistGrowth = {1000, 1100, 1240};
    s.sightings = {4000, 5200, 6100};
    s.updated = at;
    return s;
}

// Most hosts are online, which gives the calm pill; setting hostsOnline to 0 is enough to turn it
// into the warning.
TamsholtSnapshot posture()
{
    TamsholtSnapshot s;
    s.hosts = 148;
    s.hostsOnline = 139;
    s.pendingChanges = 12;
    s.exposureFindings = 31;
    s.complianceFailing = 4;
    s.updated = at;
    return s;
}

// The argument serves only to name the type: its figures are dropped, and what comes back is a
// default snapshot with the reading time and the error. That is why the tooltips of failed tiles
// speak of 0 sources, 0 blocks or 0 hosts.
template <class T> T failed(T snapshot, const QString& text)
{
    snapshot = T{};
    snapshot.updated = at;
    snapshot.error = text;
    return snapshot;
}

template <class Tile> using Shown = ShownTile<Tile>;

// One change to a tile's data: where painting may happen and where it must.
template <class Tile, class Snapshot> struct Change {
    const char* name;
    // Edits a fresh copy of the sample data in place; an empty body stands for a second reading
    // with the same values.
    std::function<void(Snapshot&)> change;
    // Both are asked after the change has been shown, so they describe the new layout, not the old
    // one. Where something shrinks, as the pill does, the allowed region has to be drawn wide
    // enough to cover its former place too.
    std::function<QRegion(const Tile&)> allowed, needed;
};

// Each change shown on a tile as it stands paints only within its `allowed` region and
// reaches its `needed` one (nothing for no change); the tile then looks, reads and tells the
// same as one built from the new data. In both looks, at the offsets 0 and 2 and at the
// narrowest and widest board widths.
template <class Tile, class Snapshot>
void expectInPlace(const std::function<Snapshot()>& data,
                   const std::function<Tile*(const Snapshot&)>& make,
                   const std::vector<Change<Tile, Snapshot>>& cases)
{
    const EnglishLocale english;
    // Picks the extremes by value, so tileWidths may be in whatever order but has to hold at least
    // one width.
    const auto [narrowest, widest] = std::minmax_element(tileWidths.begin(), tileWidths.end());
    // Two of the four pairings, so that both looks and both offsets get a turn without doubling
    // the number of renders.
    for (const auto& [dark, offset] : {std::pair(false, 0), std::pair(true, 2)}) {
        const Look look(dark, offset);
        for (const int width : {*narrowest, *widest}) {
            for (const auto& c : cases) {
                // Puts the case, look, offset and width in front of a failure, which would
                // otherwise point at the same line for each of them.
                SCOPED_TRACE(std::string(c.name) + (dark ? " dark " : " light ") +
                             std::to_string(offset) + " " + std::to_string(width));
                Snapshot next = data();
                c.change(next);
                Shown<Tile> shown(make(data()), width);
                // Starts recording after the tile has been shown with the old data; made earlier,
                // it would count the first full paint as well.
                UiEvents::TreePaints paints(shown.tile);
                // True means that the tile took the data as it stands, false that it has to be
                // built anew. A refusal here ends the function, so later cases are not tried.
                ASSERT_TRUE(shown.tile->showSnapshot(next));
                // Widget updates are queued, so without this the recorder would not yet have seen
                // the paints that the change asked for.
                QCoreApplication::processEvents();
                EXPECT_EQ(paints.problem(c.allowed(*shown.tile), c.needed(*shown.tile)), "");
                // The yardstick is a tile built from the new data under the same look and width.
                // An update that repaints too little, or forgets the tooltip or the header text,
                // shows as a difference from it.
                Shown<Tile> fresh(make(next), width);
                EXPECT_EQ(shown.render(), fresh.render());
                EXPECT_EQ(shown.tile->toolTip(), fresh.tile->toolTip());
                EXPECT_EQ(shown.tile->trailingText(), fresh.tile->trailingText());
            }
        }
    }
}

// The frame grown by 3 on each side and then out to whole pixels. A frame at 10.4, 20 that is 50
// by 12 becomes 7, 17 and 57 by 18, as its edges at 7.4 and 63.4 round outwards.
QRegion textArea(const PaintedText& text)
{
    return QRegion(text.frame.adjusted(-3, -3, 3, 3).toAlignedRect());
}

// The geometry is in the coordinates of the view's parent, so this fits views that sit directly in
// the tile.
QRegion viewArea(const QWidget* view)
{
    return QRegion(view->geometry().adjusted(-1, -1, 1, 1));
}

// The header's texts, which a new time of the data repaints.
QRegion headerArea(const TileView& tile)
{
    // The union is one rectangle from the title to the trailing text, so the gap between them
    // counts as header as well.
    const TileLayout parts = tile.currentLayout();
    return QRegion((parts.title | parts.trailing).adjusted(-5, -5, 5, 5).toAlignedRect());
}

// Where a status pill may be drawn: its place, as wide as the left half allows.
QRegion pillArea(const FleetPillTile& tile)
{
    // The pill's width follows its text, and this one is read after the change: going from BLOCKS
    // ACTIVE to CLEAN, the wider old pill has to be wiped too. With a content 376 wide and a pill
    // of 90, the right edge moves out by 188 - 90 = 98, which makes the area 189 wide with the
    // pixel at the left.
    const QRect pill = tile.pill()->geometry();
    return QRegion(pill.adjusted(-1, -1, tile.contentRect().width() / 2 - pill.width(), 1));
}

// Takes the base class, so the same function serves as a region for the changes of each tile type.
QRegion nothing(const TileView&)
{
    return {};
}

void readLater(QDateTime& updated)
{
    // Five minutes, so that the clock time in the header really changes; a few seconds might leave
    // its text as it was.
    updated = updated.addSecs(300);
}

// Long enough to overflow two lines in a narrow tile. The in-place tests also use it as a failure
// that differs from the first one.
const QString longError = QStringLiteral(
    "Brenit returned HTTP 401 \u2014 check the API key and host; the server also said that the "
    "request could not be authorised for this fleet and that the key has expired long ago");

} // namespace

// Checks first what each status shows, says and is coloured, then how the two tiles derive a
// status from their data.
TEST(StatusPill, States)
{
    struct Case {
        StatusPill::Status status;
        const char* text;
        const char* spoken;
        PaletteToken color;
    };
    const Case cases[] = {
        {StatusPill::Status::up, "CLEAN", "Clean", PaletteToken::up},
        {StatusPill::Status::warning, "BLOCKS ACTIVE", "Blocks Active", PaletteToken::warning},
        {StatusPill::Status::offline, "OFFLINE", "Offline", PaletteToken::down},
    };
    for (const Case& c : cases) {
        StatusPill pill(c.status);
        EXPECT_EQ(StatusPill::text(c.status), QString::fromLatin1(c.text));
        EXPECT_EQ(pill.accessibleName(), QString::fromLatin1(c.spoken));
        EXPECT_EQ(StatusPill::color(c.status).token(), c.color);
    }

    // One row feeds both tiles, which read opposite meanings into a positive number: blocks are a
    // warning, hosts online are good.
    struct Pill {
        qint64 blocked, online;
        std::optional<QString> error;
        StatusPill::Status brenit, tamsholt;
    };
    // Brenit warns above 0 blocks, so -4 still counts as clean. Tamsholt is content above 0 hosts
    // online, so both 0 and -2 warn. A reported failure outranks the figures: 3 blocks and 3 hosts
    // with the error "down" give offline on both.
    const Pill pills[] = {
        {0, 7, std::nullopt, StatusPill::Status::up, StatusPill::Status::up},
        {1, 0, std::nullopt, StatusPill::Status::warning, StatusPill::Status::warning},
        {-4, -2, std::nullopt, StatusPill::Status::up, StatusPill::Status::warning},
        {3, 3, QString(), StatusPill::Status::warning, StatusPill::Status::up},
        {3, 3, QStringLiteral("down"), StatusPill::Status::offline, StatusPill::Status::offline},
    };
    for (const Pill& p : pills) {
        BrenitSnapshot b;
        b.blockedIPs = p.blocked;
        b.error = p.error;
        TamsholtSnapshot t;
        t.hostsOnline = p.online;
        t.error = p.error;
        // The temporary tile lives until the end of the full expression, which is just long enough
        // to read its pill; keeping the pointer for a later line would leave it dangling.
        EXPECT_EQ(BrenitTile(b).pill()->status(), p.brenit) << p.blocked;
        EXPECT_EQ(TamsholtTile(t).pill()->status(), p.tamsholt) << p.online;
    }
}

TEST(BrenitTile, GridAndErrorState)
{
    BrenitSnapshot s = blocks();
    BrenitTile full(s);
    layOut(full);
    // An ASSERT, since the lines below index into the grid up to 5.
    ASSERT_EQ(full.stats().size(), 6u);
    EXPECT_EQ(full.stats()[3].label.text, QStringLiteral("TOP SOURCE"));
    EXPECT_EQ(full.stats()[5].label.text, QStringLiteral("LATEST REASON"));
    // Row 3 holds the last two figures; every row has the first row's height.
    EXPECT_EQ(full.stats()[4].value.frame.top(), full.stats()[5].value.frame.top());
    EXPECT_LT(full.stats()[4].value.frame.left(), full.stats()[5].value.frame.left());
    // Plain digits without a thousands separator, which is why this test needs no EnglishLocale.
    EXPECT_EQ(full.blockedValue().text, QStringLiteral("1284"));

    // Without a source and an event type two figures drop out and the rest close up, so LATEST
    // REASON moves from index 5 to index 3.
    s.topSourceIP = QString();
    s.topEventType.reset();
    BrenitTile four(s);
    ASSERT_EQ(four.stats().size(), 4u);
    EXPECT_EQ(four.stats()[3].label.text, QStringLiteral("LATEST REASON"));

    const BrenitTile broken(failed(blocks(), QStringLiteral("Brenit host not configured")));
    EXPECT_TRUE(broken.stats().empty());
    ASSERT_TRUE(broken.errorLabel());
    // isHidden tells whether the divider itself was hidden. isVisible would prove nothing here, as
    // it is false for a child of a tile that is not on screen.
    EXPECT_TRUE(broken.divider()->isHidden());
    EXPECT_EQ(broken.toolTip(), QStringLiteral("Brenit fleet security \u2014 0 active block(s) "
                                               "across 0 source(s)."));
    // A failed reading still carries its time. The expected text uses the same formatter as the
    // product, so the clock format of the machine does not matter.
    EXPECT_EQ(broken.trailingText(), QStringLiteral("Updated ") + DateTexts::shortTime(at));
}

// How many bars fit depends on the text offset: 7 at offset 0 and 8 at offset 2. Eight is also the
// most that are shown.
TEST(BrenitCounterTile, RowsFitTheContentArea)
{
    struct Case {
        int offset;
        int sets;
        std::size_t shown;
        const char* header;
    };
    // The header counts the sets past the eighth, not those without a visible bar: 11 sets give 11
    // - 8 = 3 and 9 give 1, while 8 sets keep the plain header even at offset 0, where 7 bars fit.
    const Case cases[] = {
        {0, 8, 7, "PACKETS BY SET"}, {2, 8, 8, "PACKETS BY SET"}, {0, 11, 7, "+ 3 more sets"},
        {2, 9, 8, "+ 1 more sets"},  {0, 0, 0, "PACKETS BY SET"},
    };
    for (const Case& c : cases) {
        const Look look(false, c.offset);
        BrenitCounterTile tile(counters(c.sets));
        layOut(tile);
        EXPECT_EQ(tile.shownRows(), c.shown) << c.offset << " " << c.sets;
        ASSERT_TRUE(tile.chartLabel());
        EXPECT_EQ(tile.chartLabel()->text, QString::fromLatin1(c.header));
        // The seventh row starts 166 below the top of the content at both offsets, so the text
        // size does not move the rows. The check is left out where there is no seventh row.
        if (c.shown >= 7) {
            const qreal top = tile.contentRect().top();
            EXPECT_EQ(tile.rows()[6].nameLabel().frame.top() - top, 166);
        }
    }
    const Look look(false, 0);
    const BrenitCounterTile none(counters(0));
    EXPECT_EQ(none.bytesValue().text, QStringLiteral("0 B"));
    // With no sets to list, the tooltip ends right after the sentence, with the space that would
    // have preceded the list.
    EXPECT_TRUE(none.toolTip().endsWith(QStringLiteral("rule set(s). ")));
}

TEST(BrenitCounterTile, BarsNamesAndBytes)
{
    // In a column 404 wide the longest bar ends 6 points before the count.
    struct Bar {
        qint64 packets;
        double scale;
        qreal width, expected;
    };
    // The row starts at 10, its bar at 138 and its count 70 before the right end. At width 404 the
    // count is at 344, so a full bar ends at 338 and is 200 wide, and half the packets give 100.
    // At width 190 the count would start at 130, left of the bar, so no bar remains. A scale of 0
    // and a negative count give 0 as well.
    const Bar bars[] = {{100, 100, 404, 200}, {50, 100, 404, 100}, {0, 100, 404, 0},
                        {0, 0, 404, 0},       {-5, 100, 404, 0},   {100, 100, 190, 0}};
    for (const Bar& b : bars) {
        CounterBarRow row(QStringLiteral("x"), b.packets, PaletteToken::brenit, b.scale);
        row.layout(QRectF(10, 0, b.width, 20), b.scale);
        EXPECT_EQ(row.barRect().width(), b.expected) << b.packets;
        EXPECT_EQ(row.barRect().left(), 138);
        EXPECT_EQ(row.countLabel().frame.left(), 10 + b.width - 70);
    }

    // The shield_feed_ prefix goes, underscores become spaces, and each word gets one capital with
    // the rest in lower case, so EU turns into Eu.
    EXPECT_EQ(BrenitCounterTile::displayName(QStringLiteral("shield_feed_ssh_brute")),
              QStringLiteral("Ssh Brute"));
    EXPECT_EQ(BrenitCounterTile::displayName(QStringLiteral("GEO_block_EU")),
              QStringLiteral("Geo Block Eu"));

    // Units step by 1000, and below 1000 the number stays whole. The unit is chosen before
    // rounding, so 999999 reads 1000.0 KB and not 1.0 MB. TB is the last unit, so larger sums just
    // grow in it, and negative numbers stay in bytes.
    const std::pair<qint64, const char*> sizes[] = {{0, "0 B"},
                                                    {999, "999 B"},
                                                    {1000, "1.0 KB"},
                                                    {1500, "1.5 KB"},
                                                    {999999, "1000.0 KB"},
                                                    {2500000, "2.5 MB"},
                                                    {1000000000000, "1.0 TB"},
                                                    {50000000000000, "50.0 TB"},
                                                    {1000000000000000000, "1000000.0 TB"},
                                                    {-20, "-20 B"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(BrenitCounterTile::formatBytes(bytes), QString::fromLatin1(text)) << bytes;

    const EnglishLocale english;
    // The negative count is carried through: 1200 - 3 gives the 1,197 of the tooltip. The set with
    // -3 packets and 0 bytes is listed but not counted in "1 rule set(s)".
    std::vector<CounterSet> sets{{QStringLiteral("shield_feed_tor_exit"), 1200, 5, 1},
                                 {QStringLiteral("geo"), -3, 0, 1}};
    const BrenitCounterTile tile(BrenitCounterSnapshot::fromSets(sets, at));
    EXPECT_EQ(tile.toolTip(), QStringLiteral("Brenit counter summary \u2014 1,197 packets across "
                                             "1 rule set(s). tor_exit: 1,200 \u00b7 geo: -3"));
    // The bar shows the readable name, whereas the tooltip above keeps tor_exit and drops just the
    // prefix.
    EXPECT_EQ(tile.rows()[0].nameLabel().text, QStringLiteral("Tor Exit"));
}

TEST(BrenitIntelTile, FiguresAndSplit)
{
    // Whole values lose their decimal, others keep one. The test for a whole value comes before
    // rounding, so 0.04 reads 0.0% and 9.96 reads 10.0%. Values that are not finite give a text as
    // well.
    const std::pair<double, const char*> percents[] = {
        {75.0, "75%"},  {4.0, "4%"}, {4.26, "4.3%"},         {0.04, "0.0%"},    {9.96, "10.0%"},
        {1.26, "1.3%"}, {-2, "-2%"}, {std::nan(""), "nan%"}, {INFINITY, "inf%"}};
    for (const auto& [value, text] : percents)
        EXPECT_EQ(BrenitIntelTile::pctText(value), QString::fromLatin1(text)) << value;

    // The first count over the sum of both: 300 / 400 = 0.75. With nothing counted the sum is 0,
    // and the answer is a full 1 instead of a division by zero. A negative count can give a
    // negative share, here -10 / 30, which is left as it is.
    EXPECT_EQ(BrenitIntelTile::splitFraction(300, 100), 0.75);
    EXPECT_EQ(BrenitIntelTile::splitFraction(0, 50), 0);
    EXPECT_EQ(BrenitIntelTile::splitFraction(0, 0), 1);
    EXPECT_LT(BrenitIntelTile::splitFraction(-10, 40), 0);
    // The sum of two such counts does not fit into a qint64, so it has to be formed in floating
    // point to come out at a half.
    const double huge = BrenitIntelTile::splitFraction(std::numeric_limits<qint64>::max(),
                                                       std::numeric_limits<qint64>::max());
    EXPECT_DOUBLE_EQ(huge, 0.5);
    // The clamping to the bar happens here: shares below 0 or not a number give no width, and
    // shares above 1 the full width.
    EXPECT_EQ(SplitBarView::primaryWidth(-0.3, 100), 0);
    EXPECT_EQ(SplitBarView::primaryWidth(1.7, 100), 100);
    EXPECT_EQ(SplitBarView::primaryWidth(std::nan(""), 100), 0);

    const EnglishLocale english;
    BrenitIntelSnapshot s;
    s.ipv4Count = 300;
    s.ipv6Count = 100;
    s.ipv4Percent = 75;
    s.ipv6Percent = 25;
    const BrenitIntelTile tile(s);
    ASSERT_TRUE(tile.splitCaption());
    EXPECT_EQ(tile.splitCaption()->text,
              QStringLiteral("IPv4 300 \u00b7 75%    IPv6 100 \u00b7 25%"));
    EXPECT_EQ(tile.stats()[4].value.text, QStringLiteral("0%"));
    EXPECT_EQ(tile.splitBar()->fraction, 0.75);

    const BrenitIntelTile broken(failed(intel(), QStringLiteral("Brenit stats returned HTTP 500")));
    // In the error state this tile has no split bar at all, so callers have to test for null. The
    // timeline tile below keeps its chart and hides it.
    EXPECT_FALSE(broken.splitBar());
    EXPECT_TRUE(broken.stats().empty());
    EXPECT_EQ(broken.toolTip(), QStringLiteral("Brenit intelligence \u2014 0 IPs tracked, 0 repeat "
                                               "offenders, 0 blocks."));
}

TEST(BrenitTimelineTile, PeakFiguresAndPills)
{
    const EnglishLocale english;
    std::vector<QString> ranges;
    BrenitTimelineSnapshot s = timeline();
    // The sample data says 30d but the tile is told 90d: the heading, the tooltip and the selected
    // pill follow the constructor's argument, not the snapshot.
    auto tile = std::make_unique<BrenitTimelineTile>(
        s, QStringLiteral("90d"), [&](const QString& range) { ranges.push_back(range); });
    layOut(*tile);
    EXPECT_EQ(tile->peakLabel().text, QStringLiteral("PEAK MAR 5 \u00b7 412"));
    EXPECT_EQ(tile->summaryLabel().text, QStringLiteral("NEW IPs \u00b7 90D"));
    EXPECT_EQ(tile->totalValue().text, QStringLiteral("1,952"));
    // The daily mean is cut, not rounded: 1952 / 9 = 216.9 gives 216. Of the next two figures,
    // 15,300 is the sum of the sightings, while 1,240 is the last value of the growth series.
    EXPECT_EQ(tile->rangeStats()[0].value.text, QStringLiteral("216"));
    EXPECT_EQ(tile->rangeStats()[1].value.text, QStringLiteral("15,300"));
    EXPECT_EQ(tile->rangeStats()[2].value.text, QStringLiteral("1,240"));
    // The tooltip writes the total without a separator although the tile itself shows 1,952.
    EXPECT_EQ(tile->toolTip(), QStringLiteral("Brenit timeline \u2014 1952 new IPs over 90D."));
    ASSERT_EQ(tile->pills().size(), 3u);
    EXPECT_TRUE(tile->pills()[2]->selected);
    EXPECT_FALSE(tile->pills()[0]->selected);
    // Right-aligned, 50 points apart.
    const QRect content = tile->contentRect();
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge itself.
    EXPECT_EQ(tile->pills()[2]->geometry().right() + 1, content.right() + 1);
    EXPECT_EQ(tile->pills()[1]->geometry().left() - tile->pills()[0]->geometry().left(), 50);

    // Sends a press and a release at points in the widget's own coordinates. sendEvent delivers at
    // once, so the result can be checked on the next line without running the event loop.
    const auto release = [](QWidget* w, QPointF pressAt, QPointF releaseAt) {
        QMouseEvent press(QEvent::MouseButtonPress, pressAt, w->mapToGlobal(pressAt),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent up(QEvent::MouseButtonRelease, releaseAt, w->mapToGlobal(releaseAt),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &up);
    };
    release(tile->pills()[2], {20, 10}, {20, 10}); // the range shown: nothing
    release(tile->pills()[0], {20, 10}, {80, 10}); // released outside: nothing
    EXPECT_TRUE(ranges.empty());
    release(tile->pills()[0], {20, 10}, {20, 10});
    EXPECT_EQ(ranges, std::vector<QString>{QStringLiteral("7d")});
    // Assistive technology presses the same button.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(tile->pills()[1]);
    // Both pointers are checked before use, as either may be null and the action is called through
    // them below.
    ASSERT_TRUE(button && button->actionInterface());
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("30D"));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(ranges.back(), QStringLiteral("30d"));
    // Leaves just the 7d of the mouse click, which the size check after the orphan's click relies
    // on.
    ranges.pop_back();

    // A pill that outlives its tile does nothing.
    TimelineRangePill* orphan = tile->pills()[1];
    // Taken out of the tile first, since the tile deletes its children when it goes. From here on
    // the pill belongs to the test, which deletes it at the end.
    orphan->setParent(nullptr);
    tile.reset();
    orphan->onClick();
    EXPECT_EQ(ranges.size(), 1u);
    delete orphan;

    BrenitTimelineSnapshot ties;
    ties.labels = {QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02"),
                   QStringLiteral("2026-03-03"), QStringLiteral("2026-03-04")};
    // Days 2 and 3 share the highest value, and the earlier one is named. The mean is 25 / 4 =
    // 6.25 and shows as 6.
    ties.newIPs = {5, 9, 9, 2};
    EXPECT_EQ(BrenitTimelineTile::peakText(ties), QStringLiteral("PEAK MAR 2 \u00b7 9"));
    const BrenitTimelineTile tied(ties, QStringLiteral("30d"), {});
    EXPECT_EQ(tied.rangeStats()[0].value.text, QStringLiteral("6"));
    ties.newIPs = {0, 0};
    EXPECT_EQ(BrenitTimelineTile::peakText(ties), QStringLiteral("NO DETECTIONS IN RANGE"));
    // A series without any detections and a series of a single value give no line, so the result
    // has to be tested before it is used.
    EXPECT_FALSE(TimelineChartView::points({0, 0}, {100, 50}));
    EXPECT_FALSE(TimelineChartView::points({7}, {100, 50}));
    // The line keeps 2 clear on each side, which leaves 100 by 50 of the 104 by 54. Three values
    // stand 50 apart at x 2, 52 and 102; the highest, 10, is at y 2 and the 0 at y 52.
    const auto line = TimelineChartView::points({5, 10, 0}, {104, 54});
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)[1], QPointF(52, 2));
    EXPECT_EQ((*line)[2], QPointF(102, 52));

    // An index past the labels gives a dash. A label that is not a date is passed through as it
    // stands.
    EXPECT_EQ(BrenitTimelineTile::dateText(ties.labels, 9), QStringLiteral("\u2014"));
    EXPECT_EQ(BrenitTimelineTile::dateText({QStringLiteral("week 9")}, 0),
              QStringLiteral("week 9"));
}

// After a failure the user can still choose another range, so the pills stay and work while the
// chart and the divider are hidden.
TEST(BrenitTimelineTile, ErrorKeepsThePills)
{
    std::vector<QString> ranges;
    BrenitTimelineTile tile(failed(timeline(), QStringLiteral("Brenit timeline returned HTTP 500")),
                            QStringLiteral("30d"),
                            [&](const QString& range) { ranges.push_back(range); });
    layOut(tile);
    ASSERT_TRUE(tile.errorLabel());
    EXPECT_TRUE(tile.chart()->isHidden());
    EXPECT_TRUE(tile.divider()->isHidden());
    // The bottom edge is bottom() + 1, as QRect counts the last pixel, and the error text ends 8
    // above it.
    EXPECT_EQ(tile.errorLabel()->frame.bottom(), tile.contentRect().bottom() + 1 - 8);
    // The first pill is 7d and the tile shows 30d, so this is a real change of range and reaches
    // the callback.
    tile.pills()[0]->onClick();
    EXPECT_EQ(ranges.size(), 1u);
}

TEST(TamsholtTile, FiguresAndError)
{
    TamsholtTile tile(posture());
    layOut(tile, 436); // a content area 400 wide
    // The large number is the hosts online; the 148 enrolled hosts are a figure of the grid.
    EXPECT_EQ(tile.hostsValue().text, QStringLiteral("139"));
    ASSERT_EQ(tile.stats().size(), 4u);
    EXPECT_EQ(tile.stats()[0].label.text, QStringLiteral("ENROLLED"));
    EXPECT_EQ(tile.stats()[3].value.text, QStringLiteral("4"));
    // The content runs from 18 to 418, so the divider stands in its middle, at 18 + 200. The grid
    // begins 14 further on at 232 and has 186 left, which is two columns of 87 with a gap of 12;
    // the second one starts at 232 + 87 + 12 = 331.
    EXPECT_EQ(tile.divider()->geometry().left(), 218);
    EXPECT_EQ(tile.stats()[0].value.frame.left(), 232);
    EXPECT_EQ(tile.stats()[0].value.frame.width(), 87);
    EXPECT_EQ(tile.stats()[1].value.frame.left(), 331);
    EXPECT_EQ(tile.toolTip(),
              QStringLiteral("Tamsholt fleet posture \u2014 139 of 148 hosts online."));

    TamsholtTile broken(failed(posture(), QStringLiteral("Tamsholt host not configured")));
    layOut(broken);
    EXPECT_TRUE(broken.stats().empty());
    EXPECT_TRUE(broken.divider()->isHidden());
    ASSERT_TRUE(broken.errorLabel());
    // This tile leaves 14 below its error text, where the timeline tile leaves 8.
    EXPECT_EQ(broken.errorLabel()->frame.bottom(), broken.contentRect().bottom() + 1 - 14);
    EXPECT_EQ(broken.toolTip(),
              QStringLiteral("Tamsholt fleet posture \u2014 0 of 0 hosts online."));

    const Look look(false, 2);
    EXPECT_EQ(TamsholtTile(posture()).fixedHeight(), 272);
}

// Every tile in every look and width, one case per picture set: the key figures are never
// cut, and the error text keeps to two lines that end in an ellipsis when longer.
TEST(FleetTilesReview, Brenit)
{
    const EnglishLocale english;
    reviewAll(
        QStringLiteral("brenit"), [] { return std::make_unique<BrenitTile>(blocks()); },
        [](TileView& t, const QString& file) {
            auto& tile = static_cast<BrenitTile&>(t);
            expectWhole(tile.blockedValue(), file);
            // Just the first three figures, which are counts. The ones after them hold texts of
            // open length, such as the source and the reason, and may be cut in a narrow tile.
            for (std::size_t i = 0; i < 3; ++i)
                expectWhole(tile.stats()[i].value, file);
        });
}

TEST(FleetTilesReview, Counters)
{
    const EnglishLocale english;
    reviewAll(
        QStringLiteral("counters"),
        [] { return std::make_unique<BrenitCounterTile>(counters(11)); },
        [](TileView& t, const QString& file) {
            auto& tile = static_cast<BrenitCounterTile&>(t);
            expectWhole(tile.packetsValue(), file);
            expectWhole(tile.bytesValue(), file);
            // Bars that do not fit the height are skipped. The names are not checked either, since
            // a long one may be shortened; a count may not.
            for (const CounterBarRow& row : tile.rows())
                if (row.isShown())
                    expectWhole(row.countLabel(), file);
        });
}

TEST(FleetTilesReview, Intelligence)
{
    const EnglishLocale english;
    reviewAll(
        QStringLiteral("intel"), [] { return std::make_unique<BrenitIntelTile>(intel()); },
        [](TileView& t, const QString& file) {
            auto& tile = static_cast<BrenitIntelTile&>(t);
            expectWhole(tile.totalValue(), file);
            for (const auto& figure : tile.stats())
                expectWhole(figure.value, file);
        });
}

TEST(FleetTilesReview, Timeline)
{
    const EnglishLocale english;
    reviewAll(
        QStringLiteral("timeline"),
        [] {
            return std::make_unique<BrenitTimelineTile>(timeline(), QStringLiteral("30d"),
                                                        [](const QString&) {});
        },
        [](TileView& t, const QString& file) {
            auto& tile = static_cast<BrenitTimelineTile&>(t);
            expectWhole(tile.totalValue(), file);
            // The peak label holds a date as well as a number, so it is the text most likely to
            // run short of room here.
            expectWhole(tile.peakLabel(), file);
            for (const auto& figure : tile.rangeStats())
                expectWhole(figure.value, file);
        });
}

TEST(FleetTilesReview, Tamsholt)
{
    const EnglishLocale english;
    reviewAll(
        QStringLiteral("tamsholt"), [] { return std::make_unique<TamsholtTile>(posture()); },
        [](TileView& t, const QString& file) {
            auto& tile = static_cast<TamsholtTile&>(t);
            expectWhole(tile.hostsValue(), file);
            for (const auto& figure : tile.stats())
                expectWhole(figure.value, file);
        });
}

TEST(FleetTilesReview, BrenitError)
{
    const EnglishLocale english;
    reviewAll(
        QStringLiteral("brenit-error"),
        [] { return std::make_unique<BrenitTile>(failed(blocks(), longError)); },
        [](TileView& t, const QString& file) {
            const auto& error = *static_cast<BrenitTile&>(t).errorLabel();
            // Checked at each width, also where the whole text fits.
            EXPECT_LE(error.shownLines().size(), 2) << file.toStdString();
            // Where two lines cannot hold it, the second ends in an ellipsis.
            if (error.shownText() != error.text || file.endsWith(QStringLiteral("-235"))) {
                // The name ends in the width, and at 235 the text cannot fit. Demanding the
                // ellipsis there keeps the check from passing unnoticed should the tile stop
                // reporting that its text was cut.
                EXPECT_TRUE(error.shownText().endsWith(QStringLiteral("\u2026")))
                    << file.toStdString();
            }
        });
}

// Unlike the long error, this short one has to be readable in full at each width.
TEST(FleetTilesReview, TamsholtError)
{
    const EnglishLocale english;
    reviewAll(
        QStringLiteral("tamsholt-error"),
        [] {
            return std::make_unique<TamsholtTile>(
                failed(posture(), QStringLiteral("Tamsholt host not configured")));
        },
        [](TileView& t, const QString& file) {
            expectWhole(*static_cast<TamsholtTile&>(t).errorLabel(), file);
        });
}

// New figures show on the block-status tile as it stands: the same values paint nothing, a
// later reading only the header's time, a changed count only that count, a cleared fleet the
// pill and the number. The error coming or a figure leaving the grid needs a tile of its own.
TEST(BrenitTile, NewFiguresRepaintOnlyWhatChanged)
{
    using C = Change<BrenitTile, BrenitSnapshot>;
    // Gives a function for the area of one figure. The index is captured by value because the
    // returned function is used after this call has ended.
    const auto value = [](std::size_t i) {
        return [i](const BrenitTile& t) { return textArea(t.stats()[i].value); };
    };
    // In the first cases both regions are the same, so the change has to reach the whole of what
    // it may touch. In the last one the allowed region is wider than the needed one.
    const std::vector<C> cases = {
        {"the same values", [](BrenitSnapshot&) {}, nothing, nothing},
        {"read later", [](BrenitSnapshot& s) { readLater(s.updated); }, headerArea, headerArea},
        {"more blocks",
         [](BrenitSnapshot& s) {
             // The two counts move together, as in the sample data, so both the large number and
             // the figure at index 1 change.
             s.blockedIPs = 1301;
             s.fleetBlocks = 1301;
         },
         [&](const BrenitTile& t) { return textArea(t.blockedValue()) + value(1)(t); },
         [&](const BrenitTile& t) { return textArea(t.blockedValue()) + value(1)(t); }},
        {"a node joins", [](BrenitSnapshot& s) { s.activeNodeCount = 15; }, value(2), value(2)},
        {"another top source",
         [](BrenitSnapshot& s) { s.topSourceIP = QStringLiteral("198.51.100.7"); }, value(3),
         value(3)},
        {"cleared",
         [](BrenitSnapshot& s) {
             s.blockedIPs = 0;
             s.fleetBlocks = 0;
         },
         [&](const BrenitTile& t) {
             // Allows for the former, wider pill; the needed region below asks for just the place
             // of the new one.
             return pillArea(t) + textArea(t.blockedValue()) + value(1)(t);
         },
         [&](const BrenitTile& t) { return viewArea(t.pill()) + textArea(t.blockedValue()); }},
    };
    expectInPlace<BrenitTile, BrenitSnapshot>(
        blocks, [](const BrenitSnapshot& s) { return new BrenitTile(s); }, cases);

    // The pill tells its new state.
    BrenitTile tile(blocks());
    BrenitSnapshot clean = blocks();
    // The fleet's own count stays at 1284, which shows that the pill goes by blockedIPs.
    clean.blockedIPs = 0;
    ASSERT_TRUE(tile.showSnapshot(clean));
    EXPECT_EQ(tile.pill()->status(), StatusPill::Status::up);
    EXPECT_EQ(tile.pill()->accessibleName(), QStringLiteral("Clean"));

    // A tile with figures does not turn into an error tile in place; the caller has to build a new
    // one.
    EXPECT_FALSE(tile.showSnapshot(failed(blocks(), QStringLiteral("Brenit host not configured"))));
    BrenitSnapshot fewer = blocks();
    // Without the event type the grid would go from six figures to five, and that needs a new tile
    // as well.
    fewer.topEventType.reset();
    EXPECT_FALSE(tile.showSnapshot(fewer));
}

// A tile in the error state takes another failure in place: only the error text repaints.
TEST(BrenitTile, AnotherFailureRepaintsOnlyTheErrorText)
{
    using C = Change<BrenitTile, BrenitSnapshot>;
    const auto error = [](const BrenitTile& t) { return textArea(*t.errorLabel()); };
    const std::vector<C> cases = {
        {"the same failure", [](BrenitSnapshot&) {}, nothing, nothing},
        {"another failure", [](BrenitSnapshot& s) { s.error = longError; }, error, error},
    };
    // The starting data is itself a failure, so the tile under test is already in its error form
    // when the second text arrives.
    expectInPlace<BrenitTile, BrenitSnapshot>(
        [] { return failed(blocks(), QStringLiteral("Brenit host not configured")); },
        [](const BrenitSnapshot& s) { return new BrenitTile(s); }, cases);
}

TEST(TamsholtTile, NewFiguresRepaintOnlyWhatChanged)
{
    using C = Change<TamsholtTile, TamsholtSnapshot>;
    const auto value = [](std::size_t i) {
        return [i](const TamsholtTile& t) { return textArea(t.stats()[i].value); };
    };
    const auto hosts = [](const TamsholtTile& t) { return textArea(t.hostsValue()); };
    const std::vector<C> cases = {
        {"the same values", [](TamsholtSnapshot&) {}, nothing, nothing},
        {"read later", [](TamsholtSnapshot& s) { readLater(s.updated); }, headerArea, headerArea},
        {"hosts come online", [](TamsholtSnapshot& s) { s.hostsOnline = 146; }, hosts, hosts},
        {"changes applied",
         [](TamsholtSnapshot& s) {
             // Two figures that are not neighbours, at index 1 and 3, change at once. The ones
             // between and before them must not be painted.
             s.pendingChanges = 3;
             s.complianceFailing = 11;
         },
         [&](const TamsholtTile& t) { return value(1)(t) + value(3)(t); },
         [&](const TamsholtTile& t) { return value(1)(t) + value(3)(t); }},
        {"all offline", [](TamsholtSnapshot& s) { s.hostsOnline = 0; },
         [&](const TamsholtTile& t) { return pillArea(t) + hosts(t); },
         [&](const TamsholtTile& t) { return viewArea(t.pill()) + hosts(t); }},
    };
    expectInPlace<TamsholtTile, TamsholtSnapshot>(
        posture, [](const TamsholtSnapshot& s) { return new TamsholtTile(s); }, cases);

    TamsholtTile tile(posture());
    TamsholtSnapshot offline = posture();
    offline.hostsOnline = 0;
    ASSERT_TRUE(tile.showSnapshot(offline));
    // The pill's texts belong to the status and not to the tile, so a fleet with no host online
    // reads the same as one with active blocks.
    EXPECT_EQ(tile.pill()->accessibleName(), QStringLiteral("Blocks Active"));
    EXPECT_FALSE(
        tile.showSnapshot(failed(posture(), QStringLiteral("Tamsholt host not configured"))));
}

TEST(BrenitCounterTile, NewCountersRepaintOnlyWhatChanged)
{
    using C = Change<BrenitCounterTile, BrenitCounterSnapshot>;
    // The area of one bar with its name and count. It is worked out after the change, so it
    // follows the bar's new length.
    const auto row = [](std::size_t i) {
        return [i](const BrenitCounterTile& t) {
            const CounterBarRow& r = t.rows()[i];
            return QRegion((r.nameLabel().frame | r.countLabel().frame | r.barRect())
                               .adjusted(-3, -3, 3, 3)
                               .toAlignedRect());
        };
    };
    const auto totals = [](const BrenitCounterTile& t) {
        return textArea(t.packetsValue()) + textArea(t.bytesValue());
    };
    // Changes one set in a copy and builds the snapshot again through fromSets, so the totals
    // follow the change. The reading time is kept, as a new one would repaint the header too.
    const auto recount = [](BrenitCounterSnapshot& s, const std::function<void(CounterSet&)>& f,
                            std::size_t i) {
        std::vector<CounterSet> sets = s.sets;
        f(sets[i]);
        s = BrenitCounterSnapshot::fromSets(std::move(sets), s.updated);
    };
    const std::vector<C> cases = {
        {"the same values", [](BrenitCounterSnapshot&) {}, nothing, nothing},
        {"read later", [](BrenitCounterSnapshot& s) { readLater(s.updated); }, headerArea,
         headerArea},
        {"one set counts more",
         [&](BrenitCounterSnapshot& s) {
             // 71000 becomes 72250, still below the 80000 of the set above, so the order holds.
             // The top count is unchanged as well, so the other bars keep their scale.
             recount(s, [](CounterSet& set) { set.packets += 1250; }, 3);
         },
         [&](const BrenitCounterTile& t) { return totals(t) + row(3)(t); },
         [&](const BrenitCounterTile& t) { return textArea(t.packetsValue()) + row(3)(t); }},
        {"a set beyond the bars",
         [&](BrenitCounterSnapshot& s) {
             // The set at index 9 has no bar, since at most eight are shown, so its bytes can be
             // noticed in the total alone.
             recount(s, [](CounterSet& set) { set.bytes += 4000000000LL; }, 9);
         },
         [&](const BrenitCounterTile& t) { return totals(t); },
         [&](const BrenitCounterTile& t) { return textArea(t.bytesValue()); }},
        {"another set on top",
         [&](BrenitCounterSnapshot& s) {
             // Only the name changes: counts, totals and bar length stay, so the first row is the
             // one thing to repaint.
             recount(s, [](CounterSet& set) { set.set = QStringLiteral("shield_feed_ftp_brute"); },
                     0);
         },
         row(0), row(0)},
    };
    expectInPlace<BrenitCounterTile, BrenitCounterSnapshot>(
        [] { return counters(11); },
        [](const BrenitCounterSnapshot& s) { return new BrenitCounterTile(s); }, cases);

    // A larger top count moves the bar of every other rule set shown (in a tile wide enough
    // for bars); the top one stays full.
    const EnglishLocale english;
    const int widest = *std::max_element(tileWidths.begin(), tileWidths.end());
    Shown<BrenitCounterTile> shown(new BrenitCounterTile(counters(5)), widest);
    BrenitCounterSnapshot next = counters(5);
    // The bars are drawn in proportion to the top count. Doubling it from 98000 to 196000 halves
    // the others, the second from about 0.91 of the full length to 0.45.
    recount(next, [](CounterSet& set) { set.packets *= 2; }, 0);
    UiEvents::TreePaints paints(shown.tile);
    ASSERT_TRUE(shown.tile->showSnapshot(next));
    QCoreApplication::processEvents();
    for (std::size_t i = 1; i < shown.tile->rows().size(); ++i) {
        const QRect bar = shown.tile->rows()[i].barRect().toAlignedRect();
        // An empty rectangle intersects nothing, so without this the next check would fail for the
        // wrong reason.
        ASSERT_FALSE(bar.isEmpty()) << i;
        EXPECT_TRUE(paints.painted.intersects(bar)) << i;
    }
    Shown<BrenitCounterTile> fresh(new BrenitCounterTile(next), widest);
    EXPECT_EQ(shown.render(), fresh.render());

    // Another number of sets means another number of rows, which the tile does not take in place.
    EXPECT_FALSE(shown.tile->showSnapshot(counters(6)));
    EXPECT_FALSE(shown.tile->showSnapshot(failed(counters(5), longError)));
}

TEST(BrenitIntelTile, NewFiguresRepaintOnlyWhatChanged)
{
    using C = Change<BrenitIntelTile, BrenitIntelSnapshot>;
    const auto value = [](std::size_t i) {
        return [i](const BrenitIntelTile& t) { return textArea(t.stats()[i].value); };
    };
    // The bar and its caption tell the same split, so a change of the counts has to reach both.
    const auto split = [](const BrenitIntelTile& t) {
        return viewArea(t.splitBar()) + textArea(*t.splitCaption());
    };
    const std::vector<C> cases = {
        {"the same values", [](BrenitIntelSnapshot&) {}, nothing, nothing},
        {"read later", [](BrenitIntelSnapshot& s) { readLater(s.updated); }, headerArea,
         headerArea},
        {"new detections",
         [](BrenitIntelSnapshot& s) {
             // The same 13 new addresses are added to the day, the week and the month, as a real
             // reading would do.
             s.newIPs24h = 1533;
             s.newIPs7d = 10253;
             s.newIPs30d = 48223;
         },
         [&](const BrenitIntelTile& t) { return value(0)(t) + value(1)(t) + value(2)(t); },
         [&](const BrenitIntelTile& t) { return value(0)(t) + value(1)(t) + value(2)(t); }},
        {"more IPv6",
         [](BrenitIntelSnapshot& s) {
             // 20000 more IPv6 addresses raise that count and the total alike, and 321078 of
             // 1224311 is the 26.2 per cent set below.
             s.totalIPs = 1224311;
             s.ipv6Count = 321078;
             s.ipv4Percent = 73.8;
             s.ipv6Percent = 26.2;
         },
         [&](const BrenitIntelTile& t) { return textArea(t.totalValue()) + split(t); },
         [&](const BrenitIntelTile& t) { return textArea(t.totalValue()) + split(t); }},
        {"repeat share", [](BrenitIntelSnapshot& s) { s.repeatOffenderPercent = 4.5; }, value(4),
         value(4)},
    };
    expectInPlace<BrenitIntelTile, BrenitIntelSnapshot>(
        intel, [](const BrenitIntelSnapshot& s) { return new BrenitIntelTile(s); }, cases);

    BrenitIntelTile tile(intel());
    EXPECT_FALSE(tile.showSnapshot(failed(intel(), longError)));
}

TEST(BrenitTimelineTile, NewSeriesRepaintsOnlyWhatChanged)
{
    using C = Change<BrenitTimelineTile, BrenitTimelineSnapshot>;
    const auto value = [](std::size_t i) {
        return [i](const BrenitTimelineTile& t) { return textArea(t.rangeStats()[i].value); };
    };
    const auto total = [](const BrenitTimelineTile& t) { return textArea(t.totalValue()); };
    // The last day grows from 210 to 219, which stays under the peak of 412, so the peak label
    // must not be painted; 520 in the next case passes it. The chart counts as one area, since a
    // single value can move the whole line.
    const std::vector<C> cases = {
        {"the same values", [](BrenitTimelineSnapshot&) {}, nothing, nothing},
        {"read later", [](BrenitTimelineSnapshot& s) { readLater(s.updated); }, headerArea,
         headerArea},
        {"today grows", [](BrenitTimelineSnapshot& s) { s.newIPs.back() = 219; },
         [&](const BrenitTimelineTile& t) {
             // The mean goes from 216 to 217 here. It is allowed to repaint but not demanded, as a
             // small change of the sum may leave the shown mean alone.
             return total(t) + value(0)(t) + viewArea(t.chart());
         },
         [&](const BrenitTimelineTile& t) { return total(t) + viewArea(t.chart()); }},
        {"a new peak", [](BrenitTimelineSnapshot& s) { s.newIPs.back() = 520; },
         [&](const BrenitTimelineTile& t) {
             return total(t) + textArea(t.peakLabel()) + value(0)(t) + viewArea(t.chart());
         },
         [&](const BrenitTimelineTile& t) {
             return textArea(t.peakLabel()) + viewArea(t.chart());
         }},
        {"more sightings", [](BrenitTimelineSnapshot& s) { s.sightings.back() = 6400; }, value(1),
         value(1)},
    };
    const auto make = [](const BrenitTimelineSnapshot& s) {
        return new BrenitTimelineTile(s, QStringLiteral("30d"), [](const QString&) {});
    };
    expectInPlace<BrenitTimelineTile, BrenitTimelineSnapshot>(timeline, make, cases);

    std::unique_ptr<BrenitTimelineTile> tile(make(timeline()));
    EXPECT_FALSE(tile->showSnapshot(failed(timeline(), longError)));
}

// The totals of the counters and intelligence tiles are drawn at the size the tile was built
// with, also when it is laid out later: a focus copy is built at a larger text offset, and
// laid out once that offset is no longer in force.
TEST(FleetTiles, ATotalKeepsTheSizeItWasBuiltWith)
{
    const EnglishLocale english;
    const struct {
        const char* name;
        std::function<TileView*()> make;
        // The lambdas below state the reference as their return type. Without it they would return
        // a copy, and this function would hand out a reference to something already gone.
        std::function<const PaintedText&(const TileView&)> total;
    } cases[] = {
        {"counters", [] { return new BrenitCounterTile(counters(5)); },
         [](const TileView& t) -> const PaintedText& {
             return static_cast<const BrenitCounterTile&>(t).packetsValue();
         }},
        {"intelligence", [] { return new BrenitIntelTile(intel()); },
         [](const TileView& t) -> const PaintedText& {
             return static_cast<const BrenitIntelTile&>(t).totalValue();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TileView> focusCopy;
        qreal expected = 0;
        {
            // Ends with this block, after the tile was built and the expected size was read under
            // it. The render that follows therefore happens at the ordinary offset.
            const Look enlarged(false, 4);
            focusCopy.reset(c.make());
            expected = Typography::display(44, QFont::DemiBold).pointSizeF();
        }
        (void)renderTile(focusCopy.get(), 900, false);
        // The render was 900 wide, so that the total has room at its full size and a smaller font
        // cannot come from fitting it into a column.
        EXPECT_EQ(c.total(*focusCopy).font.pointSizeF(), expected);
    }
}

// A total drawn smaller to fit a narrow column stays where it is when the tile is laid out
// again (on a resize, a hover or new data): it is measured in its own size each time.
TEST(FleetTiles, ATotalDrawnSmallerStaysPutWhenLaidOutAgain)
{
    const EnglishLocale english;
    // The larger text together with the narrowest width is what forces the totals to shrink.
    const Look look(false, 2);
    using Frames = std::function<std::vector<QRectF>(const TileView&)>;
    const struct {
        const char* name;
        std::function<TileView*()> make;
        Frames frames;
    } cases[] = {
        {"block status", [] { return new BrenitTile(blocks()); },
         [](const TileView& t) {
             return std::vector<QRectF>{static_cast<const BrenitTile&>(t).blockedValue().frame};
         }},
        {"counters", [] { return new BrenitCounterTile(counters(11)); },
         [](const TileView& t) {
             const auto& tile = static_cast<const BrenitCounterTile&>(t);
             return std::vector<QRectF>{tile.packetsValue().frame, tile.bytesValue().frame};
         }},
        {"intelligence", [] { return new BrenitIntelTile(intel()); },
         [](const TileView& t) {
             // The bar and the caption are compared too, so a shift of the things around the total
             // is noticed as well. The bar's whole-pixel geometry is converted to share one list
             // with the text frames.
             const auto& tile = static_cast<const BrenitIntelTile&>(t);
             return std::vector<QRectF>{tile.totalValue().frame,
                                        QRectF(tile.splitBar()->geometry()),
                                        tile.splitCaption()->frame};
         }},
    };
    const int narrowest = *std::min_element(tileWidths.begin(), tileWidths.end());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TileView> tile(c.make());
        layOut(*tile, narrowest);
        const std::vector<QRectF> first = c.frames(*tile);
        // One pixel wider and back again, since asking for the width the tile already has might
        // not lay it out anew.
        layOut(*tile, narrowest + 1);
        layOut(*tile, narrowest);
        // Compared exactly: the same width has to give the same frames. Were the total measured in
        // its already reduced size, it would drift a little with each layout.
        EXPECT_EQ(c.frames(*tile), first);
    }
}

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
#include "RenderHelper.h"
#include "TestOutput.h"

#include <QAccessible>
#include <QLocale>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using DeskTesting::renderTile;
using DeskTesting::tileWidths;
using Look = DeskTesting::Appearance;

// English texts for the grouped numbers and the month names, for the life of the object.
class EnglishLocale {
public:
    EnglishLocale() : m_saved(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~EnglishLocale() { QLocale::setDefault(m_saved); }
    EnglishLocale(const EnglishLocale&) = delete;
    EnglishLocale& operator=(const EnglishLocale&) = delete;

private:
    QLocale m_saved;
};

const QDateTime at = QDateTime(QDate(2026, 12, 19), QTime(14, 5), Qt::LocalTime);

void layOut(TileView& tile, int width = 412)
{
    (void)renderTile(&tile, width, false);
}

void expectWhole(const PaintedText& text, const QString& what)
{
    EXPECT_EQ(text.shownText(), text.text)
        << what.toStdString() << " is cut: " << text.shownText().toStdString();
}

// Every look and width of a tile, written for the reviewer; `check` looks at each layout.
void reviewAll(const QString& name, const std::function<std::unique_ptr<TileView>()>& make,
               const std::function<void(TileView&, const QString&)>& check)
{
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 1, 2}) {
            const Look look(dark, offset);
            for (const int width : tileWidths) {
                auto tile = make();
                const QImage image = renderTile(tile.get(), width, dark);
                ASSERT_FALSE(image.isNull());
                const QString file =
                    QStringLiteral("%1-%2-%3-%4")
                        .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                        .arg(offset)
                        .arg(width);
                EXPECT_TRUE(image.save(TestOutput::path(QStringLiteral("fleet-png/") + file +
                                                        QStringLiteral(".png"))));
                check(*tile, file);
            }
        }
    }
}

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
    for (int i = 0; i < count; ++i)
        sets.push_back({QString::fromLatin1(names[i % 11]), qint64(98000 - i * 9000),
                        qint64(6400000000LL - i * 500000000LL), 3});
    return BrenitCounterSnapshot::fromSets(std::move(sets), at);
}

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

template <class T> T failed(T snapshot, const QString& text)
{
    snapshot = T{};
    snapshot.updated = at;
    snapshot.error = text;
    return snapshot;
}

const QString longError = QStringLiteral(
    "Brenit returned HTTP 401 \u2014 check the API key and host; the server also said that the "
    "request could not be authorised for this fleet and that the key has expired long ago");

} // namespace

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

    struct Pill {
        qint64 blocked, online;
        std::optional<QString> error;
        StatusPill::Status brenit, tamsholt;
    };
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
        EXPECT_EQ(BrenitTile(b).pill()->status(), p.brenit) << p.blocked;
        EXPECT_EQ(TamsholtTile(t).pill()->status(), p.tamsholt) << p.online;
    }
}

TEST(BrenitTile, GridAndErrorState)
{
    BrenitSnapshot s = blocks();
    BrenitTile full(s);
    layOut(full);
    ASSERT_EQ(full.stats().size(), 6u);
    EXPECT_EQ(full.stats()[3].label.text, QStringLiteral("TOP SOURCE"));
    EXPECT_EQ(full.stats()[5].label.text, QStringLiteral("LATEST REASON"));
    // Row 3 holds the last two figures; every row has the first row's height.
    EXPECT_EQ(full.stats()[4].value.frame.top(), full.stats()[5].value.frame.top());
    EXPECT_LT(full.stats()[4].value.frame.left(), full.stats()[5].value.frame.left());
    EXPECT_EQ(full.blockedValue().text, QStringLiteral("1284"));

    s.topSourceIP = QString();
    s.topEventType.reset();
    BrenitTile four(s);
    ASSERT_EQ(four.stats().size(), 4u);
    EXPECT_EQ(four.stats()[3].label.text, QStringLiteral("LATEST REASON"));

    const BrenitTile broken(failed(blocks(), QStringLiteral("Brenit host not configured")));
    EXPECT_TRUE(broken.stats().empty());
    ASSERT_TRUE(broken.errorLabel());
    EXPECT_TRUE(broken.divider()->isHidden());
    EXPECT_EQ(broken.toolTip(), QStringLiteral("Brenit fleet security \u2014 0 active block(s) "
                                               "across 0 source(s)."));
    EXPECT_EQ(broken.trailingText(), QStringLiteral("Updated ") + DateTexts::shortTime(at));
}

TEST(BrenitCounterTile, RowsFitTheContentArea)
{
    struct Case {
        int offset;
        int sets;
        std::size_t shown;
        const char* header;
    };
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
        if (c.shown >= 7) {
            const qreal top = tile.contentRect().top();
            EXPECT_EQ(tile.rows()[6].nameLabel().frame.top() - top, 166);
        }
    }
    const Look look(false, 0);
    const BrenitCounterTile none(counters(0));
    EXPECT_EQ(none.bytesValue().text, QStringLiteral("0 B"));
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
    const Bar bars[] = {{100, 100, 404, 200}, {50, 100, 404, 100}, {0, 100, 404, 0},
                        {0, 0, 404, 0},       {-5, 100, 404, 0},   {100, 100, 190, 0}};
    for (const Bar& b : bars) {
        CounterBarRow row(QStringLiteral("x"), b.packets, PaletteToken::brenit, b.scale);
        row.layout(QRectF(10, 0, b.width, 20), b.scale);
        EXPECT_EQ(row.barRect().width(), b.expected) << b.packets;
        EXPECT_EQ(row.barRect().left(), 138);
        EXPECT_EQ(row.countLabel().frame.left(), 10 + b.width - 70);
    }

    EXPECT_EQ(BrenitCounterTile::displayName(QStringLiteral("shield_feed_ssh_brute")),
              QStringLiteral("Ssh Brute"));
    EXPECT_EQ(BrenitCounterTile::displayName(QStringLiteral("GEO_block_EU")),
              QStringLiteral("Geo Block Eu"));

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
    std::vector<CounterSet> sets{{QStringLiteral("shield_feed_tor_exit"), 1200, 5, 1},
                                 {QStringLiteral("geo"), -3, 0, 1}};
    const BrenitCounterTile tile(BrenitCounterSnapshot::fromSets(sets, at));
    EXPECT_EQ(tile.toolTip(), QStringLiteral("Brenit counter summary \u2014 1,197 packets across "
                                             "1 rule set(s). tor_exit: 1,200 \u00b7 geo: -3"));
    EXPECT_EQ(tile.rows()[0].nameLabel().text, QStringLiteral("Tor Exit"));
}

TEST(BrenitIntelTile, FiguresAndSplit)
{
    const std::pair<double, const char*> percents[] = {
        {75.0, "75%"},  {4.0, "4%"}, {4.26, "4.3%"},         {0.04, "0.0%"},    {9.96, "10.0%"},
        {1.26, "1.3%"}, {-2, "-2%"}, {std::nan(""), "nan%"}, {INFINITY, "inf%"}};
    for (const auto& [value, text] : percents)
        EXPECT_EQ(BrenitIntelTile::pctText(value), QString::fromLatin1(text)) << value;

    EXPECT_EQ(BrenitIntelTile::splitFraction(300, 100), 0.75);
    EXPECT_EQ(BrenitIntelTile::splitFraction(0, 50), 0);
    EXPECT_EQ(BrenitIntelTile::splitFraction(0, 0), 1);
    EXPECT_LT(BrenitIntelTile::splitFraction(-10, 40), 0);
    const double huge = BrenitIntelTile::splitFraction(std::numeric_limits<qint64>::max(),
                                                       std::numeric_limits<qint64>::max());
    EXPECT_DOUBLE_EQ(huge, 0.5);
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
    auto tile = std::make_unique<BrenitTimelineTile>(
        s, QStringLiteral("90d"), [&](const QString& range) { ranges.push_back(range); });
    layOut(*tile);
    EXPECT_EQ(tile->peakLabel().text, QStringLiteral("PEAK MAR 5 \u00b7 412"));
    EXPECT_EQ(tile->summaryLabel().text, QStringLiteral("NEW IPs \u00b7 90D"));
    EXPECT_EQ(tile->totalValue().text, QStringLiteral("1,952"));
    EXPECT_EQ(tile->rangeStats()[0].value.text, QStringLiteral("216"));
    EXPECT_EQ(tile->rangeStats()[1].value.text, QStringLiteral("15,300"));
    EXPECT_EQ(tile->rangeStats()[2].value.text, QStringLiteral("1,240"));
    EXPECT_EQ(tile->toolTip(), QStringLiteral("Brenit timeline \u2014 1952 new IPs over 90D."));
    ASSERT_EQ(tile->pills().size(), 3u);
    EXPECT_TRUE(tile->pills()[2]->selected);
    EXPECT_FALSE(tile->pills()[0]->selected);
    // Right-aligned, 50 points apart.
    const QRect content = tile->contentRect();
    EXPECT_EQ(tile->pills()[2]->geometry().right() + 1, content.right() + 1);
    EXPECT_EQ(tile->pills()[1]->geometry().left() - tile->pills()[0]->geometry().left(), 50);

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
    ASSERT_TRUE(button && button->actionInterface());
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("30D"));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(ranges.back(), QStringLiteral("30d"));
    ranges.pop_back();

    // A pill that outlives its tile does nothing.
    TimelineRangePill* orphan = tile->pills()[1];
    orphan->setParent(nullptr);
    tile.reset();
    orphan->onClick();
    EXPECT_EQ(ranges.size(), 1u);
    delete orphan;

    BrenitTimelineSnapshot ties;
    ties.labels = {QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02"),
                   QStringLiteral("2026-03-03"), QStringLiteral("2026-03-04")};
    ties.newIPs = {5, 9, 9, 2};
    EXPECT_EQ(BrenitTimelineTile::peakText(ties), QStringLiteral("PEAK MAR 2 \u00b7 9"));
    const BrenitTimelineTile tied(ties, QStringLiteral("30d"), {});
    EXPECT_EQ(tied.rangeStats()[0].value.text, QStringLiteral("6"));
    ties.newIPs = {0, 0};
    EXPECT_EQ(BrenitTimelineTile::peakText(ties), QStringLiteral("NO DETECTIONS IN RANGE"));
    EXPECT_FALSE(TimelineChartView::points({0, 0}, {100, 50}));
    EXPECT_FALSE(TimelineChartView::points({7}, {100, 50}));
    const auto line = TimelineChartView::points({5, 10, 0}, {104, 54});
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)[1], QPointF(52, 2));
    EXPECT_EQ((*line)[2], QPointF(102, 52));

    EXPECT_EQ(BrenitTimelineTile::dateText(ties.labels, 9), QStringLiteral("\u2014"));
    EXPECT_EQ(BrenitTimelineTile::dateText({QStringLiteral("week 9")}, 0),
              QStringLiteral("week 9"));
}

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
    EXPECT_EQ(tile.errorLabel()->frame.bottom(), tile.contentRect().bottom() + 1 - 8);
    tile.pills()[0]->onClick();
    EXPECT_EQ(ranges.size(), 1u);
}

TEST(TamsholtTile, FiguresAndError)
{
    TamsholtTile tile(posture());
    layOut(tile, 436); // a content area 400 wide
    EXPECT_EQ(tile.hostsValue().text, QStringLiteral("139"));
    ASSERT_EQ(tile.stats().size(), 4u);
    EXPECT_EQ(tile.stats()[0].label.text, QStringLiteral("ENROLLED"));
    EXPECT_EQ(tile.stats()[3].value.text, QStringLiteral("4"));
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
            EXPECT_LE(error.shownLines().size(), 2) << file.toStdString();
            // Where two lines cannot hold it, the second ends in an ellipsis.
            if (error.shownText() != error.text || file.endsWith(QStringLiteral("-235"))) {
                EXPECT_TRUE(error.shownText().endsWith(QStringLiteral("\u2026")))
                    << file.toStdString();
            }
        });
}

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

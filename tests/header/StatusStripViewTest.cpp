/*
 * Checks the header's status strip from outside: which segments fit a given room, what they show
 * for full and missing data, and how hovering, the context menu and clock ticks act on it. The
 * fixture builds one strip in a hidden window, with a fixed time and preview scale, and feeds it a
 * complete record. A test then changes the display switches, the record or the room and reads the
 * result back through the strip's accessors. Layout follows from setDisplay, update, setGeometry
 * and setAvailableWidth, so the checks come after those calls. Two short tests at the side cover
 * the pure placement maths of the preview panel and its background card.
 */
#include "RenderHelper.h"

#include "TempHome.h"
#include "TestOutput.h"
#include "UiEvents.h"

#include "header/PopoverBackgroundView.h"
#include "header/PreviewController.h"
#include "header/PreviewPanel.h"
#include "header/StatusStripView.h"
#include "look/Fonts.h"
#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/ShortTime.h"
#include "look/TileView.h"
#include "tiles/MoonDiscView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <memory>

using Kind = StatusStripView::Kind;
using Text = StatusStripView::Text;

// googletest finds this through argument-dependent lookup when a comparison of details fails. That
// lookup searches the namespace around StatusStripView, so the function has to stand outside the
// unnamed namespace below; inside it, a failure would print without these texts.
void PrintTo(const StatusStripView::Detail& detail, std::ostream* out)
{
    *out << '{' << detail.title.toStdString() << " | " << detail.body.toStdString() << " | "
         << detail.footer.toStdString() << '}';
}

namespace {

// A record with data for each segment. Tests take a fresh copy and alter single fields, which is
// why they may dereference its weather and network without a check. Fields not set here, such as
// loss and jitter, keep their defaults.
HeaderStatus fullStatus()
{
    HeaderStatus status;
    status.placeName = QStringLiteral("San Francisco");
    status.latitude = 37.77;
    status.longitude = -122.42;
    WeatherSnapshot weather;
    weather.temp = 21;
    weather.code = 0;
    status.weather = weather;
    MoonSnapshot moon;
    moon.phase = 0.3;
    moon.illumination = 0.5;
    status.moon = moon;
    AirQualitySnapshot air;
    air.aqi = 38;
    status.air = air;
    NetworkSnapshot network;
    // Shown as "24 ms": the half is rounded up.
    network.latency = 23.5;
    network.online = true;
    // The strip cuts the provider at its first comma, so this one reads "Example Fiber" there.
    network.isp = QStringLiteral("Example Fiber, Inc.");
    network.publicIP = QStringLiteral("203.0.113.7");
    network.connection = QStringLiteral("Ethernet");
    status.network = network;
    return status;
}

// Stands in for the IP details window and opens nothing. It remembers whether it counts as shown
// and how often it was asked to show, so a test can tell a refused request from a second one.
struct FakeIPDetails : IPDetailsPresenter {
    bool shown = false;
    int closes = 0;
    int shows = 0;
    void show(const NetworkSnapshot&, QWidget*) override
    {
        shown = true;
        ++shows;
    }
    bool isShown() const override { return shown; }
    void close() override
    {
        shown = false;
        ++closes;
    }
};

// Builds the strip anew for each test. The window owns the strip, so the raw pointer is valid as
// long as the window is and must not be deleted by a test.
class StatusStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Segment widths come from measured text, so the fonts have to be there before the strip
        // lays anything out.
        Fonts::registerFamilies();
        // The provider reads the fixture's flag at each call; a test switches the palette to dark
        // by setting the flag, without installing another provider.
        Palette::setDarkProvider([this] { return dark; });
        window = std::make_unique<QWidget>();
        window->resize(1320, 64);
        strip = new StatusStripView(window.get());
        // A Saturday, 14 March 2026, 09:41. Set before the first update, so the time and date
        // texts don't depend on the day the tests run.
        strip->now = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 41)); };
        // Fixes previews at their plain size, whatever text size is stored; the test of large text
        // replaces this.
        strip->previewScale = [] { return 1.0; };
        strip->setDisplay(HeaderStatusDisplay{});
        strip->update(fullStatus());
        place(900);
    }
    // The provider holds a pointer to this fixture, which is about to be destroyed. Left
    // installed, the next palette lookup would read a dead object.
    void TearDown() override { Palette::setDarkProvider({}); }

    // Sets both the strip's own geometry and the room it is told it has, since the told room takes
    // precedence. The geometry loses the fraction of the width while the told room keeps it, so a
    // width from totalWidth can be tested to the exact point.
    void place(qreal width)
    {
        strip->setGeometry(0, 4, int(width), 56);
        strip->setAvailableWidth(width);
    }
    // Segments that are hidden have no entry in the frame map. Walking displayOrder gives the
    // kinds from left to right, so the result can be compared with an ordered list.
    std::vector<Kind> shownKinds() const
    {
        std::vector<Kind> kinds;
        for (Kind kind : StatusStripView::displayOrder) {
            if (strip->segmentFrames().contains(kind))
                kinds.push_back(kind);
        }
        return kinds;
    }
    // Asks for visibility relative to the strip, because the window is not shown in most tests and
    // a plain isVisible would then be false for every divider.
    int shownDividers() const
    {
        int count = 0;
        for (HairlineView* divider : strip->dividers())
            count += divider->isVisibleTo(strip) ? 1 : 0;
        return count;
    }

    // Declared first, so it is destroyed last, after the window and the strip in it.
    TempHome home;
    bool dark = false;
    std::unique_ptr<QWidget> window;
    StatusStripView* strip = nullptr;
};

} // namespace

TEST_F(StatusStripTest, SegmentsDropInOrderAsTheRoomShrinks)
{
    // The city, the way to the place panel, goes last.
    const qreal full = strip->totalWidth({});
    const qreal noMoon = strip->totalWidth({Kind::moon});
    const qreal noAir = strip->totalWidth({Kind::moon, Kind::aqi});
    const qreal noNetwork = strip->totalWidth({Kind::moon, Kind::aqi, Kind::network});
    struct Case {
        qreal width;
        std::vector<Kind> shown;
    };
    const std::vector<Kind> all(StatusStripView::displayOrder.begin(),
                                StatusStripView::displayOrder.end());
    // A width that fits exactly keeps its segments and one point less drops the next. With a full
    // width of 800, for example, 800 shows six segments and 799 shows five, without the moon. Time
    // and temperature are not dropped for room: at 300 they still show.
    for (const Case& c : {
             Case{full, all},
             Case{full - 1, {Kind::city, Kind::time, Kind::temp, Kind::aqi, Kind::network}},
             Case{noMoon, {Kind::city, Kind::time, Kind::temp, Kind::aqi, Kind::network}},
             Case{noMoon - 1, {Kind::city, Kind::time, Kind::temp, Kind::network}},
             Case{noAir - 1, {Kind::city, Kind::time, Kind::temp}},
             Case{noNetwork - 1, {Kind::time, Kind::temp}},
             Case{300, {Kind::time, Kind::temp}},
         }) {
        place(c.width);
        EXPECT_EQ(shownKinds(), c.shown) << c.width;
        // Dividers stand between neighbours, so six segments have five and two have one. A divider
        // left behind by a dropped segment would break the count.
        EXPECT_EQ(shownDividers(), int(c.shown.size()) - 1) << c.width;
        EXPECT_LE(strip->capsuleWidth(), c.width);
    }
}

// A strip handed its figures before it has a size (the header places it only once the window
// is laid out) shows them laid out, and described, from its first paint.
TEST_F(StatusStripTest, AStripFilledBeforeItHasASizeShowsLaidOut)
{
    // The wide host has room for the whole strip; at 520 segments may have to go, and the same
    // checks hold for both.
    for (const int width : {900, 520}) {
        SCOPED_TRACE(width);
        QWidget host;
        host.resize(1320, 64);
        // Created without a parent, so that the display and the record arrive while it has no
        // place in a window. From setParent on the host owns it and deletes it at the end of each
        // turn.
        auto* fresh = new StatusStripView;
        fresh->now = strip->now;
        fresh->setDisplay(HeaderStatusDisplay{});
        fresh->update(fullStatus());
        fresh->setParent(&host);
        fresh->setGeometry(0, 4, width, 56);
        host.show();
        // Lets the pending layout and paint events run; the figures below are what stands after
        // them.
        QCoreApplication::processEvents();
        EXPECT_GT(fresh->capsuleWidth(), 0);
        EXPECT_LE(fresh->capsuleWidth(), width);
        // Comparing with the total for its own hidden set holds whether or not something was
        // dropped, so no list of kinds per width is needed here.
        EXPECT_EQ(fresh->capsuleWidth(), fresh->totalWidth(fresh->hiddenKinds()));
        EXPECT_TRUE(fresh->segmentFrames().contains(Kind::time));
        EXPECT_TRUE(fresh->text(Text::time).visible);
        EXPECT_TRUE(fresh->accessibleDescription().contains(QStringLiteral("21°")));
    }
}

// A switched-off segment takes no room and is no candidate for dropping. Without the city, one
// point less than the total costs the moon alone, and hiddenKinds names just the moon: it holds
// what was dropped for lack of room, not what the user switched off.
TEST_F(StatusStripTest, SwitchedOffSegmentsAreSkippedInTheWalk)
{
    HeaderStatusDisplay display;
    display.showsCity = false;
    strip->setDisplay(display);
    place(strip->totalWidth({}) - 1);
    EXPECT_EQ(shownKinds(), (std::vector<Kind>{Kind::time, Kind::temp, Kind::aqi, Kind::network}));
    EXPECT_EQ(strip->hiddenKinds(), (std::set<Kind>{Kind::moon}));
}

TEST_F(StatusStripTest, NothingShowsWithoutSegmentsOrRoom)
{
    // One point below the 300 at which time and temperature still show. Under that limit the strip
    // shows nothing at all rather than a cut capsule.
    place(299);
    EXPECT_EQ(strip->capsuleWidth(), 0);
    EXPECT_TRUE(strip->segmentFrames().isEmpty());
    EXPECT_EQ(shownDividers(), 0);

    place(900);
    // Room for everything, but all six switches are off: the capsule has no width, and a text
    // shown before must be hidden again as well.
    strip->setDisplay(
        HeaderStatusDisplay{false, false, false, false, false, false, HeaderNetworkMetric::ip});
    EXPECT_EQ(strip->capsuleWidth(), 0);
    EXPECT_TRUE(strip->segmentFrames().isEmpty());
    EXPECT_FALSE(strip->text(Text::time).visible);

    // The room the header tells wins over the strip's own width; 1 or less means none told.
    strip->setDisplay(HeaderStatusDisplay{});
    strip->setGeometry(0, 4, 900, 56);
    // The strip itself is 900 wide, yet the told 280 is below the limit of 300 and empties it.
    // Telling it 1 afterwards makes the 900 count again, and the full set returns.
    strip->setAvailableWidth(280);
    EXPECT_EQ(strip->capsuleWidth(), 0);
    strip->setAvailableWidth(1);
    EXPECT_EQ(strip->capsuleWidth(), strip->totalWidth({}));
}

TEST_F(StatusStripTest, SegmentFramesAndDividersTileTheCentredCapsule)
{
    const qreal capsule = strip->capsuleWidth();
    ASSERT_EQ(capsule, strip->totalWidth({}));
    // The capsule is centred in the 900 points and has 10 points of padding at each end. A capsule
    // of 700 would start at 100 and its first segment at 110. From here x walks over segments and
    // dividers, so a gap or an overlap shows at the first frame after it.
    qreal x = (900 - capsule) / 2 + 10;
    int i = 0;
    for (Kind kind : StatusStripView::displayOrder) {
        const QRectF frame = strip->segmentFrames().value(kind);
        EXPECT_DOUBLE_EQ(frame.x(), x);
        EXPECT_EQ(frame.width(), strip->segmentWidth(kind));
        EXPECT_EQ(frame.height(), 56);
        x += frame.width();
        // Six segments have five dividers between them, so none follows the last. Each is one
        // point wide and 24 high, centred in the height of 56 at (56 - 24) / 2 = 16. The expected
        // rectangle is rounded with toRect, as x may have a fraction while widget geometry is
        // whole.
        if (i < 5) {
            const QRect divider = strip->dividers()[i]->geometry();
            EXPECT_EQ(divider, QRectF(x, 16, 1, 24).toRect());
            x += 1;
        }
        ++i;
    }
    // After the last segment only the right padding is left, so the walk must end on the capsule's
    // right edge.
    EXPECT_DOUBLE_EQ(x + 10, (900 + capsule) / 2);

    // The segment's own views sit 16 points inside it.
    const QRectF temp = strip->segmentFrames().value(Kind::temp);
    // The icon of 22 is centred at (56 - 22) / 2 = 17. The text starts 8 points after it, at 16 +
    // 22 + 8 = 46, and ends 16 before the segment's edge, which makes its width the segment's less
    // 46 + 16 = 62.
    EXPECT_EQ(strip->tempIconFrame(), QRectF(temp.x() + 16, 17, 22, 22));
    EXPECT_EQ(strip->text(Text::temp).frame, QRectF(temp.x() + 46, 15, temp.width() - 62, 26));
    EXPECT_EQ(strip->moonDisc()->geometry().size(), QSize(26, 26));

    HeaderStatusDisplay single{false, true, false, false, false, false, HeaderNetworkMetric::ip};
    strip->setDisplay(single);
    EXPECT_EQ(shownDividers(), 0);
    // With one segment the capsule is that segment and the two paddings of 10, with no divider.
    EXPECT_EQ(strip->capsuleWidth(), strip->segmentWidth(Kind::time) + 20);
}

// The widths are measured once per text: a new record with longer or shorter texts lays the
// strip out at their new widths, and the same texts again at the same ones.
TEST_F(StatusStripTest, SegmentsFollowTheirTextsAsTheyChange)
{
    struct Case {
        const char* place;
        int temp;
    };
    // The short name comes twice, each time after a longer one, so a width kept from the text
    // before would show as a wrong margin.
    const Case cases[] = {
        {"Llanfairpwllgwyngyll-on-the-Sea", -12}, {"Ely", 7}, {"San Francisco", 21}, {"Ely", 7}};
    // What a segment adds around its text.
    const auto around = [this](Kind kind, Text which) {
        return strip->segmentFrames().value(kind).width() -
               StatusStripView::textWidth(strip->text(which));
    };
    const qreal cityAround = around(Kind::city, Text::city);
    const qreal tempAround = around(Kind::temp, Text::temp);
    for (const Case& c : cases) {
        HeaderStatus status = fullStatus();
        status.placeName = QString::fromUtf8(c.place);
        status.weather->temp = c.temp;
        strip->update(status);
        EXPECT_EQ(around(Kind::city, Text::city), cityAround) << c.place;
        EXPECT_EQ(around(Kind::temp, Text::temp), tempAround) << c.temp;
        // The longest name may push other segments out at 900 points, so the total is taken for
        // the kinds hidden at that moment.
        EXPECT_EQ(strip->capsuleWidth(), strip->totalWidth(strip->hiddenKinds())) << c.place;
    }
}

TEST_F(StatusStripTest, ShowsTheRecord)
{
    EXPECT_EQ(strip->text(Text::city).text, QStringLiteral("San Francisco"));
    EXPECT_EQ(strip->text(Text::city).color.token(), PaletteToken::textSecondary);
    EXPECT_EQ(strip->text(Text::temp).text, QStringLiteral("21°"));
    // The symbol follows from weather code 0 in the record.
    EXPECT_EQ(strip->tempSymbol(), QStringLiteral("sun.max.fill"));
    EXPECT_EQ(strip->text(Text::moon).text, QStringLiteral("50%"));
    EXPECT_DOUBLE_EQ(strip->moonDisc()->illumination(), 0.5);
    EXPECT_EQ(strip->text(Text::aqi).text, QStringLiteral("AQI 38"));
    EXPECT_EQ(strip->aqiDotColor().token(), PaletteToken::up);
    // Hours and minutes only: the clock is redrawn every ten seconds.
    EXPECT_EQ(strip->text(Text::time).text,
              QLocale().dayName(6, QLocale::ShortFormat) + u' ' + ShortTime::text(QTime(9, 41)));
    EXPECT_FALSE(strip->text(Text::time).text.endsWith(QStringLiteral(":00")));
    EXPECT_EQ(strip->text(Text::date).text,
              QLocale().monthName(3, QLocale::LongFormat) + QStringLiteral(" 14"));
    EXPECT_TRUE(strip->accessibleDescription().startsWith(QStringLiteral("San Francisco, ")));
    EXPECT_TRUE(strip->accessibleDescription().contains(QStringLiteral("21°")));

    // A stale record with a place and a moon but no weather, air or network. The strip still holds
    // the full record at this point, so old figures that were not cleared would show.
    HeaderStatus status;
    status.placeName = QStringLiteral("Oslo");
    status.stale = true;
    // Present but with default values: it has to read "0%", whereas a missing snapshot reads as a
    // dash.
    MoonSnapshot newMoon;
    status.moon = newMoon;
    strip->update(status);
    EXPECT_EQ(strip->text(Text::city).color.token(), PaletteToken::warning);
    EXPECT_EQ(strip->text(Text::temp).text, QStringLiteral("—"));
    EXPECT_EQ(strip->text(Text::temp).color.token(), PaletteToken::textTertiary);
    EXPECT_EQ(strip->tempSymbol(), QStringLiteral("sun.max.fill")); // keeps its image
    EXPECT_EQ(strip->text(Text::moon).text, QStringLiteral("0%"));
    EXPECT_EQ(strip->text(Text::aqi).text, QStringLiteral("—"));
    EXPECT_EQ(strip->aqiDotColor().token(), PaletteToken::textTertiary);
    EXPECT_EQ(strip->text(Text::network).text, QStringLiteral("—"));
    // Without a network snapshot the second line names the segment. A snapshot with empty fields
    // is another case and gives a dash or nothing, as the next test shows.
    EXPECT_EQ(strip->text(Text::networkSecondary).text, QStringLiteral("Network"));
}

TEST_F(StatusStripTest, NetworkLineByMetricAndHealth)
{
    struct Case {
        double latency, loss;
        bool online;
        QString isp, ip;
        HeaderNetworkMetric metric;
        QString main, secondary;
        PaletteToken dot;
    };
    const QString dash = QStringLiteral("—");
    // The dot stays green up to and including 150 ms and 1% loss; 150.6 ms or 1.5% turns it to the
    // warning colour, and being offline to the down colour even with a latency of 12. A latency of
    // 0 counts as no sample: a dash and a warning. Providers are cut at the first comma and
    // trimmed, so "  Carrier , x" gives "Carrier" and ", Leading" gives nothing, shown as a dash.
    for (const Case& c : {
             Case{23.5, 0, true, "Example Fiber, Inc.", "203.0.113.7", HeaderNetworkMetric::ip,
                  "203.0.113.7", "Example Fiber · 24 ms", PaletteToken::up},
             Case{150, 1, true, "ISP", "1.2.3.4", HeaderNetworkMetric::latency, "150 ms", "ISP",
                  PaletteToken::up},
             Case{150.6, 0, true, "ISP", "1.2.3.4", HeaderNetworkMetric::latency, "151 ms", "ISP",
                  PaletteToken::warning},
             Case{20, 1.5, true, "ISP", "1.2.3.4", HeaderNetworkMetric::latency, "20 ms", "ISP",
                  PaletteToken::warning},
             Case{0, 0, true, ", Leading", "", HeaderNetworkMetric::latency, dash, dash,
                  PaletteToken::warning},
             Case{0, 0, true, "   ", "", HeaderNetworkMetric::ip, dash, "", PaletteToken::warning},
             Case{12, 0, false, "  Carrier , x", "", HeaderNetworkMetric::provider, "Carrier", dash,
                  PaletteToken::down},
         }) {
        HeaderStatus status = fullStatus();
        status.network->latency = c.latency;
        status.network->loss = c.loss;
        status.network->online = c.online;
        status.network->isp = c.isp;
        status.network->publicIP = c.ip;
        HeaderStatusDisplay display;
        display.networkMetric = c.metric;
        strip->setDisplay(display);
        strip->update(status);
        EXPECT_EQ(strip->text(Text::network).text, c.main) << c.main.toStdString();
        EXPECT_EQ(strip->text(Text::networkSecondary).text, c.secondary) << c.main.toStdString();
        EXPECT_EQ(strip->networkDotColor().token(), c.dot) << c.main.toStdString();
    }
}

TEST_F(StatusStripTest, ANewAddressClosesTheIPDetails)
{
    // Shared between the test and the strip, so the test can read the counters after the strip has
    // used it.
    auto details = std::make_shared<FakeIPDetails>();
    strip->ipDetails = details;
    strip->showIPDetails();
    EXPECT_EQ(details->shows, 1);
    // The same address again: an update by itself must not close the details, otherwise they would
    // vanish with each new record.
    strip->update(fullStatus());
    EXPECT_TRUE(details->shown);
    HeaderStatus moved = fullStatus();
    moved.network->publicIP = QStringLiteral("198.51.100.1");
    strip->update(moved);
    EXPECT_FALSE(details->shown);

    // No address: nothing to open.
    moved.network->publicIP.clear();
    strip->update(moved);
    strip->showIPDetails();
    EXPECT_EQ(details->shows, 1);
}

TEST_F(StatusStripTest, ContextMenuOffersOnlyWhatCanRun)
{
    // Reads the entries' texts and states without the separators. makeContextMenu hands its menu
    // to the caller, so it is deleted here once it has been read.
    auto enabled = [](QMenu* menu) {
        std::vector<std::pair<QString, bool>> items;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                items.emplace_back(action->text(), action->isEnabled());
        }
        delete menu;
        return items;
    };
    using Items = std::vector<std::pair<QString, bool>>;
    // The argument decides whether the address entries are added. An entry without its callback or
    // presenter stays in the menu but is disabled, while "Copy IP" needs just the address from the
    // record.
    EXPECT_EQ(enabled(strip->makeContextMenu(false)), (Items{{"Customize Header…", false}}));
    EXPECT_EQ(enabled(strip->makeContextMenu(true)),
              (Items{{"Customize Header…", false}, {"IP Details…", false}, {"Copy IP", true}}));
    strip->onCustomize = [] {};
    strip->ipDetails = std::make_shared<FakeIPDetails>();
    EXPECT_EQ(enabled(strip->makeContextMenu(true)),
              (Items{{"Customize Header…", true}, {"IP Details…", true}, {"Copy IP", true}}));

    strip->copyIP();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("203.0.113.7"));
}

TEST_F(StatusStripTest, DetailTextsForMissingData)
{
    using Detail = StatusStripView::Detail;
    // Never given a record, so there is not even a segment title to show.
    StatusStripView empty;
    for (Kind kind : StatusStripView::displayOrder)
        EXPECT_EQ(empty.detailText(kind), (Detail{"Unavailable", "", ""}));

    // A record exists but its snapshots don't: now the title names the segment and the footer
    // carries "Unavailable". The network differs, since it tells that it waits for a sample and
    // which target it checks.
    HeaderStatus status;
    status.placeName = QStringLiteral("Oslo");
    strip->update(status);
    EXPECT_EQ(strip->detailText(Kind::temp), (Detail{"Temperature", "", "Unavailable"}));
    EXPECT_EQ(strip->detailText(Kind::moon), (Detail{"Moon", "", "Unavailable"}));
    EXPECT_EQ(strip->detailText(Kind::aqi), (Detail{"Air Quality", "", "Unavailable"}));
    EXPECT_EQ(strip->detailText(Kind::network),
              (Detail{"Network", "Waiting for a latency sample", "Check target 1.1.1.1"}));

    // Loss and jitter are shown with one decimal, so 0.34 reads "0.3 ms". Latency, provider and
    // address are unset, and each has its own replacement text.
    NetworkSnapshot network;
    network.loss = 100;
    network.jitter = 0.34;
    network.connection = QStringLiteral("Offline");
    status.network = network;
    strip->update(status);
    EXPECT_EQ(strip->detailText(Kind::network),
              (Detail{"— · Offline", "Unknown provider · IP unavailable",
                      "100.0% loss · 0.3 ms jitter · Offline"}));
    status.network->latency = 12.5;
    // The connection still says "Offline", but the title follows the online flag. The latency of
    // 12.5 is rounded up to 13.
    status.network->online = true;
    strip->update(status);
    EXPECT_EQ(strip->detailText(Kind::network).title, QStringLiteral("13 ms · Online"));

    // Text cards: the network card is roomier, and none is lower than 76 points.
    std::unique_ptr<PreviewController> card(strip->textController(Kind::network, 460));
    std::unique_ptr<PreviewController> small(strip->textController(Kind::moon, 460));
    EXPECT_EQ(card->preferredContentSize().width(), 460);
    EXPECT_GE(small->preferredContentSize().height(), 76);
    EXPECT_GT(card->preferredContentSize().height(), small->preferredContentSize().height());
    const QList<QWidget*> lines = card->chrome->findChildren<QWidget*>();
    ASSERT_FALSE(lines.isEmpty());
    // The first line's x is the card's side margin: 18 points for the network and 14 for the
    // others, here the moon.
    EXPECT_EQ(lines.first()->x(), 18);
    EXPECT_EQ(small->chrome->findChildren<QWidget*>().first()->x(), 14);
}

TEST_F(StatusStripTest, PreviewsAreTilesOnceTheirDataExists)
{
    HeaderStatus status;
    status.placeName = QStringLiteral("Oslo");
    strip->update(status);
    // No weather snapshot, so there is no tile and the result is null. City and time need none of
    // the snapshots and get theirs from this bare record.
    std::unique_ptr<PreviewController> none(strip->widgetController(Kind::temp, 400));
    EXPECT_FALSE(none);
    std::unique_ptr<PreviewController> city(strip->widgetController(Kind::city, 400));
    ASSERT_TRUE(city);
    std::unique_ptr<PreviewController> clock(strip->widgetController(Kind::time, 400));
    ASSERT_TRUE(clock);

    strip->update(fullStatus());
    for (Kind kind : {Kind::temp, Kind::moon, Kind::aqi}) {
        std::unique_ptr<PreviewController> tile(strip->widgetController(kind, 400));
        ASSERT_TRUE(tile);
        auto* view = tile->chrome->findChild<TileView*>();
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->isPreview());
        // The tile sets its own height; the card takes that and the width asked for, with nothing
        // added around them.
        EXPECT_EQ(tile->preferredContentSize(), QSize(400, int(view->fixedHeight())));
    }
    // The network has no tile even with full data, so its preview is the text card. The temporary
    // pointer would delete a controller if one were returned.
    EXPECT_FALSE(std::unique_ptr<PreviewController>(strip->widgetController(Kind::network, 400)));
}

TEST_F(StatusStripTest, HoverOpensThePreviewOfTheSegmentWhereThePointerRests)
{
    window->show();
    const QRectF city = strip->segmentFrames().value(Kind::city);
    const QRectF time = strip->segmentFrames().value(Kind::time);
    const QRectF temp = strip->segmentFrames().value(Kind::temp);

    // The segment counts as hovered at once, while its preview is only pending until the delay has
    // passed.
    UiEvents::move(strip, city.center());
    EXPECT_EQ(strip->hoveredKind(), Kind::city);
    EXPECT_EQ(strip->pendingPreview(), Kind::city);
    // Crossing segments before the delay ends leaves only the last one pending.
    UiEvents::move(strip, time.center());
    UiEvents::move(strip, temp.center());
    EXPECT_EQ(strip->pendingPreview(), Kind::temp);

    // Opens the preview directly, so the test doesn't have to wait for the hover delay.
    strip->showPopover(Kind::temp);
    PreviewPanel* panel = strip->previewPanel();
    ASSERT_TRUE(panel);
    // Moving inside the segment keeps it; into the neighbour closes it and waits again.
    UiEvents::move(strip, temp.center() + QPointF(3, 2));
    // The same panel object, so it was neither closed nor built again.
    EXPECT_EQ(strip->previewPanel(), panel);
    UiEvents::move(strip, time.center());
    EXPECT_FALSE(strip->previewPanel());
    EXPECT_EQ(strip->pendingPreview(), Kind::time);

    // A new record closes the preview; the pointer still counts as resting where it was.
    strip->showPopover(Kind::time);
    ASSERT_TRUE(strip->previewPanel());
    strip->update(fullStatus());
    EXPECT_FALSE(strip->previewPanel());
    EXPECT_EQ(strip->hoveredKind(), Kind::time);
    // Nothing is pending after the update: the preview doesn't open again by itself under a
    // pointer that stays still.
    EXPECT_FALSE(strip->pendingPreview());

    UiEvents::leave(strip);
    EXPECT_FALSE(strip->hoveredKind());
    EXPECT_FALSE(strip->pendingPreview());

    // While the IP details show, hovering opens nothing.
    auto details = std::make_shared<FakeIPDetails>();
    // Set directly and not through showIPDetails, since the strip has only to ask the presenter
    // whether it is shown.
    details->shown = true;
    strip->ipDetails = details;
    strip->showPopover(Kind::temp);
    EXPECT_FALSE(strip->previewPanel());
}

TEST_F(StatusStripTest, LargeTextPreviewIsLaidOutNarrowerAndMagnified)
{
    window->show();
    const qreal capsule = strip->capsuleWidth();
    // Replaced before the popover opens, because the panel takes its scale when it is made.
    strip->previewScale = [] { return 1.15; };
    strip->showPopover(Kind::temp);
    PreviewPanel* panel = strip->previewPanel();
    ASSERT_TRUE(panel);
    const QSize content = panel->contentController()->preferredContentSize();
    // The content is laid out at the capsule's width divided by the scale and then magnified, so
    // the panel is again as wide as the capsule. For a capsule of 690 the content is 600 wide, and
    // a content height of 200 gives a panel of 230.
    EXPECT_EQ(content.width(), std::lround(capsule / 1.15));
    EXPECT_EQ(panel->width(), std::lround(capsule));
    EXPECT_EQ(panel->height(), std::lround(content.height() * 1.15));
    EXPECT_DOUBLE_EQ(panel->scale(), 1.15);
    EXPECT_EQ(StatusStripView::scaleFor(PopoverTextSize::large), 1.15);
    EXPECT_EQ(StatusStripView::scaleFor(PopoverTextSize::extraLarge), 1.3);

    const QImage image = RenderHelper::render(panel);
    ASSERT_TRUE(image.save(TestOutput::path(QStringLiteral("header-png/preview-temp-large.png"))));
    // The magnified card fills the panel: its fill shows near the bottom edge.
    EXPECT_GT(RenderHelper::colorAt(image, 230, panel->height() - 6).alpha(), 200);
}

TEST(PreviewPanel, PlacementKeepsClearOfTheScreenEdges)
{
    const QRectF screen(0, 0, 1440, 900);
    const QSizeF size(460, 300);
    struct Case {
        QRectF capsule, segment;
        QPointF origin;
    };
    // The panel goes 4 points below the segment: 100 + 56 + 4 = 160. In the second case it would
    // reach 760 + 300 = 1060, beyond the 900 of the screen, so it is moved up to 592 and covers
    // the segment. In the last it would end at 1560 and is moved left to 972.
    for (const Case& c : {
             // Under the segment, left edge at the capsule's.
             Case{{300, 100, 460, 56}, {400, 100, 90, 56}, {300, 160}},
             // Near the bottom: 8 points above the visible frame's bottom, over the segment.
             Case{{300, 700, 460, 56}, {400, 700, 90, 56}, {300, 900 - 8 - 300}},
             // Near the left and right edges: 8 points from the sides.
             Case{{4, 100, 460, 56}, {20, 100, 90, 56}, {8, 160}},
             Case{{1100, 100, 460, 56}, {1200, 100, 90, 56}, {1440 - 460 - 8, 160}},
         }) {
        EXPECT_EQ(PreviewPanel::placement(c.capsule, c.segment, size, screen), c.origin);
    }
    // Without a screen nothing is clamped.
    EXPECT_EQ(PreviewPanel::placement({-50, 880, 460, 56}, {0, 880, 90, 56}, size, std::nullopt),
              QPointF(-50, 940));
}

TEST_F(StatusStripTest, CapsuleDrawsInLightAndDark)
{
    strip->setGeometry(0, 0, 900, 56);
    for (bool isDark : {false, true}) {
        // Set before anything is painted or compared, as both the strip and the expected colour
        // ask the palette.
        dark = isDark;
        // Hovers the temperature directly, so the saved picture includes the hover state; it is
        // cleared at the end of the turn.
        strip->hover(strip->segmentFrames().value(Kind::temp).center());
        const QImage image = RenderHelper::renderOver(strip, Palette::bgTop());
        const QString name = isDark ? QStringLiteral("dark") : QStringLiteral("light");
        ASSERT_TRUE(
            image.save(TestOutput::path(QStringLiteral("header-png/strip-") + name + ".png")));
        // Outside the capsule the board shows; inside its fill does.
        const int left = int((900 - strip->capsuleWidth()) / 2);
        EXPECT_EQ(RenderHelper::colorAt(image, left - 4, 28).rgb(), Palette::bgTop().rgb());
        EXPECT_NE(RenderHelper::colorAt(image, left + 12, 50).rgb(), Palette::bgTop().rgb());
        strip->hover(std::nullopt);
    }
}

TEST(PopoverBackgroundView, CardFillsTheViewWithoutArrow)
{
    // The card is inset by half a point on each side. With an arrow of 10 its top moves down to
    // 10.5 and its height shrinks to 100 - 10 - 1 = 89. The arrow's tip stays at least 18 points
    // from both ends: 2 becomes 18, and 190 becomes 200 - 18 = 182.
    EXPECT_EQ(PopoverBackgroundView::cardRect({200, 100}, 0, false), QRectF(0.5, 0.5, 199, 99));
    EXPECT_EQ(PopoverBackgroundView::cardRect({200, 100}, 10, true), QRectF(0.5, 10.5, 199, 89));
    EXPECT_EQ(PopoverBackgroundView::arrowTipX(2, 200), 18);
    EXPECT_EQ(PopoverBackgroundView::arrowTipX(190, 200), 182);
}

// The clock ticks several times a minute; the strip and its segments are painted again only
// when the minute (or the day) it shows turns, and a new minute in a clock of the same width
// paints the clock's segment alone.
TEST_F(StatusStripTest, ClockTicksPaintOnlyWhenTheShownTimeChanges)
{
    QDateTime moment(QDate(2026, 3, 14), QTime(9, 41, 5));
    strip->now = [&moment] { return moment; };
    window->show();
    // Showing the window causes paints of its own. They are let through before the counter is
    // attached, so they aren't taken for paints of a tick.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    auto* clock = strip->findChild<QTimer*>();
    ASSERT_TRUE(clock && clock->isActive());

    UiEvents::PaintCounter paints(strip);
    // Moves the clock and fires the strip's timer by hand: QTimer emits its timeout for a timer
    // event with its own id, so no real seconds pass. Updates are only queued by then, and the
    // event rounds afterwards deliver them to the counter.
    const auto tick = [&](const QDateTime& at) {
        moment = at;
        paints.reset();
        QTimerEvent event(clock->timerId());
        QCoreApplication::sendEvent(clock, &event);
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        return paints.count;
    };
    const QString shown = strip->text(Text::time).text;
    struct Case {
        QDateTime at;
        bool paints;
    };
    int clockAlone = 0;
    // Within a minute nothing is painted, even at second 59. The last case keeps 09:44 but moves
    // to the next day, so it fails if only hours and minutes are compared.
    for (const Case& c : {
             Case{QDateTime(QDate(2026, 3, 14), QTime(9, 41, 15)), false},
             Case{QDateTime(QDate(2026, 3, 14), QTime(9, 41, 59)), false},
             Case{QDateTime(QDate(2026, 3, 14), QTime(9, 42, 0)), true},
             Case{QDateTime(QDate(2026, 3, 14), QTime(9, 42, 10)), false},
             Case{QDateTime(QDate(2026, 3, 14), QTime(9, 43, 0)), true},
             Case{QDateTime(QDate(2026, 3, 14), QTime(9, 44, 0)), true},
             Case{QDateTime(QDate(2026, 3, 15), QTime(9, 44, 20)), true},
         }) {
        const std::string at = c.at.toString(Qt::ISODate).toStdString();
        // Taken before the tick, to tell whether the new time changed the segment's place or
        // width. The frame is widened to whole pixels, as paint regions are.
        const QRect before = strip->segmentFrames().value(Kind::time).toAlignedRect();
        EXPECT_EQ(tick(c.at) > 0, c.paints) << at;
        // A clock that kept its width moves nothing else: only its segment is painted.
        if (c.paints && strip->segmentFrames().value(Kind::time).toAlignedRect() == before) {
            ++clockAlone;
            // Subtracting the clock's segment from the painted region must leave nothing. A clock
            // of another width shifts its neighbours, so this is checked only when the frame
            // stayed the same.
            EXPECT_TRUE(paints.painted.subtracted(QRegion(before)).isEmpty()) << at;
            EXPECT_TRUE(strip->accessibleDescription().contains(strip->text(Text::time).text))
                << at;
        }
    }
    // Without this the check of the painted region could be skipped in each case and the test
    // would still pass.
    EXPECT_GT(clockAlone, 0);
    EXPECT_NE(strip->text(Text::time).text, shown);
}

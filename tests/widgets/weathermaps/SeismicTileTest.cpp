/*
 * Exercises the earthquake tile from its parts up to the whole: the store of seen identifiers,
 * ordering, colours and text, map projection and rings, ticker, hover card and in-place updates.
 * Small builders make events at set distances before one fixed moment, and the tests hand them
 * over as snapshots to a tile, or as plain lists to the part under test. Building a tile consults
 * and updates its seen store, so the order in which tiles are built for one widget decides what
 * counts as new. Clocks are injected where ring phases or ages must hold still, and several tests
 * compare painted regions or rendered pixels.
 */
#include "WeatherMapsTesting.h"

#include "UiEvents.h"

#include "look/ShortTime.h"
#include "look/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "widgets/weathermaps/SeismicMapView.h"
#include "widgets/weathermaps/SeismicPanels.h"
#include "widgets/weathermaps/SeismicPulseTile.h"
#include "widgets/weathermaps/SeismicSeenStore.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>

using namespace WeatherMapsTesting;

namespace {

// Event times count back from this moment, which keeps orderings and age differences the same on
// every run.
const QDateTime base(QDate(2024, 12, 19), QTime(12, 0), QTimeZone::utc());

// A larger minutesAgo means an older event: 30 gives 11:30 UTC, and 0 gives `base` itself. Alert,
// tsunami, felt and magnitude type keep their defaults, so a test that needs them sets them
// afterwards.
SeismicEvent event(const QString& id, double magnitude, int minutesAgo, double lat = 10,
                   double lon = 20)
{
    SeismicEvent e;
    e.id = id;
    e.magnitude = magnitude;
    e.place = QStringLiteral("Near ") + id;
    e.time = base.addSecs(-60 * minutesAgo);
    e.latitude = lat;
    e.longitude = lon;
    e.depthKm = 10;
    e.url = QUrl(QStringLiteral("https://earthquake.usgs.gov/earthquakes/eventpage/") + id);
    return e;
}

SeismicSnapshot snapshot(std::vector<SeismicEvent> events, SeismicFeed feed = SeismicFeed::m25Day)
{
    SeismicSnapshot s;
    s.feed = feed;
    s.events = std::move(events);
    // The count is read from the member because the parameter has just been moved from.
    s.totalCount = qint64(s.events.size());
    s.origin = Place{QStringLiteral("Home"), 35, 139};
    s.updated = base;
    return s;
}

QStringList ids(const std::vector<SeismicEvent>& events)
{
    QStringList out;
    for (const auto& e : events)
        out << e.id;
    return out;
}

} // namespace

TEST(SeismicSeenStore, OnlyTheSecondBuildReportsNewEventsAndPreviewsWriteNothing)
{
    TempHome home;
    const QUuid widget = QUuid::createUuid();
    const auto store = SeismicSeenStore::standard();
    const SeismicSnapshot first = snapshot({event("a", 3, 30), event("b", 4, 20)});
    // No store is passed, so this tile uses the standard one, which writes to the user defaults.
    // The temporary home therefore has to exist before the first tile is built.
    SeismicPulseTile one(widget, first, SeismicConfig{});
    EXPECT_TRUE(one.newEventIDs().isEmpty()); // the first load sees nothing new

    const SeismicSnapshot second =
        snapshot({event("c", 2.5, 5), event("a", 3, 30), event("d", 5, 1), event("b", 4, 20)});
    SeismicPulseTile two(widget, second, SeismicConfig{});
    // a and b were recorded when the first tile was built, which leaves c and d. Reporting them
    // also records them, so the third tile, given the same snapshot, finds nothing new.
    EXPECT_EQ(two.newEventIDs(), (QSet<QString>{"c", "d"}));
    SeismicPulseTile three(widget, second, SeismicConfig{});
    EXPECT_TRUE(three.newEventIDs().isEmpty());

    const QString key = SeismicSeenStore::key(widget, SeismicFeed::m25Day);
    EXPECT_TRUE(key.startsWith(QStringLiteral("PlaxaSeismicSeen-") +
                               widget.toString(QUuid::WithoutBraces).toUpper() + "-m25Day"));
    EXPECT_TRUE(UserDefaults::standard().contains(key));

    // A preview keeps its list in memory: the defaults stay as they were.
    const QUuid previewID = QUuid::createUuid();
    SeismicPulseTile preview(previewID, second, SeismicConfig{}, SeismicSeenStore::inMemory());
    EXPECT_FALSE(
        UserDefaults::standard().contains(SeismicSeenStore::key(previewID, SeismicFeed::m25Day)));

    // Removed with the widget.
    const QUuid other = QUuid::createUuid();
    // Building this tile gives the second widget an entry of its own. keepOnly then drops the
    // first widget's key and spares this one, and removeWidget takes it away in turn.
    SeismicPulseTile kept(other, first, SeismicConfig{});
    store->keepOnly({other});
    EXPECT_FALSE(UserDefaults::standard().contains(key));
    EXPECT_TRUE(
        UserDefaults::standard().contains(SeismicSeenStore::key(other, SeismicFeed::m25Day)));
    store->removeWidget(other);
    EXPECT_FALSE(
        UserDefaults::standard().contains(SeismicSeenStore::key(other, SeismicFeed::m25Day)));
}

TEST(SeismicSeenStore, KeepsFiveHundredIdentifiers)
{
    const auto store = SeismicSeenStore::inMemory();
    std::vector<SeismicEvent> many;
    // One hundred more than the limit: the first call remembers 500 of the 600, so the same list
    // given again reports the 100 that were not kept.
    for (int i = 0; i < 600; ++i)
        many.push_back(event(QString::number(i), 3, i));
    const QUuid widget = QUuid::createUuid();
    store->consumeNewEvents(many, widget, SeismicFeed::m10Day);
    EXPECT_EQ(store->consumeNewEvents(many, widget, SeismicFeed::m10Day).size(), 100);
    // Another feed of the same widget is its own list.
    EXPECT_TRUE(store->consumeNewEvents(many, widget, SeismicFeed::m45Week).isEmpty());
}

TEST(SeismicPulseTile, OrdersTheTickerAndFindsTheNewestWhateverTheSort)
{
    // Two pairs test the tie rules. old and late share magnitude 4.2, so under strongest the later
    // one leads; tieA and tieB match in both magnitude and time, so they stay in input order under
    // either sort, and tieA counts as the newest.
    const std::vector<SeismicEvent> events{event("old", 4.2, 50), event("strong", 6, 40),
                                           event("late", 4.2, 10), event("tieA", 3, 5),
                                           event("tieB", 3, 5)};
    EXPECT_EQ(ids(SeismicPulseTile::ordered(events, SeismicSort::strongest)),
              (QStringList{"strong", "late", "old", "tieA", "tieB"}));
    EXPECT_EQ(ids(SeismicPulseTile::ordered(events, SeismicSort::newest)),
              (QStringList{"tieA", "tieB", "late", "strong", "old"}));
    EXPECT_EQ(SeismicPulseTile::newestEventID(events), QStringLiteral("tieA"));

    TempHome home;
    SeismicConfig config;
    config.feed = SeismicFeed::m10Day; // the snapshot's own feed names the header
    SeismicPulseTile tile(QUuid::createUuid(), snapshot(events, SeismicFeed::significantWeek),
                          config, SeismicSeenStore::inMemory());
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Significant · 7D · USGS"));
    EXPECT_EQ(tile.tickerView()->events.size(), 5u);
    // The config leaves the sort at its default, and the ticker starts with the newest event, not
    // with the magnitude 6 one.
    EXPECT_EQ(tile.tickerView()->events.front().id, QStringLiteral("tieA"));
}

TEST(SeismicPalette, MagnitudeAndAlertScales)
{
    EXPECT_EQ(SeismicPalette::color(6.0), QColor::fromRgbF(1.0f, 0.34f, 0.37f));
    EXPECT_EQ(SeismicPalette::color(2.89), QColor::fromRgbF(0.38f, 0.64f, 1.0f));
    EXPECT_EQ(SeismicPalette::color(4.9), QColor::fromRgbF(1.0f, 0.60f, 0.25f));
    EXPECT_DOUBLE_EQ(SeismicPalette::markerRadius(2.0), 2.6);
    EXPECT_DOUBLE_EQ(SeismicPalette::markerRadius(6.0), 8.0);
    // A straight line through the two radii above would reach about 12.2 at magnitude 9.1. The
    // expected 11.0 lies below that, so the largest quakes don't swell without limit.
    EXPECT_DOUBLE_EQ(SeismicPalette::markerRadius(9.1), 11.0);
    for (const char* red : {"red", "Red", "RED"})
        EXPECT_EQ(SeismicPalette::alertColor(QString::fromLatin1(red)),
                  QColor::fromRgbF(1.0f, 0.34f, 0.37f));
    // An unknown level and a missing one both give no colour at all, so callers have to test the
    // result before using it.
    EXPECT_FALSE(SeismicPalette::alertColor(QStringLiteral("purple")));
    EXPECT_FALSE(SeismicPalette::alertColor(std::nullopt));
    // A half rounds up here: 10.5 gives 11, where rounding to even would give 10.
    EXPECT_EQ(SeismicText::kilometres(10.5), QStringLiteral("11"));
    EXPECT_EQ(SeismicText::kilometres(0.4), QStringLiteral("0"));
    // The hemisphere letter replaces the minus sign, and a longitude of exactly zero counts as
    // east.
    EXPECT_EQ(SeismicText::coordinates(-12.345, 0), QStringLiteral("12.35°S, 0.00°E"));
}

TEST(SeismicMapView, ProjectsShowsAtMostNinetyPlusTheNewestAndRipplesTheNew)
{
    // The map keeps the proportion 360 to 142 and here the height decides: 86 × 360 / 142 =
    // 218.03, far less than the 700 available.
    EXPECT_EQ(SeismicMapView::computedMapRect(QRectF(0, 0, 700, 200)).height(), 86);
    EXPECT_NEAR(SeismicMapView::computedMapRect(QRectF(0, 0, 700, 200)).width(), 218.03, 0.01);
    const QRectF map(0, 0, 360, 142);
    // The northern limit lies between these two latitudes: 84.03 still lands on the top edge,
    // while 84.1 has no point at all. Longitude behaves differently, as 190 is held at the right
    // edge and doesn't wrap round.
    EXPECT_EQ(SeismicMapView::point(map, 84.03, 0)->y(), 0);
    EXPECT_FALSE(SeismicMapView::point(map, 84.1, 0));
    EXPECT_EQ(SeismicMapView::point(map, 0, 190)->x(), 360);

    std::vector<SeismicEvent> events;
    // Magnitudes run from 3.00 to 4.19 and ages from 100 to 219 minutes. The newest is added last
    // and is the weakest at 1.0, so neither its strength nor its place in the list would bring it
    // into the first ninety. It comes on top of them, making 91.
    for (int i = 0; i < 120; ++i)
        events.push_back(event(QStringLiteral("e%1").arg(i), 3 + i * 0.01, 100 + i));
    events.push_back(event("newest", 1.0, 0));
    SeismicMapView view;
    view.resize(700, 400);
    view.show();
    // Six identifiers are fresh: e0 to e4 and the newest. The newest already has the endless ring
    // and gets no second seed, and of the other five one is left out.
    QSet<QString> fresh;
    for (int i = 0; i < 5; ++i)
        fresh.insert(QStringLiteral("e%1").arg(i));
    fresh.insert("newest");
    // The test and the ripple view share this number, so adding to it ages the rings at once,
    // without waiting.
    auto clock = std::make_shared<double>(100.0);
    view.rippleView()->setClock([clock] { return *clock; });
    view.configure(events, QStringLiteral("newest"), fresh);
    const auto shown = view.shownMarkers();
    ASSERT_EQ(shown.size(), 91u);
    EXPECT_EQ(shown.back().id, QStringLiteral("newest"));
    const auto& seeds = view.rippleView()->seeds();
    ASSERT_EQ(seeds.size(), 5u); // the endless ring and the four latest of the five new
    EXPECT_TRUE(seeds[0].persistent);
    EXPECT_EQ(std::count_if(seeds.begin(), seeds.end(), [](const auto& s) { return s.persistent; }),
              1);
    // Four one-shot seeds show a ring each and the endless one shows two, which makes six.
    EXPECT_EQ(view.rippleView()->rings().size(), 6u);
    *clock += 2.7; // one-shot rings are over; the newest keeps two
    EXPECT_EQ(view.rippleView()->rings().size(), 2u);
    view.rippleView()->setOnScreen(false);
    EXPECT_FALSE(view.rippleView()->isTicking());
}

// The newest event's endless ring redraws only the area around it, and no more often than
// the ring grows by a pixel.
TEST(SeismicMapView, TheEndlessRingRedrawsOnlyItsOwnArea)
{
    SeismicMapView view;
    view.resize(700, 400);
    // No identifiers are passed as new, so the endless ring is the single seed and the tick rate
    // below is its alone.
    view.configure({event("newest", 4.0, 0)}, QStringLiteral("newest"), {});
    view.show();
    QCoreApplication::processEvents();
    SeismicRippleView* ripples = view.rippleView();
    ASSERT_EQ(ripples->seeds().size(), 1u);
    EXPECT_TRUE(ripples->isTicking());
    // Integer division makes the lower bound 33 ms, so the ring has to tick more slowly than
    // thirty times a second, yet at least ten times.
    EXPECT_GT(ripples->tickMilliseconds(), 1000 / 30);
    EXPECT_LE(ripples->tickMilliseconds(), 100);

    // Records the region of each paint the map view receives. Returning false lets the paint go
    // ahead as usual.
    struct Paints : QObject {
        std::vector<QRegion> regions;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                regions.push_back(static_cast<QPaintEvent*>(event)->region());
            return false;
        }
    } paints;
    // Installed after the events above were processed, so that the first full paint isn't counted
    // against the ring.
    view.installEventFilter(&paints);
    ASSERT_TRUE(waitFor([&] { return paints.regions.size() >= 2; }));
    const QRect ring = ripples->ringArea().boundingRect();
    // The bound is a twentieth of the view: 700 × 400 / 20 = 14,000 square pixels.
    EXPECT_LT(ring.width() * ring.height(), view.width() * view.height() / 20);
    for (const QRegion& region : paints.regions)
        EXPECT_TRUE(ring.contains(region.boundingRect())) << "the map under the ring only";
}

TEST(SeismicPulseTile, PlacesTheHoverCardInsideAndOpensOnlyWebLinks)
{
    std::vector<QUrl> opened;
    // The lambda holds a reference to the local vector, so the opener has to be reset at the end
    // of the test, before the vector goes away.
    UrlOpener::setOpenerForTesting([&](const QUrl& url) { opened.push_back(url); });
    SeismicEvent unsafe = event("x", 5.5, 3, 0, 0);
    unsafe.url = QUrl(QStringLiteral("javascript:alert(1)"));
    // The default sort puts the newer event first: a, two minutes old, is card 0 and x, three
    // minutes old, is card 1. The clicks below rely on these positions.
    SeismicPulseTile tile(QUuid::createUuid(), snapshot({event("a", 4.5, 2, 30, 100), unsafe}),
                          SeismicConfig{}, SeismicSeenStore::inMemory());
    tile.resize(500, int(tile.fixedHeight()));
    tile.show();
    QCoreApplication::processEvents();
    const QRect content = tile.contentRect();
    // Near the top: the card goes below with the arrow up.
    tile.showHover(tile.tickerView()->events.front(),
                   QPointF(content.right() - 4, content.top() + 20));
    const auto* card = tile.hoverCard();
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(card->arrowDown);
    EXPECT_LE(card->geometry().right(), content.right() - 5);
    EXPECT_NEAR(card->arrowX, content.right() - 4 - card->x(), 1);
    tile.hideHover();
    EXPECT_FALSE(card->isVisible());

    auto* ticker = tile.tickerView();
    const QPointF second = ticker->cardRect(1).center();
    QMouseEvent click(QEvent::MouseButtonRelease, second, ticker->mapToGlobal(second),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The card with the javascript address is clicked first. Since a single address has been
    // opened after both clicks, and it is https, this one was ignored and the ordinary link still
    // worked.
    QCoreApplication::sendEvent(ticker, &click);
    const QPointF first = ticker->cardRect(0).center();
    QMouseEvent click2(QEvent::MouseButtonRelease, first, ticker->mapToGlobal(first),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(ticker, &click2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
    UrlOpener::setOpenerForTesting({});
}

TEST(SeismicPulseTile, RendersForTheReviewer)
{
    std::vector<SeismicEvent> events{event("jp", 6.1, 3, 38.1, 142.3),
                                     event("cl", 4.6, 30, -33, -71), event("us", 2.7, 80, 36, -120),
                                     event("id", 5.2, 200, -6, 105),
                                     event("is", 3.4, 400, 64, -21)};
    // An alert and a tsunami flag give the hovered quake more to show, which makes the fit inside
    // the tile a harder test.
    events[0].alert = QStringLiteral("orange");
    events[0].tsunami = true;
    for (auto [dark, offset] : Look::all) {
        Look look(dark, offset);
        for (int width : tileWidths()) {
            SeismicPulseTile tile(QUuid::createUuid(), snapshot(events), SeismicConfig{},
                                  SeismicSeenStore::inMemory());
            Host host(&tile, width);
            const QRectF map = tile.mapView()->mapRect();
            // The point is in the map view's coordinates. Adding the view's position turns it into
            // tile coordinates, which both the hover anchor and the pixel check need.
            const auto p = SeismicMapView::point(map, 38.1, 142.3);
            ASSERT_TRUE(p);
            tile.showHover(events[0], *p + QPointF(tile.mapView()->pos()));
            const QImage image = host.render(dark);
            const QPoint marker = (*p + QPointF(tile.mapView()->pos())).toPoint();
            EXPECT_TRUE(hasColorNear(image, QRect(marker - QPoint(6, 6), QSize(12, 12)),
                                     SeismicPalette::color(6.1), 30));
            // The summary's magnitude and counters are whole, inside the card and apart.
            const SeismicSummaryView* summary = tile.summaryView();
            const auto parts = summary->arrange(QSizeF(summary->size()));
            const QRectF card(QPointF(0, 0), QSizeF(summary->size()));
            std::vector<QRectF> boxes{parts.pill, parts.text};
            ASSERT_FALSE(parts.counters.empty()) << width;
            for (const auto& counter : parts.counters) {
                // A counter's label and value form one box, so they may touch each other, but not
                // the pill, the text or another counter.
                boxes.push_back(counter.label.united(counter.value));
                EXPECT_GE(counter.value.width(),
                          QFontMetricsF(SeismicSummaryView::counterValueFont())
                              .horizontalAdvance(counter.valueText));
            }
            // Each pair is compared once, since j starts after i. An empty box passes the
            // containment check, which lets the layout drop the pill or the text when there is no
            // room.
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_TRUE(boxes[i].isEmpty() || card.contains(boxes[i])) << width << " " << i;
                for (std::size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(boxes[i].intersects(boxes[j])) << width << " " << i << " " << j;
            }
            // Ticker cards leave room to name the place, or only one card shows.
            const SeismicTickerView* ticker = tile.tickerView();
            EXPECT_TRUE(ticker->shownCount() == 1 ||
                        ticker->cardRect(0).width() >= SeismicTickerView::minCardWidth)
                << width;
            // The hover card stays in the tile and shows the quake's date and time whole.
            const auto* hover = tile.hoverCard();
            EXPECT_TRUE(QRect(tile.contentRect()).contains(hover->geometry())) << width;
            const QDateTime local = events[0].time.toLocalTime();
            // The line is made for the card's actual width. Whatever stands in front, the local
            // date must be in it and the local time must end it, and the whole must fit within the
            // width less 24 points.
            const QString line = SeismicHoverCardView::timeLine(
                events[0], QDateTime::currentDateTime(), hover->width());
            EXPECT_TRUE(line.contains(QLocale().toString(local.date(), QLocale::ShortFormat)))
                << line.toStdString();
            EXPECT_TRUE(line.endsWith(u' ' + ShortTime::text(local.time()))) << line.toStdString();
            EXPECT_LE(QFontMetricsF(SeismicHoverCardView::lineFont()).horizontalAdvance(line),
                      hover->width() - 24);
            writePng(image, QStringLiteral("seismic-%1-%2-o%3")
                                .arg(width)
                                .arg(dark ? "dark" : "light")
                                .arg(offset));
        }
    }
    // No events: the quiet message.
    SeismicPulseTile quiet(QUuid::createUuid(), snapshot({}), SeismicConfig{},
                           SeismicSeenStore::inMemory());
    quiet.resize(400, int(quiet.fixedHeight()));
    quiet.show();
    EXPECT_TRUE(quiet.emptyLabel()->isVisible());
    EXPECT_FALSE(quiet.tickerView()->isVisible());
    writePng(RenderHelper::render(&quiet), QStringLiteral("seismic-empty"));
}

TEST(SeismicTickerView, ShowsFewerCardsOnNarrowTiles)
{
    SeismicTickerView ticker;
    for (int i = 0; i < 6; ++i)
        ticker.events.push_back(event(QString::number(i), 3, i));
    // Six events are waiting, so width alone sets these counts. At least one card is shown however
    // narrow the ticker is, and the last card shown ends at the ticker's right edge, so no strip
    // stays unused.
    const std::pair<int, int> cases[] = {{574, 4}, {434, 3}, {360, 2}, {253, 1}, {100, 1}};
    for (const auto& [width, count] : cases) {
        ticker.resize(width, 48);
        EXPECT_EQ(ticker.shownCount(), count) << width;
        EXPECT_NEAR(ticker.cardRect(count - 1).right(), width, 0.01) << width;
    }
    // With room for four cards but two events, the number of events is the limit.
    ticker.events.resize(2);
    ticker.resize(574, 48);
    EXPECT_EQ(ticker.shownCount(), 2);
    // The pointer finds the cards as drawn: two across 300 points.
    ticker.events.resize(6);
    ticker.resize(300, 48);
    EXPECT_EQ(ticker.index(QPointF(299, 20)), std::optional<int>(1));
}

// A quiet feed says so in full at the narrowest board width.
TEST(SeismicPulseTile, TheQuietMessageFitsTheNarrowestTile)
{
    for (auto [dark, offset] : Look::all) {
        Look look(dark, offset);
        SeismicPulseTile quiet(QUuid::createUuid(), snapshot({}), SeismicConfig{},
                               SeismicSeenStore::inMemory());
        // The fourth entry has to remain the narrowest width for this test to mean what its name
        // says.
        Host host(&quiet, tileWidths()[3]);
        const QLabel* label = quiet.emptyLabel();
        EXPECT_TRUE(label->isVisible());
        // The text is measured with the label's own wrapping and alignment. Wrapped text that
        // needs more lines than fit gives a rectangle taller than the label, and that is what the
        // comparisons catch.
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(label->geometry(), int(label->alignment()) | Qt::TextWordWrap,
                              label->text());
        EXPECT_LE(needed.width(), label->width()) << offset;
        EXPECT_LE(needed.height(), label->height()) << offset;
        // So does the summary card's line.
        const QSizeF card(quiet.summaryView()->size());
        const QRectF room = SeismicSummaryView::quietRect(card);
        const QRectF line = QFontMetricsF(SeismicSummaryView::quietFont())
                                .boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap,
                                              SeismicSummaryView::quietText());
        // The half point allows for fractional font metrics, which may exceed the room slightly
        // without any visible clipping.
        EXPECT_LE(line.width(), room.width() + 0.5) << offset;
        EXPECT_LE(line.height(), room.height() + 0.5) << offset;
        if (offset == 2 && dark)
            writePng(host.render(dark), QStringLiteral("seismic-quiet-235"));
    }
}

namespace {

// A morning of a magnitude 2.5 day feed: times as minutes before `base`.
SeismicSnapshot morningFeed()
{
    // The order of the rows matters. They run from newest to oldest, and the repaint test picks
    // quakes by position: index 3 is the strongest at 5.3, index 9 is ci4020, and the last is the
    // oldest.
    const struct {
        const char* id;
        double magnitude;
        int minutesAgo;
        double lat, lon;
        const char* place;
    } quakes[] = {
        {"ak0249", 2.9, 2, 61.2, -150.1, "18 km NW of Anchorage, Alaska"},
        {"us7000", 4.4, 9, -21.4, -68.6, "52 km SW of Ollagüe, Chile"},
        {"nc7520", 2.6, 25, 38.8, -122.8, "6 km NW of The Geysers, CA"},
        {"us6000", 5.3, 47, 36.9, 140.9, "44 km ESE of Iwaki, Japan"},
        {"pr7193", 3.1, 80, 18.0, -66.8, "4 km SE of Indios, Puerto Rico"},
        {"hv7412", 2.7, 130, 19.4, -155.3, "9 km S of Volcano, Hawaii"},
        {"us6001", 4.7, 200, -6.3, 129.9, "Banda Sea"},
        {"ok2024", 2.5, 300, 36.3, -97.5, "7 km E of Perry, Oklahoma"},
        {"us6002", 4.9, 420, 13.7, 120.6, "Luzon, Philippines"},
        {"ci4020", 2.8, 600, 35.7, -117.6, "12 km SSW of Ridgecrest, CA"},
        {"us6003", 4.5, 800, -17.9, -178.3, "Fiji region"},
        {"uu6061", 2.6, 1000, 44.8, -110.9, "Yellowstone National Park, Wyoming"},
    };
    std::vector<SeismicEvent> events;
    for (const auto& q : quakes) {
        SeismicEvent e = event(QString::fromLatin1(q.id), q.magnitude, q.minutesAgo, q.lat, q.lon);
        // Place names need UTF-8 because of the ü in Ollagüe; the identifiers are plain ASCII.
        e.place = QString::fromUtf8(q.place);
        e.magnitudeType = QStringLiteral("ml");
        events.push_back(e);
    }
    SeismicSnapshot s = snapshot(std::move(events));
    s.totalCount = 12;
    return s;
}

// A tile of a widget that has seen `seenBefore`, drawn at a fixed moment: its rings stand at
// the start of their cycle and its ages are told from `now`.
struct ShownSeismic {
    // An empty `seenBefore` stands for a widget's first load, in which nothing is new. The `now`
    // pointer is shared with the caller, who can move the time on after the tile has been built.
    ShownSeismic(const QUuid& widget, const SeismicSnapshot& seenBefore,
                 const SeismicSnapshot& shown, int width, std::shared_ptr<QDateTime> now)
    {
        const auto store = SeismicSeenStore::inMemory();
        // This must come before the tile is built. Building it compares `shown` with the store, so
        // the earlier reading has to be recorded by then for the difference to count as new.
        if (!seenBefore.events.empty())
            store->consumeNewEvents(seenBefore.events, widget, seenBefore.feed);
        tile = std::make_unique<SeismicPulseTile>(widget, shown, SeismicConfig{}, store);
        tile->mapView()->rippleView()->setClock([] { return 1000.0; });
        tile->summaryView()->clock = [now] { return *now; };
        tile->tickerView()->clock = [now] { return *now; };
        host = std::make_unique<Host>(tile.get(), width);
        // Several turns let layout and first paints settle, since handling one event may post
        // another.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        // The rings stand still, so that what a change paints can be told.
        tile->mapView()->rippleView()->setOnScreen(false);
        // Runs once more to drain paints that were requested before the rings stopped; otherwise
        // they would be counted as part of the next change.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
    // Members are destroyed in reverse order, so the host, which was given a plain pointer to the
    // tile, goes before the tile does.
    std::unique_ptr<SeismicPulseTile> tile;
    std::unique_ptr<Host> host;
};

} // namespace

// A new reading of the feed shows on the tile as it stands: the same quakes paint nothing,
// ages that moved on only their lines, a new or revised quake its marker, its rings and the
// panels' pieces that show it; the tile then looks as one built for the reading by a widget
// that had seen the one before. Another feed, or a feed turning quiet, is a tile of its own.
TEST(SeismicPulseTile, ANewReadingRepaintsOnlyWhatChanged)
{
    TempHome home;
    using Part = std::function<QRegion(const SeismicPulseTile&)>;
    const auto view = [](const QWidget* part) {
        return QRegion(part->geometry().adjusted(-1, -1, 1, 1));
    };
    // The area of a quake's marker at the larger of its magnitudes.
    const auto marker = [](const QString& id, double magnitude) {
        return [id, magnitude](const SeismicPulseTile& t) {
            const SeismicMapView* map = t.mapView();
            QRegion area;
            for (const SeismicEvent& e : morningFeed().events)
                if (e.id == id)
                    area += SeismicMapView::markerArea(
                                *SeismicMapView::point(map->mapRect(), e.latitude, e.longitude),
                                std::max(magnitude, e.magnitude))
                                .toAlignedRect()
                                .translated(map->pos());
            return area;
        };
    };
    const auto panels = [view](const SeismicPulseTile& t) {
        return view(t.summaryView()) + view(t.tickerView());
    };
    const auto firstAge = [](const SeismicPulseTile& t) {
        return QRegion(t.tickerView()->cardParts(0).detail.toAlignedRect().translated(
            t.tickerView()->pos()));
    };
    const auto nothing = [](const SeismicPulseTile&) { return QRegion(); };
    const struct {
        const char* name;
        std::function<void(SeismicSnapshot&)> change;
        int minutesOn; // how much later the reading comes
        bool rings;    // whether the rings may change
        // `allowed` bounds where paint may fall, and `needed` is where it has to. Without the
        // second, a tile that ignored the new reading would pass.
        Part allowed, needed;
    } cases[] = {
        {"the same quakes, read again",
         [](SeismicSnapshot& s) { s.updated = s.updated.addSecs(180); }, 0, false, nothing,
         nothing},
        {"the same quakes, three minutes on",
         [](SeismicSnapshot& s) { s.updated = s.updated.addSecs(180); }, 3, false, panels,
         firstAge},
        {"a new quake",
         [](SeismicSnapshot& s) {
             SeismicEvent fresh = event("nc7521", 3.4, 0, 37.6, -118.9);
             fresh.place = QStringLiteral("11 km SE of Mammoth Lakes, CA");
             // The quake is put in front with an age of 0, which makes it the newest. The endless
             // ring moves to it from ak0249, and that is why this case lets the rings change.
             s.events.insert(s.events.begin(), fresh);
             ++s.totalCount;
         },
         0, true,
         [&](const SeismicPulseTile& t) {
             const QPointF at = *SeismicMapView::point(t.mapView()->mapRect(), 37.6, -118.9);
             return panels(t) + QRegion(SeismicMapView::markerArea(at, 3.4)
                                            .toAlignedRect()
                                            .translated(t.mapView()->pos()));
         },
         [&](const SeismicPulseTile& t) {
             const QPointF at = *SeismicMapView::point(t.mapView()->mapRect(), 37.6, -118.9);
             return QRegion(SeismicMapView::markerArea(at, 3.4).toAlignedRect().translated(
                 t.mapView()->pos()));
         }},
        {"an old quake's magnitude revised",
         [](SeismicSnapshot& s) { s.events[9].magnitude = 3.0; }, 0, false, marker("ci4020", 3.0),
         marker("ci4020", 3.0)},
        {"the oldest quake leaves the window",
         [](SeismicSnapshot& s) {
             s.events.pop_back();
             --s.totalCount;
         },
         0, false, [&](const SeismicPulseTile& t) { return marker("uu6061", 0)(t) + panels(t); },
         marker("uu6061", 0)},
        {"the strongest quake's place refined",
         [](SeismicSnapshot& s) { s.events[3].place = QStringLiteral("45 km ESE of Iwaki, Japan"); },
         0, false, panels, [&](const SeismicPulseTile& t) { return view(t.summaryView()); }},
    };
    const std::pair<bool, int> looks[] = {{false, 0}, {true, 2}};
    for (const auto& [dark, offset] : looks) {
        Look look(dark, offset);
        for (const int width : {626, 486, 305}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << " at " << width << " "
                                                << Look::name(dark, offset).toStdString());
                const QUuid widget = QUuid::createUuid();
                const SeismicSnapshot start = morningFeed();
                SeismicSnapshot next = start;
                c.change(next);
                const auto now = std::make_shared<QDateTime>(base);
                ShownSeismic shown(widget, {}, start, width, now);
                SeismicPulseTile& tile = *shown.tile;
                // Taken before the update, because afterwards the ring area describes the new
                // newest quake, and the old ring has to be erased as well.
                const QRegion ringsBefore =
                    tile.mapView()->rippleView()->ringArea().translated(tile.mapView()->pos());
                UiEvents::TreePaints paints(&tile);
                *now = base.addSecs(60 * c.minutesOn);
                ASSERT_TRUE(tile.showSnapshot(next));
                QCoreApplication::processEvents();
                // Worked out after the update, so the regions match the layout the tile ends up
                // with.
                QRegion allowed = c.allowed(tile);
                if (c.rings)
                    allowed += ringsBefore + tile.mapView()->rippleView()->ringArea().translated(
                                                 tile.mapView()->pos());
                EXPECT_EQ(paints.problem(allowed, c.needed(tile)), "");

                // The reference is a tile built directly from the new reading, for a widget that
                // had seen the old one. Time and ring phase are the same for both, so the images
                // can be compared exactly.
                ShownSeismic fresh(widget, start, next, width, now);
                EXPECT_EQ(tile.newEventIDs(), fresh.tile->newEventIDs());
                EXPECT_EQ(shown.host->render(dark), fresh.host->render(dark));
                EXPECT_EQ(tile.accessibleName(), fresh.tile->accessibleName());
            }
        }
    }

    const auto now = std::make_shared<QDateTime>(base);
    ShownSeismic shown(QUuid::createUuid(), {}, morningFeed(), 626, now);
    // A hovered ticker card that now shows another quake says so on the hover card.
    SeismicTickerView* ticker = shown.tile->tickerView();
    ticker->pointerMoved(ticker->cardRect(0).center());
    ASSERT_TRUE(shown.tile->hoverCard()->isVisible());
    SeismicSnapshot later = morningFeed();
    // The insertion moves every quake one card along, so the pointer now rests on nc7521 without
    // having moved.
    later.events.insert(later.events.begin(), event("nc7521", 3.4, 0, 37.6, -118.9));
    ASSERT_TRUE(shown.tile->showSnapshot(later));
    ASSERT_TRUE(shown.tile->hoverCard()->event);
    EXPECT_EQ(shown.tile->hoverCard()->event->id, QStringLiteral("nc7521"));

    SeismicSnapshot otherFeed = morningFeed();
    otherFeed.feed = SeismicFeed::m45Week;
    // False means the tile can't take the reading in place and a new one is needed. The quakes are
    // the same here, so the feed alone is enough to cause it.
    EXPECT_FALSE(shown.tile->showSnapshot(otherFeed));
    EXPECT_FALSE(shown.tile->showSnapshot(snapshot({})));
}

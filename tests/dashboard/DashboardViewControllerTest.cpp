/*
 * Runs a DashboardViewController over an in-memory MemoryBoardStore and checks how store changes
 * reach the tiles, the scroll area and the header capsule. Most tests build a Fixture, alter the
 * store's payloads, states or dates, call announce() and then compare tile pointers, since an
 * unchanged pointer means that the tile was kept. The painting tests add StillTiles, built before
 * the Fixture, and a BoardPaints, built after the starting state is in place, and let the event
 * loop settle before they read its counts. The header tests build the controller themselves with
 * the services of HeaderFakes, which must be set before the first view() call and must outlive the
 * controller.
 */
#include "dashboard/MemoryBoardStore.h"

#include "TestOutput.h"
#include "UiEvents.h"

#include "dashboard/BoardView.h"
#include "dashboard/DashboardViewController.h"
#include "header/StatusStripView.h"
#include "look/TileView.h"
#include "platform/MotionPreference.h"
#include "tiles/SystemTile.h"
#include "tiles/WeatherTile.h"

#include "RenderHelper.h"
#include "TempHome.h"
#include "platform/HeaderStatusSettings.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QThreadPool>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// The controller owns the store; store is a borrowed pointer for reading counters and planting
// data, valid only as long as controller lives.
struct Fixture {
    MemoryBoardStore* store = nullptr;
    std::unique_ptr<DashboardViewController> controller;
    // The windowState callback reads this at each call, so a test changes it and then calls the
    // controller to see the effect. An empty optional stands for a view without a window.
    std::optional<Visibility::WindowState> window = Visibility::WindowState{};

    // The callback below captures this, so a Fixture has to stay where it was built; the tests
    // make it as a plain local.
    explicit Fixture(DashboardCollection collection = DashboardCollection::sample())
    {
        auto owned = std::make_unique<MemoryBoardStore>(std::move(collection));
        // Taken before the move in the next line, after which owned is empty.
        store = owned.get();
        controller = std::make_unique<DashboardViewController>(std::move(owned));
        controller->windowState = [this] { return window; };
        controller->brenitStorage = {[] { return QString(); }, [](const QString&) {},
                                     [](const QString&) { return std::optional<QString>(); },
                                     [](const QString&, const QString&) {}};
        controller->view()->resize(1320, 900);
        controller->view()->show();
        // Built again at the final size. Tests that count rebuilds therefore take rebuildCount()
        // as a baseline first instead of expecting a fixed number.
        controller->rebuild();
    }

    std::vector<WidgetSpec> widgets() const { return store->activeWidgets(); }

    // Every tile on the board by widget.
    QHash<QUuid, QWidget*> tiles() const
    {
        // Collected anew at each call, so two results taken before and after a change can be
        // compared pointer by pointer.
        QHash<QUuid, QWidget*> all;
        for (BoardView* grid : controller->boards()) {
            for (const BoardView::Item& item : grid->items())
                all.insert(item.id, item.view);
        }
        return all;
    }
};

// Gives up silently after two seconds, so a caller has to check the condition itself afterwards. A
// condition that already holds returns at once without processing any event.
void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(DashboardViewController, BuildsOneGridPerSectionAndStartsTheStore)
{
    Fixture f;
    EXPECT_EQ(f.store->starts, 1);
    // The sample board has two sections with six widgets between them; other tests rely on its
    // order, with weather at index 0 and the system widget at index 5.
    EXPECT_EQ(f.controller->boards().size(), 2);
    EXPECT_EQ(f.tiles().size(), 6);
    for (const WidgetSpec& spec : f.widgets())
        EXPECT_NE(f.controller->tileView(spec.id), nullptr);
}

TEST(DashboardViewController, ALayoutChangeDuringADragRebuildsOnceAtItsEnd)
{
    Fixture f;
    const int before = f.controller->rebuildCount();
    // Interactions nest. The two starts bring the depth to 2, the first end to 1, where nothing
    // happens yet, and the second to 0, where the three held changes (two of layout, one of data)
    // come out as a single rebuild.
    f.controller->setInteracting(true);
    f.controller->setInteracting(true); // a resize while the drag runs
    f.store->onLayoutChange();
    f.store->onLayoutChange();
    f.store->announce({f.widgets().front().id});
    EXPECT_EQ(f.controller->rebuildCount(), before);
    f.controller->setInteracting(false);
    EXPECT_EQ(f.controller->rebuildCount(), before);
    f.controller->setInteracting(false);
    EXPECT_EQ(f.controller->rebuildCount(), before + 1);
    // An unmatched end stays at zero and does nothing.
    f.controller->setInteracting(false);
    EXPECT_EQ(f.controller->interactionDepth(), 0);
    EXPECT_EQ(f.controller->rebuildCount(), before + 1);
}

TEST(DashboardViewController, DataHeldBackDuringADragIsAppliedAtItsEnd)
{
    Fixture f;
    const QUuid id = f.widgets()[1].id;
    // Kept for comparison only: once the tile is replaced, this pointer must not be dereferenced.
    QWidget* old = f.tiles().value(id);
    f.controller->setInteracting(true);
    // A failure cannot be shown by the tile as it stands, so applying it swaps the widget, which
    // makes the moment of application visible as a changed pointer.
    f.store->states.insert(id, LoadState::failed(QStringLiteral("No data available right now.")));
    f.store->announce({id});
    EXPECT_EQ(f.tiles().value(id), old);
    f.controller->setInteracting(false);
    EXPECT_NE(f.tiles().value(id), old);
}

TEST(DashboardViewController, ADataChangeReplacesOnlyThatTile)
{
    Fixture f;
    const QHash<QUuid, QWidget*> before = f.tiles();
    const int rebuilds = f.controller->rebuildCount();
    const WidgetSpec system = f.widgets()[5];
    ASSERT_EQ(system.kind, WidgetKind::system);
    // The first payload this test gives the widget, which replaces its tile. Later readings on a
    // tile that already shows one are taken in place, as the paint tests below check.
    f.store->payloads[system.id] = WidgetPayload{SystemSnapshot{}};
    f.store->announce({system.id});
    const QHash<QUuid, QWidget*> after = f.tiles();
    EXPECT_EQ(f.controller->rebuildCount(), rebuilds);
    // Compares two truth values: the pointer must differ for the system widget and must be the
    // same for each of the others, so a missed replacement and a needless one both fail.
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()) != it.value(), it.key() == system.id);
}

TEST(DashboardViewController, AWeatherChangeAlsoReplacesTheClockTiles)
{
    Fixture f;
    const QHash<QUuid, QWidget*> before = f.tiles();
    const std::vector<WidgetSpec> widgets = f.widgets();
    const WidgetSpec weather = widgets[0];
    ASSERT_EQ(weather.kind, WidgetKind::weather);
    // The clocks draw the sun's arc from the board's weather.
    WeatherSnapshot snapshot;
    snapshot.sunrise = QDateTime(QDate(2026, 3, 14), QTime(6, 42), QTimeZone::utc());
    snapshot.sunset = QDateTime(QDate(2026, 3, 14), QTime(18, 57), QTimeZone::utc());
    f.store->payloads[weather.id] = WidgetPayload{snapshot};
    f.store->announce({weather.id});
    const QHash<QUuid, QWidget*> after = f.tiles();
    for (const WidgetSpec& spec : widgets) {
        const bool replaced = spec.kind == WidgetKind::weather || spec.kind == WidgetKind::clock;
        // The kind is printed on failure because the loop covers the whole board and the two
        // booleans alone would not tell which tile was wrong.
        EXPECT_EQ(after.value(spec.id) != before.value(spec.id), replaced)
            << spec.kind.rawValue().toStdString();
    }
}

namespace {

// The paints of every tile and grid of a shown board, from the moment it is watched, also of
// tiles replaced since.
// The loading placeholders of the other tiles pulse, which is their own paint: the paint
// counts are of the board at rest.
struct StillTiles {
    // The provider is static state shared by the whole process. Declare this object ahead of the
    // Fixture, so that the tiles are built with motion already reduced and are gone before the
    // provider is reset.
    StillTiles()
    {
        MotionPreference::setProvider([] { return true; });
    }
    // Runs also when an ASSERT leaves the test early, so the setting does not leak into the tests
    // that follow.
    ~StillTiles() { MotionPreference::setProvider({}); }
    // A copy would reset the provider when it is destroyed, while the first object still counts on
    // it.
    StillTiles(const StillTiles&) = delete;
    StillTiles& operator=(const StillTiles&) = delete;
};

// The counters are attached to the widgets found on the board at construction. Tests that use it
// therefore also check that the tile is still the same widget, so that the counts belong to what
// is now shown.
struct BoardPaints {
    struct Watched {
        const QWidget* widget; // compared only: it may be gone
        // Measured once, when the watch begins, so painted() is right only while the widgets keep
        // their places.
        QPoint offset;         // in the board's document
        // Held by pointer, so that growth of the vector moves the pointer and leaves the counter
        // at its address.
        std::unique_ptr<UiEvents::PaintCounter> counter;
    };
    std::vector<Watched> watched;

    explicit BoardPaints(Fixture& f)
    {
        // Whatever the first showing still has to paint comes before the watch.
        settle();
        QWidget* document = f.controller->document();
        for (BoardView* grid : f.controller->boards()) {
            // The grid is watched beside its tiles, since a repaint of the gaps between them would
            // not show in any tile's count.
            watch(grid, document);
            for (const BoardView::Item& item : grid->items())
                watch(item.view, document);
        }
    }
    void watch(QWidget* widget, QWidget* document)
    {
        // mapTo() needs the document to be an ancestor of the widget; the result is the widget's
        // top left corner there.
        watched.push_back({widget, widget->mapTo(document, QPoint()),
                           std::make_unique<UiEvents::PaintCounter>(widget)});
    }
    // Until the event loop has had nothing to do for a few turns in a row.
    static void settle()
    {
        // Any handled event sets idle back to 0, as one event often posts another: a run of busy,
        // idle, busy, idle, idle, idle counts 0, 1, 0, 1, 2, 3 and stops after six turns. The
        // limit of 500 ends the loop when something keeps posting. The call does not wait for
        // events, so a timer that is not yet due does not hold it up.
        for (int turn = 0, idle = 0; turn < 500 && idle < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            idle = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)
                       ? 0
                       : idle + 1;
        }
    }
    // The area painted, in the coordinates of the board's document.
    QRegion painted() const
    {
        // Each counter records in its own widget's coordinates. A tile at (300, 120) that painted
        // its top left 50 by 20 adds the rectangle (300, 120, 50, 20).
        QRegion all;
        for (const Watched& w : watched)
            all += w.counter->painted.translated(w.offset);
        return all;
    }
    int paintsOf(const QWidget* widget) const
    {
        // A widget that is not watched also gives 0, so a zero means "not painted" only for a
        // widget known to have been on the board when the watch began.
        for (const Watched& w : watched) {
            if (w.widget == widget)
                return w.counter->count;
        }
        return 0;
    }
};

// Only the processor load varies. Two calls with the same argument give equal data, which the
// "same reading" case depends on, and with another argument the disk, memory and process values
// stay as they were.
SystemSnapshot systemReading(double cpu)
{
    SystemSnapshot s;
    s.cpuPercent = cpu;
    s.cores = 8;
    s.diskTotalGB = 512;
    s.diskUsedGB = 201;
    s.memoryTotalGB = 32;
    s.memoryUsedGB = 11.5;
    // In seconds: three days and four hours, 273600.
    s.uptime = 86400 * 3 + 3600 * 4;
    s.topProcesses = std::vector<SystemProcess>{{QStringLiteral("firefox-esr"), 31.5},
                                                {QStringLiteral("Xwayland"), 4.2}};
    return s;
}

} // namespace

// A refresh of one tile paints that tile's place only: its neighbours are neither built anew
// nor painted, and the grid paints nothing outside the tile (the old whole-board repaint
// put the visible board to the screen at every refresh); a kind that takes new data in place
// paints only the parts that changed. A refresh that brings the same data again paints
// nothing at all and keeps the tile.
TEST(DashboardViewController, ARefreshPaintsOnlyItsOwnTileAndTheSameDataNothing)
{
    const StillTiles still;
    Fixture f;
    const WidgetSpec system = f.widgets()[5];
    ASSERT_EQ(system.kind, WidgetKind::system);
    // A first reading is loaded before the watch, because it replaces the placeholder tile. Only
    // from then on can a new reading be taken by the standing tile, and before is collected after
    // that for the same reason.
    f.store->payloads[system.id] = WidgetPayload{systemReading(12)};
    f.store->states.insert(system.id, LoadState::loaded(QDateTime::currentDateTimeUtc()));
    f.store->announce({system.id});
    const QHash<QUuid, QWidget*> before = f.tiles();

    struct Case {
        const char* name;
        double cpu;
        bool changes;
    };
    // The cases build on each other on one tile: the load goes from 12 to 47, stays at 47, then
    // falls to 3. Changing their order changes which of them bring new data.
    for (const Case& c : {Case{"new reading", 47, true}, Case{"same reading", 47, false},
                          Case{"another reading", 3, true}}) {
        SCOPED_TRACE(c.name);
        // A new watch for each case, so that the counts start at zero and the paints of the case
        // before are not carried over.
        BoardPaints paints(f);
        QWidget* old = f.tiles().value(system.id);
        f.store->payloads[system.id] = WidgetPayload{systemReading(c.cpu)};
        // Each load has a date of its own, the same data or not.
        f.store->states.insert(system.id, LoadState::loaded(QDateTime::currentDateTimeUtc()));
        f.store->announce({system.id});
        // Paints are delivered by the event loop, so the counts mean something only after it has
        // run dry.
        BoardPaints::settle();

        // This Computer takes a new reading on the tile as it stands.
        QWidget* now = f.tiles().value(system.id);
        EXPECT_EQ(now, old);
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.key() == system.id)
                continue;
            // Checked together with the count below: a neighbour that was replaced would have a
            // new widget without a counter and could otherwise pass as unpainted.
            EXPECT_EQ(f.tiles().value(it.key()), it.value());
            EXPECT_EQ(paints.paintsOf(it.value()), 0) << "a neighbour painted";
        }
        const QRegion painted = paints.painted();
        if (!c.changes) {
            EXPECT_TRUE(painted.isEmpty());
            // With nothing painted, the checks below have no region to look at.
            continue;
        }
        const QRect place(now->mapTo(f.controller->document(), QPoint()), now->size());
        // Without this, the next check would also pass for a tile that did not paint at all.
        EXPECT_FALSE(painted.isEmpty());
        EXPECT_TRUE(painted.subtracted(place).isEmpty())
            << "painted beyond the tile: " << painted.boundingRect().width() << "x"
            << painted.boundingRect().height();
        EXPECT_EQ(now->geometry(), old->geometry());
        const auto* tile = qobject_cast<SystemTile*>(now);
        // The cast gives null for any other tile class, and the lines below dereference it.
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->cpuValue().text, SystemTile::wholeNumber(c.cpu) + QLatin1Char('%'));
        // Only what changed: the title and the disk's line, which stay, are not painted.
        for (const QRectF& same : {tile->currentLayout().title, tile->diskValue().frame})
            EXPECT_FALSE(painted.intersects(
                same.toAlignedRect().translated(place.topLeft()).adjusted(2, 2, -2, -2)));
    }
}

// A refresh whose data is the same keeps the tile and takes its new times in place: the
// stale badge comes and goes, the tooltip tells the new time, and only the tile paints.
TEST(DashboardViewController, TheSameDataAgainKeepsTheTileAndItsTimesCurrent)
{
    const StillTiles still;
    Fixture f;
    const WidgetSpec system = f.widgets()[5];
    // An hour back, so that the later time used below, half an hour on, still lies in the past.
    const QDateTime fetched = QDateTime::currentDateTimeUtc().addSecs(-3600);
    f.store->payloads[system.id] = WidgetPayload{systemReading(12)};
    f.store->updateDates.insert(system.id, fetched);
    // Loads the tile before its pointer and first tooltip are taken, as this first payload may
    // still replace it.
    f.store->announce({system.id});
    TileView* tile = f.controller->tileView(system.id);
    ASSERT_NE(tile, nullptr);
    const QString firstTip = tile->toolTip();

    struct Case {
        const char* name;
        std::optional<QDateTime> stale;
        QDateTime updated;
        bool paints;
    };
    for (const Case& c : {
             // The badge appears, stays, then goes. Only the first and the last change what is
             // seen, so the middle case expects no paint although the store announces a change
             // again.
             Case{"turned stale", fetched, fetched, true},
             Case{"still stale", fetched, fetched, false},
             Case{"fresh again", std::nullopt, fetched.addSecs(1800), true},
         }) {
        SCOPED_TRACE(c.name);
        BoardPaints paints(f);
        // An entry in staleDates marks the widget as stale and its absence as fresh, so freshness
        // needs a removal and not an empty date.
        if (c.stale)
            f.store->staleDates.insert(system.id, *c.stale);
        else
            f.store->staleDates.remove(system.id);
        f.store->updateDates.insert(system.id, c.updated);
        f.store->announce({system.id});
        BoardPaints::settle();
        // Has to stop the test on failure, because the lines below read through tile, which would
        // be dangling once the widget was replaced.
        ASSERT_EQ(f.controller->tileView(system.id), tile);
        EXPECT_EQ(tile->isStaleBadgeShown(), c.stale.has_value());
        EXPECT_EQ(paints.paintsOf(tile) > 0, c.paints);
        const QRect place(tile->mapTo(f.controller->document(), QPoint()), tile->size());
        EXPECT_TRUE(paints.painted().subtracted(place).isEmpty());
    }
    // The update time stays at fetched through the first two cases and moves by 1800 seconds in
    // the third, so the tooltip is compared after the loop.
    EXPECT_NE(tile->toolTip(), firstTip);
}

// A weather refresh brings a new reading, fetched later: the tile takes the reading and the new
// fetch time in place, and only it paints (the clocks, whose sun times stay, do not).
TEST(DashboardViewController, AWeatherRefreshTakesTheNewReadingAndFetchTimeInPlace)
{
    const StillTiles still;
    Fixture f;
    const WidgetSpec weather = f.widgets()[0];
    ASSERT_EQ(weather.kind, WidgetKind::weather);
    const QDateTime fetched = QDateTime::currentDateTimeUtc().addSecs(-3600);
    WeatherSnapshot reading;
    reading.temp = 14;
    reading.feels = 12;
    reading.code = 3;
    reading.high = 17;
    reading.low = 9;
    reading.humidity = 71;
    reading.windValue = 18;
    reading.windUnit = QStringLiteral("km/h");
    reading.uvIndex = 2;
    // The days differ from each other: the highs run 17, 18, 19, 17 and so on, the lows 9, 8, 9,
    // 8.
    for (int i = 0; i < 7; ++i)
        reading.days.push_back({fetched.addDays(i), 3, 17 + i % 3, 9 - i % 2});
    // The later reading is a copy and keeps both sun times, which is why the clocks have no cause
    // to be replaced or painted here.
    reading.sunrise = fetched.addSecs(-5 * 3600);
    reading.sunset = fetched.addSecs(6 * 3600);
    reading.updated = fetched;
    // Everything the controller may read is in place before announce(), which comes last. State
    // and update date follow the snapshot's own time, so the three agree.
    const auto load = [&](const WeatherSnapshot& snapshot) {
        f.store->payloads[weather.id] = WidgetPayload{snapshot};
        f.store->states.insert(weather.id, LoadState::loaded(snapshot.updated));
        f.store->updateDates.insert(weather.id, snapshot.updated);
        f.store->announce({weather.id});
    };
    // The first load turns the placeholder into a weather tile; the pointer and the map of tiles
    // are taken after it.
    load(reading);
    TileView* tile = f.controller->tileView(weather.id);
    ASSERT_NE(tile, nullptr);
    const QHash<QUuid, QWidget*> before = f.tiles();

    BoardPaints paints(f);
    // Differs from the first reading in the temperature and in a fetch time 15 minutes later, and
    // in nothing else.
    WeatherSnapshot later = reading;
    later.temp = 16;
    later.updated = fetched.addSecs(900);
    load(later);
    BoardPaints::settle();
    ASSERT_EQ(f.controller->tileView(weather.id), tile);
    EXPECT_EQ(tile->trailingText(), WeatherTile::updatedText(later));
    for (auto it = before.begin(); it != before.end(); ++it) {
        EXPECT_EQ(f.tiles().value(it.key()), it.value());
        if (it.key() != weather.id) {
            EXPECT_EQ(paints.paintsOf(it.value()), 0) << "a neighbour painted";
        }
    }
    const QRect place(tile->mapTo(f.controller->document(), QPoint()), tile->size());
    // Guards the line below, which an empty region would satisfy.
    EXPECT_FALSE(paints.painted().isEmpty());
    EXPECT_TRUE(paints.painted().subtracted(place).isEmpty());
}

// The weather widget need not come first among the widgets of one data change.
TEST(DashboardViewController, AWeatherChangeAmongOthersAlsoReplacesTheClockTiles)
{
    DashboardCollection collection = DashboardCollection::sample();
    // Pointers into the local collection, so that an id can be changed in place. They hold as long
    // as no section or widget is added or removed.
    std::vector<WidgetSpec*> all;
    for (DashboardSection& section : collection.boards[0].layout.sections)
        for (WidgetSpec& spec : section.widgets)
            all.push_back(&spec);
    // Relies on the sample board having a widget of the kind asked for, as the result of the
    // search is dereferenced directly.
    const auto kindAt = [&](WidgetKind kind) {
        return *std::find_if(all.begin(), all.end(),
                             [&](WidgetSpec* s) { return s->kind == kind; });
    };
    WidgetSpec* weather = kindAt(WidgetKind::weather);
    WidgetSpec* system = kindAt(WidgetKind::system);
    // An id that the set hands out before the weather widget's.
    QSet<QUuid> ids;
    // A QSet iterates by hash and not by insertion, so the order cannot be chosen. New ids are
    // drawn until the system widget's comes out first; with two elements that takes few tries.
    do {
        system->id = QUuid::createUuid();
        ids = {system->id, weather->id};
    } while (*ids.begin() != system->id);

    // The Fixture gets its own copy, so the ids must be final by now. The weather and system
    // pointers still point into the local collection and serve below to read the ids.
    Fixture f(collection);
    const QHash<QUuid, QWidget*> before = f.tiles();
    // Both bring new data; the clocks draw the sun's arc from the weather's.
    WeatherSnapshot snapshot;
    snapshot.sunrise = QDateTime(QDate(2026, 3, 14), QTime(6, 42), QTimeZone::utc());
    snapshot.sunset = QDateTime(QDate(2026, 3, 14), QTime(18, 57), QTimeZone::utc());
    f.store->payloads[weather->id] = WidgetPayload{snapshot};
    f.store->payloads[system->id] = WidgetPayload{systemReading(20)};
    // The very set whose order was tested above is passed on, since one built anew might iterate
    // differently.
    f.store->announce(ids);
    const QHash<QUuid, QWidget*> after = f.tiles();
    for (const WidgetSpec& spec : f.widgets()) {
        // The system tile is replaced because this is its first payload; the clocks get none of
        // their own and are replaced for the weather's sake.
        const bool replaced = spec.kind == WidgetKind::weather || spec.kind == WidgetKind::clock ||
                              spec.id == system->id;
        EXPECT_EQ(after.value(spec.id) != before.value(spec.id), replaced)
            << spec.kind.rawValue().toStdString();
    }
}

TEST(DashboardViewController, AFailedWidgetShowsItsErrorAndRetriesThroughTheStore)
{
    Fixture f;
    const WidgetSpec system = f.widgets()[5];
    f.store->states.insert(system.id,
                           LoadState::failed(QStringLiteral("No data available right now.")));
    f.store->announce({system.id});
    TileView* tile = f.controller->tileView(system.id);
    ASSERT_NE(tile, nullptr);
    // A reading of this computer reaches no server: its failure is nothing of the network's.
    EXPECT_EQ(tile->trailingText(), QStringLiteral("Unavailable"));
    // The button is found by its label anywhere below the tile. If the label changes, nothing is
    // clicked and the check of loads fails.
    for (QAbstractButton* button : tile->findChildren<QAbstractButton*>()) {
        if (button->text() == QLatin1String("Try again"))
            button->click();
    }
    // The whole list is compared, so a second load, or one for another widget, fails as well.
    EXPECT_EQ(f.store->loads, std::vector<QUuid>{system.id});
}

TEST(DashboardViewController, PausingAndResumingDriveTheStore)
{
    Fixture f;
    f.window->applicationActive = false;
    f.controller->updatePausedState();
    EXPECT_TRUE(f.store->paused);
    const int ticks = f.store->ticks;
    f.window->applicationActive = true;
    // Resuming needs no separate updatePausedState(): this call lifts the pause and also ticks the
    // store once, so that the tiles do not wait for the next regular tick.
    f.controller->appDidBecomeActive();
    EXPECT_FALSE(f.store->paused);
    EXPECT_EQ(f.store->ticks, ticks + 1);
    // Covered or minimised windows pause too; losing activity pauses at once.
    f.window->exposed = false;
    f.controller->updatePausedState();
    EXPECT_TRUE(f.store->paused);
    f.window->exposed = true;
    f.controller->updatePausedState();
    // The window state still says active and exposed here, so the pause comes from the call itself
    // and not from a fresh look at the window.
    f.controller->appDidResignActive();
    EXPECT_TRUE(f.store->paused);
    // Without a window nothing changes.
    f.window.reset();
    // Set by hand, so that a pause ordered by the next call would show; the store was still paused
    // from the step before.
    f.store->paused = false;
    f.controller->updatePausedState();
    EXPECT_FALSE(f.store->paused);
}

TEST(DashboardViewController, TheStoreLearnsWhichTilesCanBeSeen)
{
    Fixture f;
    f.controller->updateVisibility();
    QSet<QUuid> all;
    for (const WidgetSpec& spec : f.widgets())
        all.insert(spec.id);
    // The sample board fits into 900 points.
    EXPECT_EQ(f.store->visible, all);

    // A board without sections: nothing.
    f.store->mutableCollection().boards.front().layout.sections.clear();
    // The layout was emptied directly in the store without a notification, so the board has to be
    // rebuilt before the visibility is worked out.
    f.controller->rebuild();
    f.controller->updateVisibility();
    EXPECT_TRUE(f.store->visible.isEmpty());
}

TEST(DashboardViewController, OnAKioskBoardEveryWidgetCountsVisible)
{
    DashboardCollection collection;
    DashboardBoard kiosk = DashboardBoard::kioskSample(std::nullopt, std::nullopt);
    collection.boards.push_back(kiosk);
    // The collection starts out empty, so the new board has to be named as the active one for the
    // controller to show it.
    collection.activeBoardID = kiosk.id;
    Fixture f(collection);
    f.controller->updateVisibility();
    EXPECT_EQ(f.store->visible.size(), 4);
}

// The store hears of a tile of this computer only while some of it can be seen; the other
// tiles count a little ahead of the scrolling, so that they have data when they come in.
TEST(DashboardViewController, ThisComputerCountsVisibleOnlyInSight)
{
    DashboardCollection collection = DashboardCollection::sample();
    DashboardSection& first = collection.boards.front().layout.sections.front();
    // Twelve more widgets, system and news in turn, make the board taller than the window, with
    // both kinds near each edge of the visible part.
    for (int i = 0; i < 12; ++i) {
        first.widgets.push_back(
            {QUuid::createUuid(), i % 2 ? WidgetKind::news : WidgetKind::system, 6, std::nullopt});
    }
    Fixture f(collection);
    QScrollArea* scroll = f.controller->scrollArea();
    // Set once a tile outside the visible part is reported all the same. Without it the test would
    // pass if no tile were ever counted ahead.
    bool lead = false;
    for (const int offset : {0, 300, 700}) {
        scroll->verticalScrollBar()->setValue(offset);
        f.controller->updateVisibility();
        // Takes the bar's actual value and not offset, because setValue() limits a position beyond
        // the end of the board to the maximum.
        const QRect sight(QPoint(0, scroll->verticalScrollBar()->value()),
                          scroll->viewport()->size());
        for (const WidgetSpec& spec : f.widgets()) {
            const QWidget* tile = f.tiles().value(spec.id);
            ASSERT_NE(tile, nullptr);
            const QRect placed(tile->mapTo(f.controller->document(), QPoint()), tile->size());
            const bool inSight = placed.intersects(sight);
            // System tiles are held to an exact match in both directions, while for the others a
            // report from outside the visible part is only noted, as how far ahead they count is
            // not fixed here.
            if (spec.kind == WidgetKind::system)
                EXPECT_EQ(f.store->visible.contains(spec.id), inSight) << offset;
            else if (!inSight && f.store->visible.contains(spec.id))
                lead = true;
        }
    }
    EXPECT_TRUE(lead) << "no other tile counted ahead: the case shows nothing";
}

TEST(DashboardViewController, ScrollingUpdatesVisibilityOnceAfterAPause)
{
    DashboardCollection collection = DashboardCollection::sample();
    // A long board: the same widgets many times over.
    DashboardSection& first = collection.boards.front().layout.sections.front();
    for (int i = 0; i < 20; ++i)
        first.widgets.push_back({QUuid::createUuid(), WidgetKind::system, 12, std::nullopt});
    Fixture f(collection);
    // Building the board may leave an update waiting. It has to pass first, or it would be counted
    // among those of the scrolling.
    waitFor([&] { return !f.controller->isVisibilityUpdatePending(); });
    const int updates = f.store->visibleUpdates;
    QScrollBar* bar = f.controller->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Two moves with no event processing between them: the count stays as it was, one update is
    // pending, and when it runs it covers both.
    bar->setValue(200);
    bar->setValue(bar->maximum());
    EXPECT_EQ(f.store->visibleUpdates, updates);
    EXPECT_TRUE(f.controller->isVisibilityUpdatePending());
    waitFor([&] { return f.store->visibleUpdates > updates; });
    EXPECT_EQ(f.store->visibleUpdates, updates + 1);
    // At the end of a board this long the first widget is beyond even the lead given to tiles
    // outside the visible part.
    EXPECT_FALSE(f.store->visible.contains(f.widgets().front().id));
}

TEST(DashboardViewController, TheBoardScrollsUnderAThinBarOverItsFullWidth)
{
    DashboardCollection collection = DashboardCollection::sample();
    DashboardSection& first = collection.boards.front().layout.sections.front();
    for (int i = 0; i < 20; ++i)
        first.widgets.push_back({QUuid::createUuid(), WidgetKind::system, 12, std::nullopt});
    Fixture f(collection);
    QScrollArea* area = f.controller->scrollArea();
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The bar lies over the board, which keeps the window's whole width, and has no arrows.
    EXPECT_EQ(area->viewport()->width(), area->width());
    EXPECT_TRUE(bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar));
    EXPECT_LE(bar->width(), 10);
    // Filled in by hand with a fixed size of 10 by 600, so that the geometry asked of the style
    // does not depend on how the real bar is laid out.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.sliderPosition = bar->maximum();
    // QRect::bottom() is top plus height minus one, so a handle that touches the end of this
    // groove has its bottom at 599.
    option.rect = QRect(0, 0, 10, 600);
    const QStyle* style = bar->style();
    EXPECT_TRUE(
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar)
            .isEmpty());
    EXPECT_TRUE(
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar)
            .isEmpty());
    // At the end the handle reaches the bottom of its groove.
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
                  .bottom(),
              599);
    // The board's own background shows under the header: the document paints no fill of its
    // own (which setWidget would have turned on).
    EXPECT_FALSE(f.controller->document()->autoFillBackground());
    EXPECT_FALSE(area->viewport()->autoFillBackground());
}

// The board's scroll area is no Tab stop of its own (it would show nothing there): Tab goes
// from tile to tile and back round to the first, and Page Down from a tile scrolls the board.
TEST(DashboardViewController, TheBoardTakesNoTabStopOfItsOwnAndScrollsFromATile)
{
    DashboardCollection collection = DashboardCollection::sample();
    DashboardSection& first = collection.boards.front().layout.sections.front();
    // Emptied and refilled, and the other sections cut off below, so that the board holds exactly
    // the eight tiles counted later.
    first.widgets.clear();
    for (int i = 0; i < 8; ++i)
        first.widgets.push_back({QUuid::createUuid(), WidgetKind::system, 12, std::nullopt});
    collection.boards.front().layout.sections.resize(1);
    Fixture f(collection);
    QScrollArea* area = f.controller->scrollArea();
    // Without an active window QApplication::focusWidget() is null, and the key events would have
    // no target.
    ASSERT_TRUE(UiEvents::showActive(f.controller->view()->window()));
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);

    std::vector<QWidget*> tiles;
    for (BoardView* grid : f.controller->boards())
        for (const BoardView::Item& item : grid->items())
            tiles.push_back(item.view);
    ASSERT_EQ(tiles.size(), 8u);
    tiles.front()->setFocus(Qt::TabFocusReason);
    // Other controls may take a stop on the way round, so the number of steps is left open. The
    // limit ends the loop if focus never returns to the first tile, and the check after it reports
    // that.
    for (int stop = 0; stop < 100; ++stop) {
        UiEvents::key(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), area) << "after " << stop << " stops";
        if (QApplication::focusWidget() == tiles.front())
            break;
    }
    EXPECT_EQ(QApplication::focusWidget(), tiles.front()) << "Tab comes round";

    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Tabbing through the tiles may have scrolled the board, so the position is reset to let any
    // value above 0 count as the work of Page Down.
    bar->setValue(0);
    tiles.front()->setFocus(Qt::TabFocusReason);
    UiEvents::key(tiles.front(), Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(QApplication::focusWidget(), tiles.front());
}

TEST(DashboardViewController, SwitchingBoardsRemembersWhereEachWasScrolled)
{
    DashboardCollection collection = DashboardCollection::sample();
    DashboardSection& first = collection.boards.front().layout.sections.front();
    for (int i = 0; i < 20; ++i)
        first.widgets.push_back({QUuid::createUuid(), WidgetKind::system, 12, std::nullopt});
    // A board with an id of its own, since the remembered positions are told apart by board.
    DashboardBoard other{QUuid::createUuid(), QStringLiteral("Other"), DashboardLayout::sample(),
                         BoardKind::grid, std::nullopt};
    collection.boards.push_back(other);
    const QUuid firstID = collection.boards.front().id;
    Fixture f(collection);
    QScrollBar* bar = f.controller->scrollArea()->verticalScrollBar();
    // The twenty added widgets make the first board long enough for this position; on a short one
    // setValue() would stop at the maximum and the last check would fail.
    bar->setValue(500);
    f.controller->switchBoard(other.id);
    EXPECT_EQ(f.store->collection().activeBoardID, other.id);
    // A board not shown before starts at the top and does not take over the 500 of the board just
    // left.
    EXPECT_EQ(bar->value(), 0);
    f.controller->switchBoard(firstID);
    EXPECT_EQ(bar->value(), 500);
}

TEST(DashboardViewController, InlineKioskHeights)
{
    // The three results fit neither a fixed margin nor a fixed share: they lie 350, 500 and 240
    // below the window heights.
    EXPECT_EQ(DashboardViewController::inlineKioskHeight(900), 550);
    EXPECT_EQ(DashboardViewController::inlineKioskHeight(1500), 1000);
    EXPECT_EQ(DashboardViewController::inlineKioskHeight(700), 460);
}

// The header's fetches, answered at once on the test's own pool.
struct HeaderFakes {
    QThreadPool pool;
    // Atomic because the fetches count on the pool's threads while the test reads on its own.
    std::atomic<int> weatherCalls{0}, airCalls{0};
    // The functions returned capture this and the pool's address, so this object must be declared
    // before the controller that uses them.
    HeaderStatusController::Services services()
    {
        // Starts from the standard set and replaces the fetches, the conditions for showing the
        // header and the pool; whatever is not assigned below keeps its standard behaviour.
        HeaderStatusController::Services s = HeaderStatusController::Services::standard();
        s.weather = [this](const Place&, bool, double) {
            ++weatherCalls;
            WeatherSnapshot weather;
            weather.temp = 17;
            // The time itself is in UTC, and the zone is named separately in the next line. The
            // test on the sun times checks that the zone comes from that name.
            weather.sunrise = QDateTime(QDate(2026, 6, 1), QTime(5, 0), QTimeZone::utc());
            weather.timeZoneIdentifier = QStringLiteral("Europe/Berlin");
            return weather;
        };
        s.air = [this](const Place&, double) {
            ++airCalls;
            return AirQualitySnapshot{};
        };
        // Two layers: the service is a factory, and the function it returns takes the
        // configuration and gives the result.
        s.network = [] {
            return HeaderNetworkFetch([](const NetworkConfig& c) {
                return HeaderNetworkSource::connectivityOnly(c, true);
            });
        };
        // Fixed to true, so that the header's work does not depend on whether the test process has
        // an active window.
        s.isApplicationActive = [] { return true; };
        s.showsCapsule = [] { return true; };
        s.display = [] { return HeaderStatusDisplay{}; };
        s.pool = &pool;
        return s;
    }
};

TEST(DashboardViewController, OwnsOneHeaderControllerWhoseRecordsReachTheCapsule)
{
    TempHome home;
    // Declared ahead of the controller and so destroyed after it.
    HeaderFakes fakes;
    auto owned = std::make_unique<MemoryBoardStore>(DashboardCollection::sample());
    MemoryBoardStore* store = owned.get();
    DashboardViewController controller(std::move(owned));
    // Reports no window, which leaves the store's paused state alone.
    controller.windowState = [] { return std::optional<Visibility::WindowState>(); };
    controller.headerServices = fakes.services();
    controller.view()->resize(1320, 900);
    controller.view()->show();

    HeaderStatusController* header = controller.headerStatusController();
    ASSERT_TRUE(header);
    ASSERT_TRUE(controller.statusStrip());
    // The result comes back through the event loop. A timeout is not reported here but by the
    // ASSERT that follows.
    waitFor([&] { return controller.headerStatus() && controller.headerStatus()->weather; });
    ASSERT_TRUE(controller.headerStatus()->weather);
    EXPECT_EQ(controller.statusStrip()->text(StatusStripView::Text::temp).text,
              QStringLiteral("17°"));
    // The header's weather gives the clocks their sun times, in its place's zone.
    const std::optional<SunTimes> sun = controller.weatherSunTimes();
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->sunrise, controller.headerStatus()->weather->sunrise);
    EXPECT_EQ(sun->zone.id(), QByteArray("Europe/Berlin"));

    // Refresh-all: every widget, then the header, forced.
    const int calls = fakes.weatherCalls;
    const int refreshes = store->refreshes;
    controller.refreshAll();
    EXPECT_EQ(store->refreshes, refreshes + 1);
    // Read before any event is processed: a fetch may already be done on the pool, but it counts
    // as in flight until the event loop delivers its result.
    EXPECT_TRUE(header->isWeatherRefreshInFlight());
    EXPECT_TRUE(header->isNetworkRefreshInFlight());
    waitFor([&] { return !header->isWeatherRefreshInFlight(); });
    // Compared with the count before refreshAll(), as the first load has already called the fetch.
    // Exactly one more shows that the refresh is not doubled.
    EXPECT_EQ(fakes.weatherCalls, calls + 1);

    // A rebuild makes a new capsule that starts from the last record.
    controller.rebuild();
    ASSERT_TRUE(controller.statusStrip());
    EXPECT_EQ(controller.statusStrip()->text(StatusStripView::Text::temp).text,
              QStringLiteral("17°"));
    // The capsule is made anew by a rebuild, but the header controller is the same object, which
    // is how the last record survives.
    EXPECT_EQ(controller.headerStatusController(), header);
}

// A British locale for one test, and the one before it again after the test, however the
// test ends.
class DashboardViewControllerBritish : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sets the default for the whole process, and has to come before the controller is built
        // for the header to find it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale is a copy of the current default. The member is initialised
    // with the test object, before SetUp() changes that default, and googletest makes a new object
    // for each test.
    QLocale m_saved;
};

TEST_F(DashboardViewControllerBritish, TheHeaderReadsBritishUnitsInCelsiusAndStoresNoUnitOfItsOwn)
{
    TempHome home;
    // Saved before the controller exists, so the header starts with a place. The unit is left out
    // on purpose: the test is about where it comes from then.
    HeaderStatusSettings::save(Place{QStringLiteral("London"), 51.5072, -0.1276}, std::nullopt);
    HeaderFakes fakes;
    // A board without sections: the test is about the header, so no tile is needed.
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Home"), DashboardLayout{},
                         BoardKind::grid, std::nullopt};
    DashboardViewController controller(std::make_unique<MemoryBoardStore>(
        DashboardCollection{{board}, board.id, DashboardCollection::currentVersion}));
    controller.windowState = [] { return std::optional<Visibility::WindowState>(); };
    controller.headerServices = fakes.services();
    controller.view()->resize(1320, 900);
    controller.view()->show();
    ASSERT_TRUE(controller.headerStatusController());
    // Qt gives the United Kingdom an imperial measurement system of its own, so a rule of "not
    // metric means Fahrenheit" would fail here.
    EXPECT_TRUE(controller.headerStatusController()->celsius());
    // The unit is worked out from the locale when needed and not written back, so a later change
    // of locale can still take effect.
    EXPECT_EQ(HeaderStatusSettings::celsius(), std::nullopt);
    // Lets the running fetch come home before the controller and the fakes are destroyed at the
    // end of the test.
    waitFor([&] { return !controller.headerStatusController()->isWeatherRefreshInFlight(); });
}

TEST(DashboardViewController, TheCapsuleKeepsItsKeyValuesWholeInBothWindowSizes)
{
    TempHome home;
    HeaderFakes fakes;
    DashboardViewController controller(
        std::make_unique<MemoryBoardStore>(DashboardCollection::sample()));
    controller.windowState = [] { return std::optional<Visibility::WindowState>(); };
    controller.headerServices = fakes.services();
    controller.view()->resize(1320, 900);
    controller.view()->show();
    // The temperature has to have arrived, or there would be no such text to measure in the
    // capsule.
    waitFor([&] { return controller.headerStatus() && controller.headerStatus()->weather; });
    for (int width : {1320, 1040}) {
        controller.view()->resize(width, 900);
        // Lets the layout follow the new width before the texts are read.
        QCoreApplication::processEvents();
        // Fetched anew for each width, since a rebuild puts a new capsule in place of the old one
        // and would leave an earlier pointer dangling.
        StatusStripView* strip = controller.statusStrip();
        ASSERT_TRUE(strip);
        ASSERT_TRUE(strip->isVisible()) << width;
        ASSERT_GT(strip->capsuleWidth(), 0) << width;
        for (StatusStripView::Text key :
             {StatusStripView::Text::time, StatusStripView::Text::temp}) {
            const PaintedText& text = strip->text(key);
            EXPECT_TRUE(text.visible) << width;
            // The shown text equals the full one only if it was not shortened to fit.
            EXPECT_EQ(text.shownText(), text.text) << width;
        }
        const QImage image = RenderHelper::render(strip);
        // Writes one picture for each width, capsule-1320.png and capsule-1040.png, for viewing by
        // eye. A picture that cannot be written fails the test too.
        EXPECT_TRUE(
            image.save(TestOutput::path(QStringLiteral("header-png/capsule-%1.png").arg(width))));
    }
}

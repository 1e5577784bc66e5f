/*
 * Checks when a board counts as settled, and that a watch calls back once, either on settling or
 * at its limit. A fixture builds a real view controller over an in-memory store and gives its
 * header fake services whose answers can be held back. Tests drive the board from two sides: set()
 * changes a widget's state and announces it, while release() lets the header's answers through.
 * Absence of a callback is asserted only after the queued events have been run, since a check may
 * still be waiting in the queue.
 */
#include "app/BoardSettling.h"

#include "dashboard/DashboardViewController.h"
#include "dashboard/MemoryBoardStore.h"
#include "header/HeaderStatusController.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

#include "TempHome.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// A board of a weather, a news and a clock widget (the clock never loads) in a window whose
// header, shown or hidden as stored, asks fake services; while `held`, their answers wait for
// release(). Within a TempHome.
class Board {
public:
    explicit Board(bool capsule = true, bool held = false) : m_held(held)
    {
        DashboardSection section{QUuid::createUuid(), QStringLiteral("Live"), {}};
        for (const WidgetKind kind : {WidgetKind::weather, WidgetKind::news, WidgetKind::clock})
            section.widgets.push_back(WidgetSpec{QUuid::createUuid(), kind, 4, std::nullopt});
        // The indices follow the order of the kinds in the loop above, so a reordering there must
        // be matched here.
        weather = section.widgets[0].id;
        news = section.widgets[1].id;
        clock = section.widgets[2].id;
        DashboardCollection collection;
        DashboardBoard board;
        board.id = QUuid::createUuid();
        board.name = QStringLiteral("Home");
        board.layout.sections.push_back(section);
        collection.activeBoardID = board.id;
        collection.boards.push_back(board);

        // Stored before the controller is built, and with the same value that showsCapsule
        // returns, so that the preference and the services agree.
        UserDefaults::standard().setBool(PreferenceKeys::showHeaderStatus, capsule);
        auto owned = std::make_unique<MemoryBoardStore>(std::move(collection));
        // The raw pointer is taken before the move; the controller owns the store from then on, so
        // it is valid only as long as the controller.
        store = owned.get();
        controller = std::make_unique<DashboardViewController>(std::move(owned));
        controller->brenitStorage = {[] { return QString(); }, [](const QString&) {},
                                     [](const QString&) { return std::optional<QString>(); },
                                     [](const QString&, const QString&) {}};
        controller->headerServices = services(capsule);
        controller->view()->resize(1320, 900);
    }

    ~Board()
    {
        // The order matters: held answers are let go first, or waitForDone() would block forever
        // on them. The pool is drained here because the gate and the flag are declared after it
        // and so are destroyed before it, while its tasks still use both.
        release();
        controller.reset();
        m_pool.waitForDone();
    }

    void release()
    {
        // The exchange makes a second call, such as the destructor's, do nothing. An answer that
        // saw the flag set just before it was cleared still gets through, because the permits stay
        // in the semaphore until taken. Each waiting answer uses up one of the 1000.
        if (m_held.exchange(false))
            m_gate.release(1000);
    }

    // Sets a widget's load state and tells the window, as a finished load does.
    void set(const QUuid& id, const LoadState& state)
    {
        // The state is stored before the notification, so a listener that reads it back sees the
        // new one.
        store->states.insert(id, state);
        store->onDataChange({id});
    }

    HeaderStatusController& header() { return *controller->headerStatusController(); }

    MemoryBoardStore* store = nullptr;
    std::unique_ptr<DashboardViewController> controller;
    QUuid weather, news, clock;

private:
    HeaderStatusController::Services services(bool capsule)
    {
        HeaderStatusController::Services s;
        // Blocks the calling thread while answers are held. The closure keeps a pointer to this
        // Board, which must therefore outlive every answer.
        const auto wait = [this] {
            if (m_held)
                m_gate.acquire();
        };
        s.weather = [wait](const Place&, bool, double) {
            wait();
            return WeatherSnapshot{};
        };
        s.air = [wait](const Place&, double) {
            wait();
            return AirQualitySnapshot{};
        };
        s.moon = [](const QDateTime&) { return MoonSnapshot{}; };
        // Only the inner fetch waits; obtaining it returns at once, even while answers are held.
        s.network = [wait] {
            return HeaderNetworkFetch([wait](const NetworkConfig&) {
                wait();
                return NetworkSnapshot{};
            });
        };
        s.now = [] { return QDateTime(QDate(2026, 5, 4), QTime(12, 0), QTimeZone::utc()); };
        s.isApplicationActive = [] { return true; };
        s.showsCapsule = [capsule] { return capsule; };
        s.display = [] { return HeaderStatusDisplay{}; };
        s.pool = &m_pool;
        return s;
    }

    QThreadPool m_pool;
    QSemaphore m_gate;
    std::atomic<bool> m_held;
};

const LoadState loaded = LoadState::loaded(QDateTime::currentDateTimeUtc());

// Handles the events posted so far and those they post in turn, a few hops deep.
void handlePostedEvents()
{
    // Counts down 3, 2, 1, 0 over four turns. Each repost queues behind the events already posted,
    // so whatever those events posted in turn is handled before the next hop.
    int hops = 4;
    // Captures itself and the counter by reference, so the function must not return before the
    // last hop has run; the wait below sees to that.
    std::function<void()> hop = [&] {
        if (--hops > 0)
            QMetaObject::invokeMethod(qApp, hop, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(qApp, hop, Qt::QueuedConnection);
    ASSERT_TRUE(Waiting::until([&] { return hops == 0; }));
}

} // namespace

TEST(BoardSettling, SettledOnceEveryLoadingWidgetAndTheHeaderHaveEnded)
{
    struct Case {
        const char* name;
        LoadState weather, news;
        bool capsule, held, settled;
    };
    const Case cases[] = {
        {"loaded and failed", loaded, LoadState::failed(QStringLiteral("x")), true, false, true},
        {"one not loaded yet", LoadState::idle(), loaded, true, false, false},
        {"one still loading", loaded, LoadState::loading(), true, false, false},
        {"the header's answers on their way", loaded, loaded, true, true, false},
        {"a hidden header asks for nothing", loaded, loaded, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the board, which writes a preference while it is built, and so also
        // destroyed after it.
        TempHome home;
        Board board(c.capsule, c.held);
        // With held answers a shown header cannot settle, so waiting would only time out. The
        // hidden header is held too, yet expected to be settled without any release.
        if (!c.held) {
            ASSERT_TRUE(Waiting::until([&] { return board.header().hasSettled(); }));
        }
        board.set(board.weather, c.weather);
        board.set(board.news, c.news);
        // The clock stays idle: it has nothing to load.
        EXPECT_EQ(BoardSettling::hasSettled(*board.controller), c.settled);
    }
}

TEST(BoardSettling, TheWatchCallsBackOnceTheLastLoadHasEnded)
{
    TempHome home;
    Board board;
    ASSERT_TRUE(Waiting::until([&] { return board.header().hasSettled(); }));
    board.set(board.weather, loaded);
    board.set(board.news, LoadState::loading());

    std::vector<bool> calls; // whether the board had settled, at each call
    // Declared after the board and the list of calls, so it is destroyed while what the callback
    // refers to still exists.
    QObject owner;
    new BoardSettling::Watch(
        *board.controller, 60000,
        [&] { calls.push_back(BoardSettling::hasSettled(*board.controller)); }, &owner);
    // Runs a check the watch may have queued at its start; without this the list could be empty
    // merely because nothing had run yet.
    handlePostedEvents();
    board.set(board.weather, loaded); // a change that leaves the board unsettled
    handlePostedEvents();
    EXPECT_TRUE(calls.empty());

    board.set(board.news, LoadState::failed(QStringLiteral("offline")));
    ASSERT_TRUE(Waiting::until([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<bool>{true});
    // A further change after the callback must not add a second call.
    board.set(board.news, loaded);
    handlePostedEvents();
    EXPECT_EQ(calls.size(), 1u);
}

// The header's end reaches the watch too, and a board with nothing left to load is taken as it
// is, without any change.
TEST(BoardSettling, TheWatchWaitsForTheHeaderAndTakesASettledBoardAtOnce)
{
    TempHome home;
    Board board(true, true);
    board.set(board.weather, loaded);
    board.set(board.news, loaded);
    int calls = 0;
    QObject owner;
    new BoardSettling::Watch(
        *board.controller, 60000, [&] { ++calls; }, &owner);
    handlePostedEvents();
    EXPECT_EQ(calls, 0);
    board.release();
    ASSERT_TRUE(Waiting::until([&] { return calls == 1; }));

    // Nothing changes after this watch is created, so the count can go from 1 to 2 only if it
    // looks at the board's present state by itself.
    new BoardSettling::Watch(
        *board.controller, 60000, [&] { ++calls; }, &owner);
    ASSERT_TRUE(Waiting::until([&] { return calls == 2; }));
}

TEST(BoardSettling, ABoardThatNeverSettlesIsTakenAtTheLimit)
{
    TempHome home;
    Board board;
    board.set(board.weather, loaded);
    // News stays loading, which alone keeps the board unsettled, so there is no need to wait for
    // the header first.
    board.set(board.news, LoadState::loading());
    std::vector<bool> calls;
    QObject owner;
    new BoardSettling::Watch(
        *board.controller, 50,
        [&] { calls.push_back(BoardSettling::hasSettled(*board.controller)); }, &owner);
    ASSERT_TRUE(Waiting::until([&] { return !calls.empty(); }));
    // The recorded false shows that the limit of 50 ended the wait, not a settled board.
    EXPECT_EQ(calls, std::vector<bool>{false});
    // Now the last widget ends as well, but the watch has already reported and must stay silent.
    board.set(board.news, loaded);
    handlePostedEvents();
    EXPECT_EQ(calls.size(), 1u);
}

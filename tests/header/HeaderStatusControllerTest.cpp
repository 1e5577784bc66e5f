/*
 * Drives a header status controller against fakes for weather, air quality, moon, network and the
 * clock, and checks what it asks for, when, and what it publishes. A test sets flags on the shared
 * World, calls the controller on the test thread, and lets pool threads run the fetches and the
 * event loop deliver the answers. Counters, cache ages and the list of published records are read
 * after that. So flags have to be set before the refresh they should affect, and results read only
 * once settle() or a Waiting call has returned.
 */
#include "TempHome.h"
#include "Waiting.h"

#include "header/HeaderStatusController.h"
#include "services/ServiceError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThreadPool>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

const Place home{QStringLiteral("Lisbon"), 38.72, -9.14};

// Fake services behind a manual clock. Fetches run on a pool of the test's own; each answer
// comes from the numbered queue of results (a missing entry fails).
struct World {
    // A fixed UTC instant, so moon phases can be computed exactly; time moves only when a test
    // assigns to it.
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(12, 0), QTimeZone::utc());
    bool active = true;
    bool capsule = true;
    HeaderStatusDisplay display;
    QThreadPool pool;

    // Guards the two lists below, since a weather and an air fetch can append from different pool
    // threads at once. Tests read them without the lock, after settle().
    std::mutex lock;
    std::vector<double> weatherTTLs, airTTLs;
    // Atomic because pool threads count while the test thread compares.
    std::atomic<int> weatherCalls{0}, airCalls{0}, networkCalls{0};
    std::atomic<bool> weatherFails{false}, airFails{false}, networkFails{false};
    std::atomic<int> nextTemp{20};

    // The lambdas capture this World by address and the pool is lent as a plain pointer, so the
    // World has to outlive the controller that gets these services. Changes to the World's fields
    // reach that controller without building new services.
    HeaderStatusController::Services services()
    {
        HeaderStatusController::Services s;
        s.weather = [this](const Place&, bool, double ttl) {
            // Counted, and its age recorded, before the failure check, so a failed fetch still
            // shows up in weatherCalls and uses up a temperature.
            const int call = ++weatherCalls;
            {
                std::lock_guard guard(lock);
                weatherTTLs.push_back(ttl);
            }
            if (weatherFails)
                throw ServiceError::empty();
            WeatherSnapshot snapshot;
            // The temperature tells which call answered: with nextTemp at 20, call 1 gives 20 + 1
            // - 1 = 20 and call 3 gives 22.
            snapshot.temp = nextTemp + call - 1;
            return snapshot;
        };
        s.air = [this](const Place&, double ttl) {
            ++airCalls;
            {
                std::lock_guard guard(lock);
                airTTLs.push_back(ttl);
            }
            if (airFails)
                throw ServiceError::empty();
            AirQualitySnapshot snapshot;
            snapshot.aqi = 42;
            return snapshot;
        };
        s.moon = [](const QDateTime& at) {
            MoonSnapshot moon;
            // Any whole-second step that is not a multiple of 1000 changes the phase, so a record
            // shows which moment its moon was computed for.
            moon.phase = double(at.toSecsSinceEpoch() % 1000) / 1000;
            return moon;
        };
        s.network = [this] {
            // Two steps: the outer lambda hands out a fetch, and only running that fetch counts as
            // a network call.
            return HeaderNetworkFetch([this](const NetworkConfig& config) {
                ++networkCalls;
                if (networkFails)
                    throw ServiceError::empty();
                NetworkSnapshot snapshot;
                snapshot.latency = 12;
                snapshot.online = true;
                // Echoes the target it was given, so a test can see which configuration the
                // controller passed in.
                snapshot.target = config.target;
                return snapshot;
            });
        };
        s.now = [this] { return now; };
        s.isApplicationActive = [this] { return active; };
        s.showsCapsule = [this] { return capsule; };
        s.display = [this] { return display; };
        s.pool = &pool;
        return s;
    }

    // Lets every fetch end and its hand-off run.
    void settle()
    {
        // First the worker threads finish, for up to five seconds, then events are pumped for at
        // least 20 ms. Waiting for the pool alone is not enough, as answers are handed to the
        // controller through this thread's event loop.
        pool.waitForDone(5000);
        QElapsedTimer clock;
        clock.start();
        do {
            QCoreApplication::processEvents();
        } while (clock.elapsed() < 20);
    }
};

class HeaderStatusControllerTest : public ::testing::Test {
protected:
    // The listener appends to the fixture's list, so published.size() counts the records sent
    // since the controller was made.
    std::unique_ptr<HeaderStatusController> make(int refreshSeconds = 900)
    {
        auto controller =
            std::make_unique<HeaderStatusController>(home, true, refreshSeconds, world.services());
        controller->onChange = [this](const HeaderStatus& status) { published.push_back(status); };
        return controller;
    }

    TempHome tempHome;
    World world;
    std::vector<HeaderStatus> published;
};

} // namespace

TEST_F(HeaderStatusControllerTest, IntervalIsClampedAndCacheAgesFollowIt)
{
    // The interval is held within 300 to 3600 seconds: 120 becomes 300 and 7200 becomes 3600.
    // Weather age is 80% of the result, so 900 gives 720. Air age is the same figure but at least
    // 1500: 1800 gives 1440 for weather and 1500 for air, while 3600 gives 2880 for both.
    struct Case {
        int seconds;
        double interval, weatherTTL, airTTL;
    };
    for (const Case& c : {Case{120, 300, 240, 1500}, Case{300, 300, 240, 1500},
                          Case{900, 900, 720, 1500}, Case{1800, 1800, 1440, 1500},
                          Case{3600, 3600, 2880, 2880}, Case{7200, 3600, 2880, 2880}}) {
        // A new World for each case keeps the recorded ages at index 0. It is declared before the
        // controller so that it is destroyed after it.
        World local;
        HeaderStatusController controller(home, true, c.seconds, local.services());
        EXPECT_EQ(controller.refreshInterval(), c.interval) << c.seconds;
        controller.refresh(true);
        local.settle();
        ASSERT_EQ(local.weatherTTLs.size(), 1u);
        EXPECT_EQ(local.weatherTTLs[0], c.weatherTTL) << c.seconds;
        EXPECT_EQ(local.airTTLs[0], c.airTTL) << c.seconds;
    }
}

TEST_F(HeaderStatusControllerTest, StartsWithPlaceAndMoonAndPublishesOnlyAfterARefresh)
{
    auto controller = make();
    // A reference into the controller, read here before any refresh has run.
    const HeaderStatus& initial = controller->status();
    EXPECT_EQ(initial.placeName, home.name);
    EXPECT_EQ(initial.latitude, home.latitude);
    ASSERT_TRUE(initial.moon);
    EXPECT_DOUBLE_EQ(initial.moon->phase, double(world.now.toSecsSinceEpoch() % 1000) / 1000);
    EXPECT_FALSE(initial.weather);
    world.settle();
    EXPECT_TRUE(published.empty());
    EXPECT_EQ(world.weatherCalls, 0);

    // Moves the phase by 0.333 (modulo 1), so the check on the published moon would fail if the
    // one from construction were reused.
    world.now = world.now.addSecs(333);
    controller->refresh(false);
    world.settle();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].weather->temp, 20);
    EXPECT_EQ(published[0].air->aqi, 42);
    EXPECT_FALSE(published[0].stale);
    EXPECT_DOUBLE_EQ(published[0].moon->phase, double(world.now.toSecsSinceEpoch() % 1000) / 1000);
}

TEST_F(HeaderStatusControllerTest, FailedPartsKeepTheirLastValueAndMarkTheRecordStale)
{
    auto controller = make();
    // Nothing has been fetched yet, so there is no earlier value to fall back on: weather and air
    // stay empty, while the moon needs no fetch and is there.
    world.weatherFails = true;
    world.airFails = true;
    controller->refresh(true);
    world.settle();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_FALSE(published[0].weather);
    EXPECT_FALSE(published[0].air);
    EXPECT_TRUE(published[0].moon);
    EXPECT_TRUE(published[0].stale);

    world.weatherFails = false;
    world.airFails = false;
    controller->refresh(true);
    world.settle();
    world.airFails = true;
    controller->refresh(true);
    world.settle();
    ASSERT_EQ(published.size(), 3u);
    // The failed first call took 20 and the second refresh 21, which leaves 20 + 3 - 1 = 22.
    EXPECT_EQ(published[2].weather->temp, 22); // the third answer
    ASSERT_TRUE(published[2].air);
    EXPECT_EQ(published[2].air->aqi, 42); // kept from the second refresh
    EXPECT_TRUE(published[2].stale);

    world.airFails = false;
    controller->refresh(true);
    world.settle();
    // Staleness belongs to the latest refresh: one in which each part answers clears it.
    EXPECT_FALSE(published.back().stale);
}

TEST_F(HeaderStatusControllerTest, ANewerRefreshDropsTheOlderOne)
{
    auto controller = make();
    controller->refresh(true);
    // Called before the event loop has run, so the first refresh cannot have delivered its answer
    // yet. Both fetches still run, hence two calls but one record.
    controller->refresh(true);
    world.settle();
    EXPECT_EQ(world.weatherCalls, 2);
    ASSERT_EQ(published.size(), 1u);
    // Compared with the record and not with a number: the pool may run the two fetches in either
    // order, so the surviving answer can be 20 or 21.
    EXPECT_EQ(controller->status().weather->temp, published[0].weather->temp);

    // stop() drops what is still on its way.
    controller->refresh(true);
    controller->refreshNetwork(true);
    controller->stop();
    world.settle();
    EXPECT_EQ(published.size(), 1u);
}

TEST_F(HeaderStatusControllerTest, NothingIsFetchedForWhatIsNotShown)
{
    auto controller = make();
    // With the capsule hidden, even a refresh asked for with true fetches nothing.
    controller->setShownSegments(false, world.display);
    controller->refresh(true);
    controller->refreshNetwork(true);
    world.settle();
    EXPECT_EQ(world.weatherCalls + world.airCalls + world.networkCalls, 0);

    world.display.showsNetwork = false;
    world.display.showsCity = false;
    world.display.showsAir = false;
    // The new display takes effect on the same controller. Weather is still fetched with city, air
    // and network off, as the header's temperature needs it.
    controller->setShownSegments(true, world.display);
    controller->refresh(true);
    controller->refreshNetwork(true);
    world.settle();
    EXPECT_EQ(world.networkCalls, 0);
    EXPECT_EQ(world.airCalls, 0);
    EXPECT_EQ(world.weatherCalls, 1);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_FALSE(published[0].stale); // air quality was not asked for
    EXPECT_FALSE(controller->status().network);

    world.display.showsNetwork = true;
    controller->setShownSegments(true, world.display);
    controller->refreshNetwork(true);
    world.settle();
    ASSERT_TRUE(controller->status().network);
    EXPECT_EQ(controller->status().network->target, QStringLiteral("1.1.1.1"));
    EXPECT_EQ(world.networkCalls, 1);

    // A controller made while the capsule is off asks for nothing from the start.
    World off;
    // Set before the controller is made, since this part checks the state it starts with and never
    // calls setShownSegments().
    off.capsule = false;
    HeaderStatusController hidden(home, true, 900, off.services());
    hidden.start();
    hidden.refresh(true);
    off.settle();
    EXPECT_EQ(off.weatherCalls + off.airCalls + off.networkCalls, 0);
}

TEST_F(HeaderStatusControllerTest, InactiveApplicationWaitsForActivationUnlessARefreshIsAskedFor)
{
    auto controller = make();
    world.active = false;
    controller->start();
    // With false, a refresh respects the inactive state; with true, further down, it goes ahead
    // regardless.
    controller->refresh(false);
    controller->refreshNetwork(false);
    world.settle();
    EXPECT_EQ(world.weatherCalls + world.networkCalls, 0);
    EXPECT_TRUE(published.empty());

    // Asked for (the tray's Refresh, as refresh-all does it), both parts go ahead in the
    // background too, and each publishes its record.
    controller->refresh(true);
    controller->refreshNetwork(true);
    // Two records: weather and air share one, and the network sends its own.
    ASSERT_TRUE(Waiting::until([&] { return published.size() == 2; }));
    EXPECT_EQ(world.weatherCalls, 1);
    EXPECT_EQ(world.networkCalls, 1);
    ASSERT_TRUE(published.back().network);
    EXPECT_EQ(published.back().network->target, QStringLiteral("1.1.1.1"));
    EXPECT_EQ(published.back().network->latency, 12);
    EXPECT_TRUE(published.back().weather) << "the network record keeps the weather";

    world.active = true;
    // Sent by hand, as the test has no window to activate. The flag is set first, so that the
    // controller finds the application active when it reacts. Both parts are then fetched again,
    // which takes the records from two to four.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(Waiting::until([&] { return published.size() == 4; }));
    EXPECT_EQ(world.weatherCalls, 2);
    EXPECT_EQ(world.networkCalls, 2);

    // A stopped controller no longer listens.
    controller->stop();
    // The application still counts as active here, so it is stop() alone that keeps the call count
    // at 2.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    world.settle();
    EXPECT_EQ(world.weatherCalls, 2);
}

TEST_F(HeaderStatusControllerTest, TimersFollowTheIntervalAndStop)
{
    auto controller = make(900);
    EXPECT_FALSE(controller->weatherTimer());
    controller->setRefreshInterval(1200); // no timer yet: nothing to re-arm
    EXPECT_FALSE(controller->weatherTimer());
    controller->start();
    ASSERT_TRUE(controller->weatherTimer());
    // The 1200 seconds set before start() were remembered and replace the 900 given at
    // construction; the timer counts in milliseconds.
    EXPECT_EQ(controller->weatherTimer()->interval(), 1200 * 1000);
    EXPECT_TRUE(controller->weatherTimer()->isActive());
    ASSERT_TRUE(controller->networkTimer());
    // The network has its own fixed 30 second rhythm, whatever the refresh interval is.
    EXPECT_EQ(controller->networkTimer()->interval(), 30 * 1000);

    controller->setRefreshInterval(600);
    EXPECT_EQ(controller->weatherTimer()->interval(), 600 * 1000);
    EXPECT_TRUE(controller->weatherTimer()->isActive());

    controller->stop();
    // The accessors give null before start() and again after stop(), so ask for a timer each time
    // instead of keeping the pointer.
    EXPECT_FALSE(controller->weatherTimer());
    EXPECT_FALSE(controller->networkTimer());
}

TEST_F(HeaderStatusControllerTest, RefreshesWithoutAListenerStillUpdateTheStatus)
{
    auto controller = make();
    controller->onChange = nullptr;
    controller->refresh(true);
    controller->refreshNetwork(true);
    world.settle();
    ASSERT_TRUE(controller->status().weather);
    EXPECT_TRUE(controller->status().network);
}

// Settled: every part the capsule shows has answered, or failed, since start, and nothing is on
// its way. A capture of the window waits for it.
TEST_F(HeaderStatusControllerTest, SettlesOnceEveryShownPartHasAnswered)
{
    HeaderStatusDisplay networkOnly;
    networkOnly.showsCity = networkOnly.showsTime = networkOnly.showsTemp = false;
    networkOnly.showsAir = false;
    struct Case {
        const char* name;
        bool capsule = true;
        HeaderStatusDisplay display;
        bool fails = false; // weather, air and network
        bool active = true; // at start; activated later otherwise
        // Expected results. A full display ends two refreshes, one for weather with air and one
        // for the network. Failures count as ends too, so the failing case has the same numbers.
        int weatherCalls, networkCalls, ended;
    };
    const Case cases[] = {
        {"everything shown", true, {}, false, true, 1, 1, 2},
        {"every part fails", true, {}, true, true, 1, 1, 2},
        {"network segment only", true, networkOnly, false, true, 0, 1, 1},
        {"capsule hidden", false, {}, false, true, 0, 0, 0},
        {"in the background until activated", true, {}, false, false, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World local;
        local.capsule = c.capsule;
        local.display = c.display;
        local.weatherFails = local.airFails = local.networkFails = c.fails;
        local.active = c.active;
        HeaderStatusController controller(home, true, 900, local.services());
        int ended = 0;
        // Connected before start(), so that no end can be missed.
        QObject::connect(&controller, &HeaderStatusController::refreshEnded, [&] { ++ended; });
        controller.start();
        // Hidden, nothing is asked for; otherwise the answers are still to come.
        EXPECT_EQ(controller.hasSettled(), !c.capsule);
        if (!c.active) {
            local.settle();
            EXPECT_FALSE(controller.hasSettled()); // nothing asked yet
            local.active = true;
            emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        }
        // Waits for both conditions: the count shows that the expected parts ended, hasSettled()
        // that none is still running.
        ASSERT_TRUE(Waiting::until([&] { return ended == c.ended && controller.hasSettled(); }));
        EXPECT_EQ(local.weatherCalls, c.weatherCalls);
        EXPECT_EQ(local.networkCalls, c.networkCalls);
        if (!c.capsule)
            continue;

        // A later refresh is on its way again until it ends.
        controller.refreshNetwork(true);
        // Checked before the event loop runs again, so the answer cannot have been delivered yet.
        EXPECT_FALSE(controller.hasSettled());
        ASSERT_TRUE(Waiting::until([&] { return controller.hasSettled(); }));
        EXPECT_EQ(ended, c.ended + 1);
    }
}

TEST(HeaderNetworkSource, ConnectivityOnlyReadingCarriesTheHeaderConfig)
{
    const NetworkConfig config = HeaderNetworkSource::headerConfig();
    EXPECT_EQ(config.target, QStringLiteral("1.1.1.1"));
    EXPECT_TRUE(config.showsPublicIP);
    EXPECT_FALSE(config.showsWiFi || config.showsDNS || config.showsVPN);
    // Without a connection the reading has no measurements: latency is 0 and the public address
    // empty. It still carries the configuration's wish to show that address, as a set optional and
    // not an absent one.
    const NetworkSnapshot offline = HeaderNetworkSource::connectivityOnly(config, false);
    EXPECT_FALSE(offline.online);
    EXPECT_EQ(offline.connection, QStringLiteral("Offline"));
    EXPECT_EQ(offline.latency, 0);
    EXPECT_TRUE(offline.publicIP.isEmpty());
    EXPECT_EQ(offline.showsPublicIP, std::optional<bool>(true));
    EXPECT_TRUE(HeaderNetworkSource::connectivityOnly(config, true).online);
}

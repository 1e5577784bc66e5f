/*
 * Drives a DashboardViewController through a DashboardStoreAdapter over the real store, from the
 * files in a temporary home to the tiles on the board. Each test writes its files first, fills in
 * the store's dependencies with a controlled clock and dispatcher, and then creates the
 * controller, because those files and settings must be ready when the store starts. Tiles are
 * looked up by widget id and their type tells what is shown: content, a loading placeholder or an
 * error. The temporary home and the keyring replacement are declared before the controller, so
 * they outlive it.
 */
#include "dashboard/DashboardStoreAdapter.h"

#include "TempHome.h"
#include "Waiting.h"
#include "dashboard/BoardView.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/FileNoticeBanner.h"
#include "kinds/CoreKinds.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/ChromeButton.h"
#include "platform/Keychain.h"
#include "store/FetchDispatcher.h"
#include "tiles/ErrorTile.h"
#include "tiles/NewsTile.h"
#include "tiles/SkeletonTile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Counts every use of the keyring; the sample and plain boards have no secrets to move.
class CountingKeyring final : public Keychain::Store {
public:
    // Atomic, so that a call arriving on another thread is still counted correctly.
    std::atomic<int> calls = 0;
    // Each of the three operations calls done before it returns, so a caller gets its answer
    // within its own call and no test has to wait for the keyring.
    void read(const QString&, const QString&, Done done) override
    {
        ++calls;
        done(Outcome::NotFound, {});
    }
    void write(const QString&, const QString&, const QByteArray&, Done done) override
    {
        ++calls;
        done(Outcome::Done, {});
    }
    void remove(const QString&, const QString&, Done done) override
    {
        ++calls;
        done(Outcome::Done, {});
    }
};

// Swaps the process-wide keyring for the length of a scope; passing nullptr at the end withdraws
// the replacement, so later tests do not inherit it. The shared pointer lets a test read the count
// while the replacement is in use.
struct KeyringScope {
    std::shared_ptr<CountingKeyring> keyring = std::make_shared<CountingKeyring>();
    KeyringScope() { Keychain::replaceStoreForTesting(keyring); }
    ~KeyringScope() { Keychain::replaceStoreForTesting(nullptr); }
};

// Returns false once two seconds have passed without done() being true, so callers have to check
// the result.
bool waitFor(const std::function<bool()>& done)
{
    return Waiting::until(done, 2000);
}

} // namespace

// Follows one load from the file to the screen: the widget has a tile without content at first,
// the clock is moved, a tick finds the load due, and the payload turns the tile into a NewsTile.
TEST(DashboardStoreAdapter, AControllerOnTheRealStoreShowsATileOnceItsLoadCompletes)
{
    TempHome home;
    KeyringScope keyring;
    const WidgetSpec news{QUuid::createUuid(), WidgetKind::news, 6, std::nullopt};
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Main"), {news}};
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Home"), DashboardLayout{{section}},
                         BoardKind::grid, std::nullopt};
    const DashboardCollection collection{{board}, board.id, DashboardCollection::currentVersion};
    {
        QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DashboardDocument::fileBytes(collection));
    }

    // The store's clocks move only when the test says, so the staggered first load waits
    // until then.
    auto now = std::make_shared<std::atomic<qint64>>(
        QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    // Shared ownership lets the dispatcher keep its own hold on the counter, whichever thread it
    // runs on and however long the store keeps it.
    auto fetches = std::make_shared<std::atomic<int>>(0);
    DashboardStore::Dependencies deps;
    // Both clocks read the same counter, so one addition moves the time of day and the monotonic
    // time together.
    deps.clock = [now] { return QDateTime::fromMSecsSinceEpoch(*now, QTimeZone::utc()); };
    deps.monotonic = [now] { return std::chrono::milliseconds(*now); };
    deps.random = [](double low, double) { return low; };
    deps.context = [] { return FetchContext{}; };
    deps.dispatcher = [fetches](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
        ++*fetches;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
        // return a payload.
        EXPECT_EQ(spec.kind, WidgetKind::news);
        NewsItem item;
        item.id = QUuid::createUuid();
        item.title = QStringLiteral("Loaded through the adapter");
        item.source = QStringLiteral("Wire");
        return WidgetPayload{Headlines{{item}}};
    };
    // The timer runs in real time while the clocks stand still, so ticks keep coming but find
    // nothing new to do until the test moves the time.
    deps.tickInterval = std::chrono::milliseconds(10);

    DashboardViewController controller(std::make_unique<DashboardStoreAdapter>(std::move(deps)));
    controller.windowState = [] { return std::optional(Visibility::WindowState{}); };
    controller.view()->resize(1320, 900);
    controller.view()->show();
    controller.rebuild();
    controller.updateVisibility();

    // The tile is there before its data: a view exists, it is not a NewsTile yet, and the store
    // holds no payload.
    ASSERT_NE(controller.tileView(news.id), nullptr);
    EXPECT_EQ(dynamic_cast<NewsTile*>(controller.tileView(news.id)), nullptr);
    EXPECT_EQ(controller.store().payload(news.id), nullptr);

    *now += 1000;
    // The clock has just jumped by one second, enough for the first load, whose random share was
    // held to its lower bound. It then stands still again, which is why exactly one fetch is
    // expected below.
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<NewsTile*>(controller.tileView(news.id)); }));
    const auto* tile = dynamic_cast<NewsTile*>(controller.tileView(news.id));
    ASSERT_EQ(tile->rows().size(), 1u);
    EXPECT_EQ(*fetches, 1);
    const WidgetPayload* held = controller.store().payload(news.id);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(std::get<Headlines>(held->value).items.front().title,
              QStringLiteral("Loaded through the adapter"));
    EXPECT_FALSE(controller.store().state(news.id).isLoading());
    EXPECT_EQ(keyring.keyring->calls, 0);
}

// A dashboard file with one widget that cannot be read: the others are on the board, and a
// quiet banner above it names the backup once; dismissed, it stays away across rebuilds.
TEST(DashboardStoreAdapter, AWidgetLeftOutOfTheFileIsNamedOnceInABanner)
{
    TempHome home;
    KeyringScope keyring;
    const WidgetSpec kept{QUuid::createUuid(), WidgetKind::news, 6, std::nullopt};
    const WidgetSpec broken{QUuid::createUuid(), WidgetKind::clock, 6, std::nullopt};
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Main"), {kept, broken}};
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Home"), DashboardLayout{{section}},
                         BoardKind::grid, std::nullopt};
    QByteArray bytes = DashboardDocument::fileBytes(
        DashboardCollection{{board}, board.id, DashboardCollection::currentVersion});
    // QByteArray::replace does nothing when the pattern is absent. Without this check a change in
    // the JSON spacing would leave the file valid, and the test would no longer cover an
    // unreadable widget.
    ASSERT_TRUE(bytes.contains("\"kind\": \"clock\""));
    bytes.replace("\"kind\": \"clock\"", "\"kind\": \"sundial\"");
    {
        QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    DashboardStore::Dependencies deps;
    deps.clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc()); };
    deps.random = [](double low, double) { return low; };
    deps.context = [] { return FetchContext{}; };
    deps.dispatcher = [](const WidgetSpec&, const FetchContext&) -> WidgetPayload {
        throw std::runtime_error("offline");
    };
    // With an hour between ticks the timer does not fire during the test, so what is on the board
    // comes from the file alone.
    deps.tickInterval = std::chrono::hours(1);

    DashboardViewController controller(std::make_unique<DashboardStoreAdapter>(std::move(deps)));
    controller.windowState = [] { return std::optional(Visibility::WindowState{}); };
    controller.view()->resize(1320, 900);
    controller.view()->show();
    controller.rebuild();

    EXPECT_NE(controller.tileView(kept.id), nullptr);
    EXPECT_EQ(controller.tileView(broken.id), nullptr);
    auto* banner = qobject_cast<FileNoticeBanner*>(controller.fileNoticeBanner());
    ASSERT_NE(banner, nullptr);
    // isVisibleTo asks whether the banner would show if the view did, so the answer does not hang
    // on the state of the window itself.
    EXPECT_TRUE(banner->isVisibleTo(controller.view()));
    const QStringList backups = QDir(home.dataDir()).entryList({"dashboard-backup-*.json"});
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(banner->text().startsWith(QStringLiteral("One widget couldn't be read")));
    EXPECT_TRUE(banner->text().contains(backups[0])) << banner->text().toStdString();
    // The whole text fits beside the button at the narrow window's width.
    banner->resize(1040 - 52, banner->heightForWidth(1040 - 52));
    // The banner is now 1040 - 52 = 988 pixels wide, with the height it asks for at that width.
    // The text has to end left of the button, and the height has to reach the last line.
    EXPECT_LE(banner->textRect(banner->width()).right(),
              banner->dismissButton()->geometry().left());
    EXPECT_GE(banner->height(), banner->textRect(banner->width()).bottom());

    controller.rebuild();
    ASSERT_NE(controller.fileNoticeBanner(), nullptr);
    // Fetched again because the rebuild may have replaced the banner, which would leave the
    // earlier pointer dangling.
    banner = qobject_cast<FileNoticeBanner*>(controller.fileNoticeBanner());
    banner->dismissButton()->click();
    // Objects passed to deleteLater are normally destroyed when control returns to the event loop.
    // Sending these events by hand lets the next line see the result at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.fileNoticeBanner(), nullptr);
    controller.rebuild();
    EXPECT_EQ(controller.fileNoticeBanner(), nullptr);
}

namespace {

// Notes whether the first paint of a board found loading placeholders in sight.
class FirstBoardPaint : public QObject {
public:
    // A filter on the application object sees events before the widgets they are meant for, so the
    // board need not exist yet when this object is created.
    FirstBoardPaint() { qApp->installEventFilter(this); }
    ~FirstBoardPaint() override { qApp->removeEventFilter(this); }
    std::optional<int> placeholders; // in sight at the first paint of a board

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The optional is tested for having a value, not for being nonzero: a first paint with 0
        // placeholders ends the counting just as one with 3 would.
        if (event->type() != QEvent::Paint || placeholders || !qobject_cast<BoardView*>(watched))
            return false;
        int count = 0;
        // The cast is valid because the test above has already shown watched to be a BoardView.
        // The whole window is searched, and placeholders out of sight do not count.
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        for (const SkeletonTile* tile : window->findChildren<SkeletonTile*>())
            count += AnimationVisibilityMonitor::isVisible(tile) ? 1 : 0;
        placeholders = count;
        // Returning false passes the event on, so the board is painted as usual.
        return false;
    }
};

} // namespace

// The kinds computed on this machine start with their content in the first painted board,
// beside a network kind from a warm cache: no loading placeholder in the first frame, and the
// network kind still waits for the scheduler.
TEST(DashboardStoreAdapter, TheFirstPaintedBoardHoldsTheLocalKindsContent)
{
    TempHome home;
    KeyringScope keyring;
    std::vector<WidgetSpec> widgets;
    for (WidgetKind kind : {WidgetKind::system, WidgetKind::moon, WidgetKind::calendar,
                            WidgetKind::nowPlaying, WidgetKind::tarot, WidgetKind::wordOfDay,
                            WidgetKind::fortuneCookie, WidgetKind::clock, WidgetKind::weather})
        widgets.push_back({QUuid::createUuid(), kind, 4, std::nullopt});
    // Weather comes last in the list above, so back() is the network kind whose id keys the cache
    // entry.
    const WidgetSpec weather = widgets.back();
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Main"), widgets};
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Home"), DashboardLayout{{section}},
                         BoardKind::grid, std::nullopt};
    const DashboardCollection collection{{board}, board.id, DashboardCollection::currentVersion};
    const QDateTime now(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc());
    WeatherSnapshot cachedWeather;
    cachedWeather.temp = 7;
    // Ten minutes before the fixed time, so 09:50 against 10:00. The cache entry below carries the
    // same moment.
    cachedWeather.updated = now.addSecs(-600);
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(home.dataDir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("dashboard.json"), DashboardDocument::fileBytes(collection));
    write(QStringLiteral("cache.json"),
          PayloadCacheFile::encode(
              {{json::uuidText(weather.id), {now.addSecs(-600), WidgetPayload{cachedWeather}}}}));

    auto asked = std::make_shared<std::atomic<int>>(0);
    DashboardStore::Dependencies deps;
    // Comes first, so that the fields assigned below replace whatever it filled in.
    fillFamilyDependencies(deps);
    deps.clock = [now] { return now; };
    deps.random = [](double low, double) { return low; };
    deps.context = [now] {
        FetchContext context;
        context.clock = [now] { return now; };
        context.timeZone = QTimeZone::utc();
        return context;
    };
    // The day's card, word, fortune and moon are the real computations; this machine, its
    // calendars and its player are read by services tested on their own.
    deps.dispatcher = [asked, now](const WidgetSpec& spec,
                                   const FetchContext& context) -> WidgetPayload {
        // Counts each dispatch, whichever branch answers it, and the total is compared after the
        // first paint.
        ++*asked;
        EXPECT_NE(spec.kind, WidgetKind::weather) << "the network kind waits for the scheduler";
        if (spec.kind == WidgetKind::system) {
            SystemSnapshot s;
            s.cores = 8;
            s.cpuPercent = 12;
            s.diskTotalGB = 512;
            s.diskUsedGB = 200;
            s.memoryTotalGB = 16;
            s.memoryUsedGB = 6.5;
            return {s};
        }
        if (spec.kind == WidgetKind::calendar)
            return {CalendarSnapshot{CalendarSnapshot::Access::authorized, {}, now, {}}};
        if (spec.kind == WidgetKind::nowPlaying)
            return {NowPlayingSnapshot{}};
        return FetchDispatcher::fetch(spec, context);
    };
    deps.tickInterval = std::chrono::hours(1);
    // The wait ends as soon as every answer is in; the budget only keeps a slow machine from
    // turning this into a race.
    deps.localStartBudget = std::chrono::seconds(10);

    // Created before the controller so that the filter is in place for the first paint, and for
    // the same reason destroyed after it.
    FirstBoardPaint firstPaint;
    DashboardViewController controller(std::make_unique<DashboardStoreAdapter>(std::move(deps)));
    controller.windowState = [] { return std::optional(Visibility::WindowState{}); };
    controller.view()->resize(1320, 1400);
    controller.view()->show();
    // No rebuild is asked for here: showing the view has to be enough to get a complete first
    // frame.
    ASSERT_TRUE(waitFor([&] { return firstPaint.placeholders.has_value(); }));
    EXPECT_EQ(*firstPaint.placeholders, 0);
    // Nine widgets but seven dispatches: weather is shown from the cache, and one more tile has
    // its content without a load.
    EXPECT_EQ(*asked, 7);
    for (const WidgetSpec& spec : widgets) {
        TileView* tile = controller.tileView(spec.id);
        ASSERT_NE(tile, nullptr) << spec.kind.rawValue().toStdString();
        // A tile that had failed would also contain no placeholder, so the error tile is ruled out
        // separately.
        EXPECT_EQ(qobject_cast<SkeletonTile*>(tile), nullptr) << spec.kind.rawValue().toStdString();
        EXPECT_EQ(qobject_cast<ErrorTile*>(tile), nullptr) << spec.kind.rawValue().toStdString();
    }
}

/*
 * Exercises the start, window, preferences, snapshots and quit prompts of the application, mostly
 * through an AppDelegate in this process and twice through the built program as a child process. A
 * test makes its TempHome and stores its preferences first, because the launch reads them. Where
 * the event loop runs, its exit code is the result: 0 is the application's own quit, and other
 * numbers are set by the test. Appearance and the retry delay belong to the whole process, so
 * tests that change them set them again at the end.
 */
#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "dashboard/BoardStore.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/HeaderView.h"
#include "header/StatusItemController.h"
#include "look/Appearance.h"
#include "look/ControlStyle.h"
#include "look/Palette.h"
#include "platform/AppTheme.h"
#include "platform/PreferenceSignals.h"
#include "platform/UserDefaults.h"
#include "platform/WindowSystem.h"

#include "FileSizeLimit.h"
#include "FixtureServer.h"
#include "RenderHelper.h"
#include "ScopedEnv.h"
#include "TempHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

// Runs the event loop until the application exits; a stuck loop ends with 99.
int runEventLoop(int timeoutMs = 5000)
{
    // The timer is local, so it goes away with this call and cannot end a later loop. The code 99
    // differs from the 0, 7 and 42 that the tests expect.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(timeoutMs);
    // An exit requested before the loop runs has no effect in Qt, so callers queue their quit or
    // click with a timer first.
    return QApplication::exec();
}

// Runs events until the condition holds. The condition is tested before the clock, so one that
// holds already returns true without any event being processed. The 20 ms are a ceiling for one
// pass and not a pause: with nothing pending the loop goes round at once.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Calls the launch step directly, with no event loop running. Work that the launch leaves to
// timers or posted events happens only once the test runs events.
std::unique_ptr<AppDelegate> launch()
{
    auto delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    return delegate;
}

// Where a window of the default size (content and menu bar) opens.
QPoint centredTopLeft(const MainWindow* window)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame(QPoint(), window->defaultFrameSize());
    frame.moveCenter(available.center());
    // Centring a window larger than the screen would put its corner outside. With 800 points
    // available from 0, a frame 1320 wide gets a left edge of -260, which is raised to 0.
    return {std::max(frame.left(), available.left()), std::max(frame.top(), available.top())};
}

} // namespace

TEST(AppDelegate, FirstLaunchOpensTheCentredMainWindow)
{
    TempHome home;
    auto delegate = launch();
    MainWindow* window = delegate->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantobel"));
    // The menu bar sits inside the window, above content of the default size.
    ASSERT_NE(window->menuBar(), nullptr);
    // A native menu bar lies outside the window and adds nothing to its height.
    const int bar = window->menuBar()->isNativeMenuBar() ? 0 : window->menuBar()->height();
    EXPECT_GT(window->menuBar()->actions().size(), 0);
    EXPECT_EQ(window->contentView()->size(), QSize(1320, 900));
    EXPECT_EQ(window->size(), QSize(1320, 900 + bar));
    EXPECT_EQ(window->defaultFrameSize(), window->size());
    EXPECT_EQ(window->pos(), centredTopLeft(window));
    EXPECT_EQ(window->minimumSize(), QSize(1040, 700 + bar));
    EXPECT_FALSE(window->isFloating());
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    // Both sides are below the minimum, so each is raised to it.
    window->resize(400, 300);
    EXPECT_EQ(window->size(), QSize(1040, 700 + bar));
}

TEST(AppDelegate, FrameSavedOnCloseIsRestoredAtTheNextLaunch)
{
    TempHome home;
    // Larger than the minimum and away from the centre, so neither the clamp nor the default
    // position can produce it by chance.
    const QRect moved(40, 30, 1100, 760);
    {
        // The scope destroys the first delegate, so the second launch has only the stored frame to
        // go by.
        auto delegate = launch();
        delegate->window()->setGeometry(moved);
        delegate->window()->close();
    }
    // The frame is stored as left, top, width and height. No events are run between the move and
    // this check, so the close itself has to save it and cannot leave that to a timer.
    EXPECT_EQ(UserDefaults::standard().stringValue(MainWindow::frameKey),
              QStringLiteral("40 30 1100 760"));
    auto delegate = launch();
    EXPECT_EQ(delegate->window()->geometry(), moved);
}

TEST(AppDelegate, FirstLaunchTakesOverTheLegacyFrameAndTheme)
{
    TempHome home;
    // The old values have to be in place before the launch that takes them over.
    const UserDefaults legacy(QStringLiteral("Plaxa"), QStringLiteral("Plaxa"));
    legacy.setString(QStringLiteral("NSWindow Frame PlaxaMainWindow"),
                     QStringLiteral("70 40 1100 760"));
    legacy.setString(QStringLiteral("PlaxaTheme"), QStringLiteral("dark"));
    auto delegate = launch();
    EXPECT_EQ(delegate->window()->geometry(), QRect(70, 40, 1100, 760));
    EXPECT_TRUE(Appearance::isDark());

    // A theme chosen later is applied at once.
    AppTheme::setCurrent(AppTheme::light);
    EXPECT_FALSE(Appearance::isDark());
    // The appearance outlives this delegate, and a later test would otherwise start with the light
    // one.
    Appearance::apply(AppTheme::system);
}

TEST(AppDelegate, MovingTheWindowSavesItsFrameOnceItSettles)
{
    TempHome home;
    auto delegate = launch();
    delegate->window()->setGeometry(60, 50, 1200, 800);
    // The window is not closed here, so the save has to come from the events run while waiting.
    EXPECT_TRUE(waitUntil([] {
        return UserDefaults::standard().stringValue(MainWindow::frameKey) ==
               QStringLiteral("60 50 1200 800");
    }));
}

TEST(AppDelegate, UnusableSavedFramesFallBackToTheCentredDefault)
{
    // A usable frame is a string of exactly four whole numbers with a positive width and height,
    // on some screen. Each value breaks one of these rules, and the last one is not a string at
    // all.
    const std::vector<QJsonValue> stored = {
        QStringLiteral("garbage"),
        QStringLiteral("10 20 1200"),
        QStringLiteral("10 20 1200 800 5"),
        QStringLiteral("10 20 0 800"),
        QStringLiteral("10 20 1200 -800"),
        QStringLiteral("10.5 20 1200 800"),
        QStringLiteral("50000 50000 1320 900"), // on no screen
        QJsonValue(42),
    };
    for (const QJsonValue& value : stored) {
        SCOPED_TRACE(value.toVariant().toString().toStdString());
        // A new home for each value, so that no pass starts from what the one before it stored.
        TempHome home;
        UserDefaults::standard().setValue(MainWindow::frameKey, value);
        auto delegate = launch();
        EXPECT_EQ(delegate->window()->size(), delegate->window()->defaultFrameSize());
        EXPECT_EQ(delegate->window()->pos(), centredTopLeft(delegate->window()));
    }
}

TEST(AppDelegate, SavedFrameBelowTheMinimumOpensAtTheMinimum)
{
    TempHome home;
    UserDefaults::standard().setString(MainWindow::frameKey, QStringLiteral("20 10 600 400"));
    auto delegate = launch();
    // Only the size changes: 600 by 400 is raised to the minimum, menu bar included, while the
    // corner stays at 20, 10.
    EXPECT_EQ(delegate->window()->geometry(),
              QRect(QPoint(20, 10), delegate->window()->minimumFrameSize()));
}

TEST(AppDelegate, FloatPreferenceOpensFloatingAndTogglesBack)
{
    TempHome home;
    UserDefaults::standard().setBool(QStringLiteral("PlaxaFloatWindow"), true);
    auto delegate = launch();
    MainWindow* window = delegate->window();
    EXPECT_TRUE(window->isFloating());

    delegate->toggleFloat();
    EXPECT_FALSE(window->isFloating());
    // Changing the window flags of a widget hides it in Qt, so each toggle is followed by a check
    // that the window is still shown.
    EXPECT_TRUE(window->isVisible());
    // The stored value is optional, and an absent one does not equal false. The check therefore
    // needs an explicit "off" in the preferences.
    EXPECT_EQ(UserDefaults::standard().boolValue(QStringLiteral("PlaxaFloatWindow")), false);

    delegate->toggleFloat();
    EXPECT_TRUE(window->isFloating());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(UserDefaults::standard().boolValue(QStringLiteral("PlaxaFloatWindow")), true);
}

TEST(AppDelegate, AllSpacesToggleFlipsTheStoredPreference)
{
    TempHome home;
    auto delegate = launch();
    // Nothing is stored yet, and that counts as off, so the first toggle stores true.
    delegate->toggleAllSpaces();
    EXPECT_EQ(UserDefaults::standard().boolValue(QStringLiteral("PlaxaAllSpaces")), true);
    delegate->toggleAllSpaces();
    EXPECT_EQ(UserDefaults::standard().boolValue(QStringLiteral("PlaxaAllSpaces")), false);
    // The two window preferences are separate: toggling this one leaves floating alone.
    EXPECT_FALSE(delegate->window()->isFloating());
}

// Where the window system can neither keep a window above the others nor show it on every
// workspace (Wayland): the two items are disabled and say why, a stored "on" from another
// desktop is neither applied nor shown, and no toggle, from the menu or otherwise, stores
// anything or makes the window again.
TEST(AppDelegate, WindowPreferencesTheWindowSystemCannotHonourAreKeptButNeitherShownNorApplied)
{
    for (const bool storedOn : {false, true}) {
        SCOPED_TRACE(storedOn ? "stored on by another desktop" : "never stored");
        TempHome home;
        if (storedOn) {
            UserDefaults::standard().setBool(QStringLiteral("PlaxaFloatWindow"), true);
            UserDefaults::standard().setBool(QStringLiteral("PlaxaAllSpaces"), true);
        }
        // The window system is passed in, so the Wayland rules are tested on whichever platform
        // runs the test. The launch helper cannot be used, as it builds the delegate without one.
        AppDelegate delegate(WindowSystem::forPlatform(u"wayland"));
        delegate.applicationDidFinishLaunching();
        MainWindow* window = delegate.window();
        // Taken before the toggles. A window that is made again gets a new native id, which the
        // comparison further down would show.
        const WId nativeWindow = window->winId();
        EXPECT_FALSE(window->isFloating());
        QAction* items[] = {delegate.mainMenu()->floatItem(), delegate.mainMenu()->allSpacesItem()};
        for (QAction* item : items) {
            SCOPED_TRACE(item->text().toStdString());
            EXPECT_FALSE(item->isEnabled());
            EXPECT_FALSE(item->isChecked());
            EXPECT_EQ(item->toolTip(), QStringLiteral("Not available on Wayland"));
        }

        // Triggering a disabled action does nothing in Qt, so this covers only the menu. The
        // direct calls below test that the delegate itself refuses too.
        for (QAction* item : items)
            item->trigger();
        delegate.toggleFloat();
        delegate.toggleAllSpaces();
        // Nothing stored has to stay nothing, not turn into a stored false, and a stored "on" has
        // to survive for the desktop that can use it.
        const std::optional<bool> expected = storedOn ? std::optional(true) : std::nullopt;
        EXPECT_EQ(UserDefaults::standard().boolValue(QStringLiteral("PlaxaFloatWindow")), expected);
        EXPECT_EQ(UserDefaults::standard().boolValue(QStringLiteral("PlaxaAllSpaces")), expected);
        EXPECT_FALSE(window->isFloating());
        for (QAction* item : items)
            EXPECT_FALSE(item->isChecked());
        EXPECT_EQ(window->winId(), nativeWindow) << "the window was made again";
        EXPECT_TRUE(window->isVisible());
    }
}

TEST(AppDelegate, ClosingTheWindowKeepsTheApplicationRunningAndReopenShowsIt)
{
    TempHome home;
    auto delegate = launch();
    MainWindow* window = delegate->window();
    // Both timers are queued before the loop starts. The window closes on the first pass, and the
    // loop has 200 ms in which to end by mistake before the test ends it.
    QTimer::singleShot(0, window, [window] { window->close(); });
    QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(42); });
    EXPECT_EQ(runEventLoop(), 42); // a quit on close would have ended the loop with 0
    // Closing only hides the window: the delegate keeps the same object, and reopening shows that
    // one again.
    EXPECT_EQ(delegate->window(), window);
    EXPECT_FALSE(window->isVisible());

    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    EXPECT_TRUE(window->isVisible());
}

TEST(AppDelegate, ReopenRestoresAMinimisedWindow)
{
    TempHome home;
    auto delegate = launch();
    MainWindow* window = delegate->window();
    window->showMinimized();
    // The argument is true here and false in the test of the closed window. The window has to come
    // back in both cases.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(true));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

TEST(AppDelegate, StoredAppearanceSetsTheLookOfTheWindow)
{
    struct Case {
        QString theme;
        bool dark;
    };
    const Case cases[] = {
        {QStringLiteral("dark"), true},
        {QStringLiteral("light"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme.toStdString());
        TempHome home;
        UserDefaults::standard().setString(QStringLiteral("PlaxaTheme"), c.theme);
        auto delegate = launch();
        EXPECT_EQ(Appearance::isDark(), c.dark);
        EXPECT_TRUE(qobject_cast<ControlStyle*>(QApplication::style()));
        // Menus, dialogs and prompts stand on the theme's window colour.
        QColor window = Palette::color(PaletteToken::window, c.dark);
        // Colours compare with their alpha, and the palette entry is expected to be opaque
        // whatever alpha the token has.
        window.setAlphaF(1);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), window);
        // The dashboard's background shades the window colour with soft glows.
        const QImage image = RenderHelper::render(delegate->window()->contentView());
        const int lightness = RenderHelper::colorAt(image, 10, 10).lightness();
        // The glows shift the exact colour, so only the half of the 0 to 255 range is compared:
        // below 128 is dark.
        EXPECT_EQ(lightness < 128, c.dark) << lightness;
        // A change of theme reaches them too.
        ThemeChoice::setCurrent(ThemeChoice::ember);
        // No events are run between this signal and the check, so the application's palette has to
        // be changed by the time the emit returns.
        emit PreferenceSignals::instance().appearancePreferencesChanged();
        QColor ember = Palette::color(PaletteToken::window, c.dark, ThemeChoice::ember);
        ember.setAlphaF(1);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), ember);
        // Without this, two themes with the same window colour would let the check above pass with
        // no change at all.
        EXPECT_NE(ember, window);
    }
    Appearance::apply(AppTheme::system);
}

TEST(AppDelegate, SnapshotWritesTheWindowAndQuits)
{
    TempHome home;
    ScopedEnv env;
    const QString path = home.root() + QStringLiteral("/snapshot.png");
    env.set("PLAXA_SNAPSHOT", path);
    env.set("VANTOBEL_SNAPSHOT_DELAY_MS", QStringLiteral("50"));
    auto delegate = launch();
    // A result of 0 means the application quit by itself after the snapshot, and 99 would mean
    // that it never did.
    EXPECT_EQ(runEventLoop(), 0);

    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The picture holds the content alone. A menu bar inside the window would make it higher than
    // 900.
    EXPECT_EQ(image.size(), QSize(1320, 900));
    EXPECT_TRUE(delegate->window()->isVisible());
}

TEST(AppDelegate, SnapshotToAnUnwritablePathWritesNothingAndStillQuits)
{
    TempHome home;
    const QString folder = home.root() + QStringLiteral("/folder");
    // The file inside makes the folder exist and keeps it from being empty, so a write that put an
    // image in its place would lose something.
    home.writeFile(QStringLiteral("folder/keep"), "x");
    const QString paths[] = {
        home.root() + QStringLiteral("/missing/snapshot.png"),
        folder, // a folder cannot be replaced by the image
        QString(),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ScopedEnv env;
        env.set("PLAXA_SNAPSHOT", path);
        env.set("VANTOBEL_SNAPSHOT_DELAY_MS", QStringLiteral("20"));
        auto delegate = launch();
        EXPECT_EQ(runEventLoop(), 0);
        // A missing parent folder is not created for the snapshot.
        EXPECT_FALSE(QFileInfo::exists(home.root() + QStringLiteral("/missing")));
        EXPECT_TRUE(QFileInfo(folder).isDir());
        // Only plain files are listed, so the folder made above does not count. A half-written or
        // temporary image left in the home would.
        EXPECT_EQ(QDir(home.root()).entryList(QDir::Files).size(), 0);
    }
}

TEST(AppDelegate, TheApplicationWritesItsSnapshotAndExits)
{
    TempHome home;
    const QString path = home.root() + QStringLiteral("/app.png");
    // The child inherits this process's environment and gets three variables on top. The offscreen
    // platform lets it run without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLAXA_SNAPSHOT"), path);
    environment.insert(QStringLiteral("VANTOBEL_SNAPSHOT_DELAY_MS"), QStringLiteral("100"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess app;
    app.setProcessEnvironment(environment);
    // The child's error output appears in the test's own, where it can explain a failure.
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The macro has to expand to a string literal, because QStringLiteral joins a prefix to it.
    app.start(QStringLiteral(VANTOBEL_BINARY), {});
    // False when the child never started as well as when 20 seconds were not enough.
    ASSERT_TRUE(app.waitForFinished(20000));
    // Checked before the exit code, which means nothing after a crash.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(QImage(path).size(), QSize(1320, 900));
}

TEST(AppDelegate, QuittingDoesNotWaitForALoadThatHangs)
{
    TempHome home;
    FixtureServer server;
    FixtureServer::Response hanging;
    // Longer than the waits of 20 and 10 seconds below, so a quit that waited for this answer
    // could not pass.
    hanging.delay = std::chrono::seconds(60);
    hanging.contentType = "application/rss+xml";
    server.route("/hangs.xml", hanging);

    // A board with a single news widget, whose only feed is the hanging address filled in for %1.
    const QString board = QStringLiteral(R"({"activeBoardID":"E2E0B0A4-0001-4000-8000-000000000001",
        "boards":[{"id":"E2E0B0A4-0001-4000-8000-000000000001","kind":"grid","name":"Slow",
        "layout":{"sections":[{"id":"E2E05EC7-0001-4000-8000-000000000001","title":"Live",
        "widgets":[{"id":"E2E0A1D6-0002-4000-8000-000000000001","kind":"news","span":6,
        "config":{"feeds":[{"id":"E2E0F000-0000-4000-8000-000000000001","name":"Slow",
        "url":"%1"}]}}]}]}}],"version":2})")
                              .arg(server.url(QStringLiteral("/hangs.xml")));
    QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(board.toUtf8());
    // Closed before the child starts, so that the whole board is on disk when it is read.
    file.close();

    const QString path = home.root() + QStringLiteral("/app.png");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLAXA_SNAPSHOT"), path);
    // Leaves the child 1.5 seconds to open the board and start the load before the snapshot and
    // the quit. The request count at the end confirms that it did.
    environment.insert(QStringLiteral("VANTOBEL_SNAPSHOT_DELAY_MS"), QStringLiteral("1500"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(VANTOBEL_BINARY), {});
    ASSERT_TRUE(app.waitForStarted());

    // The snapshot is the last thing before quitting; from then on the clock runs.
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Ends when the picture appears, when the child stops without one, or after 20 seconds. The
    // short wait for the process is the pause between two looks and also keeps its state up to
    // date, as no event loop runs here.
    while (!QFileInfo::exists(path) && app.state() == QProcess::Running &&
           sinceStart.elapsed() < 20000)
        app.waitForFinished(20);
    ASSERT_TRUE(QFileInfo::exists(path));
    QElapsedTimer sinceSnapshot;
    sinceSnapshot.start();
    // The 10 seconds only keep a stuck child from holding up the test. The real limit is the 2
    // seconds on the next line.
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_LT(sinceSnapshot.elapsed(), 2000);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(server.requests("/hangs.xml").size(), 1u); // the load was running at quit
}

TEST(AppDelegate, TheStatusItemSumsUpTheDashboardAndItsCommandsReachTheWindow)
{
    TempHome home;
    auto delegate = launch();
    StatusItemController* item = delegate->statusItem();
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->summaryProvider);
    // The provider is called and compared with the dashboard's own summary, so a status item with
    // a stale or separate count would fail.
    EXPECT_EQ(item->summaryProvider(), std::optional(delegate->dashboard()->menuSummary()));

    MainWindow* window = delegate->window();
    // Hidden first, so that the open command has something to do.
    window->hide();
    item->onOpen();
    EXPECT_TRUE(window->isVisible());
    // Refresh is the window's refresh-all, the header included.
    ASSERT_TRUE(delegate->dashboard()->headerStatusController());
    item->onRefresh();
    // Read straight after the command with no events run between, while the refresh is still under
    // way.
    EXPECT_TRUE(delegate->dashboard()->headerStatusController()->isWeatherRefreshInFlight());
}

// Quitting while an edit cannot be written says so in a prompt that neither blocks the caller
// nor quits by itself: Cancel stays with the edit, Quit Anyway quits, and once the file can
// be written again Quit quits at once. A full disk is asked about like any other failure, and
// the file written before stays whole.
TEST(AppDelegate, QuittingWithAnEditThatCouldNotBeSavedAsksFirst)
{
    for (const bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "a full disk" : "a folder in the file's place");
        TempHome home;
        auto delegate = launch();
        BoardStore& store = delegate->dashboard()->store();
        const QString path = QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json"));
        // Reads the file anew on each call. A file that cannot be opened gives an empty array,
        // just like an empty one.
        const auto onDisk = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // The first board is written on the store's writer: on a busy machine after the launch.
        ASSERT_TRUE(waitUntil([&] { return !onDisk().isEmpty(); }));
        const QByteArray before = onDisk();
        BlockedFile block(path, fullDisk);
        ASSERT_TRUE(block.blocked());
        store.addSection(QStringLiteral("Errands"));
        // The save problem is the sign that the write was tried and failed. Only then does
        // quitting have something to ask about.
        ASSERT_TRUE(waitUntil([&] { return store.saveProblem().has_value(); }));
        if (fullDisk) {
            EXPECT_EQ(*store.saveProblem(),
                      QStringLiteral("Layout couldn't be saved: File too large"));
            // Compared only for the full disk. In the other case a folder stands at this path, and
            // there is no file to read.
            EXPECT_EQ(onDisk(), before);
        }

        QAction* quit = nullptr;
        // The search goes through all submenus, and the action is found by its visible text.
        for (QAction* action : delegate->mainMenu()->menuBar()->findChildren<QAction*>())
            if (action->text() == QStringLiteral("Quit Vantobel"))
                quit = action;
        ASSERT_NE(quit, nullptr);
        // Quits from inside the event loop, clicks the named button and returns the loop's exit
        // code. A button that does not quit needs `exitAfter`, or the loop would run until the
        // guard ends it with 99. The references stay valid because the loop runs before this
        // function returns.
        const auto answer = [&](const QString& button, std::optional<int> exitAfter) {
            QTimer::singleShot(0, qApp, [&, button, exitAfter] {
                quit->trigger();
                // A second request while it shows brings up no second prompt.
                quit->trigger();
                QMessageBox* prompt = delegate->quitPrompt();
                if (!prompt || !prompt->isVisible()) {
                    // Ends the loop at once with a code no case expects, without waiting for the
                    // guard.
                    QCoreApplication::exit(1);
                    return;
                }
                EXPECT_TRUE(prompt->informativeText().contains(*store.saveProblem()));
                int prompts = 0;
                // Counts the visible message boxes among all top-level windows, so a second prompt
                // is found even if the delegate does not know of it.
                for (QWidget* window : QApplication::topLevelWidgets())
                    prompts += qobject_cast<QMessageBox*>(window) && window->isVisible();
                EXPECT_EQ(prompts, 1);
                for (QAbstractButton* b : prompt->buttons())
                    if (b->text() == button)
                        b->click();
                // Queued and not called directly, so a quit already requested by the click ends
                // the loop first. A Cancel that quit would then give 0 and not 7.
                if (exitAfter)
                    QTimer::singleShot(0, qApp,
                                       [code = *exitAfter] { QCoreApplication::exit(code); });
            });
            return runEventLoop();
        };
        // Cancel asks for no quit: the loop ends only by the test's own exit.
        EXPECT_EQ(answer(QStringLiteral("Cancel"), 7), 7);
        EXPECT_TRUE(store.saveProblem());
        // The loop has ended, so deletions still waiting for it are delivered by hand. The
        // delegate must have no prompt left after that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(delegate->quitPrompt(), nullptr);
        // The quit only ends the loop. The delegate and its unsaved edit live on, and the steps
        // below use them again.
        EXPECT_EQ(answer(QStringLiteral("Quit Anyway"), std::nullopt), 0);
        if (fullDisk) {
            EXPECT_EQ(onDisk(), before);
        }
        // From here the file can be written again, but the edit has not reached it yet.
        ASSERT_TRUE(block.lift());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTimer::singleShot(0, qApp, [&] { quit->trigger(); });
        EXPECT_EQ(runEventLoop(), 0);
        EXPECT_EQ(delegate->quitPrompt(), nullptr);
        // The edit is still there after the failed saves and a quit that went ahead without it,
        // and this last quit writes it.
        EXPECT_TRUE(onDisk().contains("Errands"));
    }
}

// The preferences are the user's data like the layout: a change that can't reach
// "Vantobel.json" shows in the footer with the system's reason and is asked about at quit,
// and the prompt says so the moment the file is written after all.
TEST(AppDelegate, APreferenceThatCouldNotBeSavedIsShownAndAskedAboutAtQuit)
{
    TempHome home;
    // Short enough for the retry to land well within the 3 seconds that waitUntil allows.
    UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds(50));
    auto delegate = launch();
    // Writes left over from the launch are finished before the file is blocked, so the failure
    // below belongs to the change made by the test.
    ASSERT_TRUE(UserDefaults::flush(std::chrono::milliseconds(5000)));
    const QString path = UserDefaults::standard().filePath();
    BlockedFile block(path, false);
    ASSERT_TRUE(block.blocked());
    const auto item = [&](const QString& text) -> QAction* {
        for (QAction* action : delegate->mainMenu()->menuBar()->findChildren<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    };
    QAction* larger = item(QStringLiteral("A+ Larger"));
    QAction* quit = item(QStringLiteral("Quit Vantobel"));
    ASSERT_NE(larger, nullptr);
    ASSERT_NE(quit, nullptr);
    larger->trigger();
    auto* footer = delegate->window()->findChild<FooterView*>();
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        // Only the start is compared, because the system's reason follows it.
        return footer->shownRightText().startsWith(
            QStringLiteral("Preferences couldn't be saved: "));
    }));

    int code = -1;
    // The exit codes tell the outcomes apart: 0 is the quit, 1 a missing prompt, 2 a prompt whose
    // text never changed, and 99 a stuck loop.
    QTimer::singleShot(0, qApp, [&] {
        quit->trigger();
        // The pointer turns null if the prompt is deleted while events run, so the later checks do
        // not touch a dead object.
        const QPointer<QMessageBox> prompt = delegate->quitPrompt();
        if (!prompt || !prompt->isVisible()) {
            QCoreApplication::exit(1);
            return;
        }
        EXPECT_EQ(prompt->text(), QStringLiteral("Your latest preferences couldn't be saved."));
        EXPECT_TRUE(prompt->informativeText().startsWith(footer->shownRightText()));
        // Room again: the retry lands and the prompt says so, offering a plain Quit.
        EXPECT_TRUE(block.lift());
        // Runs after the outer handler has returned, so the prompt is captured by value. The
        // locals captured by reference last until the event loop ends.
        QTimer::singleShot(0, qApp, [&, prompt] {
            // Events run inside this handler while it waits, which lets the retry timer fire and
            // the prompt change its text. A prompt that has gone counts as not changed and ends in
            // code 2.
            if (!waitUntil(
                    [&] { return prompt && prompt->text() == "Your changes are saved now."; })) {
                QCoreApplication::exit(2);
                return;
            }
            for (QAbstractButton* b : prompt->buttons())
                if (b->text() == QStringLiteral("Quit"))
                    b->click();
        });
    });
    code = runEventLoop();
    EXPECT_EQ(code, 0);
    // Once the write succeeds, the footer also drops the problem and shows its usual text.
    EXPECT_EQ(footer->shownRightText(), QStringLiteral("Layout saved locally"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One step larger is stored as an offset of 1, which shows that the file holds the very change
    // that had failed.
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("PlaxaWidgetTextOffset"),
              QJsonValue(1));
    // The delay holds for the whole process, so later tests get the longer one.
    UserDefaults::setRetryDelayForTesting(std::chrono::milliseconds(3000));
}

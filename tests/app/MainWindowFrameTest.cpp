#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "platform/UserDefaults.h"
#include "platform/WindowSystem.h"

#include "TempHome.h"
#include "Waiting.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

std::string text(const QRect& rect)
{
    return MainWindow::frameText(rect).toStdString();
}

// The main window's room on the screens that matter: a large desktop keeps the default size
// and the fixed minimum; smaller ones (a 1280x720 laptop, 1600x1000 at 175 % = 914x571, a
// 1366x768 laptop under a panel, the right one of two screens) get the whole window within
// them, the minimum giving way where the area is smaller.
TEST(MainWindowFrame, FittedFramesLieWithinTheAreaAndKeepTheMinimumWhereItFits)
{
    const QSize minimum(1040, 722);
    struct Case {
        const char* name;
        QRect wanted;
        QRect available;
        QRect geometry;
        QSize minimum;
    };
    const Case cases[] = {
        {"desktop, centred default",
         {300, 139, 1320, 922},
         {0, 0, 1920, 1200},
         {300, 139, 1320, 922},
         minimum},
        {"desktop, below the minimum",
         {20, 10, 600, 400},
         {0, 0, 1920, 1200},
         {20, 10, 1040, 722},
         minimum},
        {"desktop, hanging off the corner",
         {1500, 900, 1100, 760},
         {0, 0, 1920, 1200},
         {820, 440, 1100, 760},
         minimum},
        {"1280x720", {-20, -101, 1320, 922}, {0, 0, 1280, 720}, {0, 0, 1280, 720}, {1040, 720}},
        {"1600x1000 at 1.75",
         {-203, -175, 1320, 922},
         {0, 0, 914, 571},
         {0, 0, 914, 571},
         {914, 571}},
        {"1366x768 under a panel",
         {500, 300, 1320, 922},
         {0, 32, 1366, 736},
         {46, 32, 1320, 736},
         minimum},
        {"second screen",
         {2000, 100, 1320, 922},
         {1920, 0, 1280, 720},
         {1920, 0, 1280, 720},
         {1040, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MainWindow::Placement placement = MainWindow::fitted(c.wanted, c.available, minimum);
        EXPECT_EQ(text(placement.geometry), text(c.geometry));
        EXPECT_TRUE(c.available.contains(placement.geometry));
        EXPECT_EQ(placement.minimum, c.minimum);
    }
}

// A frame stored on a larger screen opens fitted to this one, but stays stored as it was, to
// be used again on the larger screen; once the user moves the window, its new frame is kept.
TEST(MainWindowFrame, AFrameFittedToASmallerScreenIsNotStoredUntilTheUserMovesIt)
{
    const TempHome home;
    const QString stored = QStringLiteral("100 80 2400 1500"); // from a 2560x1600 screen
    UserDefaults::standard().setString(MainWindow::frameKey, stored);
    MainWindow window;
    window.restoreFrame();
    window.show();
    ASSERT_TRUE(Waiting::until([&] { return window.windowHandle()->isExposed(); }));
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry())) << text(window.frameGeometry());
    EXPECT_EQ(window.minimumSize(), MainWindow::minimumContentSize) << "the screen holds it";

    window.saveFrame();
    window.close();
    EXPECT_EQ(UserDefaults::standard().stringValue(MainWindow::frameKey), stored);

    window.show();
    window.setGeometry(60, 50, 1200, 800);
    window.close();
    EXPECT_EQ(UserDefaults::standard().stringValue(MainWindow::frameKey),
              QStringLiteral("60 50 1200 800"));
}

// Where the window system places the window itself and never tells where it is (Wayland),
// a stored frame gives the window only its size, and what is saved is the size it has now at
// the stored place: whatever place the window system makes up never overwrites it. With no
// usable frame stored, the size is saved at the place a new window of it is centred at.
TEST(MainWindowFrame, WhereTheWindowSystemPlacesTheWindowOnlyItsSizeIsSaved)
{
    const WindowSystem::Abilities windowSystem = WindowSystem::forPlatform(u"wayland");
    struct Case {
        const char* name;
        std::optional<QString> stored;
        QSize opens;                  // the window's size once restored
        std::optional<QRect> changed; // the geometry the window then has, as Qt reports it
        std::optional<QString> saved;
    };
    const Case cases[] = {
        {"resized",
         QStringLiteral("300 200 1200 800"),
         {1200, 800},
         QRect(0, 0, 1100, 760),
         QStringLiteral("300 200 1100 760")},
        {"at a place made up",
         QStringLiteral("300 200 1200 800"),
         {1200, 800},
         QRect(-3, -30, 1200, 800),
         QStringLiteral("300 200 1200 800")},
        {"off every screen of this desktop",
         QStringLiteral("5000 4000 1200 800"),
         {1200, 800},
         QRect(0, 0, 1250, 820),
         QStringLiteral("5000 4000 1250 820")},
        {"below the minimum",
         QStringLiteral("300 200 600 400"),
         {1040, 700},
         QRect(0, 0, 1040, 700),
         QStringLiteral("300 200 1040 700")},
        {"nothing stored", std::nullopt, MainWindow::defaultSize, QRect(0, 0, 1100, 760),
         QStringLiteral("410 220 1100 760")},
        {"nothing usable stored", QStringLiteral("garbage"), MainWindow::defaultSize,
         QRect(0, 0, 1100, 760), QStringLiteral("410 220 1100 760")},
        // Fitted to this smaller screen, then left alone: the stored frame stays.
        {"fitted",
         QStringLiteral("100 80 2400 1500"),
         {1920, 1200},
         std::nullopt,
         QStringLiteral("100 80 2400 1500")},
        {"fitted, then resized",
         QStringLiteral("100 80 2400 1500"),
         {1920, 1200},
         QRect(0, 0, 1500, 1000),
         QStringLiteral("100 80 1500 1000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        if (c.stored)
            UserDefaults::standard().setString(MainWindow::frameKey, *c.stored);
        MainWindow window(windowSystem);
        window.restoreFrame();
        EXPECT_FALSE(window.testAttribute(Qt::WA_Moved)) << "restoring asked for a place";
        EXPECT_EQ(window.size(), c.opens);
        window.show();
        ASSERT_TRUE(Waiting::until([&] { return window.windowHandle()->isExposed(); }));
        if (c.changed)
            window.setGeometry(*c.changed);
        window.saveFrame();
        EXPECT_EQ(UserDefaults::standard().stringValue(MainWindow::frameKey), c.saved);
    }
}

// The frame a maximised or full-screen window stores is the one it comes back to, whatever
// order the window manager tells the change in: openbox says the state, then sends the size;
// xfwm4 sends the size and then the place while the state is still normal, and says the state
// a moment later. Times in milliseconds.
TEST(MainWindowFrame, AMaximisedWindowKeepsItsNormalFrameWhateverTheOrderOfEvents)
{
    const QRect normal(100, 100, 1200, 800);
    const QRect maximised(0, 24, 1600, 976); // the room on a 1600x1000 screen under a title
    const QRect sizedOnly(100, 100, 1600, 976);
    struct Step {
        std::optional<QRect> seen; // a geometry while the state is normal; else the state left
        qint64 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QRect now; // the geometry once maximised or full screen
        std::optional<QRect> restoring;
    };
    const Case cases[] = {
        {"state, then size (openbox)", {{normal, 0}, {std::nullopt, 5000}}, maximised, normal},
        {"size, place, then state (xfwm4)",
         {{normal, 0}, {sizedOnly, 5000}, {maximised, 5001}, {std::nullopt, 5003}},
         maximised,
         normal},
        {"xfwm4 as the window first shows",
         {{normal, 0}, {sizedOnly, 10}, {maximised, 11}, {std::nullopt, 12}},
         maximised,
         normal},
        {"a window manager slower than the moment",
         {{normal, 0}, {sizedOnly, 5000}, {maximised, 5001}, {std::nullopt, 5400}},
         maximised,
         normal},
        {"the user's own resize before",
         {{normal, 0}, {QRect(200, 150, 1000, 700), 4000}, {std::nullopt, 6000}},
         maximised,
         QRect(200, 150, 1000, 700)},
        {"full screen, size first",
         {{normal, 0}, {QRect(0, 0, 1600, 1000), 5000}, {std::nullopt, 5002}},
         QRect(0, 0, 1600, 1000),
         normal},
        {"maximised again after the normal size came back (openbox)",
         {{normal, 0},
          {std::nullopt, 1000},
          {maximised, 3000},
          {normal, 3001},
          {std::nullopt, 9000}},
         maximised,
         normal},
        {"only ever seen maximised", {{maximised, 0}, {std::nullopt, 1}}, maximised, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow::NormalFrames frames;
        for (const Step& step : c.steps) {
            if (step.seen)
                frames.seen(*step.seen, step.at);
            else
                frames.leftNormal(step.at);
        }
        const std::optional<QRect> restoring = frames.restoring(c.now, maximised);
        EXPECT_EQ(restoring ? text(*restoring) : "nothing",
                  c.restoring ? text(*c.restoring) : "nothing");
    }
}

// The window maximised by the window system, which tells the new geometry before the state
// (as xfwm4 does; Qt's offscreen platform does too): the stored frame is the normal one, and
// stays so once the window is normal again.
TEST(MainWindowFrame, AWindowMaximisedByTheWindowSystemStoresItsNormalFrame)
{
    const TempHome home;
    MainWindow window;
    window.restoreFrame();
    window.show();
    ASSERT_TRUE(Waiting::until([&] { return window.windowHandle()->isExposed(); }));
    const QRect normal(60, 50, 1100, 760);
    window.setGeometry(normal);
    ASSERT_TRUE(Waiting::until([&] { return window.geometry() == normal; }));
    window.saveFrame();

    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
        SCOPED_TRACE(state == Qt::WindowMaximized ? "maximised" : "full screen");
        // The user's frame has been the window's for longer than a window manager's steps.
        Waiting::runFor(int(MainWindow::NormalFrames::changeMomentMs) + 10);
        // Not the widget's own request, which notes the normal frame before it asks.
        window.windowHandle()->setWindowStates(state);
        ASSERT_TRUE(Waiting::until([&] { return window.windowState() & state; }));
        EXPECT_NE(window.geometry(), normal);
        window.saveFrame();
        EXPECT_EQ(UserDefaults::standard().stringValue(MainWindow::frameKey),
                  MainWindow::frameText(normal));
        window.windowHandle()->setWindowStates(Qt::WindowNoState);
        ASSERT_TRUE(Waiting::until([&] { return window.geometry() == normal; }));
    }
    window.close();
    EXPECT_EQ(UserDefaults::standard().stringValue(MainWindow::frameKey),
              MainWindow::frameText(normal));
}

// Set when this program runs again as the child of the test below, on a screen of its choosing.
constexpr const char* screenChildVariable = "VANTOBEL_FRAME_TEST_SCREEN";

void expectWithinItsScreen(const MainWindow& window)
{
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    const qreal ratio = window.devicePixelRatio();
    std::printf("screen %s available %s (ratio %.2f): window frame %s, %dx%d device pixels, "
                "minimum %dx%d\n",
                qPrintable(qEnvironmentVariable(screenChildVariable)), text(available).c_str(),
                ratio, text(frame).c_str(), qRound(frame.width() * ratio),
                qRound(frame.height() * ratio), window.minimumWidth(), window.minimumHeight());
    EXPECT_TRUE(available.contains(frame)) << text(frame) << " on " << text(available);
    EXPECT_LE(window.minimumWidth(), available.width());
    EXPECT_LE(window.minimumHeight(), available.height());
    // The header's commands stay on screen; the board below them scrolls.
    for (const QString& title : {QStringLiteral("Refresh"), QStringLiteral("Add widget")}) {
        int shown = 0;
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (button->text() != title || !button->isVisibleTo(&window))
                continue;
            ++shown;
            const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
            EXPECT_TRUE(available.contains(onScreen))
                << title.toStdString() << " at " << text(onScreen);
        }
        EXPECT_EQ(shown, 1) << title.toStdString();
    }
}

// The child's part: the real window, fresh and with a frame stored on a larger screen.
void runOnTheGivenScreen()
{
    {
        SCOPED_TRACE("no stored frame");
        const TempHome home;
        auto delegate = std::make_unique<AppDelegate>();
        delegate->applicationDidFinishLaunching();
        MainWindow& window = *delegate->window();
        ASSERT_TRUE(Waiting::until([&] { return window.windowHandle()->isExposed(); }));
        expectWithinItsScreen(window);
    }
    {
        SCOPED_TRACE("a frame stored on a larger screen");
        const TempHome home;
        const QString stored = QStringLiteral("40 30 1320 922");
        UserDefaults::standard().setString(MainWindow::frameKey, stored);
        auto delegate = std::make_unique<AppDelegate>();
        delegate->applicationDidFinishLaunching();
        MainWindow& window = *delegate->window();
        ASSERT_TRUE(Waiting::until([&] { return window.windowHandle()->isExposed(); }));
        expectWithinItsScreen(window);
        window.close();
        EXPECT_EQ(UserDefaults::standard().stringValue(MainWindow::frameKey), stored);
    }
}

// Registered only in the child, so that the suite's own runs never list it.
[[maybe_unused]] const bool childRegistered = [] {
    if (qEnvironmentVariableIsSet(screenChildVariable))
        testing::RegisterTest("MainWindowOnGivenScreen", "LiesWithinIt", nullptr, nullptr, __FILE__,
                              __LINE__, [] {
                                  struct Child : testing::Test {
                                      void TestBody() override { runOnTheGivenScreen(); }
                                  };
                                  return static_cast<testing::Test*>(new Child);
                              });
    return true;
}();

// The window opened on small screens, with and without a stored frame: the program runs
// again on an offscreen screen of the given size in device pixels, at the given scale, with
// window frames as a window manager adds them.
TEST(MainWindowFrame, TheWindowLiesWithinSmallScreensAtAnyScale)
{
    struct Case {
        const char* name;
        int width;
        int height;
        const char* scale;
    };
    const Case cases[] = {
        {"1280x720", 1280, 720, "1"},
        {"1600x1000 at 1.75", 1600, 1000, "1.75"},
        {"1920x1080 at 1.5", 1920, 1080, "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        const QJsonObject screen{
            {"name", "small"}, {"x", 0}, {"y", 0}, {"width", c.width}, {"height", c.height}};
        const QJsonObject platform{{"screens", QJsonArray{screen}}};
        home.writeFile(QStringLiteral("screen.json"), QJsonDocument(platform).toJson());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(screenChildVariable), QString::fromLatin1(c.name));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scale));
        environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
        environment.remove(QStringLiteral("PLAXA_SNAPSHOT"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MainWindowOnGivenScreen.*"),
                     QStringLiteral("-platform"),
                     QStringLiteral("offscreen:configfile=") + home.root() +
                         QStringLiteral("/screen.json")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        for (const QByteArray& line : output.split('\n'))
            if (line.startsWith("screen "))
                std::printf("%s\n", line.constData());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

} // namespace

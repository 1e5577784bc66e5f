/*
 * Checks how a settings window is placed, sized and closed. The placement arithmetic runs on plain
 * rectangles, while the other tests build real windows under a TempHome. The close tests share one
 * order: set onClose, show, close, then let the event loop run, because the callback comes from
 * there and not from inside close().
 */
#include "look/SettingsWindow.h"

#include "TempHome.h"
#include "UiEvents.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

struct CentreCase {
    const char* name;
    QRect parent;
    QSize own;
    std::optional<QRect> available;
    QPoint expected;
};

} // namespace

TEST(SettingsWindowTest, CentresOverTheParentInsideTheVisibleArea)
{
    const QRect screen(0, 0, 1440, 900);
    // The origin is the parent's plus half the size difference: 200 + (1000 - 400) / 2 = 500 and
    // 100 + (700 - 300) / 2 = 300. It is then kept 8 points inside the area, so (-550, -450)
    // becomes (8, 8) on a screen.
    const CentreCase cases[] = {
        {"centred", {200, 100, 1000, 700}, {400, 300}, screen, {500, 300}},
        {"off the left and top edges", {-600, -500, 800, 600}, {700, 500}, screen, {8, 8}},
        {"off the right and bottom edges",
         {1000, 600, 800, 600},
         {700, 500},
         screen,
         {1440 - 700 - 8, 900 - 500 - 8}},
        // Wider than the area: the far edge wins, 8 points inside it.
        {"wider than the area", {0, 0, 1440, 900}, {2000, 300}, screen, {1440 - 2000 - 8, 300}},
        {"on a second screen",
         {1600, 100, 800, 600},
         {400, 200},
         QRect(1440, 0, 1920, 1080),
         {1800, 300}},
        {"no screen: unclamped", {-600, -500, 800, 600}, {700, 500}, std::nullopt, {-550, -450}},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsWindow::centeredOrigin(c.parent, c.own, c.available), c.expected);
    }
}

TEST(SettingsWindowTest, IsAFixedSizeTitledWindow)
{
    TempHome home;
    SettingsWindow window(QStringLiteral("Sections"), QSize(560, 460));
    EXPECT_TRUE(window.isWindow());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sections"));
    EXPECT_EQ(window.size(), QSize(560, 460));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(SettingsWindowTest, CentringOnNothingOrItselfUsesItsScreen)
{
    TempHome home;
    SettingsWindow window(QStringLiteral("Boards"), QSize(300, 200));
    const QRect area = window.screen()->availableGeometry();
    // Centred by the size of the whole frame, not just the content, and without clamping.
    const QPoint expected =
        SettingsWindow::centeredOrigin(area, window.frameGeometry().size(), std::nullopt);
    window.move(0, 0);
    window.center(nullptr);
    EXPECT_EQ(window.pos(), expected);
    // Moved away again, so that the second check can't pass on the position the first one left.
    window.move(0, 0);
    window.center(&window);
    EXPECT_EQ(window.pos(), expected);
}

TEST(SettingsWindowTest, OnCloseRunsOnceAfterTheCloseAndCanBeArmedAgain)
{
    TempHome home;
    SettingsWindow window(QStringLiteral("Header Status"), QSize(460, 650));
    int calls = 0;
    window.onClose = [&] { ++calls; };
    window.show();
    window.close();
    EXPECT_EQ(calls, 0) << "not during the close itself";
    EXPECT_TRUE(UiEvents::waitFor([&] { return calls == 1; }));
    EXPECT_FALSE(window.onClose);

    window.show();
    window.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1) << "cleared after it ran";

    window.onClose = [&] { ++calls; };
    window.show();
    window.close();
    EXPECT_TRUE(UiEvents::waitFor([&] { return calls == 2; }));
}

TEST(SettingsWindowTest, OnCloseDoesNotRunForAWindowDeletedBeforeTheEventLoop)
{
    TempHome home;
    int calls = 0;
    auto* window = new SettingsWindow(QStringLiteral("Boards"), QSize(640, 500));
    window->onClose = [&] { ++calls; };
    window->show();
    window->close();
    // Deleted while the callback is still due, which must then be dropped with the window.
    delete window;
    // Two passes, so that a call queued during the first would show as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(SettingsWindowTest, APresenterCanDeleteTheWindowFromOnClose)
{
    TempHome home;
    QPointer<SettingsWindow> window = new SettingsWindow(QStringLiteral("X"), QSize(200, 100));
    // deleteLater() keeps the window alive until its own callback has returned; the QPointer turns
    // null once it is gone.
    window->onClose = [w = window.data()] { w->deleteLater(); };
    window->show();
    window->close();
    EXPECT_TRUE(UiEvents::waitFor([&] { return window.isNull(); }));
}

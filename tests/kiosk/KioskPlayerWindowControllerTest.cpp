/*
 * Drives the kiosk player's window through real Qt windows, with a clock moved by hand,
 * placeholder tiles and a sleep inhibitor that only counts. The tests build a FullScreen, call
 * show() on its controller, act through keys, the close button or the window, then read player
 * state and the counters. Two rules run through them: the close callback runs once however often
 * closing is asked for, and a release is expected only after an inhibit. The later tests cover the
 * window's transient parent and the application's own shortcuts.
 */
#include "kiosk/KioskPlayerWindowController.h"

#include "KioskTestSupport.h"
#include "UiEvents.h"
#include "kiosk/KioskControlsView.h"
#include "platform/DisplaySleepInhibitor.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Kept apart from the fake that fills it, because the controller takes the fake by unique_ptr; the
// counts can still be read once both are gone.
struct InhibitorCalls {
    int inhibits = 0;
    int releases = 0;
    QString reason;
};

class FakeInhibitor final : public DisplaySleepInhibitor {
public:
    explicit FakeInhibitor(InhibitorCalls& calls) : m_calls(calls) {}
    void inhibit(const QString& reason) override
    {
        ++m_calls.inhibits;
        m_calls.reason = reason;
    }
    void release() override { ++m_calls.releases; }

private:
    // A reference, so the struct must outlive the fake; FullScreen holds it by value and deletes
    // the window in its destructor body, before its members go.
    InhibitorCalls& m_calls;
};

// The close callback, tile provider, clock and inhibitor all point back into this object, so it
// must stay at one address while the controller lives.
struct FullScreen {
    PlayerClock time;
    TileCounter tiles;
    InhibitorCalls calls;
    int closes = 0;
    // QPointers, since the window and controller can delete themselves after closing; the pointers
    // then turn null instead of dangling.
    QPointer<KioskPlayerWindowController> controller;
    QPointer<KioskWindow> window;

    explicit FullScreen(std::vector<WidgetSpec> list)
    {
        KioskConfig config;
        controller = new KioskPlayerWindowController(
            std::move(list), config, tiles.provider(), [this] { ++closes; },
            std::make_unique<FakeInhibitor>(calls), time.clock());
        window = controller->window();
    }
    // Deletes the window alone, as the controller goes with it. If the window has already gone,
    // this deletes null, which does nothing.
    ~FullScreen() { delete window.data(); }

    KioskPlayerView* player() const { return controller->playerView(); }
    // The result tells whether the key was taken: true for Escape, false for a key such as A that
    // must travel on.
    bool key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return UiEvents::key(player(), key, modifiers);
    }
};

} // namespace

TEST(KioskPlayerWindow, CoversTheScreenAboveOtherWindowsAndKeepsTheDisplayAwake)
{
    FullScreen f(panels({WidgetKind::weather, WidgetKind::clock}));
    f.controller->show();
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_TRUE(f.window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f.window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f.window->isFullScreen());
    EXPECT_EQ(f.window->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(f.player()->size(), f.window->size());
    EXPECT_TRUE(f.player()->isFullScreenPresentation());
    EXPECT_TRUE(f.controller->isMonitoring());
    // One inhibit and no release is the balance of a running show; closing brings it to one each.
    EXPECT_EQ(f.calls.inhibits, 1);
    EXPECT_EQ(f.calls.releases, 0);
    EXPECT_EQ(f.calls.reason, QStringLiteral("Kiosk slideshow is playing"));
    EXPECT_NE(f.player()->currentHost(), nullptr);
}

TEST(KioskPlayerWindow, EscapeClosesOnceAndRunsOnCloseOnce)
{
    FullScreen f(panels({WidgetKind::weather, WidgetKind::clock}));
    f.controller->show();
    EXPECT_TRUE(f.key(Qt::Key_Escape));
    EXPECT_TRUE(f.controller->didClose());
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_FALSE(f.controller->isMonitoring());
    EXPECT_FALSE(f.player()->isTimerRunning());
    EXPECT_EQ(f.closes, 1);
    EXPECT_EQ(f.calls.inhibits, 1);
    EXPECT_EQ(f.calls.releases, 1);

    // Again by every road: nothing more is torn down or announced.
    f.controller->close();
    // Reached through the QPointers, so controller and window must outlast the first close; their
    // deletion is awaited only at the end of the test.
    f.player()->controls()->closeButton()->onClick();
    f.window->close();
    EXPECT_EQ(f.closes, 1);
    EXPECT_EQ(f.calls.releases, 1);
    // The closed window goes, and its controller with it.
    EXPECT_TRUE(UiEvents::waitFor([&] { return f.window.isNull() && f.controller.isNull(); }));
}

TEST(KioskPlayerWindow, TheExitButtonAndCtrlWCloseWhileOtherShortcutsGoOn)
{
    {
        FullScreen f(panels({WidgetKind::weather, WidgetKind::clock}));
        f.controller->show();
        EXPECT_FALSE(f.key(Qt::Key_Q, Qt::ControlModifier));
        // Alt+Right must not count as a plain Right, which would start a transition; the next
        // check confirms none began.
        EXPECT_FALSE(f.key(Qt::Key_Right, Qt::AltModifier));
        EXPECT_FALSE(f.player()->isTransitioning());
        EXPECT_FALSE(f.controller->didClose());
        EXPECT_TRUE(f.key(Qt::Key_W, Qt::ControlModifier));
        EXPECT_EQ(f.closes, 1);
    }
    {
        // A fresh player, because the first one has already closed and its counters are spent.
        FullScreen f(panels({WidgetKind::weather, WidgetKind::clock}));
        f.controller->show();
        f.player()->controls()->closeButton()->onClick();
        EXPECT_EQ(f.closes, 1);
        EXPECT_EQ(f.calls.releases, 1);
    }
}

TEST(KioskPlayerWindow, TheWindowTakesTheKioskKeysBeforeThePlayer)
{
    FullScreen f(panels({WidgetKind::weather, WidgetKind::clock, WidgetKind::moon}));
    f.controller->show();
    // Handled once: a second handling by the player would undo the pause.
    EXPECT_TRUE(f.key(Qt::Key_Space));
    EXPECT_TRUE(f.player()->isPaused());
    EXPECT_TRUE(f.key(Qt::Key_Right));
    EXPECT_TRUE(f.player()->isTransitioning());
    // Moves time from 100 to 100.6 without waiting. The clock lambda reads now on each call, so
    // the tick sees the new time and the transition must have ended, leaving index 1. The Left key
    // then goes the same way, at 101.2, back to index 0.
    f.time.now += 0.6;
    f.player()->tick();
    EXPECT_EQ(f.player()->currentIndex(), 1);
    EXPECT_TRUE(f.key(Qt::Key_Left));
    f.time.now += 0.6;
    f.player()->tick();
    EXPECT_EQ(f.player()->currentIndex(), 0);
    EXPECT_FALSE(f.key(Qt::Key_A));
}

TEST(KioskPlayerWindow, AnEmptyPlaylistClosesAtOnceWithoutKeepingTheDisplayAwake)
{
    FullScreen f({});
    f.controller->show();
    EXPECT_TRUE(f.controller->didClose());
    // The callback still runs, so whoever opened the player hears that it ended even though
    // nothing played.
    EXPECT_EQ(f.closes, 1);
    EXPECT_EQ(f.calls.inhibits, 0);
    EXPECT_EQ(f.calls.releases, 0);
    EXPECT_FALSE(f.controller->isMonitoring());
}

TEST(KioskPlayerWindow, ClosingByTheWindowManagerTearsDownToo)
{
    FullScreen f(panels({WidgetKind::weather}));
    f.controller->show();
    // Goes through the window alone, without calling the controller, which must notice the close
    // by itself.
    f.window->close();
    EXPECT_TRUE(f.controller->didClose());
    EXPECT_EQ(f.closes, 1);
    EXPECT_EQ(f.calls.releases, 1);
}

// Out of full screen the player is one of the main window's secondary windows; full screen it
// stands on its own.
TEST(KioskPlayerWindow, OutOfFullScreenItIsTransientForTheWindowItStartedFrom)
{
    QWidget main;
    main.resize(600, 400);
    ASSERT_TRUE(UiEvents::showActive(&main));
    // A secondary window of the main one has the focus: the main window is still the owner.
    QWidget settings(&main, Qt::Window);
    settings.resize(200, 100);
    ASSERT_TRUE(UiEvents::showActive(&settings));

    // Built only once settings is active, so that the owner has to be found from a secondary
    // window up to main.
    FullScreen f(panels({WidgetKind::weather, WidgetKind::clock}));
    EXPECT_EQ(f.controller->owner(), &main);
    f.controller->show();
    // Taken after show(), as a widget has no window handle until its native window is created.
    QWindow* handle = f.window->windowHandle();
    ASSERT_NE(handle, nullptr);

    struct Step {
        const char* state;
        std::function<void()> apply;
        bool transient;
    };
    // The order matters, as each step starts from the state the last one left. The first changes
    // nothing and so checks show() itself; the last proves that a parent once set is cleared
    // again.
    const Step steps[] = {
        {"shown", [] {}, false},
        {"normal", [&] { f.window->showNormal(); }, true},
        {"maximised", [&] { f.window->showMaximized(); }, true},
        {"full screen again", [&] { f.window->showFullScreen(); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        s.apply();
        EXPECT_EQ(handle->transientParent(), s.transient ? main.windowHandle() : nullptr);
    }
}

// The application's shortcuts, Ctrl+Q above all, work while the player has the keys.
TEST(KioskPlayerWindow, CtrlQReachesTheApplicationFromThePlayer)
{
    QWidget main;
    QAction quit(QStringLiteral("Quit"));
    quit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // With the default window context the shortcut would need main to be active, but here the
    // player's window is.
    quit.setShortcutContext(Qt::ApplicationShortcut);
    main.addAction(&quit);
    int quits = 0;
    QObject::connect(&quit, &QAction::triggered, &main, [&] { ++quits; });
    ASSERT_TRUE(UiEvents::showActive(&main));

    FullScreen f(panels({WidgetKind::weather, WidgetKind::clock}));
    f.controller->show();
    // Qt matches shortcuts against the active window, so the key must wait for activation.
    ASSERT_TRUE(UiEvents::waitFor([&] { return f.window->isActiveWindow(); }));
    // QTest offers the press to Qt's shortcut handling before the widget, which is how the action
    // can fire.
    QTest::keyClick(f.player(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(f.controller->didClose());
    // Escape by the same road leaves the player.
    QTest::keyClick(f.player(), Qt::Key_Escape);
    EXPECT_EQ(f.closes, 1);
    EXPECT_EQ(quits, 1);
}

#include "kiosk/KioskPlayerView.h"

#include "KioskTestSupport.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "UiEvents.h"
#include "datawidgets/TemplateStore.h"
#include "kiosk/KioskBackdropView.h"
#include "kiosk/KioskControlsView.h"
#include "kiosk/KioskTileHost.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "tiles/ClockTile.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QPointer>
#include <QTimeZone>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

KioskConfig config(qint64 seconds, bool loops, KioskTransition transition = KioskTransition::slide)
{
    KioskConfig c;
    c.defaultDurationSeconds = seconds;
    c.loops = loops;
    c.transition = transition;
    return c;
}

struct Player {
    PlayerClock time;
    TileCounter tiles;
    std::unique_ptr<KioskPlayerView> view;
    int closes = 0;

    Player(std::vector<WidgetSpec> list, KioskConfig c, QSize size = {1200, 800},
           KioskPlayerView::TileProvider provider = {})
    {
        view = std::make_unique<KioskPlayerView>(
            std::move(list), std::move(c), provider ? provider : tiles.provider(), time.clock());
        view->onClose = [this] { ++closes; };
        view->resize(size);
    }

    // Moves the clock in frame steps, as the timer would.
    void run(double seconds)
    {
        const double end = time.now + seconds;
        while (time.now < end - 1e-9) {
            time.now = std::min(end, time.now + 0.05);
            view->tick();
        }
    }
    // Lets a transition under way finish, in frame steps, up to the frame that ends it.
    void settle()
    {
        while (view->isTransitioning()) {
            time.now += 0.05;
            view->tick();
        }
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        UiEvents::key(view.get(), key, modifiers);
    }
    QString playLabel() const { return view->controls()->playButton()->label(); }
    qreal bar() const { return view->progressView()->progress(); }
};

} // namespace

TEST(KioskPlayer, TwoPanelsWithoutLoopingEndPausedOnTheLastWithTheBarFull)
{
    Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(15, false));
    p.view->start();
    EXPECT_EQ(p.view->counterText(), QStringLiteral("1 / 2"));
    EXPECT_EQ(p.view->titleText(), WidgetKind(WidgetKind::weather).title());

    p.run(15.02);
    EXPECT_TRUE(p.view->isTransitioning());
    // The caption keeps the panel being left, the bar rests at 0 and the clock stands.
    EXPECT_EQ(p.view->counterText(), QStringLiteral("1 / 2"));
    EXPECT_EQ(p.bar(), 0);
    p.run(0.6);
    EXPECT_FALSE(p.view->isTransitioning());
    EXPECT_EQ(p.view->currentIndex(), 1);
    EXPECT_EQ(p.view->counterText(), QStringLiteral("2 / 2"));

    p.run(15.1);
    EXPECT_TRUE(p.view->isPaused());
    EXPECT_EQ(p.view->currentIndex(), 1);
    EXPECT_EQ(p.bar(), 1);
    EXPECT_EQ(p.playLabel(), QStringLiteral("Resume slideshow"));
    EXPECT_EQ(p.view->controls()->playButton()->symbol(), QStringLiteral("play.fill"));
    // The controls stay while paused.
    p.run(10);
    EXPECT_FALSE(p.view->controls()->isHidden());
    EXPECT_EQ(p.view->controls()->opacity(), 1);

    // Left goes back and stays paused there, its bar at 0.
    p.press(Qt::Key_Left);
    p.run(0.6);
    EXPECT_EQ(p.view->currentIndex(), 0);
    EXPECT_TRUE(p.view->isPaused());
    EXPECT_EQ(p.bar(), 0);
}

TEST(KioskPlayer, ResumingAtTheEndOfAPlaylistThatDoesNotLoopGivesTheLastPanelItsTimeAgain)
{
    Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(15, false));
    p.view->start();
    p.run(15.7);
    p.run(15.1);
    ASSERT_TRUE(p.view->isPaused());

    p.press(Qt::Key_Space);
    EXPECT_FALSE(p.view->isPaused());
    EXPECT_EQ(p.playLabel(), QStringLiteral("Pause slideshow"));
    p.run(1);
    EXPECT_FALSE(p.view->isPaused()) << "the playlist ended again at once";
    EXPECT_NEAR(p.view->elapsed(), 1, 1e-6);
    EXPECT_NEAR(p.bar(), 1.0 / 15, 1e-3);
    p.run(14.1);
    EXPECT_TRUE(p.view->isPaused());
}

TEST(KioskPlayer, OnePanelNeverTransitionsAndRestartsItsBar)
{
    for (const bool loops : {true, false}) {
        SCOPED_TRACE(loops);
        Player p(panels({WidgetKind::clock}), config(3, loops));
        p.view->start();
        KioskTileHost* host = p.view->currentHost();
        p.run(2.0);
        EXPECT_NEAR(p.bar(), 2.0 / 3, 1e-3);
        p.run(1.05);
        EXPECT_FALSE(p.view->isTransitioning());
        EXPECT_FALSE(p.view->isPaused());
        EXPECT_LT(p.bar(), 0.05);
        EXPECT_EQ(p.view->currentHost(), host);
        p.press(Qt::Key_Right);
        EXPECT_FALSE(p.view->isTransitioning());
    }
}

TEST(KioskPlayer, LoopingWrapsForwardAndBackwardWithTheSlideFromTheMatchingSide)
{
    Player p(panels({WidgetKind::weather, WidgetKind::clock, WidgetKind::moon}), config(3, true));
    p.view->start();
    const qreal width = p.view->width();

    // Left on the first panel goes to the last, entering from the left.
    p.press(Qt::Key_Left);
    ASSERT_TRUE(p.view->isTransitioning());
    EXPECT_LT(p.view->incomingHost()->frame().right(), 0);
    p.run(0.6);
    EXPECT_EQ(p.view->currentIndex(), 2);

    // The end of the last panel's time slides forward to the first, entering from the right.
    p.run(3.02);
    ASSERT_TRUE(p.view->isTransitioning());
    EXPECT_GT(p.view->incomingHost()->frame().left(), width);
    p.run(0.3);
    const QRectF halfway = p.view->incomingHost()->frame();
    EXPECT_LT(halfway.left(), width);
    p.run(0.3);
    EXPECT_EQ(p.view->currentIndex(), 0);
    EXPECT_EQ(p.view->currentHost()->frame(),
              KioskPlayerView::tileFrame(p.view->currentHost()->frame().size(), p.view->size()));
}

TEST(KioskPlayer, WithoutLoopingTheEndsOfThePlaylistGoNowhere)
{
    Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(15, false));
    p.view->start();
    p.press(Qt::Key_Left);
    EXPECT_FALSE(p.view->isTransitioning());
    p.press(Qt::Key_Right);
    p.run(0.6);
    ASSERT_EQ(p.view->currentIndex(), 1);
    p.press(Qt::Key_Right);
    EXPECT_FALSE(p.view->isTransitioning());
    EXPECT_EQ(p.view->currentIndex(), 1);
}

TEST(KioskPlayer, DuringATransitionOnlyPauseAndExitAct)
{
    Player p(panels({WidgetKind::weather, WidgetKind::clock, WidgetKind::moon}), config(15, true));
    p.view->start();
    p.press(Qt::Key_Right);
    ASSERT_TRUE(p.view->isTransitioning());

    // Left and right (keys and buttons) are ignored until the 0.58 s are over.
    p.run(0.3);
    p.press(Qt::Key_Right);
    p.press(Qt::Key_Left);
    p.view->controls()->nextButton()->onClick();
    p.run(0.25);
    EXPECT_TRUE(p.view->isTransitioning());
    p.run(0.05);
    EXPECT_FALSE(p.view->isTransitioning());
    EXPECT_EQ(p.view->currentIndex(), 1);
    p.press(Qt::Key_Right);
    EXPECT_TRUE(p.view->isTransitioning());

    p.press(Qt::Key_Space);
    EXPECT_TRUE(p.view->isPaused());
    p.press(Qt::Key_Escape);
    EXPECT_EQ(p.closes, 1);
    // The transition still finishes, and the panel then stays paused.
    p.run(0.6);
    EXPECT_EQ(p.view->currentIndex(), 2);
    EXPECT_TRUE(p.view->isPaused());
    p.run(20);
    EXPECT_EQ(p.view->currentIndex(), 2);
}

TEST(KioskPlayer, ModifiedKeysGoOnUnhandled)
{
    Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(15, true));
    p.view->start();
    for (const Qt::KeyboardModifier modifier :
         {Qt::AltModifier, Qt::ControlModifier, Qt::MetaModifier}) {
        EXPECT_FALSE(UiEvents::key(p.view.get(), Qt::Key_Right, modifier));
        EXPECT_FALSE(UiEvents::key(p.view.get(), Qt::Key_Space, modifier));
    }
    EXPECT_FALSE(p.view->isTransitioning());
    EXPECT_FALSE(p.view->isPaused());
    EXPECT_FALSE(UiEvents::key(p.view.get(), Qt::Key_A));
    EXPECT_TRUE(UiEvents::key(p.view.get(), Qt::Key_Right));
}

TEST(KioskPlayer, DataThatArrivesDuringATransitionReachesTheIncomingPanel)
{
    std::vector<WidgetSpec> list = panels({WidgetKind::weather, WidgetKind::clock});
    const QUuid first = list[0].id, second = list[1].id;
    Player p(list, config(15, true));
    p.view->start();

    // Shown: the panel is built anew in place, without touching the clock or the caption.
    p.run(2);
    KioskTileHost* before = p.view->currentHost();
    p.view->refreshData({first});
    EXPECT_EQ(p.tiles.built[first], 2);
    EXPECT_NE(p.view->currentHost(), before);
    EXPECT_NEAR(p.view->elapsed(), 2, 1e-6);
    p.view->refreshData({second});
    EXPECT_EQ(p.tiles.built[second], 0);

    // The incoming panel's data changes while it slides in: rebuilt once, right after.
    p.press(Qt::Key_Right);
    ASSERT_EQ(p.tiles.built[second], 1);
    p.run(0.2);
    p.view->refreshData({second});
    p.view->refreshData({second});
    EXPECT_EQ(p.tiles.built[second], 1);
    p.run(0.4);
    ASSERT_FALSE(p.view->isTransitioning());
    EXPECT_EQ(p.tiles.built[second], 2);

    // A change of the panel being left has nothing left to show.
    p.press(Qt::Key_Left);
    p.view->refreshData({second});
    p.run(0.6);
    EXPECT_EQ(p.tiles.built[second], 2);
    EXPECT_EQ(p.tiles.built[first], 3);
}

TEST(KioskPlayer, PanelTimesAreBoundedAndAStalledClockMovesAQuarterSecond)
{
    struct Case {
        qint64 stored;
        double plays;
    };
    for (const Case c : {Case{2, 3}, Case{900, 600}, Case{25, 25}}) {
        SCOPED_TRACE(c.stored);
        std::vector<WidgetSpec> list = panels({WidgetKind::weather, WidgetKind::clock});
        KioskConfig settings = config(15, true);
        settings.durations[json::uuidText(list[0].id)] = c.stored;
        Player p(list, settings);
        p.view->start();
        p.run(c.plays - 0.1);
        EXPECT_FALSE(p.view->isTransitioning());
        p.run(0.15);
        EXPECT_TRUE(p.view->isTransitioning());
    }

    Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(15, true));
    p.view->start();
    p.run(1);
    p.time.now += 5; // the main thread was blocked, or the machine slept
    p.view->tick();
    EXPECT_NEAR(p.view->elapsed(), 1.25, 1e-6);
    p.time.now -= 3; // a clock that goes back adds nothing
    p.view->tick();
    EXPECT_NEAR(p.view->elapsed(), 1.25, 1e-6);
}

TEST(KioskPlayer, TheCrossfadeAndTheZoomBlendBothPanels)
{
    for (const KioskTransition style : {KioskTransition::fade, KioskTransition::zoom}) {
        SCOPED_TRACE(int(style));
        Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(15, true, style));
        p.view->start();
        KioskTileHost* leaving = p.view->currentHost();
        const QRectF rest = leaving->frame();
        p.press(Qt::Key_Right);
        KioskTileHost* coming = p.view->incomingHost();
        EXPECT_EQ(coming->opacity(), 0);
        const QRectF target =
            KioskPlayerView::tileFrame(coming->baseSize() * coming->tileScale(), p.view->size());
        if (style == KioskTransition::zoom) {
            EXPECT_NEAR(coming->frame().width(), target.width() * 0.93, 0.01);
            EXPECT_NEAR(coming->frame().height(), target.height() * 0.91, 0.01);
        } else {
            EXPECT_EQ(coming->frame(), target);
        }
        p.run(0.3);
        EXPECT_GT(coming->opacity(), 0.2);
        EXPECT_LT(coming->opacity(), 0.95);
        EXPECT_LT(leaving->opacity(), 0.8);
        if (style == KioskTransition::zoom) {
            EXPECT_GT(leaving->frame().width(), rest.width());
        }
        p.run(0.3);
        EXPECT_EQ(p.view->currentHost(), coming);
        EXPECT_EQ(coming->opacity(), 1);
        EXPECT_EQ(coming->frame(), target);
    }
}

TEST(KioskPlayer, TheControlsFadeWhileThePointerRests)
{
    Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(60, true));
    p.view->show();
    p.view->start();
    KioskControlsView* controls = p.view->controls();
    EXPECT_EQ(controls->opacity(), 1);

    // First 4 seconds, then a 0.45-second fade, and the capsule is hidden.
    p.run(3.9);
    EXPECT_EQ(controls->opacity(), 1);
    p.run(0.3);
    EXPECT_LT(controls->opacity(), 1);
    EXPECT_FALSE(controls->isHidden());
    p.run(0.4);
    EXPECT_TRUE(controls->isHidden());

    // A move shows it again, fading in over 0.18 s, and it goes 2.8 s after the last move.
    UiEvents::mouse(p.view.get(), QEvent::MouseMove, {300, 300}, Qt::NoButton);
    EXPECT_FALSE(controls->isHidden());
    p.run(0.2);
    EXPECT_EQ(controls->opacity(), 1);
    p.run(2.0);
    UiEvents::mouse(p.view.get(), QEvent::MouseMove, {310, 300}, Qt::NoButton);
    p.run(2.7);
    EXPECT_EQ(controls->opacity(), 1);
    p.run(0.7);
    EXPECT_TRUE(controls->isHidden());

    // Paused, the capsule comes back and stays.
    p.press(Qt::Key_Space);
    p.run(10);
    EXPECT_FALSE(controls->isHidden());
    EXPECT_EQ(controls->opacity(), 1);
}

TEST(KioskPlayer, ATileIsScaledIntoTheRoomLeftByTheChrome)
{
    const qreal weather = TileMetrics::height(WidgetKind::weather);
    struct Case {
        QSizeF base;
        QSizeF player;
        bool full;
        qreal scale;
    };
    const Case cases[] = {
        {{780, weather},
         {2000, 1200},
         true,
         std::clamp(std::min(1640 / 780.0, 864 / weather), 0.55, 2.0)},
        {{780, weather}, {1000, 700}, false, std::min({800 / 780.0, 532 / weather, 508 / weather})},
        {{780, 300}, {6000, 4000}, true, 2.0},
        {{780, 300}, {6000, 4000}, false, 1.75},
        {{1040, 440}, {400, 1000}, true, 0.55},
        // Too low for the least scale: the room between caption and controls wins.
        {{1040, 440}, {400, 300}, true, 108 / 440.0},
        // The inline player of the 1040 window: the tallest tile keeps clear of the controls.
        {{1040, 440}, {988, 460}, false, 268 / 440.0},
        {{0, 0}, {1000, 1000}, true, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player.width());
        EXPECT_NEAR(KioskPlayerView::kioskScale(c.base, c.player, c.full), c.scale, 1e-9);
    }
    EXPECT_EQ(KioskPlayerView::tileWidth(WidgetKind::pulse), 1040);
    EXPECT_EQ(KioskPlayerView::tileWidth(WidgetKind::weather), 780);
    EXPECT_EQ(KioskPlayerView::tileWidth(WidgetKind::tarot), 816);
    EXPECT_EQ(KioskPlayerView::tileWidth(WidgetKind::brenitTimeline), 1032);

    // Centred, 6 below the middle; clear of the controls; the top margin wins.
    EXPECT_EQ(KioskPlayerView::tileFrame({800, 400}, {1200, 1000}), QRectF(200, 306, 800, 400));
    EXPECT_EQ(KioskPlayerView::tileFrame({800, 400}, {1200, 600}), QRectF(200, 92, 800, 400));
    EXPECT_EQ(KioskPlayerView::tileFrame({800, 500}, {1200, 600}), QRectF(200, 84, 800, 500));
}

// Played in the board, the player is as low as 460 points: every panel stays clear of the
// control capsule at its foot.
TEST(KioskPlayer, InTheBoardEveryPanelStaysClearOfTheControls)
{
    for (const WidgetKind kind : {WidgetKind::pulse, WidgetKind::weather, WidgetKind::calendar,
                                  WidgetKind::brenitTimeline}) {
        SCOPED_TRACE(kind.rawValue().toStdString());
        std::vector<WidgetSpec> list = panels({kind});
        Player p(list, config(15, true), {988, 460});
        p.view->show();
        p.view->start();
        ASSERT_NE(p.view->currentHost(), nullptr);
        EXPECT_LE(p.view->currentHost()->frame().bottom(), p.view->controls()->geometry().top());
    }
}

TEST(KioskPlayer, AResizeRescalesTheShownTileWithoutRebuildingIt)
{
    std::vector<WidgetSpec> list = panels({WidgetKind::weather});
    Player p(list, config(15, true), {1000, 700});
    p.view->show();
    p.view->start();
    KioskTileHost* host = p.view->currentHost();
    const qreal before = host->tileScale();
    p.view->resize(1600, 1100);
    EXPECT_EQ(p.view->currentHost(), host);
    EXPECT_EQ(p.tiles.built[list[0].id], 1);
    EXPECT_GT(host->tileScale(), before);
    EXPECT_EQ(host->frame(),
              KioskPlayerView::tileFrame(host->baseSize() * host->tileScale(), p.view->size()));
}

TEST(KioskPlayer, ADataWidgetIsTitledByItsDefinition)
{
    TempHome home;
    auto templates = std::make_shared<TemplateStore>(home.dataDir() + QStringLiteral("/Widgets"));
    TemplateStore::setSharedForTesting(templates);
    const std::vector<TemplateDefinition> definitions = templates->definitions();
    ASSERT_FALSE(definitions.empty());

    WidgetSpec known = panel(WidgetKind::template_);
    known.config = WidgetConfig{};
    known.config->template_ = TemplateConfig{definitions.front().id};
    WidgetSpec gone = known;
    gone.config->template_ = TemplateConfig{QStringLiteral("no-such-definition")};
    WidgetSpec bare = panel(WidgetKind::template_);
    EXPECT_EQ(KioskPlayerView::displayTitle(known), definitions.front().title);
    EXPECT_EQ(KioskPlayerView::displayTitle(gone), QStringLiteral("Data Widget"));
    EXPECT_EQ(KioskPlayerView::displayTitle(bare), QStringLiteral("Data Widget"));
    EXPECT_EQ(KioskPlayerView::displayTitle(panel(WidgetKind::moon)),
              WidgetKind(WidgetKind::moon).title());
    TemplateStore::setSharedForTesting(nullptr);
}

TEST(KioskPlayer, AnEmptyPlaylistOnlyAsksToClose)
{
    Player p({}, config(15, true));
    p.view->start();
    EXPECT_EQ(p.closes, 1);
    EXPECT_EQ(p.view->currentHost(), nullptr);
    EXPECT_FALSE(p.view->isTimerRunning());
}

TEST(KioskPlayer, NothingRunsWhileThePlayerIsHiddenOrStopped)
{
    Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(15, true));
    p.view->show();
    p.view->start();
    ASSERT_TRUE(UiEvents::waitFor([&] { return p.view->isTimerRunning(); }));
    p.view->hide();
    EXPECT_FALSE(p.view->isTimerRunning());
    p.view->show();
    EXPECT_TRUE(UiEvents::waitFor([&] { return p.view->isTimerRunning(); }));
    p.view->stop();
    EXPECT_FALSE(p.view->isTimerRunning());
    p.view->hide();
    p.view->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.view->isTimerRunning());
}

// The player as it is seen, inline in both windows and full screen, light and dark: the tile
// lies inside the player clear of the caption and the controls, and mid-transition both
// panels are drawn.
TEST(KioskPlayer, DrawsItsPanelsAndChromeAtTheSizesUsersGet)
{
    bool dark = false;
    Palette::setDarkProvider([&] { return dark; });
    struct Case {
        QSize size;
        QString name;
    };
    const Case cases[] = {
        {{1268, 550}, "inline-1320"}, {{988, 550}, "inline-1040"}, {{2000, 1200}, "full-2000"}};
    for (const Case& c : cases) {
        for (const bool isDark : {false, true}) {
            dark = isDark;
            // A live clock tile and a weather tile still loading.
            Player p(panels({WidgetKind::clock, WidgetKind::weather}),
                     config(15, true, KioskTransition::slide), c.size,
                     [](const WidgetSpec& spec) -> TileView* {
                         if (spec.kind == WidgetKind::clock)
                             return new ClockTile(ClockConfig{}, std::nullopt, std::nullopt,
                                                  QTimeZone::systemTimeZone());
                         return new SkeletonTile(spec.kind);
                     });
            p.view->start();
            const QString stem =
                QStringLiteral("kiosk-png/player-%1-%2").arg(c.name, isDark ? "dark" : "light");
            const QImage rest = RenderHelper::render(p.view.get());
            ASSERT_TRUE(rest.save(TestOutput::path(stem + QStringLiteral(".png"))));
            const QRectF frame = p.view->currentHost()->frame();
            EXPECT_GE(frame.top(), 84);
            EXPECT_LE(frame.bottom(), c.size.height() - 108 + 0.5);
            EXPECT_GE(frame.left(), 0);
            EXPECT_LE(frame.right(), c.size.width());
            // The card is drawn where the host stands: its centre is not the backdrop.
            const QColor backdrop = RenderHelper::colorAt(rest, 8, c.size.height() / 2);
            const QColor card =
                RenderHelper::colorAt(rest, int(frame.center().x()), int(frame.top() + 20));
            EXPECT_NE(card, backdrop);

            p.press(Qt::Key_Right);
            p.run(0.08);
            const QImage moving = RenderHelper::render(p.view.get());
            ASSERT_TRUE(moving.save(TestOutput::path(stem + QStringLiteral("-moving.png"))));
            EXPECT_NE(moving, rest);
        }
    }
    Palette::setDarkProvider({});
}

// A tile's own animations (a clock's seconds, a placeholder's pulse) run while the player
// shows it, and stop with the player.
TEST(KioskPlayer, AShownPanelCountsAsVisibleToItsTile)
{
    Player p(panels({WidgetKind::weather}), config(15, true));
    p.view->show();
    p.view->start();
    TileView* tile = p.view->currentHost()->tile();
    ASSERT_TRUE(UiEvents::waitFor([&] { return AnimationVisibilityMonitor::isVisible(tile); }));
    p.view->hide();
    EXPECT_FALSE(AnimationVisibilityMonitor::isVisible(tile));
}

TEST(KioskPlayer, TheCapsuleButtonsActOnAClickOrAnAccessiblePress)
{
    Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(15, true));
    p.view->show();
    p.view->start();
    KioskControlsView* controls = p.view->controls();
    UiEvents::click(controls->playButton(), {18, 18});
    EXPECT_TRUE(p.view->isPaused());
    UiEvents::click(controls->nextButton(), {18, 18});
    EXPECT_TRUE(p.view->isTransitioning());

    QAccessibleInterface* exit = QAccessible::queryAccessibleInterface(controls->closeButton());
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->role(), QAccessible::Button);
    EXPECT_EQ(exit->text(QAccessible::Name), QStringLiteral("Exit Kiosk"));
    exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(UiEvents::waitFor([&] { return p.closes == 1; }));
}

TEST(KioskPlayer, TheBarStepsOncePerDevicePixelOfItsWidth)
{
    struct Case {
        double seconds;
        qreal pixels;
        int interval;
    };
    const Case cases[] = {
        {15, 1200, 50},                  // 12.5 ms a pixel: no faster than a frame
        {60, 1200, 50},                  // exactly one pixel a frame
        {60, 600, 100},                  // a narrower bar steps less often
        {30, 200, 150}, {120, 300, 250}, // 400 ms a pixel: held at the clock's largest step
        {15, 0, 50},                     // not laid out yet
        {0, 1200, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KioskPlayerView::progressIntervalMs(c.seconds, c.pixels), c.interval)
            << c.seconds << " s over " << c.pixels << " px";

    // The player frames during the controls' fade and a transition, else paces the bar.
    Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(60, true), {600, 400});
    p.view->start();
    p.run(6);
    ASSERT_TRUE(p.view->controls()->isHidden());
    const qreal dpr = p.view->progressView()->devicePixelRatioF();
    EXPECT_EQ(p.view->timerInterval(), KioskPlayerView::progressIntervalMs(60, 600 * dpr));
    EXPECT_GT(p.view->timerInterval(), KioskPlayerView::frameIntervalMs);
    p.view->next();
    EXPECT_EQ(p.view->timerInterval(), KioskPlayerView::frameIntervalMs);
    p.run(0.6);
    EXPECT_FALSE(p.view->isTransitioning());
}

TEST(KioskPlayer, TheBarRepaintsOnlyTheColumnsItsFillMovesOver)
{
    KioskProgressView bar;
    bar.resize(1000, 3);
    const qreal dpr = bar.devicePixelRatioF();
    struct Case {
        qreal from, to;
        bool empty;
    };
    const Case cases[] = {
        {0.1001 / dpr, 0.1002 / dpr, true}, // within one device pixel
        {0.25, 0.5, false},
        {0.5, 0.25, false}, // back (a new panel): the same columns
        {0.999, 1.0, false},
    };
    for (const Case& c : cases) {
        const QRect span = bar.changedSpan(c.from, c.to);
        EXPECT_EQ(span.isEmpty(), c.empty) << c.from << " to " << c.to;
        if (c.empty)
            continue;
        const qreal lo = std::min(c.from, c.to) * 1000, hi = std::max(c.from, c.to) * 1000;
        EXPECT_TRUE(bar.rect().contains(span)) << c.from << " to " << c.to;
        EXPECT_LE(span.left(), lo);
        EXPECT_GE(span.right() + 1, hi);
        EXPECT_LE(span.width(), hi - lo + 2);
        EXPECT_EQ(span.height(), 3);
    }

    // Shown in a player, a step of the bar repaints its strip and nothing below it.
    Player p(panels({WidgetKind::weather}), config(60, true), {800, 500});
    p.view->show();
    p.view->start();
    ASSERT_TRUE(UiEvents::waitFor(
        [&] { return p.view->windowHandle() && p.view->windowHandle()->isExposed(); }));
    p.run(6);
    QCoreApplication::processEvents();
    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } backdrop, progress;
    p.view->backdrop()->installEventFilter(&backdrop);
    p.view->progressView()->installEventFilter(&progress);
    p.run(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(progress.region.isEmpty());
    EXPECT_TRUE(
        QRegion(p.view->progressView()->geometry()).contains(backdrop.region.boundingRect()) ||
        backdrop.region.isEmpty())
        << "backdrop repainted at " << backdrop.region.boundingRect().y();
    EXPECT_LT(progress.region.boundingRect().width(), 800);
}

namespace {

// A tile that draws only what it is given, so every paint it gets was asked for by the player.
class StillTile : public TileView {
public:
    explicit StillTile(WidgetKind kind)
        : TileView(kind, kind.title(), kind.symbol(), std::nullopt,
                   TintColor(Palette::token(Palette::accentToken(kind))), TileMetrics::height(kind))
    {
    }
};

// Paint events of the widgets under each of a few roots.
struct PaintTally : QObject {
    std::vector<QPointer<QWidget>> roots;
    std::vector<int> counts;
    explicit PaintTally(std::vector<QWidget*> of)
    {
        for (QWidget* w : of)
            roots.emplace_back(w);
        counts.assign(roots.size(), 0);
        qApp->installEventFilter(this);
    }
    ~PaintTally() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] && (roots[i] == widget || roots[i]->isAncestorOf(widget)))
                ++counts[i];
        return false;
    }
};

} // namespace

// Between transitions only the bar moves: the tile is drawn into the stage's picture once and
// again only when it repaints itself, and the backdrop's gradients once per panel accent.
TEST(KioskPlayer, TheTileAndTheBackdropAreDrawnOncePerChangeNotPerFrame)
{
    Player p(panels({WidgetKind::weather, WidgetKind::clock}), config(15, true), {1200, 800},
             [](const WidgetSpec& spec) -> TileView* { return new StillTile(spec.kind); });
    p.view->show();
    p.view->start();
    ASSERT_TRUE(UiEvents::waitFor(
        [&] { return p.view->windowHandle() && p.view->windowHandle()->isExposed(); }));
    const auto frames = [&](double seconds) {
        const double end = p.time.now + seconds;
        while (p.time.now < end - 1e-9) {
            p.time.now = std::min(end, p.time.now + 0.05);
            p.view->tick();
            QCoreApplication::processEvents();
        }
    };
    frames(0.5);
    KioskBackdropView* backdrop = p.view->backdrop();
    const int backdropRenders = backdrop->renderCount();
    EXPECT_EQ(backdropRenders, 1);

    TileView* first = p.view->currentHost()->tile();
    PaintTally resting({first, p.view->progressView()});
    frames(3);
    EXPECT_GT(resting.counts[1], 10) << "the bar moves";
    EXPECT_EQ(resting.counts[0], 0) << "the tile was drawn again while only the bar moved";
    EXPECT_EQ(backdrop->renderCount(), backdropRenders);

    // The tile's own repaint (new data, its clock) reaches the screen.
    first->update();
    EXPECT_TRUE(UiEvents::waitFor([&] { return resting.counts[0] >= 1; }));

    // A slide moves the pictures: the panel being left is not drawn again, the incoming one
    // about once, and the backdrop takes the new accent once.
    PaintTally sliding({first});
    p.view->next();
    ASSERT_TRUE(p.view->isTransitioning());
    PaintTally incoming({p.view->incomingHost()->tile()});
    frames(KioskPlayerView::transitionSeconds + 0.1);
    ASSERT_FALSE(p.view->isTransitioning());
    EXPECT_EQ(sliding.counts[0], 0);
    EXPECT_GE(incoming.counts[0], 1);
    EXPECT_LE(incoming.counts[0], 3);
    EXPECT_EQ(backdrop->renderCount(), backdropRenders + 1);
}

TEST(KioskBackdrop, DrawsItsGradientsAgainOnlyWhenWhatTheyShowChanges)
{
    KioskBackdropView backdrop;
    backdrop.resize(640, 400);
    backdrop.setAccent(Palette::accent(WidgetKind::weather));
    const auto paint = [&](QRect part) {
        QImage image(backdrop.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        backdrop.render(&image, part.topLeft(), QRegion(part));
        return image;
    };
    const QImage whole = paint(backdrop.rect());
    ASSERT_EQ(backdrop.renderCount(), 1);

    struct Case {
        const char* change;
        std::function<void()> apply;
        int renders;
    };
    const Case cases[] = {
        {"a repaint of a part", [] {}, 0},
        {"the same accent again", [&] { backdrop.setAccent(Palette::accent(WidgetKind::weather)); },
         0},
        {"another accent", [&] { backdrop.setAccent(Palette::accent(WidgetKind::stocks)); }, 1},
        {"another size", [&] { backdrop.resize(800, 500); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const int before = backdrop.renderCount();
        c.apply();
        paint(QRect(10, 10, 100, 40));
        EXPECT_EQ(backdrop.renderCount() - before, c.renders);
    }

    // A part copied from the picture matches the whole drawn at once.
    KioskBackdropView fresh;
    fresh.resize(640, 400);
    fresh.setAccent(Palette::accent(WidgetKind::weather));
    QImage part(fresh.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    const QRect corner(600, 360, 40, 40);
    fresh.render(&part, corner.topLeft(), QRegion(corner));
    EXPECT_EQ(part.copy(corner), whole.copy(corner));
}

// The panel moves on by its own timer, set for what is left of its time whenever it plays; a
// paused panel keeps nothing running once the controls have faded in.
TEST(KioskPlayer, ThePanelWaitsOnItsOwnTimerForWhatIsLeftOfItsTime)
{
    std::vector<WidgetSpec> list = panels({WidgetKind::weather, WidgetKind::clock});
    KioskConfig settings = config(15, true);
    settings.durations[json::uuidText(list[1].id)] = 20;
    Player p(list, settings);
    p.view->show();
    p.view->start();
    ASSERT_TRUE(UiEvents::waitFor([&] { return p.view->isPanelTimerRunning(); }));
    EXPECT_EQ(p.view->panelTimerInterval(), 15000);

    p.run(5);
    p.view->togglePause();
    EXPECT_FALSE(p.view->isPanelTimerRunning());
    p.run(1); // the controls fade in
    EXPECT_FALSE(p.view->isTimerRunning()) << "a paused panel still wakes for frames";
    p.view->togglePause();
    EXPECT_TRUE(p.view->isPanelTimerRunning());
    EXPECT_NEAR(p.view->panelTimerInterval(), 10000, 1);

    // Out of sight nothing waits; back in sight the rest of the time is waited for.
    p.view->hide();
    EXPECT_FALSE(p.view->isPanelTimerRunning());
    EXPECT_FALSE(p.view->isTimerRunning());
    p.view->show();
    ASSERT_TRUE(UiEvents::waitFor([&] { return p.view->isPanelTimerRunning(); }));
    EXPECT_NEAR(p.view->panelTimerInterval(), 10000, 1);

    // Fired early (the frames before it were held to a quarter second), it waits again for
    // what is left; fired when the time is up, the next panel comes, with its own time.
    p.time.now += 5;
    p.view->panelTimeUp();
    EXPECT_FALSE(p.view->isTransitioning());
    EXPECT_NEAR(p.view->elapsed(), 5.25, 1e-6);
    EXPECT_NEAR(p.view->panelTimerInterval(), 9750, 1);
    p.run(9.7);
    p.time.now += 0.05;
    p.view->panelTimeUp();
    EXPECT_TRUE(p.view->isTransitioning());
    EXPECT_FALSE(p.view->isPanelTimerRunning()) << "the time stands during a transition";
    p.run(KioskPlayerView::transitionSeconds + 0.05);
    ASSERT_FALSE(p.view->isTransitioning());
    EXPECT_EQ(p.view->currentIndex(), 1);
    EXPECT_TRUE(p.view->isPanelTimerRunning());
    EXPECT_EQ(p.view->panelTimerInterval(), 20000);
}

// Every panel plays its whole time from the moment it is in place: from the start, after a
// skip either way, after its own transition, and after a pause, whose time does not count.
// Its timer waits for all of that time, and the frames move it on only once it is over.
TEST(KioskPlayer, EveryPanelPlaysItsWholeTimeAfterASkipAPauseOrATransition)
{
    std::vector<WidgetSpec> list =
        panels({WidgetKind::weather, WidgetKind::clock, WidgetKind::moon, WidgetKind::calculator});
    KioskConfig settings = config(15, true);
    settings.durations[json::uuidText(list[0].id)] = 10;
    settings.durations[json::uuidText(list[1].id)] = 4;
    struct Case {
        const char* name;
        std::function<void(Player&)> lead;
        int index;
        double seconds; // what is left of the panel's time once the lead is over
    };
    const Case cases[] = {
        {"from the start", [](Player&) {}, 0, 10},
        {"Right 3.5 s in",
         [](Player& p) {
             p.run(3.5);
             p.press(Qt::Key_Right);
             p.settle();
         },
         1, 4},
        {"Left 3.5 s in",
         [](Player& p) {
             p.run(3.5);
             p.press(Qt::Key_Left);
             p.settle();
         },
         3, 15},
        {"its own transition", [](Player& p) { p.run(10), p.settle(); }, 1, 4},
        {"Right, then Right again 1.5 s in",
         [](Player& p) {
             p.run(3.5);
             p.press(Qt::Key_Right);
             p.settle();
             p.run(1.5);
             p.press(Qt::Key_Right);
             p.settle();
         },
         2, 15},
        {"Right while paused, then resumed",
         [](Player& p) {
             p.run(3.5);
             p.press(Qt::Key_Space);
             p.run(2);
             p.press(Qt::Key_Right);
             p.settle();
             p.run(3);
             p.press(Qt::Key_Space);
         },
         1, 4},
        {"paused during the transition after a skip",
         [](Player& p) {
             p.run(3.5);
             p.press(Qt::Key_Right);
             p.run(0.2);
             p.press(Qt::Key_Space);
             p.run(5);
             p.press(Qt::Key_Space);
         },
         1, 4},
        {"paused 5 s, 1 s into the panel after a skip",
         [](Player& p) {
             p.run(3.5);
             p.press(Qt::Key_Right);
             p.settle();
             p.run(1);
             p.press(Qt::Key_Space);
             p.run(5);
             p.press(Qt::Key_Space);
         },
         1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player p(list, settings);
        p.view->show();
        p.view->start();
        c.lead(p);
        ASSERT_FALSE(p.view->isTransitioning());
        ASSERT_FALSE(p.view->isPaused());
        ASSERT_EQ(p.view->currentIndex(), c.index);
        ASSERT_TRUE(UiEvents::waitFor([&] { return p.view->isPanelTimerRunning(); }));
        EXPECT_NEAR(p.view->panelTimerInterval(), c.seconds * 1000, 1);
        double played = 0;
        while (!p.view->isTransitioning() && played < 60) {
            p.run(0.05);
            played += 0.05;
        }
        EXPECT_NEAR(played, c.seconds, 0.026);
        EXPECT_EQ(p.view->counterText(), QString::number(c.index + 1) + QStringLiteral(" / 4"));
    }
}

// The shadow's blur is the costly part of a host: panels that come round again, or are built
// anew for new data, reuse the blur of their size.
TEST(KioskTileHost, AShadowIsBlurredOncePerSize)
{
    const auto host = [](WidgetKind kind, qreal height) {
        auto* tile = new StillTile(kind);
        return std::make_unique<KioskTileHost>(
            tile, QSizeF(KioskPlayerView::tileWidth(kind), height), 1.0);
    };
    // A height no other test uses, so the first host of it blurs.
    const int before = KioskTileHost::shadowsDrawn();
    const auto first = host(WidgetKind::weather, 333);
    EXPECT_EQ(KioskTileHost::shadowsDrawn(), before + 1);
    const auto again = host(WidgetKind::weather, 333);
    EXPECT_EQ(KioskTileHost::shadowsDrawn(), before + 1);
    const auto other = host(WidgetKind::weather, 334);
    EXPECT_EQ(KioskTileHost::shadowsDrawn(), before + 2);

    // The blur spreads the card's edge: darkest inside, fading out beyond it, nothing far off.
    const QList<QGraphicsItem*> children = first->childItems();
    ASSERT_EQ(children.size(), 1);
    QImage shadow(children[0]->boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter painter(&shadow);
        painter.translate(-children[0]->boundingRect().topLeft());
        children[0]->paint(&painter, nullptr, nullptr);
    }
    const int pad = int(KioskTileHost::shadowRadius) + 4;
    const int middle = shadow.height() / 2;
    const int inside = qAlpha(shadow.pixel(shadow.width() / 2, middle));
    const int edge = qAlpha(shadow.pixel(pad, middle));
    const int outside = qAlpha(shadow.pixel(pad - int(KioskTileHost::shadowRadius) / 2, middle));
    EXPECT_NEAR(inside, int(255 * KioskTileHost::shadowOpacity), 2);
    EXPECT_LT(edge, inside);
    EXPECT_GT(edge, 0);
    EXPECT_LT(outside, edge);
    EXPECT_EQ(qAlpha(shadow.pixel(0, 0)), 0);
}

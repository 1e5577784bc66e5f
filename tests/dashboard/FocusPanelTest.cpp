/*
 * Tests the magnified copy of a tile that floats over the dashboard window. The first two tests
 * check the static size and position arithmetic with fixed rectangles, without opening a window.
 * The others open real panels over a host widget and check how the copy is held and replaced, and
 * which events close the panel: Esc, the close button or loss of activation. The onClose callback
 * arrives later through the event loop, so those tests process events before they count it.
 */
#include "dashboard/WidgetFocusWindowController.h"

#include "look/IconButton.h"
#include "look/Palette.h"
#include "look/TileView.h"

#include "UiEvents.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Focus = WidgetFocusWindowController;

// The tile has no parent and the tests never delete it; they hand it to the focus controller,
// which disposes of it when another takes its place.
TileView* makeTile(qreal height)
{
    auto* tile = new TileView(WidgetKind::clock, QStringLiteral("Clock"), QStringLiteral("clock"),
                              std::nullopt, Palette::token(PaletteToken::system), height);
    // Set only so that the panel test can see the controller clear it.
    tile->dragIdentifier = QUuid::createUuid();
    return tile;
}

// Records the keys that reach it.
class KeyTarget : public QWidget {
public:
    int keys = 0;

protected:
    // Doesn't call the base class, so the count is exactly the number of key presses that got past
    // the panel's Esc handling.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

} // namespace

// The wanted width is twice the source width, at least 420, then limited by the room. Both rooms
// named here fit nine tenths of the host's width less 40: 1320 gives 1188 - 40 = 1148, and 300
// gives 270 - 40 = 230.
TEST(FocusPanelTest, CopyWidthFollowsTheTileWithinTheRoomOfTheHost)
{
    const QRectF screen(0, 0, 1440, 900);
    const QRectF host(60, 0, 1320, 900);
    const std::vector<std::pair<qreal, qreal>> cases = {
        {400, 800},                     // room 1148, wanted 800
        {Focus::sourceWidth(100), 920}, // a narrow tile counts as 460
        {150, 420},                     // wanted 300, raised to 420
        {700, 1148},                    // wanted 1400, limited by the room
    };
    for (const auto& [source, width] : cases)
        EXPECT_EQ(Focus::tileWidthFor(host, screen, source), width) << source;
    // A source of 121 is taken as it is, while 100 is replaced by 460, so the row above expects 2
    // x 460 = 920.
    EXPECT_EQ(Focus::sourceWidth(121), 121);
    // A narrow host: room 230, raised to 360 whatever the tile.
    EXPECT_EQ(Focus::tileWidthFor(QRectF(0, 0, 300, 600), screen, 400), 360);
    EXPECT_EQ(Focus::tileWidthFor(QRectF(0, 0, 300, 600), screen, 100), 360);
    // The panel adds 40 to the tile's width and 64 to its height.
    EXPECT_EQ(Focus::panelSize(800, 300), QSizeF(840, 364));
}

TEST(FocusPanelTest, PanelIsCentredOnTheHostInsideTheVisibleFrame)
{
    const QRectF screen(0, 25, 1440, 875);
    // The host's centre is (600, 450); taking off half the panel, 420 and 182, leaves (180, 268).
    EXPECT_EQ(Focus::origin(QRectF(100, 100, 1000, 700), screen, QSizeF(840, 364)),
              QPointF(180, 268));
    // Held 16 points inside the frame.
    EXPECT_EQ(Focus::origin(QRectF(-400, 500, 600, 700), screen, QSizeF(840, 364)),
              QPointF(16, 900 - 364 - 16));
    // Taller than the visible frame: 16 points below its top edge.
    EXPECT_EQ(Focus::origin(QRectF(100, 100, 1000, 700), screen, QSizeF(840, 1200)).y(), 41);
}

TEST(FocusPanelTest, PanelHoldsAPassiveCopyAndGrowsDownwardWithIt)
{
    QWidget host;
    host.setGeometry(0, 0, 700, 500);
    host.show();
    TileView* tile = makeTile(200);
    Focus focus(QUuid::createUuid(), WidgetKind::clock, tile, 300, &host);
    const QRectF visible = host.screen()->availableGeometry();
    // The real screen differs between machines, so the expected width is computed from it and not
    // written as a number.
    const qreal width = Focus::tileWidthFor(host.frameGeometry(), visible, 300);
    EXPECT_EQ(focus.tileWidth(), std::round(width));
    FocusPanel* panel = focus.panel();
    EXPECT_EQ(panel->size(), QSize(int(focus.tileWidth()) + 40, 264));
    EXPECT_TRUE(panel->isWindow());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Clock — Magnified"));
    EXPECT_TRUE(tile->isPreview());
    EXPECT_FALSE(tile->dragIdentifier);
    // The margins behind the 40 and 64: 20 on each side, 46 above the tile and 18 below it.
    EXPECT_EQ(tile->geometry(), QRect(20, 46, int(focus.tileWidth()), 200));
    EXPECT_EQ(focus.closeButton()->geometry(), QRect(panel->width() - 36, 14, 18, 18));

    focus.showWindow();
    // Read after showing, so the later comparisons start from where the window really stands.
    const QRect before = panel->geometry();
    QPointer<TileView> first = tile;
    focus.setTile(makeTile(200), true);
    EXPECT_EQ(panel->geometry(), before);
    // The tile is 40 taller, so the panel goes from 264 to 304 while its top left corner stays
    // put.
    focus.setTile(makeTile(240), true);
    EXPECT_EQ(panel->geometry(), QRect(before.topLeft(), QSize(before.width(), 304)));
    EXPECT_EQ(focus.content()->height(), 304);
    // Objects given to deleteLater() go only when this event is delivered, and no event loop is
    // running here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST(FocusPanelTest, EscClosesThePanelAndGoesNoFurther)
{
    KeyTarget host;
    host.setGeometry(0, 0, 700, 500);
    host.show();
    Focus focus(QUuid::createUuid(), WidgetKind::clock, makeTile(200), 300, &host);
    int closed = 0;
    focus.onClose = [&] { ++closed; };
    focus.showWindow();

    UiEvents::key(&host, Qt::Key_A);
    EXPECT_EQ(host.keys, 1);
    EXPECT_TRUE(focus.panel()->isVisible());
    // The key is sent to the host and not to the panel, yet the panel closes and the host's count
    // stays at 1.
    UiEvents::key(&host, Qt::Key_Escape);
    EXPECT_EQ(host.keys, 1);
    EXPECT_FALSE(focus.panel()->isVisible());
    EXPECT_EQ(closed, 0); // after the event has been handled
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1);
    UiEvents::key(&host, Qt::Key_Escape);
    EXPECT_EQ(host.keys, 2); // the monitor is gone with the panel
    // Closing a panel that is already closed must not report a second time.
    focus.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1);
}

TEST(FocusPanelTest, EscOverAnOpenMenuClosesTheMenuOnly)
{
    KeyTarget host;
    host.setGeometry(0, 0, 700, 500);
    host.show();
    Focus focus(QUuid::createUuid(), WidgetKind::clock, makeTile(200), 300, &host);
    focus.showWindow();
    QMenu menu(&host);
    menu.addAction(QStringLiteral("Refresh"));
    menu.popup(host.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(UiEvents::waitFor([&] { return QApplication::activePopupWidget() == &menu; }));

    // The open menu takes the first Esc for itself; only the next one, with no menu left, reaches
    // the panel.
    UiEvents::key(&menu, Qt::Key_Escape);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(focus.panel()->isVisible());
    UiEvents::key(&host, Qt::Key_Escape);
    EXPECT_FALSE(focus.panel()->isVisible());
}

TEST(FocusPanelTest, CloseButtonAndLosingActivationClose)
{
    QWidget host;
    host.setGeometry(0, 0, 700, 500);
    ASSERT_TRUE(UiEvents::showActive(&host));
    {
        // The block destroys the first controller before the second is made on the same host.
        Focus focus(QUuid::createUuid(), WidgetKind::clock, makeTile(200), 300, &host);
        focus.showWindow();
        UiEvents::click(focus.closeButton(), {9, 9});
        EXPECT_FALSE(focus.panel()->isVisible());
        EXPECT_FALSE(focus.isOpen());
    }
    Focus focus(QUuid::createUuid(), WidgetKind::clock, makeTile(200), 300, &host);
    int closed = 0;
    focus.onClose = [&] { ++closed; };
    focus.showWindow();
    // The panel must have become active first, or there would be no activation to lose when the
    // host is activated.
    ASSERT_TRUE(UiEvents::waitFor([&] { return focus.panel()->isActiveWindow(); }));
    host.activateWindow(); // a click on the main window
    ASSERT_TRUE(UiEvents::waitFor([&] { return closed == 1; }));
    EXPECT_FALSE(focus.panel()->isVisible());
}

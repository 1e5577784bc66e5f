/*
 * Checks the strip of board tabs and its timer pill on two levels: the static layout and text
 * functions with plain numbers, then live widgets driven by clicks, menu items and accessibility
 * actions. The widgets report through callbacks such as onSelectBoard and onTimerTap, which the
 * tests record in local variables and compare. Results of menu items and accessible actions are
 * awaited through the event loop, while clicks are checked straight away. Timer texts are measured
 * against a fixed moment, so they do not depend on when the tests run.
 */
#include "dashboard/BoardSwitcherView.h"

#include "look/IconButton.h"

#include "UiEvents.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each call draws a new id, so boards can only be matched by the id kept in the test's own vector,
// not by building an equal board again.
DashboardBoard board(const QString& name, BoardKind kind = BoardKind::grid)
{
    DashboardBoard result;
    result.id = QUuid::createUuid();
    result.name = name;
    result.kind = kind;
    return result;
}

// A hidden tab is an empty optional and is skipped, so the size of the result is also the number
// of tabs shown.
std::vector<qreal> shownXs(const BoardSwitcherView::Layout& layout)
{
    std::vector<qreal> xs;
    for (const auto& tab : layout.tabs)
        if (tab)
            xs.push_back(tab->x());
    return xs;
}

// End dates are built from this instant, and it is also handed to the display function and the
// pill's clock as the present.
const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

} // namespace

TEST(BoardSwitcherViewTest, StripLaysOutCaptionCapsuleTabsAndButtons)
{
    // The capsule starts at the caption's width plus 12, so at 52, and the first tab 4 inside it.
    // Tabs follow 3 apart: 56, 56 + 80 + 3 = 139, then 222. The last one ends at 302 and the plus
    // button stands 8 after it.
    const auto three = BoardSwitcherView::layout(800, 40, {80, 80, 80}, 0);
    EXPECT_EQ(three.caption, QRectF(2, 8, 40, 14));
    // Three tabs and two gaps take 246; the other 64 are padding and buttons, 4 + 8 + 22 + 2 + 22
    // + 6.
    EXPECT_EQ(three.capsule, QRectF(52, 1, 310, 28));
    EXPECT_EQ(shownXs(three), (std::vector<qreal>{56, 139, 222}));
    EXPECT_EQ(three.tabs[0], QRectF(56, 3, 80, 24));
    EXPECT_EQ(three.plusButton, QRectF(310, 4, 22, 22));
    EXPECT_EQ(three.menuButton, QRectF(334, 4, 22, 22));
    EXPECT_FALSE(three.pill);

    const auto none = BoardSwitcherView::layout(800, 40, {}, 0);
    // Without tabs the capsule is wider than the 64 that its padding and buttons take.
    EXPECT_EQ(none.capsule.width(), 96);
    EXPECT_TRUE(none.tabs.empty());
}

TEST(BoardSwitcherViewTest, TabsShrinkWidestFirstAndHideWhenNothingFits)
{
    // The capsule may take 400 - 52 = 348, which leaves 348 - 64 - 6 = 278 for three tabs that
    // want 314. The missing 36 come off the widest alone, since 114 is still above the next width,
    // 100.
    const auto shrunk = BoardSwitcherView::layout(400, 40, {150, 100, 64}, 0);
    EXPECT_EQ(shrunk.capsule.width(), 348);
    EXPECT_EQ(shrunk.tabWidths, (std::vector<qreal>{114, 100, 64}));
    EXPECT_EQ(shownXs(shrunk).size(), 3u);

    // Room for tabs is 248 - 64 = 184. Tabs stop shrinking at 64, where three need 198 and two
    // need 131, so two are shown.
    const auto crowded = BoardSwitcherView::layout(300, 40, {100, 100, 100, 100}, 0);
    EXPECT_EQ(crowded.capsule.width(), 248);
    // Widths are kept for hidden tabs too, so the indexes of tabWidths and tabs both match the
    // boards.
    EXPECT_EQ(crowded.tabWidths, (std::vector<qreal>{64, 64, 64, 64}));
    EXPECT_EQ(shownXs(crowded), (std::vector<qreal>{56, 123}));
    EXPECT_FALSE(crowded.tabs[2]);
    EXPECT_FALSE(crowded.tabs[3]);

    // A shown pill takes its width and 14 points from the capsule's room.
    const auto withPill = BoardSwitcherView::layout(400, 40, {150, 100, 64}, 70);
    EXPECT_EQ(withPill.capsule.width(), 400 - 52 - 84);
    // The pill ends at the strip's right edge: 400 - 70 = 330.
    EXPECT_EQ(withPill.pill, QRectF(330, 3, 70, 24));
}

TEST(BoardSwitcherViewTest, TabsAndMenuSelectTheSameBoard)
{
    std::vector<DashboardBoard> boards = {board("Today"), board("Kiosk", BoardKind::kiosk),
                                          board("Markets")};
    BoardSwitcherView strip(boards, boards[2].id);
    strip.resize(800, 30);
    strip.show();
    std::vector<QUuid> chosen;
    // The callback only records the id and never gives the strip a new active board, so the third
    // tab has to stay selected throughout.
    strip.onSelectBoard = [&](QUuid id) { chosen.push_back(id); };
    int created = 0;
    strip.onNewBoard = [&] { ++created; };

    ASSERT_EQ(strip.tabs().size(), 3u);
    EXPECT_TRUE(strip.tabs()[2]->isSelected());
    EXPECT_FALSE(strip.tabs()[0]->isSelected());
    EXPECT_TRUE(strip.tabs()[1]->isKiosk());
    EXPECT_EQ(strip.tabs()[1]->toolTip(), QStringLiteral("Kiosk · Kiosk board"));
    EXPECT_EQ(BoardTabView::naturalWidth(QStringLiteral("Kiosk Wall"), true),
              BoardTabView::naturalWidth(QStringLiteral("Kiosk Wall"), false) + 14);
    // A one-letter name gets the minimum width, the same 64 at which the layout stops shrinking
    // tabs.
    EXPECT_EQ(BoardTabView::naturalWidth(QStringLiteral("A"), false), 64);

    UiEvents::click(strip.tabs()[1], {10, 10});
    EXPECT_TRUE(strip.tabs()[2]->isSelected()); // a click changes nothing by itself
    // The caller owns the menu, and its actions are triggered here without the menu being shown.
    std::unique_ptr<QMenu> menu(strip.makeBoardMenu());
    // The active board is one of many: radio marks ("(x)", "( )"), as in the main Boards
    // menu, never an empty check box beside the other boards.
    QStringList titles;
    for (QAction* action : menu->actions()) {
        QString line = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (action->isCheckable()) {
            const bool radio = action->actionGroup() && action->actionGroup()->isExclusive();
            const char* mark = radio ? (action->isChecked() ? " (x)" : " ( )")
                                     : (action->isChecked() ? " [x]" : " [ ]");
            line += QString::fromLatin1(mark);
        }
        titles << line;
    }
    EXPECT_EQ(titles,
              QStringList({"Today ( )", "Kiosk ( )", "Markets (x)", "-", "New Board…",
                           "New Kiosk Board", "Duplicate Current Board", "Manage Boards…"}));
    // Exclusiveness holds only within one group, so the first and third boards have to share
    // theirs.
    EXPECT_EQ(menu->actions()[0]->actionGroup(), menu->actions()[2]->actionGroup());
    menu->actions()[1]->trigger();
    menu->actions()[4]->trigger();
    UiEvents::click(strip.plusButton(), {5, 5});
    // A menu's items act once the menu has closed and its own code has returned.
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(UiEvents::waitFor([&] { return created == 2; }));
    // One id comes from the tab and one from the menu. They are compared after the wait because
    // the menu's report arrives late.
    EXPECT_EQ(chosen, (std::vector<QUuid>{boards[1].id, boards[1].id}));

    // The live strip places its tabs by the same rules.
    EXPECT_EQ(strip.capsuleRect().left(), BoardSwitcherView::captionWidth() + 12);
    EXPECT_EQ(strip.tabs()[0]->x(), int(strip.capsuleRect().left()) + 4);
}

// Over the accessibility bridge a tab reads as the checked one for the active board, and each
// of its actions (the first is the one clients take) selects its board as a click does, rather
// than only flipping the mark; an action it does not have does nothing.
TEST(BoardSwitcherViewTest, ATabsAccessibleActionsSelectItsBoard)
{
    std::vector<DashboardBoard> boards = {board("Today"), board("Markets")};
    BoardSwitcherView strip(boards, boards[0].id);
    strip.resize(800, 30);
    strip.show();
    std::vector<QUuid> chosen;
    strip.onSelectBoard = [&](QUuid id) { chosen.push_back(id); };

    // Qt keeps the interfaces it returns here, so the test must not delete them.
    QAccessibleInterface* active = QAccessible::queryAccessibleInterface(strip.tabs()[0]);
    QAccessibleInterface* other = QAccessible::queryAccessibleInterface(strip.tabs()[1]);
    ASSERT_NE(active, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(QAccessible::Name), QStringLiteral("Markets"));
    EXPECT_TRUE(active->state().checkable);
    EXPECT_TRUE(active->state().checked);
    EXPECT_FALSE(other->state().checked);
    QAccessibleActionInterface* actions = other->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names)
        actions->doAction(name);
    actions->doAction(QStringLiteral("no such action"));
    EXPECT_TRUE(UiEvents::waitFor([&] { return chosen.size() == std::size_t(names.size()); }));
    // The number of actions is left open, but each must have selected the second board, and the
    // unknown name must have added nothing.
    EXPECT_EQ(chosen, std::vector<QUuid>(std::size_t(names.size()), boards[1].id));
    EXPECT_FALSE(other->state().checked) << "the mark follows the board, not the action";
}

// Leaves the end date empty when no time is given, which is how the frozen remainder comes to be
// used. A negative value puts the end in the past.
TimerStatusPill::Status running(std::optional<qint64> msecsLeft,
                                std::optional<int> pausedRemaining = std::nullopt)
{
    TimerStatusPill::Status status;
    status.widgetID = QUuid::createUuid();
    if (msecsLeft)
        status.endDate = now.addMSecs(*msecsLeft);
    status.pausedRemaining = pausedRemaining;
    status.running = true;
    return status;
}

TimerStatusPill::Status paused(std::optional<int> remaining)
{
    TimerStatusPill::Status status = running(std::nullopt, remaining);
    status.running = false;
    return status;
}

// Has both 30 seconds to go and a remainder of 12, so the test shows that the alarm wins over
// either time.
TimerStatusPill::Status ringing()
{
    TimerStatusPill::Status status = running(30000, 12);
    status.alarm = true;
    return status;
}

TEST(TimerStatusPillTest, TextsFollowTheTimerState)
{
    struct Case {
        TimerStatusPill::Status status;
        const char* text;
        const char* icon;
        bool paused;
        const char* label;
    };
    // 299600 ms is 299.6 seconds and reads 5:00, so the part second is not cut off. A passed end
    // stops at 0:00, and an hour stays in minutes as 60:00.
    const std::vector<Case> cases = {
        {running(299600), "5:00", "timer", false, "Timer running, 5:00 remaining"},
        {running(59000), "0:59", "timer", false, "Timer running, 0:59 remaining"},
        {running(-5000), "0:00", "timer", false, "Timer running, 0:00 remaining"},
        {paused(90), "1:30", "pause.fill", true, "Timer paused, 1:30 remaining"},
        {paused(3600), "60:00", "pause.fill", true, "Timer paused, 60:00 remaining"},
        {paused(std::nullopt), "0:00", "pause.fill", true, "Timer paused, 0:00 remaining"},
        // Running without an end: the frozen remainder.
        {running(std::nullopt, 75), "1:15", "timer", false, "Timer running, 1:15 remaining"},
        {ringing(), "TIME'S UP", "bell.fill", false, "Timer alarm, time is up"},
    };
    for (const Case& c : cases) {
        const auto shown = TimerStatusPill::display(c.status, now);
        EXPECT_EQ(shown.text, QString::fromUtf8(c.text));
        EXPECT_EQ(shown.icon, QString::fromUtf8(c.icon)) << c.text;
        EXPECT_EQ(shown.paused, c.paused) << c.text;
        EXPECT_EQ(shown.alarm, c.status.alarm) << c.text;
        EXPECT_EQ(shown.accessibleLabel, QString::fromUtf8(c.label));
    }
}

TEST(TimerStatusPillTest, PillAppearsWithATimerAndTheStripMakesRoomForIt)
{
    std::optional<TimerStatusPill::Status> status;
    const QUuid widget = QUuid::createUuid(), boardID = QUuid::createUuid();
    std::vector<DashboardBoard> boards = {board("A very long board name"),
                                          board("Another long board name")};
    // The strip asks this function for the status. It reads the local variable by reference, so
    // the test changes the timer by assigning to it and then refreshing the pill.
    BoardSwitcherView strip(boards, boards[0].id, [&] { return status; });
    strip.resize(400, 30);
    strip.show();
    TimerStatusPill* pill = strip.timerPill();
    // Has to be set before the first refresh with a timer, or 2:05 would be counted from the real
    // time.
    pill->clock = [] { return now; };
    EXPECT_TRUE(pill->isHidden());
    const qreal before = strip.capsuleRect().width();

    int taps = 0;
    strip.onTimerTap = [&](QUuid id, std::optional<QUuid> onBoard) {
        EXPECT_EQ(id, widget);
        EXPECT_EQ(onBoard, boardID);
        ++taps;
    };
    status = TimerStatusPill::Status{widget, boardID, now.addSecs(125), {}, true, false};
    pill->refreshFromCenter();
    EXPECT_FALSE(pill->isHidden());
    EXPECT_TRUE(pill->isDisplayTimerRunning());
    EXPECT_EQ(pill->currentText(), QStringLiteral("2:05"));
    const qreal pillWidth = TimerStatusPill::widthFor(QStringLiteral("2:05"));
    // Right-aligned in the 400 wide strip, with both values cut to whole pixels.
    EXPECT_EQ(pill->geometry(), QRect(int(400 - pillWidth), 3, int(pillWidth), 24));
    EXPECT_LT(strip.capsuleRect().width(), before);
    UiEvents::click(pill, {10, 10});
    EXPECT_EQ(taps, 1);

    // Ringing changes the text and lays the strip out again for its width.
    status->alarm = true;
    pill->refreshFromCenter();
    EXPECT_EQ(pill->currentText(), QStringLiteral("TIME'S UP"));
    EXPECT_EQ(pill->width(), int(TimerStatusPill::widthFor(QStringLiteral("TIME'S UP"))));

    status.reset();
    pill->refreshFromCenter();
    EXPECT_TRUE(pill->isHidden());
    EXPECT_FALSE(pill->isDisplayTimerRunning());
    EXPECT_EQ(strip.capsuleRect().width(), before);
    // With no timer left there is nothing to report, so even a click sent straight to the hidden
    // pill leaves the count at 1.
    UiEvents::click(pill, {10, 10});
    EXPECT_EQ(taps, 1);
}

/*
 * Tests the assistant from its single pages up to the whole window: switches and cards, text and
 * geometry helpers, stepping, finishing, closing and the rendered pictures. Pages built alone
 * report edits through onChange; in the root view an edit goes through its change handlers, which
 * pass the new selection to the other pages. ManualLoop supplies the hooks and moves time only
 * when advanced, so a page change has to be run to its end before the next step. Finishing on the
 * last page hands over an OnboardingResult, while closing the window early gives none.
 */
#include "OnboardingTestSupport.h"

#include "onboarding/OnboardingBoardsPage.h"
#include "onboarding/OnboardingChrome.h"
#include "onboarding/OnboardingControls.h"
#include "onboarding/OnboardingPillPage.h"
#include "onboarding/OnboardingPillPreviewView.h"
#include "onboarding/OnboardingReadyPage.h"
#include "onboarding/OnboardingRootView.h"
#include "onboarding/OnboardingShowcaseView.h"
#include "onboarding/OnboardingStyle.h"
#include "onboarding/OnboardingWelcomePage.h"
#include "onboarding/OnboardingWindowController.h"

#include "RenderHelper.h"
#include "UiEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A key as a user's press arrives: at the window's focused control, else at the window itself,
// through the shortcut matching of the application.
void press(QWidget* window, Qt::Key key = Qt::Key_Return,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // QWidget::focusWidget() gives the child that has, or would get, the focus inside this window,
    // even while the window is not active. It is null when no child ever took the focus, and then
    // the window gets the key.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

void pressReturn(QWidget* window)
{
    press(window);
}

} // namespace

TEST(OnboardingPillPageTest, TheMasterSwitchDisablesTheSixCardsAndKeepsTheirStates)
{
    OnboardingSelection s = phoenixSelection();
    // One item starts switched off, so the test can tell a card that is disabled from one that is
    // off.
    s.headerDisplay.showsMoon = false;
    OnboardingPillPage page(s);
    page.resize(820, 474);
    page.show();
    std::vector<OnboardingSelection> reports;
    page.onChange = [&](const OnboardingSelection& r) { reports.push_back(r); };
    UiEvents::click(page.masterCard(), {20, 20});
    // One click gives exactly one report, which also sets the baseline for the ignored click
    // further down.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports.back().headerEnabled);
    for (OnboardingPillItemCard* card : page.itemCards())
        EXPECT_FALSE(card->isEnabledState()) << card->titleText().toStdString();
    // Card 3 is the moon item, off from the start, and card 0 is still on: the master switch
    // changes whether cards can act, not what they hold.
    EXPECT_FALSE(page.itemCards()[3]->isOn());
    EXPECT_TRUE(page.itemCards()[0]->isOn());
    EXPECT_FALSE(page.metricPanel()->picker()->isControlEnabled());
    EXPECT_DOUBLE_EQ(page.metricPanel()->caption()->opacity(), 0.45);
    EXPECT_EQ(page.preview()->message(),
              QStringLiteral("Header pill off — the date appears here instead"));
    UiEvents::click(page.itemCards()[0], {20, 20});
    EXPECT_EQ(reports.size(), 1u) << "disabled cards ignore clicks";
    // Switching back on must restore the old picture, so card 3 is still off and not reset along
    // with the others.
    UiEvents::click(page.masterCard(), {20, 20});
    EXPECT_TRUE(page.itemCards()[0]->isEnabledState());
    EXPECT_FALSE(page.itemCards()[3]->isOn());
}

TEST(OnboardingPillPageTest, EveryItemMayBeOffAndTheMetricFollowsThePicker)
{
    OnboardingPillPage page(phoenixSelection());
    page.resize(820, 474);
    page.show();
    OnboardingSelection last;
    page.onChange = [&](const OnboardingSelection& r) { last = r; };
    // One click on each of the six cards switches them all off. The master switch stays on, so the
    // preview shows a different message from the one for a switched-off pill.
    for (OnboardingPillItemCard* card : page.itemCards())
        UiEvents::click(card, {20, 20});
    EXPECT_TRUE(last.headerEnabled);
    EXPECT_FALSE(last.headerDisplay.showsNetwork);
    EXPECT_EQ(page.preview()->message(), QStringLiteral("Pick an item below to fill the pill"));
    // The network item was just switched off, yet the picker still works and the card's subtitle
    // follows it: the metric is kept apart from the item's own switch.
    UiEvents::click(page.metricPanel()->picker(), {30, 17});
    EXPECT_EQ(last.headerDisplay.networkMetric, HeaderNetworkMetric::latency);
    EXPECT_EQ(page.itemCards()[5]->subtitleText(), QStringLiteral("15 ms · Example ISP"));
}

TEST(OnboardingPillPreviewTest, LongCityNamesAreShortenedAndUnitsFollow)
{
    // The seconds are 42 and occur nowhere else in the date or time, so finding them in the text
    // would mean that seconds are shown.
    EXPECT_FALSE(
        OnboardingPillPreviewView::timeText(QDateTime(QDate(2026, 1, 7), QTime(21, 15, 42)))
            .contains(QStringLiteral("42")));
    // The limit is 18 characters. A name of exactly 18 stays whole; one of 19 is cut to its first
    // 17 plus the ellipsis, which makes 18 again.
    EXPECT_EQ(OnboardingPillPreviewView::shortCity(QStringLiteral("ABCDEFGHIJKLMNOPQR")),
              QStringLiteral("ABCDEFGHIJKLMNOPQR"));
    EXPECT_EQ(OnboardingPillPreviewView::shortCity(QStringLiteral("ABCDEFGHIJKLMNOPQRS")),
              QStringLiteral("ABCDEFGHIJKLMNOPQ…"));
    OnboardingPillPreviewView preview;
    preview.resize(820, 136);
    // The flags are set by position, and only the third is true, so the capsule starts with a
    // single segment.
    preview.display = HeaderStatusDisplay{false, false, true, false, false, false};
    EXPECT_EQ(preview.segments().size(), 1u);
    // Width of the capsule with one segment, taken as the baseline before the city is added.
    const qreal fahrenheit = preview.capsuleWidth();
    preview.display.showsCity = true;
    EXPECT_EQ(preview.segments().size(), 2u);
    // The second segment must widen the capsule by more than 46, so a capsule of fixed width would
    // fail.
    EXPECT_GT(preview.capsuleWidth(), fahrenheit + 46);
}

TEST(OnboardingBoardsPageTest, TodayAndExistingBoardsCannotBeDeselected)
{
    OnboardingSelection s = phoenixSelection();
    // Today is left out of the given set on purpose; its card has to be on all the same.
    s.starterBoards = {StarterBoard::markets};
    s.existingStarterBoards = {StarterBoard::kiosk};
    OnboardingBoardsPage page(s);
    page.resize(820, 474);
    page.show();
    std::vector<OnboardingSelection> reports;
    page.onChange = [&](const OnboardingSelection& r) { reports.push_back(r); };
    EXPECT_TRUE(page.card(StarterBoard::today)->isOn());
    EXPECT_EQ(page.card(StarterBoard::today)->badgeText(), QStringLiteral("ALWAYS INCLUDED"));
    EXPECT_EQ(page.card(StarterBoard::kiosk)->badgeText(), QStringLiteral("IN YOUR VANTOBEL"));
    // The preview joins three sources in one order: Today, which is always there, the chosen
    // markets board and the existing kiosk board.
    const std::vector<StarterBoard> tabs{StarterBoard::today, StarterBoard::markets,
                                         StarterBoard::kiosk};
    EXPECT_EQ(page.preview()->boards, tabs);
    UiEvents::click(page.card(StarterBoard::today), {20, 20});
    UiEvents::click(page.card(StarterBoard::kiosk), {20, 20});
    // A click on a locked card must not even send an unchanged selection, so no report at all is
    // expected.
    EXPECT_TRUE(reports.empty());
    UiEvents::click(page.card(StarterBoard::markets), {20, 20});
    ASSERT_EQ(reports.size(), 1u);
    // Taking markets away leaves a set holding Today, although the selection passed in had no
    // Today. The existing kiosk board is not added to the set.
    EXPECT_EQ(reports.back().starterBoards, QSet<StarterBoard>{StarterBoard::today});
    EXPECT_TRUE(page.card(StarterBoard::today)->isOn());
    // At a width of 300 not one of the three tabs fits, and the answer is 0 rather than a forced
    // first tab.
    EXPECT_EQ(OnboardingBoardTabsPreview::fittingTabs(tabs, 300), 0);
}

TEST(OnboardingReadyPageTest, CardsSumUpTheSelection)
{
    OnboardingReadyPage page;
    page.applySelection(); // nothing pushed yet: nothing happens
    EXPECT_TRUE(page.cityCard()->titleText.isEmpty());
    OnboardingSelection s = phoenixSelection();
    // Without a detail text the city card falls back to the coordinates, rounded to two decimals.
    s.detail.clear();
    s.mode = AppTheme::dark;
    s.variant = ThemeChoice::paper;
    s.celsius = false;
    // Only markets is in the set, yet the boards line must name Today in front of it.
    s.starterBoards = {StarterBoard::markets};
    page.selection = s;
    page.applySelection();
    EXPECT_EQ(page.cityCard()->detailText, QStringLiteral("33.45, -112.07"));
    EXPECT_TRUE(page.cityCard()->footnote.endsWith(QStringLiteral("Fahrenheit.")));
    EXPECT_EQ(page.lookCard()->titleText, QStringLiteral("Dark · Espresso"));
    EXPECT_EQ(page.lookCard()->detailText, QStringLiteral("Warm espresso with amber undertones"));
    EXPECT_EQ(page.lookCard()->symbol, QStringLiteral("moon.stars.fill"));
    EXPECT_EQ(page.lookCard()->swatches.size(), 4u);
    EXPECT_EQ(page.boardsCard()->boardsLine(), QStringLiteral("Today  ·  Markets"));
    // The last of four swatches (index 3) is centred 26 from the right edge: 388 - 26 = 362.
    EXPECT_DOUBLE_EQ(OnboardingSummaryCard::swatchCentre(3, 4, 388), 388 - 26);
}

TEST(OnboardingChromeTest, ProgressAndShowcaseGeometry)
{
    // A fifth of 820 is 164. One hundredth would be 8.2, which is too narrow to draw and becomes
    // 0, and a fraction above 1 is held at the full width.
    EXPECT_DOUBLE_EQ(OnboardingProgressView::fillWidth(0.2, 820), 164);
    EXPECT_DOUBLE_EQ(OnboardingProgressView::fillWidth(0.01, 820), 0);
    EXPECT_DOUBLE_EQ(OnboardingProgressView::fillWidth(3, 820), 820);
    // The columns take 189 + 143 = 332 of the 384, which leaves 52 outside them.
    const auto [left, right] = OnboardingShowcaseView::columnWidths(384);
    EXPECT_DOUBLE_EQ(left, 189);
    EXPECT_DOUBLE_EQ(right, 143);
}

TEST(OnboardingRootViewTest, PagesStepOnePerTransitionAndFinishingGivesTheSelection)
{
    // Declared before the view that uses its hooks, so it is destroyed after it.
    ManualLoop loop;
    OnboardingSelection start = phoenixSelection();
    OnboardingRootView root(start, loop.hooks());
    ASSERT_TRUE(UiEvents::showActive(&root));
    std::vector<OnboardingResult> results;
    root.onFinish = [&](const OnboardingResult& r) { results.push_back(r); };
    EXPECT_FALSE(root.backButton()->isVisibleTo(&root));
    EXPECT_EQ(root.stepLabel()->text(), QStringLiteral("Step 1 of 5  ·  Welcome"));
    pressReturn(&root);
    pressReturn(&root); // dropped: the first change still runs
    // The index moves as soon as a change starts, not when it ends. Two presses without time
    // between them therefore give 1, not 2.
    EXPECT_EQ(root.currentIndex(), 1);
    // Six pages share five steps: pages 0 and 1 both count as step 1, so the label stays the same
    // here and moves on with page 2.
    EXPECT_EQ(root.stepLabel()->text(), QStringLiteral("Step 1 of 5  ·  Welcome"));
    loop.advance(OnboardingRootView::transitionMilliseconds);
    EXPECT_FALSE(root.transitioning());
    EXPECT_FALSE(root.page(0)->isVisibleTo(&root));
    root.goNext();
    EXPECT_EQ(root.stepLabel()->text(), QStringLiteral("Step 2 of 5  ·  Set up"));
    EXPECT_TRUE(root.hintLabel()->text().isEmpty()) << "nothing saves before the last page";
    loop.advance(OnboardingRootView::transitionMilliseconds);
    // Page 2 is already shown, so three more steps reach page 5, the last.
    for (int i = 0; i < 3; ++i) {
        root.goNext();
        loop.advance(OnboardingRootView::transitionMilliseconds);
    }
    ASSERT_EQ(root.currentIndex(), 5);
    EXPECT_EQ(root.primaryButton()->text(), QStringLiteral("Open Vantobel"));
    EXPECT_EQ(root.primaryButton()->symbolName(), QStringLiteral("sparkles"));
    // Return has to work from the page itself through the window's shortcut, so the primary button
    // must not hold the focus here.
    EXPECT_TRUE(root.readyPage()->hasFocus()) << "the shown page has the focus";
    EXPECT_FALSE(root.primaryButton()->hasFocus());
    pressReturn(&root);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front(), OnboardingResult::from(start));
    // The root view only reports the finish and stays usable, so going back still works; closing
    // is the window's part.
    root.goBack();
    loop.advance(OnboardingRootView::transitionMilliseconds);
    EXPECT_EQ(root.currentIndex(), 4);
}

// Return presses the primary button on every page of the assistant's window, wherever in the
// shown page the focus is (on the city page the field, holding the chosen city); the keypad's
// Enter does the same. The city field keeps Return for its own search.
TEST(OnboardingRootViewTest, ReturnInTheWindowPressesThePrimaryButtonOnEveryPage)
{
    ManualLoop loop;
    const OnboardingSelection start = phoenixSelection();
    std::vector<OnboardingResult> results;
    OnboardingWindowController window(
        start, [&](const OnboardingResult& r) { results.push_back(r); }, loop.hooks());
    ASSERT_TRUE(UiEvents::showActive(&window));
    OnboardingRootView* root = window.root();
    // The loop covers the pages that lead to another page. The last one is left out, as Return
    // there finishes and is pressed after the loop.
    for (int page = 0; page < OnboardingRootView::pageCount - 1; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(root->currentIndex(), page);
        QWidget* focus = window.focusWidget();
        EXPECT_TRUE(focus == root->page(page) || root->page(page)->isAncestorOf(focus));
        EXPECT_FALSE(root->primaryButton()->hasFocus());
        if (page == 3)
            press(&window, Qt::Key_Enter, Qt::KeypadModifier);
        else
            pressReturn(&window);
        EXPECT_EQ(root->currentIndex(), page + 1);
        loop.advance(OnboardingRootView::transitionMilliseconds);
    }
    EXPECT_TRUE(results.empty());
    pressReturn(&window);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front(), OnboardingResult::from(start));
    EXPECT_FALSE(window.isVisible()) << "finishing closes the window";

    // In the city field, Return runs the search and the page stays.
    OnboardingWindowController typing(phoenixSelection(), {}, loop.hooks());
    ASSERT_TRUE(UiEvents::showActive(&typing));
    OnboardingRootView* second = typing.root();
    for (int page = 0; page < 2; ++page) {
        pressReturn(&typing);
        loop.advance(OnboardingRootView::transitionMilliseconds);
    }
    ASSERT_EQ(second->currentIndex(), 2);
    UiEvents::click(second->setupPage()->searchField(), {20, 10});
    QLineEdit* field = second->setupPage()->searchField()->textField();
    ASSERT_EQ(typing.focusWidget(), field);
    // Selected directly, so that the typed name replaces the chosen city.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Paris"));
    // Counted just before Return, so only later queries matter. Typing and Return together must
    // cause one query for Paris, not one each.
    const std::size_t queries = loop.queries.size();
    pressReturn(&typing);
    loop.advance(1000);
    EXPECT_EQ(second->currentIndex(), 2);
    ASSERT_EQ(loop.queries.size(), queries + 1);
    EXPECT_EQ(loop.queries.back(), QStringLiteral("Paris"));
}

TEST(OnboardingRootViewTest, ChangesReachTheOtherPagesAndTheModeIsPreviewed)
{
    ManualLoop loop;
    OnboardingRootView root(phoenixSelection(), loop.hooks());
    root.show();
    std::vector<AppTheme> previews;
    // Collects the modes sent for preview; the test needs both how many there are and which.
    root.onModePreview = [&](AppTheme mode) { previews.push_back(mode); };
    OnboardingSelection s = root.selection();
    s.variant = ThemeChoice::ember;
    root.handleSelectionChange(s);
    EXPECT_TRUE(previews.empty()) << "a theme alone is not previewed";
    // Mode and unit change in the same step, and one preview is expected: the unit adds none of
    // its own.
    s.mode = AppTheme::light;
    s.celsius = true;
    root.handleSelectionChange(s);
    EXPECT_EQ(previews, std::vector<AppTheme>{AppTheme::light});
    EXPECT_EQ(root.pillPage()->selection, s);
    EXPECT_EQ(root.boardsPage()->selection, s);
    // The ready page's selection is empty until one is pushed, so it is checked before it is
    // dereferenced.
    ASSERT_TRUE(root.readyPage()->selection);
    EXPECT_EQ(*root.readyPage()->selection, s);
    EXPECT_EQ(root.welcomePage()->showcase()->selection, s);
    // Now an edit of the pill page, sent through its own handler: it has to reach the page before
    // it as well as the page after it.
    s.headerEnabled = false;
    root.handlePillSelectionChange(s);
    EXPECT_EQ(root.boardsPage()->selection, s);
    EXPECT_EQ(root.setupPage()->selection, s);
}

TEST(OnboardingWindowTest, SystemModeIsResolvedAndClosingGivesNoResult)
{
    ManualLoop loop;
    OnboardingSelection start = phoenixSelection();
    start.mode = AppTheme::system;
    int finished = 0;
    auto window = std::make_unique<OnboardingWindowController>(
        start, [&](const OnboardingResult&) { ++finished; }, loop.hooks());
    // System is only a starting value. The selection has to hold light or dark from the beginning,
    // and the window's preview has to agree with whichever it is.
    EXPECT_NE(window->root()->selection().mode, AppTheme::system);
    EXPECT_EQ(window->previewsDark(), window->root()->selection().mode == AppTheme::dark);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Welcome to Vantobel"));
    EXPECT_EQ(window->size(), QSize(900, 640));
    bool closed = false;
    window->onClose = [&] { closed = true; };
    window->show();
    window->close();
    // Lets posted events run before the flag is read, in case closing is reported through the
    // event queue.
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed);
    EXPECT_EQ(finished, 0);
}

TEST(OnboardingWindowTest, FinishingHandsTheResultOverAndCloses)
{
    ManualLoop loop;
    std::vector<OnboardingResult> results;
    OnboardingWindowController window(
        phoenixSelection(), [&](const OnboardingResult& r) { results.push_back(r); }, loop.hooks());
    window.show();
    // Five steps lead from page 0 to the last page.
    for (int i = 0; i < 5; ++i) {
        window.root()->goNext();
        loop.advance(OnboardingRootView::transitionMilliseconds);
    }
    OnboardingSelection changed = window.root()->selection();
    // Changed on the last page, just before finishing, so the result must be built from the
    // current selection and not from the one passed at the start.
    changed.mode = AppTheme::light;
    window.root()->handleSelectionChange(changed);
    EXPECT_FALSE(window.previewsDark());
    // On the last page goNext() finishes instead of stepping on.
    window.root()->goNext();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front().theme, AppTheme::light);
    EXPECT_FALSE(window.isVisible());
}

// Every page in both modes, for the reviewer; each picture must differ between the modes.
TEST(OnboardingRenderTest, EveryPageInLightAndDark)
{
    // The pictures land beside the test binary; mkpath also succeeds when the folder is already
    // there.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/onboarding-png/");
    QDir().mkpath(dir);
    for (AppTheme mode : {AppTheme::dark, AppTheme::light}) {
        ManualLoop loop;
        OnboardingSelection s = phoenixSelection();
        s.mode = mode;
        // Each mode gets a new loop and window, so both runs begin on page 0. The finish callback
        // is empty, since only the pictures count.
        OnboardingWindowController window(s, {}, loop.hooks());
        window.show();
        for (int i = 0; i < OnboardingRootView::pageCount; ++i) {
            const QImage image = RenderHelper::render(&window);
            const QString name = dir + QStringLiteral("page%1-%2.png")
                                           .arg(i)
                                           .arg(mode == AppTheme::dark ? "dark" : "light");
            ASSERT_TRUE(image.save(name)) << name.toStdString();
            // A point near the corner shows the background. Lightness runs from 0 to 255, so the
            // bounds 60 and 200 leave a wide gap in which neither mode passes.
            const QColor corner = RenderHelper::colorAt(image, 4, 4);
            if (mode == AppTheme::dark)
                EXPECT_LT(corner.lightness(), 60) << i;
            else
                EXPECT_GT(corner.lightness(), 200) << i;
            // After the last picture this finishes the assistant; by then the image is saved and
            // checked.
            window.root()->goNext();
            loop.advance(OnboardingRootView::transitionMilliseconds);
        }
    }
}

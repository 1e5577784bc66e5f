/*
 * Drives the assistant with key presses and checks where the focus goes, what each key does there
 * and what ends up in the result. The helpers look up the focused widget anew for each key, so a
 * test follows the focus as the pages move it. The fixture adds the way to the city page and the
 * list of searched names to the loop, hooks and loopback server it inherits. A search needs two
 * waits: the loop is advanced past the delay, then real time passes until the answer is in. Page
 * changes need only the loop.
 */
#include "OnboardingTestSupport.h"
#include "PlaceSearchTest.h"

#include "onboarding/OnboardingBoardsPage.h"
#include "onboarding/OnboardingChrome.h"
#include "onboarding/OnboardingControls.h"
#include "onboarding/OnboardingPalette.h"
#include "onboarding/OnboardingPillPage.h"
#include "onboarding/OnboardingRootView.h"
#include "onboarding/OnboardingStyle.h"
#include "onboarding/OnboardingWindowController.h"

#include "FixtureServer.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "UiEvents.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The assistant driven from the keyboard as a user drives it: every key goes to whatever has
// the focus at that moment, through the application's shortcut matching. Time moves by hand;
// the place search is the real one, answered by the loopback server.

namespace {

constexpr int transition = OnboardingRootView::transitionMilliseconds;

// The application's focus widget may belong to another window or be null; in both cases the key
// goes to the given window instead.
QWidget* keyTarget(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
}

// The target is looked up at each call, so a key after a Tab or a page change reaches the newly
// focused widget.
void key(QWidget* window, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyTarget(window), k, modifiers);
}

void type(QWidget* window, const QString& text)
{
    // Every character finds its target again, so a focus change in the middle of a word would
    // show. toLatin1() limits the text to Latin-1 characters.
    for (const QChar c : text)
        QTest::keyClick(keyTarget(window), c.toLatin1());
}

// True for the page itself and for anything inside it; without a focused widget it is false.
bool focusIsIn(const QWidget* page)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == page || page->isAncestorOf(focus));
}

class OnboardingKeyboardTest : public PlaceSearchTest {
protected:
    // Return on the first two pages, to the city.
    void toSetupPage(OnboardingWindowController& window)
    {
        // Two Returns, each followed by a whole transition, since a second one during the change
        // would be dropped. A failing ASSERT leaves only this helper.
        for (int page = 0; page < 2; ++page) {
            key(&window, Qt::Key_Return);
            loop.advance(transition);
        }
        ASSERT_EQ(window.root()->currentIndex(), 2);
    }

    // The names asked of the server, as opposed to those shown in the field: this tells a real
    // search from a mere change of text.
    std::vector<std::string> searchedNames() const
    {
        std::vector<std::string> names;
        for (const FixtureServer::Request& request : server.requests("/v1/search"))
            names.push_back(request.param("name"));
        return names;
    }
};

} // namespace

// Typed, searched by Return, then onwards by Return (or one click on Continue) to the end.
TEST_F(OnboardingKeyboardTest, ReturnFinishesTheAssistantAfterACitySearch)
{
    // Both rounds share one server, so its request list still holds the first round's search. The
    // check at the end therefore looks at the last name and not at the count.
    for (const bool clickContinue : {false, true}) {
        SCOPED_TRACE(clickContinue ? "Continue clicked" : "Return");
        std::vector<OnboardingResult> results;
        OnboardingWindowController window(
            phoenixSelection(), [&](const OnboardingResult& r) { results.push_back(r); }, hooks());
        ASSERT_TRUE(UiEvents::showActive(&window));
        OnboardingRootView* root = window.root();
        toSetupPage(window);
        QLineEdit* field = root->setupPage()->searchField()->textField();
        UiEvents::click(root->setupPage()->searchField(), {20, 10});
        ASSERT_EQ(QApplication::focusWidget(), field);
        key(&window, Qt::Key_A, Qt::ControlModifier);
        type(&window, QStringLiteral("Berlin"));
        key(&window, Qt::Key_Return);
        EXPECT_EQ(root->currentIndex(), 2) << "Return in the edited field searches";
        // Return has a delay of its own, separate from the one for typing. Once it has passed, the
        // request goes out and the answer is awaited in real time.
        loop.advance(OnboardingSetupPage::submitMilliseconds);
        ASSERT_TRUE(UiEvents::waitFor(
            [&] { return root->selection().place.name == QStringLiteral("Berlin"); }, 5000));
        // The focus is still in the field, so the next Return arrives there too. This time the
        // field holds the chosen city, and Return continues instead of searching.
        EXPECT_EQ(QApplication::focusWidget(), field);

        if (clickContinue)
            UiEvents::click(root->primaryButton(), {20, 20});
        else
            key(&window, Qt::Key_Return);
        ASSERT_EQ(root->currentIndex(), 3);
        loop.advance(transition);
        EXPECT_TRUE(focusIsIn(root->page(3))) << "the focus follows the page";
        // Two Returns lead from page 3 to page 5. The focus is checked before the loop advances,
        // so it has to move when a change starts, not when it ends.
        for (int page = 3; page < OnboardingRootView::pageCount - 1; ++page) {
            key(&window, Qt::Key_Return);
            EXPECT_EQ(root->currentIndex(), page + 1);
            EXPECT_TRUE(focusIsIn(root->page(page + 1)));
            loop.advance(transition);
        }
        key(&window, Qt::Key_Return);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().place.name, QStringLiteral("Berlin"));
        EXPECT_EQ(searchedNames().back(), "Berlin");
    }
}

// Whatever the field held when the page was left, keys typed on the next page go nowhere near
// it: no search, no other city, the field as it was.
TEST_F(OnboardingKeyboardTest, KeysTypedAfterTheCityPageChangeNothingOfTheCity)
{
    // The field is left in two states: after a finished search, and merely clicked with its first
    // city untouched.
    for (const bool searched : {true, false}) {
        SCOPED_TRACE(searched ? "Berlin searched" : "Phoenix, field clicked");
        OnboardingWindowController window(phoenixSelection(), {}, hooks());
        ASSERT_TRUE(UiEvents::showActive(&window));
        OnboardingRootView* root = window.root();
        toSetupPage(window);
        QLineEdit* field = root->setupPage()->searchField()->textField();
        UiEvents::click(root->setupPage()->searchField(), {20, 10});
        ASSERT_EQ(QApplication::focusWidget(), field);
        if (searched) {
            key(&window, Qt::Key_A, Qt::ControlModifier);
            type(&window, QStringLiteral("Berlin"));
            key(&window, Qt::Key_Return);
            loop.advance(OnboardingSetupPage::submitMilliseconds);
            ASSERT_TRUE(UiEvents::waitFor(
                [&] { return root->selection().place.name == QStringLiteral("Berlin"); }, 5000));
        }
        // City and search count are noted before leaving, so whatever happens from here on shows
        // as a difference.
        const QString city = root->selection().place.name;
        const std::size_t searches = searchedNames().size();
        UiEvents::click(root->primaryButton(), {20, 20});
        loop.advance(transition);
        ASSERT_EQ(root->currentIndex(), 3);
        EXPECT_FALSE(focusIsIn(root->setupPage()));

        // The letters go to the pill page, where they must do nothing. Return then continues,
        // which shows that they did not turn it into a search.
        type(&window, QStringLiteral("Rome"));
        key(&window, Qt::Key_Return);
        EXPECT_EQ(root->currentIndex(), 4) << "Return on the next page continues";
        loop.advance(transition);
        type(&window, QStringLiteral("x"));
        key(&window, Qt::Key_Return);
        EXPECT_EQ(root->currentIndex(), 5);
        // An absent search can only be trusted after a chance to happen: the loop runs on for late
        // timers, the server settles, and posted events are delivered.
        loop.advance(2000);
        server.settle();
        Waiting::deliverPosted();

        EXPECT_EQ(searchedNames().size(), searches) << "no search left the hidden field";
        EXPECT_EQ(root->selection().place.name.toStdString(), city.toStdString());
        EXPECT_EQ(field->text().toStdString(), city.toStdString());
        // The setup page is hidden by now, so isVisible() would be false for anything in it.
        // isVisibleTo() asks whether the card would show if the page did.
        EXPECT_TRUE(root->setupPage()->summaryCard()->isVisibleTo(root->setupPage()));
    }
}

// A city, the units, the look, the pill, the boards and the end, with Tab, Shift+Tab, Space and
// Return alone (and the city's letters).
TEST_F(OnboardingKeyboardTest, TheAssistantCanBeFinishedFromTheKeyboardAlone)
{
    std::vector<OnboardingResult> results;
    OnboardingWindowController window(
        phoenixSelection(), [&](const OnboardingResult& r) { results.push_back(r); }, hooks());
    ASSERT_TRUE(UiEvents::showActive(&window));
    OnboardingRootView* root = window.root();
    OnboardingSetupPage* setup = root->setupPage();
    toSetupPage(window);
    QLineEdit* field = setup->searchField()->textField();
    // Tabs until the field is reached; the bound of 12 keeps the test from running on forever when
    // it never is.
    for (int i = 0; i < 12 && QApplication::focusWidget() != field; ++i)
        key(&window, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), field);
    // No Ctrl+A is needed here, as a line edit selects its text when Tab brings the focus.
    type(&window, QStringLiteral("Ber"));
    EXPECT_EQ(field->text(), QStringLiteral("Ber")) << "the field's text is replaced";
    loop.advance(OnboardingSetupPage::debounceMilliseconds);
    // Three letters match two places, Berlin and Bern, so the test can step past the first row and
    // pick the second.
    ASSERT_TRUE(UiEvents::waitFor([&] { return setup->resultRows().size() == 2; }, 5000));
    // The rows come right after the field in the Tab order, before the units.
    key(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), setup->resultRows()[0]);
    key(&window, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), setup->resultRows()[1]);
    key(&window, Qt::Key_Return);
    EXPECT_EQ(root->selection().place.name, QStringLiteral("Bern"));
    EXPECT_EQ(root->currentIndex(), 2) << "Return on a found place picks it";
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus goes back to the field";

    // With a place picked, the rows are out of the way and Tab leads from the field straight to
    // the units.
    key(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), setup->unitsControl());
    key(&window, Qt::Key_Space);
    EXPECT_TRUE(root->selection().celsius);
    // The first Tab reaches the dark card and the second the light one. Shift+Tab then goes back
    // one, to prove the card in between.
    key(&window, Qt::Key_Tab);
    key(&window, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), setup->lightCard());
    // Qt delivers Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
    key(&window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), setup->darkCard());
    key(&window, Qt::Key_Tab);
    key(&window, Qt::Key_Space);
    EXPECT_EQ(root->selection().mode, AppTheme::light);
    // The order of the theme cards depends on the mode, so it is asked for light, the mode picked
    // just above.
    const std::vector<ThemeChoice> themes = OnboardingThemeCopy::orderedVariants(AppTheme::light);
    key(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), setup->themeCard(themes[0]));
    key(&window, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), setup->themeCard(themes[1]));
    key(&window, Qt::Key_Space);
    EXPECT_EQ(root->selection().variant, themes[1]);
    // Space picks the focused card, while Return leaves it alone and continues.
    key(&window, Qt::Key_Return);
    ASSERT_EQ(root->currentIndex(), 3) << "Return on a card is the primary button's";
    loop.advance(transition);

    // After a page change the focus is on the new page, so the first Tab reaches its first control
    // and not one of the buttons.
    key(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), root->pillPage()->itemCards()[0]);
    key(&window, Qt::Key_Space);
    EXPECT_FALSE(root->selection().headerDisplay.showsCity);
    key(&window, Qt::Key_Return);
    ASSERT_EQ(root->currentIndex(), 4);
    loop.advance(transition);

    key(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), root->boardsPage()->card(StarterBoard::markets))
        << "the first board that can change";
    // Space takes markets out, Tab moves to the news desk and Space puts it in. Together with the
    // fixed Today this gives the set expected below.
    key(&window, Qt::Key_Space);
    key(&window, Qt::Key_Tab);
    key(&window, Qt::Key_Space);
    EXPECT_EQ(root->selection().starterBoards,
              (QSet<StarterBoard>{StarterBoard::today, StarterBoard::newsDesk}));
    key(&window, Qt::Key_Return);
    ASSERT_EQ(root->currentIndex(), 5);
    loop.advance(transition);

    // A focused button takes Return itself, as on the desktop: Back goes back.
    key(&window, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), root->backButton());
    key(&window, Qt::Key_Return);
    ASSERT_EQ(root->currentIndex(), 4);
    loop.advance(transition);
    // Going back moved the focus from the Back button to the page. Otherwise this Return would go
    // back once more, to page 3.
    key(&window, Qt::Key_Return);
    ASSERT_EQ(root->currentIndex(), 5);
    loop.advance(transition);
    // The last page has no control of its own in the Tab order, so Back comes first and the
    // primary button second.
    key(&window, Qt::Key_Tab);
    key(&window, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), root->primaryButton());
    EXPECT_TRUE(results.empty());
    key(&window, Qt::Key_Space);
    ASSERT_EQ(results.size(), 1u);
    // The result must hold every choice made on the way, including those from pages left long
    // before and visited again.
    const OnboardingResult& r = results.front();
    EXPECT_EQ(r.place.name, QStringLiteral("Bern"));
    EXPECT_TRUE(r.celsius);
    EXPECT_EQ(r.theme, AppTheme::light);
    EXPECT_EQ(r.choice, themes[1]);
    EXPECT_FALSE(r.headerDisplay.showsCity);
    EXPECT_EQ(r.starterBoards, (QSet<StarterBoard>{StarterBoard::today, StarterBoard::newsDesk}));
}

// Tab visits every control of the shown page in reading order, then Back and the primary button,
// and comes round again; Shift+Tab goes the other way. Controls that cannot act now (a locked
// board, items under a switched-off pill) are passed over, as disabled controls are.
TEST_F(OnboardingKeyboardTest, TabVisitsEveryControlOfThePageInReadingOrder)
{
    OnboardingSelection start = phoenixSelection();
    // An existing board is locked, so kiosk has to be missing from the order of page 4, as Today
    // is.
    start.existingStarterBoards = {StarterBoard::kiosk};
    OnboardingWindowController window(start, {}, hooks());
    ASSERT_TRUE(UiEvents::showActive(&window));
    OnboardingRootView* root = window.root();
    // Builds the expected order when a page is shown. Pages 1 and 5 add nothing of their own and
    // are left with the two buttons.
    const auto expectedOrder = [&](int page) {
        std::vector<QWidget*> order;
        switch (page) {
        case 2: {
            OnboardingSetupPage* setup = root->setupPage();
            order = {setup->searchField()->textField(), setup->unitsControl(), setup->darkCard(),
                     setup->lightCard()};
            // Asked for dark, so this list fits only as long as the selection is in dark mode.
            for (ThemeChoice variant : OnboardingThemeCopy::orderedVariants(AppTheme::dark))
                order.push_back(setup->themeCard(variant));
            break;
        }
        case 3:
            for (OnboardingPillItemCard* card : root->pillPage()->itemCards())
                order.push_back(card);
            // The master switch comes after the six items it governs, and the metric picker after
            // it.
            order.push_back(root->pillPage()->masterCard());
            order.push_back(root->pillPage()->metricPanel()->picker());
            break;
        case 4:
            for (StarterBoard board :
                 {StarterBoard::markets, StarterBoard::newsDesk, StarterBoard::curiosities})
                order.push_back(root->boardsPage()->card(board));
            break;
        default:
            break;
        }
        // The first page has nothing to go back to, so Back is not in its order.
        if (page > 0)
            order.push_back(root->backButton());
        order.push_back(root->primaryButton());
        return order;
    };
    // Starts at the first control, goes once round with Tab and once round the other way. It ends
    // where it began, on the first control, and the steps on the pill page rely on that.
    const auto walk = [&](const std::vector<QWidget*>& order) {
        // The focus may start on the page itself, so Tab is pressed until the first control has
        // it, at most 30 times.
        for (int i = 0; i < 30 && QApplication::focusWidget() != order.front(); ++i)
            key(&window, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), order.front());
        // Counts up to and including the size so that the wrap is tested: with 3 controls the Tabs
        // expect the indices 1, 2 and 0.
        for (std::size_t i = 1; i <= order.size(); ++i) {
            key(&window, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()]) << "Tab " << i;
        }
        // The first Shift+Tab must wrap from the first control to the last. With 3 controls the
        // indices run 2, 1, 0; testing before the decrement keeps the unsigned counter from
        // passing below 0.
        for (std::size_t i = order.size(); i-- > 0;) {
            key(&window, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Shift+Tab to " << i;
        }
    };
    for (int page = 0; page < OnboardingRootView::pageCount; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(root->currentIndex(), page);
        EXPECT_TRUE(focusIsIn(root->page(page))) << "the shown page has the focus";
        walk(expectedOrder(page));
        if (page == 3) {
            // With the pill switched off only its switch is left on the page.
            root->pillPage()->masterCard()->setFocus(Qt::TabFocusReason);
            // Switching the pill off disables the items and the picker, so the round shrinks to
            // three stops. The switch itself has to remain, or the pill could not be switched on
            // again from the keyboard.
            key(&window, Qt::Key_Space);
            ASSERT_FALSE(root->selection().headerEnabled);
            walk({root->pillPage()->masterCard(), root->backButton(), root->primaryButton()});
            // The walk ended on the switch, so the next Space switches the pill on again and the
            // later pages see the selection as before.
            ASSERT_EQ(QApplication::focusWidget(), root->pillPage()->masterCard());
            key(&window, Qt::Key_Space);
            ASSERT_TRUE(root->selection().headerEnabled);
        }
        root->goNext();
        loop.advance(transition);
    }
}

// A focused control of the assistant's own drawing shows the ring of the accent colour round
// its edge; without the focus the edge is its own.
TEST_F(OnboardingKeyboardTest, AFocusedControlShowsTheAccentRing)
{
    OnboardingWindowController window(phoenixSelection(), {}, hooks());
    ASSERT_TRUE(UiEvents::showActive(&window));
    OnboardingRootView* root = window.root();
    const QColor accent = OnboardingStyle::accent();
    // Each colour channel may differ by up to 15, which leaves room for the edge being blended
    // with what lies beneath.
    const auto isAccent = [&](const QColor& c) {
        return std::abs(c.red() - accent.red()) < 16 && std::abs(c.green() - accent.green()) < 16 &&
               std::abs(c.blue() - accent.blue()) < 16;
    };
    // The control is a function, called only once its page is shown. The pages must stand in
    // rising order, because the loop below only steps forward.
    struct Case {
        int page;
        std::function<QWidget*()> control;
    };
    const Case cases[] = {
        {0, [&] { return root->primaryButton(); }},
        {2, [&] { return root->backButton(); }},
        {2, [&] { return root->setupPage()->unitsControl(); }},
        {2, [&] { return root->setupPage()->darkCard(); }},
        {2, [&] { return root->setupPage()->lightCard(); }},
        {2, [&] { return root->setupPage()->themeCard(ThemeChoice::slate); }},
        {2, [&] { return root->setupPage()->themeCard(ThemeChoice::paper); }},
        {3, [&] { return root->pillPage()->itemCards()[2]; }},
        {3, [&] { return root->pillPage()->masterCard(); }},
        {3, [&] { return root->pillPage()->metricPanel()->picker(); }},
        {4, [&] { return root->boardsPage()->card(StarterBoard::markets); }},
        {4, [&] { return root->boardsPage()->card(StarterBoard::kiosk); }},
    };
    for (const Case& c : cases) {
        // Runs not at all when the control is on the page already shown, and twice on the way from
        // page 0 to page 2.
        while (root->currentIndex() < c.page) {
            root->goNext();
            loop.advance(transition);
        }
        QWidget* control = c.control();
        SCOPED_TRACE(control->accessibleName().toStdString());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        const QImage focused = RenderHelper::render(control);
        const int middle = control->height() / 2;
        // Looks one pixel inside the left and right edges at half height, clear of the corners.
        // For a width of 200 these are the columns 1 and 198.
        EXPECT_TRUE(isAccent(RenderHelper::colorAt(focused, 1, middle)));
        EXPECT_TRUE(isAccent(RenderHelper::colorAt(focused, control->width() - 2, middle)));
        // Moving the focus to the page leaves the control otherwise unchanged, so a different edge
        // colour can only come from the ring.
        root->page(c.page)->setFocus();
        const QImage plain = RenderHelper::render(control);
        EXPECT_FALSE(isAccent(RenderHelper::colorAt(plain, 1, middle)));
    }
}

/*
 * Picks a city, a unit, a mode and a theme on page 2 twice in one window, and checks each time
 * that pages 3 and 5 and the welcome page's showcase repeat them. A click on the setup page
 * changes the root view's selection, from which the later pages are read. Between the rounds the
 * test goes back from page 5 to page 2, so a value left over from the first round would show. Page
 * changes and the search delay run on hand-moved time, while the search answer arrives in real
 * time.
 */
#include "OnboardingTestSupport.h"
#include "PlaceSearchTest.h"

#include "onboarding/OnboardingChrome.h"
#include "onboarding/OnboardingControls.h"
#include "onboarding/OnboardingPalette.h"
#include "onboarding/OnboardingPillPage.h"
#include "onboarding/OnboardingPillPreviewView.h"
#include "onboarding/OnboardingReadyPage.h"
#include "onboarding/OnboardingRootView.h"
#include "onboarding/OnboardingShowcaseView.h"
#include "onboarding/OnboardingWelcomePage.h"
#include "onboarding/OnboardingWindowController.h"

#include "FixtureServer.h"
#include "TempHome.h"
#include "UiEvents.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

// What the user picks on the city page, by mouse and keyboard in the real window, is what every
// later page shows: the pill page's cards and capsule, the ready page's cards and the colours of
// both showcases. The place search is the real one, answered by the loopback server.

namespace {

constexpr int transition = OnboardingRootView::transitionMilliseconds;

// Texts as std::string, so that a mismatch prints them.
std::string text(const QString& s)
{
    return s.toStdString();
}

class OnboardingChoicesTest : public PlaceSearchTest {
protected:
    // Clicks the button and lets the page change run to its end.
    void press(OnboardingRootView* root, QWidget* button, int expectedIndex)
    {
        // The loop advances a whole transition before the next press, because a press during a
        // running change is dropped. A failing ASSERT here leaves only this helper, not the
        // calling test.
        UiEvents::click(button, {20, 20});
        loop.advance(transition);
        ASSERT_EQ(root->currentIndex(), expectedIndex);
    }
};

} // namespace

TEST_F(OnboardingChoicesTest, LaterPagesShowTheCityUnitsAndLookChosenOnTheSetupPage)
{
    // The two cases differ in every field, so a page that kept the first choice fails in the
    // second round.
    const struct Case {
        const char* city;
        const char* detail;
        bool celsius;
        AppTheme mode;
        ThemeChoice variant;
        const char* lookTitle;
    } cases[] = {
        {"Berlin", "Land Berlin, Germany", true, AppTheme::light, ThemeChoice::glacier,
         "Light · Glacier"},
        // Chosen again after going back: the second choice replaces the first everywhere.
        {"Bern", "Bern, Switzerland", false, AppTheme::dark, ThemeChoice::paper, "Dark · Espresso"},
    };
    std::vector<OnboardingResult> results;
    OnboardingWindowController window(
        phoenixSelection(), [&](const OnboardingResult& r) { results.push_back(r); }, hooks());
    ASSERT_TRUE(UiEvents::showActive(&window));
    OnboardingRootView* root = window.root();
    OnboardingSetupPage* setup = root->setupPage();
    press(root, root->primaryButton(), 1);
    press(root, root->primaryButton(), 2);

    for (const Case& c : cases) {
        const QString city = QString::fromUtf8(c.city);
        SCOPED_TRACE(c.city);
        QLineEdit* field = setup->searchField()->textField();
        UiEvents::click(setup->searchField(), {20, 10});
        ASSERT_EQ(QApplication::focusWidget(), field);
        // Selecting all first makes the typed city replace the text the field already holds.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, city);
        // Two clocks are at work: the delay after typing passes by hand, but the answer crosses a
        // real socket, hence the real wait of up to 5000 ms.
        loop.advance(OnboardingSetupPage::debounceMilliseconds);
        ASSERT_TRUE(UiEvents::waitFor([&] { return !setup->resultRows().empty(); }, 5000));
        UiEvents::click(setup->resultRows().front(), {20, 16});
        ASSERT_EQ(root->selection().place.name, city);

        OnboardingSegmentedControl* units = setup->unitsControl();
        // Celsius is the right half of the control and Fahrenheit the left, so the click lands at
        // three quarters or one quarter of the width.
        UiEvents::click(units, {units->width() * (c.celsius ? 0.75 : 0.25), units->height() / 2.0});
        UiEvents::click(c.mode == AppTheme::dark ? setup->darkCard() : setup->lightCard(),
                        {20, 20});
        UiEvents::click(setup->themeCard(c.variant), {20, 20});
        ASSERT_EQ(root->selection().celsius, c.celsius);
        ASSERT_EQ(root->selection().mode, c.mode);
        ASSERT_EQ(root->selection().variant, c.variant);

        press(root, root->primaryButton(), 3);
        OnboardingPillPage* pill = root->pillPage();
        EXPECT_EQ(text(pill->itemCards()[0]->subtitleText()), c.city);
        // Both texts stand for one reading: 11 °C is 11 × 9 / 5 + 32 = 51.8 °F, shown as 52.
        EXPECT_EQ(text(pill->itemCards()[2]->subtitleText()),
                  c.celsius ? "11° · Clear" : "52° · Clear");
        EXPECT_EQ(text(pill->preview()->cityName), c.city);
        EXPECT_EQ(pill->preview()->celsius, c.celsius);

        press(root, root->primaryButton(), 4);
        press(root, root->primaryButton(), 5);
        OnboardingReadyPage* ready = root->readyPage();
        EXPECT_EQ(text(ready->cityCard()->titleText), c.city);
        EXPECT_EQ(text(ready->cityCard()->detailText), c.detail);
        EXPECT_EQ(text(ready->cityCard()->footnote),
                  std::string("Weather, sky, and local times use this city · ") +
                      (c.celsius ? "Celsius." : "Fahrenheit."));
        EXPECT_EQ(text(ready->lookCard()->titleText), c.lookTitle);
        EXPECT_EQ(text(ready->lookCard()->detailText),
                  text(OnboardingThemeCopy::detail(c.variant, c.mode)));
        for (const OnboardingShowcaseView* showcase :
             {ready->showcase(), root->welcomePage()->showcase()}) {
            ASSERT_TRUE(showcase->selection);
            EXPECT_EQ(showcase->selection->mode, c.mode);
            EXPECT_EQ(showcase->selection->variant, c.variant);
        }

        // Compared by address, which works because c refers into the array. Three presses lead
        // from page 5 over 4 and 3 to 2; after the last case the window stays on page 5 for the
        // finishing click.
        if (&c != &cases[std::size(cases) - 1]) {
            for (int page = 4; page >= 2; --page)
                press(root, root->backButton(), page);
        }
    }

    // Clicked without press(), as finishing gives a result instead of a new page. Only one result
    // may exist, and it carries the second case.
    UiEvents::click(root->primaryButton(), {20, 20});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(text(results.front().place.name), "Bern");
    EXPECT_FALSE(results.front().celsius);
    EXPECT_EQ(results.front().theme, AppTheme::dark);
    EXPECT_EQ(results.front().choice, ThemeChoice::paper);
}

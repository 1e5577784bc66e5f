/*
 * Drives the assistant's setup page through its widgets, with time and place searches under the
 * tests' control. Typing goes into the search field, the manual loop moves the clock and delivers
 * the answers, and the page reports new selections through onChange, which the fixture collects.
 * The tests then compare the queries sent, the message, rows or summary card shown, and the
 * reports received. Several of them depend on the 320 ms of quiet the page waits for before it
 * searches.
 */
#include "OnboardingTestSupport.h"

#include "onboarding/OnboardingControls.h"
#include "onboarding/OnboardingStyle.h"

#include "UiEvents.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The page's hooks point into loop, so loop is declared before page and is destroyed after it.
struct SetupFixture {
    ManualLoop loop;
    std::unique_ptr<OnboardingSetupPage> page;
    std::vector<OnboardingSelection> reports;

    explicit SetupFixture(OnboardingSelection s = phoenixSelection())
    {
        page = std::make_unique<OnboardingSetupPage>(s, loop.hooks());
        page->resize(820, 474);
        page->show();
        // Set after the page is built and shown, so reports holds only what changes from here on.
        page->onChange = [this](const OnboardingSelection& r) { reports.push_back(r); };
    }
    // Types the text one character at a time, the given time apart.
    void type(const QString& text, int gap)
    {
        // Each step sets a longer prefix, "P", "Pa" and so on, so the page sees one edit per
        // character. The clock also moves after the last one, which the callers must count as
        // quiet time.
        for (int i = 1; i <= text.size(); ++i) {
            page->searchField()->textField()->setText(text.left(i));
            loop.advance(gap);
        }
    }
    QString message() const
    {
        // An empty result means the message is hidden. Visibility is asked relative to the page,
        // so it does not depend on the page's own window being visible.
        return page->cityMessage()->isVisibleTo(page.get()) ? page->cityMessage()->text()
                                                            : QString();
    }
};

} // namespace

TEST(OnboardingSetupPageTest, FastTypingMakesOneSearchAfterTheLastKey)
{
    SetupFixture f;
    f.type(QStringLiteral("Paris"), 100);
    // Typing already left 100 ms after the last key, and 219 more make 319, one short of the
    // delay.
    f.loop.advance(320 - 100 - 1);
    EXPECT_TRUE(f.loop.queries.empty()) << "nothing before 320 ms of quiet";
    // The message and the spinner appear while the page is still waiting, before any request goes
    // out.
    EXPECT_EQ(f.message(), QStringLiteral("Searching for “Paris”…"));
    EXPECT_TRUE(f.page->searchField()->spinnerVisible());
    // The 320th millisecond of quiet sends a single query with the whole text, none for the
    // prefixes.
    f.loop.advance(1);
    ASSERT_EQ(f.loop.queries, std::vector<QString>{QStringLiteral("Paris")});
    f.loop.answer(std::vector{match("Paris", "Île-de-France, France", 48.85, 2.35),
                              match("Paris", "Texas, United States", 33.66, -95.55)});
    EXPECT_TRUE(f.page->showingResults());
    EXPECT_EQ(f.page->resultRows().size(), 2u);
    EXPECT_FALSE(f.page->searchField()->spinnerVisible());
    EXPECT_TRUE(f.reports.empty()) << "results alone change nothing";
}

TEST(OnboardingSetupPageTest, ReturnWithResultsPicksTheFirstRowWithoutANewSearch)
{
    SetupFixture f;
    f.type(QStringLiteral("Paris"), 10);
    f.loop.advance(320);
    f.loop.answer(std::vector{match("Paris", "Île-de-France, France", 48.85, 2.35)});
    // Return arrives while results are showing, so it chooses a row instead of submitting the
    // text.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(f.page->searchField()->textField(), &enter);
    // Well past the 320 ms delay, so a search started by Return, or by the chosen name being put
    // in the field, would have been counted below.
    f.loop.advance(1000);
    EXPECT_EQ(f.loop.queries.size(), 1u);
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports.back().place.name, QStringLiteral("Paris"));
    EXPECT_EQ(f.reports.back().detail, QStringLiteral("Île-de-France, France"));
    EXPECT_TRUE(f.page->summaryCard()->isVisibleTo(f.page.get()));
    EXPECT_EQ(f.page->summaryCard()->name, QStringLiteral("Paris"));
    EXPECT_EQ(f.page->searchField()->text(), QStringLiteral("Paris"));
    EXPECT_TRUE(f.page->resultRows().empty());
}

TEST(OnboardingSetupPageTest, AStaleAnswerIsIgnored)
{
    SetupFixture f;
    f.type(QStringLiteral("Paris"), 10);
    f.loop.advance(320);
    ASSERT_EQ(f.loop.queries.size(), 1u);
    // The Paris search is already out, so this edit makes its answer stale rather than stopping it
    // from being sent.
    f.page->searchField()->textField()->setText(QStringLiteral("Berlin"));
    // Index 0 names the Paris search. Its result must neither open the list nor replace the
    // message for Berlin.
    f.loop.answer(std::vector{match("Paris", "France", 48.85, 2.35)}, 0);
    EXPECT_FALSE(f.page->showingResults());
    EXPECT_EQ(f.message(), QStringLiteral("Searching for “Berlin”…"));
    // The answer of an edited field is stale even when its search was not cancelled in time.
    f.loop.advance(320);
    ASSERT_EQ(f.loop.queries.size(), 2u);
    // This edit goes through the search field itself, not its inner text field; both ways must
    // make the running search stale.
    f.page->searchField()->setText(QStringLiteral("Bern"));
    f.loop.answer(std::vector{match("Berlin", "Germany", 52.5, 13.4)});
    EXPECT_FALSE(f.page->showingResults());
}

TEST(OnboardingSetupPageTest, ShortQueriesAndTheChosenNameMakeNoRequest)
{
    SetupFixture f;
    // The 400 ms gap is longer than the delay, so a search would have gone out if one letter were
    // enough.
    f.type(QStringLiteral("P"), 400);
    EXPECT_EQ(f.message(), QStringLiteral("Keep typing — city names need at least two letters."));
    EXPECT_FALSE(f.page->searchField()->spinnerVisible());
    // Submitting outright does not get round the two-letter minimum either.
    f.page->submitCity();
    f.loop.advance(400);
    EXPECT_TRUE(f.loop.queries.empty());
    // Case and outer spaces do not count when the text is compared with the chosen Phoenix, and a
    // blank field asks for nothing; in each case the summary card is back.
    for (const char* same : {"phoenix", "  PHOENIX ", "", "   "}) {
        f.page->searchField()->textField()->setText(QString::fromUtf8(same));
        f.loop.advance(400);
        EXPECT_TRUE(f.page->summaryCard()->isVisibleTo(f.page.get())) << same;
    }
    EXPECT_TRUE(f.loop.queries.empty());
    // The comparison ignores accents as well as case.
    EXPECT_TRUE(
        OnboardingSetupPage::samePlaceName(QStringLiteral("Zürich"), QStringLiteral("zurich")));
    EXPECT_EQ(OnboardingSetupPage::characterCount(QStringLiteral("É")), 1);
}

// The geocoder reports "nothing found" as a failure, so the failure text is what shows.
TEST(OnboardingSetupPageTest, AFailedSearchShowsTheNoMatchText)
{
    SetupFixture f;
    f.type(QStringLiteral("Paris"), 10);
    f.loop.advance(320);
    // An empty optional stands for a failed search, unlike an empty list of matches.
    f.loop.answer(std::nullopt);
    EXPECT_EQ(f.message(),
              QStringLiteral("No matches for “Paris”. Check the spelling and try again."));
    EXPECT_FALSE(f.page->searchField()->spinnerVisible());
    // A failure leaves the earlier choice untouched.
    EXPECT_EQ(f.page->selection.place.name, QStringLiteral("Phoenix"));
}

TEST(OnboardingSetupPageTest, SixResultsGiveFiveRowsAndTheChosenPlaceIsChecked)
{
    SetupFixture f;
    f.type(QStringLiteral("Springfield"), 10);
    f.loop.advance(320);
    std::vector<GeocodingService::Match> six;
    // With no detail, the row's accessible name must be the bare name, without a dangling
    // separator.
    six.push_back(match("Springfield", "", 39.8, -89.6));
    // Lies 0.0016 degrees of latitude and 0.034 of longitude from the starting Phoenix, so the
    // check mark must tolerate small differences between coordinates.
    six.push_back(match("Phoenix", "Arizona, United States", 33.45, -112.04));
    for (int i = 0; i < 4; ++i)
        six.push_back(match("Springfield", "Elsewhere", 40 + i, -80));
    f.loop.answer(six);
    ASSERT_EQ(f.page->resultRows().size(), 5u);
    EXPECT_FALSE(f.page->resultRows()[0]->showsCheck());
    EXPECT_TRUE(f.page->resultRows()[1]->showsCheck());
    EXPECT_EQ(f.page->resultRows()[0]->accessibleName(), QStringLiteral("Springfield"));
    UiEvents::click(f.page->resultRows()[1], {20, 16});
    ASSERT_EQ(f.reports.size(), 1u);
    // The start is at -112.074, so -112.04 proves that the clicked result's own coordinates were
    // reported.
    EXPECT_NEAR(f.reports.back().place.longitude, -112.04, 1e-9);
}

TEST(OnboardingSetupPageTest, TheStartingPlaceGetsItsDetailOnlyFromANearResult)
{
    OnboardingSelection start = phoenixSelection();
    // Without a detail the page looks up its own place at once: the query below is there before
    // the clock has moved.
    start.detail.clear();
    {
        SetupFixture f(start);
        ASSERT_EQ(f.loop.queries, std::vector<QString>{QStringLiteral("Phoenix")});
        // Both names match, so distance decides: the first is at 10, 10, while the second is
        // within 0.004 degrees of the start and supplies the detail.
        f.loop.answer(std::vector{match("Phoenix", "Far", 10, 10),
                                  match("Phoenix", "Arizona, United States", 33.45, -112.07)});
        ASSERT_EQ(f.reports.size(), 1u);
        EXPECT_EQ(f.page->summaryCard()->detail, QStringLiteral("Arizona, United States"));
    }
    {
        SetupFixture f(start);
        f.loop.answer(std::vector{match("Phoenix", "Oregon", 42.27, -122.8)});
        // Latitude 42.27 against 33.45 is another Phoenix, so the detail stays empty and nothing
        // is reported.
        EXPECT_TRUE(f.reports.empty()) << "too far away";
        EXPECT_TRUE(f.page->summaryCard()->detail.isEmpty());
    }
}

TEST(OnboardingSetupPageTest, ModeThemeAndUnitReportOnlyRealChanges)
{
    SetupFixture f;
    // The fixture starts in dark mode with slate, so these two clicks choose what is already
    // chosen.
    UiEvents::click(f.page->darkCard(), {10, 10});
    UiEvents::click(f.page->themeCard(ThemeChoice::slate), {10, 10});
    EXPECT_TRUE(f.reports.empty()) << "the chosen mode and theme call nothing";
    // The cards are ordered by mode: slate stands before paper in dark, and after it once light is
    // chosen.
    EXPECT_LT(f.page->themeCard(ThemeChoice::slate)->x(),
              f.page->themeCard(ThemeChoice::paper)->x());
    UiEvents::click(f.page->lightCard(), {10, 10});
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports.back().mode, AppTheme::light);
    EXPECT_LT(f.page->themeCard(ThemeChoice::paper)->x(),
              f.page->themeCard(ThemeChoice::slate)->x());
    EXPECT_EQ(f.page->themeDetailLabel()->text(),
              QStringLiteral("Crisp, cool-white daylight surfaces"));
    // The click at x 150 lands on the Celsius segment. The first one changes the unit; the second
    // finds it already selected.
    UiEvents::click(f.page->unitsControl(), {150, 17});
    ASSERT_EQ(f.reports.size(), 2u);
    EXPECT_TRUE(f.reports.back().celsius);
    UiEvents::click(f.page->unitsControl(), {150, 17});
    EXPECT_EQ(f.reports.size(), 2u) << "the selected segment reports nothing";
}

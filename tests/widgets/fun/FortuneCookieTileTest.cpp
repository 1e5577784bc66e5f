/*
 * Tests the fortune cookie tile: its texts, the button that asks for another fortune, the opening
 * animation, refreshes in place and the layout at many widths. Most snapshots come from the real
 * service for fixed dates, while `longFortunes` supplies texts that strain the layout. Where
 * animation matters, a ManualWorld provides the time: a test moves `world.now` forward and calls
 * `tick`, so nothing waits on a real clock. Layout is judged by comparing child geometries after
 * the tile has been sized or rendered.
 */
#include "widgets/fun/FortuneCookieTile.h"
#include "widgets/fun/FortuneCookieService.h"

#include "FunTesting.h"
#include "UiEvents.h"
#include "WidthCases.h"

#include <QMouseEvent>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace FunTesting;

namespace {

// 1 January 2024 at offset 0 gives number 45 with lucky numbers 44, 46, 6 and 63, the values the
// tests below spell out.
FortuneSnapshot newYear()
{
    return FortuneCookieService::snapshot(
        0, QDateTime(QDate(2024, 1, 1), QTime(9, 0), QTimeZone::utc()));
}

// The press is always at (2, 2) inside the widget, while the release point is the caller's, which
// lets a test press the button and let go outside it. Events are sent directly and handled before
// this returns.
void click(QWidget* widget, QPointF release)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, release, widget->mapToGlobal(release),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &up);
}

} // namespace

TEST(FortuneCookieTile, ShowsTheFortuneAndAsksForAnother)
{
    int another = 0;
    FortuneCookieTile tile(newYear(), FortuneCookieConfig{}, [&another] { ++another; });
    tile.resize(412, int(tile.fixedHeight()));
    tile.show();
    EXPECT_EQ(tile.fixedHeight(), 380);
    EXPECT_EQ(tile.trailingText(), "No. 45 of 60");
    EXPECT_EQ(tile.categoryTag()->text(), "CREATIVITY");
    EXPECT_EQ(tile.accessibleName(), "Fortune cookie. Make something today that no one asked "
                                     "for. Category Creativity. Lucky numbers 44, 46, 6, 63.");
    EXPECT_EQ(tile.toolTip(), "Make something today that no one asked for.");
    EXPECT_EQ(tile.anotherButton()->title(), QStringLiteral("CRACK ANOTHER  \u2192"));

    FortuneTextButton* button = tile.anotherButton();
    // A press that is released 20 pixels beyond the right edge must not count as a click; only the
    // second one, released inside, raises the counter.
    click(button, QPointF(button->width() + 20, 4)); // released outside
    EXPECT_EQ(another, 0);
    click(button, QPointF(4, 4));
    EXPECT_EQ(another, 1);

    // The button sits at the bottom right of the content, clear of the card's rounded edge.
    const QRect content = tile.contentRect();
    // A tolerance of one pixel leaves room for rounding.
    EXPECT_NEAR(button->geometry().right(), content.right() - 8, 1)
        << button->geometry().right() << " " << content.right();
    EXPECT_NEAR(button->geometry().top(), content.bottom() - 18, 1)
        << button->geometry().top() << " " << content.bottom();

    // Hover is simulated with enter and leave events, so the result does not depend on where the
    // real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->textColor(), FortunePalette::cream());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->textColor(), FortunePalette::gold());
}

TEST(FortuneCookieTile, LuckyNumbersCanBeHiddenAndMoveLeftWhenNarrow)
{
    FortuneCookieConfig hidden;
    hidden.showsLuckyNumbers = false;
    FortuneCookieTile quiet(newYear(), hidden, {});
    quiet.resize(412, int(quiet.fixedHeight()));
    // `isHidden` reports an explicit hide, not a parent that has yet to be shown, so this tile can
    // be checked without `show`. Hiding the numbers is purely visual: the accessible name still
    // reads them out.
    EXPECT_TRUE(quiet.numbersView()->isHidden());
    EXPECT_TRUE(quiet.numbersCaption()->isHidden());
    EXPECT_TRUE(quiet.divider()->isHidden());
    EXPECT_TRUE(quiet.accessibleName().endsWith("Lucky numbers 44, 46, 6, 63."));

    FortuneCookieTile narrow(newYear(), FortuneCookieConfig{}, {});
    narrow.resize(tileWidths[3], int(narrow.fixedHeight())); // span 3, 1040 window
    narrow.show();
    // When narrow, the numbers start at the left edge with a margin of 8; when wide, they only
    // have to start somewhere to the right of that edge.
    EXPECT_EQ(narrow.numbersView()->x(), narrow.contentRect().left() + 8);
    FortuneCookieTile wide(newYear(), FortuneCookieConfig{}, {});
    wide.resize(tileWidths[2], int(wide.fixedHeight())); // span 6, 1320 window
    wide.show();
    EXPECT_GT(wide.numbersView()->x(), wide.contentRect().left());
    // The cookie stays between 90 and 140 points.
    EXPECT_LE(wide.cookie()->width(), 140);
    EXPECT_GE(wide.cookie()->width(), 90);
}

TEST(FortuneCookieTile, CookieOpensOnceOverItsDuration)
{
    // Created before the tile so that the animation takes its time from here.
    ManualWorld world;
    FortuneCookieTile tile(newYear(), FortuneCookieConfig{}, {});
    FortuneCookieView* cookie = tile.cookie();
    // Building the tile does not start the animation; showing it does.
    EXPECT_FALSE(cookie->hasStarted());
    tile.resize(412, int(tile.fixedHeight()));
    tile.show();
    EXPECT_TRUE(cookie->isAnimating());
    world.now += 0.31;
    cookie->tick();
    // Half of the duration has passed here. The progress follows 1 - (1 - p)^3, which for p = 0.5
    // is 1 - 0.125 = 0.875: quick at first and slowing towards the end.
    EXPECT_NEAR(cookie->openProgress(), 1 - std::pow(0.5, 3), 1e-9);
    // In total 0.66 has now passed, more than the whole duration, and progress must stop at
    // exactly 1 instead of running past it.
    world.now += 0.35;
    cookie->tick();
    EXPECT_EQ(cookie->openProgress(), 1);
    EXPECT_FALSE(cookie->isAnimating());
    // Shown again, it does not replay.
    tile.hide();
    tile.show();
    EXPECT_FALSE(cookie->isAnimating());
    EXPECT_EQ(cookie->openProgress(), 1);

    // The glint waits until a quarter of the way, peaks at 0.625, halfway between 0.25 and 1, and
    // has faded out again at the end.
    EXPECT_EQ(FortuneCookieView::glintAlpha(0), 0);
    EXPECT_EQ(FortuneCookieView::glintAlpha(0.25), 0);
    EXPECT_NEAR(FortuneCookieView::glintAlpha(0.625), 1, 1e-9);
    EXPECT_NEAR(FortuneCookieView::glintAlpha(1), 0, 1e-9);
}

// The day's fortune chosen again later keeps the tile as it stands: nothing paints and the
// opened cookie does not crack again. The next day's fortune comes in a new cookie: a tile of
// its own.
TEST(FortuneCookieTile, TheSameFortuneAgainPaintsNothingAndTheNextDaysIsANewCookie)
{
    ManualWorld world;
    const QDateTime morning(QDate(2026, 12, 19), QTime(8, 0), QTimeZone::utc());
    const FortuneSnapshot first = FortuneCookieService::snapshot(0, morning, morning);
    // Fifteen minutes later on the same day: the fortune is the same, but `date` and `updated`
    // differ, so the tile cannot rely on the snapshots being equal.
    const FortuneSnapshot later =
        FortuneCookieService::snapshot(0, morning.addSecs(900), morning.addSecs(900));
    const FortuneSnapshot tomorrow =
        FortuneCookieService::snapshot(0, morning.addDays(1), morning.addDays(1));
    // The last check below means nothing if two neighbouring days happen to share a fortune, so
    // this is made certain first.
    ASSERT_NE(tomorrow.fortune, first.fortune);
    for (const FortuneCookieConfig& config :
         {FortuneCookieConfig{}, FortuneCookieConfig{.showsLuckyNumbers = false}}) {
        for (const int width : tileWidths) {
            SCOPED_TRACE(std::to_string(width) + (config.showsLuckyNumbers ? "" : " no numbers"));
            ShownTile shown(new FortuneCookieTile(first, config, {}), width);
            // Brings the cookie to its open state and lets the pending paints finish before
            // counting starts; otherwise the end of the animation would be taken for a repaint
            // caused by the refresh.
            world.now += FortuneCookieView::duration;
            shown.tile->cookie()->tick();
            QCoreApplication::processEvents();
            UiEvents::TreePaints paints(shown.tile);
            // A result of true means that the tile took the snapshot in place, false that it needs
            // a tile of its own.
            ASSERT_TRUE(shown.tile->showSnapshot(later));
            QCoreApplication::processEvents();
            // Both regions are empty, so a repaint anywhere in the tile is reported as a problem.
            EXPECT_EQ(paints.problem(QRegion(), QRegion()), "");
            EXPECT_EQ(shown.tile->cookie()->openProgress(), 1);
            EXPECT_FALSE(shown.tile->cookie()->isAnimating());

            // A tile built directly from the later snapshot is the yardstick: the kept tile must
            // look and read the same, which shows that painting nothing did not leave it out of
            // date. Its cookie has to be opened as well before the pictures can match.
            ShownTile fresh(new FortuneCookieTile(later, config, {}), width);
            world.now += FortuneCookieView::duration;
            fresh.tile->cookie()->tick();
            EXPECT_EQ(shown.render(), fresh.render());
            EXPECT_EQ(shown.tile->accessibleName(), fresh.tile->accessibleName());
            EXPECT_FALSE(shown.tile->showSnapshot(tomorrow));
        }
    }
}

TEST(FortuneCookieTile, RendersAtEveryWidthAndOffset)
{
    ManualWorld world;
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 1, 2}) {
            Appearance appearance(dark, offset);
            for (const int width : tileWidths) {
                FortuneCookieTile tile(newYear(), FortuneCookieConfig{}, {});
                // Rendering comes first, because the geometries compared below are those of the
                // tile laid out at this width.
                const QImage image = renderTile(&tile, width, dark);
                // The fortune never runs into the lucky numbers.
                EXPECT_LE(tile.fortuneLabel()->geometry().bottom(),
                          tile.numbersCaption()->geometry().top());
                EXPECT_TRUE(hasDetail(image, tile.cookie()->geometry()));
                // The button covers neither the numbers nor their caption, and stays inside.
                const QRect button = tile.anotherButton()->geometry();
                // Widened by 4 pixels on the left and right, so that a visible gap is required and
                // touching is not enough.
                EXPECT_FALSE(
                    button.adjusted(-4, 0, 4, 0).intersects(tile.numbersView()->geometry()))
                    << width;
                EXPECT_FALSE(button.intersects(tile.numbersCaption()->geometry())) << width;
                const QRect inside = tile.contentRect().adjusted(6, 0, -6, 0);
                EXPECT_TRUE(inside.contains(button)) << width;
                EXPECT_TRUE(inside.contains(tile.numbersView()->geometry())) << width;
                writePng(image, QStringLiteral("fortune-%1-o%2-%3")
                                    .arg(width)
                                    .arg(offset)
                                    .arg(dark ? "dark" : "light"));
            }
        }
    }
}

namespace {

// Starts from the New Year snapshot and replaces what affects the layout. Four two-digit lucky
// numbers take the most characters a row of four can need, as the values end at 69.
FortuneSnapshot fortune(const QString& text, const QString& category)
{
    FortuneSnapshot s = newYear();
    s.fortune = text;
    s.category = category;
    s.luckyNumbers = {68, 47, 59, 66};
    s.number = 48;
    return s;
}

// The longest fortunes a tile gets: a long one of about two hundred characters, the deck's
// longest, and the one that was cut mid-word at text offset 2; with the deck's longest theme.
const std::vector<FortuneSnapshot>& longFortunes()
{
    // Built once, on the first call, and kept for the rest of the run. The returned reference and
    // the addresses of the entries stay the same, which the comparison with `front()` further down
    // depends on.
    static const std::vector<FortuneSnapshot> all = {
        fortune(QStringLiteral("Good fortune finds the patient traveller: stop waiting for the "
                               "perfect moment, begin with what you have in your hands today, "
                               "and a friend you have not met yet will walk the road with you."),
                QStringLiteral("Perseverance")),
        fortune(QStringLiteral("A generous interpretation of someone today will cost you nothing "
                               "and change everything."),
                QStringLiteral("Kindness")),
        fortune(QStringLiteral("You will make someone's day simply by remembering."),
                QStringLiteral("Friendship")),
    };
    return all;
}

// Adds nothing to the base class; it gives the parameterised tests a suite name of their own to be
// instantiated under.
class FortuneCookieWidths : public ::testing::TestWithParam<WidthCases::Case> {};

} // namespace

// The header's title is whole, beside the count or without it. The fortune is drawn whole
// (wrapped, or smaller down to 10 points, never cut with an ellipsis); its theme capsule lies
// between the fortune and the divider; "LUCKY NUMBERS" and the numbers are whole and clear of
// the button.
TEST_P(FortuneCookieWidths, LongFortunesAreWholeAndUncovered)
{
    ManualWorld world;
    // One test run covers one combination of theme, text offset and placement; the loops below add
    // the numbers setting and the fortunes.
    const auto [dark, offset, placement] = GetParam();
    Appearance appearance(dark, offset);
    for (const bool numbers : {true, false}) {
        for (const FortuneSnapshot& snapshot : longFortunes()) {
            SCOPED_TRACE(snapshot.fortune.toStdString() + (numbers ? "" : ", numbers hidden"));
            FortuneCookieConfig config;
            config.showsLuckyNumbers = numbers;
            FortuneCookieTile tile(snapshot, config, {});
            const QImage image = renderTile(&tile, placement.width, dark);
            EXPECT_EQ(WidthCases::lines(WidthCases::headerProblems(tile)), "");
            // Read after rendering, since the font size may have been reduced to make the text
            // fit.
            const FunTextView& text = *tile.fortuneLabel();
            EXPECT_TRUE(showsWhole(text)) << "shows \"" << shownText(text).toStdString() << "\" at "
                                          << text.text().font.pointSizeF() << " points";
            EXPECT_GE(text.text().font.pointSizeF(), 10);
            const QRect content = tile.contentRect();
            EXPECT_TRUE(content.contains(text.geometry()));
            const QRect tag = tile.categoryTag()->geometry();
            EXPECT_GE(tag.top(), text.geometry().bottom()) << "the theme covers the fortune";
            EXPECT_TRUE(content.contains(tag));
            if (numbers) {
                EXPECT_LT(tag.bottom(), tile.divider()->geometry().top())
                    << "the theme lies on the divider";
                // The caption is whole, or left out whole where the button takes its line.
                const FunTextView& caption = *tile.numbersCaption();
                // The caption shares the button's line when its top lies above the button's bottom
                // edge. Only then may it be hidden, and it may never be shown cut off.
                const bool besideButton =
                    caption.geometry().top() < tile.anotherButton()->geometry().bottom();
                EXPECT_TRUE(showsWhole(caption) || (besideButton && caption.isHidden()))
                    << "shows \"" << shownText(caption).toStdString() << '"';
                // From a width of 300 on there is room for both, so hiding the caption is no
                // longer accepted.
                if (placement.width >= 300) {
                    EXPECT_FALSE(caption.isHidden());
                }
                const QRect button = tile.anotherButton()->geometry();
                EXPECT_FALSE(button.intersects(tile.numbersCaption()->geometry()));
                EXPECT_FALSE(button.intersects(tile.numbersView()->geometry()));
            }
            EXPECT_TRUE(content.contains(tile.anotherButton()->geometry()));
            // Compares addresses, not contents, to pick the first and longest fortune, so that one
            // picture per combination is written instead of six.
            if (&snapshot == &longFortunes().front() && numbers)
                writePng(image, QStringLiteral("fortune-long-%1-o%2-%3")
                                    .arg(placement.width)
                                    .arg(offset)
                                    .arg(dark ? "dark" : "light"));
        }
    }
}

// Creates one test for each entry in `WidthCases::all()`, named by `WidthCases::name`, so a
// failure can be traced to its width and run on its own.
INSTANTIATE_TEST_SUITE_P(BoardWidths, FortuneCookieWidths, ::testing::ValuesIn(WidthCases::all()),
                         WidthCases::name);

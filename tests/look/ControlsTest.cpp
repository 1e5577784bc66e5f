/*
 * Drives the small controls of the look layer the way a user would and compares what they report
 * and paint with exact numbers. Controls that need hover or clicks are placed in a window that is
 * shown active, then get mouse events, and their callbacks bump local counters. Painting is
 * checked by rendering a control to an image and probing pixels or comparing two renders. Layout
 * is checked through static functions that take a size, so those checks need no window. Tests of
 * the ControlsTest fixture share its dark flag, which the palette reads through a provider.
 */
#include "look/BackgroundView.h"
#include "look/BetaBadgeView.h"
#include "look/ChromeButton.h"
#include "look/ClosureButton.h"
#include "look/FlippedView.h"
#include "look/IconButton.h"
#include "look/MarkView.h"
#include "look/Palette.h"
#include "look/ResizeHandleView.h"
#include "look/SectionHeaderView.h"
#include "platform/AppInfo.h"
#include "platform/AppTheme.h"

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "UiEvents.h"
#include "ViewLook.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QShortcut>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace UiEvents;

namespace {

// Gives each test its own TempHome and a palette whose light or dark state is the dark field. A
// test changes the appearance by assigning that field, without installing another provider.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda keeps a pointer to this fixture object, which lives for one test only.
        // TearDown must therefore replace the provider, or the next palette lookup would read a
        // destroyed object.
        Palette::setDarkProvider([this] { return dark; });
    }
    void TearDown() override { Palette::setDarkProvider({}); }

    TempHome home;
    // Read anew each time the palette asks, so a change in the middle of a test takes effect at
    // the next lookup.
    bool dark = false;
};

// Flattens a menu into a list that one comparison can check, order included. A separator becomes
// "-", so a missing or misplaced one would also show.
QStringList menuTitles(const QMenu* menu)
{
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

} // namespace

TEST_F(ControlsTest, ChromeButtonSizesToItsTitle)
{
    ChromeButton button(QStringLiteral("Add Widget"), QStringLiteral("plus"));
    const qreal width = QFontMetricsF(ChromeButton::titleFont()).horizontalAdvance("Add Widget");
    EXPECT_DOUBLE_EQ(button.titleWidth(), width);
    // The 40 extra points match the rectangles below: 11 before the icon, 12 for the icon, 6
    // between, and 11 after the title. The text width is rounded up so that a fractional width
    // never cuts the last letter.
    EXPECT_EQ(button.sizeHint(), QSize(int(std::ceil(width)) + 40, 28));
    // The 12-point icon is centred in the 28-point height: (28 - 12) / 2 = 8. It ends at x = 23,
    // and the title starts 6 further on, at 29.
    EXPECT_EQ(ChromeButton::iconRect(QSizeF(100, 28)), QRectF(11, 8, 12, 12));
    EXPECT_DOUBLE_EQ(ChromeButton::titleRect(QSizeF(100, 28), 40).x(), 29);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Add Widget"));
    EXPECT_EQ(button.title(), QStringLiteral("Add Widget"));
}

TEST_F(ControlsTest, ButtonsActOnReleaseInsideAndShowHover)
{
    FlippedView window;
    window.resize(200, 100);
    auto* chrome =
        new ChromeButton(QStringLiteral("Boards"), QStringLiteral("square.grid.2x2"), &window);
    chrome->setGeometry(QRect(QPoint(10, 10), chrome->sizeHint()));
    auto* icon = new IconButton(QStringLiteral("xmark"), QStringLiteral("Close"), &window);
    icon->setGeometry(150, 10, 18, 18);
    // Hover is ignored in a window that is not active, as HoverNeedsTheActiveWindow checks, so the
    // hover steps below would mean nothing if activation failed.
    ASSERT_TRUE(showActive(&window));

    // The casts give both list elements one type, without which the braced list could not be
    // deduced. Both classes are then held to the same behaviour through their common base.
    for (HoverButton* button :
         {static_cast<HoverButton*>(chrome), static_cast<HoverButton*>(icon)}) {
        int clicks = 0;
        // The callback refers to a counter that lives for one pass of the loop, so it must be
        // cleared before the pass ends.
        button->onClick = [&] { ++clicks; };
        click(button, {5, 5});
        EXPECT_EQ(clicks, 1);
        // Released outside the bounds: cancelled.
        press(button, {5, 5});
        release(button, {-20, 5});
        EXPECT_EQ(clicks, 1);

        // The accessible press runs the same callback.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        // The query returns null for an object without an accessible interface. The assertion
        // stops the test here instead of letting the next line dereference it.
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Waits for the count, so it does not matter whether the press runs the callback at once
        // or from the event loop. The expected 2 is the first click plus this press; the cancelled
        // one added nothing.
        EXPECT_TRUE(waitFor([&] { return clicks == 2; }));

        // Hover changes the fill.
        const QImage resting = RenderHelper::render(button);
        enter(button);
        EXPECT_TRUE(button->isHovering());
        const QImage hovered = RenderHelper::render(button);
        // Picks a spot that shows only the fill. In the 18-point icon button it is (14, 9), just
        // right of the icon, which spans 4.5 to 13.5. In the chrome button it lies in the 11
        // points left free after the title.
        const QPoint probe(button->width() - 4, button->height() / 2);
        EXPECT_NE(resting.pixel(probe), hovered.pixel(probe));
        leave(button);
        EXPECT_FALSE(button->isHovering());
        button->onClick = nullptr;
        click(button, {5, 5}); // no callback: nothing happens
    }
    EXPECT_EQ(icon->accessibleName(), QStringLiteral("Close"));
}

TEST_F(ControlsTest, HoverNeedsTheActiveWindow)
{
    FlippedView window;
    auto* icon = new IconButton(QStringLiteral("xmark"), QStringLiteral("Close"), &window);
    icon->setGeometry(0, 0, 18, 18);
    window.show(); // not made active
    // Some platforms activate a window as soon as it is shown. The precondition is then gone, and
    // the test is skipped rather than failed.
    if (window.isActiveWindow())
        GTEST_SKIP() << "the platform activated the window by itself";
    enter(icon);
    EXPECT_FALSE(icon->isHovering());
}

TEST_F(ControlsTest, IconButtonIsARoundButton)
{
    IconButton button(QStringLiteral("gearshape.fill"), QStringLiteral("Settings"));
    // The corner probe below expects full transparency, which can hold only if nothing is filled
    // in behind the button.
    clearBackground(&button);
    EXPECT_EQ(IconButton::iconRect(QSizeF(18, 18)), QRectF(4.5, 4.5, 9, 9));
    const QImage image = RenderHelper::render(&button, QSize(18, 18));
    EXPECT_EQ(RenderHelper::colorAt(image, 0, 0).alpha(), 0); // outside the oval
    // Row 2 lies above the icon, which begins at 4.5, so this pixel samples the round fill and not
    // the glyph.
    EXPECT_GT(RenderHelper::colorAt(image, 9, 2).alpha(), 150);
}

TEST_F(ControlsTest, SectionHeaderWithWidgetsShowsItsCount)
{
    // A count above zero gives the header a number and no remove link.
    // EmptySectionOffersTheRemoveLink covers the opposite case.
    SectionHeaderView header(QStringLiteral("Today"), 3);
    header.resize(600, 16);
    EXPECT_EQ(header.removeButton(), nullptr);
    EXPECT_EQ(header.sizeHint().height(), 16);
    // The mark takes the last 16 points of the row, 600 - 16 = 584, and is centred vertically: (16
    // - 12) / 2 = 2.
    EXPECT_EQ(SectionHeaderView::optionsRect(QSizeF(600, 16)), QRectF(584, 2, 16, 12));
    const SectionHeaderView::Parts parts = header.parts();
    ASSERT_TRUE(parts.countRect);
    EXPECT_DOUBLE_EQ(parts.countRect->right(), 584 - 8);
    ASSERT_TRUE(parts.hairline);
    EXPECT_DOUBLE_EQ(parts.hairline->left(), parts.titleWidth + 10);
    // For a count w wide the line ends at 600 - (w + 30) - 10 = 560 - w. The count starts at 576 -
    // w, so 16 points stay free between them.
    EXPECT_DOUBLE_EQ(parts.hairline->right(), 600 - (parts.countRect->width() + 8 + 22) - 10);
    EXPECT_DOUBLE_EQ(parts.hairline->height(), 1);

    // Too narrow for a hairline: none.
    header.resize(80, 16);
    // At 80 points the line would have to end at 40 - w yet start 10 after the title, which leaves
    // it no length. The parts follow the current size, so a resize is enough and no repaint is
    // needed.
    EXPECT_FALSE(header.parts().hairline);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&header);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Grouping);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Section Today"));
}

TEST_F(ControlsTest, EmptySectionOffersTheRemoveLink)
{
    FlippedView window;
    auto* header = new SectionHeaderView(QStringLiteral("Later"), 0, &window);
    header->setGeometry(0, 0, 600, 16);
    int removed = 0;
    header->onRemove = [&] { ++removed; };
    ASSERT_TRUE(showActive(&window));

    SectionLinkButton* link = header->removeButton();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->title(), QStringLiteral("Remove section"));
    const qreal width =
        QFontMetricsF(SectionLinkButton::titleFont()).horizontalAdvance("Remove section");
    EXPECT_EQ(link->sizeHint(), QSize(int(std::ceil(width)) + 2, 13));
    EXPECT_EQ(link->geometry(),
              SectionHeaderView::removeLinkRect(QSizeF(600, 16), link->sizeHint()).toAlignedRect());
    // QRect::right() is the last pixel inside the rectangle, one less than x + width, hence the +
    // 1. The link ends at 576, the same edge the count has in a header with widgets.
    EXPECT_EQ(link->geometry().right() + 1, 584 - 8);
    // The link and the count share one place, so only one of them may be present.
    EXPECT_FALSE(header->parts().countRect);
    EXPECT_EQ(link->accessibleName(), QStringLiteral("Remove section"));

    EXPECT_EQ(link->titleColor(), Palette::textTertiary());
    // The colour is read before and after this step because it depends on the hover state, which
    // in turn needs the window activated above.
    enter(link);
    EXPECT_EQ(link->titleColor(), Palette::down());
    click(link, {4, 4});
    EXPECT_EQ(removed, 1);
}

TEST_F(ControlsTest, SectionHeaderRenamesOnDoubleClickAndOpensItsOptions)
{
    FlippedView window;
    auto* header = new SectionHeaderView(QStringLiteral("Today"), 2, &window);
    header->setGeometry(0, 0, 600, 16);
    int renamed = 0, deleted = 0;
    header->onRename = [&] { ++renamed; };
    header->onDelete = [&] { ++deleted; };
    clearBackground(header);
    ASSERT_TRUE(showActive(&window));

    // A single click on the title must neither rename nor open the menu. Only the double click
    // that follows may raise the counter.
    click(header, {20, 8});
    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(header->openOptionsMenu(), nullptr);
    doubleClick(header, {20, 8});
    EXPECT_EQ(renamed, 1);

    // A click on "•••", double or not, opens the options below it; it renames nothing.
    doubleClick(header, {590, 8});
    EXPECT_EQ(renamed, 1);
    QMenu* menu = header->openOptionsMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menuTitles(menu), (QStringList{"Rename Section…", "Delete Section…"}));
    // The menu's corner is the left edge of the mark, 584, and the bottom of the 16-point row, in
    // screen coordinates.
    EXPECT_EQ(menu->pos(), header->mapToGlobal(QPoint(584, 16)));
    // The actions are triggered while the menu is still open, to show that the callbacks are held
    // back until it has closed. That is why the counter is compared once more before the menu is
    // hidden.
    menu->actions()[0]->trigger();
    menu->actions()[1]->trigger();
    // Both ask first: they run once the menu has closed and its own code has returned.
    EXPECT_EQ(renamed, 1);
    menu->hide();
    // The 2 is the earlier double click plus the menu's rename, and the delete runs once. The wait
    // lets the event loop deliver the deferred calls.
    EXPECT_TRUE(waitFor([&] { return renamed == 2 && deleted == 1; }));
    // The popup may have taken activation away from the window, and hovering needs it back.
    ASSERT_TRUE(showActive(&window));

    // Hovering brightens the options mark.
    leave(header);
    const QImage resting = RenderHelper::render(header);
    enter(header);
    EXPECT_TRUE(header->isHovering());
    const QImage hovered = RenderHelper::render(header);
    EXPECT_NE(resting.copy(584, 0, 16, 16), hovered.copy(584, 0, 16, 16));
    // The title is drawn on the left.
    int inked = 0;
    // Counts the pixels with any ink in the leftmost 40 by 16, or 640, pixels. This works because
    // the header's background was cleared earlier, so pixels nothing was drawn on stay
    // transparent.
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 16; ++y)
            inked += qAlpha(resting.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(inked, 20);
}

// A section title too long for its row ends in an ellipsis before the widget count (or the
// "Remove section" link) and the "•••": those look exactly as they do beside no title at all, in
// every look, in the board of the 1320-point window and of the 1040-point minimum one. A title
// that fits is drawn whole.
TEST(SectionHeaderWidthTest, ALongTitleGivesWayToTheCountAndTheOptions)
{
    // This suite has no fixture, so the test makes its own temporary home before any header is
    // created.
    TempHome home;
    const QString titles[] = {
        QStringLiteral("Markets, crypto and currency rates to check before the morning stand-up "
                       "with the team"),
        QStringLiteral("Reading list: long-form science, design and engineering articles saved "
                       "from Hacker News and the weekend papers"),
        QStringLiteral("Everything for the Lisbon and Porto trip in May: flights, weather at home "
                       "and away, the euro rate, the packing list, train times, museum tickets "
                       "and restaurant bookings"),
        QStringLiteral("Today"),
    };
    for (const auto& [dark, offset] : ViewLook::Look::all) {
        // Kept until the end of the loop body, so that all headers below are built, drawn and
        // measured during its lifetime.
        const ViewLook::Look look(dark, offset);
        for (const int window : BoardWidths::windows) {
            const int width = window - 2 * BoardWidths::sideMargin;
            // The counts cover the different right-hand sides: 0 brings the remove link, 3 a
            // one-digit count and 12 a wider one, which moves the limit for the title to the left.
            for (const int count : {0, 3, 12}) {
                for (const QString& title : titles) {
                    SCOPED_TRACE(ViewLook::Look::name(dark, offset).toStdString() + " window " +
                                 std::to_string(window) + " count " + std::to_string(count) + ": " +
                                 title.toStdString());
                    SectionHeaderView header(title, count);
                    // A reference with the same count but no title. Everything on its right must
                    // match the titled header, since the title is the only difference between the
                    // two.
                    SectionHeaderView untitled(QString(), count);
                    UiEvents::clearBackground(&header);
                    UiEvents::clearBackground(&untitled);
                    const QImage drawn = RenderHelper::render(&header, QSize(width, 16));
                    const QImage bare = RenderHelper::render(&untitled, QSize(width, 16));
                    const SectionHeaderView::Parts parts = header.parts();

                    // What sits on the right, and a gap before it.
                    const qreal right =
                        parts.countRect
                            ? parts.countRect->left()
                            : (header.removeButton()
                                   ? header.removeButton()->geometry().left()
                                   : SectionHeaderView::optionsRect(QSizeF(width, 16)).left());
                    EXPECT_LE(parts.titleWidth, right - 16);
                    // The compared area starts 8 points before that edge, while the title must
                    // stop 16 before it. With an edge at 500.5 the title ends by 484.5 and the
                    // comparison starts at 492. The hairline, which also ends 16 short of a count,
                    // stays outside, so its different length does not matter.
                    const QRect kept(int(right) - 8, 0, width - (int(right) - 8), 16);
                    EXPECT_TRUE(
                        RenderHelper::differingPixels(drawn.copy(kept), bare.copy(kept)).isEmpty())
                        << "the title reaches into the count, the link or the options";

                    const QString upper = title.toUpper();
                    // Measured in capitals because that is how the header shows its title; the
                    // width of the mixed-case text would give the wrong answer about fitting.
                    const qreal need =
                        QFontMetricsF(SectionHeaderView::titleFont()).horizontalAdvance(upper);
                    if (need <= right - 16) {
                        EXPECT_EQ(parts.titleText, upper);
                    } else {
                        EXPECT_TRUE(parts.titleText.endsWith(QChar(0x2026)))
                            << parts.titleText.toStdString();
                        // Without the final ellipsis the text must be an unchanged beginning of
                        // the title, so nothing was dropped from the front or the middle.
                        EXPECT_TRUE(upper.startsWith(parts.titleText.chopped(1)));
                        // Guards against cutting too early: the shortened title must come within
                        // 40 points of its limit.
                        EXPECT_GT(parts.titleWidth, right - 16 - 40) << "the room is used";
                        EXPECT_FALSE(parts.hairline);
                    }
                    // The whole title stays the header's name.
                    EXPECT_EQ(header.accessibleName(), QStringLiteral("Section ") + title);
                }
            }
        }
    }
}

TEST_F(ControlsTest, MarkViewSquares)
{
    // The layout adds up to the full side: 5 + 8.5 + 3 + 8.5 + 5 = 30. The array runs row by row,
    // so index 1 is the top right square and index 2 the bottom left one.
    const auto squares = MarkView::squares(QSizeF(30, 30));
    EXPECT_EQ(squares[0].token, PaletteToken::weather);
    EXPECT_EQ(squares[0].rect, QRectF(5, 5, 8.5, 8.5));
    EXPECT_EQ(squares[1].token, PaletteToken::markets);
    EXPECT_EQ(squares[1].rect, QRectF(16.5, 5, 8.5, 8.5));
    EXPECT_EQ(squares[2].token, PaletteToken::news);
    EXPECT_EQ(squares[2].rect, QRectF(5, 16.5, 8.5, 8.5));
    EXPECT_EQ(squares[3].token, PaletteToken::system);
    EXPECT_EQ(squares[3].rect, QRectF(16.5, 16.5, 8.5, 8.5));

    MarkView view;
    const QImage image = RenderHelper::render(&view, QSize(30, 30));
    // The point (9, 9) is well inside the first square, which spans 5 to 13.5 both ways, so no
    // blended edge is sampled.
    const QColor weather = RenderHelper::colorAt(image, 9, 9);
    const QColor expected = Palette::weather();
    // The square is laid at 90 % over the control fill, which lightens it: its hue is the
    // family colour's.
    EXPECT_NEAR(weather.hueF(), expected.hueF(), 0.03);
    // Hue alone says little about a nearly grey pixel, so the colour must also be clearly blue.
    EXPECT_GT(weather.blueF(), weather.redF() + 0.4);
}

TEST_F(ControlsTest, BetaBadgeNamesTheChannel)
{
    EXPECT_EQ(BetaBadgeView::text(QStringLiteral("Beta")), QStringLiteral("BETA"));
    EXPECT_EQ(BetaBadgeView::text(QStringLiteral("bEtA")), QStringLiteral("BETA"));
    EXPECT_EQ(BetaBadgeView::text(QStringLiteral("Nightly")), QStringLiteral("NIGHTLY"));
    // An empty JSON object names no channel and must come out as a release.
    EXPECT_EQ(BetaBadgeView::text(AppInfo::channel(QJsonObject())), QStringLiteral("RELEASE"));
    EXPECT_EQ(BetaBadgeView::currentText(), BetaBadgeView::text(AppInfo::channel()));
    BetaBadgeView badge;
    clearBackground(&badge);
    EXPECT_EQ(badge.sizeHint(), QSize(43, 15));
    const QImage image = RenderHelper::render(&badge, QSize(43, 15));
    // (21, 7) is the middle of the 43 by 15 badge and must be painted; the corner must not be.
    EXPECT_GT(RenderHelper::colorAt(image, 21, 7).alpha(), 0);
    EXPECT_EQ(RenderHelper::colorAt(image, 0, 0).alpha(), 0); // a capsule
}

TEST_F(ControlsTest, BackgroundGlowsByThemeAndAppearance)
{
    const QSizeF size(1000, 800);
    const auto slateLight = BackgroundView::glows(size, false, ThemeChoice::slate);
    ASSERT_EQ(slateLight.size(), 3u);
    // The first glow's 0.18 is scaled by appearance and theme: by 0.45 to 0.081 in light slate
    // here, and by 1.8 to 0.324 in light liquid below.
    EXPECT_DOUBLE_EQ(slateLight[0].alpha, 0.18 * 0.45);
    EXPECT_DOUBLE_EQ(slateLight[0].radius, 0.44 * 800);
    // The centre moves with the size: 18 % of 1000 is 180 and 10 % of 800 is 80. The last slate
    // glow mirrors it at 82 % and 90 %.
    EXPECT_EQ(slateLight[0].centre, QPointF(180, 80)); // near the top left
    EXPECT_EQ(slateLight[2].token, PaletteToken::markets);
    EXPECT_EQ(slateLight[2].centre, QPointF(820, 720)); // near the bottom right

    const auto slateDark = BackgroundView::glows(size, true, ThemeChoice::slate);
    EXPECT_DOUBLE_EQ(slateDark[1].alpha, 0.14);

    const auto liquidLight = BackgroundView::glows(size, false, ThemeChoice::liquid);
    ASSERT_EQ(liquidLight.size(), 5u);
    EXPECT_DOUBLE_EQ(liquidLight[0].alpha, 0.18 * 1.8);
    EXPECT_EQ(liquidLight[3].token, PaletteToken::air);
    EXPECT_DOUBLE_EQ(liquidLight[3].alpha, 0.12);
    EXPECT_EQ(liquidLight[4].token, PaletteToken::art);
    // 20 % of the width and 88 % of the height: 0.88 * 800 = 704.
    EXPECT_EQ(liquidLight[4].centre, QPointF(200, 704));

    // The gradient runs from the top left corner down to the bottom right one, the other two
    // corners between them.
    const auto [start, end] = BackgroundView::gradientLine(QRectF(0, 0, 100, 100), -55);
    // Projects a point onto the gradient line and returns its share of the way: 0 at the start,
    // 0.5 at the middle, 1 at the end. The line's ends need not be the corners; the corners only
    // have to project onto them. The captures are written out because C++17 does not let a lambda
    // capture structured bindings directly.
    const auto along = [start = start, end = end](QPointF p) {
        const QPointF line = end - start;
        return QPointF::dotProduct(p - start, line) / QPointF::dotProduct(line, line);
    };
    EXPECT_NEAR(along({0, 0}), 0, 1e-9);
    EXPECT_NEAR(along({100, 100}), 1, 1e-9);
    EXPECT_GT(along({100, 0}), 0);
    EXPECT_LT(along({0, 100}), 1);
    EXPECT_GT(end.y(), start.y()); // downward
    EXPECT_GT(end.x(), start.x()); // and to the right

    ThemeChoice::setCurrent(ThemeChoice::slate);
    BackgroundView view;
    const QImage image = RenderHelper::render(&view, QSize(200, 160));
    EXPECT_EQ(RenderHelper::colorAt(image, 100, 80).alpha(), 255);
    const QColor top = Palette::color(PaletteToken::bgTop, false);
    const QColor topLeft = RenderHelper::colorAt(image, 0, 0);
    // The first glow tints this corner, so the match is loose. At 200 by 160 its centre is (36,
    // 16) and its radius 0.44 * 160 = 70.4, which reaches the corner about 39 away.
    EXPECT_NEAR(topLeft.redF(), top.redF(), 0.06);
    EXPECT_NE(topLeft.rgb(), RenderHelper::colorAt(image, 199, 159).rgb());
}

// The view paints small areas from strips it keeps; pieced together they are the background
// drawn at once, in each look, and a change of look or size draws them anew.
TEST_F(ControlsTest, TheBackgroundFromItsStripsIsTheBackgroundDrawnAtOnce)
{
    // Returns the largest difference in any colour channel of any pixel; alpha is ignored. Both
    // images must have the same size and a 32-bit format, since the rows are read as QRgb values.
    const auto largestDifference = [](const QImage& a, const QImage& b) {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])),
                                    std::abs(qGreen(p[x]) - qGreen(q[x])),
                                    std::abs(qBlue(p[x]) - qBlue(q[x]))});
        }
        return largest;
    };
    // One view serves all eight combinations of size, appearance and theme. Strips left over from
    // the previous combination would therefore show up as a difference.
    BackgroundView view;
    // Several strips across and down, the last ones cut by the edges.
    for (const QSize size : {QSize(1100, 700), QSize(1320, 930)}) {
        for (const bool isDark : {false, true}) {
            for (const ThemeChoice theme : {ThemeChoice::slate, ThemeChoice::liquid}) {
                SCOPED_TRACE(std::to_string(size.width()) + (isDark ? " dark " : " light ") +
                             theme.rawValue().toStdString());
                // The direct drawing gets isDark as an argument, while the fixture's flag is what
                // the palette provider reports. The two must agree before the view is rendered.
                dark = isDark;
                ThemeChoice::setCurrent(theme);
                QImage direct(size, QImage::Format_RGB32);
                {
                    // The inner block ends the painter before the image is read.
                    QPainter painter(&direct);
                    BackgroundView::paint(painter, QSizeF(size), isDark, theme);
                }
                // Painted a small area at a time, as under a tile that takes new data.
                view.resize(size);
                QImage pieced(size, QImage::Format_RGB32);
                // Starts from black, so that an area no piece has covered stands out in the
                // comparison.
                pieced.fill(Qt::black);
                // At 1100 by 700 this makes four columns and four rows, the last column reaching
                // from 900 past the edge at 1100. The target offset equals the region's corner, so
                // each piece lands where it belongs.
                for (int y = 0; y < size.height(); y += 200)
                    for (int x = 0; x < size.width(); x += 300)
                        view.render(&pieced, QPoint(x, y), QRegion(x, y, 300, 200));
                // The gradients' own rounding depends on where a run of pixels starts, as it
                // does for a repaint of part of the view drawn directly: within 2 levels.
                EXPECT_LE(largestDifference(pieced, direct), 2);
                EXPECT_LE(view.cachedStripCount(), BackgroundView::stripLimit);
                EXPECT_GT(view.cachedStripCount(), 0);
            }
        }
    }
    // The chosen theme outlives the view and the loop, which ends on liquid, so slate is set again
    // at the end.
    ThemeChoice::setCurrent(ThemeChoice::slate);
}

TEST_F(ControlsTest, ResizeGripReportsHorizontalDistance)
{
    FlippedView window;
    window.resize(200, 100);
    auto* grip = new ResizeHandleView(&window);
    grip->setGeometry(100, 50, 24, 24);
    clearBackground(grip);
    std::vector<std::pair<qreal, bool>> reports;
    grip->onDrag = [&](qreal distance, bool finished) { reports.emplace_back(distance, finished); };

    move(grip, {5, 5}); // no press yet
    press(grip, {12, 12});
    move(grip, {-8, 30}); // vertical movement is not reported
    move(grip, {-18, 12});
    release(grip, {-18, 12});
    release(grip, {0, 0}); // after the release nothing is pending
    // Distances count from the press at x = 12, not from the previous move: -8 - 12 = -20, then
    // -18 - 12 = -30. Steps between moves would have given -10 for the second. The release repeats
    // the last distance with the finished flag set.
    EXPECT_EQ(reports,
              (std::vector<std::pair<qreal, bool>>{{-20, false}, {-30, false}, {-30, true}}));

    EXPECT_EQ(grip->cursor().shape(), Qt::SizeHorCursor);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(grip);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Resize widget"));
    EXPECT_EQ(accessible->text(QAccessible::Description),
              QStringLiteral("Drag left or right to change the widget's width."));

    const auto strokes = ResizeHandleView::strokes(QSizeF(24, 24));
    EXPECT_EQ(strokes[0], QLineF(22, 14, 14, 22));
    EXPECT_EQ(strokes[1], QLineF(22, 10, 10, 22));
    const QImage image = RenderHelper::render(grip);
    // (18, 18) is the midpoint of the first stroke, from (22, 14) to (14, 22), while (3, 3) is far
    // from both strokes.
    EXPECT_GT(RenderHelper::colorAt(image, 18, 18).alpha(), 0);
    EXPECT_EQ(RenderHelper::colorAt(image, 3, 3).alpha(), 0);
}

// Where the window system lets a window's shortcut match while a popup is open over it, the
// key still goes to the popup: the menu closes on Escape, the list picks on Return, and
// neither the Cancel nor the default button acts.
TEST(ClosureButtonTest, AKeyMatchedOverAnOpenPopupGoesToThePopup)
{
    TempHome home;
    enum class Popup { menu, list };
    struct Case {
        const char* name;
        Popup popup;
        Qt::Key key;
    };
    // The menu is tried with Escape only and the list with both keys. Each pass builds a new
    // window, so no count or open popup carries over.
    for (const Case& c : {Case{"menu, Escape", Popup::menu, Qt::Key_Escape},
                          Case{"list, Escape", Popup::list, Qt::Key_Escape},
                          Case{"list, Return", Popup::list, Qt::Key_Return}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(400, 300);
        int cancels = 0;
        int saves = 0;
        auto* cancel = new ClosureButton(
            QStringLiteral("Cancel"), [&] { ++cancels; }, &window);
        cancel->setKeyEquivalent(QKeySequence(Qt::Key_Escape));
        auto* save = new ClosureButton(
            QStringLiteral("Save"), [&] { ++saves; }, &window);
        save->setKeyEquivalent(QKeySequence(Qt::Key_Return));
        save->move(100, 250);
        auto* list = new QComboBox(&window);
        list->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        list->setGeometry(20, 20, 200, 28);
        // Declared after the window, so it is destroyed first and leaves its parent before the
        // parent deletes its remaining children.
        QMenu menu(&window);
        menu.addAction(QStringLiteral("Item"));
        ASSERT_TRUE(UiEvents::showActive(&window));

        QWidget* popup = nullptr;
        if (c.popup == Popup::menu) {
            menu.popup(window.mapToGlobal(QPoint(40, 80)));
            popup = &menu;
        } else {
            list->showPopup();
            // Moves only the highlight in the open list. The box itself stays on index 0, set when
            // the first items were added, until a key picks the row; the later check for 1 relies
            // on that.
            list->view()->setCurrentIndex(list->model()->index(1, 0));
            popup = list->view()->window();
        }
        // The popup must be the active one before the key is sent, otherwise the buttons would be
        // tried without a popup over them.
        ASSERT_TRUE(UiEvents::waitFor(
            [popup] { return popup->isVisible() && QApplication::activePopupWidget() == popup; }));

        ClosureButton* button = c.key == Qt::Key_Escape ? cancel : save;
        QShortcut* shortcut = nullptr;
        // A button can hold more than one shortcut: FormKitTest shows a Return button that answers
        // Enter too. The search therefore goes by key instead of taking the first child.
        for (QShortcut* each : button->findChildren<QShortcut*>()) {
            if (each->key() == QKeySequence(c.key))
                shortcut = each;
        }
        ASSERT_NE(shortcut, nullptr);
        QShortcutEvent matched(QKeySequence(c.key), 0);
        // Delivers the match directly to the shortcut, as if the window system had let it through.
        // sendEvent returns after the event has been handled, so the results can be read at once.
        QCoreApplication::sendEvent(shortcut, &matched);

        EXPECT_FALSE(popup->isVisible()) << "the popup took the key";
        if (c.key == Qt::Key_Return) {
            EXPECT_EQ(list->currentIndex(), 1) << "the list picked the item";
        }
        EXPECT_EQ(cancels, 0);
        EXPECT_EQ(saves, 0);
    }
}

/*
 * Checks the parts around a board: the placeholder of an empty board, the header and the footer.
 * Geometry is tested twice where it matters, first through static layout functions with given text
 * widths, which make exact numbers possible, and then on live widgets, whose widths depend on the
 * fonts. The remaining tests send clicks through the controls and their callbacks, and follow the
 * stored text offset into font sizes and the space the texts need. That offset is read from the
 * stored preferences unless an override is set, so tests that depend on it set it first.
 */
#include "dashboard/EmptyBoardView.h"
#include "dashboard/HeaderView.h"

#include "look/BetaBadgeView.h"
#include "look/ChromeButton.h"
#include "look/Fonts.h"
#include "look/IconButton.h"
#include "look/MarkView.h"
#include "look/SymbolView.h"
#include "look/Typography.h"
#include "platform/AppInfo.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

#include "TempHome.h"
#include "UiEvents.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// GoogleTest builds a new fixture for each test, so each gets a TempHome of its own.
class ChromeViewsTest : public ::testing::Test {
protected:
    // The override is static and would otherwise carry over into the next test.
    void TearDown() override { Typography::setOffsetOverride(std::nullopt); }
    static void storeOffset(int offset)
    {
        UserDefaults::standard().setInteger(PreferenceKeys::widgetTextOffset, offset);
    }
    TempHome home;
};

// A stand-in for the header status capsule, with a label inside it.
QWidget* makeCapsule()
{
    auto* capsule = new QWidget;
    auto* label = new QLabel(QStringLiteral("Lisbon 21°"), capsule);
    label->setGeometry(10, 10, 100, 20);
    return capsule;
}

// Gives the centre in the coordinates of the widget's parent, so it fits hitTarget() for direct
// children of the header.
QPoint centre(const QWidget* widget)
{
    return widget->geometry().center();
}

} // namespace

// With a 20 high title, a 14 high detail line and a 120 wide button text, the parts stack
// downwards: the icon ends at 76, the title starts 12 below it at 88, the detail at 112 and the
// button at 146. The button is 120 + 40 = 160 wide and centred at (600 - 160) / 2 = 220.
TEST_F(ChromeViewsTest, EmptyBoardPlaceholderCentresItsParts)
{
    const auto parts = EmptyBoardView::layout(600, 20, 14, 120);
    EXPECT_EQ(parts.icon, QRectF(283, 42, 34, 34));
    EXPECT_EQ(parts.title, QRectF(0, 88, 600, 20));
    EXPECT_EQ(parts.detail, QRectF(0, 112, 600, 14));
    EXPECT_EQ(parts.button, QRectF(220, 146, 160, 28));

    EmptyBoardView view;
    view.resize(600, 230);
    view.show();
    EXPECT_EQ(view.height(), 230);
    // The live button's text width depends on the font, so the expected width is worked out from
    // it with the same 40 of padding.
    const int button = int(std::ceil(view.addButton()->titleWidth())) + 40;
    EXPECT_EQ(view.addButton()->geometry(),
              QRect(int(std::lround((600 - button) * 0.5)), 146, button, 28));
    EXPECT_EQ(view.iconView()->geometry(), QRect(283, 42, 34, 34));
    EXPECT_EQ(view.iconView()->symbol(), QStringLiteral("square.grid.2x2"));

    UiEvents::click(view.addButton(), {10, 10}); // nothing set: nothing happens
    QWidget* anchor = nullptr;
    // The callback receives the button itself, which gives the receiver a widget to place
    // something against.
    view.onAdd = [&](QWidget* from) { anchor = from; };
    UiEvents::click(view.addButton(), {10, 10});
    EXPECT_EQ(anchor, view.addButton());
}

TEST_F(ChromeViewsTest, PlaceholderHelpLineFollowsTheWidgetTextOffset)
{
    // Pairs a stored offset with the size expected for the detail line: 11 plus the offset, held
    // between 0 and 2. A stored 5 therefore counts as 2 and gives 13, and -1 counts as 0 and gives
    // 11. The footer's label stays 2 below, from 9 to 11.
    const std::vector<std::pair<int, qreal>> stored = {{0, 11}, {2, 13}, {5, 13}, {-1, 11}};
    for (const auto& [offset, size] : stored) {
        storeOffset(offset);
        EXPECT_DOUBLE_EQ(Fonts::layoutSize(EmptyBoardView::detailFont()), size) << offset;
        EXPECT_DOUBLE_EQ(Fonts::layoutSize(FooterView::currentLabelFont()), size - 2) << offset;
    }
    // The last stored offset is still -1, which alone would give 11. The expected 12 shows that
    // the override comes before the stored value.
    Typography::setOffsetOverride(1);
    EXPECT_DOUBLE_EQ(Fonts::layoutSize(EmptyBoardView::detailFont()), 12);
}

TEST_F(ChromeViewsTest, HeaderPlacesButtonsFromTheRightAndTheCapsuleBetween)
{
    // Buttons are placed from the right edge: add takes 976 to 1076, refresh ends 8 before it at
    // 968, plus ends at 876 and minus starts at 836. The capsule fills what is left from 318 to
    // 820, 16 short of the minus button, which makes it 502 wide.
    const auto wide = HeaderView::layout(1076, 90, 100, 84, 100, true);
    EXPECT_EQ(wide.mark, QRectF(0, 18, 36, 36));
    EXPECT_EQ(wide.title, QRectF(46, 12, 90, 30));
    EXPECT_EQ(wide.badge, QRectF(146, 19, 43, 15));
    EXPECT_EQ(wide.add, QRectF(976, 18, 100, 28));
    EXPECT_EQ(wide.refresh, QRectF(884, 18, 84, 28));
    EXPECT_EQ(wide.plus, QRectF(858, 23, 18, 18));
    EXPECT_EQ(wide.minus, QRectF(836, 23, 18, 18));
    EXPECT_EQ(wide.date, QRectF(722, 24, 100, 16));
    EXPECT_EQ(wide.capsule, QRectF(318, 4, 502, 56));

    // Below 300 points of room the capsule gives way to the date.
    const auto narrow = HeaderView::layout(800, 90, 100, 84, 100, true);
    // At a width of 800 the minus button starts at 560, which leaves 560 - 16 - 318 = 226. The
    // width is still reported, though no capsule is placed.
    EXPECT_EQ(narrow.capsuleWidth, 226);
    EXPECT_FALSE(narrow.capsule);
    // The same width that held a capsule above has none when the header was given no capsule to
    // show.
    EXPECT_FALSE(HeaderView::layout(1076, 90, 100, 84, 100, false).capsule);
    EXPECT_EQ(
        HeaderView::dateText(QDate(2026, 1, 5), QLocale(QLocale::English, QLocale::UnitedStates)),
        QStringLiteral("Monday, Jan 5"));
}

TEST_F(ChromeViewsTest, HeaderShowsTheCapsuleOnlyWithRoomForIt)
{
    // A header built without a capsule keeps the date at any width, even at 1200 where a capsule
    // would fit.
    HeaderView plain;
    plain.resize(1200, 64);
    plain.show();
    EXPECT_EQ(plain.statusStrip(), nullptr);
    EXPECT_TRUE(plain.isDateShown());
    EXPECT_EQ(plain.betaBadge()->isHidden(), !AppInfo::isBeta());

    HeaderView header(makeCapsule());
    header.resize(800, 64);
    header.show();
    QWidget* capsule = header.statusStrip();
    EXPECT_TRUE(capsule->isHidden());
    EXPECT_TRUE(header.isDateShown());

    header.resize(1200, 64);
    // Repeats the layout's sum with the live position of the minus button: 16 free on the right,
    // and 306 plus a gap of 12 on the left, so the capsule starts at 318. The assertion below
    // makes sure this font leaves enough room for the case being tested.
    const qreal room = header.textMinus()->x() - 16 - 306 - 12;
    ASSERT_GE(room, 300);
    EXPECT_FALSE(capsule->isHidden());
    EXPECT_FALSE(header.isDateShown());
    EXPECT_EQ(capsule->geometry(), QRect(318, 4, int(room), 56));
    EXPECT_EQ(capsule->maximumWidth(), int(room));
    // QRect::right() is x + width - 1, so 1199 means that the button reaches the edge of a header
    // 1200 wide.
    EXPECT_EQ(header.addButton()->geometry().right(), 1199);
}

TEST_F(ChromeViewsTest, HeaderPassesClicksToControlsAndDragsTheWindowElsewhere)
{
    HeaderView header(makeCapsule());
    header.resize(1200, 64);
    header.show();
    QWidget* capsule = header.statusStrip();
    QWidget* capsuleLabel = capsule->findChild<QLabel*>();
    const auto parts = header.currentLayout();

    // Points on the title, subtitle, mark and badge must give the header itself, so that a press
    // there can drag the window. The point (200, 40) in the capsule lies outside its label, which
    // covers x 10 to 110 and y 10 to 30, and so gives the capsule; the last point gives the label.
    const std::vector<std::pair<QPoint, QWidget*>> cases = {
        {parts.title.center().toPoint(), &header},
        {parts.subtitle.center().toPoint(), &header},
        {centre(header.mark()), &header},
        {parts.badge.center().toPoint(), &header},
        {{600, 2}, &header}, // above the capsule
        {centre(header.refreshButton()), header.refreshButton()},
        {centre(header.addButton()), header.addButton()},
        {centre(header.textMinus()), header.textMinus()},
        {centre(header.textPlus()), header.textPlus()},
        {capsule->mapTo(&header, QPoint(200, 40)), capsule},
        {capsuleLabel->mapTo(&header, QPoint(5, 5)), capsuleLabel},
    };
    for (const auto& [point, target] : cases)
        EXPECT_EQ(header.hitTarget(point), target) << point.x() << "," << point.y();
    // A point outside the header belongs to nobody, not to the header as a fallback.
    EXPECT_EQ(header.hitTarget({-1, 10}), nullptr);

    std::vector<int> steps;
    int refreshes = 0;
    QWidget* anchor = nullptr;
    header.onTextSizeChange = [&](int step) { steps.push_back(step); };
    header.onRefresh = [&] { ++refreshes; };
    header.onAdd = [&](QWidget* from) { anchor = from; };
    UiEvents::click(header.textMinus(), {9, 9});
    UiEvents::click(header.textPlus(), {9, 9});
    UiEvents::click(header.refreshButton(), {9, 9});
    UiEvents::click(header.addButton(), {9, 9});
    EXPECT_EQ(steps, (std::vector<int>{-1, 1}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(anchor, header.addButton());
}

TEST_F(ChromeViewsTest, FooterNamesTheReleaseAndKeepsToItsEdges)
{
    // An empty dictionary falls back to 1.0 and 101; the next check shows both values being taken
    // from their keys.
    EXPECT_EQ(FooterView::leftText(QJsonObject()),
              QStringLiteral("Vantobel 1.0 (101)   \u00B7   ") +
                  QSysInfo::currentCpuArchitecture());
    EXPECT_EQ(FooterView::leftText({{"VantobelReleaseName", "2.3"}, {"CFBundleVersion", "240"}}),
              QStringLiteral("Vantobel 2.3 (240)   \u00B7   ") +
                  QSysInfo::currentCpuArchitecture());
    EXPECT_EQ(FooterView::layout(600).left, QRectF(0, 1, 420, 12));
    EXPECT_EQ(FooterView::layout(600).right, QRectF(440, 1, 160, 12));
    // The right column keeps its 160 and the gap its 20, so a width of 100 would leave -80 for the
    // left one; it is held at zero.
    EXPECT_EQ(FooterView::layout(100).left.width(), 0);

    FooterView footer;
    EXPECT_EQ(footer.sizeHint().height(), 16);
    EXPECT_EQ(footer.leftText(), FooterView::leftText(AppInfo::infoDictionary()));
}

TEST_F(ChromeViewsTest, FooterSaysWhyTheLayoutCouldNotBeSavedInFull)
{
    const QString reasons[] = {
        QStringLiteral("Layout couldn't be saved: Permission denied"),
        QStringLiteral("Layout couldn't be saved: Filename refers to a directory"),
        QStringLiteral("Layout couldn't be saved: No space left on device"),
        QStringLiteral("Layout couldn't be saved: the unreadable file could not be set aside"),
        QStringLiteral("Cached data couldn't be saved: Read-only file system"),
    };
    // Tries the reasons at every text size and at two footer widths, 1268 and 988. The footer is
    // built after the offset is stored, so its fonts start from that offset.
    for (const int offset : {0, 1, 2}) {
        storeOffset(offset);
        for (const int width : {1320 - 52, 1040 - 52}) {
            FooterView footer;
            footer.resize(width, FooterView::preferredHeight);
            const QFontMetricsF metrics(footer.labelFont());
            for (const QString& reason : reasons) {
                SCOPED_TRACE(reason.toStdString() + " at " + std::to_string(width) + ", offset " +
                             std::to_string(offset));
                // A reason may need more than the usual 160, so the right column has to widen for
                // it while the left text still fits and the two don't overlap.
                footer.setSaveProblem(reason);
                EXPECT_EQ(footer.shownRightText(), reason);
                const FooterView::Layout parts = footer.currentLayout();
                EXPECT_LE(metrics.horizontalAdvance(reason), parts.right.width());
                EXPECT_LE(metrics.horizontalAdvance(footer.leftText()), parts.left.width());
                EXPECT_LE(parts.left.right(), parts.right.left());
                EXPECT_LE(parts.right.right(), width);
            }
            // Clearing the problem must bring back both the usual text and the usual column, not
            // the width of the last reason.
            footer.setSaveProblem(std::nullopt);
            EXPECT_EQ(footer.shownRightText(), QStringLiteral("Layout saved locally"));
            EXPECT_EQ(footer.currentLayout().right, FooterView::layout(width).right);
        }
    }
}

#include "look/TileView.h"

#include "TestOutput.h"
#include "look/BackgroundView.h"
#include "look/Charts.h"
#include "look/ChromeButton.h"
#include "look/IconButton.h"
#include "look/Palette.h"
#include "look/ResizeHandleView.h"
#include "look/SectionHeaderView.h"
#include "look/ShortTime.h"
#include "look/TileInteractive.h"
#include "look/TileShadow.h"
#include "look/Typography.h"
#include "platform/AppTheme.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

#include "RenderHelper.h"
#include "TempHome.h"
#include "UiEvents.h"
#include "WidthCases.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace UiEvents;

namespace {

// A board grid that only writes down what it was asked.
class FakeGrid : public TileDragDelegate {
public:
    std::vector<std::string> calls;

    void tileBeginDrag(TileView*, QMouseEvent* event) override
    {
        calls.push_back("drag " + std::to_string(int(event->position().x())));
    }
    void tileShift(TileView*, int delta) override
    {
        calls.push_back("shift " + std::to_string(delta));
    }
    void tileMoveInBoard(TileView*, int delta) override
    {
        calls.push_back("move " + std::to_string(delta));
    }
    void tileResize(TileView*, qreal distance, bool finished) override
    {
        calls.push_back("resize " + std::to_string(int(distance)) + (finished ? " done" : ""));
    }
    void tileDidFocus(TileView*) override { calls.push_back("focus"); }
};

// A tile with a text label (not interactive) and a button (interactive) in its content.
class SampleTile : public TileView {
public:
    explicit SampleTile(const std::optional<QString>& trailing = QStringLiteral("12:30"))
        : TileView(WidgetKind::weather, QStringLiteral("Lisbon"), QStringLiteral("location.fill"),
                   trailing, Palette::token(PaletteToken::weather), 328)
    {
        label = new QLabel(QStringLiteral("21°"), this);
        button = new ChromeButton(QStringLiteral("Retry"), QStringLiteral("arrow.clockwise"), this);
    }

    QLabel* label;
    ChromeButton* button;
    QRect lastContent;
    int contentLayouts = 0;

protected:
    void layoutContent(QRect rect) override
    {
        lastContent = rect;
        ++contentLayouts;
        label->setGeometry(rect.x(), rect.y(), 120, 40);
        button->setGeometry(rect.x(), rect.y() + 60, button->sizeHint().width(), 28);
    }
};

// A plain backdrop that holds a tile with room around it for the shadow.
// A plain colour under the tiles, with their shadows drawn by the holder as a board does.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QColor color)
    {
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        TileShadow::paintUnderTiles(painter, this, event->rect());
    }
};

class TileViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Palette::setDarkProvider([this] { return dark; });
    }
    void TearDown() override
    {
        Palette::setDarkProvider({});
        Typography::setOffsetOverride(std::nullopt);
    }

    // Draws in the look from now on, and puts a tile on the backdrop.
    TileView* tileInLook(BackgroundView& host, bool isDark, ThemeChoice theme, WidgetKind kind,
                         const QString& title, const QString& symbol, const QString& trailing,
                         PaletteToken tint, qreal height, const QRect& frame)
    {
        dark = isDark;
        ThemeChoice::setCurrent(theme);
        auto* tile =
            new TileView(kind, title, symbol, trailing, Palette::token(tint), height, &host);
        tile->setGeometry(frame);
        return tile;
    }

    TempHome home;
    bool dark = false;
};

} // namespace

TEST_F(TileViewTest, ChromeLayoutOfTheHeader)
{
    TileView::LayoutState state;
    state.size = QSizeF(400, 328);
    state.trailingWidth = 40;
    state.hasConfigure = true;
    state.hasEnlarge = true;
    TileLayout layout = TileView::layout(state);
    EXPECT_EQ(layout.icon, QRectF(18, 18, 12, 12));
    EXPECT_EQ(layout.trailing, QRectF(400 - 18 - 40, 15, 40, 12));
    EXPECT_EQ(layout.title, QRectF(36, 14, 342 - 36 - 10, 14));
    EXPECT_FALSE(layout.badge);
    EXPECT_EQ(layout.remove, QRectF(364, 12, 18, 18));
    EXPECT_EQ(layout.configure, QRectF(342, 12, 18, 18));
    EXPECT_EQ(layout.enlarge, QRectF(320, 12, 18, 18));
    EXPECT_EQ(layout.moveDown, QRectF(298, 12, 18, 18));
    EXPECT_EQ(layout.moveUp, QRectF(276, 12, 18, 18));
    EXPECT_EQ(layout.grip, QRectF(372, 300, 24, 24));
    EXPECT_EQ(layout.content, QRectF(18, 44, 364, 266));

    // Long trailing text takes at most 38 % of the width; the offset grows the text rows.
    state.trailingWidth = 300;
    state.offset = 2;
    layout = TileView::layout(state);
    EXPECT_DOUBLE_EQ(layout.trailing.width(), 152);
    EXPECT_DOUBLE_EQ(layout.trailing.height(), 14);
    {
        // A narrow tile keeps up to 130 points for it, and 100 for the title.
        TileView::LayoutState narrow = state;
        narrow.size = QSizeF(220, 256);
        EXPECT_DOUBLE_EQ(TileView::layout(narrow).trailing.width(), 120);
        narrow.size = QSizeF(305, 256);
        EXPECT_DOUBLE_EQ(TileView::layout(narrow).trailing.width(), 130);
    }
    EXPECT_DOUBLE_EQ(layout.title.height(), 16);

    // The badge sits left of the trailing text and limits the title.
    state.offset = 0;
    state.trailingWidth = 40;
    state.badgeWidth = 50;
    layout = TileView::layout(state);
    ASSERT_TRUE(layout.badge);
    EXPECT_EQ(*layout.badge, QRectF(342 - 8 - 50, 16, 50, 11));
    EXPECT_DOUBLE_EQ(layout.title.width(), 284 - 36 - 10);

    // A tile too small for its chrome gets empty rectangles, never negative ones.
    state.size = QSizeF(20, 20);
    layout = TileView::layout(state);
    EXPECT_GE(layout.title.width(), 0);
    EXPECT_GE(layout.content.width(), 0);
    EXPECT_GE(layout.content.height(), 0);
}

// A trailing text of several pieces ("30 stories  ·  59 min. ago") gives up its leading ones,
// then itself, before the title is cut or the text is cut at the cap.
TEST_F(TileViewTest, TrailingPiecesGiveWayToAWholeTitle)
{
    struct Case {
        const char* name;
        qreal width, titleWidth, trailingWidth;
        std::optional<qreal> shortWidth;
        bool shortShown;
        qreal shownWidth;
    };
    const Case cases[] = {
        // Room for both: the whole trailing text.
        {"wide", 400, 90, 120, 60, false, 120},
        // 235 - 54 = 181 of room: 90 + 10 + 120 doesn't fit, 90 + 10 + 60 does.
        {"narrow", 235, 90, 120, 60, true, 60},
        // Not even the age fits beside the title: the trailing text is left out.
        {"narrowest", 235, 120, 120, 60, true, 0},
        // The whole text would be cut at the cap (130 here) though the title fits.
        {"over the cap", 305, 60, 150, 60, true, 60},
        // A text of one piece keeps its place, as before.
        {"one piece", 235, 120, 60, std::nullopt, false, 60},
    };
    for (const Case& c : cases) {
        TileView::LayoutState state;
        state.size = QSizeF(c.width, 328);
        state.titleWidth = c.titleWidth;
        state.trailingWidth = c.trailingWidth;
        state.shortTrailingWidth = c.shortWidth;
        const TileLayout layout = TileView::layout(state);
        EXPECT_EQ(layout.shortTrailing, c.shortShown) << c.name;
        EXPECT_DOUBLE_EQ(layout.trailing.width(), c.shownWidth) << c.name;
        if (c.name != std::string("one piece")) {
            EXPECT_GE(layout.title.width(), c.titleWidth) << c.name;
        }
    }

    // In a tile: the age alone shows, whole, and the title is whole.
    SampleTile tile(QStringLiteral("30 stories"));
    tile.showUpdatedAge(QDateTime::currentDateTimeUtc().addSecs(-59 * 60 - 5));
    tile.resize(200, 328);
    EXPECT_EQ(tile.shownTitle(), QStringLiteral("LISBON"));
    EXPECT_EQ(tile.shownTrailing(), QStringLiteral("59 min. ago"));
    tile.resize(500, 328);
    EXPECT_EQ(tile.shownTrailing(), QStringLiteral("30 stories  ·  59 min. ago"));
}

// Where the whole title doesn't fit beside the trailing text, a count gives way, then the title
// takes smaller looks, then a key value of one piece takes a smaller size, then gives up its
// label where that may go; the title is cut only beside the value at its smallest. A name is
// shortened instead.
TEST_F(TileViewTest, TitleStepsDownBeforeItIsCut)
{
    struct Case {
        const char* name;
        bool hovering;
        qreal trailingWidth;
        std::optional<qreal> shortWidth; // the last piece, for a text of several
        bool givesWay;
        int titleStep;
        qreal shownTrailing;
        int trailingStep;
        bool titleWhole;
        bool shortens = false; // the trailing text is a name
        qreal valueWidth = 0;  // the key value without its label, where that may go
        bool unlabelled = false;
    };
    // 235 points leave 181 for title, gap and trailing text; 113 while hovering.
    const Case cases[] = {
        {"room for both", false, 40, {}, false, 0, 40, 0, true},
        {"a smaller title beside a key value", false, 65, {}, false, 2, 65, 0, true},
        {"a count gives way", false, 65, {}, true, 0, 0, 0, true},
        {"a count that fits stays", false, 40, {}, true, 0, 40, 0, true},
        {"a smaller key value beside the smallest title", false, 95, {}, false, 4, 88, 1, true},
        {"the title cut beside the smallest key value", false, 120, {}, false, 4, 100, 2, false},
        {"a name shortened beside the smallest title", false, 120, {}, false, 4, 91, 2, true, true},
        {"a label stays beside a smaller whole text",
         false,
         95,
         {},
         false,
         4,
         88,
         1,
         true,
         false,
         50},
        {"a label gives way", false, 120, {}, false, 2, 70, 0, true, false, 70, true},
        {"a smaller value without its label",
         false,
         120,
         {},
         false,
         4,
         90,
         1,
         true,
         false,
         95,
         true},
        {"the title cut beside the value at its smallest",
         false,
         120,
         {},
         false,
         4,
         100,
         2,
         false,
         false,
         110,
         true},
        {"the age beside a smaller title", false, 150, 60, false, 1, 60, 0, true},
        {"the age gives way", false, 150, 100, false, 0, 0, 0, true},
        {"hovering, a smaller title", true, 40, {}, false, 1, 0, 0, true},
        {"hovering, never larger than at rest", true, 65, {}, false, 2, 0, 0, true},
    };
    const std::vector<qreal> titleSteps = {110, 100, 90, 80};
    for (const Case& c : cases) {
        TileView::LayoutState state;
        state.size = QSizeF(235, 328);
        state.hovering = c.hovering;
        state.titleWidth = 120;
        state.titleStepWidths = titleSteps;
        state.trailingWidth = c.trailingWidth;
        state.trailingStepWidths = {c.trailingWidth - 7, c.trailingWidth - 20};
        state.shortTrailingWidth = c.shortWidth;
        state.trailingGivesWay = c.givesWay;
        state.trailingShortens = c.shortens;
        if (c.valueWidth > 0)
            state.unlabelledWidths = {c.valueWidth, c.valueWidth - 5, c.valueWidth - 10};
        const TileLayout layout = TileView::layout(state);
        EXPECT_EQ(layout.titleStep, c.titleStep) << c.name;
        EXPECT_EQ(layout.unlabelledTrailing, c.unlabelled) << c.name;
        EXPECT_DOUBLE_EQ(layout.trailing.width(), c.shownTrailing) << c.name;
        if (c.shownTrailing > 0) {
            EXPECT_EQ(layout.trailingStep, c.trailingStep) << c.name;
        }
        const qreal need = c.titleStep == 0 ? 120 : titleSteps[std::size_t(c.titleStep - 1)];
        EXPECT_EQ(layout.title.width() >= need, c.titleWhole) << c.name;
        EXPECT_LE(layout.title.right() + 10,
                  layout.trailing.width() > 0 ? layout.trailing.left() : 235 - 18 + 10)
            << c.name;
    }

    // The looks get smaller or tighter step by step, the smallest at the badge's size.
    for (int step = 1; step < TileView::titleStepCount(); ++step) {
        const QString title = QStringLiteral("WORD OF THE DAY");
        EXPECT_LT(QFontMetricsF(TileView::titleFont(step)).horizontalAdvance(title),
                  QFontMetricsF(TileView::titleFont(step - 1)).horizontalAdvance(title))
            << step;
    }
    EXPECT_DOUBLE_EQ(TileView::titleFont(TileView::titleStepCount() - 1).pointSizeF(),
                     TileView::badgeFont().pointSizeF());
    EXPECT_DOUBLE_EQ(TileView::trailingFont(TileView::trailingStepCount() - 1).pointSizeF(),
                     TileView::badgeFont().pointSizeF());
}

// A header laid out before its smaller looks are measured gets the layout the measured looks
// give, or says it needs them: over widths, trailing texts, ages, badges and hovering.
TEST_F(TileViewTest, AHeaderWithoutItsStepsMeasuredLaysOutAsWithThem)
{
    const auto same = [](const TileLayout& a, const TileLayout& b) {
        return a.title == b.title && a.titleStep == b.titleStep && a.trailing == b.trailing &&
               a.trailingStep == b.trailingStep && a.shortTrailing == b.shortTrailing &&
               a.unlabelledTrailing == b.unlabelledTrailing && a.badge == b.badge &&
               a.shortBadge == b.shortBadge && a.content == b.content;
    };
    struct Trailing {
        qreal width;
        std::optional<qreal> shortWidth;
        qreal valueWidth;
        bool givesWay, shortens;
    };
    const Trailing trailings[] = {
        {0, {}, 0, false, false},     {60, {}, 0, false, false},   {95, 40, 0, false, false},
        {140, 45, 0, false, false},   {80, {}, 0, true, false},    {120, {}, 90, false, false},
        {110, {}, 0, false, true},    {200, {}, 150, false, false},
    };
    int lazy = 0, measured = 0;
    for (const qreal width : {150.0, 190.0, 235.0, 280.0, 330.0, 420.0, 640.0})
        for (const qreal title : {0.0, 70.0, 120.0, 190.0, 300.0})
            for (const Trailing& t : trailings)
                for (const bool hovering : {false, true})
                    for (const bool stale : {false, true}) {
                        TileView::LayoutState full;
                        full.size = QSizeF(width, 200);
                        full.hovering = hovering;
                        full.hasConfigure = true;
                        full.titleWidth = title;
                        full.titleStepWidths = {title * 0.9, title * 0.8, title * 0.7};
                        full.trailingWidth = t.width;
                        if (t.width > 0)
                            full.trailingStepWidths = {t.width * 0.9, t.width * 0.8};
                        full.shortTrailingWidth = t.shortWidth;
                        if (t.valueWidth > 0)
                            full.unlabelledWidths = {t.valueWidth, t.valueWidth * 0.9};
                        full.trailingGivesWay = t.givesWay;
                        full.trailingShortens = t.shortens;
                        if (stale) {
                            full.badgeWidth = 70;
                            full.shortBadgeWidth = 40;
                        }
                        TileView::LayoutState partial = full;
                        partial.titleStepWidths.clear();
                        partial.trailingStepWidths.clear();
                        partial.unlabelledWidths.clear();
                        partial.stepsMeasured = false;
                        bool needsSteps = true;
                        const TileLayout quick = TileView::layout(partial, &needsSteps);
                        if (needsSteps) {
                            ++measured;
                            continue;
                        }
                        ++lazy;
                        EXPECT_TRUE(same(quick, TileView::layout(full)))
                            << "width " << width << ", title " << title << ", trailing "
                            << t.width << (hovering ? ", hovering" : "")
                            << (stale ? ", stale" : "");
                    }
    // Both ways are taken: most headers fit at their own look, the narrow ones don't.
    EXPECT_GT(lazy, 0);
    EXPECT_GT(measured, 0);
}

// The longest titles beside the trailing texts they really get, at every board width and
// text offset: the title is whole, the trailing text whole, (a count) left out whole, (a
// place) shortened or (a time) shown without its label.
TEST_F(TileViewTest, RealTitlesStayWholeBesideRealTrailingTexts)
{
    const struct {
        const char* title;
        const char* trailing;
        bool givesWay;
        bool shortens = false;
        bool labelGivesWay = false;
    } headers[] = {
        {"Word of the Day", "No. 365 of 365", true},
        {"Fortune Cookie", "No. 45 of 60", true},
        {"Almanac", "Updated 10:05 AM", false},
        {"Almanac", "Saint-Jean-sur-Richelieu", false, true},
        {"Air · Zürich", "Updated 10:05 AM", false, false, true},
        {"Air · Rio de Janeiro", "Updated 10:05 AM", false, false, true},
        {"Air · Kuala Lumpur", "Updated 10:05 AM", false, false, true},
        {"San Francisco", "Updated 10:05 AM", false, false, true},
        {"Saint Petersburg", "Updated 10:05 AM", false, false, true},
        {"Hacker News", "30 stories  ·  59 min. ago", false},
        {"Crypto · BTC", "12H · 5m · Kraken", false},
    };
    for (const auto& [isDark, offset] : ViewLook::Look::all) {
        dark = isDark;
        Typography::setOffsetOverride(offset);
        for (const BoardWidths::Placement& placement : BoardWidths::placements()) {
            BackgroundView host;
            host.resize(placement.width + 40, int(std::size(headers)) * 60 + 20);
            std::vector<TileView*> tiles;
            for (const auto& header : headers) {
                auto* tile = new TileView(
                    WidgetKind::fortuneCookie, QString::fromUtf8(header.title),
                    QStringLiteral("wand.and.stars"), QString::fromUtf8(header.trailing),
                    Palette::token(PaletteToken::fortune), 52, &host);
                tile->setTrailingGivesWay(header.givesWay);
                tile->setTrailingShortens(header.shortens);
                tile->setTrailingLabelGivesWay(header.labelGivesWay);
                tile->setGeometry(20, 20 + 60 * int(tiles.size()), placement.width, 52);
                tiles.push_back(tile);
                const std::string where = std::string(header.title) + " at " +
                                          WidthCases::describe({isDark, offset, placement});
                EXPECT_EQ(tile->shownTitle(), tile->title().toUpper()) << where;
                const QString shown = tile->shownTrailing();
                const bool shortened = header.shortens && shown.endsWith(QChar(0x2026)) &&
                                       tile->trailingText().startsWith(shown.chopped(1));
                EXPECT_TRUE(shown.isEmpty() ? header.givesWay
                                            : tile->trailingText().endsWith(shown) || shortened)
                    << where << " shows \"" << shown.toStdString() << '"';
                EXPECT_EQ(WidthCases::lines(WidthCases::headerProblems(*tile)), "") << where;
            }
            if (isDark == (offset == 2))
                ViewLook::writePng(RenderHelper::render(&host), QStringLiteral("headers"),
                                   QStringLiteral("headers-%1-%2")
                                       .arg(placement.width)
                                       .arg(ViewLook::Look::name(isDark, offset)));
        }
    }
}

TEST_F(TileViewTest, HoverControlsTakeOnlyTheRoomOfTheShownButtons)
{
    // The shown buttons sit side by side from the right; the trailing text ends 6 points
    // before the leftmost.
    const struct {
        bool configure, enlarge;
        qreal shift, leftmost;
    } cases[] = {{false, false, 68, 400 - 80},
                 {true, false, 90, 400 - 102},
                 {false, true, 90, 400 - 102},
                 {true, true, 112, 400 - 124}};
    for (const auto& c : cases) {
        TileView::LayoutState state;
        state.size = QSizeF(400, 328);
        state.trailingWidth = 40;
        state.titleWidth = 60;
        state.hasConfigure = c.configure;
        state.hasEnlarge = c.enlarge;
        const qreal resting = TileView::layout(state).trailing.right();
        state.hovering = true;
        const TileLayout hovered = TileView::layout(state);
        EXPECT_DOUBLE_EQ(resting - hovered.trailing.right(), c.shift) << c.configure << c.enlarge;
        EXPECT_DOUBLE_EQ(hovered.trailing.width(), 40) << c.configure << c.enlarge;
        EXPECT_DOUBLE_EQ(hovered.moveUp.x(), c.leftmost) << c.configure << c.enlarge;
        const QRectF shown[] = {hovered.remove, hovered.moveDown, hovered.moveUp};
        for (const QRectF& button : shown)
            EXPECT_GE(button.left(), hovered.trailing.right()) << c.configure << c.enlarge;
    }
}

TEST_F(TileViewTest, TitleKeepsItsRoomBesideHoverControlsAndTheStaleBadge)
{
    // A narrow tile (span 3 of the smallest window): the controls and the badge take the
    // trailing text's room and the badge's age before they take the title's.
    struct Case {
        const char* name;
        bool hovering, stale;
        qreal trailingWidth;
        qreal titleWidth; // the whole title
        bool badgeShown;
        bool shortBadge; // the badge gives up its age
        bool trailingShown;
    };
    const Case cases[] = {
        {"resting", false, false, 80, 90, false, false, true},
        {"hovering", true, false, 80, 90, false, false, false},
        {"stale", false, true, 80, 90, true, false, false},
        {"stale, short trailing text", false, true, 40, 90, true, true, true},
        {"stale and hovering", true, true, 80, 90, false, false, false},
        {"short title, stale", false, true, 40, 40, true, false, true},
        {"short title, stale and hovering", true, true, 40, 40, true, true, false},
    };
    for (const Case& c : cases) {
        TileView::LayoutState state;
        state.size = QSizeF(235, 296);
        state.hovering = c.hovering;
        state.trailingWidth = c.trailingWidth;
        state.titleWidth = c.titleWidth;
        if (c.stale) {
            state.badgeWidth = 80;
            state.shortBadgeWidth = 30;
        }
        const TileLayout layout = TileView::layout(state);
        EXPECT_GE(layout.title.width(), c.titleWidth) << c.name;
        EXPECT_EQ(layout.badge.has_value(), c.badgeShown) << c.name;
        EXPECT_EQ(layout.shortBadge, c.shortBadge) << c.name;
        EXPECT_EQ(layout.trailing.width() > 0, c.trailingShown) << c.name;
        // Nothing overlaps: title, badge, trailing text and the shown controls in that order.
        qreal end = layout.title.right();
        for (const QRectF& part : {layout.badge.value_or(QRectF()), layout.trailing}) {
            if (part.width() <= 0)
                continue;
            EXPECT_GE(part.left(), end) << c.name;
            end = part.right();
        }
        if (c.hovering) {
            EXPECT_LE(end, layout.moveUp.left()) << c.name;
        }
        EXPECT_LE(end, 235 - 18) << c.name;
    }
}

// A tile at (20, 20) on a backdrop of the given size.
static SampleTile* tileOn(QWidget& host, QSize size)
{
    host.resize(size);
    auto* tile = new SampleTile;
    tile->setParent(&host);
    tile->setGeometry(20, 20, 400, 328);
    return tile;
}

TEST_F(TileViewTest, HoverShowsOnlyTheButtonsWhoseCallbackIsSet)
{
    Backdrop host(Qt::gray);
    SampleTile* tile = tileOn(host, {440, 360});
    tile->onEnlarge = [] {};
    ASSERT_TRUE(showActive(&host));

    const qreal restingX = tile->currentLayout().trailing.right();
    enter(tile);
    EXPECT_TRUE(tile->isHovering());
    EXPECT_FALSE(tile->removeButton()->isHidden());
    EXPECT_TRUE(tile->configureButton()->isHidden()); // no onConfigure
    EXPECT_FALSE(tile->enlargeButton()->isHidden());
    EXPECT_FALSE(tile->moveUpButton()->isHidden());
    EXPECT_FALSE(tile->moveDownButton()->isHidden());
    EXPECT_DOUBLE_EQ(tile->resizeHandle()->alpha(), 0.9);
    EXPECT_DOUBLE_EQ(restingX - tile->currentLayout().trailing.right(), 90);
    // The shown buttons close up over the hidden one's place.
    EXPECT_EQ(tile->enlargeButton()->geometry(), QRect(342, 12, 18, 18));
    EXPECT_EQ(tile->moveUpButton()->geometry(), QRect(298, 12, 18, 18));

    leave(tile);
    EXPECT_FALSE(tile->isHovering());
    for (IconButton* button : {tile->removeButton(), tile->configureButton(), tile->enlargeButton(),
                               tile->moveUpButton(), tile->moveDownButton()})
        EXPECT_TRUE(button->isHidden());
    EXPECT_DOUBLE_EQ(tile->resizeHandle()->alpha(), 0.45);
    EXPECT_DOUBLE_EQ(tile->currentLayout().trailing.right(), restingX);
}

// The pointer is often already over a view when its window becomes active again (a secondary
// window closed over it): the view shows its hover, and a tile its buttons, at once, so that
// the first click on one lands on it; another window in front takes the hover away.
TEST_F(TileViewTest, HoverFollowsTheWindowsActivationUnderThePointer)
{
    Backdrop host(Qt::gray);
    SampleTile* tile = tileOn(host, {440, 400});
    auto* section = new SectionHeaderView(QStringLiteral("Empty"), 0, &host);
    section->setGeometry(20, 360, 400, 16);
    const struct {
        const char* name;
        QWidget* view;
        std::function<bool()> hovering;
    } views[] = {
        {"tile", tile, [&] { return tile->isHovering() && !tile->removeButton()->isHidden(); }},
        {"section header", section, [&] { return section->isHovering(); }},
        {"hover button", section->removeButton(),
         [&] { return section->removeButton()->isHovering(); }},
    };
    QWidget other;
    other.resize(200, 200);
    ASSERT_TRUE(showActive(&host));
    ASSERT_TRUE(showActive(&other));
    for (const auto& v : views) {
        // What the window system does as the pointer comes in over the inactive window.
        v.view->setAttribute(Qt::WA_UnderMouse);
        enter(v.view);
        EXPECT_FALSE(v.hovering()) << v.name;
    }

    other.hide();
    ASSERT_TRUE(showActive(&host));
    for (const auto& v : views)
        EXPECT_TRUE(v.hovering()) << v.name;
    int removed = 0;
    tile->onRemove = [&] { ++removed; };
    click(tile->removeButton(), {9, 9});
    EXPECT_EQ(removed, 1);

    ASSERT_TRUE(showActive(&other));
    for (const auto& v : views)
        EXPECT_FALSE(v.hovering()) << v.name;

    // Where only the click activates the window, the press comes before the activation: it
    // shows the buttons, and the one under it takes the click.
    const QPointF onRemove = tile->removeButton()->geometry().center();
    leave(tile);
    enter(tile);
    ASSERT_TRUE(tile->removeButton()->isHidden());
    click(tile, onRemove);
    EXPECT_EQ(removed, 2);
    EXPECT_TRUE(tile->isHovering());
}

TEST_F(TileViewTest, HoverButtonsRunTheirCallbacksAndNameTheKind)
{
    Backdrop host(Qt::gray);
    auto* tile = new SampleTile;
    tile->setParent(&host);
    tile->setGeometry(0, 0, 400, 328);
    FakeGrid grid;
    tile->setDragDelegate(&grid);
    int removed = 0, configured = 0, enlarged = 0;
    tile->onRemove = [&] { ++removed; };
    tile->onConfigure = [&] { ++configured; };
    tile->onEnlarge = [&] { ++enlarged; };
    ASSERT_TRUE(showActive(&host));
    enter(tile);

    const struct {
        IconButton* button;
        QString label;
        QString symbol;
    } buttons[] = {
        {tile->removeButton(), "Remove Weather widget", "xmark"},
        {tile->configureButton(), "Weather settings", "gearshape.fill"},
        {tile->enlargeButton(), "Enlarge Weather widget", "magnifyingglass"},
        {tile->moveUpButton(), "Move Weather widget up", "arrow.up"},
        {tile->moveDownButton(), "Move Weather widget down", "arrow.down"},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->accessibleName(), b.label);
        EXPECT_EQ(b.button->symbol(), b.symbol);
        EXPECT_FALSE(b.button->isHidden()) << b.label.toStdString();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(b.button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_EQ(accessible->text(QAccessible::Name), b.label);
        click(b.button, {9, 9});
    }
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(configured, 1);
    EXPECT_EQ(enlarged, 1);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"move -1", "move 1"}));
    EXPECT_EQ(tile->moveUpButton()->toolTip(), QStringLiteral("Move up (Ctrl+Alt+↑)"));
    EXPECT_EQ(tile->moveDownButton()->toolTip(), QStringLiteral("Move down (Ctrl+Alt+↓)"));
}

TEST_F(TileViewTest, ContentIsLaidOutInItsRectangleOnEveryPass)
{
    SampleTile tile;
    tile.resize(400, 328);
    tile.show();
    EXPECT_EQ(tile.lastContent, QRect(18, 44, 364, 266));
    // In a row 100 points taller the content keeps its height, centred; the chrome follows
    // the card.
    tile.resize(400, 428);
    EXPECT_EQ(tile.lastContent, QRect(18, 94, 364, 266));
    EXPECT_EQ(tile.contentRect(), tile.lastContent);
    EXPECT_EQ(tile.currentLayout().grip, QRectF(372, 400, 24, 24));
    tile.resize(400, 328);
    const int passes = tile.contentLayouts;
    tile.setTrailing(QStringLiteral("Updated 12:31"));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Updated 12:31"));
    // A new header text moves neither the content nor the buttons: only the header repaints.
    EXPECT_EQ(tile.contentLayouts, passes);
    EXPECT_EQ(tile.lastContent, QRect(18, 44, 364, 266));
    EXPECT_DOUBLE_EQ(tile.fixedHeight(), 328);
    EXPECT_EQ(tile.sizeHint().height(), 328);
    EXPECT_EQ(tile.title(), QStringLiteral("Lisbon"));
}

TEST_F(TileViewTest, ADragStartsOnlyPastFourPointsAndOncePerPress)
{
    SampleTile tile;
    tile.resize(400, 328);
    FakeGrid grid;
    tile.setDragDelegate(&grid);
    tile.dragIdentifier = QUuid::createUuid();

    press(&tile, {100, 100});
    move(&tile, {104, 100}); // exactly 4 points
    move(&tile, {100, 96});
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"focus"}));
    move(&tile, {104.1, 100});
    move(&tile, {150, 100}); // the same press starts no second drag
    release(&tile, {150, 100});
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"focus", "drag 104"}));

    // A diagonal of 3 + 3 points is 4.24 points away.
    grid.calls.clear();
    press(&tile, {100, 100});
    move(&tile, {103, 103});
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"focus", "drag 103"}));
    release(&tile, {103, 103});

    // A movement after the release is no drag; a tile without identifier never drags.
    grid.calls.clear();
    move(&tile, {200, 200});
    tile.dragIdentifier.reset();
    press(&tile, {100, 100});
    move(&tile, {200, 100});
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"focus"}));
}

TEST_F(TileViewTest, ClicksOnPlainContentLandOnTheTileAndControlsKeepTheirs)
{
    Backdrop host(Qt::gray);
    auto* tile = new SampleTile;
    tile->setParent(&host);
    tile->setGeometry(0, 0, 400, 328);
    FakeGrid grid;
    tile->setDragDelegate(&grid);
    tile->dragIdentifier = QUuid::createUuid();
    int retried = 0;
    tile->button->onClick = [&] { ++retried; };
    ASSERT_TRUE(showActive(&host));

    // A press on the label is the tile's: it focuses and can start a drag.
    press(tile->label, {5, 5});
    move(tile->label, {25, 5});
    release(tile->label, {25, 5});
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"focus", "drag 43"}));
    EXPECT_TRUE(tile->isFocused());

    // A label added later, inside a plain container, behaves the same.
    auto* holder = new QWidget(tile);
    auto* late = new QLabel(QStringLiteral("later"), holder);
    holder->setGeometry(200, 200, 80, 30);
    grid.calls.clear();
    press(late, {2, 2});
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"focus"}));
    release(late, {2, 2});

    // The button and the grip take their own clicks.
    grid.calls.clear();
    click(tile->button, {10, 10});
    EXPECT_EQ(retried, 1);
    press(tile->resizeHandle(), {12, 12});
    move(tile->resizeHandle(), {-18, 12});
    release(tile->resizeHandle(), {-18, 12});
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"resize -30", "resize -30 done"}));

    // A widget marked as interactive keeps its clicks too.
    auto* field = new QLineEdit(holder);
    field->setGeometry(0, 0, 80, 24);
    TileInteractive::mark(field);
    grid.calls.clear();
    press(field, {2, 2});
    EXPECT_TRUE(grid.calls.empty());
}

TEST_F(TileViewTest, KeyboardMovesAndSpace)
{
    SampleTile tile;
    tile.resize(400, 328);
    FakeGrid grid;
    tile.setDragDelegate(&grid);
    int enlarged = 0;

    const Qt::KeyboardModifiers commandOption = Qt::ControlModifier | Qt::AltModifier;
    EXPECT_TRUE(key(&tile, Qt::Key_Left, commandOption));
    EXPECT_TRUE(key(&tile, Qt::Key_Right, commandOption | Qt::KeypadModifier));
    EXPECT_TRUE(key(&tile, Qt::Key_Down, commandOption));
    EXPECT_TRUE(key(&tile, Qt::Key_Up, commandOption));
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"shift -1", "shift 1", "move 1", "move -1"}));

    // Another modifier, or an arrow without both, goes on to the inherited handler.
    grid.calls.clear();
    EXPECT_FALSE(key(&tile, Qt::Key_Left, commandOption | Qt::ShiftModifier));
    EXPECT_FALSE(key(&tile, Qt::Key_Left, Qt::ControlModifier));
    EXPECT_FALSE(key(&tile, Qt::Key_A, commandOption));
    EXPECT_TRUE(grid.calls.empty());

    // Space enlarges only with a callback and no modifier.
    EXPECT_FALSE(key(&tile, Qt::Key_Space));
    tile.onEnlarge = [&] { ++enlarged; };
    EXPECT_FALSE(key(&tile, Qt::Key_Space, Qt::ShiftModifier));
    EXPECT_TRUE(key(&tile, Qt::Key_Space));
    EXPECT_EQ(enlarged, 1);

    // Without a grid the move keys are still taken, and nothing happens.
    tile.setDragDelegate(nullptr);
    EXPECT_TRUE(key(&tile, Qt::Key_Left, commandOption));
}

TEST_F(TileViewTest, MoveActionsNeedADelegateAndAnIdentifier)
{
    SampleTile tile;
    FakeGrid grid;
    tile.moveWidgetLeft(); // no delegate
    tile.setDragDelegate(&grid);
    tile.moveWidgetRight(); // no identifier
    EXPECT_TRUE(grid.calls.empty());
    tile.dragIdentifier = QUuid::createUuid();
    tile.moveWidgetLeft();
    tile.moveWidgetRight();
    tile.moveWidgetUp();
    tile.moveWidgetDown();
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"shift -1", "shift 1", "move -1", "move 1"}));

    // A delegate that is an object is forgotten when it goes.
    struct ObjectGrid : QObject, FakeGrid {};
    auto objectGrid = std::make_unique<ObjectGrid>();
    tile.setDragDelegate(objectGrid.get());
    EXPECT_EQ(tile.dragDelegate(), objectGrid.get());
    objectGrid.reset();
    EXPECT_EQ(tile.dragDelegate(), nullptr);
    tile.moveWidgetLeft();
}

TEST_F(TileViewTest, ContextMenuOffersWhatTheCallbacksAllow)
{
    SampleTile tile;
    const auto titles = [](QMenu* menu) {
        QStringList result;
        for (QAction* action : menu->actions())
            result << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    };
    std::unique_ptr<QMenu> plain(tile.makeContextMenu());
    EXPECT_EQ(titles(plain.get()), (QStringList{"Move", "-", "Remove widget"}));
    ASSERT_NE(plain->actions()[0]->menu(), nullptr);
    EXPECT_EQ(titles(plain->actions()[0]->menu()),
              (QStringList{"Move up", "Move down", "-", "Move left", "Move right"}));

    int removed = 0, enlarged = 0, configured = 0;
    tile.onRemove = [&] { ++removed; };
    tile.onEnlarge = [&] { ++enlarged; };
    tile.onConfigure = [&] { ++configured; };
    std::unique_ptr<QMenu> full(tile.makeContextMenu());
    EXPECT_EQ(titles(full.get()), (QStringList{"Enlarge widget", "-", "Widget settings…", "-",
                                               "Move", "-", "Remove widget"}));
    for (QAction* action : full->actions()) {
        if (!action->menu() && !action->isSeparator())
            action->trigger();
    }
    // Each runs once the menu has closed and its own code has returned.
    EXPECT_EQ(removed + enlarged + configured, 0);
    EXPECT_TRUE(waitFor([&] { return removed + enlarged + configured == 3; }));

    FakeGrid grid;
    tile.setDragDelegate(&grid);
    tile.dragIdentifier = QUuid::createUuid();
    for (QAction* action : full->actions()[4]->menu()->actions())
        action->trigger();
    EXPECT_TRUE(waitFor([&] { return grid.calls.size() == 4; }));
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"move -1", "move 1", "shift -1", "shift 1"}));
}

TEST_F(TileViewTest, PreviewTilesNeitherDragNorMoveNorShowControls)
{
    Backdrop host(Qt::gray);
    auto* tile = new SampleTile;
    tile->setParent(&host);
    tile->setGeometry(0, 0, 400, 328);
    FakeGrid grid;
    tile->setDragDelegate(&grid);
    tile->dragIdentifier = QUuid::createUuid();
    tile->onEnlarge = [] {};
    tile->onConfigure = [] {};
    ASSERT_TRUE(showActive(&host));

    tile->enablePreviewMode();
    EXPECT_TRUE(tile->isPreview());
    EXPECT_EQ(tile->dragDelegate(), nullptr);
    EXPECT_FALSE(tile->dragIdentifier);
    EXPECT_FALSE(tile->hasShadow());
    EXPECT_DOUBLE_EQ(tile->currentBorder().width, 0);
    EXPECT_TRUE(tile->resizeHandle()->isHidden());

    enter(tile);
    for (IconButton* button : {tile->removeButton(), tile->configureButton(), tile->enlargeButton(),
                               tile->moveUpButton(), tile->moveDownButton()})
        EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(tile->resizeHandle()->isHidden());

    press(tile, {100, 100});
    move(tile, {200, 100});
    release(tile, {200, 100});
    tile->moveWidgetLeft();
    EXPECT_TRUE(grid.calls.empty());
    EXPECT_TRUE(tile->isFocused()); // a click still focuses

    // Nor does it offer a menu of moves and a removal that would do nothing.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, {100, 100},
                           tile->mapToGlobal(QPoint(100, 100)));
    QCoreApplication::sendEvent(tile, &menu);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(TileViewTest, BorderFollowsFocusHoverAndTheLiquidTheme)
{
    const QColor accent = QColor::fromRgbF(0.1f, 0.38f, 0.82f);
    const struct {
        bool focused, hovering, liquid;
        qreal width, alpha;
        bool white;
    } cases[] = {
        {false, false, false, 1, 0.3, false},   {false, true, false, 1, 0.48, false},
        {true, false, false, 1.5, 0.78, false}, {true, true, false, 1.5, 0.78, false},
        {false, false, true, 1, 0.3, true},     {false, true, true, 1, 0.48, true},
        {true, false, true, 1.5, 0.78, true},
    };
    for (const auto& c : cases) {
        const TileView::Border border =
            TileView::border(accent, c.focused, c.hovering, c.liquid, false);
        EXPECT_DOUBLE_EQ(border.width, c.width);
        EXPECT_NEAR(border.color.alphaF(), c.alpha, 0.01);
        const QColor base = c.white ? QColor(Qt::white) : accent;
        EXPECT_EQ(border.color.rgb(), base.rgb());
    }
    EXPECT_DOUBLE_EQ(TileView::border(accent, true, true, false, true).width, 0);

    // Focus moves the border of a real tile.
    Backdrop host(Qt::gray);
    auto* tile = new SampleTile;
    tile->setParent(&host);
    ASSERT_TRUE(showActive(&host));
    tile->clearFocus();
    EXPECT_DOUBLE_EQ(tile->currentBorder().width, 1);
    tile->setFocus();
    EXPECT_DOUBLE_EQ(tile->currentBorder().width, 1.5);
}

TEST_F(TileViewTest, StaleBadgeShowsTheAgeAndGivesTheTitleBackWhenCleared)
{
    SampleTile tile;
    tile.resize(400, 328);
    const qreal fullTitle = tile.currentLayout().title.width();
    const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(-5 * 60);
    tile.setStale(since);
    EXPECT_TRUE(tile.isStaleBadgeShown());
    EXPECT_EQ(tile.staleBadgeText(), QStringLiteral("STALE 5 MIN. AGO"));
    EXPECT_EQ(tile.staleBadgeToolTip(),
              QStringLiteral("Cached data from ") + ShortTime::text(since.toLocalTime().time()));
    const TileLayout stale = tile.currentLayout();
    ASSERT_TRUE(stale.badge);
    EXPECT_DOUBLE_EQ(stale.title.right(), stale.badge->left() - 10);
    EXPECT_LT(stale.title.width(), fullTitle);

    tile.setStale(std::nullopt);
    EXPECT_FALSE(tile.isStaleBadgeShown());
    EXPECT_FALSE(tile.currentLayout().badge);
    EXPECT_DOUBLE_EQ(tile.currentLayout().title.width(), fullTitle);
}

// The badge's and the trailing text's ages move on at the minute while the tile shows, from
// one timer that runs only then; a tile that shows again reads its ages afresh.
TEST_F(TileViewTest, AgesMoveOnWhileTheTileShows)
{
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(23, 38, 20), Qt::UTC);
    TileView::setClockForTesting([&now] { return now; });
    struct ClockReset {
        ~ClockReset() { TileView::setClockForTesting({}); }
    } reset;
    const QDateTime since = now.addSecs(-11 * 60);
    const auto fire = [](QTimer* timer) {
        QTimerEvent tick(timer->timerId());
        QCoreApplication::sendEvent(timer, &tick);
    };

    Backdrop host(Qt::gray);
    auto* tile = new SampleTile(QStringLiteral("Updated 11:27 PM"));
    tile->setParent(&host);
    tile->hide();
    tile->setStale(since, QStringLiteral("Server returned 503."));
    tile->showUpdatedAge(since);
    auto* timer = tile->findChild<QTimer*>(QStringLiteral("ageTimer"));
    EXPECT_TRUE(!timer || !timer->isActive()); // nothing runs for a tile nobody sees
    EXPECT_EQ(tile->staleBadgeToolTip(), QStringLiteral("Cached data from ") +
                                             ShortTime::text(since.toLocalTime().time()) +
                                             QStringLiteral("\nServer returned 503."));

    tile->show();
    ASSERT_TRUE(showActive(&host));
    timer = tile->findChild<QTimer*>(QStringLiteral("ageTimer"));
    ASSERT_TRUE(timer);
    ASSERT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_LE(timer->interval(), 60'050);
    EXPECT_EQ(tile->staleBadgeText(), QStringLiteral("STALE 11 MIN. AGO"));
    EXPECT_EQ(tile->trailingText(), QStringLiteral("Updated 11:27 PM  ·  11 min. ago"));

    now = now.addSecs(3 * 60);
    fire(timer);
    EXPECT_EQ(tile->staleBadgeText(), QStringLiteral("STALE 14 MIN. AGO"));
    EXPECT_EQ(tile->trailingText(), QStringLiteral("Updated 11:27 PM  ·  14 min. ago"));
    EXPECT_TRUE(timer->isActive());

    tile->hide();
    EXPECT_FALSE(timer->isActive());
    now = now.addSecs(5 * 60);
    tile->show();
    EXPECT_EQ(tile->staleBadgeText(), QStringLiteral("STALE 19 MIN. AGO"));
    EXPECT_TRUE(timer->isActive());

    // An age counted in hours wakes the tile at the hour, not each minute.
    const QDateTime hoursAgo = now.addSecs(-(2 * 3600 + 10 * 60));
    tile->setStale(hoursAgo);
    tile->showUpdatedAge(hoursAgo);
    EXPECT_EQ(tile->staleBadgeText(), QStringLiteral("STALE 2 HR. AGO"));
    EXPECT_NEAR(timer->interval(), 50 * 60'000, 100);
    now = now.addSecs(50 * 60);
    fire(timer);
    EXPECT_EQ(tile->staleBadgeText(), QStringLiteral("STALE 3 HR. AGO"));

    tile->setStale(std::nullopt);
    tile->showUpdatedAge(std::nullopt);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(TileViewTest, UpdatedAgeAndTooltip)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    SampleTile tile(QStringLiteral("Updated 12:30"));
    tile.showUpdatedAge(std::nullopt);
    tile.showUpdatedAge(now.addSecs(-59));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Updated 12:30"));
    tile.showUpdatedAge(now.addSecs(-5 * 60));
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Updated 12:30  ·  5 min. ago"));

    SampleTile bare(std::nullopt);
    bare.showUpdatedAge(now.addSecs(-2 * 3600));
    EXPECT_EQ(bare.trailingText(), QStringLiteral("2 hr. ago"));

    const QDateTime updated = now.addSecs(-120);
    tile.setLastUpdated(updated);
    EXPECT_EQ(tile.toolTip(),
              QStringLiteral("Updated ") + ShortTime::text(updated.toLocalTime().time()));
    tile.setLastUpdated(std::nullopt);
    EXPECT_TRUE(tile.toolTip().isEmpty());
}

// Data from before the clock was set back would read as newer than now: its times read as
// now, and its ages as nothing, never as in the future.
TEST_F(TileViewTest, TimesFromBeforeTheClockWasSetBackReadAsNow)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(22, 2), Qt::UTC);
    TileView::setClockForTesting([now] { return now; });
    struct ClockReset {
        ~ClockReset() { TileView::setClockForTesting({}); }
    } reset;
    const QDateTime ahead = now.addSecs(3600 - 60);
    const QString nowText = ShortTime::text(now.toLocalTime().time());

    SampleTile tile(QStringLiteral("Queue"));
    tile.setLastUpdated(ahead);
    EXPECT_EQ(tile.toolTip(), QStringLiteral("Updated ") + nowText);
    tile.showUpdatedAge(ahead);
    EXPECT_EQ(tile.trailingText(), QStringLiteral("Queue"));
    tile.setStale(ahead, QStringLiteral("Server returned 503."));
    EXPECT_EQ(tile.staleBadgeText(), QStringLiteral("STALE 0 SEC. AGO"));
    EXPECT_EQ(tile.staleBadgeToolTip(), QStringLiteral("Cached data from ") + nowText +
                                            QStringLiteral("\nServer returned 503."));
}

TEST_F(TileViewTest, CardIsPaintedWithRadiusBorderAndShadow)
{
    const QColor backdrop(128, 128, 128);
    Backdrop host(backdrop);
    auto* tile = new SampleTile(std::nullopt);
    tile->setParent(&host);
    tile->setGeometry(40, 40, 300, 200);
    tile->label->hide();
    tile->button->hide();
    const QImage image = RenderHelper::render(&host, QSize(380, 300));

    const auto at = [&](int x, int y) { return RenderHelper::colorAt(image, 40 + x, 40 + y); };
    // The card: white at 0.78 over the backdrop (and a little of its own shadow), inside the
    // rounded corners only.
    const QColor inside = at(150, 150);
    EXPECT_NEAR(inside.red(), 0.78 * 255 + 0.22 * 128, 6);
    EXPECT_LT(at(2, 2).red(), 140); // cut off by the corner radius
    EXPECT_GT(at(18, 2).red(), 200);
    // The border carries the accent (a blue): less red than the card beside it.
    const QColor edge = at(150, 0);
    EXPECT_LT(edge.red(), inside.red() - 15);
    EXPECT_GT(edge.blue(), edge.red());
    // The shadow falls below the card and darkens the backdrop there, not far away.
    EXPECT_LT(RenderHelper::colorAt(image, 190, 40 + 200 + 6).red(), 126);
    EXPECT_EQ(RenderHelper::colorAt(image, 190, 295).red(), 128);
    EXPECT_LT(RenderHelper::colorAt(image, 190, 40 + 200 + 6).red(),
              RenderHelper::colorAt(image, 190, 40 - 6).red());
    EXPECT_NEAR(TileView::shadowColor(false).alphaF(), 0.12, 0.01);
    EXPECT_NEAR(TileView::shadowColor(true).alphaF(), 0.28, 0.01);

    // A preview has neither shadow nor border.
    tile->enablePreviewMode();
    const QImage preview = RenderHelper::render(&host);
    EXPECT_EQ(RenderHelper::colorAt(preview, 190, 40 + 200 + 6).red(), 128);
    EXPECT_NEAR(RenderHelper::colorAt(preview, 190, 40).red(), inside.red(), 3);
}

TEST_F(TileViewTest, HeaderTextsArePainted)
{
    Backdrop host(Qt::black);
    auto* tile = new SampleTile(QStringLiteral("Updated 12:30"));
    tile->setParent(&host);
    tile->setGeometry(0, 0, 400, 328);
    tile->label->hide();
    tile->button->hide();
    dark = true;
    const auto inked = [](const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(image.pixel(x, y)) > 60 ? 1 : 0;
        return count;
    };
    const QImage before = RenderHelper::render(&host, QSize(400, 328));
    const TileLayout parts = tile->currentLayout();
    EXPECT_GT(inked(before, parts.title.toRect()), 20);
    EXPECT_GT(inked(before, parts.trailing.toRect()), 20);
    EXPECT_GT(inked(before, parts.icon.toRect()), 10);

    tile->setStale(QDateTime::currentDateTimeUtc().addSecs(-3600));
    const QImage stale = RenderHelper::render(&host);
    const TileLayout staleParts = tile->currentLayout();
    ASSERT_TRUE(staleParts.badge);
    // The badge is drawn in the warning colour.
    bool warm = false;
    const QRect badge = staleParts.badge->toRect();
    for (int y = badge.top(); y <= badge.bottom() && !warm; ++y)
        for (int x = badge.left(); x <= badge.right() && !warm; ++x) {
            const QColor c = stale.pixelColor(x, y);
            warm = c.red() > 150 && c.blue() < 120;
        }
    EXPECT_TRUE(warm);
}

// The largest difference of one colour channel between two images of one size. Qt's own
// repaint of a clipped area can round an antialiased edge one level differently.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = a.size() == b.size() ? 0 : 255;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// A seconds ring repaints only the arc it adds, and the card under it only where that area
// lies: the pixels must come out as a full repaint draws them, in every look.
TEST_F(TileViewTest, PartialRepaintsMatchAFullOne)
{
    const struct {
        bool dark;
        ThemeChoice theme;
    } looks[] = {{false, ThemeChoice::slate},
                 {true, ThemeChoice::slate},
                 {true, ThemeChoice::liquid},
                 {false, ThemeChoice::glacier}};
    // From, to: one second on, across a quarter turn, the last second, and a wrap.
    const std::pair<qreal, qreal> steps[] = {{1.0 / 60, 2.0 / 60},
                                             {14.0 / 60, 15.0 / 60},
                                             {15.0 / 60, 16.0 / 60},
                                             {29.0 / 60, 31.0 / 60},
                                             {59.0 / 60, 1},
                                             {59.0 / 60, 0},
                                             {0.5, 0.25}};
    for (const auto& look : looks) {
        BackgroundView host;
        TileView* tile =
            tileInLook(host, look.dark, look.theme, WidgetKind::clock, QStringLiteral("Clock"),
                       QStringLiteral("clock"), QStringLiteral("Berlin"), PaletteToken::news, 260,
                       QRect(24, 24, 380, 260));
        auto* ring = new RingView(Palette::token(PaletteToken::news), tile);
        const QRect content = tile->contentRect();
        ring->setGeometry(content.right() - 96, content.top() + 10, 96, 96);
        host.resize(430, 310);

        for (const auto& [from, to] : steps) {
            SCOPED_TRACE(testing::Message() << "dark " << look.dark << " theme " << int(look.theme)
                                            << " " << from << " to " << to);
            ring->progress = from;
            QImage partial = RenderHelper::render(&host);
            const QRect area = RingView::changedArea(QSizeF(ring->size()), from, to)
                                   .toAlignedRect()
                                   .translated(ring->mapTo(&host, QPoint(0, 0)));
            // Garbage where the repaint goes, so that a part left out shows.
            QPainter(&partial).fillRect(area, Qt::magenta);
            ring->progress = to;
            host.render(&partial, area.topLeft(), QRegion(area),
                        QWidget::DrawWindowBackground | QWidget::DrawChildren);
            EXPECT_LE(largestDifference(partial, RenderHelper::render(&host)), 1);
        }
        // The card's own inner area, away from the ring, repaints alike.
        QImage inner = RenderHelper::render(&host);
        const QRect middle(tile->x() + 60, tile->y() + 90, 120, 100);
        QPainter(&inner).fillRect(middle, Qt::magenta);
        host.render(&inner, middle.topLeft(), QRegion(middle),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
        EXPECT_LE(largestDifference(inner, RenderHelper::render(&host)), 1);
    }
    ThemeChoice::setCurrent(ThemeChoice::slate);
}

TEST(RingChangedAreaTest, OnlyTheAddedArcUnlessItShrinksOrWraps)
{
    const QSizeF size(96, 96);
    const QRectF all(QPointF(0, 0), size);
    const QRectF step = RingView::changedArea(size, 10.0 / 60, 11.0 / 60);
    EXPECT_LT(step.width() * step.height(), all.width() * all.height() / 20);
    EXPECT_EQ(RingView::changedArea(size, 0, 1.0 / 60), all);
    EXPECT_EQ(RingView::changedArea(size, 0.5, 0.25), all);
    EXPECT_EQ(RingView::changedArea(size, 0.9, 1.2), all);
}

TEST_F(TileViewTest, SampleTileImagesForReview)
{
    // Written into the build tree, for a person to look at.
    const struct {
        const char* file;
        bool dark;
        ThemeChoice theme;
    } looks[] = {{"tile-light.png", false, ThemeChoice::slate},
                 {"tile-dark.png", true, ThemeChoice::slate},
                 {"tile-liquid-dark.png", true, ThemeChoice::liquid}};
    for (const auto& look : looks) {
        BackgroundView host;
        TileView* tile =
            tileInLook(host, look.dark, look.theme, WidgetKind::system,
                       QStringLiteral("This Computer"), QStringLiteral("desktopcomputer"),
                       QStringLiteral("12:30"), PaletteToken::system, 300, QRect(30, 30, 420, 300));
        tile->onEnlarge = [] {};
        tile->setStale(QDateTime::currentDateTimeUtc().addSecs(-7 * 60));
        const QRect content = tile->contentRect();
        auto* spark = new SparklineView(std::vector<double>{3, 5, 4, 8, 6, 9, 7, 11, 10, 12},
                                        Palette::token(PaletteToken::system), tile);
        spark->setGeometry(content.x(), content.y(), 240, 48);
        auto* ring = new RingView(Palette::token(PaletteToken::weather), tile);
        ring->progress = 0.68;
        ring->setGeometry(content.right() - 64, content.y(), 64, 64);
        auto* progress = new ProgressBarView(Palette::token(PaletteToken::markets), tile);
        progress->fraction = 0.42;
        progress->setGeometry(content.x(), content.y() + 80, content.width(), 8);
        auto* stacked = new StackedBarView(tile);
        stacked->segments = {{0.35, Palette::token(PaletteToken::system)},
                             {0.25, Palette::token(PaletteToken::weather)},
                             {0.15, Palette::token(PaletteToken::warning)}};
        stacked->setGeometry(content.x(), content.y() + 104, content.width(), 10);
        auto* button =
            new ChromeButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), tile);
        button->setGeometry(QRect(QPoint(content.x(), content.y() + 140), button->sizeHint()));

        const QImage image = RenderHelper::render(&host, QSize(480, 370));
        const QString path = TestOutput::path(QString::fromLatin1(look.file));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        EXPECT_EQ(QImage(path).size(), QSize(480, 370));
    }
}

TEST(ShortTimeTest, HoursAndMinutesInEveryLocale)
{
    const QTime time(7, 29, 26);
    const struct {
        QLocale locale;
        QString expected;
    } cases[] = {
        {QLocale::c(), "07:29"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "7:29 AM"},
        {QLocale(QLocale::German, QLocale::Germany), "07:29"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "07:29"},
        {QLocale(QLocale::Finnish, QLocale::Finland), "7.29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_FALSE(ShortTime::pattern(c.locale).contains(u's'));
        EXPECT_EQ(ShortTime::text(time, c.locale), c.expected);
    }
}

// New header texts that move nothing else paint the header's texts only; the same text again
// paints nothing.
TEST_F(TileViewTest, ANewHeaderTextPaintsOnlyTheHeader)
{
    SampleTile tile;
    tile.resize(400, 328);
    tile.show();
    UiEvents::PaintCounter paints(&tile);
    const struct {
        const char* name;
        std::function<void()> change;
        bool paints;
    } cases[] = {
        {"a new trailing text", [&] { tile.setTrailing(QStringLiteral("Updated 12:31")); }, true},
        {"the same again", [&] { tile.setTrailing(QStringLiteral("Updated 12:31")); }, false},
        {"a longer one", [&] { tile.setTrailing(QStringLiteral("Updated 12:31 · 2 min")); }, true},
        {"a stale badge", [&] { tile.setStale(QDateTime::currentDateTimeUtc().addSecs(-7200)); },
         true},
        {"no badge", [&] { tile.setStale(std::nullopt); }, true},
    };
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    const QRect header(0, 0, 400, tile.contentRect().top());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paints.reset();
        c.change();
        QCoreApplication::processEvents();
        EXPECT_EQ(!paints.painted.isEmpty(), c.paints);
        EXPECT_TRUE(paints.painted.subtracted(header).isEmpty())
            << paints.painted.boundingRect().height();
    }
}

// The badge that goes is painted over where it stood, and the one that comes where it stands.
TEST_F(TileViewTest, TheStaleBadgeRepaintsWhereItStoodAndWhereItStands)
{
    SampleTile tile;
    tile.resize(400, 328);
    tile.show();
    UiEvents::PaintCounter paints(&tile);
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    paints.reset();
    tile.setStale(QDateTime::currentDateTimeUtc().addSecs(-600));
    QCoreApplication::processEvents();
    const std::optional<QRectF> badge = tile.currentLayout().badge;
    ASSERT_TRUE(badge);
    EXPECT_TRUE(QRegion(badge->toAlignedRect()).subtracted(paints.painted).isEmpty());

    paints.reset();
    tile.setStale(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tile.currentLayout().badge);
    EXPECT_TRUE(QRegion(badge->toAlignedRect()).subtracted(paints.painted).isEmpty())
        << paints.painted.boundingRect().width();
}

// A tile keeps its header's measures between layouts: after each change of a text or of the
// text offset they are those of a tile made in that state.
TEST_F(TileViewTest, HeaderMeasuresFollowEachChangeOfTheirTextsAndTheOffset)
{
    const auto widths = [](const TileView& tile) {
        const TileView::LayoutState s = tile.currentLayoutState();
        return std::tuple(s.trailingWidth, s.shortTrailingWidth, s.titleWidth, s.titleStepWidths,
                          s.trailingStepWidths, s.unlabelledWidths, s.badgeWidth,
                          s.shortBadgeWidth);
    };
    const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    struct Step {
        const char* name;
        std::function<void(TileView&)> change;
    };
    const Step steps[] = {
        {"offset 2", [](TileView&) { Typography::setOffsetOverride(2); }},
        {"trailing", [](TileView& t) { t.setTrailing(QStringLiteral("Feels 31° · 2 min ago")); }},
        {"label gives way", [](TileView& t) { t.setTrailingLabelGivesWay(true); }},
        {"stale", [since](TileView& t) { t.setStale(since); }},
        {"offset 0", [](TileView&) { Typography::setOffsetOverride(0); }},
        {"fresh", [](TileView& t) { t.setStale(std::nullopt); }},
    };
    SampleTile tile;
    tile.resize(400, 328);
    std::vector<const Step*> done;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto before = widths(tile);
        step.change(tile);
        done.push_back(&step);
        SampleTile made;
        for (const Step* earlier : done)
            earlier->change(made);
        made.resize(400, 328);
        EXPECT_EQ(widths(tile), widths(made));
        EXPECT_NE(widths(tile), before);
    }
}

/*
 * Tests both looks of the Hacker News tile, phosphor and BBS, with their panels, tab bar and text
 * helpers. Most tests build a tile from invented stories, render it at a chosen size so that its
 * layout runs, and then ask the panels for rectangles, texts and visibility. Clicks are sent to
 * the widgets, and their effects are read from callbacks or from a replaced link opener. Layout
 * limits are stated for the canvas, which is 44 points narrower than the tile, so sizes are often
 * written as canvas width + 44. The last tests change the stories of a shown tile and compare what
 * was painted with what had to change.
 */
#include "look/TextKit.h"
#include "widgets/hackernews/BBSPanels.h"
#include "widgets/hackernews/HNKit.h"
#include "widgets/hackernews/HackerNewsBBSTile.h"
#include "widgets/hackernews/HackerNewsPhosphorTile.h"
#include "widgets/hackernews/HackerNewsTabBarView.h"

#include "look/TileMetrics.h"
#include "look/UrlOpener.h"

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "UiEvents.h"
#include "ViewLook.h"
#include "WidthCases.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

// Taken once when the program starts, so story dates and the ages computed from them share one
// reference.
const QDateTime now = QDateTime::currentDateTimeUtc();

NewsItem story(int n, std::optional<qint64> points = 100, std::optional<qint64> comments = 12)
{
    NewsItem item;
    item.id = QUuid::createUuid();
    item.title = QStringLiteral("Story number %1 about a compiler that writes itself").arg(n);
    item.source = "Hacker News";
    item.link = QUrl(QStringLiteral("https://www.site%1.example/post").arg(n));
    item.date = now.addSecs(-3600 * n);
    item.points = points;
    item.commentCount = comments;
    item.author = QStringLiteral("user%1").arg(n);
    item.hnID = QString::number(1000 + n);
    return item;
}

// Points fall by 40 and comments by 10 per story, 900 and 300 first, then 860 and 290, so the lead
// is the best story and bars are scaled to it. The count must be at least 1, because the lead is
// given its comments without a check. The other stories have no comment list.
std::vector<NewsItem> stories(int count)
{
    std::vector<NewsItem> out;
    for (int i = 0; i < count; ++i)
        out.push_back(story(i, 900 - 40 * i, 300 - 10 * i));
    out[0].hnComments = std::vector<HackerNewsComment>{
        {"1", "alice", "The first comment says something thoughtful about the story, at length.",
         now.addSecs(-600), 0},
        {"2", "bob", "A reply that agrees, mostly.", now.addSecs(-300), 1},
        {"3", "carol", "Another top-level comment.", now.addSecs(-200), 0}};
    return out;
}

// Where a review image goes: beside the test program, in the build tree.
QString pngPath(const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/reading-png");
    // Saving an image does not create missing directories, so the path is made first; an existing
    // one is left as it is.
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

// A tile rendered at the reviewer's size; the content area must not be blank.
void renderForReview(QWidget* tile, const QString& name)
{
    const QImage image = RenderHelper::render(tile, QSize(1200, 440));
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(pngPath(name)));
    // A blank tile would show one or two colours. The samples run along the middle row, every 37
    // pixels and clear of the left and right edges, and must find at least five different ones.
    QSet<QRgb> colours;
    for (int x = 40; x < 1160; x += 37)
        colours.insert(image.pixel(x, 220));
    EXPECT_GT(colours.size(), 4) << name.toStdString() << " looks blank";
}

// Swaps the program-wide link opener for one that records URLs, so a click opens no browser. The
// recorder points at this fixture, so TearDown must remove it before the fixture is destroyed.
class OpenedLinks : public ::testing::Test {
protected:
    std::vector<QUrl> opened;
    void SetUp() override
    {
        UrlOpener::setOpenerForTesting([this](const QUrl& url) { opened.push_back(url); });
    }
    void TearDown() override { UrlOpener::setOpenerForTesting({}); }
};

} // namespace

TEST(PhosphorTileTest, StoryRowsShowFromACanvasOf1120Points)
{
    for (const qreal width : {1119.0, 1120.0, 2000.0}) {
        const auto f = HackerNewsPhosphorTile::frames(QSizeF(width, 378), 400, 5);
        const bool wide = width >= 1120;
        for (const auto& row : f.rows)
            EXPECT_EQ(row.has_value(), wide) << width;
        EXPECT_EQ(f.askStrip.has_value(), wide);
        // At 1120 the rows take 0.44 * 1120 = 492.8, and the hero gets the rest less a gap of 20,
        // that is 607.2. At 2000 the share of 880 is cut to 632. Below 1120 the hero has the whole
        // width.
        const qreal stream = wide ? std::clamp(0.44 * width, 460.0, 632.0) : 0;
        EXPECT_DOUBLE_EQ(f.hero.width(), wide ? width - stream - 20 : width) << width;
        EXPECT_EQ(f.hero.height(), 302);
    }
    // Three stories: two rows, the last without a divider.
    HackerNewsPhosphorTile tile(stories(3), HackerNewsConfig{}, "Hacker News");
    // The tile is 44 wider than its canvas, so this is the narrowest tile that shows rows; one
    // point less, further down, hides them.
    RenderHelper::render(&tile, QSize(1120 + 44, 440));
    EXPECT_TRUE(tile.streamRows()[0]->isVisibleTo(&tile));
    EXPECT_TRUE(tile.streamRows()[1]->isVisibleTo(&tile));
    EXPECT_FALSE(tile.streamRows()[2]->isVisibleTo(&tile));
    EXPECT_TRUE(tile.streamRows()[0]->showsDivider());
    EXPECT_FALSE(tile.streamRows()[1]->showsDivider());
    // Ranks count from the lead story, so the second row holds rank 3.
    EXPECT_EQ(tile.streamRows()[1]->rank(), 3);
    RenderHelper::render(&tile, QSize(1119 + 44, 440));
    EXPECT_FALSE(tile.streamRows()[0]->isVisibleTo(&tile));
    EXPECT_FALSE(tile.askStrip()->isVisibleTo(&tile));
}

TEST(PhosphorTileTest, AskStripSkipsStoriesAlreadyInARow)
{
    // The lead is story 0 and the five rows hold stories 1 to 5. Story 3 is therefore already
    // visible, and story 7 shares its id with the one in the second row. That leaves story 8,
    // whose capital letters also show that the title prefix is matched without regard to case.
    auto items = stories(9);
    items[3].title = "Ask HN: already a row";
    items[7].title = "Ask HN: a row's twin";
    items[7].hnID = items[2].hnID;
    items[8].title = "ASK HN: the one";
    HackerNewsPhosphorTile tile(items, HackerNewsConfig{}, "Hacker News");
    ASSERT_TRUE(tile.askItem());
    EXPECT_EQ(tile.askItem()->title, "ASK HN: the one");
    EXPECT_EQ(tile.streamItems().size(), 5u);

    // The header counts all 25 stories given, while the tile keeps 20. None of the titles is an
    // Ask HN, so the strip falls back to its own text.
    std::vector<NewsItem> many(25, story(1));
    HackerNewsPhosphorTile big(many, HackerNewsConfig{}, "Hacker News");
    EXPECT_EQ(big.trailingText(), "25 stories");
    EXPECT_EQ(big.items().size(), 20u);
    EXPECT_EQ(big.askStrip()->fallbackText(), HNKit::siteHost() + "/front — 20 stories loaded");
}

TEST(PhosphorTileTest, RowBarsScaleToTheBestStory)
{
    PhosphorStreamRowView row;
    // The best story has 200 points and a bar of 78, so 100 points give 39. Three points would
    // give 1.17 and are raised to 3 so the bar can be seen, while one point, 0.39, gets no bar.
    const struct {
        std::optional<qint64> points;
        std::optional<qreal> width;
    } cases[] = {{200, 78}, {1, std::nullopt}, {3, 3}, {100, 39}, {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        row.configure(story(1, c.points), 2, 200, true);
        const auto fill = row.barFill(400);
        EXPECT_EQ(fill.has_value(), c.width.has_value());
        if (fill && c.width) {
            EXPECT_DOUBLE_EQ(fill->width(), *c.width);
        }
    }
}

TEST_F(OpenedLinks, HeroOpensTheStoryAboveTheTailAndTheThreadOnIt)
{
    HackerNewsPhosphorTile tile(stories(6), HackerNewsConfig{}, "Hacker News");
    RenderHelper::render(&tile, QSize(1200, 440));
    PhosphorHeroView* hero = tile.hero();
    // Read after rendering, since the place where the thread begins depends on the layout of the
    // title and texts above it.
    const qreal zone = hero->threadZoneY();
    EXPECT_NE(zone, 180);
    // The boundary itself belongs to the thread: one point above it opens the story, and exactly
    // on it opens the discussion.
    UiEvents::click(hero, QPointF(40, zone - 1));
    UiEvents::click(hero, QPointF(40, zone));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl("https://www.site0.example/post"));
    EXPECT_EQ(opened[1].path(), "/item");
    // The lead is story 0, whose id is 1000 + 0.
    EXPECT_EQ(opened[1].query(), "id=1000");

    // A link that is no web address opens nothing.
    auto items = stories(2);
    items[1].link = QUrl("javascript:alert(1)");
    HackerNewsPhosphorTile unsafe(items, HackerNewsConfig{}, "Hacker News");
    RenderHelper::render(&unsafe, QSize(1200, 440));
    opened.clear();
    // The first row shows the second story, the one whose link was replaced.
    UiEvents::click(unsafe.streamRows()[0], QPointF(60, 20));
    EXPECT_TRUE(opened.empty());
}

TEST(BBSTileTest, PanelsByCanvasWidth)
{
    // Each pair of widths stands on both sides of a limit. From 1260 both side panels show, from
    // 980 the board alone, from 740 the thread alone, and below that neither. Going up past 980
    // therefore swaps the thread for the board.
    const struct {
        qreal width;
        bool board, thread;
    } cases[] = {{1260, true, true}, {1259, true, false}, {980, true, false},
                 {979, false, true}, {740, false, true},  {739, false, false}};
    for (const auto& c : cases) {
        const auto f = HackerNewsBBSTile::frames(QSizeF(c.width, 378), 400);
        EXPECT_EQ(f.board.has_value(), c.board) << c.width;
        EXPECT_EQ(f.thread.has_value(), c.thread) << c.width;
        EXPECT_EQ(f.lead.height(), 318);
        if (f.board && f.thread) {
            EXPECT_DOUBLE_EQ(f.thread->right(), c.width);
        }
    }
    HackerNewsBBSTile tile(
        stories(12), HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::front}, "Hacker News");
    RenderHelper::render(&tile, QSize(1260 + 44, 440));
    EXPECT_TRUE(tile.boardPanel()->isVisibleTo(&tile));
    EXPECT_TRUE(tile.threadPanel()->isVisibleTo(&tile));
    // Twelve stories were given; the board holds at most ten.
    EXPECT_EQ(tile.boardPanel()->items().size(), 10u);
    RenderHelper::render(&tile, QSize(739 + 44, 440));
    EXPECT_FALSE(tile.boardPanel()->isVisibleTo(&tile));
    EXPECT_FALSE(tile.threadPanel()->isVisibleTo(&tile));
}

TEST(BBSTileTest, ListingRowsAndHeat)
{
    BBSBoardPanelView board;
    board.resize(500, 318);
    std::vector<NewsItem> items;
    // The best story, 500 points, fills 42, so 250 points fill 21. Six points would give 0.504 and
    // are raised to 4; four points, 0.336, get no fill, and neither do stories without points.
    for (const std::optional<qint64> points :
         {std::optional<qint64>(500), std::optional<qint64>(250), std::optional<qint64>(6),
          std::optional<qint64>(4)})
        items.push_back(story(1, points));
    for (int i = 0; i < 6; ++i)
        items.push_back(story(2, std::nullopt));
    board.configure(items, HackerNewsTab::new_);
    // Ten rows share 256 of the panel's 318 points.
    EXPECT_DOUBLE_EQ(board.rowHeight(), 25.6);
    ASSERT_TRUE(board.heatFill(0));
    EXPECT_DOUBLE_EQ(board.heatFill(0)->width(), 42);
    EXPECT_DOUBLE_EQ(board.heatFill(1)->width(), 21);
    EXPECT_DOUBLE_EQ(board.heatFill(2)->width(), 4);
    EXPECT_FALSE(board.heatFill(3));
    EXPECT_FALSE(board.heatFill(4));

    board.configure({story(1), story(2), story(3)}, HackerNewsTab::front);
    // The rows start 42 below the top of the panel. A point above them or past the third row
    // belongs to no row and gives -1, so a click there must not be used as an index.
    const qreal top = 8 + 34;
    EXPECT_EQ(board.rowIndex(QPointF(50, top - 2)), -1);
    EXPECT_EQ(board.rowIndex(QPointF(50, top + 1)), 0);
    EXPECT_EQ(board.rowIndex(QPointF(50, top + 26 * 3 + 1)), -1);

    // 92 characters is the longest text shown unchanged. The second text has 89 + 2 + 2 = 93, so
    // it is cut, and the spaces left at the cut are dropped before the ellipsis.
    EXPECT_EQ(BBSThreadPanelView::shownText(QString("a").repeated(92)), QString("a").repeated(92));
    EXPECT_EQ(BBSThreadPanelView::shownText(QString("b").repeated(89) + "  cc"),
              QString("b").repeated(89) + "\u2026");
}

TEST(HackerNewsTabBarTest, AClickReportsAnotherTabOnceAndTheSelectedOneNever)
{
    HackerNewsTabBarView bar({HackerNewsTab::front, HackerNewsTab::new_, HackerNewsTab::ask,
                              HackerNewsTab::show, HackerNewsTab::best},
                             HackerNewsTab::front, HackerNewsTabBarView::Look::bbs);
    // The conversion to int drops the fraction; the extra 20 keep the bar wide enough for all five
    // tabs.
    bar.resize(int(bar.requiredWidth()) + 20, 21);
    std::vector<HackerNewsTab> reported;
    bar.onSelect = [&](HackerNewsTab tab) { reported.push_back(tab); };
    const auto items = bar.itemRects();
    ASSERT_EQ(items.size(), 5u);
    qreal labels = 0;
    for (const auto& [tab, rect] : items)
        labels += TextKit::textWidth(bar.label(tab), TextKit::bold(8.6), 0.6);
    // Each of the five tabs adds 14 to its label, and four gaps of 7 lie between them. The label
    // width must be measured with the same font and letter spacing as the bar uses.
    EXPECT_DOUBLE_EQ(bar.requiredWidth(), labels + 5 * 14 + 4 * 7);

    // Of the four clicks only the third reports. The first hits the tab already selected, the
    // second the gap between two tabs, and the last a tab that the third click has just selected.
    UiEvents::click(&bar, items[0].second.center());
    UiEvents::click(&bar, QPointF(items[0].second.right() + 3, 10)); // the gap
    UiEvents::click(&bar, items[4].second.center());
    UiEvents::click(&bar, items[4].second.center());
    EXPECT_EQ(reported, std::vector<HackerNewsTab>{HackerNewsTab::best});
    EXPECT_EQ(bar.selected(), HackerNewsTab::best);

    bar.compact = true;
    const auto compact = bar.itemRects();
    // Compact mode narrows the gap between tabs from 7 to 4.
    EXPECT_DOUBLE_EQ(compact[1].second.left() - compact[0].second.right(), 4);
}

TEST(HackerNewsTilesTest, TabChangeReachesTheOwnerOnceAndLeavesTheTile)
{
    HackerNewsBBSTile tile(stories(4), HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::front},
                           "Hacker News");
    std::vector<HackerNewsTab> reported;
    tile.onTabChange = [&](HackerNewsTab tab) { reported.push_back(tab); };
    RenderHelper::render(&tile, QSize(1200, 440));
    const auto items = tile.tabBar()->itemRects();
    UiEvents::click(tile.tabBar(), items[1].second.center());
    EXPECT_EQ(reported, std::vector<HackerNewsTab>{HackerNewsTab::new_});
    // The tile only passes the choice on. Its own tab stays at front, since the stories it holds
    // are still those of the front page.
    EXPECT_EQ(tile.tab(), HackerNewsTab::front);
    EXPECT_EQ(tile.accessibleName(), "Hacker News Front in BBS style. 4 stories. Lead story: " +
                                         stories(1)[0].title + ".");
}

TEST(HackerNewsTilesTest, BothLooksRenderForTheReviewer)
{
    HackerNewsPhosphorTile phosphor(stories(9), HackerNewsConfig{}, "Hacker News");
    renderForReview(&phosphor, "hackernews-phosphor-1200x440");
    HackerNewsBBSTile bbs(stories(12), HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::best},
                          "Hacker News");
    renderForReview(&bbs, "hackernews-bbs-1200x440");
    HackerNewsBBSTile empty({}, HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::front},
                            "Hacker News");
    EXPECT_EQ(empty.threadPanel()->drawnComments(), 0);
    // Rendering a tile without stories checks that no panel relies on there being a lead.
    RenderHelper::render(&empty, QSize(1200, 440));
}

TEST(HNKitTest, ShortTexts)
{
    // Ages are rounded down to the largest whole unit, so 3599 seconds are still 59m. A date in
    // the future reads "now", and days are the largest unit, so a year stays 365d.
    const std::vector<std::pair<qint64, QString>> ages{
        {59, "now"},    {60, "1m"},    {3599, "59m"},  {3600, "1h"},
        {86399, "23h"}, {86400, "1d"}, {-3600, "now"}, {365 * 86400, "365d"}};
    for (const auto& [seconds, text] : ages)
        EXPECT_EQ(HNKit::ageText(now.addSecs(-seconds), now), text) << seconds;
    EXPECT_EQ(HNKit::ageText(std::nullopt, now), "now");
    NewsItem item = story(1);
    item.date.reset();
    EXPECT_EQ(HNKit::ageLabel(item, now), "just now");
    // Ninety minutes round down to one hour.
    item.date = now.addSecs(-90 * 60);
    EXPECT_EQ(HNKit::ageLabel(item, now), "1h ago");

    const std::vector<std::pair<qint64, QString>> numbers{
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-4200, "-4,200"}};
    for (const auto& [n, text] : numbers)
        EXPECT_EQ(HNKit::grouped(n), text);

    item.domain = "   ";
    item.link = QUrl("https://www.example.org/x");
    EXPECT_EQ(HNKit::domain(item), "example.org");
    item.hnID.reset();
    // Without an id there is no discussion page to point to, so the link falls back to the site's
    // home.
    EXPECT_EQ(HNKit::commentsURL(item), HNKit::siteHome());
    // Missing points add nothing to the total: 5 + 0 points and 2 + 3 comments.
    EXPECT_EQ(HNKit::totals({story(1, 5, 2), story(2, std::nullopt, 3)}),
              (std::pair<qint64, qint64>{5, 5}));
    EXPECT_EQ(TextKit::textWidth(QString(), TextKit::bold(9), 0), 0);
    const qreal w = TextKit::textWidth("measure", TextKit::regular(9.3), 0.2);
    // Text widths are rounded up to whole points. Adding or subtracting 1 in the tests that follow
    // is therefore a full step across a limit.
    EXPECT_EQ(w, std::ceil(w));
}

TEST(HNKitTest, WholePiecesDropWhatDoesNotFit)
{
    const QFont font = TextKit::regular(8.2);
    const QStringList pieces{"front_page", "rank 1 of 9"};
    const QString sep = "  ·  ";
    const qreal first = TextKit::textWidth("front_page", font, 0.3);
    const qreal both = TextKit::textWidth("front_page" + sep + "rank 1 of 9", font, 0.3);
    // A text that fits exactly is kept. One point less drops the last piece together with its
    // separator, and if even the first piece is too wide the result is empty rather than a cut
    // word.
    const struct {
        qreal width;
        QString shown;
    } cases[] = {{both + 40, "front_page" + sep + "rank 1 of 9"},
                 {both, "front_page" + sep + "rank 1 of 9"},
                 {both - 1, "front_page"},
                 {first, "front_page"},
                 {first - 1, ""},
                 {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TextKit::wholePieces(pieces, sep, font, 0.3, c.width), c.shown) << c.width;

    const auto style = TextKit::styled(font, Qt::white, 0.3);
    // One point too narrow for both pieces, so just the first is placed. Its box shrinks to the
    // width of that text, and if no piece fits there is no placement at all.
    const auto placed = TextKit::placedPieces(pieces, sep, QRectF(10, 20, both - 1, 12), style);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->box, QRectF(10, 20, first, 12));
    EXPECT_FALSE(TextKit::placedPieces(pieces, sep, QRectF(10, 20, first - 1, 12), style));
}

// The lead story's tags at every width a board gives: each whole (never cut mid-glyph) or left
// out, clear of the counts and inside the panel; wide panels show them all.
TEST(HackerNewsTilesTest, LeadTagsAreWholeAndClearOfTheCounts)
{
    // Story 0 is dated at the shared reference time, which is why its age tag reads as just now.
    const QString bbsTags[] = {BBSText::leadTag(HackerNewsTab::front), "[ JUST NOW ]"};
    const QString phosphorTags[] = {"[ LEAD STORY ]", "front_page  ·  rank 1 of 9"};
    // Takes either look's lead through a generic parameter, since the two lead types differ but
    // both offer the tags and the left edge of the counts.
    const auto check = [](const auto& lead, const QString(&full)[2], qreal panelWidth,
                          int boardWidth, bool showsAll) {
        const std::string at = std::to_string(boardWidth);
        for (const TextKit::PlacedText& tag : lead.tags) {
            // Measured with the font and letter spacing stored in the tag, so the check follows
            // what is really drawn.
            EXPECT_LE(TextKit::textWidth(tag.text, tag.style.font, tag.style.kern), tag.box.width())
                << at << " " << tag.text.toStdString();
            EXPECT_LE(tag.box.right() + 6, lead.countsLeft) << at;
            EXPECT_GE(tag.box.left(), 0) << at;
            EXPECT_LE(tag.box.right(), panelWidth) << at;
            // The second tag may be made of several pieces and lose the later ones, so a shown
            // text may be a beginning of the full one. "front_page" alone passes, for example.
            EXPECT_TRUE(tag.text == full[0] || full[1].startsWith(tag.text)) << at;
        }
        // From a width of 600 there is no excuse for leaving a tag out: both must be there and the
        // second complete.
        if (showsAll) {
            ASSERT_EQ(lead.tags.size(), 2u) << at;
            EXPECT_EQ(lead.tags[1].text, full[1]) << at;
        }
    };
    for (const auto& placement : BoardWidths::placements()) {
        const QSize size(placement.width, int(TileMetrics::height(WidgetKind::pulse)));
        HackerNewsPhosphorTile phosphor(stories(9), HackerNewsConfig{}, "Hacker News");
        RenderHelper::render(&phosphor, size);
        check(phosphor.hero()->leadTags(), phosphorTags, phosphor.hero()->width(), placement.width,
              placement.width >= 600);
        HackerNewsBBSTile bbs(stories(9),
                              HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::front},
                              "Hacker News");
        RenderHelper::render(&bbs, size);
        check(bbs.leadPanel()->leadTags(), bbsTags, bbs.leadPanel()->width(), placement.width,
              placement.width >= 600);
    }
}

TEST(HNKitTest, DrawingHelpers)
{
    QImage image(20, 12, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter gets a scope of its own so that it has finished with the image before the
        // pixels are read.
        QPainter p(&image);
        HNKit::drawScanlines(p, QRectF(0, 0, 20, 10), 1.0, 3);
    }
    // Lines fall on every third row from the top of a rectangle 10 high, so on 0, 3, 6 and 9. Rows
    // 10 and 11 lie outside it and stay white.
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(qGray(image.pixel(5, y)) < 128, y == 0 || y == 3 || y == 6 || y == 9) << y;

    // The height needed is given back even where only part of the text fits.
    QImage canvas(200, 40, QImage::Format_ARGB32);
    QPainter p(&canvas);
    const auto style = TextKit::styled(TextKit::regular(9), Qt::black, 0, Qt::AlignLeft,
                                       TextKit::LineBreak::wordWrap);
    const QString long_ = QString("word ").repeated(60);
    // The rectangle is 14 high and the wrapped text needs far more. The result is the height of
    // the whole text, which callers can use to see that it was cut.
    const qreal full = TextKit::drawText(p, long_, QRectF(0, 0, 120, 14), style);
    EXPECT_GT(full, 40);
    // A width of 5 is treated as 10, the least width text is laid out in, so the height equals
    // that of the same text measured at 10.
    EXPECT_DOUBLE_EQ(TextKit::drawText(p, "a b c", QRectF(0, 0, 5, 14), style),
                     TextKit::textHeight("a b c", 10, style));
}

namespace {

// The order matters: the helper below finds a tab's neighbours by their position in this list.
const std::vector<HackerNewsTab> allTabs{HackerNewsTab::front, HackerNewsTab::new_,
                                         HackerNewsTab::ask, HackerNewsTab::show,
                                         HackerNewsTab::best};

// The bar's items whole, in order and without gaps in the run, inside the bar, the selected one
// among them and, where some are left out, its neighbours too.
void expectWholeTabs(const HackerNewsTabBarView& bar, const std::string& at)
{
    const auto items = bar.itemRects();
    ASSERT_FALSE(items.empty()) << at;
    // Some tabs may be left out on the left, so the run is compared from wherever its first tab
    // stands in the full list.
    const auto first =
        std::find(allTabs.begin(), allTabs.end(), items.front().first) - allTabs.begin();
    bool holdsSelected = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& [tab, rect] = items[i];
        EXPECT_EQ(tab, allTabs[std::size_t(first) + i]) << at;
        EXPECT_GE(rect.left(), 0) << at;
        EXPECT_LE(rect.right(), bar.width()) << at;
        EXPECT_LE(TextKit::textWidth(bar.label(tab), bar.labelFont(), bar.labelKern()),
                  rect.width())
            << at << " " << bar.label(tab).toStdString();
        if (i > 0) {
            EXPECT_GE(rect.left(), items[i - 1].second.right()) << at;
        }
        holdsSelected = holdsSelected || tab == bar.selected();
    }
    EXPECT_TRUE(holdsSelected) << at;
    const auto shows = [&](HackerNewsTab wanted) {
        return std::any_of(items.begin(), items.end(),
                           [&](const auto& item) { return item.first == wanted; });
    };
    const auto selected = std::find(allTabs.begin(), allTabs.end(), bar.selected());
    // The test for the first tab comes before the step back, and the one for the last tab before
    // the step forward's value is read. Without that order the lookup would read outside the list.
    EXPECT_TRUE(selected == allTabs.begin() || shows(*(selected - 1))) << at;
    EXPECT_TRUE(selected + 1 == allTabs.end() || shows(*(selected + 1))) << at;
}

} // namespace

// The tab bar at every width a board gives, in both looks and with every tab selected: whole
// tabs inside the tile, all five from span 4 of the small window up.
TEST(HackerNewsTilesTest, TabsAreWholeAtEveryWidth)
{
    for (const auto& placement : BoardWidths::placements()) {
        const QSize size(placement.width, int(TileMetrics::height(WidgetKind::pulse)));
        for (const HackerNewsTab selected : allTabs) {
            for (const auto style : {HackerNewsStyle::phosphor, HackerNewsStyle::bbs}) {
                std::unique_ptr<HackerNewsTileBase> tile;
                if (style == HackerNewsStyle::bbs)
                    tile = std::make_unique<HackerNewsBBSTile>(
                        stories(9), HackerNewsConfig{style, selected}, "Hacker News");
                else
                    tile = std::make_unique<HackerNewsPhosphorTile>(
                        stories(9), HackerNewsConfig{style, selected}, "Hacker News");
                const QImage image = RenderHelper::render(tile.get(), size);
                // One image per width and look is enough. The file name does not hold the selected
                // tab, so writing for all tabs would overwrite the same file.
                if (selected == HackerNewsTab::show)
                    ViewLook::writePng(image, "hackernews",
                                       (style == HackerNewsStyle::bbs ? "bbs-" : "phosphor-") +
                                           QString::number(placement.width));
                const HackerNewsTabBarView* bar = tile->tabBar();
                const std::string at = std::to_string(placement.width) + " " +
                                       bar->label(selected).toStdString() +
                                       (style == HackerNewsStyle::bbs ? " bbs" : " phosphor");
                expectWholeTabs(*bar, at);
                EXPECT_GE(bar->geometry().left(), 0) << at;
                // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the
                // outer edge.
                EXPECT_LE(bar->geometry().right() + 1, tile->canvas()->width()) << at;
                // Tiles narrower than 318 may leave tabs out; from there on all five must be
                // present.
                EXPECT_TRUE(placement.width < 318 || bar->itemRects().size() == allTabs.size())
                    << at;
            }
        }
    }
}

// Where only some tabs fit, clicking the outermost one shown steps on until the last tab, and
// back again to the first.
TEST(HackerNewsTabBarTest, EveryTabIsReachableWhereSomeAreLeftOut)
{
    for (const auto look :
         {HackerNewsTabBarView::Look::phosphor, HackerNewsTabBarView::Look::bbs}) {
        // Widths at which not all five tabs fit, even in compact mode. The ASSERT_LT below makes
        // sure of that, since otherwise the stepping would prove nothing.
        for (const int width : {175, 191, 230}) {
            HackerNewsTabBarView bar(allTabs, HackerNewsTab::front, look);
            bar.compact = true;
            bar.resize(width, 21);
            const std::string at = std::to_string(width);
            ASSERT_LT(bar.itemRects().size(), allTabs.size()) << at;
            // The neighbour of the selected tab is always expected to be shown, so each click on
            // the last item moves at least one tab on. Four clicks are then enough, and the limit
            // of five ends the loop if a click has no effect.
            for (int step = 0; step < 5 && bar.selected() != HackerNewsTab::best; ++step) {
                expectWholeTabs(bar, at);
                UiEvents::click(&bar, bar.itemRects().back().second.center());
            }
            EXPECT_EQ(bar.selected(), HackerNewsTab::best) << at;
            // The same walk backwards, from the last tab to the first, by clicking the leftmost
            // item.
            for (int step = 0; step < 5 && bar.selected() != HackerNewsTab::front; ++step) {
                expectWholeTabs(bar, at);
                UiEvents::click(&bar, bar.itemRects().front().second.center());
            }
            EXPECT_EQ(bar.selected(), HackerNewsTab::front) << at;
        }
    }
}

// The lead panel's buttons at every width and for short and long counts: side by side inside
// the panel with their texts whole; the count with its word wherever it fits.
TEST(BBSTileTest, LeadButtonsKeepTheirTextsWhole)
{
    for (const auto& placement : BoardWidths::placements()) {
        const QSize size(placement.width, int(TileMetrics::height(WidgetKind::pulse)));
        // 1 tests the singular word, and the others make the label longer step by step, up to
        // seven digits.
        for (const qint64 comments : {1, 90, 300, 12345, 1234567}) {
            auto items = stories(9);
            items[0].commentCount = comments;
            HackerNewsBBSTile tile(
                items, HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::front}, "Hacker News");
            RenderHelper::render(&tile, size);
            const BBSLeadPanelView* lead = tile.leadPanel();
            const auto buttons = lead->buttonRects();
            const std::string at = std::to_string(placement.width) + " " + std::to_string(comments);
            EXPECT_GE(buttons.open.left(), lead->box().left()) << at;
            EXPECT_LE(buttons.open.right(), buttons.comments.left()) << at;
            EXPECT_LE(buttons.comments.right(), lead->box().right()) << at;
            // The font and spacing come from the layout itself, which may choose them to suit the
            // width. A fixed font here could measure a text that is not the one drawn.
            EXPECT_LE(TextKit::textWidth("OPEN STORY ↗", buttons.font, buttons.kern),
                      buttons.open.width())
                << at;
            EXPECT_LE(TextKit::textWidth(buttons.commentsLabel, buttons.font, buttons.kern),
                      buttons.comments.width())
                << at;
            const QString number = HNKit::count(comments);
            const QString full = number + (comments == 1 ? " COMMENT" : " COMMENTS");
            // Below 100000 comments the word must be complete at every width. From there on it may
            // shrink to a single letter, but the number itself is never shortened further.
            EXPECT_TRUE(buttons.commentsLabel == full ||
                        (comments >= 100000 && buttons.commentsLabel == number + " C"))
                << at << " " << buttons.commentsLabel.toStdString();
        }
    }
}

// The lead's author and host are whole at every width, for the longest names Hacker News
// gives (a user name has at most 15 characters): beside each other where they fit, else the
// host on a line of its own; what follows starts below them.
TEST(BBSTileTest, LeadBylineKeepsTheAuthorAndTheHostWhole)
{
    const struct {
        const char* author;
        const char* link;
        const char* host;
    } bylines[] = {
        {"pg", "https://www.paulgraham.com/greatwork.html", "paulgraham.com"},
        {"throwaway_98765", "https://randomascii.wordpress.com/2024/10/01/a-post",
         "randomascii.wordpress.com"},
        {"dang", "https://engineering.atspotify.com/2023/05/a-post", "engineering.atspotify.com"},
        {"jacquesm", "https://github.com/torvalds/linux", "github.com"},
    };
    bool ownLine = false;
    for (const auto& placement : BoardWidths::placements()) {
        const QSize size(placement.width, int(TileMetrics::height(WidgetKind::pulse)));
        for (const auto& byline : bylines) {
            auto items = stories(9);
            items[0].author = QString::fromLatin1(byline.author);
            items[0].link = QUrl(QString::fromLatin1(byline.link));
            HackerNewsBBSTile tile(
                items, HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::front}, "Hacker News");
            const QImage image = RenderHelper::render(&tile, size);
            const std::string at = std::to_string(placement.width) + " " + byline.host;
            const BBSLeadPanelView* lead = tile.leadPanel();
            const auto line = lead->byline();
            // The author is the first piece and the host the last. At least two are needed, or
            // both names below would refer to the same piece.
            ASSERT_GE(line.pieces.size(), 2u) << at;
            const TextKit::PlacedText& by = line.pieces.front();
            const TextKit::PlacedText& host = line.pieces.back();
            EXPECT_EQ(by.text, QStringLiteral("by ") + byline.author) << at;
            EXPECT_EQ(host.text, QString::fromLatin1(byline.host)) << at;
            for (const TextKit::PlacedText& piece : line.pieces) {
                EXPECT_LE(TextKit::textWidth(piece.text, piece.style.font, piece.style.kern),
                          piece.box.width())
                    << at << " " << piece.text.toStdString();
                EXPECT_LE(piece.box.right(), lead->box().right()) << at;
                // The names may not be made to fit by shrinking them below the 7.6 point font.
                EXPECT_GE(piece.style.font.pointSizeF(), TextKit::regular(7.6).pointSizeF()) << at;
            }
            EXPECT_GE(host.box.left(), by.box.left()) << at;
            EXPECT_LE(host.box.bottom(), line.bottom) << at;
            EXPECT_LT(line.bottom, lead->threadStartY()) << at;
            // A host that starts lower than the author has moved to its own line. This is
            // remembered so that the test can prove at the end that the two-line layout really
            // occurred.
            if (host.box.top() > by.box.top()) {
                ownLine = true;
                ViewLook::writePng(image, "hackernews",
                                   "bbs-byline-" + QString::number(placement.width) + "-" +
                                       QString::fromLatin1(byline.author));
            }
        }
    }
    // The narrowest tile is too narrow for the longest pair on one line.
    EXPECT_TRUE(ownLine);
}

// Both looks' headers at every width and look, with the count and the data's age: the title
// is whole, the age whole or left out whole.
TEST(HackerNewsTilesTest, HeaderTitleIsWholeBesideTheCountAndTheAge)
{
    for (const auto& [dark, offset] : ViewLook::Look::all) {
        // Kept in a named variable for the whole loop body, so the tiles are built, laid out and
        // checked while this look is set.
        const ViewLook::Look look(dark, offset);
        for (const auto& placement : BoardWidths::placements()) {
            const QSize size(placement.width, int(TileMetrics::height(WidgetKind::pulse)));
            HackerNewsBBSTile bbs(stories(30),
                                  HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::front},
                                  "Hacker News");
            HackerNewsPhosphorTile phosphor(stories(30), HackerNewsConfig{}, "Hacker News");
            // The two tiles have different types; the list names their common base so that one
            // loop body can check both.
            for (TileView* tile : std::initializer_list<TileView*>{&bbs, &phosphor}) {
                tile->showUpdatedAge(now.addSecs(-59 * 60 - 5));
                tile->resize(size);
                const std::string at = std::to_string(placement.width) + " " +
                                       ViewLook::Look::name(dark, offset).toStdString();
                EXPECT_EQ(tile->shownTitle(), QStringLiteral("HACKER NEWS")) << at;
                // The problems found are joined into one text, so an empty text means none and a
                // failure prints what is wrong.
                EXPECT_EQ(WidthCases::lines(WidthCases::headerProblems(*tile)), "") << at;
            }
        }
    }
}

// Without a thread both looks say so on one line: whole where it fits, else ending in "…"
// inside the width it is given, never cut off mid-glyph.
TEST(HackerNewsTilesTest, ThreadNotesEndInAnEllipsisWhereTheyDoNotFit)
{
    const QString bbsNote = "thread unavailable — click to open comments on HN";
    const QString phosphorNote = "> thread loading failed — click to open on HN";
    // Works out from the note's own font and box whether the full sentence would fit, then demands
    // the full text or the shortened one accordingly. A note cut although there was room fails
    // too.
    const auto check = [](const std::optional<TextKit::PlacedText>& note, const QString& full,
                          qreal panelWidth, const std::string& at) {
        ASSERT_TRUE(note) << at;
        EXPECT_LE(TextKit::textWidth(note->text, note->style.font, note->style.kern),
                  note->box.width())
            << at;
        EXPECT_LE(note->box.right(), panelWidth) << at;
        if (TextKit::textWidth(full, note->style.font, note->style.kern) <= note->box.width()) {
            EXPECT_EQ(note->text, full) << at;
        } else {
            EXPECT_TRUE(note->text.endsWith(QChar(0x2026)))
                << at << " " << note->text.toStdString();
            // Taking off the ellipsis must leave an exact beginning of the full sentence.
            EXPECT_TRUE(full.startsWith(note->text.chopped(1))) << at;
        }
    };
    bool elided = false;
    for (const auto& placement : BoardWidths::placements()) {
        const QSize size(placement.width, int(TileMetrics::height(WidgetKind::pulse)));
        auto items = stories(9);
        // The list is removed, not emptied, which is how a story without a loaded thread looks to
        // the tile.
        items[0].hnComments.reset();
        const std::string at = std::to_string(placement.width);
        HackerNewsPhosphorTile phosphor(items, HackerNewsConfig{}, "Hacker News");
        ViewLook::writePng(RenderHelper::render(&phosphor, size), "hackernews",
                           "phosphor-" + QString::number(placement.width) + "-nothread");
        check(phosphor.hero()->threadNote(), phosphorNote, phosphor.hero()->width(), at);
        HackerNewsBBSTile bbs(items, HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::ask},
                              "Hacker News");
        ViewLook::writePng(RenderHelper::render(&bbs, size), "hackernews",
                           "bbs-" + QString::number(placement.width) + "-nothread");
        check(bbs.leadPanel()->threadNote(), bbsNote, bbs.leadPanel()->width(), at);
        // Only the BBS note is followed here; the check after the loop needs at least one width at
        // which it was shortened.
        elided = elided || bbs.leadPanel()->threadNote()->text != bbsNote;
    }
    // The smallest tile is too narrow for the whole line: the ellipsis path is taken.
    EXPECT_TRUE(elided);
}

namespace {

// A tile of either look in a window at a width, drawn and at rest.
struct ShownStories {
    // The tile is a child of the window, which deletes it, so there is no delete here. The window
    // leaves a margin of 20 on every side of the tile, and the tile's height is rounded up so that
    // no fraction is lost.
    ShownStories(HackerNewsStyle style, const std::vector<NewsItem>& items, int width)
    {
        const HackerNewsConfig config{style, HackerNewsTab::front};
        if (style == HackerNewsStyle::bbs)
            tile = new HackerNewsBBSTile(items, config, "Hacker News", &window);
        else
            tile = new HackerNewsPhosphorTile(items, config, "Hacker News", &window);
        tile->setGeometry(20, 20, width, int(std::ceil(tile->fixedHeight())));
        window.resize(width + 40, tile->height() + 40);
        window.show();
        // Showing a window posts events that can post more. Several rounds let layout and first
        // painting finish, so that later paints come from the change under test.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    QWidget window;
    HackerNewsTileBase* tile = nullptr;
};

} // namespace

namespace {

using RenderHelper::differingPixels;

} // namespace

// New stories show on the tile as it stands: the same stories paint nothing, new counts only
// the panels that show them (and the bars scaled to them) and the status line's totals, a new
// comment only the lead's panels, and painting reaches wherever the tile now looks different; the
// tile then looks as one built from the stories. Another number of stories is a tile of its own.
// One case per look of the tile, so each stays short.
class HackerNewsRefreshInPlace : public ::testing::TestWithParam<HackerNewsStyle> {};

// For every look, width and change, one tile is shown with the old stories and a second one is
// built from the new ones. The first is then updated in place while its paints are recorded.
// Pixels that differ between the old and new pictures must have been painted, nothing outside the
// allowed panels may be, and both windows must end up identical.
TEST_P(HackerNewsRefreshInPlace, NewStoriesRepaintOnlyWhatChanged)
{
    const HackerNewsStyle style = GetParam();
    using Part = std::function<QRegion(const HackerNewsTileBase&)>;
    // Gives a panel's area in the tile's coordinates, widened by one pixel on each side to allow
    // for rounding at the edges. A hidden panel gives an empty region, so paint in its place is
    // not excused.
    const auto view = [](const QWidget* part, const HackerNewsTileBase& t) {
        if (!part->isVisibleTo(&t))
            return QRegion();
        return QRegion(QRect(part->mapTo(&t, QPoint(0, 0)), part->size()).adjusted(-1, -1, 1, 1));
    };
    // The panels that show the lead story, in either look.
    const auto lead = [view](const HackerNewsTileBase& t) {
        if (const auto* bbs = qobject_cast<const HackerNewsBBSTile*>(&t))
            return view(bbs->leadPanel(), t) + view(bbs->threadPanel(), t);
        // The cast is unchecked and relies on there being just two tile types here: what is not
        // BBS must be phosphor.
        return view(static_cast<const HackerNewsPhosphorTile&>(t).hero(), t);
    };
    // The panels that list the stories after the lead.
    const auto listing = [view](const HackerNewsTileBase& t) {
        if (const auto* bbs = qobject_cast<const HackerNewsBBSTile*>(&t))
            return view(bbs->boardPanel(), t);
        QRegion rows;
        for (const auto* row : static_cast<const HackerNewsPhosphorTile&>(t).streamRows())
            rows += view(row, t);
        return rows;
    };
    // The status lines under the panels, where the totals are.
    const auto status = [](const HackerNewsTileBase& t) {
        // The status line is taken as the lowest 34 points of the canvas, over its full width.
        const QWidget* canvas = t.canvas();
        return QRegion(QRect(canvas->mapTo(&t, QPoint(0, canvas->height() - 34)),
                             QSize(canvas->width(), 34)));
    };
    // Each case edits a fresh list of stories and names the panels that may repaint. The story
    // further down goes from 780 to 792 points, still below the lead's 900, so the lead's panels
    // must stay untouched. Swapping two stories leaves the totals alone, so the status line is not
    // allowed there.
    const struct {
        const char* name;
        std::function<void(std::vector<NewsItem>&)> change;
        Part allowed;
    } cases[] = {
        {"the same stories, read again", [](std::vector<NewsItem>&) {},
         [](const HackerNewsTileBase&) { return QRegion(); }},
        {"the lead story gains points and comments",
         [](std::vector<NewsItem>& items) {
             // The lead goes from 900 to 937 points and from 300 to 305 comments. Both values are
             // read without a check, which relies on stories() always setting them.
             items[0].points = *items[0].points + 37;
             items[0].commentCount = *items[0].commentCount + 5;
         },
         // The listing's bars are scaled to the best story, the lead.
         [&](const HackerNewsTileBase& t) { return lead(t) + listing(t) + status(t); }},
        {"a story further down gains points",
         [](std::vector<NewsItem>& items) { items[3].points = *items[3].points + 12; },
         [&](const HackerNewsTileBase& t) { return listing(t) + status(t); }},
        {"two stories change places",
         [](std::vector<NewsItem>& items) { std::swap(items[2], items[3]); }, listing},
        {"a new top comment on the lead story",
         [](std::vector<NewsItem>& items) {
             (*items[0].hnComments)[0] = {"4", "dave", "A sharper first comment, now on top.",
                                          now.addSecs(-60), 0};
         },
         lead},
    };
    const std::pair<bool, int> looks[] = {{false, 0}, {true, 2}};
    for (const auto& [dark, offset] : looks) {
        ViewLook::Look look(dark, offset);
        // Less 44 these are canvases of 1224, 944 and 582. In BBS style they show the board, the
        // thread and the lead alone; in phosphor style the first has story rows and the others
        // just the hero.
        for (const int width : {1268, 988, 626}) {
            // Every case starts from the same stories, drawn once.
            const QImage before = [&] {
                // This window lives just long enough to be drawn; the picture is a copy that
                // serves all the cases at this width.
                ShownStories first(style, stories(20), width);
                return RenderHelper::render(&first.window);
            }();
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << c.name << " at " << width << " "
                             << ViewLook::Look::name(dark, offset).toStdString());
                std::vector<NewsItem> next = stories(20);
                c.change(next);
                // Both are fully drawn before recording starts, so neither one's first painting is
                // counted as part of the update.
                ShownStories shown(style, stories(20), width);
                ShownStories fresh(style, next, width);
                const QImage after = RenderHelper::render(&fresh.window);
                // Recording has to begin after the tile has come to rest and before the new
                // stories are given.
                UiEvents::TreePaints paints(shown.tile);
                // True means the tile took the stories over in place. If it refused, the
                // comparisons below would have nothing to compare, so the test stops here.
                ASSERT_TRUE(shown.tile->showItems(next));
                // Repaints are only queued by the update; they are carried out here, and must be
                // before the recorded paints are judged.
                QCoreApplication::processEvents();
                // The pictures show the whole window, in which the tile sits at (20, 20). Moving
                // the region back by that offset brings it into the tile's coordinates, the ones
                // the allowed panels use.
                const QRegion needed =
                    differingPixels(before, after).translated(-shown.tile->pos());
                EXPECT_EQ(paints.problem(c.allowed(*shown.tile), needed), "");
                EXPECT_EQ(RenderHelper::render(&shown.window), after);
                EXPECT_EQ(shown.tile->accessibleName(), fresh.tile->accessibleName());
                EXPECT_EQ(shown.tile->trailingText(), fresh.tile->trailingText());
            }
        }
    }
    ShownStories shown(style, stories(20), 988);
    // A different number of stories is refused, and the caller has to build a new tile.
    EXPECT_FALSE(shown.tile->showItems(stories(19)));
}

INSTANTIATE_TEST_SUITE_P(EachLook, HackerNewsRefreshInPlace,
                         ::testing::Values(HackerNewsStyle::phosphor, HackerNewsStyle::bbs),
                         [](const ::testing::TestParamInfo<HackerNewsStyle>& info) {
                             // The text becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores, and it must differ for each
                             // look.
                             return std::string(info.param == HackerNewsStyle::bbs ? "Bbs"
                                                                                   : "Phosphor");
                         });

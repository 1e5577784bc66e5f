/*
 * Pins the news tile's behaviour through its public surface: the texts it builds, the geometry of
 * its rows, what a click opens, and which pixels a change of stories touches. Stories come from
 * two small builders that date them against one constant moment, and the fixture makes the tile's
 * clock and zone answer with that moment, so ages come out the same on every run. Tests about
 * layout or painting place the tile in a host and render it before they measure. The update tests
 * go further and hold a tile that was given new stories against one built from them.
 */
#include "BoardWidths.h"
#include "TileTesting.h"
#include "UiEvents.h"

#include "look/TileMetrics.h"
#include "tiles/NewsTile.h"
#include "tiles/TileClock.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

using namespace TileTesting;

namespace {

// At namespace scope the lambdas handed to the clock can read it without a capture, and the story
// dates and the expected ages share one origin.
const QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);

// Each call draws a new id, so two stories with equal texts still differ in id. Without a date the
// meta line reads "new" instead of an age.
NewsItem item(const QString& title, const QString& link = QStringLiteral("https://example.org/a"),
              std::optional<QDateTime> date = std::nullopt)
{
    NewsItem result;
    result.id = QUuid::createUuid();
    result.title = title;
    result.source = QStringLiteral("The Wire");
    result.link = QUrl(link);
    result.date = date;
    return result;
}

// Story i is titled i + 1, links to /i and is i + 1 minutes old, so the newest comes first:
// items(2)[1] is "Story number 2", links to /1 and is two minutes old. Apart from the ids, two
// calls with one count give equal stories, and a smaller count gives the start of a larger one.
// The update tests rest on both.
std::vector<NewsItem> items(int count)
{
    std::vector<NewsItem> result;
    for (int i = 0; i < count; ++i)
        result.push_back(item(QStringLiteral("Story number ") + QString::number(i + 1),
                              QStringLiteral("https://example.org/") + QString::number(i),
                              now.addSecs(-60 * (i + 1))));
    return result;
}

class NewsTileTest : public ::testing::Test {
protected:
    // The overrides are set through static calls and so outlive any one tile. They have to be in
    // place before a test builds its first tile, because the meta line is worded from them.
    void SetUp() override
    {
        TileClock::setNowForTesting([] { return now; });
        TileClock::setZoneForTesting(QTimeZone::utc());
    }
    // Empty values take the overrides away again, so a stopped clock does not leak into tests that
    // run later in the same process.
    void TearDown() override
    {
        TileClock::setNowForTesting({});
        TileClock::setZoneForTesting(std::nullopt);
    }

    // Light appearance with text offset 0, held for the whole test. Nothing reads the member; it
    // matters by existing. Tests that go through other looks create a local one for each round.
    Look look{false, 0};
};

TEST_F(NewsTileTest, CountsEveryStoryAndShowsAtMostSix)
{
    struct Case {
        int count;
        std::size_t rows;
        const char* trailing;
    };
    // The header counts what was given, not what is shown: 7 stories make 6 rows but still read "7
    // stories". There is no singular form, so one story reads "1 stories".
    for (const Case& c :
         {Case{0, 0, "0 stories"}, Case{1, 1, "1 stories"}, Case{7, 6, "7 stories"}}) {
        NewsTile tile(items(c.count));
        EXPECT_EQ(tile.trailingText().toStdString(), c.trailing);
        // Fatal on a mismatch, because the loop below indexes the rows up to the expected count.
        ASSERT_EQ(tile.rows().size(), c.rows);
        for (std::size_t i = 0; i < c.rows; ++i)
            EXPECT_EQ(tile.rows()[i]->isHero(), i == 0);
    }
}

TEST_F(NewsTileTest, TitleDefaultsToHeadlinesAndAGivenOneReplacesIt)
{
    EXPECT_EQ(NewsTile(items(1)).title(), QStringLiteral("Headlines"));
    EXPECT_EQ(NewsTile(items(1), NewsTile::Style::headlines, QStringLiteral("World")).title(),
              QStringLiteral("World"));
    // An empty title that is passed in counts as given and stays empty; only leaving the argument
    // out brings the default.
    EXPECT_EQ(NewsTile(items(1), NewsTile::Style::headlines, QString()).title(), QString());
    EXPECT_EQ(NewsTile(items(1)).fixedHeight(), TileMetrics::height(WidgetKind::news));
}

TEST_F(NewsTileTest, MetaLineGivesSourceAndAge)
{
    NewsRowView dated(
        item(QStringLiteral("A"), QStringLiteral("https://a.example"), now.addSecs(-5 * 60)),
        false);
    // 5 * 60 = 300 seconds before the clock's moment gives "5 min. ago". The row is built on its
    // own here, without a tile, and takes its text in the constructor.
    EXPECT_EQ(dated.metaLabel().text, QStringLiteral("The Wire  ·  5 min. ago"));
    NewsRowView undated(item(QStringLiteral("B")), false);
    EXPECT_EQ(undated.metaLabel().text, QStringLiteral("The Wire  ·  new"));
}

// The age is the meta line's key value: beside the longest names feeds give themselves the
// source gives way, cut at its tail, and the age stays whole at every board width and text
// size; a short source shows whole.
TEST_F(NewsTileTest, ALongSourceGivesWayToTheAge)
{
    const QString separator = QStringLiteral("  ·  ");
    // The short source must stay last: the check on sources.back() further down expects that one
    // to be shown whole, while the others may be cut.
    const std::vector<QString> sources{
        QStringLiteral("The Extraordinarily Long-Named Metropolitan Evening Gazette"),
        QStringLiteral("Frankfurter Allgemeine Zeitung – Politik und Wirtschaft"),
        QStringLiteral("Australian Broadcasting Corporation News: Just In"),
        QStringLiteral("The Wire"),
    };
    // As many dates as sources, both picked by i modulo 4, so each source keeps its own age: "The
    // Wire" goes with six days, and rows 4 and 5 repeat the pairs of rows 0 and 1.
    const std::vector<std::optional<QDateTime>> dates{now.addSecs(-2 * 3600), now.addSecs(-59 * 60),
                                                      std::nullopt, now.addDays(-6)};
    std::vector<NewsItem> stories;
    for (std::size_t i = 0; i < NewsTile::maxRows; ++i) {
        NewsItem story = item(QStringLiteral("Council approves the new tram line"),
                              QStringLiteral("https://example.org/") + QString::number(i),
                              dates[i % dates.size()]);
        story.source = sources[i % sources.size()];
        stories.push_back(story);
    }
    for (const auto& [dark, offset] : Look::all) {
        Look local(dark, offset);
        for (const BoardWidths::Placement& placement : BoardWidths::placements()) {
            SCOPED_TRACE(Look::name(dark, offset).toStdString() + " span " +
                         std::to_string(placement.span) + " of the " +
                         std::to_string(placement.window) + " window");
            // A new host and tile for each look and width, so no text cut for an earlier width can
            // carry over.
            TileHost host;
            NewsTile& tile = *host.place(new NewsTile(stories), placement.width);
            host.render();
            for (NewsRowView* row : tile.rows()) {
                // Worded from the same moment and zone as the fixture's clock, so this is exactly
                // the end the row should have built for itself.
                const QString tail = separator + row->item().relativeTime(now, QTimeZone::utc());
                const QString shown = row->metaLabel().shownText();
                // The row has to shorten the source while it builds the text. If the painting cut
                // the finished line instead, it would cut at the end, where the age stands.
                EXPECT_EQ(shown.toStdString(), row->metaLabel().text.toStdString())
                    << "cut in painting";
                // Must hold before the next step, which takes the tail off by length alone and
                // would otherwise leave a meaningless source.
                ASSERT_TRUE(shown.endsWith(tail)) << shown.toStdString();
                const QString source = shown.chopped(tail.size());
                if (source != row->item().source) {
                    EXPECT_TRUE(source.endsWith(QChar(0x2026))) << shown.toStdString();
                    // Drops the ellipsis and any space left before it, then asks for a true
                    // beginning of the name: "The Extra…" becomes "The Extra", which the full name
                    // starts with.
                    EXPECT_TRUE(row->item().source.startsWith(source.chopped(1).trimmed()))
                        << shown.toStdString();
                }
                if (row->item().source == sources.back()) {
                    EXPECT_EQ(source, sources.back());
                }
            }
        }
    }
}

TEST_F(NewsTileTest, RowsStackFromTheTopWithoutGaps)
{
    TileHost host;
    NewsTile& tile = *host.place(new NewsTile(items(7)), 380);
    host.render();
    const QRect content = tile.contentRect();
    // The hero row reserves two title lines whatever its title needs, then 5 for the gap, the meta
    // line and 2 below it. A plain row has one title line, a gap of 4 and the same 2.
    const qreal heroTitle = 2 * NewsRowView::lineHeight(15, QFont::DemiBold);
    const qreal heroMeta = NewsRowView::lineHeight(9.5, QFont::Normal);
    EXPECT_EQ(tile.rows()[0]->rowHeight(), heroTitle + 5 + heroMeta + 2);
    const qreal plain = NewsRowView::lineHeight(11.5, QFont::Medium) + 4 +
                        NewsRowView::lineHeight(9, QFont::Normal) + 2;
    int y = content.top();
    for (NewsRowView* row : tile.rows()) {
        if (!row->isHero()) {
            EXPECT_EQ(row->rowHeight(), plain);
        }
        // Position and height are compared together, so a gap, an overlap or a row narrower than
        // the content fails here. The next top is advanced by the same whole-number height the
        // geometry uses.
        EXPECT_EQ(row->geometry(),
                  QRect(content.left(), y, content.width(), int(row->rowHeight())));
        y += int(row->rowHeight());
    }
    // QRect::bottom() is the last row of pixels inside, one less than top plus height, while y has
    // already moved past the last row. With content from 44 and 194 high, bottom() is 237 and y
    // may reach 238.
    EXPECT_LE(y, content.bottom() + 1);
}

TEST_F(NewsTileTest, HeroTitleWrapsIntoTwoLinesAndPlainTitlesKeepOne)
{
    const QString longTitle = QStringLiteral(
        "A very long headline about the markets, the weather and everything else that happened "
        "today, told at such length that no tile could ever hold all of it");
    TileHost host;
    // Both stories carry the same title, so any difference between the rows comes from their place
    // in the list.
    NewsTile& tile = *host.place(new NewsTile({item(longTitle), item(longTitle)}), 380);
    host.render();
    const QStringList hero = tile.rows()[0]->titleLines();
    ASSERT_EQ(hero.size(), 2);
    EXPECT_TRUE(hero[1].endsWith(QStringLiteral("…")));
    // The first line is a plain beginning of the title, without an ellipsis; the cut falls on the
    // second line only.
    EXPECT_TRUE(longTitle.startsWith(hero[0]));
    const QStringList plain = tile.rows()[1]->titleLines();
    ASSERT_EQ(plain.size(), 1);
    EXPECT_TRUE(plain[0].endsWith(QStringLiteral("…")));

    TileHost shortHost;
    NewsTile& shortTile = *shortHost.place(new NewsTile({item(QStringLiteral("Short"))}), 380);
    shortHost.render();
    EXPECT_EQ(shortTile.rows()[0]->titleLines(), QStringList{QStringLiteral("Short")});
    // A one-word hero is as tall as a wrapped one, so the rows below do not move when the top
    // story changes.
    EXPECT_EQ(shortTile.rows()[0]->rowHeight(), tile.rows()[0]->rowHeight());
}

TEST_F(NewsTileTest, ClickReleasedInsideOpensTheLinkOnce)
{
    FakeOpener opener;
    FakeDelegate delegate;
    TileHost host;
    NewsTile& tile = *host.place(new NewsTile(items(2)), 380);
    // The delegate counts focus requests from the tile. It must stay at 0, which shows that the
    // click ended at the row and did not travel on to the tile.
    tile.setDragDelegate(&delegate);
    host.render();
    NewsRowView* row = tile.rows()[1];

    click(row);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.org/1")));
    EXPECT_EQ(delegate.focused, 0) << "the row takes its own clicks";

    // Pressed inside, released 20 pixels below the row's lower edge. The opener's list is not
    // cleared in between, so a size still at 1 means nothing was added.
    click(row, QPointF(10, 10), QPointF(10, row->height() + 20));
    EXPECT_EQ(opener.opened.size(), 1u) << "released outside the row";
}

TEST_F(NewsTileTest, OnlyWebLinksAreOpened)
{
    FakeOpener opener;
    TileHost host;
    // One script link, one local file and one web link with its scheme in capitals. All three rows
    // get a click; the host checked below tells that the single link opened is the third, so the
    // case of the scheme does not matter.
    NewsTile& tile = *host.place(
        new NewsTile({item(QStringLiteral("a"), QStringLiteral("javascript:alert(1)")),
                      item(QStringLiteral("b"), QStringLiteral("file:///etc/passwd")),
                      item(QStringLiteral("c"), QStringLiteral("HTTPS://example.org/c"))}),
        380);
    host.render();
    for (NewsRowView* row : tile.rows())
        click(row);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].host(), QStringLiteral("example.org"));
}

TEST_F(NewsTileTest, AccessiblePressOpensTheLink)
{
    FakeOpener opener;
    NewsTile tile(items(1));
    NewsRowView* row = tile.rows()[0];
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(row);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Link);
    // The name joins title and source with a full stop and leaves out the age.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Story number 1. The Wire"));
    ASSERT_NE(accessible->actionInterface(), nullptr);
    // Runs the press the way assistive technology does, without a mouse event, and has to end in
    // the same opener as a click.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(NewsTileTest, HoverFillsTheRowWithRoundCornersAndKeepsTheHairline)
{
    TileHost host;
    NewsTile& tile = *host.place(new NewsTile(items(2)), 380);
    ASSERT_TRUE(activate(&host));
    NewsRowView* row = tile.rows()[1];
    const QImage before = host.render();
    enter(row);
    ASSERT_TRUE(row->isHovering());
    const QImage during = host.render();
    leave(row);
    EXPECT_FALSE(row->isHovering());
    const QImage after = host.render();

    // A QRectF made from a QRect has its bottom at top plus height, so bottom minus 0.5 is the
    // middle of the last pixel row, where the hairline runs. Likewise 0.5 in from the top left is
    // the middle of the corner pixel, which a rounded fill leaves almost bare.
    const QRectF r = row->geometry();
    const QPointF inside(r.center().x(), r.top() + 2.5);
    const QPointF corner = r.topLeft() + QPointF(0.5, 0.5);
    const QPointF hairline(r.center().x(), r.bottom() - 0.5);
    // The fill has to differ visibly, by more than 4, while the corner may shift by up to 2 for
    // the soft edge of the curve. After the pointer leaves, the colour must match exactly.
    EXPECT_GT(colourDistance(TileHost::at(before, inside), TileHost::at(during, inside)), 4);
    EXPECT_EQ(TileHost::at(before, inside), TileHost::at(after, inside));
    EXPECT_LE(colourDistance(TileHost::at(before, corner), TileHost::at(during, corner)), 2)
        << "rounded corner";
    EXPECT_NE(TileHost::at(before, hairline), TileHost::at(before, inside)) << "at rest";
    EXPECT_NE(TileHost::at(during, hairline), TileHost::at(during, inside)) << "on hover";
}

TEST_F(NewsTileTest, RendersUnclippedInEveryLook)
{
    for (const auto& [dark, offset] : Look::all) {
        Look local(dark, offset);
        std::vector<NewsItem> stories = items(7);
        // Sets the two awkward cases among ordinary rows: a hero title too long for one line and a
        // story without a date.
        stories[0].title = QStringLiteral("Council approves the new tram line after a decade of "
                                          "debate, with building to start in spring");
        stories[2].date.reset();
        TileHost host;
        NewsTile& tile = *host.place(new NewsTile(stories), 380);
        const QImage image = host.render();
        writePng(image, QStringLiteral("news-") + Look::name(dark, offset));

        const QRectF content = tile.contentRect();
        Parts parts;
        for (std::size_t i = 0; i < tile.rows().size(); ++i) {
            NewsRowView* row = tile.rows()[i];
            const QString n = QStringLiteral("row ") + QString::number(i);
            parts.push_back({n, row->geometry()});
            Parts inRow = {text(n + QStringLiteral(" title"), row->titleLabel()),
                           text(n + QStringLiteral(" meta"), row->metaLabel()),
                           {n + QStringLiteral(" arrow"), row->arrowRect()}};
            // Rows are checked in their own coordinates, with the lowest pixel row taken off so
            // that texts and arrow keep clear of the hairline.
            expectInsideAndDisjoint(inRow, QRectF(row->rect()).adjusted(0, 0, 0, -1), Slack::exact,
                                    Look::name(dark, offset));
        }
        expectInsideAndDisjoint(parts, content, Slack::exact, Look::name(dark, offset));
    }
}

// New stories show on the rows as they stand: the same stories paint nothing, a later reading
// only the ages, a new story on top the texts of the rows it pushes down (never their arrows
// or hairlines), another count only the header; the tile then looks, reads and opens as one
// built from the stories, at every board width and text size. Another number of rows is a
// tile of its own.
TEST_F(NewsTileTest, NewStoriesRepaintOnlyWhatChanged)
{
    using Part = PaintArea<NewsTile>;
    const auto nothing = nowhere<NewsTile>;
    // A label's frame is relative to its row, so it is moved by the row's position to compare with
    // paint regions of the tile. A row at (18, 100) with a frame of (0, 2, 300, 15) and margin 3
    // gives (15, 99, 306, 21). Fractions round outward. Areas that may be painted use margin 3,
    // areas that must be painted use 0.
    const auto inTile = [](const NewsRowView* row, const PaintedText& label, int margin) {
        return QRegion(label.frame.translated(row->pos())
                           .adjusted(-margin, -margin, margin, margin)
                           .toAlignedRect());
    };
    const auto texts = [inTile](const NewsTile& t) {
        QRegion area;
        for (const NewsRowView* row : t.rows())
            area += inTile(row, row->titleLabel(), 3) + inTile(row, row->metaLabel(), 3);
        return area;
    };
    const auto metas = [inTile](const NewsTile& t) {
        QRegion area;
        for (const NewsRowView* row : t.rows())
            area += inTile(row, row->metaLabel(), 3);
        return area;
    };
    const auto header = headerArea<NewsTile>;
    // Each case edits the stories, may move the clock on, and bounds the repaint from both sides:
    // nothing outside "allowed", and "needed" has to be covered. Only the upper bound would let a
    // tile pass that never repaints.
    const struct {
        const char* name;
        std::function<void(std::vector<NewsItem>&)> change;
        int minutesLater;
        Part allowed, needed;
    } cases[] = {
        {"the same stories, fetched again",
         [](std::vector<NewsItem>& s) {
             // Stories fetched again arrive with new ids but the same content, so a changed id
             // alone must not cause a repaint.
             for (NewsItem& story : s)
                 story.id = QUuid::createUuid();
         },
         0, nothing, nothing},
        {"the same stories ten minutes on", [](std::vector<NewsItem>&) {}, 10, metas,
         [inTile](const NewsTile& t) { return inTile(t.rows()[0], t.rows()[0]->metaLabel(), 0); }},
        {"a new story on top",
         [](std::vector<NewsItem>& s) {
             // One in at the front and one out at the back keeps the count at seven. Every row
             // gets another story while the header text stays, which is why the header is not in
             // the allowed area.
             s.insert(s.begin(), item(QStringLiteral("Council approves the new tram line after "
                                                     "a decade of debate"),
                                      QStringLiteral("https://example.org/tram"), now));
             s.pop_back();
         },
         0, texts,
         [inTile](const NewsTile& t) { return inTile(t.rows()[0], t.rows()[0]->titleLabel(), 0); }},
        {"a story retitled",
         [](std::vector<NewsItem>& s) { s[3].title = QStringLiteral("Story number 4, updated"); },
         0,
         [inTile](const NewsTile& t) { return inTile(t.rows()[3], t.rows()[3]->titleLabel(), 3); },
         [inTile](const NewsTile& t) { return inTile(t.rows()[3], t.rows()[3]->titleLabel(), 0); }},
        {"one story more beyond the rows",
         [](std::vector<NewsItem>& s) {
             // The eighth story lies beyond the six rows, so its text shows nowhere; only the
             // header goes from "7 stories" to "8 stories".
             s.push_back(item(QStringLiteral("Story number 8"),
                              QStringLiteral("https://example.org/7"), now.addSecs(-480)));
         },
         0, header, header},
    };
    // A fatal assertion only returns from the function it stands in. The wrapper here and the one
    // inside the lambda pass the failure outward, so the run stops at the first broken case.
    ASSERT_NO_FATAL_FAILURE(eachCaseAtEveryOffset(cases, [&](const auto& c, int width) {
        // The case before may have moved the clock on, and the tile with the old stories must
        // start from the original ages.
        TileClock::setNowForTesting([] { return now; });
        std::vector<NewsItem> next = items(7);
        c.change(next);
        ASSERT_NO_FATAL_FAILURE(expectUpdateRepaintsChanges<NewsTile>(
            {.shown = [&] { return new NewsTile(items(7)); },
             .meanwhile =
                 [&] {
                     // Captured by value in the clock's function, which is still called after this
                     // block has ended.
                     const QDateTime later = now.addSecs(60 * c.minutesLater);
                     TileClock::setNowForTesting([later] { return later; });
                 },
             .show = [&](NewsTile& tile) { return tile.showItems(next); },
             .built = [&] { return new NewsTile(next); },
             .allowed = c.allowed,
             .needed = c.needed,
             .alike =
                 [](NewsTile& tile, NewsTile& built) {
                     // Compares what an image cannot show: where each row leads and what it tells
                     // a screen reader.
                     EXPECT_EQ(tile.trailingText(), built.trailingText());
                     for (std::size_t i = 0; i < built.rows().size(); ++i) {
                         EXPECT_EQ(tile.rows()[i]->link(), built.rows()[i]->link());
                         EXPECT_EQ(tile.rows()[i]->accessibleName(),
                                   built.rows()[i]->accessibleName());
                     }
                 }},
            width));
    }));
    TileClock::setNowForTesting([] { return now; });

    // A new story opens where it leads.
    FakeOpener opener;
    TileHost host;
    auto* tile = host.place(new NewsTile(items(7)), 430);
    settle(&host);
    std::vector<NewsItem> next = items(7);
    // Only the link changes, so no visible text differs. The tile still has to take the story
    // over, or the click would open the old address.
    next[1].link = QUrl(QStringLiteral("https://example.org/moved"));
    ASSERT_TRUE(tile->showItems(next));
    click(tile->rows()[1]);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.org/moved")));

    // Fewer rows, or more, need a tile of their own.
    for (const auto& [shown, given] : {std::pair(3, 4), std::pair(3, 2), std::pair(7, 5)}) {
        // What counts is the number of rows, not of stories: going from 7 to 5 means six rows to
        // five and is refused, while 7 to 6 below keeps six rows and is accepted.
        NewsTile few(items(shown));
        EXPECT_FALSE(few.showItems(items(given))) << shown << " to " << given;
    }
    NewsTile full(items(7));
    EXPECT_TRUE(full.showItems(items(6)));
}

// The row under the pointer stays lit while new stories come in, its new texts drawn over the
// fill, as a tile built from the stories shows it under the pointer.
TEST_F(NewsTileTest, TheRowUnderThePointerStaysLitThroughNewStories)
{
    std::vector<NewsItem> next = items(7);
    // Pushes every story down by one, so the row under the pointer, row 1, changes from "Story
    // number 2" to "Story number 1".
    next.insert(next.begin(), item(QStringLiteral("Council approves the new tram line"),
                                   QStringLiteral("https://example.org/tram"), now));
    next.pop_back();
    TileHost host;
    auto* tile = host.place(new NewsTile(items(7)), 430);
    ASSERT_TRUE(activate(&host));
    enter(tile->rows()[1]);
    ASSERT_TRUE(tile->rows()[1]->isHovering());
    settle(&host);
    const QImage before = host.render();
    // Starts recording only after the hover has settled and the first image is taken, so that it
    // sees just the painting caused by the new stories.
    UiEvents::TreePaints paints(tile);
    ASSERT_TRUE(tile->showItems(next));
    // Repaints are queued by the update and delivered here; without this turn of the event loop
    // the recorded region could miss them.
    QCoreApplication::processEvents();
    // Copied before the next render, which paints the whole tree again and would widen the region.
    const QRegion painted = paints.painted;
    EXPECT_TRUE(tile->rows()[1]->isHovering());
    const QImage after = host.render();
    EXPECT_TRUE(changedPixels(before, after, &host, tile).subtracted(painted).isEmpty())
        << "changed where nothing was painted";

    TileHost fresh;
    auto* built = fresh.place(new NewsTile(next), 430);
    ASSERT_TRUE(activate(&fresh));
    enter(built->rows()[1]);
    ASSERT_TRUE(built->rows()[1]->isHovering());
    // Compared pixel for pixel with a new tile hovered at the same row, so a fill drawn twice or
    // old text left underneath would show.
    EXPECT_EQ(after, fresh.render());
}

} // namespace

/*
 * Tests the rotating news wire tile and the helpers that lay out and draw it, mostly at the values
 * where a result changes. Numbered stories let a test tell from a headline which list index landed
 * in which view: the lead, then three briefs, five latest rows and four ticker headlines. Rotation
 * is driven by calling tick() by hand, half a second a call, so the tests need no real waiting.
 * The tests that count paints show a window first and let pending events run, because the first
 * drawing would otherwise be counted too.
 */
#include "look/TextKit.h"
#include "widgets/news/NewsFrontStoryViews.h"
#include "widgets/news/NewsFrontStyle.h"
#include "widgets/news/NewsTickerTile.h"
#include "widgets/news/NewsWireChrome.h"

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "UiEvents.h"
#include "ViewLook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QWindow>

#include "look/TileMetrics.h"

namespace {

// Taken once for the whole program, so two calls of story() with the same arguments agree in every
// field but the id. The repaint test needs that: it builds the old and the new list with separate
// calls and expects differences only where it made them.
const QDateTime now = QDateTime::currentDateTimeUtc();

// Higher numbers are older: story 0 is 10 minutes old at `now`, story 13 is 140. Without a source
// the outlet carries the number too, so the 14 stories of stories(14) count as 14 outlets.
NewsItem story(int n, const QString& source = {})
{
    NewsItem item;
    item.id = QUuid::createUuid();
    item.title = QStringLiteral("Headline %1 of the day").arg(n);
    item.source = source.isEmpty() ? QStringLiteral("Outlet %1").arg(n) : source;
    item.link = QUrl(QStringLiteral("https://outlet%1.example/story").arg(n));
    item.date = now.addSecs(-600 * (n + 1));
    item.summary = QStringLiteral("A summary of story %1 that runs on for a while.").arg(n);
    return item;
}

std::vector<NewsItem> stories(int count)
{
    std::vector<NewsItem> out;
    for (int i = 0; i < count; ++i)
        out.push_back(story(i));
    return out;
}

NewsTickerConfig config(qint64 seconds = 120)
{
    NewsTickerConfig c;
    c.rotateSeconds = seconds;
    return c;
}

} // namespace

// The inset width and the two story counts decide together. With latest stories 1100 gives three
// columns and 1059.9 gives two, so the step lies between them; without latest stories even 1200
// gives two, and without briefs as well the lead stands alone at that width.
TEST(NewsWireTileTest, ColumnsByInsetWidth)
{
    using A = NewsTickerTile::Arrangement;
    EXPECT_EQ(NewsTickerTile::arrangement(1100, 3, 10), A::threeColumns);
    EXPECT_EQ(NewsTickerTile::arrangement(1059.9, 3, 10), A::twoColumns);
    EXPECT_EQ(NewsTickerTile::arrangement(800, 2, 0), A::twoColumns);
    EXPECT_EQ(NewsTickerTile::arrangement(1200, 2, 0), A::twoColumns);
    EXPECT_EQ(NewsTickerTile::arrangement(759.9, 3, 6), A::leadOnly);
    EXPECT_EQ(NewsTickerTile::arrangement(1200, 0, 0), A::leadOnly);

    // An inset width of 1200: 250 / 290 / 610.
    NewsTickerTile tile(stories(14), config(), {});
    // The tile is 60 wider than its inset. At 1200 the three columns sum to 1150 and leave 50
    // between them; at 800 the two sum to 780, split 60 to 40, and leave 20.
    RenderHelper::render(&tile, QSize(1200 + 60, 440));
    EXPECT_EQ(tile.hero()->width(), 610);
    EXPECT_EQ(tile.briefRows()[0]->width(), 250);
    EXPECT_EQ(tile.latestRows()[0]->width(), 290);
    RenderHelper::render(&tile, QSize(800 + 60, 440));
    EXPECT_EQ(tile.hero()->width(), 468);
    EXPECT_EQ(tile.briefRows()[0]->width(), 312);
    EXPECT_FALSE(tile.latestRows()[0]->isVisibleTo(&tile));
}

// With the lead at index 0, the briefs take 1 to 3, the latest rows 4 to 8 ranked from 1, and the
// ticker 9 to 12. Story 13 is in none of these, which the repaint test relies on when it drops the
// oldest story.
TEST(NewsWireTileTest, TheFrontPageOfFourteenStories)
{
    NewsTickerTile tile(stories(14), config(), {});
    EXPECT_EQ(tile.trailingText(), "14 sources");
    EXPECT_EQ(tile.briefCountText(), "3 STORIES");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tile.briefRows()[std::size_t(i)]->item->title, story(1 + i).title);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tile.latestRows()[std::size_t(i)]->item->title, story(4 + i).title);
        EXPECT_EQ(tile.latestRows()[std::size_t(i)]->rank, i + 1);
    }
    EXPECT_TRUE(tile.latestRows()[4]->isLast);
    EXPECT_EQ(tile.tickerText(),
              QStringList({story(9).title, story(10).title, story(11).title, story(12).title})
                  .join("   ·   "));

    // Three stories: two briefs, and the ticker starts again from the lead.
    NewsTickerTile small(stories(3), config(), {});
    EXPECT_EQ(small.briefCountText(), "2 STORIES");
    EXPECT_TRUE(small.tickerText().startsWith(story(0).title));
    // Sources are counted by name: two stories from one outlet make one source, and the word turns
    // singular.
    std::vector<NewsItem> twins{story(1, "Same"), story(2, "Same")};
    EXPECT_EQ(NewsTickerTile(twins, config(), {}).trailingText(), "1 source");
}

TEST(NewsWireTileTest, RotationCountsDownAndHoverFreezesIt)
{
    NewsTickerTile tile(stories(5), config(120), {});
    EXPECT_FALSE(tile.tickerRunning()) << "not on screen: no clock";
    EXPECT_EQ(tile.countdownText(), "NEXT 2:00");
    // 240 ticks make the 120 seconds. After 239 half a second is left, which the countdown rounds
    // up to 0:01; the 240th tick turns to the next story and starts the period afresh.
    for (int i = 0; i < 239; ++i)
        tile.tick();
    EXPECT_EQ(tile.countdownText(), "NEXT 0:01");
    EXPECT_EQ(tile.currentIndex(), 0u);
    tile.tick();
    EXPECT_EQ(tile.currentIndex(), 1u);
    EXPECT_EQ(tile.countdownText(), "NEXT 2:00");

    for (int i = 0; i < 60; ++i) // 30 seconds
        tile.tick();
    UiEvents::enter(&tile);
    EXPECT_EQ(tile.countdownText(), "PAUSED");
    // 60 of 240 ticks have passed, a quarter of the period, and the hover keeps that share instead
    // of resetting it.
    EXPECT_DOUBLE_EQ(tile.progress(), 0.25);
    for (int i = 0; i < 500; ++i)
        tile.tick();
    EXPECT_EQ(tile.currentIndex(), 1u);
    UiEvents::leave(&tile);
    // The 60 ticks from before the hover still count: 60 + 179 = 239 keeps story 1, and one more
    // makes 240 and shows story 2.
    for (int i = 0; i < 179; ++i)
        tile.tick();
    EXPECT_EQ(tile.currentIndex(), 1u);
    tile.tick();
    EXPECT_EQ(tile.currentIndex(), 2u);

    // Periods are kept to 15 seconds … an hour; one story never rotates.
    EXPECT_EQ(NewsTickerTile(stories(2), config(0), {}).period(), 15);
    EXPECT_EQ(NewsTickerTile(stories(2), config(9000), {}).period(), 3600);
    NewsTickerTile single(stories(1), config(), {});
    EXPECT_EQ(single.countdownText(), "");
    single.tick();
    EXPECT_EQ(single.currentIndex(), 0u);
}

TEST(NewsWireTileTest, OnlyAnotherChannelIsReported)
{
    std::vector<NewsChannel> chosen;
    NewsTickerTile tile(stories(4), config(), [&](NewsChannel c) { chosen.push_back(c); });
    RenderHelper::render(&tile, QSize(1200, 440));
    ASSERT_EQ(tile.pills().size(), 5u);
    // This click must leave `chosen` empty and the next one adds science, so comparing the whole
    // vector checks both.
    UiEvents::click(tile.pills()[0], QPointF(5, 5)); // all, the channel shown
    UiEvents::click(tile.pills()[2], QPointF(5, 5));
    EXPECT_EQ(chosen, std::vector<NewsChannel>{NewsChannel::science});
    EXPECT_EQ(NewsChannelPill::widthFor(NewsChannel::science),
              TextKit::textWidth("SCI", NewsFrontStyle::font(8.5, QFont::DemiBold), 0.8) + 18);

    const QImage image = RenderHelper::render(&tile, QSize(1200, 440));
    ViewLook::writePng(image, QStringLiteral("reading-png"), QStringLiteral("newswire-1200x440"));
    EXPECT_NE(image.pixel(600, 200), image.pixel(600, 20));
}

TEST(NewsWireTileTest, HeaderPillsAreWholeFromTheLeftEdgeWhenNotAllFit)
{
    // 253 points for all five with their gaps; the badge needs 48 and 12 more.
    const std::vector<qreal> widths{38, 46, 36, 57, 56};
    // 38 + 46 + 36 + 57 + 56 is 233, and four gaps of 5 make 253; the badge brings it to 313, so
    // 312 loses the badge and keeps the pills. The selected pill's place is set aside before the
    // others fill up from the left: at 174 the last pill takes 56, the first two and the gaps
    // bring it to 150, and the third would need 191. At 60 the selected pill fits alone with its
    // 57, at 30 not even that.
    const struct {
        qreal width;
        std::size_t selected;
        std::vector<bool> shown;
        bool badge;
    } cases[] = {
        {400, 0, {true, true, true, true, true}, true},
        {312, 2, {true, true, true, true, true}, false},
        {253, 0, {true, true, true, true, true}, false},
        {252, 0, {true, true, true, true, false}, false},
        {174, 4, {true, true, false, false, true}, false},
        {60, 3, {false, false, false, true, false}, false},
        {30, 3, {false, false, false, false, false}, false},
    };
    for (const auto& c : cases) {
        const QRectF row(30, 5, c.width, 20);
        const auto frames = NewsTickerTile::headerFrames(row, 48, widths, c.selected);
        EXPECT_EQ(frames.badge.has_value(), c.badge) << c.width;
        ASSERT_EQ(frames.pills.size(), widths.size());
        // Starts as the badge when there is one, so the first pill has to keep its gap from the
        // badge as well.
        std::optional<QRectF> previous = frames.badge;
        const bool all = std::all_of(c.shown.begin(), c.shown.end(), [](bool b) { return b; });
        for (std::size_t i = 0; i < widths.size(); ++i) {
            EXPECT_EQ(frames.pills[i].has_value(), c.shown[i]) << c.width << " pill " << i;
            if (!frames.pills[i])
                continue;
            const QRectF& pill = *frames.pills[i];
            EXPECT_EQ(pill.width(), widths[i]);
            EXPECT_GE(pill.left(), row.left()) << c.width;
            EXPECT_LE(pill.right(), row.right()) << c.width;
            if (previous) {
                EXPECT_GE(pill.left() - previous->right(), 5) << c.width << " pill " << i;
            } else if (!all) {
                // Where some pills are left out and no badge shows, the first shown pill starts at
                // the row's left edge; where all fit, the last one ends at its right edge, checked
                // after the loop.
                EXPECT_EQ(pill.left(), row.left()) << c.width;
            }
            previous = pill;
        }
        if (all) {
            EXPECT_EQ(previous->right(), row.right()) << c.width;
        }
    }

    // In the tile at every board width: the pills shown lie whole inside the inset, the
    // selected channel's among them.
    for (const int width : BoardWidths::tileWidths()) {
        NewsTickerConfig narrow = config();
        // Design is not the first pill, so a layout that just filled up from the left could lose
        // it; a hidden pill that is selected fails below.
        narrow.channel = NewsChannel::design;
        NewsTickerTile tile(stories(6), narrow, {});
        RenderHelper::render(&tile, QSize(width, int(TileMetrics::height(WidgetKind::newsTicker))));
        const QRect inset = tile.contentRect().adjusted(12, 0, -12, 0);
        int shown = 0;
        for (const NewsChannelPill* pill : tile.pills()) {
            if (!pill->isVisibleTo(&tile)) {
                EXPECT_FALSE(pill->selected) << width;
                continue;
            }
            ++shown;
            EXPECT_GE(pill->x(), inset.left()) << width;
            EXPECT_LE(pill->geometry().right(), inset.right()) << width;
        }
        EXPECT_GE(shown, width >= 318 ? 5 : 3) << width;
    }
}

TEST(NewsFrontStyleTest, AgesReadingTimesAndInitials)
{
    // The rows sit on both sides of each step: 59 and 60 seconds, 3599 and 3600, 86399 and 86400.
    // Units are rounded down, so 3599 seconds are 59 minutes, and a date one second ahead counts
    // as just in. The short and long forms differ for minutes alone.
    const std::vector<std::tuple<qint64, QString, QString>> ages{
        {-1, "JUST IN", "JUST IN"},      {59, "JUST IN", "JUST IN"}, {60, "1M AGO", "1 MIN AGO"},
        {3599, "59M AGO", "59 MIN AGO"}, {3600, "1H AGO", "1H AGO"}, {86399, "23H AGO", "23H AGO"},
        {86400, "1D AGO", "1D AGO"}};
    for (const auto& [seconds, shortText, longText] : ages) {
        EXPECT_EQ(NewsFrontStyle::ageText(now.addSecs(-seconds), true, now), shortText);
        EXPECT_EQ(NewsFrontStyle::ageText(now.addSecs(-seconds), false, now), longText);
    }
    EXPECT_EQ(NewsFrontStyle::ageText(std::nullopt, true, now), "JUST IN");

    const auto minutes = [](int words) {
        NewsItem item;
        item.title = QString("word ").repeated(words);
        return NewsFrontStyle::readMinutes(item);
    };
    // The results fit one minute plus one for each started 55 words, kept between 2 and 9: 56
    // words give 1 + 2 = 3, 385 give 1 + 7 = 8, and 2000 stay at 9. No words at all still give 2.
    EXPECT_EQ(minutes(0), 2);
    EXPECT_EQ(minutes(55), 2);
    EXPECT_EQ(minutes(56), 3);
    EXPECT_EQ(minutes(385), 8);
    EXPECT_EQ(minutes(386), 9);
    EXPECT_EQ(minutes(2000), 9);

    // Two words give their first letters, a single word its first two characters in capitals;
    // punctuation counts as a character, and an empty name gives empty text.
    EXPECT_EQ(NewsFrontStyle::initials("Ars Technica"), "AT");
    EXPECT_EQ(NewsFrontStyle::initials("9to5Mac"), "9T");
    EXPECT_EQ(NewsFrontStyle::initials("(Wired)"), "(W");
    EXPECT_EQ(NewsFrontStyle::initials(""), "");
    EXPECT_EQ(NewsFrontStyle::blend(Qt::black, Qt::white, 0.5).alphaF(), 1.0f);
}

TEST(NewsFrontStyleTest, TopicsMatchWholeWords)
{
    const auto topic = [](const QString& title, NewsChannel channel = NewsChannel::all) {
        NewsItem item;
        item.title = title;
        return NewsFrontStyle::topic(item, channel);
    };
    EXPECT_EQ(topic("New security flaw lets agents read your password"), "AI & AGENTS");
    EXPECT_EQ(topic("A software update for everyone"), "NEWS") << "\"software\" is no war";
    // Without a matching word the channel's own label is the topic; for the channel `all` that is
    // NEWS.
    EXPECT_EQ(topic("Macro trends in farming", NewsChannel::tech), "TECH");
    EXPECT_EQ(topic("AI helps doctors"), "AI & AGENTS");
    EXPECT_EQ(topic("Hackers breached the vault"), "SECURITY");
    EXPECT_EQ(topic("The war in the north"), "WORLD");
    EXPECT_EQ(topic("Nothing to see here"), "NEWS");
}

TEST(NewsFrontStyleTest, RelatedOutlets)
{
    NewsItem lead = story(0, "Alpha");
    lead.title = "Storm floods coastal towns overnight again";
    NewsItem same = story(1, "Alpha");
    same.title = lead.title;
    NewsItem other = story(2, "Beta");
    other.title = "Coastal towns flooded by storm";
    NewsItem again = story(3, "Beta");
    again.title = "Storm floods coastal roads";
    NewsItem weak = story(4, "Gamma");
    weak.title = "Storm coastal alpha beta gamma delta"; // 2 of 6 shared: 0.33
    // The lead's own outlet is left out even with the same headline, and Beta appears once for its
    // two matching stories.
    EXPECT_EQ(NewsFrontStyle::relatedSources(lead, {lead, same, other, again, weak}),
              QStringList{"Beta"});
    NewsItem shortTitle = lead;
    shortTitle.title = "Storm floods";
    EXPECT_TRUE(NewsFrontStyle::relatedSources(shortTitle, {other}).isEmpty());
}

TEST(NewsWireChromeTest, ProgressAndRules)
{
    // No progress gives no bar at all. Above zero the bar is at least as wide as it is high: 0.004
    // of 400 is 1.6 and becomes 2, while 0.01 is 4 as computed. Progress past 1 stops at the full
    // width.
    EXPECT_FALSE(NewsFrontProgressView::bar({400, 2}, 0));
    EXPECT_EQ(NewsFrontProgressView::bar({400, 2}, 0.004)->width(), 2);
    EXPECT_EQ(NewsFrontProgressView::bar({400, 2}, 0.01)->width(), 4);
    EXPECT_EQ(NewsFrontProgressView::bar({400, 2}, 1.5)->width(), 400);
    const auto rules = NewsWireBackdrop::ruleOffsets(300);
    EXPECT_EQ(rules.size(), 13u);
    EXPECT_EQ(rules.back(), 282);
    // A story counts as developing for under two hours, 7200 seconds; the limit itself and a date
    // in the future do not count.
    EXPECT_TRUE(NewsFrontHeroView::isDeveloping(now.addSecs(-7199), now));
    EXPECT_FALSE(NewsFrontHeroView::isDeveloping(now.addSecs(-7200), now));
    EXPECT_FALSE(NewsFrontHeroView::isDeveloping(now.addSecs(60), now));
}

// The progress bar paints again only where its end moved, and not before it moved by half a
// pixel: a wire rotating every two minutes moves a 400-pixel bar by 1.7 pixels a tick.
TEST(NewsWireChromeTest, TheProgressBarPaintsOnlyWhereItsEndMoved)
{
    struct Case {
        qreal drawn, progress;
        std::optional<QRect> stretch;
    };
    // Widths are progress times 400, with the height of 4 as the least. From 0.5 to 0.5025 the end
    // moves from 200 to 201, and the stretch begins 4 before the smaller end: 196 to 201, 5 wide.
    // 0.004 and 0.005 give 1.6 and 2, both drawn as 4, so nothing moved. From 0.99 the end goes
    // from 396 to 400 and the stretch starts at 392, 8 wide.
    for (const Case& c : {
             Case{0.5, 0.5005, std::nullopt},        // 0.2 pixels
             Case{0.5, 0.5025, QRect(196, 0, 5, 4)}, // the cap reaches back a height
             Case{0.5025, 0.5, QRect(196, 0, 5, 4)}, // shrinking likewise
             Case{0, 0.5, QRect(0, 0, 200, 4)},      // the first bar
             Case{1, 0, QRect(0, 0, 400, 4)},        // a new story empties it
             Case{0, 0, std::nullopt},               // nothing to nothing
             Case{0.004, 0.005, std::nullopt},       // both at the cap's width
             Case{0.99, 1.5, QRect(392, 0, 8, 4)},   // full stays within the view
         }) {
        EXPECT_EQ(NewsFrontProgressView::stretch({400, 4}, c.drawn, c.progress), c.stretch)
            << c.drawn << " to " << c.progress;
    }

    QWidget window;
    auto* view = new NewsFrontProgressView(Qt::red, &window);
    view->setGeometry(0, 0, 400, 4);
    window.resize(400, 20);
    window.show();
    ASSERT_TRUE(UiEvents::waitFor(
        [&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    view->setProgress(0.5);
    // Lets the drawing of the window and of the jump to 0.5 finish before the counter starts.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    UiEvents::PaintCounter paints(view);
    int painted = 0;
    for (int tick = 1; tick <= 8; ++tick) {
        paints.reset();
        // One tick of half a second in 120 adds 1/240, about 1.67 of 400 pixels. With the 4 of the
        // cap that is under 6, and 7 leaves room for rounding to whole pixels.
        view->setProgress(0.5 + tick * 0.5 / 120);
        QCoreApplication::processEvents();
        painted += paints.count;
        EXPECT_LE(paints.painted.boundingRect().width(), 7) << tick;
        EXPECT_GE(paints.painted.boundingRect().left(), 195) << tick;
    }
    EXPECT_GT(painted, 0);
    EXPECT_EQ(view->progress(), 0.5 + 8 * 0.5 / 120);
}

// The lead headline's box holds the lines it allows whole (four below 500 points, three from
// there), as the serif face really sets them: a long real headline is cut only after them.
TEST(NewsWireTileTest, TheLeadHeadlineKeepsItsLinesWhole)
{
    const QString headline =
        QStringLiteral("Scientists say \u2018dark oxygen\u2019 found on the Pacific seabed could "
                       "change how we think life began \u2014 and what deep-sea mining costs");
    for (const qreal W : {175.0, 258.0, 426.0, 499.0, 500.0, 680.0}) {
        const qreal a = std::max(W - 48, 0.0);
        const TextKit::TextStyle style =
            NewsFrontHeroView::headlineStyle(NewsFrontHeroView::headlineSize(W));
        const int lines = NewsFrontHeroView::headlineLines(W);
        // The height the headline's first `lines` lines take, as the face sets them.
        QString first;
        for (const QString& word : headline.split(QLatin1Char(' '))) {
            const QString longer = first.isEmpty() ? word : first + QLatin1Char(' ') + word;
            // `first` grows word by word until one more word would need another line. Half a line
            // of tolerance lets through line spacing that is not an exact multiple of a single
            // line, while a whole extra line is still caught.
            const qreal one = TextKit::textHeight(QStringLiteral("Ag"), a, style);
            if (TextKit::textHeight(longer, a, style) > one * (lines + 0.5))
                break;
            first = longer;
        }
        const qreal needed = TextKit::textHeight(headline, a, style);
        const qreal box = NewsFrontHeroView::headlineHeight(headline, W, a);
        EXPECT_GE(box, TextKit::textHeight(first, a, style)) << W;
        // At most 8 above what the whole headline needs, so the box leaves no empty band below the
        // text.
        EXPECT_LE(box, std::ceil(needed) + 8) << W;
    }
}

// Stories fetched again go onto the wire as it stands: the story on show stays on show, only
// the views whose story changed paint, the same stories (with the new ids every parse gives)
// paint nothing, and the page then looks as a tile built from the new stories showing that
// story. Another shape of page falls back to a new tile.
TEST(NewsWireTileTest, NewStoriesRepaintOnlyTheViewsWhoseStoryChanged)
{
    using Part = std::function<QRegion(const NewsTickerTile&)>;
    const auto view = [](const QWidget* part) { return QRegion(part->geometry()); };
    const auto nothing = [](const NewsTickerTile&) { return QRegion(); };
    // `allowed` bounds where paint may land and `needed` says where it must, both worked out from
    // the tile after the update. `lead` is 1 in the last case because the new story in front
    // pushes the shown one from index 0 to 1.
    const struct {
        const char* name;
        std::function<void(std::vector<NewsItem>&)> change;
        std::size_t lead; // the index of the story on show afterwards
        Part allowed, needed;
    } cases[] = {
        {"the same stories, parsed again",
         [](std::vector<NewsItem>& s) {
             for (NewsItem& item : s)
                 item.id = QUuid::createUuid();
         },
         0, nothing, nothing},
        {"a latest story's headline",
         [](std::vector<NewsItem>& s) {
             // Index 5 is the second latest row, since those rows start at index 4; index 2 below
             // is the second brief, since those start at 1.
             s[5].title = QStringLiteral("Council approves the harbour bridge after a "
                                         "decade of objections &amp; appeals");
         },
         0, [&](const NewsTickerTile& t) { return view(t.latestRows()[1]); },
         [&](const NewsTickerTile& t) { return view(t.latestRows()[1]); }},
        {"a brief's picture",
         [](std::vector<NewsItem>& s) {
             s[2].imageURL = QUrl(QStringLiteral("https://outlet2.example/photo.jpg"));
         },
         0, [&](const NewsTickerTile& t) { return view(t.briefRows()[1]); },
         [&](const NewsTickerTile& t) { return view(t.briefRows()[1]); }},
        {"a new story on top, the oldest gone",
         [](std::vector<NewsItem>& s) {
             // The new story takes the outlet name of the one dropped, so the count stays at 14
             // sources. The rows follow the shown story: counted from index 1 they hold the same
             // stories as before, and story 13 was in no view, so nothing has to paint.
             s.insert(s.begin(), story(40, QStringLiteral("Outlet 13")));
             s.pop_back();
         },
         1, nothing, nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NewsItem> next = stories(14);
        c.change(next);
        QWidget window;
        auto* tile = new NewsTickerTile(stories(14), config(), {}, &window);
        tile->setGeometry(0, 0, 1260, 440);
        window.resize(1260, 440);
        window.show();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        UiEvents::TreePaints paints(tile);
        ASSERT_TRUE(tile->showItems(next));
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.problem(c.allowed(*tile), c.needed(*tile)), "");
        EXPECT_EQ(tile->currentIndex(), c.lead);
        EXPECT_EQ(tile->trailingText(), "14 sources");

        // A tile built from the new stories, turned to the same story; neither is on screen,
        // so that neither fades.
        NewsTickerTile fresh(next, config(), {});
        // One turn takes 240 ticks. The loop ends when the rotation reaches the index, so a case
        // must name one that the list has.
        while (fresh.currentIndex() != c.lead)
            fresh.tick();
        window.hide();
        UiEvents::leave(tile); // the pointer was over the shown one, whose card shows it
        const QRect content = tile->contentRect();
        EXPECT_EQ(RenderHelper::render(tile, QSize(1260, 440)).copy(content),
                  RenderHelper::render(&fresh, QSize(1260, 440)).copy(content));
    }

    NewsTickerTile tile(stories(14), config(), {});
    EXPECT_FALSE(tile.showItems(stories(3))) << "fewer latest stories";
    EXPECT_FALSE(tile.showItems(stories(1))) << "one story stops the rotation";
    EXPECT_FALSE(NewsTickerTile(stories(1), config(), {}).showItems(stories(1)));
}

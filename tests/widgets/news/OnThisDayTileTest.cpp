/*
 * Tests the On This Day tile and then how the Hacker News, news wire and On This Day tiles come
 * out at the widths and looks of a board. The events carry their year in id, text and link, so a
 * test can tell which one is shown or opened. Rotation is driven by calling rotationTick() with
 * canRotate replaced, since a tile that is not on screen runs no timer. The last part runs one
 * fixture over a list of placements, where check() draws a tile, writes the picture and examines
 * header and content.
 */
#include "widgets/news/OnThisDayTile.h"

#include "look/UrlOpener.h"

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "UiEvents.h"
#include "ViewLook.h"

#include "look/TileMetrics.h"
#include "widgets/news/NewsWireChrome.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTimeZone>
#include <QDir>
#include <QImageWriter>

namespace {

// The id is built from year and title, so two calls with the same arguments describe the same
// event; the test that shows the same day again needs that. The picture is real JPEG data, from
// which the tile gets its hero image.
OnThisDaySnapshot::Item event(qint64 year, const QString& title, bool picture = false)
{
    OnThisDaySnapshot::Item item;
    item.id = QString::number(year) + "|" + title;
    item.year = year;
    item.title = title;
    item.summary = title + " happened, and the article tells the whole story at some length.";
    item.eventText = "Something of note happened in " + QString::number(year) + ".";
    item.link = QUrl("https://en.wikipedia.org/wiki/" + QString::number(year));
    if (picture) {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(QColor(120, 80, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "jpg").write(image);
        item.image = bytes;
    }
    return item;
}

OnThisDaySnapshot snapshot(std::vector<OnThisDaySnapshot::Item> items)
{
    OnThisDaySnapshot s;
    s.date = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    s.items = std::move(items);
    s.credit = "Wikipedia · On This Day";
    return s;
}

std::vector<qint64> years(const std::vector<OnThisDaySnapshot::Item>& items)
{
    std::vector<qint64> out;
    for (const auto& item : items)
        out.push_back(item.year);
    return out;
}

} // namespace

TEST(OnThisDayTileTest, ThreeEventsRotateEveryEighteenSecondsUnlessHovered)
{
    OnThisDayTile tile(snapshot({event(1969, "One"), event(1815, "Two"), event(2001, "Three")}));
    EXPECT_EQ(tile.trailingText(), "Mar 9");
    EXPECT_FALSE(tile.timerRunning()) << "not on screen";
    // The tile is in no visible window here, so the condition for rotating is replaced. Three
    // ticks go from index 0 through 1 and 2 and round to 0 again.
    tile.canRotate = [] { return true; };
    std::vector<QString> shown;
    for (int tick = 0; tick < 3; ++tick) {
        tile.rotationTick();
        shown.push_back(tile.titleText());
    }
    EXPECT_EQ(shown, (std::vector<QString>{"Two", "Three", "One"}));

    // Hover alone has to hold the event while canRotate still says yes; after the pointer leaves,
    // canRotate alone has to hold it.
    UiEvents::enter(&tile);
    tile.rotationTick();
    EXPECT_EQ(tile.currentIndex(), 0);
    UiEvents::leave(&tile);
    tile.canRotate = [] { return false; }; // minimised or covered
    tile.rotationTick();
    EXPECT_EQ(tile.currentIndex(), 0);
}

// The day's events fetched again keep the tile as it stands: nothing paints, and the event on
// show and its rotation go on where they were. Other events (the next day's) change every part
// of the tile: a tile of its own.
TEST(OnThisDayTileTest, TheSameEventsAgainKeepTheTileAndOtherEventsAreATileOfTheirOwn)
{
    const auto day = [](const QDateTime& updated) {
        OnThisDaySnapshot s = snapshot({event(1876, "Alexander Graham Bell is granted a patent "
                                                    "for the telephone",
                                              true),
                                        event(1959, "The Barbie doll makes its debut"),
                                        event(1562, "Kissing in public is banned in Naples"),
                                        event(1993, "Rodney King's civil rights trial begins")});
        s.updated = updated;
        return s;
    };
    const QDateTime fetched(QDate(2026, 3, 9), QTime(6, 0), QTimeZone::utc());
    // `later` is the same day fetched six hours on, so it differs from `first` in `updated` alone.
    // `oneMore` adds an event to it, and `tomorrow` has another date and other events; both have
    // to be refused.
    const OnThisDaySnapshot first = day(fetched), later = day(fetched.addSecs(6 * 3600));
    OnThisDaySnapshot tomorrow = snapshot({event(1842, "The first documented discovery of gold "
                                                       "in California",
                                                 true),
                                           event(1916, "Pancho Villa leads an attack")});
    tomorrow.date = first.date.addDays(1);
    OnThisDaySnapshot oneMore = later;
    oneMore.items.push_back(event(2011, "Space Shuttle Discovery makes its final landing"));
    // The window owns the tile, so the caller must keep the returned window for as long as it uses
    // the pointer. Five rounds of events let the first drawing finish, so that paints counted
    // later come from showSnapshot().
    const auto host = [](const OnThisDaySnapshot& s, int width) {
        auto window = std::make_unique<QWidget>();
        auto* tile = new OnThisDayTile(s, window.get());
        tile->setGeometry(10, 10, width, int(tile->fixedHeight()));
        window->resize(width + 20, tile->height() + 20);
        window->show();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        return std::pair(std::move(window), tile);
    };
    for (const int width : BoardWidths::tileWidths()) {
        SCOPED_TRACE(width);
        auto [window, tile] = host(first, width);
        UiEvents::TreePaints paints(tile);
        ASSERT_TRUE(tile->showSnapshot(later));
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.problem(QRegion(), QRegion()), "");
        auto [freshWindow, fresh] = host(later, width);
        // Compared before the rotation moves on, because a fresh tile starts at its first event.
        EXPECT_EQ(RenderHelper::render(window.get()), RenderHelper::render(freshWindow.get()));

        // Further on in its rotation, the tile stays on its event.
        tile->canRotate = [] { return true; };
        tile->rotationTick();
        ASSERT_EQ(tile->currentIndex(), 1);
        const bool rotating = tile->timerRunning();
        // Going back to the earlier snapshot counts as the same events too; the index, the title
        // and the state of the timer must stay as they were.
        ASSERT_TRUE(tile->showSnapshot(first));
        EXPECT_EQ(tile->currentIndex(), 1);
        EXPECT_EQ(tile->titleText(), "The Barbie doll makes its debut");
        EXPECT_EQ(tile->timerRunning(), rotating);

        EXPECT_FALSE(tile->showSnapshot(tomorrow));
        EXPECT_FALSE(tile->showSnapshot(oneMore));
    }
}

TEST(OnThisDayTileTest, TheTimelineListsTheOthersOldestFirst)
{
    // The event on show is left out of its own timeline: A at first, then B after the tick, when
    // A's 2000 comes in at the end as the newest.
    OnThisDayTile tile(snapshot({event(2000, "A"), event(1900, "B"), event(1950, "C"),
                                 event(1900, "D"), event(1800, "E"), event(1700, "F")}));
    EXPECT_EQ(years(tile.currentOthers()), (std::vector<qint64>{1800, 1900, 1900, 1950}));
    tile.canRotate = [] { return true; };
    tile.rotationTick();
    EXPECT_EQ(years(tile.currentOthers()), (std::vector<qint64>{1700, 1800, 1900, 1950, 2000}));
    EXPECT_EQ(tile.currentOthers()[2].title, "D") << "equal years keep their order";

    // The year in front of a title is dropped when a space follows it; in "1969Moon" it is part of
    // the word and stays.
    auto titled = event(1969, "1969 Moon landing");
    EXPECT_EQ(HistoryTimelineView::shownTitle(titled), "Moon landing");
    titled.title = "1969Moon";
    EXPECT_EQ(HistoryTimelineView::shownTitle(titled), "1969Moon");
}

// The title takes up to two lines at the width its view really has: one that fits there is
// never cut, a longer one fills both lines before its ellipsis.
TEST(OnThisDayTileTest, TheTitleElidesOnlyWhereItDoesNotFit)
{
    const QString titles[] = {"Moon", "Apollo 11 lands on the Moon",
                              "The first crewed landing on the Moon is watched by millions"};
    for (const auto& [dark, offset] : ViewLook::Look::all) {
        const ViewLook::Look look(dark, offset);
        for (const int width : BoardWidths::tileWidths()) {
            for (const QString& title : titles) {
                OnThisDayTile tile(snapshot({event(1969, title, true), event(1815, "Two")}));
                RenderHelper::render(&tile,
                                     QSize(width, int(TileMetrics::height(WidgetKind::onThisDay))));
                const NewsWireText* label = tile.titleLabel();
                // Both heights are measured from the label as laid out, the first at the width it
                // really got. The smaller one is the bound: a title that needs one line asks for
                // one, a longer one for two.
                const qreal needed = label->neededHeight(label->width());
                const qreal two = label->linesHeight(2);
                const std::string at = std::to_string(width) + " " +
                                       ViewLook::Look::name(dark, offset).toStdString() + " " +
                                       title.toStdString();
                EXPECT_GE(label->height(), std::min(needed, two)) << at;
                // QRect::right() is the last pixel inside, one less than left plus width, hence
                // the + 1.
                EXPECT_LE(label->x() + label->width(), tile.contentRect().right() + 1) << at;
            }
        }
    }
}

// The cue "READ ON WIKIPEDIA" and the picture's offer to open show only for an event whose
// page link was kept; an event whose link was refused, or that has no page, opens nothing.
TEST(OnThisDayTileTest, OnlyAnEventWithAPageOffersToOpenIt)
{
    std::vector<QUrl> opened;
    UrlOpener::setOpenerForTesting([&](const QUrl& url) { opened.push_back(url); });
    auto refused = event(1815, "Waterloo");
    refused.link.reset();
    // Shaped like the service's result for an entry without a page: the sentence is the title,
    // with no event text, no summary and no link. `refused` keeps its texts and loses just the
    // link.
    auto pageless = event(1066, "");
    pageless.title = "Battle of Hastings: William of Normandy defeats King Harold II";
    pageless.link.reset();
    pageless.eventText.reset();
    pageless.summary.clear();
    OnThisDayTile tile(snapshot({event(1969, "Apollo 11", true), refused, pageless}));
    // Index 0 comes twice, to show that the cue, the tooltip and the click come back after events
    // without a page.
    const struct {
        int index;
        bool opens;
    } cases[] = {{0, true}, {1, false}, {2, false}, {0, true}};
    for (const auto& c : cases) {
        tile.pager()->onSelect(c.index);
        RenderHelper::render(&tile, QSize(626, int(TileMetrics::height(WidgetKind::onThisDay))));
        EXPECT_EQ(tile.linkLabel()->isVisibleTo(&tile), c.opens) << c.index;
        EXPECT_EQ(tile.hero()->toolTip().isEmpty(), !c.opens) << c.index;
        opened.clear();
        UiEvents::click(tile.hero(), QPointF(10, 10));
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.index;
    }
    tile.pager()->onSelect(2);
    EXPECT_EQ(tile.titleText(), pageless.title);
    // The opener holds a reference to `opened`, so it has to be taken back before the vector goes
    // out of scope.
    UrlOpener::setOpenerForTesting({});
}

TEST(OnThisDayTileTest, PagerPictureAndLinks)
{
    std::vector<QUrl> opened;
    UrlOpener::setOpenerForTesting([&](const QUrl& url) { opened.push_back(url); });
    OnThisDayTile tile(
        snapshot({event(1969, "One", true), event(1815, "Two"), event(2001, "Three")}));
    RenderHelper::render(&tile, QSize(1200, 440));
    EXPECT_TRUE(tile.hero()->image());
    EXPECT_LE(tile.hero()->image()->width(), 700);
    HistoryPagerView* pager = tile.pager();
    // With three events, 4.5 belongs to the first, 15.9 still to the second, and the click at 17
    // below reaches the third.
    EXPECT_EQ(pager->indexAt(15.9), 1);
    EXPECT_EQ(pager->indexAt(4.5), 0);
    UiEvents::click(pager, QPointF(17, 5));
    EXPECT_EQ(tile.currentIndex(), 2);
    EXPECT_EQ(tile.yearText(), "2001");
    // The event of 2001 was made without a picture, yet its hero still opens the page: the click
    // depends on the link, not on a picture.
    EXPECT_FALSE(tile.hero()->image());
    UiEvents::click(tile.hero(), QPointF(10, 10));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://en.wikipedia.org/wiki/2001"));
    UrlOpener::setOpenerForTesting({});

    // Width or height sets the limit. At 500 wide the side is 120 although the height of 282 would
    // allow 146; at 700 the height rules, and 146 and 104 agree with 52 percent of 282 and 200,
    // rounded down.
    EXPECT_EQ(OnThisDayTile::pictureSide({500, 282}), 120);
    EXPECT_EQ(OnThisDayTile::pictureSide({700, 282}), 146);
    EXPECT_EQ(OnThisDayTile::pictureSide({700, 200}), 104);

    const QImage image = RenderHelper::render(&tile, QSize(1200, 440));
    ViewLook::writePng(image, QStringLiteral("reading-png"), QStringLiteral("onthisday-1200x440"));
    EXPECT_NE(image.pixel(100, 120), image.pixel(600, 20));

    // A day without events shows a dash for the year and a general title, and hides the pager. The
    // render at the end has no check of its own: it runs the drawing code with no event to draw.
    OnThisDayTile empty(snapshot({}));
    EXPECT_EQ(empty.yearText(), "\u2014");
    EXPECT_EQ(empty.titleText(), "On this day");
    EXPECT_FALSE(empty.pager()->isVisibleTo(&empty));
    RenderHelper::render(&empty, QSize(600, 344));
}

#include "WidthCases.h"
#include "look/Typography.h"
#include "widgets/hackernews/HackerNewsBBSTile.h"
#include "widgets/hackernews/HackerNewsPhosphorTile.h"
#include "widgets/news/NewsTickerTile.h"

namespace {

// Stories as the feeds really send them: long headlines (Hacker News caps its titles at 80
// characters, news outlets don't), entities already decoded, long outlet names.
std::vector<NewsItem> realStories()
{
    const QString titles[] = {
        QStringLiteral("Show HN: I built a Postgres extension that turns SQL into vector searches"),
        QStringLiteral("Scientists say \u2018dark oxygen\u2019 found on the Pacific seabed could "
                       "change how we think life began \u2014 and what deep-sea mining costs"),
        QStringLiteral("The EU\u2019s AI Act: what changes for open-source models & who has to "
                       "comply by August"),
        QStringLiteral("Ask HN: How do you keep a 15-year-old Rails monolith maintainable "
                       "in 2026?"),
        QStringLiteral("Europe\u2019s heatwave pushes power prices to records as rivers run too "
                       "warm to cool France\u2019s nuclear reactors"),
    };
    const QString sources[] = {QStringLiteral("The Washington Post"),
                               QStringLiteral("BBC News \u2013 Science & Environment"),
                               QStringLiteral("Ars Technica"), QStringLiteral("Hacker News"),
                               QStringLiteral("The Guardian")};
    std::vector<NewsItem> items;
    // Five titles and five sources go round six times, and the summary is the next title, so
    // headline and summary differ. The counts fall with the index but stay positive: the last
    // story has 1400 - 40 * 29 = 240 points and 980 - 20 * 29 = 400 comments.
    for (int i = 0; i < 30; ++i) {
        NewsItem item;
        item.id = QUuid::createUuid();
        item.title = titles[i % 5];
        item.source = sources[i % 5];
        item.summary = titles[(i + 1) % 5];
        item.link = QUrl(QStringLiteral("https://example.org/%1").arg(i));
        item.date = QDateTime::currentDateTimeUtc().addSecs(-900 * i);
        item.points = 1400 - 40 * i;
        item.commentCount = 980 - 20 * i;
        item.author = QStringLiteral("throwaway_%1").arg(i);
        item.hnID = QString::number(43000000 + i);
        items.push_back(item);
    }
    return items;
}

// The longest ages the header can show, after the tile's own text.
const QDateTime fiftyNineMinutesAgo = QDateTime::currentDateTimeUtc().addSecs(-59 * 60 - 5);

// "486-dark2": the width and the look, for review image names.
QString fileTag(const WidthCases::Case& c)
{
    return QString::number(c.placement.width) + QLatin1Char('-') +
           ViewLook::Look::name(c.dark, c.offset);
}

class ReadingTilesAtBoardSizes : public ::testing::TestWithParam<WidthCases::Case> {
protected:
    // Renders the tile over a board's backdrop for the reviewer and checks its header keeps
    // the title whole beside the trailing text and the content is drawn.
    void check(TileView* tile, const char* name, WidgetKind kind)
    {
        const WidthCases::Case& c = GetParam();
        const QImage image =
            RenderHelper::renderOver(tile, c.dark ? QColor(28, 28, 32) : QColor(238, 238, 242),
                                     QSize(c.placement.width, int(TileMetrics::height(kind))));
        ViewLook::writePng(image, QStringLiteral("reading-png"),
                           QLatin1String(name) + QLatin1Char('-') + fileTag(c));
        // The middle must differ from a point near the corner, so a content area left as blank as
        // its edge fails.
        EXPECT_NE(image.pixel(c.placement.width / 2, image.height() / 2), image.pixel(2, 2)) << name;
        // The header writes titles in capitals, and equality with the full title means that it was
        // not shortened. The trailing text must hold no ellipsis, so it too has to fit beside the
        // title.
        EXPECT_EQ(tile->shownTitle(), tile->title().toUpper()) << name;
        EXPECT_FALSE(tile->shownTrailing().contains(QChar(0x2026))) << name;
    }
    const std::vector<NewsItem> items = realStories();
};

} // namespace

TEST_P(ReadingTilesAtBoardSizes, HackerNewsTiles)
{
    const ViewLook::Look look(GetParam().dark, GetParam().offset);
    HackerNewsPhosphorTile phosphor(items, HackerNewsConfig{}, "Hacker News");
    // Set before check(), which draws the tile: the age takes room in the header, and a narrow
    // tile is where that room runs out.
    phosphor.showUpdatedAge(fiftyNineMinutesAgo);
    check(&phosphor, "phosphor", WidgetKind::pulse);
    HackerNewsBBSTile bbs(items, HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::front},
                          "Hacker News");
    bbs.showUpdatedAge(fiftyNineMinutesAgo);
    check(&bbs, "bbs", WidgetKind::pulse);
}

// Every channel stays one click away, its pill whole inside the tile.
TEST_P(ReadingTilesAtBoardSizes, NewsWire)
{
    const ViewLook::Look look(GetParam().dark, GetParam().offset);
    for (const NewsChannel channel : {NewsChannel::all, NewsChannel::world}) {
        NewsTickerConfig config;
        config.channel = channel;
        NewsTickerTile wire(items, config, {});
        wire.showUpdatedAge(fiftyNineMinutesAgo);
        check(&wire, "newswire", WidgetKind::newsTicker);
        const QRect inset = wire.contentRect().adjusted(12, 0, -12, 0);
        // One less than the left edge lets the first pill start exactly on it under EXPECT_GT.
        // After that a pill has to begin past the last pixel of the one before, so they stand in
        // order without overlap. A hidden pill fails here, whereas the header test lets a narrow
        // tile leave some out.
        int previousRight = inset.left() - 1;
        for (const NewsChannelPill* pill : wire.pills()) {
            const std::string which = newsChannelShortLabel(pill->channel()).toStdString();
            EXPECT_TRUE(pill->isVisibleTo(&wire)) << which;
            EXPECT_GT(pill->x(), previousRight) << which;
            EXPECT_LE(pill->geometry().right(), inset.right()) << which;
            // A pill can be visible and inside the tile and still cut its label; comparing with
            // neededWidth() catches that.
            EXPECT_GE(pill->width(), pill->neededWidth()) << which;
            previousRight = pill->geometry().right();
        }
        // "ON THE WIRE" is whole or left out.
        const NewsWireText* caption = wire.tickerCaption();
        if (caption->isVisibleTo(&wire)) {
            // The natural width can be a fraction while a widget's width is whole, so it is
            // rounded up before the two are compared.
            EXPECT_GE(caption->width(), std::ceil(caption->naturalWidth()));
        }
    }
}

TEST_P(ReadingTilesAtBoardSizes, OnThisDay)
{
    const ViewLook::Look look(GetParam().dark, GetParam().offset);
    OnThisDayTile day(snapshot({event(1969, "Apollo 11 lands on the Moon", true),
                                event(1815, "Two"), event(2001, "Three")}));
    check(&day, "onthisday", WidgetKind::onThisDay);
}

// Runs each TEST_P of the fixture once for each entry of WidthCases::all(); WidthCases::name
// supplies the last part of the test's name, which tells the placements apart when one fails.
INSTANTIATE_TEST_SUITE_P(Placements, ReadingTilesAtBoardSizes,
                         ::testing::ValuesIn(WidthCases::all()), WidthCases::name);

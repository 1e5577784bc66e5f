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
#include <QDir>
#include <QImageWriter>

namespace {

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
    tile.canRotate = [] { return true; };
    std::vector<QString> shown;
    for (int tick = 0; tick < 3; ++tick) {
        tile.rotationTick();
        shown.push_back(tile.titleText());
    }
    EXPECT_EQ(shown, (std::vector<QString>{"Two", "Three", "One"}));

    UiEvents::enter(&tile);
    tile.rotationTick();
    EXPECT_EQ(tile.currentIndex(), 0);
    UiEvents::leave(&tile);
    tile.canRotate = [] { return false; }; // minimised or covered
    tile.rotationTick();
    EXPECT_EQ(tile.currentIndex(), 0);
}

TEST(OnThisDayTileTest, TheTimelineListsTheOthersOldestFirst)
{
    OnThisDayTile tile(snapshot({event(2000, "A"), event(1900, "B"), event(1950, "C"),
                                 event(1900, "D"), event(1800, "E"), event(1700, "F")}));
    EXPECT_EQ(years(tile.currentOthers()), (std::vector<qint64>{1800, 1900, 1900, 1950}));
    tile.canRotate = [] { return true; };
    tile.rotationTick();
    EXPECT_EQ(years(tile.currentOthers()), (std::vector<qint64>{1700, 1800, 1900, 1950, 2000}));
    EXPECT_EQ(tile.currentOthers()[2].title, "D") << "equal years keep their order";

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
                const qreal needed = label->neededHeight(label->width());
                const qreal two = label->linesHeight(2);
                const std::string at = std::to_string(width) + " " +
                                       ViewLook::Look::name(dark, offset).toStdString() + " " +
                                       title.toStdString();
                EXPECT_GE(label->height(), std::min(needed, two)) << at;
                EXPECT_LE(label->x() + label->width(), tile.contentRect().right() + 1) << at;
            }
        }
    }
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
    EXPECT_EQ(pager->indexAt(15.9), 1);
    EXPECT_EQ(pager->indexAt(4.5), 0);
    UiEvents::click(pager, QPointF(17, 5));
    EXPECT_EQ(tile.currentIndex(), 2);
    EXPECT_EQ(tile.yearText(), "2001");
    EXPECT_FALSE(tile.hero()->image());
    UiEvents::click(tile.hero(), QPointF(10, 10));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://en.wikipedia.org/wiki/2001"));
    UrlOpener::setOpenerForTesting({});

    EXPECT_EQ(OnThisDayTile::pictureSide({500, 282}), 120);
    EXPECT_EQ(OnThisDayTile::pictureSide({700, 282}), 146);
    EXPECT_EQ(OnThisDayTile::pictureSide({700, 200}), 104);

    const QImage image = RenderHelper::render(&tile, QSize(1200, 440));
    ViewLook::writePng(image, QStringLiteral("reading-png"), QStringLiteral("onthisday-1200x440"));
    EXPECT_NE(image.pixel(100, 120), image.pixel(600, 20));

    OnThisDayTile empty(snapshot({}));
    EXPECT_EQ(empty.yearText(), "\u2014");
    EXPECT_EQ(empty.titleText(), "On this day");
    EXPECT_FALSE(empty.pager()->isVisibleTo(&empty));
    RenderHelper::render(&empty, QSize(600, 344));
}

#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "widgets/hackernews/HackerNewsBBSTile.h"
#include "widgets/hackernews/HackerNewsPhosphorTile.h"
#include "widgets/news/NewsTickerTile.h"

// Every reading tile at the widths the board gives spans 3, 4 and 6, in every look, for the
// reviewer; each render must draw its content, not leave the card blank.
TEST(ReadingTilesAtBoardSizes, RenderAtEverySpan)
{
    std::vector<NewsItem> items;
    for (int i = 0; i < 14; ++i) {
        NewsItem item;
        item.title =
            QStringLiteral("A headline long enough to wrap over two lines, number %1").arg(i);
        item.source = QStringLiteral("Outlet %1").arg(i % 5);
        item.link = QUrl(QStringLiteral("https://example.org/%1").arg(i));
        item.date = QDateTime::currentDateTimeUtc().addSecs(-900 * i);
        item.points = 400 - 20 * i;
        item.commentCount = 90 - i;
        item.author = "someone";
        item.hnID = QString::number(40000 + i);
        items.push_back(item);
    }
    for (const auto& [dark, offset] : ViewLook::Look::all) {
        const ViewLook::Look look(dark, offset);
        for (const int width : BoardWidths::tileWidths()) {
            const auto save = [&](QWidget* tile, const char* name, WidgetKind kind) {
                const QImage image = RenderHelper::renderOver(
                    tile, dark ? QColor(28, 28, 32) : QColor(238, 238, 242),
                    QSize(width, int(TileMetrics::height(kind))));
                ViewLook::writePng(image, QStringLiteral("reading-png"),
                                   QStringLiteral("%1-%2-%3")
                                       .arg(QLatin1String(name))
                                       .arg(width)
                                       .arg(ViewLook::Look::name(dark, offset)));
                EXPECT_NE(image.pixel(width / 2, image.height() / 2), image.pixel(2, 2)) << name;
            };
            HackerNewsPhosphorTile phosphor(items, HackerNewsConfig{}, "Hacker News");
            save(&phosphor, "phosphor", WidgetKind::pulse);
            HackerNewsBBSTile bbs(
                items, HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::front}, "Hacker News");
            save(&bbs, "bbs", WidgetKind::pulse);
            NewsTickerTile wire(items, NewsTickerConfig{}, {});
            save(&wire, "newswire", WidgetKind::newsTicker);
            OnThisDayTile day(snapshot({event(1969, "Apollo 11 lands on the Moon", true),
                                        event(1815, "Two"), event(2001, "Three")}));
            save(&day, "onthisday", WidgetKind::onThisDay);
        }
    }
}

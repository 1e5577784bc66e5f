#include "JsonTypeCases.h"

#include "model/HackerNewsTypes.h"
#include "model/NewsTickerTypes.h"
#include "model/NewsTypes.h"
#include "model/NewsWireTypes.h"

#include <gtest/gtest.h>

using namespace typecases;

TEST(NewsTypes, JsonForms)
{
    const QJsonValue feed = fixture("news-item-feed.json");
    const QJsonValue story = fixture("news-item-hn.json");
    const QJsonValue comment = at(story, "hnComments[0]");
    run({
        reads("feed item", as<NewsItem>(), feed),
        reads("Hacker News story with comments", as<NewsItem>(), story),
        reads("item without date, summary and picture", as<NewsItem>(),
              without(without(without(feed, "date"), "summary"), "imageURL")),
        reads("null date counts as missing", as<NewsItem>(), with(feed, "date", QJsonValue()),
              without(feed, "date")),
        fails("item without id", as<NewsItem>(), without(feed, "id"), "", R"(key "id")"),
        fails("item without link", as<NewsItem>(), without(feed, "link"), "", R"(key "link")"),
        fails("id that is no UUID", as<NewsItem>(), with(feed, "id", "42"), "id", "UUID"),
        fails("link that is no URL", as<NewsItem>(), with(feed, "link", ""), "link", "URL"),
        fails("fractional points", as<NewsItem>(), with(story, "points", 4.5), "points", wrongType),
        fails("points beyond 64 bits", as<NewsItem>(), with(story, "points", 1e19), "points"),
        fails("bad comment fails the item", as<NewsItem>(), with(story, "hnComments[1].depth", "1"),
              "hnComments[1].depth", wrongType),
        reads("comment", as<HackerNewsComment>(), comment),
        reads("comment without date", as<HackerNewsComment>(), without(comment, "date")),
        fails("comment without depth", as<HackerNewsComment>(), without(comment, "depth"), "",
              R"(key "depth")"),
        fails("comment text as number", as<HackerNewsComment>(), with(comment, "text", 3), "text",
              wrongType),
        reads("Hacker News settings", as<HackerNewsConfig>(),
              parse(R"({"style":"bbs","tab":"new"})")),
        reads("empty Hacker News settings", as<HackerNewsConfig>(), parse("{}"),
              parse(R"({"style":"phosphor","tab":"front"})")),
        reads("null style", as<HackerNewsConfig>(), parse(R"({"style":null,"tab":"best"})"),
              parse(R"({"style":"phosphor","tab":"best"})")),
        fails("unknown tab", as<HackerNewsConfig>(), parse(R"({"tab":"top"})"), "tab", unknownCase),
        fails("style in capitals", as<HackerNewsConfig>(), parse(R"({"style":"BBS"})"), "style",
              unknownCase),
        fails("tab as number", as<HackerNewsConfig>(), parse(R"({"tab":1})"), "tab", wrongType),
        reads("news wire settings", as<NewsTickerConfig>(),
              parse(R"({"channel":"science","rotateSeconds":5,"showsSummary":false})")),
        reads("empty news wire settings", as<NewsTickerConfig>(), parse("{}"),
              parse(R"({"channel":"all","rotateSeconds":120,"showsSummary":true})")),
        fails("channel in capitals", as<NewsTickerConfig>(), parse(R"({"channel":"WORLD"})"),
              "channel", unknownCase),
        fails("fractional rotation", as<NewsTickerConfig>(), parse(R"({"rotateSeconds":1.5})"),
              "rotateSeconds", wrongType),
        fails("summary switch as text", as<NewsTickerConfig>(), parse(R"({"showsSummary":"yes"})"),
              "showsSummary", wrongType),
    });
}

TEST(NewsTypes, FeedItemWritesNoStoryKeys)
{
    auto item = json::decode<NewsItem>(fixture("news-item-feed.json"));
    item.imageURL.reset();
    const QJsonObject out = json::encode(item).toObject();
    for (const char* key :
         {"imageURL", "points", "commentCount", "author", "domain", "hnID", "hnComments"})
        EXPECT_FALSE(out.contains(QLatin1String(key))) << key;
    EXPECT_EQ(item.id, QUuid::fromString(QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301")));
}

TEST(NewsTypes, RelativeTime)
{
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), utc);
    const struct {
        QDateTime date;
        const char* text;
    } cases[] = {
        {now, "in 0 sec."},
        {now.addSecs(-30), "30 sec. ago"},
        {now.addSecs(-5 * 60 - 59), "5 min. ago"},
        {now.addSecs(-150 * 60), "2 hr. ago"},
        {now.addDays(-1), "1 day ago"},
        {now.addDays(-3).addSecs(-3600), "3 days ago"},
        {now.addDays(-12), "1 wk. ago"},
        {now.addMonths(-2).addDays(-3), "2 mo. ago"},
        {now.addYears(-2), "2 yr. ago"},
        {now.addSecs(600), "in 10 min."},
        {now.addDays(2), "in 2 days"},
    };
    for (const auto& c : cases) {
        NewsItem item;
        item.date = c.date;
        EXPECT_EQ(item.relativeTime(now, utc).toStdString(), c.text);
    }
    EXPECT_EQ(NewsItem().relativeTime(now, utc).toStdString(), "new");

    // Calendar units count in the given zone: across the spring clock change in Berlin, noon
    // to noon is a day there although only 23 hours pass.
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime before(QDate(2024, 3, 30), QTime(12, 0), berlin);
    const QDateTime after(QDate(2024, 3, 31), QTime(12, 0), berlin);
    EXPECT_EQ(abbreviatedRelativeTime(before, after, berlin).toStdString(), "1 day ago");
    EXPECT_EQ(abbreviatedRelativeTime(before, after, utc).toStdString(), "23 hr. ago");
}

TEST(NewsTypes, EnumerationsAndEquality)
{
    EXPECT_EQ(json::enumName(HackerNewsTab::new_), QStringLiteral("new"));
    EXPECT_EQ(json::allCases<HackerNewsTab>(),
              (std::vector{HackerNewsTab::front, HackerNewsTab::new_, HackerNewsTab::ask,
                           HackerNewsTab::show, HackerNewsTab::best}));
    EXPECT_EQ(json::allCases<HackerNewsStyle>(),
              (std::vector{HackerNewsStyle::phosphor, HackerNewsStyle::bbs}));

    const struct {
        NewsChannel channel;
        const char* key;
        const char* title;
        const char* label;
    } channels[] = {
        {NewsChannel::all, "all", "All", "ALL"},
        {NewsChannel::tech, "tech", "Tech", "TECH"},
        {NewsChannel::science, "science", "Science", "SCI"},
        {NewsChannel::design, "design", "Design", "DESIGN"},
        {NewsChannel::world, "world", "World", "WORLD"},
    };
    std::vector<NewsChannel> order;
    for (const auto& c : channels) {
        order.push_back(c.channel);
        EXPECT_EQ(json::enumFromName<NewsChannel>(QLatin1String(c.key)), c.channel);
        EXPECT_EQ(newsChannelTitle(c.channel), QLatin1String(c.title));
        EXPECT_EQ(newsChannelShortLabel(c.channel), QLatin1String(c.label));
    }
    EXPECT_EQ(json::allCases<NewsChannel>(), order);
    EXPECT_FALSE(json::enumFromName<NewsChannel>(QStringLiteral("WORLD")));
    EXPECT_FALSE(json::enumFromName<NewsChannel>(QString()));

    const auto comment =
        json::decode<HackerNewsComment>(at(fixture("news-item-hn.json"), "hnComments[0]"));
    auto deeper = comment;
    deeper.depth = 1;
    EXPECT_NE(comment, deeper);
    auto undated = comment;
    undated.date.reset();
    EXPECT_NE(comment, undated);
}

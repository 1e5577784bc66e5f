/*
 * Checks the news item, Hacker News and news wire types: their JSON forms, their relative times
 * and the names of their enumerations. Items and comments are decoded from fixtures, and the JSON
 * table varies these one path at a time, while settings are short literals. The remaining tests
 * call the types directly, after decoding where they need a filled value. Time is passed in as an
 * argument, so no result depends on the system clock.
 */
#include "TypeCaseTable.h"

#include "model/HackerNewsTypes.h"
#include "model/NewsTickerTypes.h"
#include "model/NewsTypes.h"
#include "model/NewsWireTypes.h"

#include <gtest/gtest.h>

using namespace typecases;

// Settings and items treat gaps differently. A setting that is missing or null falls back to its
// default, so empty news wire settings become channel all, 120 seconds and a visible summary,
// whereas an item without id or link is refused. The default covers gaps, not bad values: an
// unknown tab or a rotation of 1.5 still fails.
TEST(NewsTypes, JsonForms)
{
    const QJsonValue feed = fixture("news-item-feed.json");
    const QJsonValue story = fixture("news-item-hn.json");
    // The comment is cut out of the story so that it can be tested alone, where error paths start
    // at the comment itself: depth here, but hnComments[1].depth inside the story.
    const QJsonValue comment = at(story, "hnComments[0]");
    // The value 1e19 is a whole number, so it is refused for its size and not for a fraction: the
    // largest signed 64-bit integer is about 9.22e18. Where an argument follows the path, it
    // narrows down the expected reason.
    run({
        same<NewsItem>("feed item", feed),
        same<NewsItem>("Hacker News story with comments", story),
        same<NewsItem>("item without date, summary and picture",
                       without(without(without(feed, "date"), "summary"), "imageURL")),
        gives<NewsItem>("null date counts as missing", with(feed, "date", QJsonValue()),
                        without(feed, "date")),
        missing<NewsItem>("item without id", without(feed, "id"), "id"),
        missing<NewsItem>("item without link", without(feed, "link"), "link"),
        fails<NewsItem>("id that is no UUID", with(feed, "id", "42"), "id", "UUID"),
        fails<NewsItem>("link that is no URL", with(feed, "link", ""), "link", "URL"),
        fails<NewsItem>("fractional points", with(story, "points", 4.5), "points", wrongType),
        fails<NewsItem>("points beyond 64 bits", with(story, "points", 1e19), "points"),
        fails<NewsItem>("bad comment fails the item", with(story, "hnComments[1].depth", "1"),
                        "hnComments[1].depth", wrongType),
        same<HackerNewsComment>("comment", comment),
        same<HackerNewsComment>("comment without date", without(comment, "date")),
        missing<HackerNewsComment>("comment without depth", without(comment, "depth"), "depth"),
        fails<HackerNewsComment>("comment text as number", with(comment, "text", 3), "text",
                                 wrongType),
        same<HackerNewsConfig>("Hacker News settings", parse(R"({"style":"bbs","tab":"new"})")),
        gives<HackerNewsConfig>("empty Hacker News settings", parse("{}"),
                                parse(R"({"style":"phosphor","tab":"front"})")),
        gives<HackerNewsConfig>("null style", parse(R"({"style":null,"tab":"best"})"),
                                parse(R"({"style":"phosphor","tab":"best"})")),
        fails<HackerNewsConfig>("unknown tab", parse(R"({"tab":"top"})"), "tab", unknownCase),
        fails<HackerNewsConfig>("style in capitals", parse(R"({"style":"BBS"})"), "style",
                                unknownCase),
        fails<HackerNewsConfig>("tab as number", parse(R"({"tab":1})"), "tab", wrongType),
        same<NewsTickerConfig>(
            "news wire settings",
            parse(R"({"channel":"science","rotateSeconds":5,"showsSummary":false})")),
        gives<NewsTickerConfig>(
            "empty news wire settings", parse("{}"),
            parse(R"({"channel":"all","rotateSeconds":120,"showsSummary":true})")),
        fails<NewsTickerConfig>("channel in capitals", parse(R"({"channel":"WORLD"})"), "channel",
                                unknownCase),
        fails<NewsTickerConfig>("fractional rotation", parse(R"({"rotateSeconds":1.5})"),
                                "rotateSeconds", wrongType),
        fails<NewsTickerConfig>("summary switch as text", parse(R"({"showsSummary":"yes"})"),
                                "showsSummary", wrongType),
    });
}

// Unset optional fields have to be left out of the object, not written as null, since contains
// would also be true for a key that holds null.
TEST(NewsTypes, FeedItemWritesNoStoryKeys)
{
    auto item = json::decode<NewsItem>(fixture("news-item-feed.json"));
    // A feed item may carry a picture of its own, so it is cleared here to have its key checked
    // together with the story keys.
    item.imageURL.reset();
    const QJsonObject out = json::encode(item).toObject();
    for (const char* key :
         {"imageURL", "points", "commentCount", "author", "domain", "hnID", "hnComments"})
        EXPECT_FALSE(out.contains(QLatin1String(key))) << key;
    EXPECT_EQ(item.id, QUuid::fromString(QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301")));
}

// The largest unit that fits is used and the remainder is dropped: 5 minutes 59 seconds gives 5
// min., 150 minutes give 2 hr. and 12 days give 1 wk. An age of zero takes the future form, "in 0
// sec.".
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
    // An item without a date has no age to count and gets a fixed word.
    EXPECT_EQ(NewsItem().relativeTime(now, utc).toStdString(), "new");

    // Calendar units count in the given zone: across the spring clock change in Berlin, noon
    // to noon is a day there although only 23 hours pass.
    const QTimeZone berlin("Europe/Berlin");
    // Berlin goes from UTC+1 to UTC+2 in the night between these two dates, so noon is 11:00 UTC
    // on the first day and 10:00 UTC on the second.
    const QDateTime before(QDate(2024, 3, 30), QTime(12, 0), berlin);
    const QDateTime after(QDate(2024, 3, 31), QTime(12, 0), berlin);
    // Both calls get the same two instants; the zone argument alone decides between a calendar day
    // and 23 hours.
    EXPECT_EQ(abbreviatedRelativeTime(before, after, berlin).toStdString(), "1 day ago");
    EXPECT_EQ(abbreviatedRelativeTime(before, after, utc).toStdString(), "23 hr. ago");
}

TEST(NewsTypes, EnumerationsAndEquality)
{
    EXPECT_EQ(json::enumName(HackerNewsTab::new_), QStringLiteral("new"));
    // The extra parentheses keep the macro from splitting the braced list at its commas. The
    // comparison includes the order of the cases, not just their presence.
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
    // Collecting the channels from the table ties it to the enumeration: a channel that is added,
    // removed or moved in one place but not in the other fails the comparison after the loop.
    std::vector<NewsChannel> order;
    for (const auto& c : channels) {
        order.push_back(c.channel);
        EXPECT_EQ(json::enumFromName<NewsChannel>(QLatin1String(c.key)), c.channel);
        EXPECT_EQ(newsChannelTitle(c.channel), QLatin1String(c.title));
        EXPECT_EQ(newsChannelShortLabel(c.channel), QLatin1String(c.label));
    }
    EXPECT_EQ(json::allCases<NewsChannel>(), order);
    // WORLD is the short label of a channel, not its key, so the lookup must return nothing for
    // it.
    EXPECT_FALSE(json::enumFromName<NewsChannel>(QStringLiteral("WORLD")));
    EXPECT_FALSE(json::enumFromName<NewsChannel>(QString()));

    const auto comment =
        json::decode<HackerNewsComment>(at(fixture("news-item-hn.json"), "hnComments[0]"));
    // Each copy differs from the original in one field, which shows that this field takes part in
    // the comparison. That needs a fixture comment that has a date and a depth other than 1.
    auto deeper = comment;
    deeper.depth = 1;
    EXPECT_NE(comment, deeper);
    auto undated = comment;
    undated.date.reset();
    EXPECT_NE(comment, undated);
}

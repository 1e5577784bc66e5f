/*
 * Checks how Hacker News stories are fetched, parsed, sorted and cleaned, without touching the
 * network. The fixture points the search host at a local server, so a test first routes canned
 * answers there, then calls fetch, then looks at the returned stories or at the requests the
 * server recorded. Parsing, entity decoding and the front page check are also called directly,
 * with no server involved. Failures arrive as ServiceError and are compared by their message.
 */
#include "widgets/hackernews/HackerNewsService.h"

#include "services/ServiceError.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace {

// The server member is built before the constructor body runs, so its base URL is ready when the
// hosts are set. Item links are expected to start with the made-up site host set here.
class HackerNewsServiceTest : public ::testing::Test {
protected:
    FixtureServer server;
    TempHome home;
    HackerNewsServiceTest()
    {
        home.setHosts(QJsonObject{{"hackerNewsSearch", server.baseUrl()},
                                  {"hackerNewsSite", "https://news.example"}});
    }
};

// Turns the outcome of a call into text that one EXPECT_EQ can compare. Only ServiceError is
// caught; another exception type passes through and fails the test.
std::string errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ServiceError& e) {
        return e.errorDescription().toStdString();
    }
    return "no error";
}

// Has no fraction of a second, so it can be compared directly with dates parsed from whole
// seconds.
const QDateTime whole = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());

} // namespace

TEST_F(HackerNewsServiceTest, EveryTabAsksForItsPathAndQuery)
{
    struct Case {
        HackerNewsTab tab;
        int limit;
        std::string path, hits, tags, filters;
    };
    // The limit is held between 1 and 50: 0 and -3 ask for 1, 80 asks for 50. The best tab goes
    // back seven days, 1700000000 - 604800 = 1699395200.
    const std::vector<Case> cases{
        {HackerNewsTab::front, 20, "/api/v1/search", "20", "front_page", ""},
        {HackerNewsTab::new_, 0, "/api/v1/search_by_date", "1", "story", ""},
        {HackerNewsTab::ask, -3, "/api/v1/search", "1", "ask_hn", ""},
        {HackerNewsTab::show, 80, "/api/v1/search", "50", "show_hn", ""},
        {HackerNewsTab::best, 20, "/api/v1/search", "20", "story",
         "created_at_i>1699395200,points>50"},
    };
    // An empty list of hits is a readable answer, so fetch sends its request and then reports that
    // there is no data. The loop below expects that message for every tab.
    server.fallback([](const FixtureServer::Request&) {
        FixtureServer::Response r;
        r.body = R"({"hits":[]})";
        return r;
    });
    // The fraction of the current second is dropped before the week is taken off.
    const QDateTime now = whole.addMSecs(900);
    for (const auto& c : cases) {
        // Requests pile up on the server across cases; clearing them lets the count below stand
        // for this case alone.
        server.clearRequests();
        EXPECT_EQ(errorOf([&] { HackerNewsService::fetch(c.tab, c.limit, now); }),
                  "No data available right now.");
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, c.path);
        EXPECT_EQ(requests[0].param("hitsPerPage"), c.hits);
        EXPECT_EQ(requests[0].param("tags"), c.tags);
        EXPECT_EQ(requests[0].param("numericFilters"), c.filters);
        // Query order: the page size first, then the tag.
        EXPECT_EQ(requests[0].target.find("hitsPerPage"), requests[0].path.size() + 1);
    }
}

TEST_F(HackerNewsServiceTest, HitsBecomeStoriesSortedByPointsAndTheBadOnesAreDropped)
{
    server.routeFixture("/api/v1/search", "hackernews/search.json");
    const auto items = HackerNewsService::fetch(HackerNewsTab::front, 20, whole);

    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.push_back(item.title.toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Show HN: A thing", "Ask HN: What A?",
                                                "Plain & simple", "Script link", "Inner www"}));

    const NewsItem& show = items[0];
    // The link is the item page on the configured site, built from the story's id.
    EXPECT_EQ(show.link, QUrl("https://news.example/item?id=3"));
    EXPECT_EQ(show.domain, "show hn");
    EXPECT_EQ(show.author, "hn");
    EXPECT_EQ(show.commentCount, 0);
    EXPECT_FALSE(show.date);
    // 44 repeats of five characters make 220. Trimming takes the last space, so the ellipsis
    // follows the word directly.
    EXPECT_EQ(show.summary, (QString("word ").repeated(44).trimmed() + QChar(0x2026)));
    // No comments to read: no item request and no comment list at all.
    EXPECT_FALSE(show.hnComments);
    EXPECT_TRUE(server.requests("/api/v1/items/3").empty());

    EXPECT_EQ(items[1].domain, "ask hn");
    EXPECT_EQ(items[1].source, "Hacker News");
    EXPECT_EQ(items[1].hnID, "2");
    EXPECT_EQ(items[2].link, QUrl("https://www.example.com/a"));
    EXPECT_EQ(items[2].domain, "example.com");
    EXPECT_EQ(items[2].date, whole);
    EXPECT_EQ(items[2].points, 100);
    // A link that is no web address is replaced by the story's item page.
    EXPECT_EQ(items[3].link, QUrl("https://news.example/item?id=7"));
    EXPECT_EQ(items[3].domain, "news.example");
    // Only a leading "www." goes.
    EXPECT_EQ(items[4].domain, "news.www.example.org");
    EXPECT_EQ(items[4].commentCount, 0);
}

TEST_F(HackerNewsServiceTest, NewestFirstForTheNewTabUndatedLast)
{
    // The times are 10:00 and 11:00 on the first day of 1970. Story b has no date and story c no
    // points, so each sort order meets one missing value.
    const QByteArray body = R"({"hits":[
        {"objectID":"a","title":"ten","created_at_i":36000,"points":9},
        {"objectID":"b","title":"none","points":50},
        {"objectID":"c","title":"eleven","created_at_i":39600}]})";
    const auto order = [&](HackerNewsTab tab) {
        std::vector<std::string> ids;
        for (const auto& item : HackerNewsService::storiesFromSearch(body, tab))
            ids.push_back(item.hnID->toStdString());
        return ids;
    };
    EXPECT_EQ(order(HackerNewsTab::new_), (std::vector<std::string>{"c", "a", "b"}));
    // The same body sorted by points gives 50, then 9, then the story without points.
    EXPECT_EQ(order(HackerNewsTab::best), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(HackerNewsServiceTest, TheLeadStoryGetsEightCommentsTwoLevelsDeep)
{
    server.routeFixture("/api/v1/search_by_date", "hackernews/lead.json");
    server.routeFixture("/api/v1/items/99", "hackernews/item.json");
    const auto items = HackerNewsService::fetch(HackerNewsTab::new_, 20, whole);
    // The comment list is optional, so it must be known to exist before it is read below.
    ASSERT_TRUE(items[0].hnComments);
    // Each entry joins author and depth, so one comparison covers the order of the flat list, its
    // nesting and its length of eight.
    std::vector<std::string> walk;
    for (const auto& c : *items[0].hnComments)
        walk.push_back(c.author.toStdString() + ":" + std::to_string(c.depth));
    // The node with a text id is left out; the deleted comment adds nothing but its reply.
    EXPECT_EQ(walk, (std::vector<std::string>{"t1:0", "r11:1", "r12:1", "r13:1", "r14:1", "r21:1",
                                              "t2:0", "r31:1"}));
    EXPECT_EQ(items[0].hnComments->front().text, "Top one");
    EXPECT_EQ(items[0].hnComments->front().id, "10");
    EXPECT_EQ((*items[0].hnComments)[6].text, "Top \"two\"");
}

TEST_F(HackerNewsServiceTest, FailuresKeepTheirMessages)
{
    FixtureServer::Response unavailable;
    unavailable.status = 503;
    server.route("/api/v1/search", unavailable);
    EXPECT_EQ(errorOf([] { HackerNewsService::fetch(HackerNewsTab::front, 20); }),
              "Server returned 503.");

    FixtureServer::Response noHits;
    // Valid JSON without a "hits" key counts as unreadable, unlike an empty "hits" list, which
    // means no data.
    noHits.body = R"({"nbHits":0})";
    // Routing the same path again replaces the 503 answer set above; the ask tab uses the same
    // search path as the front tab.
    server.route("/api/v1/search", noHits);
    EXPECT_EQ(errorOf([] { HackerNewsService::fetch(HackerNewsTab::ask, 20); }),
              "Couldn't read the response.");

    // A failing thread leaves the lead story with an empty comment list.
    server.routeFixture("/api/v1/search_by_date", "hackernews/lead.json");
    server.route("/api/v1/items/99", unavailable);
    const auto items = HackerNewsService::fetch(HackerNewsTab::new_, 20);
    ASSERT_TRUE(items[0].hnComments);
    // Present but empty differs from absent: the story with no comments to read in the earlier
    // test has no list at all.
    EXPECT_TRUE(items[0].hnComments->empty());
}

TEST(HackerNewsTextTest, EntitiesAndTags)
{
    // What cannot be decoded stays exactly as written. 0x110000 is one past the last Unicode code
    // point, "&chips;" is no known name, and a bare ampersand is plain text.
    const std::vector<std::pair<QString, QString>> cases{
        {"&#x41;", "A"},
        {"&#65;", "A"},
        {"&#X41;", "&#X41;"},     // only a lower-case x marks hexadecimal
        {"&#6A;", "&#6A;"},       // a decimal reference with a letter
        {"&#xD800;", "&#xD800;"}, // a surrogate
        {"&#x110000;", "&#x110000;"},
        {"&amp;lt;b&amp;gt;", "&lt;b&gt;"}, // escaped twice: decoded once
        {"&quot;&apos;&#x27;&#39;&#x2F;&#47;&nbsp;&hellip;&mdash;&ndash;&copy;",
         "\"'''// \u2026\u2014\u2013\u00A9"},
        {"&rsquo;&lsquo;&ldquo;&rdquo;", "\u2019\u2018\u201C\u201D"},
        {"fish &chips; &", "fish &chips; &"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(HackerNewsService::decodeEntities(in), out) << in.toStdString();

    // Tags act as word breaks, runs of white space shrink to one space, and the ends are trimmed.
    EXPECT_EQ(HackerNewsService::cleanText("<p>one</p>\n\n<p>two<br>three</p> "), "one two three");
    // Tags are removed before entities are decoded. In the other order the decoded "<script>"
    // would itself be taken for a tag and vanish.
    EXPECT_EQ(HackerNewsService::cleanText("&lt;script&gt;"), "<script>");
}

TEST(HackerNewsFrontPageTest, OnlyTheFrontPageFeedIsReadFromTheSearchService)
{
    // The id is new each time and the name is fixed, so the answers below can differ only through
    // the URL.
    const auto feed = [](const QString& url) {
        return WidgetConfig::Feed{QUuid::createUuid(), "Feed", url};
    };
    EXPECT_TRUE(HackerNewsService::isDefaultFrontPage(
        feed(WidgetConfig::defaultPulseFeed().url.toUpper())));
    // Letter case in the host and the query string are ignored. The two URLs that follow each get
    // one part wrong, first the path, then the host.
    EXPECT_TRUE(
        HackerNewsService::isDefaultFrontPage(feed("https://HNRSS.org/frontpage?points=50")));
    EXPECT_FALSE(HackerNewsService::isDefaultFrontPage(feed("https://hnrss.org/newest")));
    EXPECT_FALSE(HackerNewsService::isDefaultFrontPage(feed("https://example.com/frontpage")));
}

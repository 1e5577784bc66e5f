/*
 * Checks which outlets each news channel lists, and what a fetch keeps of the feeds they deliver.
 * The lists are compared directly, without a server. For the fetch, the host settings send the
 * outlets to slugs on one local server, which answers with generated RSS, and the merged items are
 * then counted and inspected. The cleaning step is also called alone, with a story worse than
 * those feeds contain.
 */
#include "widgets/news/NewsTickerService.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

std::vector<std::string> names(NewsChannel channel)
{
    std::vector<std::string> out;
    for (const auto& feed : NewsTickerService::sources(channel))
        out.push_back(feed.name.toStdString());
    return out;
}

// Each pair is the name of a host setting and the path under which the local server plays that
// outlet.
const std::vector<std::pair<const char*, const char*>> hostNames{
    {"newsTheVerge", "verge"},     {"newsArsTechnica", "ars"},      {"newsEngadget", "engadget"},
    {"news9to5Mac", "ninetofive"}, {"newsTheRegister", "register"}, {"newsDezeen", "dezeen"},
    {"newsCreativeBoom", "boom"},  {"newsDesignMilk", "milk"},      {"newsColossal", "colossal"},
};

// Builds a feed of count stories. The index becomes the second digit of the hour, so story 3 is
// dated 13:00, and count must stay at 10 or below for valid dates. With no link given, each story
// gets its own https address; otherwise all share the one passed in. The picture address is
// deliberately ftp.
std::string rss(const std::string& slug, int count, const std::string& link = "")
{
    std::string body = "<rss version=\"2.0\"><channel><title>" + slug + "</title>";
    for (int i = 0; i < count; ++i) {
        body += "<item><title>" + slug + " story " + std::to_string(i) + "</title><link>" +
                (link.empty() ? "https://" + slug + ".example/" + std::to_string(i) : link) +
                "</link><pubDate>Tue, 05 Mar 2024 1" + std::to_string(i) +
                ":00:00 GMT</pubDate><enclosure url=\"ftp://" + slug +
                ".example/p.jpg\" type=\"image/jpeg\"/></item>";
    }
    return body + "</channel></rss>";
}

} // namespace

TEST(NewsTickerServiceTest, ChannelsListTheirOutletsInOrder)
{
    // The vectors are compared as a whole, so a changed order fails just like a missing outlet.
    EXPECT_EQ(names(NewsChannel::all),
              (std::vector<std::string>{"The Verge", "Ars Technica", "Engadget", "ScienceDaily",
                                        "Phys.org", "NASA", "Dezeen", "Creative Boom", "Colossal",
                                        "BBC World", "NPR", "Al Jazeera", "Variety", "Stereogum"}));
    EXPECT_EQ(names(NewsChannel::tech),
              (std::vector<std::string>{"The Verge", "Ars Technica", "Engadget", "9to5Mac",
                                        "The Register"}));
    EXPECT_EQ(
        names(NewsChannel::science),
        (std::vector<std::string>{"ScienceDaily", "Phys.org", "MIT News", "NASA", "NASA Science"}));
    EXPECT_EQ(names(NewsChannel::design),
              (std::vector<std::string>{"Dezeen", "Creative Boom", "Design Milk", "Colossal"}));
    EXPECT_EQ(names(NewsChannel::world),
              (std::vector<std::string>{"BBC World", "NPR", "Al Jazeera", "DW"}));

    const auto tech = NewsTickerService::sources(NewsChannel::tech);
    EXPECT_EQ(tech[4].url, "https://www.theregister.com/headlines.atom");
    // The same outlet gets a new id at each call, so ids from two calls must not be matched with
    // each other.
    EXPECT_NE(tech[0].id, NewsTickerService::sources(NewsChannel::tech)[0].id);
    const auto science = NewsTickerService::sources(NewsChannel::science);
    // The two NASA feeds have to come from different hosts.
    EXPECT_NE(QUrl(science[3].url).host(), QUrl(science[4].url).host());
    EXPECT_EQ(NewsTickerService::wireAccent(NewsChannel::world),
              QColor::fromRgbF(0.4, 0.92, 0.82, 1.0));
    EXPECT_EQ(NewsTickerService::backdropBottom(NewsChannel::design),
              QColor::fromRgbF(0.06, 0.032, 0.03, 1.0));
}

TEST(NewsTickerServiceTest, TwoStoriesPerOutletOutsideAllAndOnlyWebLinks)
{
    FixtureServer server;
    TempHome home;
    QJsonObject hosts;
    // The service adds its own path to this base, so Dezeen's feed is requested at /dezeen/feed/.
    for (const auto& [service, slug] : hostNames)
        hosts.insert(service, server.baseUrl() + "/" + slug);
    home.setHosts(hosts);
    const auto feed = [](std::string body) {
        FixtureServer::Response r;
        r.body = std::move(body);
        r.contentType = "application/rss+xml";
        return r;
    };
    // Four outlets cover the cases: more stories than the limit of two, stories with unusable
    // links, fewer stories than the limit, and a server error.
    server.route("/dezeen/feed/", feed(rss("dezeen", 4)));
    server.route("/boom/feed/", feed(rss("boom", 3, "javascript:alert(1)")));
    server.route("/milk/feed/", feed(rss("milk", 1)));
    FixtureServer::Response gone;
    gone.status = 404;
    server.route("/colossal/feed/", gone);

    // Dezeen gives 2 of its 4 stories and Design Milk its only one, so the total stays far below
    // the 14 asked for.
    const auto items = NewsTickerService::fetch(NewsChannel::design, 14).items;
    // 2 + 1; stories whose links are no web addresses and the failing outlet add nothing.
    EXPECT_EQ(items.size(), 3u);
    for (const auto& item : items) {
        EXPECT_FALSE(item.imageURL) << "an ftp picture is never fetched";
        EXPECT_EQ(item.link.scheme(), "https");
    }

    // What the service keeps of one story, whatever the feed reader let through.
    NewsItem odd;
    odd.title = QString("t").repeated(500);
    odd.link = QUrl("javascript:alert(1)");
    odd.imageURL = QUrl("file:///etc/passwd");
    odd.summary = QString("s").repeated(2000);
    // Addresses with other schemes are dropped but the story itself is kept, and long texts are
    // shortened: 500 characters of title become 301, and 2000 of summary become 401.
    const NewsItem kept = NewsTickerService::sanitized(odd);
    EXPECT_TRUE(kept.link.isEmpty());
    EXPECT_FALSE(kept.imageURL);
    EXPECT_EQ(kept.title.size(), 301);
    EXPECT_EQ(kept.summary->size(), 401);
}

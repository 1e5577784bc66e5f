/*
 * Runs the feed readers against a local fixture server and checks what they show, in which order,
 * and how they fail. A test that reads from the server sets its routes, wraps their URLs in feeds,
 * and then compares "Title (Source)" labels or inspects the error thrown. Three ways of reading
 * are contrasted: a merge by date, a merge in passes that drops repeated titles and caps each
 * source, and a single feed kept in its own order. The helpers in the unnamed namespace build the
 * documents and dates, so an expected list can be traced back to the hours in its test.
 */
#include "services/NewsService.h"

#include "services/NetError.h"
#include "services/ServiceError.h"

#include "FixtureServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace std::chrono_literals;

namespace {

// The title is plain text: rss() escapes it, so one written here with entities would be escaped
// twice.
struct Story {
    QString title;
    QString pubDate; // empty: undated
};

// An RSS 2.0 document whose items link to https://<slug>.example/<n>.
std::string rss(const QString& slug, const std::vector<Story>& stories)
{
    // The slug goes in unescaped and is also used as a host name, so it has to be a plain word
    // such as "many". It is the channel title too, while expected labels carry the feed's name:
    // channel "a" shows up as "(A)".
    QString body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
                   "<title>" +
                   slug + "</title>";
    // Numbering restarts at 0 in each document, so only the slug keeps the links of two feeds
    // apart.
    for (std::size_t i = 0; i < stories.size(); ++i) {
        body += "<item><title>" + stories[i].title.toHtmlEscaped() + "</title>";
        body += "<link>https://" + slug + ".example/" + QString::number(i) + "</link>";
        // An undated story gets no pubDate element at all, rather than an empty one.
        if (!stories[i].pubDate.isEmpty())
            body += "<pubDate>" + stories[i].pubDate + "</pubDate>";
        body += "</item>";
    }
    body += "</channel></rss>";
    // toStdString() encodes as UTF-8, matching the XML declaration; the Cyrillic and Japanese
    // titles depend on that.
    return body.toStdString();
}

// "Tue, 05 Mar 2024 HH:MM:00 GMT"
QString at(int hour, int minute = 0)
{
    // Both numbers are padded to two digits, so at(8) gives 08:00:00. The day is fixed, which
    // leaves the time as the sole difference between items; hours must stay within 0 to 23, as
    // nothing carries over into the next day.
    return QStringLiteral("Tue, 05 Mar 2024 %1:%2:00 GMT")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

FixtureServer::Response feedResponse(std::string body, std::chrono::milliseconds delay = 0ms)
{
    FixtureServer::Response r;
    r.body = std::move(body);
    r.contentType = "application/rss+xml";
    r.delay = delay;
    return r;
}

FixtureServer::Response status(int code)
{
    FixtureServer::Response r;
    r.status = code;
    r.contentType = "text/plain";
    return r;
}

NewsService::Feed feed(const QString& name, const QString& url)
{
    NewsService::Feed f;
    // Each call makes a new id, so two feeds built from the same name and URL still differ.
    f.id = QUuid::createUuid();
    f.name = name;
    // The URL is stored as given, which lets tests pass blank or malformed ones.
    f.url = url;
    return f;
}

// "Title (Source)" of each item, so that one comparison shows order and origin.
std::vector<std::string> labels(const std::vector<NewsItem>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back((item.title + " (" + item.source + ")").toStdString());
    return out;
}

std::vector<std::string> labels(const NewsService::Result& read)
{
    return labels(read.items);
}

// An empty optional means the call returned normally. An exception that is not a ServiceError
// passes through and fails the running test.
template <class F> std::optional<ServiceError> serviceErrorOf(F&& call)
{
    try {
        call();
    } catch (const ServiceError& e) {
        return e;
    }
    return std::nullopt;
}

void expectEmptyError(const std::optional<ServiceError>& error)
{
    // ASSERT leaves this helper only, not the calling test; it keeps the lines below from
    // dereferencing an empty optional.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorCase(), ServiceError::Case::empty);
    EXPECT_EQ(error->errorDescription(), "No data available right now.");
}

// A port on which nothing listens: the connection is refused at once.
const QString refusedURL = QStringLiteral("http://127.0.0.1:1/feed");

} // namespace

TEST(NewsService, HeadlinesNewestFirstAcrossFeeds)
{
    FixtureServer server;
    // Document order differs from date order here, with an undated item first and 08:00 before
    // 10:00, so a merge that did not sort would fail.
    server.route("/a", feedResponse(rss("a", {{"A undated 1", ""},
                                              {"A 08:00", at(8)},
                                              {"A 10:00", at(10)},
                                              {"A undated 2", ""}})));
    server.route("/b", status(404));
    server.route("/c", feedResponse(rss("c", {{"C 09:00", at(9)}, {"C undated", ""}})));
    // Well formed but without items, so it adds nothing, like the feeds that fail.
    server.route("/d", feedResponse("<rss><channel><title>Nothing</title></channel></rss>"));

    const std::vector feeds{feed("A", server.url("/a")),         feed("B", server.url("/b")),
                            feed("Bad", "http://exa mple/feed"), feed("C", server.url("/c")),
                            feed("D", server.url("/d")),         feed("Down", refusedURL)};

    // Failing feeds contribute nothing; undated items follow, each feed's in document order.
    EXPECT_EQ(labels(NewsService::headlines(feeds, 7)),
              (std::vector<std::string>{"A 10:00 (A)", "C 09:00 (C)", "A 08:00 (A)",
                                        "A undated 1 (A)", "A undated 2 (A)", "C undated (C)"}));
    // Counted before the next read, so the numbers belong to one call: each feed is fetched once,
    // and the 404 is not tried again.
    EXPECT_EQ(server.requests("/a").size(), 1u);
    EXPECT_EQ(server.requests("/b").size(), 1u);

    EXPECT_EQ(labels(NewsService::headlines(feeds, 2)),
              (std::vector<std::string>{"A 10:00 (A)", "C 09:00 (C)"}));
    // A limit of 0 gives an empty result here and does not throw, unlike multiSource.
    EXPECT_TRUE(NewsService::headlines(feeds, 0).items.empty());
}

TEST(NewsService, EqualDatesFollowTheFeedsOrderNotTheFinishingOrder)
{
    FixtureServer server;
    // The first feed answers last.
    server.route("/slow", feedResponse(rss("slow", {{"Same story", at(9)}}), 150ms));
    server.route("/fast", feedResponse(rss("fast", {{"Same story", at(9)}})));
    const std::vector feeds{feed("Slow", server.url("/slow")), feed("Fast", server.url("/fast"))};

    // Headlines keeps repeated stories.
    EXPECT_EQ(labels(NewsService::headlines(feeds, 7)),
              (std::vector<std::string>{"Same story (Slow)", "Same story (Fast)"}));
    // Both titles share one key and one date, so the feed listed first keeps its story although
    // its answer arrives 150 ms later.
    EXPECT_EQ(labels(NewsService::multiSource(feeds, 14, 1)),
              (std::vector<std::string>{"Same story (Slow)"}));
}

TEST(NewsService, NothingToShowThrowsEmpty)
{
    FixtureServer server;
    server.route("/gone", status(500));
    server.route("/broken", feedResponse("<html><body>Not a feed</body></html>"));

    const std::vector<NewsService::Feed> none;
    expectEmptyError(serviceErrorOf([&] { NewsService::headlines(none, 7); }));
    expectEmptyError(serviceErrorOf([&] { NewsService::multiSource(none, 14, 1); }));
    // Has to come before the reads below, which do send requests; with no feeds, nothing is
    // fetched.
    EXPECT_TRUE(server.requests().empty());

    // A server error, a page that is not a feed and a blank URL all count as having no data, so
    // together they read as empty.
    const std::vector failing{feed("Gone", server.url("/gone")),
                              feed("Broken", server.url("/broken")), feed("Blank", "")};
    expectEmptyError(serviceErrorOf([&] { NewsService::headlines(failing, 7); }));
    expectEmptyError(serviceErrorOf([&] { NewsService::multiSource(failing, 14, 1); }));

    // With a server that cannot be reached among them, offline does not read as empty.
    std::vector offline = failing;
    // One refused connection is enough to turn the outcome from "empty" into a transport NetError,
    // since no other feed has anything to show.
    offline.push_back(feed("Down", refusedURL));
    for (const auto& call :
         std::vector<std::function<void()>>{[&] { NewsService::headlines(offline, 7); },
                                            [&] { NewsService::multiSource(offline, 14, 1); }}) {
        try {
            call();
            ADD_FAILURE() << "expected a failure";
        } catch (const NetError& e) {
            EXPECT_EQ(e.kind(), NetError::Kind::transport);
            EXPECT_TRUE(e.errorDescription().endsWith('.'));
        } catch (const ServiceError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(NewsService, MultiSourceInterleavesSources)
{
    FixtureServer server;
    server.route("/a", feedResponse(rss("a", {{"A 08:00", at(8)}, {"A 10:00", at(10)}})));
    server.route("/b", feedResponse(rss("b", {{"B 09:00", at(9)}, {"B 07:00", at(7)}})));
    server.route("/c", status(404));
    const std::vector feeds{feed("A", server.url("/a")), feed("B", server.url("/b")),
                            feed("C", server.url("/c"))};

    // The first pass takes the newest item of each source, 10:00 and 09:00, and the second takes
    // the next, 08:00 and 07:00. Feed C fails and is left out.
    EXPECT_EQ(
        labels(NewsService::multiSource(feeds, 14, 2)),
        (std::vector<std::string>{"A 10:00 (A)", "B 09:00 (B)", "A 08:00 (A)", "B 07:00 (B)"}));
    // perSource below 1 counts as 1.
    for (int perSource : {1, 0, -3}) {
        SCOPED_TRACE(perSource);
        EXPECT_EQ(labels(NewsService::multiSource(feeds, 14, perSource)),
                  (std::vector<std::string>{"A 10:00 (A)", "B 09:00 (B)"}));
    }
    // The limit ends the merge in the middle of a pass.
    EXPECT_EQ(labels(NewsService::multiSource(feeds, 3, 2)),
              (std::vector<std::string>{"A 10:00 (A)", "B 09:00 (B)", "A 08:00 (A)"}));
    // With a limit of 0 nothing is left to show, and multiSource reports that as an error.
    expectEmptyError(serviceErrorOf([&] { NewsService::multiSource(feeds, 0, 2); }));
}

TEST(NewsService, MultiSourceDropsRepeatedStoriesAndCapsEachSource)
{
    // Stories run from hour 0 to hour 19, oldest first, so the two newest are the last two in the
    // document.
    std::vector<Story> many;
    for (int i = 0; i < 20; ++i)
        many.push_back({"Story " + QString::number(i), at(i)});

    FixtureServer server;
    server.route("/many", feedResponse(rss("many", many)));
    server.route("/a", feedResponse(rss("a", {{"The Mayor's budget passes", at(10)},
                                              {"Harbour reopens", at(6)}})));
    server.route("/b", feedResponse(rss("b", {{QString::fromUtf8("THE MAYOR\u2019S  budget "
                                                                 "passes!"),
                                               at(11)},
                                              {"Harbour  reopens.", at(5)}})));
    server.route("/script",
                 feedResponse(rss("script", {{QString::fromUtf8("Новости дня"), at(12)},
                                             {QString::fromUtf8("東京の天気"), at(13)}})));

    // 20 items, 2 per source: 2 items.
    EXPECT_EQ(labels(NewsService::multiSource({feed("Many", server.url("/many"))}, 14, 2)),
              (std::vector<std::string>{"Story 19 (Many)", "Story 18 (Many)"}));

    // The newer of two titles with one key wins within a pass; later passes drop repeats too.
    const std::vector pair{feed("A", server.url("/a")), feed("B", server.url("/b"))};
    // In the first pass B's 11:00 budget story beats A's 10:00 one; in the second A's 06:00
    // harbour story beats B's 05:00 one. The titles match despite case, apostrophe, punctuation
    // and doubled spaces, and the label shows the doubled space reduced to one.
    EXPECT_EQ(
        labels(NewsService::multiSource(pair, 14, 2)),
        (std::vector<std::string>{"THE MAYOR\u2019S budget passes! (B)", "Harbour reopens (A)"}));

    // Titles wholly in other scripts have empty keys: shown by headlines, never merged.
    const auto script = feed("Script", server.url("/script"));
    // Two titles with empty keys both appear, so headlines does not treat them as repeats of each
    // other.
    EXPECT_EQ(NewsService::headlines({script}, 7).items.size(), 2u);
    EXPECT_EQ(NewsService::pulse(script, 6).items.size(), 2u);
    // An item without a key is dropped by multiSource, which leaves this feed with nothing to
    // show.
    expectEmptyError(serviceErrorOf([&] { NewsService::multiSource({script}, 14, 2); }));
    EXPECT_EQ(labels(NewsService::multiSource({script, feed("A", server.url("/a"))}, 14, 1)),
              (std::vector<std::string>{"The Mayor's budget passes (A)"}));
}

TEST(NewsService, PulseKeepsTheFeedsOrder)
{
    FixtureServer server;
    // The dates run out of order and the first item has none, so sorting either way would change
    // the list.
    server.route(
        "/hn",
        feedResponse(rss(
            "hn", {{"Undated first", ""}, {"Old", at(1)}, {"New", at(12)}, {"Middle", at(6)}})));

    const auto hn = feed("HN", server.url("/hn"));
    EXPECT_EQ(
        labels(NewsService::pulse(hn, 6)),
        (std::vector<std::string>{"Undated first (HN)", "Old (HN)", "New (HN)", "Middle (HN)"}));
    EXPECT_EQ(labels(NewsService::pulse(hn, 2)),
              (std::vector<std::string>{"Undated first (HN)", "Old (HN)"}));
    EXPECT_TRUE(NewsService::pulse(hn, 0).items.empty());
}

// A document that breaks off gives the items finished before the break, marked as cut off: its
// first items are not the whole feed, so they stand in only where nothing else is shown. Read
// together with a feed read whole, they are part of a whole list. One that breaks off before
// its first item could not be read.
TEST(NewsService, AFeedThatBreaksOffGivesItsFinishedItems)
{
    FixtureServer server;
    server.route("/good", feedResponse(rss("good", {{"Whole story", at(9)}})));
    // The expected labels below show that two items, One and Two, are finished before this
    // document breaks off.
    server.route("/cut", feedResponse(FixtureServer::fixture("news/truncated.xml").toStdString()));
    server.route("/early", feedResponse("<?xml version=\"1.0\"?><rss><channel><item><title>"
                                        "Never finished</title><link>https://x.example/"));
    // A server that stops sending in the middle of the body.
    FixtureServer::Response stopped = feedResponse(rss("stopped", {{"Never whole", at(10)}}));
    // The document itself is complete and only its transfer is cut. Its 10:00 story would lead
    // Good's 09:00 one if it were shown, so its absence from the merged lists shows that the item
    // was not used.
    stopped.truncate = true;
    server.route("/stopped", stopped);

    const auto good = feed("Good", server.url("/good"));
    const auto cut = feed("Cut", server.url("/cut"));
    const auto early = feed("Early", server.url("/early"));
    const auto halted = feed("Stopped", server.url("/stopped"));

    // Calls are stored as functions and run in the loop below, so each read happens under its own
    // trace name.
    const struct {
        const char* name;
        std::function<NewsService::Result()> call;
        std::vector<std::string> labels;
        bool cutOff;
    } cases[] = {
        {"headlines of the cut feed alone",
         [&] { return NewsService::headlines({cut}, 7); },
         {"One (Cut)", "Two (Cut)"},
         true},
        {"multiSource of the cut feed alone",
         [&] { return NewsService::multiSource({cut}, 14, 2); },
         {"One (Cut)", "Two (Cut)"},
         true},
        {"pulse of the cut feed",
         [&] { return NewsService::pulse(cut, 6); },
         {"One (Cut)", "Two (Cut)"},
         true},
        {"pulse showing no more than the break left whole",
         [&] { return NewsService::pulse(cut, 2); },
         {"One (Cut)", "Two (Cut)"},
         false},
        {"headlines beside a feed read whole",
         [&] {
             return NewsService::headlines({good, cut, early, halted}, 7);
         },
         {"Whole story (Good)", "One (Cut)", "Two (Cut)"},
         false},
        {"multiSource beside a feed read whole",
         [&] {
             return NewsService::multiSource({good, cut, early, halted}, 14, 2);
         },
         {"Whole story (Good)", "One (Cut)", "Two (Cut)"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NewsService::Result read = c.call();
        EXPECT_EQ(labels(read), c.labels);
        EXPECT_EQ(read.cutOff, c.cutOff);
        // The optional type is spelled out because a bare string literal and std::nullopt have no
        // common type in a conditional. A result not marked as cut off must report no failure.
        EXPECT_EQ(read.failure(),
                  c.cutOff ? std::optional<QString>("Couldn't read the response.") : std::nullopt);
    }

    // Broken off before its first item, the feed could not be read; pulse words every failure
    // as empty.
    for (const auto& call :
         std::vector<std::function<void()>>{[&] { NewsService::headlines({early}, 7); },
                                            [&] { NewsService::multiSource({early}, 14, 1); }}) {
        const auto error = serviceErrorOf(call);
        // Stops the test before the next line reads the error, should the call have returned
        // normally.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorDescription(), "Couldn't read the response.");
    }
    // The same feed that gives a reading error above gives the plain "empty" error through pulse.
    expectEmptyError(serviceErrorOf([&] { NewsService::pulse(early, 6); }));
}

TEST(NewsService, RelativeLinksLeadToTheFeedsServer)
{
    FixtureServer server;
    // The link has a path but no scheme or host, so it must be resolved against the address the
    // feed was read from.
    server.route("/blog/feed.xml",
                 feedResponse("<rss><channel><item><title>Relative</title>"
                              "<link>/blog/2024/relative</link></item></channel></rss>"));
    const auto items = NewsService::pulse(feed("Blog", server.url("/blog/feed.xml")), 6).items;
    // Guards the access to items[0] below, which would be out of bounds on an empty list.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].link, QUrl(server.url("/blog/2024/relative")));
}

TEST(NewsService, PulseReportsEveryFailureAsEmpty)
{
    FixtureServer server;
    server.route("/missing", status(404));
    server.route("/nothing", feedResponse("<rss><channel></channel></rss>"));

    // The refused connection reads as empty here, whereas headlines and multiSource let a
    // transport error through when nothing can be shown.
    const std::vector<std::pair<const char*, QString>> cases{
        {"404", server.url("/missing")},    {"no items", server.url("/nothing")},
        {"not a URL", "http://exa mple/"},  {"empty URL", ""},
        {"connection refused", refusedURL}, {"not http", "file:///etc/hostname"},
    };
    for (const auto& [name, url] : cases) {
        SCOPED_TRACE(name);
        expectEmptyError(serviceErrorOf([&] { NewsService::pulse(feed("F", url), 6); }));
    }
}

TEST(NewsService, TitleKey)
{
    // Keys keep lowercase ASCII letters, digits and single spaces. Other characters vanish without
    // leaving a gap: "é" is lost from "Café", and a tab or newline joins its neighbours, giving
    // "tabsandlines". Removing "--" leaves spaces on both sides, which merge into one.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"The Mayor's Budget", "the mayors budget"},
        {"THE MAYOR\u2019S  budget!", "the mayors budget"},
        {"  Tabs\tand\nlines  ", "tabsandlines"},
        {"Caf\u00e9 opens", "caf opens"},
        {"Apple  --  iPhone 16", "apple iphone 16"},
        {"\u6771\u4eac\u306e\u5929\u6c17", ""},
    };
    for (const auto& [title, key] : cases) {
        SCOPED_TRACE(title);
        EXPECT_EQ(NewsService::titleKey(QString::fromUtf8(title)), QString::fromUtf8(key));
    }
}

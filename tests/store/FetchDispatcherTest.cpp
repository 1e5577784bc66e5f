/*
 * Checks how the dispatcher turns a widget's kind and settings, plus a context, into a service
 * request and then a typed payload or an error text. Tests that reach a network service point
 * hosts or feed addresses at a local server, run the fetch, and then read both the payload and the
 * server's log of requests. Routes and hosts have to be in place before the fetch. The shared
 * context has a fixed clock in UTC, so days and timestamps inside request addresses can be
 * compared as constants. Request counts are exact, so each case starts with an empty log, either
 * by clearing it or by building a new server.
 */
#include "store/FetchDispatcher.h"

#include "platform/UserDefaults.h"
#include "services/CalendarService.h"
#include "services/ServiceError.h"

#include "FakeKeychain.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

using Request = FixtureServer::Request;
using Response = FixtureServer::Response;

namespace {

// 12:00 UTC on 20 March 2024, the moment the crypto fixture was taken.
const qint64 nowSeconds = 1710936000;
// Kept in UTC so that its calendar day is 20 March 2024 wherever the tests run. That day appears
// in the request paths checked below, such as the currency range and the on-this-day address.
const QDateTime now = QDateTime::fromSecsSinceEpoch(nowSeconds, Qt::UTC);

// The tests give this place to widgets and the next one to the header. Their coordinates differ
// from each other and from the San Francisco fallback, so the result shows which source was used.
const Place berlin{QStringLiteral("Berlin"), 52.52, 13.405};
const Place home{QStringLiteral("Home"), 47.3769, 8.5417};

// Builds a context by hand instead of reading stored preferences and the machine's locale. With no
// arguments the header has neither place nor unit and the locale asks for Celsius, so a test names
// only what it varies.
FetchContext context(std::optional<Place> headerPlace = std::nullopt,
                     std::optional<bool> headerCelsius = std::nullopt, bool localeCelsius = true)
{
    FetchContext c;
    c.headerPlace = std::move(headerPlace);
    c.headerCelsius = headerCelsius;
    c.localeCelsius = localeCelsius;
    c.timeZone = QTimeZone::utc();
    // The clock is a callable, not a stored time, so code that asks the context for the moment
    // gets this same fixed value on each call.
    c.clock = [] { return now; };
    return c;
}

// Each call creates a new identifier, so two specs with the same kind and settings are still
// different widgets. Leaving out the configuration gives a widget with none at all, which is not
// the same input as an empty WidgetConfig; several tests try both.
WidgetSpec spec(WidgetKind kind, std::optional<WidgetConfig> config = std::nullopt)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::move(config)};
}

Response body(const QByteArray& bytes, int status = 200)
{
    Response r;
    r.status = status;
    r.body = bytes.toStdString();
    return r;
}

// Answers with status 200 and the bytes of a stored sample. The content type defaults to JSON, so
// the RSS samples have to pass their own.
Response fixture(const QString& name, const std::string& contentType = "application/json")
{
    Response r = body(FixtureServer::fixture(name));
    r.contentType = contentType;
    return r;
}

// The description of what fetch throws, or "(payload <kind>)" when it returns.
QString outcome(const WidgetSpec& widget, const FetchContext& c = context())
{
    // Only ServiceError is turned into text. An exception of another type leaves this helper and
    // fails the running test, so it can't be mistaken for an expected error message.
    try {
        return QStringLiteral("(payload %1)")
            .arg(FetchDispatcher::fetch(widget, c).kind().rawValue());
    } catch (const ServiceError& error) {
        return error.errorDescription();
    }
}

WidgetConfig::Feed feed(const QString& name, const QString& url)
{
    return {QUuid::createUuid(), name, url};
}

// Returns the text after the first question mark exactly as it was sent, not decoded, so comparing
// it also pins the order of the parameters. A target of "/a?b=1" gives "b=1", and one without a
// question mark gives an empty string.
std::string query(const Request& r)
{
    const auto mark = r.target.find('?');
    return mark == std::string::npos ? std::string() : r.target.substr(mark + 1);
}

} // namespace

// ---------------------------------------------------------------- context and fallbacks

TEST(FetchContext, CurrentReadsTheHeaderPreferencesAndTheLocale)
{
    TempHome temp;
    // Copies the default locale before the test changes it. The default belongs to the whole
    // process, so without the restore on the last line later tests would run with the British one.
    const QLocale saved;
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const FetchContext fresh = FetchContext::current();
        // Nothing has been stored yet, so both header values must be unset. This block has to run
        // before the next one, which writes the preferences.
        EXPECT_EQ(fresh.headerPlace, std::nullopt);
        EXPECT_EQ(fresh.headerCelsius, std::nullopt);
        EXPECT_FALSE(fresh.localeCelsius);
        // This context runs on the real clock, so the two readings can't be equal to the
        // millisecond; up to five seconds apart is accepted.
        EXPECT_LE(qAbs(fresh.now().secsTo(QDateTime::currentDateTime())), 5);
    }
    {
        const UserDefaults defaults = UserDefaults::standard();
        defaults.setString(QStringLiteral("PlaxaHeaderPlaceName"), home.name);
        defaults.setNumber(QStringLiteral("PlaxaHeaderPlaceLatitude"), home.latitude);
        defaults.setNumber(QStringLiteral("PlaxaHeaderPlaceLongitude"), home.longitude);
        // Storing false matters here: a stored false has to come back as false and not as unset,
        // because an unset header unit would let the locale decide, and the German locale set next
        // means Celsius.
        defaults.setBool(QStringLiteral("PlaxaHeaderCelsius"), false);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const FetchContext set = FetchContext::current();
        EXPECT_EQ(set.headerPlace, home);
        EXPECT_EQ(set.headerCelsius, false);
        EXPECT_TRUE(set.localeCelsius);
    }
    // British readers use Celsius too: only the US system means Fahrenheit.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_TRUE(FetchContext::current().localeCelsius);
    QLocale::setDefault(saved);
}

TEST(FetchDispatcher, PlaceAndUnitRules)
{
    WidgetConfig none;
    WidgetConfig placed;
    placed.place = berlin;

    EXPECT_EQ(FetchDispatcher::fallbackPlace(),
              (Place{QStringLiteral("San Francisco"), 37.7749, -122.4194}));

    // Weather and air quality never borrow the header's home place.
    EXPECT_EQ(FetchDispatcher::widgetPlace(none), FetchDispatcher::fallbackPlace());
    EXPECT_EQ(FetchDispatcher::widgetPlace(placed), berlin);

    // The home rule has three steps: the widget's own place, then the header's, then the fallback.
    // The three lines take away one source after another, read from the bottom up.
    EXPECT_EQ(FetchDispatcher::homePlace(none, context()), FetchDispatcher::fallbackPlace());
    EXPECT_EQ(FetchDispatcher::homePlace(none, context(home)), home);
    EXPECT_EQ(FetchDispatcher::homePlace(placed, context(home)), berlin);

    // One row holds the three possible sources of the unit and the answer expected from each of
    // the two rules. An unset optional means that source has no opinion and the next one is asked.
    struct UnitCase {
        std::optional<bool> widget;
        std::optional<bool> header;
        bool locale;
        bool widgetRule; // weather: the widget's, else the locale's
        bool homeRule;   // year grid, temperature map: the widget's, the header's, the locale's
    };
    // The third and fourth rows tell the rules apart. With no widget unit, a header of true and a
    // locale of false, the weather rule skips the header and gives false, while the home rule
    // stops at the header and gives true. In the last two rows the widget's value beats both of
    // the others.
    const UnitCase cases[] = {
        {std::nullopt, std::nullopt, true, true, true},
        {std::nullopt, std::nullopt, false, false, false},
        {std::nullopt, true, false, false, true},
        {std::nullopt, false, true, true, false},
        {true, false, false, true, true},
        {false, true, true, false, false},
    };
    for (const UnitCase& c : cases) {
        WidgetConfig config;
        config.usesCelsius = c.widget;
        const FetchContext ctx = context(std::nullopt, c.header, c.locale);
        EXPECT_EQ(FetchDispatcher::widgetCelsius(config, ctx), c.widgetRule)
            << c.widget.value_or(2) << c.header.value_or(2) << c.locale;
        EXPECT_EQ(FetchDispatcher::homeCelsius(c.widget, ctx), c.homeRule)
            << c.widget.value_or(2) << c.header.value_or(2) << c.locale;
    }
}

// The expected values follow from days passed since 1 January, plus the year, plus the offset,
// modulo the deck size. For 31 December 2024 that is 365 + 2024 = 2389, which leaves 89 in a deck
// of 100. For 1 March 2024 it is 60 + 2024, because the leap day counts.
TEST(FetchDispatcher, WordOfDayIndex)
{
    struct Case {
        QDate day;
        qint64 offset;
        qint64 count;
        qint64 index;
    };
    // The last two rows cover input with no natural answer. An invalid date still gives an index,
    // and an empty deck gives 0 instead of dividing by zero, so a caller with no entries must not
    // use that 0 to look one up.
    const Case cases[] = {
        // On the 1st of January of year Y a deck of 100 shows entry Y mod 100.
        {QDate(2024, 1, 1), 0, 100, 24},
        {QDate(2025, 1, 1), 0, 100, 25},
        {QDate(2024, 1, 2), 0, 100, 25},   // the next day the next word
        {QDate(2024, 12, 31), 0, 100, 89}, // day 366 of a leap year
        {QDate(2024, 1, 1), 3, 100, 27},
        {QDate(2024, 1, 1), -30, 100, 94}, // never negative
        {QDate(2024, 3, 1), 0, 365, (60 + 2024) % 365},
        {QDate(), 0, 100, 0}, // no day: day 1 of year 0
        {QDate(2024, 1, 1), 5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FetchDispatcher::wordOfDayIndex(c.day, c.offset, c.count), c.index)
            << c.day.toString(Qt::ISODate).toStdString() << " " << c.offset << " " << c.count;
}

// ---------------------------------------------------------------- kinds without data

TEST(FetchDispatcher, KindsWithoutFetchedDataThrowEmpty)
{
    // These keep their content in the tile. (The rows of kinds whose family has no service
    // yet answer the same, but only until the family arrives: they are not pinned here.)
    const WidgetKind kinds[] = {
        WidgetKind::clock,         WidgetKind::links, WidgetKind::web,
        WidgetKind::spotifySearch, WidgetKind::timer, WidgetKind::tasks,
        WidgetKind::geoIP,         WidgetKind::radar, WidgetKind::magicEightBall,
        WidgetKind::calculator,
    };
    FixtureServer server; // nothing may be asked of any host
    TempHome temp;
    server.fallback([](const Request&) { return body("{}", 500); });
    for (const WidgetKind kind : kinds) {
        // Each kind is tried with no configuration and with an empty one, since the two reach the
        // dispatcher as different values and must end in the same error.
        EXPECT_EQ(outcome(spec(kind)), "No data available right now.")
            << kind.rawValue().toStdString();
        EXPECT_EQ(outcome(spec(kind, WidgetConfig{})), "No data available right now.")
            << kind.rawValue().toStdString();
    }
    EXPECT_TRUE(server.requests().empty());
}

// ---------------------------------------------------------------- news

TEST(FetchDispatcher, NewsReadsTheWidgetsFeedsUpToSevenHeadlines)
{
    FixtureServer server;
    TempHome temp;
    server.route("/gazette", fixture("news/rss2.xml", "application/rss+xml"));
    server.route("/wire", fixture("news/truncated.xml", "application/rss+xml"));

    WidgetConfig config;
    config.feeds = std::vector<WidgetConfig::Feed>{
        feed("Gazette", server.url("/gazette")),
        feed("Blank", QStringLiteral("   ")), // no address: not asked
        feed("Wire", server.url("/wire")),
    };
    // Seven is the limit for the whole widget and not for each feed: two addresses are asked, and
    // the list still holds exactly seven items.
    const WidgetPayload payload = FetchDispatcher::fetch(spec(WidgetKind::news, config), context());

    const auto* headlines = std::get_if<Headlines>(&payload.value);
    ASSERT_NE(headlines, nullptr);
    EXPECT_EQ(payload.kind(), WidgetKind::news);
    EXPECT_EQ(headlines->items.size(), 7u);
    EXPECT_EQ(server.requests("/gazette").size(), 1u);
    EXPECT_EQ(server.requests("/wire").size(), 1u);
    // The total is checked as well as the count for each path, so a request to some other path on
    // this server would be noticed too.
    EXPECT_EQ(server.requests().size(), 2u);
    // Each item carries the name the widget gave its feed. Only Gazette is required here; whether
    // Wire adds any headlines is left open.
    std::set<QString> sources;
    for (const NewsItem& item : headlines->items)
        sources.insert(item.source);
    EXPECT_TRUE(sources.count(QStringLiteral("Gazette")));
}

TEST(FetchDispatcher, NewsFailuresPassThrough)
{
    FixtureServer server;
    TempHome temp;
    server.route("/gone", body("", 404));
    WidgetConfig config;
    config.feeds = std::vector<WidgetConfig::Feed>{feed("Gone", server.url("/gone"))};
    // The 404 doesn't show in the text, unlike the 502 of the crypto test further down, which
    // reads "Server returned 502." What reaches the caller depends on the service behind the kind.
    EXPECT_EQ(outcome(spec(WidgetKind::news, config)), "No data available right now.");
}

// ---------------------------------------------------------------- Hacker News

TEST(FetchDispatcher, PulseReadsTheFirstFeedWithAnAddressUpToSixStories)
{
    FixtureServer server;
    TempHome temp;
    server.route("/front", fixture("news/rss2.xml", "application/rss+xml"));

    WidgetConfig config;
    config.feeds = std::vector<WidgetConfig::Feed>{
        feed("Blank", QString()),
        feed("Front", server.url("/front")),
        feed("Second", server.url("/second")),
    };
    // The tab is set although the feed in use is not the front page. The stories are still
    // expected from /front, so a tab must not override a feed of the user's own.
    HackerNewsConfig hn;
    hn.tab = HackerNewsTab::best;
    config.hackerNews = hn;

    const WidgetPayload payload =
        FetchDispatcher::fetch(spec(WidgetKind::pulse, config), context());

    const auto* stories = std::get_if<HackerNewsStories>(&payload.value);
    ASSERT_NE(stories, nullptr);
    EXPECT_EQ(payload.kind(), WidgetKind::pulse);
    EXPECT_EQ(stories->items.size(), 6u);
    EXPECT_EQ(server.requests("/front").size(), 1u);
    // One request in total means that /second is not asked, even though it also has an address:
    // this kind reads a single feed, where the news kind reads them all.
    EXPECT_EQ(server.requests().size(), 1u);

    // Routing the same path again replaces its answer. The next fetch must fail, so this also
    // shows that the stories read a moment ago are not served again from a cache.
    server.route("/front", body("", 503));
    EXPECT_EQ(outcome(spec(WidgetKind::pulse, config)), "No data available right now.");
}

TEST(FetchDispatcher, TheFrontPageComesFromTheSearchServiceAndFallsBackToItsFeed)
{
    FixtureServer server;
    TempHome temp;
    temp.setHosts(QJsonObject{{"hackerNewsSearch", server.baseUrl()}});
    server.routeFixture("/api/v1/search", "hackernews/search.json");
    server.route("/hnrss.org/frontpage", fixture("news/rss2.xml", "application/rss+xml"));

    WidgetConfig config;
    // An address holding the front-page feed's host and path counts as the front page.
    config.feeds =
        std::vector<WidgetConfig::Feed>{feed("Hacker News", server.url("/hnrss.org/frontpage"))};
    // The tab picks the search filter: ask becomes the tag "ask_hn" in the request checked below.
    HackerNewsConfig hn;
    hn.tab = HackerNewsTab::ask;
    config.hackerNews = hn;
    const WidgetPayload payload =
        FetchDispatcher::fetch(spec(WidgetKind::pulse, config), context());
    const auto* stories = std::get_if<HackerNewsStories>(&payload.value);
    ASSERT_NE(stories, nullptr);
    EXPECT_EQ(stories->items.size(), 5u);
    // Points tell the two sources apart. Stories from the search service carry them, while those
    // read from the RSS feed later in this test have none.
    EXPECT_TRUE(stories->items.front().points);
    ASSERT_EQ(server.requests("/api/v1/search").size(), 1u);
    EXPECT_EQ(server.requests("/api/v1/search")[0].param("tags"), "ask_hn");
    EXPECT_EQ(server.requests("/api/v1/search")[0].param("hitsPerPage"), "20");
    EXPECT_TRUE(server.requests("/hnrss.org/frontpage").empty());

    // The search service down: the feed serves, six stories at most, without points.
    server.route("/api/v1/search", body("", 503));
    const WidgetPayload fallback =
        FetchDispatcher::fetch(spec(WidgetKind::pulse, config), context());
    const auto* feedStories = std::get_if<HackerNewsStories>(&fallback.value);
    ASSERT_NE(feedStories, nullptr);
    EXPECT_LE(feedStories->items.size(), 6u);
    EXPECT_FALSE(feedStories->items.front().points);
    // With the search service still answering 503, both sources are now down, and the caller gets
    // the general message with neither status code in it.
    server.route("/hnrss.org/frontpage", body("", 500));
    EXPECT_EQ(outcome(spec(WidgetKind::pulse, config)), "No data available right now.");
}

// The built-in front-page feed is a host of the table like every other, so a mirror (or this
// test's server) stands in for it.
TEST(FetchDispatcher, TheBuiltInFrontPageFeedIsReadAtItsEntryOfTheHostsTable)
{
    FixtureServer server;
    TempHome temp;
    // The entry replaces the host part only, and the feed's own path is added to it: "/mirror"
    // plus "/frontpage" gives the "/mirror/frontpage" routed below. The widget has no feeds of its
    // own, which selects the front page.
    temp.setHosts(QJsonObject{{"hackerNewsSearch", server.baseUrl()},
                              {"hackerNewsFrontPageFeed", server.baseUrl() + "/mirror"}});
    server.route("/api/v1/search", body("", 503));
    server.route("/mirror/frontpage", fixture("news/rss2.xml", "application/rss+xml"));
    const WidgetPayload payload =
        FetchDispatcher::fetch(spec(WidgetKind::pulse, WidgetConfig{}), context());
    const auto* stories = std::get_if<HackerNewsStories>(&payload.value);
    ASSERT_NE(stories, nullptr);
    EXPECT_FALSE(stories->items.empty());
    EXPECT_EQ(server.requests("/mirror/frontpage").size(), 1u);
}

TEST(FetchDispatcher, NewsWireAndOnThisDayReachTheirServices)
{
    FixtureServer server;
    TempHome temp;
    temp.setHosts(QJsonObject{{"wikimediaFeed", server.baseUrl()},
                              {"newsBBCWorld", server.baseUrl() + "/bbc"}});
    server.route("/bbc/news/world/rss.xml", fixture("news/rss2.xml", "application/rss+xml"));
    // Paths without a route get a 404. The on-this-day fetch below depends on this, because its
    // first list has to be missing.
    server.fallback([](const Request&) { return body("", 404); });
    WidgetConfig config;
    NewsTickerConfig wire;
    wire.channel = NewsChannel::world;
    config.newsTicker = wire;
    const WidgetPayload news =
        FetchDispatcher::fetch(spec(WidgetKind::newsTicker, config), context());
    const auto* items = std::get_if<NewsWireItems>(&news.value);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->items.size(), 2u) << "two stories of the one outlet that answers";

    // Only the events list has an answer; the selected list gets the fallback's 404 and a payload
    // must still come back. Month and day in both paths come from the context's clock and are
    // padded to two digits, so March is "03".
    server.route("/feed/v1/wikipedia/en/onthisday/events/03/20",
                 body(R"({"events":[{"year":1999,"text":"An event."}]})"));
    EXPECT_EQ(outcome(spec(WidgetKind::onThisDay)), "(payload onThisDay)");
    EXPECT_EQ(server.requests("/feed/v1/wikipedia/en/onthisday/selected/03/20").size(), 1u);
}

// ---------------------------------------------------------------- markets

namespace {

// A Yahoo chart answer of `count` five-minute candles.
QByteArray chartBody(int count)
{
    QJsonArray timestamps, open, high, low, close;
    for (int i = 0; i < count; ++i) {
        // Times are in seconds, 300 apart, and the prices rise by 1 per candle. In each candle the
        // low stays below the open and the close, and the high above them: candle 0 has 99, 100,
        // 100.5 and 101.
        timestamps.append(qint64(1710941400) + i * 300);
        open.append(100 + i);
        high.append(101 + i);
        low.append(99 + i);
        close.append(100.5 + i);
    }
    const QJsonObject quote{{"open", open}, {"high", high}, {"low", low}, {"close", close}};
    const QJsonObject result{{"timestamp", timestamps},
                             {"indicators", QJsonObject{{"quote", QJsonArray{quote}}}}};
    return QJsonDocument(QJsonObject{{"chart", QJsonObject{{"result", QJsonArray{result}}}}})
        .toJson();
}

// Prices and changes are text with a currency sign, a plus or a percent sign, so the service has
// to parse them. The symbol is echoed back, which lets one function answer for whichever symbol is
// asked.
QByteArray infoBody(const QString& symbol)
{
    const QJsonObject primary{{"lastSalePrice", "$10.00"},
                              {"netChange", "+0.10"},
                              {"percentageChange", "+1.00%"},
                              {"deltaIndicator", "up"}};
    return QJsonDocument(
               QJsonObject{{"data", QJsonObject{{"symbol", symbol},
                                                {"companyName", symbol + " Inc. Common Stock"},
                                                {"primaryData", primary}}}})
        .toJson();
}

// A fake stock market: one server plays the quote service and both chart hosts, told apart by the
// first part of the path. Create a new one for each case, because the helpers below read the whole
// request log since construction.
struct Markets {
    FixtureServer server;
    TempHome temp;
    Markets()
    {
        temp.setHosts(QJsonObject{{"nasdaq", server.url("/nasdaq")},
                                  {"yahooFinance", server.url("/y1")},
                                  {"yahooFinanceSecondary", server.url("/y2")}});
        // A quote path such as "/nasdaq/api/quote/AAPL/info" loses its prefix and is cut at the
        // next slash, leaving "AAPL" for the answer. Charts are served from /y1 only; a request to
        // the secondary host under /y2 would end in the 404.
        server.fallback([](const Request& r) {
            const std::string prefix = "/nasdaq/api/quote/";
            if (r.path.starts_with(prefix) && r.path.ends_with("/info")) {
                const std::string rest = r.path.substr(prefix.size());
                return body(infoBody(QString::fromStdString(rest.substr(0, rest.find('/')))));
            }
            if (r.path.starts_with("/y1/v8/finance/chart/"))
                return body(chartBody(40));
            return body("{}", 404);
        });
    }
    // The symbols asked of the quote API, and the chart queries, in any order.
    std::multiset<std::string> quoted() const
    {
        std::multiset<std::string> out;
        // The 18 is the length of "/nasdaq/api/quote/" and the 5 that of "/info".
        // "/nasdaq/api/quote/AAPL/info" has 27 characters, so 27 - 18 - 5 = 4 are kept. If the
        // path set in the constructor changes, the 18 has to change with it. The multiset keeps
        // repeats, so a symbol asked twice fails the comparison.
        for (const Request& r : server.requests())
            if (r.path.ends_with("/info"))
                out.insert(r.path.substr(18, r.path.size() - 18 - 5));
        return out;
    }
    std::set<std::pair<std::string, std::string>> chartQueries() const
    {
        // A set on purpose: there is a chart request for each symbol, and equal pairs of range and
        // interval fall together. One entry in the result therefore means that all the symbols
        // used the same settings.
        std::set<std::pair<std::string, std::string>> out;
        for (const Request& r : server.requests())
            if (r.path.starts_with("/y1/"))
                out.emplace(r.param("range"), r.param("interval"));
        return out;
    }
};

} // namespace

TEST(FetchDispatcher, StocksAskForTheEffectiveSymbolsAndTheChartRange)
{
    {
        Markets m;
        const WidgetPayload payload = FetchDispatcher::fetch(spec(WidgetKind::stocks), context());
        const auto* quotes = std::get_if<std::vector<StockQuote>>(&payload.value);
        ASSERT_NE(quotes, nullptr);
        EXPECT_EQ(payload.kind(), WidgetKind::stocks);
        EXPECT_EQ(quotes->size(), 4u);
        EXPECT_EQ(m.quoted(), (std::multiset<std::string>{"AAPL", "MSFT", "NVDA", "TSLA"}));
        // Candlesticks over a day when the widget has no chart settings.
        EXPECT_EQ(m.chartQueries(), (std::set<std::pair<std::string, std::string>>{{"1d", "5m"}}));
    }
    {
        Markets m;
        WidgetConfig config;
        // The symbols are trimmed and put in upper case and the empty one is dropped, so " spy "
        // is asked as SPY and only two quotes are requested. The payload keeps the widget's order,
        // with SPY first.
        config.symbols = std::vector<QString>{QStringLiteral(" spy "), QString(), "msft"};
        config.stockChart = StockChartConfig{StockChartStyle::line, StockRange::week};
        const WidgetPayload payload =
            FetchDispatcher::fetch(spec(WidgetKind::stocks, config), context());
        ASSERT_TRUE(std::holds_alternative<std::vector<StockQuote>>(payload.value));
        EXPECT_EQ(std::get<std::vector<StockQuote>>(payload.value).front().symbol, "SPY");
        EXPECT_EQ(m.quoted(), (std::multiset<std::string>{"SPY", "MSFT"}));
        // A week is asked as five days of hourly candles, "5d" with "60m", where the default above
        // is one day with "5m".
        EXPECT_EQ(m.chartQueries(), (std::set<std::pair<std::string, std::string>>{{"5d", "60m"}}));
    }
}

namespace {

struct Exchanges {
    FixtureServer server;
    TempHome temp;
    Exchanges()
    {
        temp.setHosts(
            QJsonObject{{"kraken", server.url("/kraken")}, {"coinGecko", server.url("/gecko")}});
        server.route("/kraken/0/public/OHLC", fixture("crypto/ohlc-xbtusd.json"));
        server.route("/kraken/0/public/Ticker", fixture("crypto/ticker.json"));
        server.route("/gecko/api/v3/coins/markets", fixture("crypto/markets.json"));
    }
    // Returns the single request made to a path and records a failure if there were none or
    // several. ASSERT can't be used in a function that returns a value, so the check goes on, and
    // the empty Request keeps front() from being called on an empty list.
    Request only(const std::string& path) const
    {
        const auto list = server.requests(path);
        EXPECT_EQ(list.size(), 1u) << path;
        return list.empty() ? Request{} : list.front();
    }
};

} // namespace

TEST(FetchDispatcher, CryptoUsesTheWidgetsSettingsOrBitcoinWithFiveCoins)
{
    // No configuration and a configuration without a crypto slot read the same defaults, and
    // the context's clock sets the candle window.
    for (const auto& config : {std::optional<WidgetConfig>(), std::optional(WidgetConfig{})}) {
        Exchanges x;
        const WidgetPayload payload =
            FetchDispatcher::fetch(spec(WidgetKind::crypto, config), context());
        const auto* snapshot = std::get_if<CryptoSnapshot>(&payload.value);
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(payload.kind(), WidgetKind::crypto);
        EXPECT_EQ(snapshot->symbol, "BTC");
        EXPECT_EQ(snapshot->range, CryptoRange::twelveHours);
        EXPECT_EQ(snapshot->updated, now);
        // The window starts two candles before the range: twelve hours are 43200 seconds and two
        // five-minute candles add 600, which makes 43800 and a start of 1710892200. The pair also
        // shows that BTC has to be sent to Kraken as XBT.
        EXPECT_EQ(query(x.only("/kraken/0/public/OHLC")),
                  "pair=XBTUSD&interval=5&since=" + std::to_string(nowSeconds - 43800));
        EXPECT_EQ(x.only("/kraken/0/public/Ticker").param("pair"),
                  "XBTUSD,ETHUSD,SOLUSD,XRPUSD,DOGEUSD");
    }
    {
        Exchanges x;
        WidgetConfig config;
        CryptoConfig crypto;
        crypto.symbol = QStringLiteral("eth");
        crypto.range = CryptoRange::day;
        crypto.interval = CryptoInterval::hour;
        config.crypto = crypto;
        EXPECT_EQ(outcome(spec(WidgetKind::crypto, config)), "(payload crypto)");
        // The same rule with other settings: 86400 seconds for the day plus two hourly candles of
        // 3600 each. The lower-case "eth" from the configuration is sent in upper case.
        EXPECT_EQ(query(x.only("/kraken/0/public/OHLC")),
                  "pair=ETHUSD&interval=60&since=" + std::to_string(nowSeconds - 86400 - 7200));
        // The widget's own settings without a watchlist: the selected coin alone.
        EXPECT_EQ(x.only("/kraken/0/public/Ticker").param("pair"), "ETHUSD");
    }
}

TEST(FetchDispatcher, ServiceErrorsPassThroughUnchanged)
{
    Exchanges x;
    // Replaces one route of the working setup, so the candle request is the only one that fails.
    // The status has to survive in the message, which shows that the dispatcher doesn't swap the
    // service's error for its own.
    x.server.route("/kraken/0/public/OHLC", body("{}", 502));
    EXPECT_EQ(outcome(spec(WidgetKind::crypto)), "Server returned 502.");
}

// ---------------------------------------------------------------- weather and air

namespace {

// The query items of a request, decoded.
std::map<QString, QString> items(const Request& r)
{
    // Decoding and sorting by name makes these checks independent of the order of the parameters,
    // unlike the raw query used for crypto. If a name appears twice, the later value wins. Callers
    // read it with at(), which throws when a parameter is missing and so fails the test.
    std::map<QString, QString> out;
    for (const auto& [key, value] :
         QUrlQuery(QString::fromStdString(query(r))).queryItems(QUrl::FullyDecoded))
        out[key] = value;
    return out;
}

} // namespace

TEST(FetchDispatcher, WeatherUsesTheWidgetsPlaceAndUnitElseSanFranciscoAndTheLocale)
{
    FixtureServer server;
    TempHome temp;
    temp.setHosts({{"openMeteoForecast", server.baseUrl()}});
    server.routeFixture("/v1/forecast", "weather/forecast_berlin.json");

    WidgetConfig placed;
    placed.place = berlin;
    placed.usesCelsius = false;
    placed.weatherRefreshSeconds = 120;
    struct Case {
        std::optional<WidgetConfig> config;
        FetchContext context;
        QString latitude, longitude, unit;
    };
    // Each case asks for another address, so the shared forecast cache answers none of them.
    const Case cases[] = {
        // The header's home place and unit do not reach a weather widget.
        {std::nullopt, context(home, true, false), "37.7749", "-122.4194", "fahrenheit"},
        {WidgetConfig{}, context(home, false, true), "37.7749", "-122.4194", "celsius"},
        {placed, context(home, true, true), "52.52", "13.405", "fahrenheit"},
    };
    for (const Case& c : cases) {
        // Empties the log but not the routes, so the count of exactly one request below belongs to
        // this case alone.
        server.clearRequests();
        const WidgetPayload payload =
            FetchDispatcher::fetch(spec(WidgetKind::weather, c.config), c.context);
        EXPECT_TRUE(std::holds_alternative<WeatherSnapshot>(payload.value));
        EXPECT_EQ(payload.kind(), WidgetKind::weather);
        const auto requests = server.requests("/v1/forecast");
        ASSERT_EQ(requests.size(), 1u) << c.latitude.toStdString();
        const auto q = items(requests.front());
        EXPECT_EQ(q.at("latitude"), c.latitude);
        EXPECT_EQ(q.at("longitude"), c.longitude);
        EXPECT_EQ(q.at("temperature_unit"), c.unit);
    }
}

TEST(FetchDispatcher, AirQualityUsesTheWidgetsPlaceElseSanFrancisco)
{
    FixtureServer server;
    TempHome temp;
    // Created before the first fetch, so that the lookup of a pollen key finds this empty store.
    FakeKeychain keychain; // no pollen key stored
    // The two pollen hosts point at the local server as well, so requests to them stay on this
    // machine. The count below looks at the air-quality path only and is not affected by them.
    temp.setHosts(QJsonObject{{"openMeteoAirQuality", server.baseUrl()},
                              {"ambee", server.baseUrl()},
                              {"pollenCom", server.baseUrl()}});
    server.routeFixture("/v1/air-quality", "airquality/tokyo.json");

    WidgetConfig placed;
    placed.place = Place{QStringLiteral("Tokyo"), 35.6895, 139.6917};
    const std::pair<std::optional<WidgetConfig>, std::pair<QString, QString>> cases[] = {
        {std::nullopt, {"37.7749", "-122.4194"}},
        {placed, {"35.6895", "139.6917"}},
    };
    // The header has a home place in both cases, so the San Francisco coordinates in the first one
    // show that it is ignored. The sample answer is the same for both; the coordinates are read
    // from the request and not from the payload.
    for (const auto& [config, coordinates] : cases) {
        server.clearRequests();
        const WidgetPayload payload =
            FetchDispatcher::fetch(spec(WidgetKind::air, config), context(home));
        EXPECT_TRUE(std::holds_alternative<AirQualitySnapshot>(payload.value));
        EXPECT_EQ(payload.kind(), WidgetKind::air);
        const auto requests = server.requests("/v1/air-quality");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(items(requests.front()).at("latitude"), coordinates.first);
        EXPECT_EQ(items(requests.front()).at("longitude"), coordinates.second);
    }
}

// ---------------------------------------------------------------- currency

TEST(FetchDispatcher, CurrencyUsesTheWidgetsSettingsElseDollarsAgainstSixCurrencies)
{
    FixtureServer server;
    TempHome temp;
    temp.setHosts(QJsonObject{{"frankfurter", server.baseUrl()}});
    // The same sample answers whatever path is asked, so a wrong date range would not show up as a
    // 404. The path comparison in the loop is what catches it.
    server.fallback([](const Request&) { return fixture("currency/timeseries.json"); });

    WidgetConfig config;
    CurrencyConfig currency;
    // Codes are given in lower case here and must be sent in upper case, with the targets joined
    // by commas in the order of the list: "GBP,JPY".
    currency.base = QStringLiteral("eur");
    currency.targets = std::vector<QString>{QStringLiteral("gbp"), QStringLiteral("jpy")};
    config.currency = currency;
    const std::pair<std::optional<WidgetConfig>, std::pair<std::string, std::string>> cases[] = {
        {std::nullopt, {"USD", "EUR,GBP,JPY,CNY,BRL,CAD"}},
        {WidgetConfig{}, {"USD", "EUR,GBP,JPY,CNY,BRL,CAD"}},
        {config, {"EUR", "GBP,JPY"}},
    };
    for (const auto& [widgetConfig, expected] : cases) {
        server.clearRequests();
        const WidgetPayload payload =
            FetchDispatcher::fetch(spec(WidgetKind::currency, widgetConfig), context());
        EXPECT_TRUE(std::holds_alternative<CurrencySnapshot>(payload.value));
        EXPECT_EQ(payload.kind(), WidgetKind::currency);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        // 45 days up to the context's day.
        EXPECT_EQ(requests.front().path, "/v1/2024-02-04..2024-03-20");
        EXPECT_EQ(requests.front().param("base"), expected.first);
        EXPECT_EQ(requests.front().param("symbols"), expected.second);
    }
}

// ---------------------------------------------------------------- local families

TEST(FetchDispatcher, MoonIsComputedForTheContextsMomentAndZone)
{
    FetchContext c = context();
    // Noon UTC on the 20th is 01:00 on the 21st in Auckland, 13 hours ahead in March. The moment
    // stays the same and only the local day changes, so a week built from the UTC day would start
    // one day early.
    c.timeZone = QTimeZone("Pacific/Auckland"); // already the 21st there
    const WidgetPayload payload = FetchDispatcher::fetch(spec(WidgetKind::moon), c);
    const auto* moon = std::get_if<MoonSnapshot>(&payload.value);
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(payload.kind(), WidgetKind::moon);
    EXPECT_EQ(moon->updated, now);
    // Stops the test if the week is missing or empty, since the next line reads its first entry.
    ASSERT_TRUE(moon->week && !moon->week->empty());
    EXPECT_EQ(moon->week->front().date.toTimeZone(c.timeZone).date(), QDate(2024, 3, 21));
}

TEST(FetchDispatcher, SystemListsFourToSixProcesses)
{
    // The wanted count is held between 4 and 6, and no setting means 6. So 2 and -1 become 4, 5
    // stays as it is, and 9 becomes 6.
    const std::pair<std::optional<qint64>, int> cases[] = {
        {std::nullopt, 6}, {2, 4}, {4, 4}, {5, 5}, {6, 6}, {9, 6}, {-1, 4},
    };
    for (const auto& [count, limit] : cases) {
        WidgetConfig config;
        if (count) {
            SystemConfig system;
            system.processCount = *count;
            config.system = system;
        }
        EXPECT_EQ(FetchDispatcher::processLimit(config), limit) << count.value_or(-99);
    }

    WidgetConfig two;
    // The 2 asks for fewer processes than the lower limit allows, so the fetch may list up to 4.
    two.system = SystemConfig{15, 2};
    const WidgetPayload payload = FetchDispatcher::fetch(spec(WidgetKind::system, two), context());
    const auto* system = std::get_if<SystemSnapshot>(&payload.value);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(payload.kind(), WidgetKind::system);
    // This fetch reads the running machine, so only the upper bound can be fixed. A snapshot
    // without a process list counts as an empty one and passes.
    EXPECT_LE(system->topProcesses.value_or(std::vector<SystemProcess>{}).size(), 4u);
}

namespace {

// Writes one calendar file with a single event of 1800 seconds. The same text is used as UID and
// as summary, so the titles read back later name the files they came from. Both times are
// converted to UTC to match the literal Z in the stamp.
QByteArray event(const QString& uid, const QDateTime& start)
{
    const QString stamp = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vantobel//Tests//EN\r\n"
                          "BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:%1\r\n"
                          "DTSTART:%2\r\nDTEND:%3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(uid, start.toUTC().toString(stamp), start.addSecs(1800).toUTC().toString(stamp))
        .toUtf8();
}

std::vector<QString> titles(const CalendarSnapshot& snapshot)
{
    std::vector<QString> out;
    for (const CalendarEvent& e : snapshot.events)
        out.push_back(e.title);
    return out;
}

} // namespace

TEST(FetchDispatcher, CalendarShowsFiveEventsOfTheNextSevenDays)
{
    TempHome temp;
    // The folder and the access status both have to be set before the first load, which expects an
    // authorized snapshot holding the events of the files below.
    UserDefaults::standard().setString(CalendarService::vdirFolderKey, temp.root() + "/cal");
    CalendarService::setAuthorizationStatus(CalendarService::AuthorizationStatus::authorized);
    const auto add = [&temp](const QString& uid, qint64 secondsFromNow) {
        temp.writeFile("cal/office/" + uid + ".ics", event(uid, now.addSecs(secondsFromNow)));
    };
    // Two events sit one hour either side of the seven-day limit, counted from the context's
    // moment and not from midnight. They are written out of time order, so the expected titles
    // also show that events are sorted by their start.
    add("inside", 7 * 86400 - 3600);
    add("outside", 7 * 86400 + 3600);
    add("tomorrow", 86400);

    // Fetches again on each call, so the second load has to pick up files written after the first.
    // If the payload held another type, std::get would throw and the test would fail.
    const auto load = [] {
        const WidgetPayload payload = FetchDispatcher::fetch(spec(WidgetKind::calendar), context());
        EXPECT_EQ(payload.kind(), WidgetKind::calendar);
        return std::get<CalendarSnapshot>(payload.value);
    };
    const CalendarSnapshot week = load();
    EXPECT_EQ(week.access, CalendarSnapshot::Access::authorized);
    EXPECT_EQ(week.updated, now);
    EXPECT_EQ(titles(week), (std::vector<QString>{"tomorrow", "inside"}));

    // Adds events one to four hours ahead, which makes six inside the window. Five are shown, and
    // the one dropped is the latest, "inside", even though it is still within the seven days.
    for (int hour = 1; hour <= 4; ++hour)
        add(QStringLiteral("soon%1").arg(hour), hour * 3600);
    EXPECT_EQ(titles(load()),
              (std::vector<QString>{"soon1", "soon2", "soon3", "soon4", "tomorrow"}));
}

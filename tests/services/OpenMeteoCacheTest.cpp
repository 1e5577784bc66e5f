/*
 * Runs the cache against a local HTTP server, a clock that moves only when a test moves it, and a
 * cache file in a temporary home. A test asks the cache for a URL and then looks at two traces:
 * how many requests reached the server, and what the JSON file holds. The server normally echoes
 * the request target, so a body also shows which request produced it. Fixture members are rebuilt
 * for each test, while caches built within one test share the file, so a second cache stands for a
 * restart. Tests that count requests from a midpoint first clear the server's record.
 */
#include "services/OpenMeteoCache.h"

#include "FixtureServer.h"
#include "TempHome.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// A fixed UTC start keeps ages and saved times independent of the machine's date and zone.
const QDateTime start = QDateTime(QDate(2024, 6, 21), QTime(12, 0), Qt::UTC);

// A clock the test moves by hand; counts how often the cache asks it.
struct FakeClock {
    // Atomic because the concurrency test lets two caller threads read the clock while the test
    // thread watches the call count.
    std::atomic<qint64> msecs{start.toMSecsSinceEpoch()};
    std::atomic<int> calls{0};

    // Fractions are kept down to a millisecond, so 0.25 adds 250. A negative argument moves the
    // clock back, which is how an entry from the future is made.
    void advance(double seconds) { msecs += qint64(seconds * 1000); }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC); }
    OpenMeteoCache::Clock function()
    {
        // The returned function holds a pointer to this clock, not a copy, so later calls to
        // advance() reach caches that already exist. The clock must therefore outlive every cache
        // built with it.
        return [this] {
            ++calls;
            return now();
        };
    }
};

// Every path answers with its own target, so bodies tell requests apart.
void echoTargets(FixtureServer& server)
{
    // A fallback answers only where no route is set, so a test replaces the echo for one path by
    // calling route().
    server.fallback([](const FixtureServer::Request& request) {
        FixtureServer::Response r;
        r.body = "body of " + request.target;
        return r;
    });
}

FixtureServer::Response answer(int status, std::string body)
{
    FixtureServer::Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

struct TypedReply {
    int value = 0;
    // The field is required: a body such as {"other": 1} raises a DecodeError, which the tests use
    // as valid JSON that still can't be read.
    template <class V> void codec(V& v) { v.field("value", value); }
};

// Gives the unit of savedAt in the file: seconds since the start of 2001 in UTC, with milliseconds
// as the fraction. For the clock's start, 8,572 days and 12 hours after the reference, it is
// 740,664,000.
double secondsSince2001(const QDateTime& date)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.msecsTo(date)) / 1000.0;
}

class OpenMeteoCacheTest : public ::testing::Test {
protected:
    OpenMeteoCacheTest() { echoTargets(server); }

    QString cacheFile() const { return QDir(home.dataDir()).filePath("openmeteo-cache.json"); }
    // Each call builds an independent cache over the same file and the same clock. Whatever a new
    // one knows at first can only have come from the file.
    std::unique_ptr<OpenMeteoCache> makeCache()
    {
        return std::make_unique<OpenMeteoCache>(cacheFile(), clock.function());
    }
    QUrl forecast(const QString& query) const { return QUrl(server.url("/v1/forecast?" + query)); }
    // A missing file, broken JSON and a document that isn't an object all come back as an empty
    // object. A size of 0 therefore means "nothing kept" without telling these cases apart.
    QJsonObject fileObject() const
    {
        QFile file(cacheFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // Replaces the whole file, and closes it on return so that a cache built next sees all the
    // bytes. The function returns void because ASSERT_TRUE needs that; a failed assertion leaves
    // only this helper, not the calling test.
    void writeCacheFile(const QByteArray& bytes) const
    {
        QFile file(cacheFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TempHome home;
    FixtureServer server;
    FakeClock clock;
};

} // namespace

// The key is text, so the table pins its exact form: four decimals with zeros filled in, a minus
// sign kept even when the value rounds to zero, and rounding only for items named latitude and
// longitude, not lat.
TEST_F(OpenMeteoCacheTest, KeyRoundsCoordinatesToFourDecimalsAndKeepsEverythingElse)
{
    struct Case {
        const char* url;
        const char* key;
    } cases[] = {
        {"https://api.open-meteo.com/v1/forecast?latitude=52.520008&longitude=13.4&daily=x",
         "https://api.open-meteo.com/v1/forecast?latitude=52.5200&longitude=13.4000&daily=x"},
        {"https://api.open-meteo.com/v1/forecast?latitude=52.52&longitude=-0.00004",
         "https://api.open-meteo.com/v1/forecast?latitude=52.5200&longitude=-0.0000"},
        {"https://a.example/v1?longitude=13.0&latitude=52.5", // order kept
         "https://a.example/v1?longitude=13.0000&latitude=52.5000"},
        {"https://a.example/v1?latitude=north&longitude=", // not numbers: unchanged
         "https://a.example/v1?latitude=north&longitude="},
        {"https://a.example/v1?lat=52.520008&current=a,b%20c", // other items untouched
         "https://a.example/v1?lat=52.520008&current=a,b%20c"},
        {"https://a.example/v1/forecast", "https://a.example/v1/forecast"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenMeteoCache::cacheKey(QUrl(c.url)), QString::fromLatin1(c.key)) << c.url;
}

TEST_F(OpenMeteoCacheTest, ConcurrentCallersShareOneDownload)
{
    enum class Outcome { good, failing, unreadable };
    // The three rounds differ only in how the one download ends, since joined callers must share
    // an error just as they share a body.
    for (const Outcome outcome : {Outcome::good, Outcome::failing, Outcome::unreadable}) {
        const bool failing = outcome == Outcome::failing;
        const bool unreadable = outcome == Outcome::unreadable;
        SCOPED_TRACE(failing ? "failing download" : unreadable ? "unreadable body" : "good");
        server.clearRequests();
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
        // Holds the response back until the test sets release, so the download is still running
        // when the second caller arrives. The five-second limit matters when an assertion leaves
        // the test early: the futures' destructors wait for their threads, which could otherwise
        // hang on this handler.
        server.route("/v1/forecast", [&](const FixtureServer::Request&) {
            std::unique_lock lock(mutex);
            released.wait_for(lock, 5s, [&] { return release; });
            FixtureServer::Response r;
            r.status = failing ? 503 : 200;
            r.body = unreadable ? "<html>Sign in</html>" : "shared body";
            return r;
        });
        // The wait further down takes a total of two clock reads as the sign that both callers
        // have arrived, so reads from an earlier round must not count.
        clock.calls = 0;
        // The clock stands still through all rounds, so the body kept by the good round would
        // still be fresh and would answer the failing round without a download.
        QFile::remove(cacheFile());
        auto cache = makeCache();
        const QUrl url = forecast("latitude=1.0&longitude=2.0");

        // Each caller reads the body as a forecast's reader would: a page is refused.
        auto fetch = [&] {
            QByteArray body;
            // The reader runs inside read(), so its exception passes through the cache. That is
            // how the cache learns that a body is unusable and must not be kept.
            cache->read(url, 600s, [&body](const OpenMeteoCache::Answer& answer) {
                if (answer.body.startsWith("<html>"))
                    throw json::DecodeError(QString(),
                                            QStringLiteral("The data isn't valid JSON."));
                body = answer.body;
            });
            return body;
        };
        // The order fixes the roles: the second caller starts only after the first one's request
        // has reached the server, so it finds a download already under way.
        auto first = std::async(std::launch::async, fetch);
        ASSERT_TRUE(server.waitForRequests("/v1/forecast", 1));
        auto second = std::async(std::launch::async, fetch);
        // The second caller reads the clock and joins the download in one step under the
        // cache's lock, and the download cannot finish before it is released.
        const bool joined = Waiting::spinUntil([&] { return clock.calls >= 2; });
        {
            // The flag changes under the handler's mutex, so the handler can't miss the wake-up
            // between testing the flag and going to sleep.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        // Checked only after the release, because a failure here returns from the test and would
        // otherwise leave the handler waiting out its time limit.
        ASSERT_TRUE(joined);

        // get() rethrows what the caller's thread threw, so both callers are checked for the
        // outcome itself, not just for having ended.
        for (auto* result : {&first, &second}) {
            if (failing) {
                try {
                    result->get();
                    // Without this line a call that wrongly succeeded would pass unnoticed, as the
                    // catch block would never run.
                    ADD_FAILURE() << "expected an error";
                } catch (const ServiceError& e) {
                    EXPECT_EQ(e.errorDescription(), "Server returned 503.");
                }
            } else if (unreadable) {
                EXPECT_THROW(result->get(), json::DecodeError);
            } else {
                EXPECT_EQ(result->get(), "shared body");
            }
        }
        // One request in the failing rounds too: the second caller takes over the error and
        // doesn't try a download of its own.
        EXPECT_EQ(server.requests().size(), 1u);
        // Only a body that was read is kept.
        EXPECT_EQ(fileObject().size(), outcome == Outcome::good ? 1 : 0);
    }
}

TEST_F(OpenMeteoCacheTest, CoordinatesAgreeingToFourDecimalsShareAnEntry)
{
    auto cache = makeCache();
    const QByteArray body = cache->data(forecast("latitude=52.520008&longitude=13.4"), 600s);
    // The echo would differ for a new download, as this URL is spelled differently. Getting the
    // first body back shows that the stored one was used.
    EXPECT_EQ(cache->data(forecast("latitude=52.5200&longitude=13.4000"), 600s), body);
    EXPECT_EQ(server.requests().size(), 1u);

    // The same items in another order are another key; the request goes out as given.
    cache->data(forecast("longitude=13.4&latitude=52.520008"), 600s);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests().back().target, "/v1/forecast?longitude=13.4&latitude=52.520008");
}

// The limit is strict: a body is served while its age is less than the TTL. At 599 s it is served,
// at 600 s it is downloaded again, and with a TTL of zero even a body of age 0 fails the
// comparison.
TEST_F(OpenMeteoCacheTest, EntryServesWhileYoungerThanTheTTL)
{
    auto cache = makeCache();
    const QUrl url = forecast("latitude=1&longitude=2");
    cache->data(url, 600s);
    clock.advance(599);
    cache->data(url, 600s);
    EXPECT_EQ(server.requests().size(), 1u);
    clock.advance(1); // 600 s old
    cache->data(url, 600s);
    EXPECT_EQ(server.requests().size(), 2u);
    // A TTL of zero never takes a stored body.
    cache->data(url, 0s);
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(OpenMeteoCacheTest, FailedDownloadDoesNotFallBackToAStaleEntry)
{
    auto cache = makeCache();
    const QUrl url = forecast("latitude=1&longitude=2");
    cache->data(url, 600s);
    clock.advance(700);
    // From here the path fails, so a body can only come from what the cache already holds.
    server.route("/v1/forecast", answer(500, "down"));
    EXPECT_THROW(cache->data(url, 600s), ServiceError);
    // The old entry is still there for a caller that accepts its age.
    EXPECT_EQ(cache->data(url, 3600s), "body of /v1/forecast?latitude=1&longitude=2");
    // The first download and the failed one. The last call added none, since 700 s is within its
    // 3,600 s.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(OpenMeteoCacheTest, StoreKeepsTheNewest64Entries)
{
    auto cache = makeCache();
    // The bodies are stored one second apart, which makes n=0 the single oldest of 65. It is far
    // younger than a day, so only the limit on the number of entries can remove it.
    for (int i = 0; i < 65; ++i) {
        cache->data(forecast("n=" + QString::number(i)), 600s);
        clock.advance(1);
    }
    const QJsonObject file = fileObject();
    EXPECT_EQ(file.size(), 64);
    EXPECT_FALSE(file.contains(forecast("n=0").toString(QUrl::FullyEncoded)));
    EXPECT_TRUE(file.contains(forecast("n=1").toString(QUrl::FullyEncoded)));

    // The file was checked above; these calls check memory. n=1 is 64 s old and served, while n=0
    // would be young enough for the TTL but has been dropped there as well.
    server.clearRequests();
    cache->data(forecast("n=1"), 600s);
    EXPECT_TRUE(server.requests().empty());
    cache->data(forecast("n=0"), 600s);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(OpenMeteoCacheTest, StoreDropsEntriesADayOldButKeepsOnesFromTheFuture)
{
    auto cache = makeCache();
    cache->data(forecast("a=old"), 600s);
    // Old entries are removed when a body is stored, so each look at the file follows a call that
    // downloads. The age limit excludes its end: 86,399 s is kept, 86,400 s is dropped.
    clock.advance(86'400 - 1);
    cache->data(forecast("a=young"), 600s);
    EXPECT_EQ(fileObject().size(), 2); // 86,399 s old: kept
    clock.advance(1);
    cache->data(forecast("a=new"), 600s);

    const QJsonObject file = fileObject();
    EXPECT_FALSE(file.contains(forecast("a=old").toString(QUrl::FullyEncoded)));
    EXPECT_TRUE(file.contains(forecast("a=young").toString(QUrl::FullyEncoded)));
    EXPECT_TRUE(file.contains(forecast("a=new").toString(QUrl::FullyEncoded)));

    // An entry saved after "now" has a negative age: fresh for any TTL, and kept by pruning.
    clock.advance(-7200);
    server.clearRequests();
    // Now the entry is 7,200 s ahead of the clock. Its age of -7,200 is less than a TTL of 0, so
    // it is served where a body of age 0 would not be.
    cache->data(forecast("a=new"), 0s);
    EXPECT_TRUE(server.requests().empty());
    cache->data(forecast("a=other"), 600s);
    EXPECT_TRUE(fileObject().contains(forecast("a=new").toString(QUrl::FullyEncoded)));
}

TEST_F(OpenMeteoCacheTest, FileHoldsEachKeyWithItsTimeAndBase64Body)
{
    const QUrl url = forecast("latitude=52.520008&longitude=13.404954");
    // A quarter of a second makes savedAt end in .25, so the comparison below would catch a time
    // cut to whole seconds.
    clock.advance(0.25);
    // This cache is gone at the end of the statement, so the file must be complete by then.
    makeCache()->data(url, 600s);

    const QJsonObject file = fileObject();
    ASSERT_EQ(file.size(), 1);
    // The key has the rounded coordinates, 13.404954 becoming 13.4050, while the stored body shows
    // that the request went out with the digits as given.
    const QString key = server.url("/v1/forecast?latitude=52.5200&longitude=13.4050");
    ASSERT_TRUE(file.contains(key)) << file.keys().join(" ").toStdString();
    const QJsonObject entry = file.value(key).toObject();
    // QJsonObject lists its keys in sorted order, so this comparison doesn't depend on the order
    // of writing.
    EXPECT_EQ(entry.keys(), (QStringList{"data", "savedAt"}));
    EXPECT_DOUBLE_EQ(entry.value("savedAt").toDouble(), secondsSince2001(clock.now()));
    EXPECT_EQ(QByteArray::fromBase64(entry.value("data").toString().toLatin1()),
              "body of /v1/forecast?latitude=52.520008&longitude=13.404954");

    // A new process reads it back and answers without a request.
    server.clearRequests();
    clock.advance(10);
    EXPECT_EQ(makeCache()->data(url, 600s),
              "body of /v1/forecast?latitude=52.520008&longitude=13.404954");
    EXPECT_TRUE(server.requests().empty());
}

// A body read back from memory or from the file carries the moment its download finished,
// not the moment it was read, and a load's log notes the oldest answer it was handed.
TEST_F(OpenMeteoCacheTest, AnAnswerReadBackCarriesItsOwnTime)
{
    const QUrl url = forecast("latitude=1&longitude=2");
    const QUrl other = forecast("latitude=3&longitude=4");
    auto cache = makeCache();
    const QDateTime answered = clock.now();
    EXPECT_EQ(cache->answer(url, 600s).answeredAt, answered);
    clock.advance(300);
    const QDateTime later = clock.now();
    cache->answer(other, 600s);

    // The first body is now 300 + 240 = 540 s old, still under 600, so both cases read a stored
    // body at a moment clearly different from its download.
    clock.advance(240);
    struct Case {
        const char* name;
        std::function<OpenMeteoCache::Answer()> read;
    };
    const std::vector<Case> cases{
        {"memory", [&] { return cache->answer(url, 600s); }},
        {"file, after a restart", [&] { return makeCache()->answer(url, 600s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        const OpenMeteoCache::Answer read = c.read();
        EXPECT_TRUE(server.requests().empty());
        EXPECT_EQ(read.body, "body of /v1/forecast?latitude=1&longitude=2");
        EXPECT_EQ(read.answeredAt, answered);
    }

    // The log isn't passed to the cache; it notes the answers handed out while it exists. It has
    // no oldest time until the first one arrives.
    const OpenMeteoCache::AnswerLog log;
    EXPECT_FALSE(log.oldest());
    cache->answer(other, 600s);
    EXPECT_EQ(log.oldest(), later);
    // The older answer comes second on purpose: the noted time must move back from 300 s to the
    // start.
    cache->answer(url, 600s);
    EXPECT_EQ(log.oldest(), answered);
    {
        // An inner log starts empty, so it reports only the new download and not the older answers
        // noted before it.
        const OpenMeteoCache::AnswerLog inner;
        clock.advance(600); // both expired: a new download, as new as now
        cache->answer(other, 600s);
        EXPECT_EQ(inner.oldest(), clock.now());
    }
    // The newer answer leaves the outer log as it was: the oldest time only moves back.
    EXPECT_EQ(log.oldest(), answered);
}

TEST_F(OpenMeteoCacheTest, LoadingDropsEntriesADayOld)
{
    const QString young = forecast("a=young").toString(QUrl::FullyEncoded);
    const QString old = forecast("a=old").toString(QUrl::FullyEncoded);
    const double now = secondsSince2001(clock.now());
    QJsonObject file;
    // The two entries lie on either side of the one-day limit, half a second within it and exactly
    // on it.
    file.insert(young, QJsonObject{{"savedAt", now - 86'399.5}, {"data", "eW91bmc="}});
    file.insert(old, QJsonObject{{"savedAt", now - 86'400}, {"data", "b2xk"}});
    writeCacheFile(QJsonDocument(file).toJson());

    auto cache = makeCache();
    // The TTL of 1e9 s is far more than either age, so a request can only mean that the entry was
    // dropped while loading.
    EXPECT_EQ(cache->data(QUrl(young), 1e9s), "young");
    EXPECT_TRUE(server.requests().empty());
    cache->data(QUrl(old), 1e9s);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(OpenMeteoCacheTest, DamagedFileIsIgnoredWhole)
{
    const QString url = forecast("a=1").toString(QUrl::FullyEncoded);
    const double now = secondsSince2001(clock.now());
    const QJsonObject good{{"savedAt", now}, {"data", "c3RvcmVk"}};
    // The last three files hold a perfectly good entry for the requested URL next to a broken one:
    // without data, without savedAt, or with data that isn't base64. If entries were judged one by
    // one, the good one would be served.
    const QByteArray damaged[] = {
        "{\"" + url.toUtf8() + "\": {\"savedAt\": 1, \"data\"", // broken off
        "[]",
        QJsonDocument(QJsonObject{{url, good}, {"b", QJsonObject{{"savedAt", now}}}}).toJson(),
        QJsonDocument(QJsonObject{{url, good}, {"b", QJsonObject{{"data", "c3RvcmVk"}}}}).toJson(),
        QJsonDocument(
            QJsonObject{{url, good}, {"b", QJsonObject{{"savedAt", now}, {"data", "not base64!"}}}})
            .toJson(),
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        writeCacheFile(bytes);
        server.clearRequests();
        auto cache = makeCache();
        // The echo shows a download; a body taken from the file would be different.
        EXPECT_EQ(cache->data(QUrl(url), 600s), "body of /v1/forecast?a=1");
        EXPECT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(fileObject().keys(), QStringList{url}); // rewritten with what is current
    }
}

TEST_F(OpenMeteoCacheTest, BodyThatDoesNotDecodeIsAskedForAgain)
{
    // Net::openMeteoJSON goes through the shared cache; a coordinate of its own keeps this
    // test's entry apart from every other test's.
    server.route("/v1/typed", answer(200, R"({"other": 1})"));
    // The shared cache isn't rebuilt for each test, so the latitude comes from the real clock. It
    // needn't be a possible coordinate: a remainder of 200000 gives 200000.25, which the key
    // rounds like any other number.
    const QUrl url(server.url(
        "/v1/typed?latitude=" + QString::number(QDateTime::currentMSecsSinceEpoch() % 1'000'000) +
        ".25"));
    EXPECT_THROW(Net::openMeteoJSON<TypedReply>(url, 600s), json::DecodeError);
    // The repeated call is the point: had the unreadable body been kept, it would be decoded again
    // without a second request.
    EXPECT_THROW(Net::openMeteoJSON<TypedReply>(url, 600s), json::DecodeError);
    EXPECT_EQ(server.requests("/v1/typed").size(), 2u);

    server.route("/v1/typed", answer(200, R"({"value": 7})"));
    EXPECT_EQ(Net::openMeteoJSON<TypedReply>(url, 600s).value, 7);
    EXPECT_EQ(Net::openMeteoJSON<TypedReply>(url, 600s).value, 7);
    // The count runs on from the two failures: one more request for the readable body, and none
    // for the call after it.
    EXPECT_EQ(server.requests("/v1/typed").size(), 3u);
}

// A captive portal answers 200 with its sign-in page: the page fails as the reader words it,
// and none of it is kept, in memory or in the file, so the next call asks again.
TEST_F(OpenMeteoCacheTest, APageItsReaderRefusesIsNeitherKeptNorWritten)
{
    const std::string page = "<html><body><form>Sign in to the hotel network</form></body></html>";
    server.route("/v1/forecast", answer(200, page));
    const QUrl url = forecast("latitude=1&longitude=2");
    const QString key = OpenMeteoCache::cacheKey(url);
    // Decodes within the reader, so that a decoding error reaches the cache before it decides what
    // to keep.
    const auto typed = [](OpenMeteoCache& cache, const QUrl& at) {
        int value = 0;
        cache.read(at, 600s, [&value](const OpenMeteoCache::Answer& answer) {
            value = json::decodeBytes<TypedReply>(answer.body).value;
        });
        return value;
    };
    const QString pageData = QString::fromLatin1(QByteArray::fromStdString(page).toBase64());
    // Searches the data of every entry, so the page would be found under any key.
    const auto fileHoldsThePage = [&] {
        const QJsonObject file = fileObject();
        for (auto it = file.begin(); it != file.end(); ++it)
            if (it.value().toObject().value("data").toString() == pageData)
                return true;
        return false;
    };
    auto cache = makeCache();
    try {
        typed(*cache, url);
        ADD_FAILURE() << "a page is not the forecast";
    } catch (const json::DecodeError& e) {
        EXPECT_EQ(e.message(), "The data isn't valid JSON.");
    }
    EXPECT_FALSE(fileObject().contains(key));

    // The network is back: the next call, a Refresh or a restart, asks and keeps the answer.
    server.route("/v1/forecast", answer(200, R"({"value": 7})"));
    server.clearRequests();
    EXPECT_EQ(typed(*cache, url), 7);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(fileObject().contains(key));
    EXPECT_FALSE(fileHoldsThePage());
    // A new cache has only the file to go by. It returns 7 with the count still at 1, so the good
    // answer was written as well as kept in memory.
    EXPECT_EQ(typed(*makeCache(), url), 7);
    EXPECT_EQ(server.requests().size(), 1u);

    // A page that an earlier run kept is dropped, from the file too, once it fails to read.
    const QJsonObject kept{{"savedAt", secondsSince2001(clock.now())}, {"data", pageData}};
    writeCacheFile(QJsonDocument(QJsonObject{{key, kept}}).toJson());
    // The earlier cache still holds the good body in memory, so only a new one can meet the page
    // just written to the file.
    auto restarted = makeCache();
    EXPECT_THROW(typed(*restarted, url), json::DecodeError);
    EXPECT_FALSE(fileHoldsThePage());
    EXPECT_EQ(typed(*restarted, url), 7);
    // One request from before and one for the last call. The call that threw made none: it was
    // handed the stored page, and its failure removed the entry.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(OpenMeteoCacheTest, BodyOverTheEntryCapIsHandedOnButNotKept)
{
    // One byte over the limit, the smallest body that is too big to keep.
    const std::string big(std::size_t(OpenMeteoCache::maxEntryBytes) + 1, 'x');
    server.route("/v1/forecast", [&](const FixtureServer::Request&) { return answer(200, big); });
    auto cache = makeCache();
    cache->data(forecast("small=1"), 600s); // the route above answers every query
    EXPECT_EQ(cache->data(forecast("big=1"), 600s).size(), qsizetype(big.size()));
    EXPECT_FALSE(fileObject().contains(forecast("big=1").toString(QUrl::FullyEncoded)));
    server.clearRequests();
    cache->data(forecast("big=1"), 600s);
    // Nothing was kept in memory either, so the same URL is downloaded again at once.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(OpenMeteoCacheTest, StoreDropsTheOldestEntriesOverTheTotalCap)
{
    // Bodies just under the entry cap: four fit the total, a fifth does not.
    const std::string body(std::size_t(OpenMeteoCache::maxEntryBytes) - 1024, 'y');
    // Stops the build if the limits change so that four such bodies are no longer the most that
    // fit, since the counts below depend on it.
    static_assert(OpenMeteoCache::maxTotalBytes / (OpenMeteoCache::maxEntryBytes - 1024) == 4);
    server.route("/v1/forecast", [&](const FixtureServer::Request&) { return answer(200, body); });
    auto cache = makeCache();
    for (int i = 0; i < 5; ++i) {
        cache->data(forecast("n=" + QString::number(i)), 600s);
        clock.advance(1);
    }
    const QJsonObject file = fileObject();
    EXPECT_EQ(file.size(), 4);
    EXPECT_FALSE(file.contains(forecast("n=0").toString(QUrl::FullyEncoded)));
    EXPECT_TRUE(file.contains(forecast("n=4").toString(QUrl::FullyEncoded)));
    // The file is larger than the bodies it holds, as base64 turns 3 bytes into 4 characters. It
    // still has to stay within the limit for loading, or the next start would ignore all of it.
    EXPECT_LE(QFileInfo(cacheFile()).size(), OpenMeteoCache::maxFileBytes);

    // What the file holds serves the next start.
    server.clearRequests();
    auto next = makeCache();
    next->data(forecast("n=1"), 600s);
    EXPECT_TRUE(server.requests().empty());
    next->data(forecast("n=0"), 600s);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(OpenMeteoCacheTest, FileOverItsCapIsNotRead)
{
    const QString url = forecast("a=1").toString(QUrl::FullyEncoded);
    const QJsonObject good{{"savedAt", secondsSince2001(clock.now())}, {"data", "c3RvcmVk"}};
    const QByteArray entry = QJsonDocument(QJsonObject{{url, good}}).toJson();
    struct Case {
        qint64 padding;
        // The first case shows that the entry itself is good. The second pads the file to exactly
        // one byte over the limit, so size is the only reason left for not reading it.
        bool read;
    } cases[] = {{0, true}, {OpenMeteoCache::maxFileBytes - entry.size() + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padding);
        // White space after the document keeps it valid JSON of that size.
        writeCacheFile(entry + QByteArray(c.padding, ' '));
        server.clearRequests();
        auto cache = makeCache();
        EXPECT_EQ(cache->data(QUrl(url), 600s),
                  c.read ? QByteArray("stored") : QByteArray("body of /v1/forecast?a=1"));
        EXPECT_EQ(server.requests().size(), c.read ? 0u : 1u);
    }
}

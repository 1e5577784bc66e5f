/*
 * Runs AirQualityService against a local server and checks the requests it sends and the snapshot
 * it builds: index, category, pollutants, 24-hour trend and pollen source. Tests create an Air,
 * which points the three hosts at that server, then set routes and settings, and fetch last. The
 * current time and zone come in through a clock, so the trend window does not depend on the
 * machine. The last test leaves the server out and hands bytes directly to the decoding functions.
 */
#include "services/AirQualityService.h"

#include "model/JsonCoder.h"
#include "services/Net.h"
#include "services/PollenSettings.h"

#include "FakeKeychain.h"
#include "FixtureServer.h"
#include "TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const std::string airPath = "/v1/air-quality";
const std::string ambeePath = "/latest/pollen/by-lat-lng";
// The path ends in the ZIP code that the provider test stores, so the two have to change together.
const std::string pollenComPath = "/api/forecast/current/pollen/12345";
// Distinctive text, because the provider test searches request targets for it.
const QByteArray ambeeKey = "test-ambee-key-9f2c";

const QTimeZone tokyo("Asia/Tokyo");
// The time is 13:20, between two hourly entries, so the 13:00 entry is the last one that counts in
// the trend.
const QDateTime tokyoNoon(QDate(2024, 6, 12), QTime(13, 20), tokyo);

// The lambda holds its own copy of the time, so the clock may outlive the argument. The zone is
// separate from the time, which lets a test read the same instant in another zone.
AirQualityService::Clock clockAt(const QDateTime& now, const QTimeZone& zone = tokyo)
{
    return {[now] { return now; }, zone};
}

// Every fetch asks for a place of its own, so no answer can come from an earlier fetch.
Place freshPlace()
{
    // Shared by the tests of one process: the first call gives 35.001 and 139.001, the second
    // 35.002 and 139.002.
    static int count = 0;
    ++count;
    return Place{QStringLiteral("Somewhere"), 35.0 + count / 1000.0, 139.0 + count / 1000.0};
}

FixtureServer::Response answer(const QByteArray& body, int status = 200)
{
    FixtureServer::Response r;
    r.status = status;
    r.body = body.toStdString();
    return r;
}

QByteArray bodyOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The surroundings of a fetch. The server is declared first, so it exists when the constructor
// asks for its address, and it is destroyed after the home and the keychain.
struct Air {
    FixtureServer server;
    TempHome home;
    FakeKeychain keychain;

    Air()
    {
        const QString base = server.baseUrl();
        // The three providers share one address, so requests are told apart by path alone, and a
        // request to any of them shows up in the same server's list.
        home.setHosts(
            QJsonObject{{"openMeteoAirQuality", base}, {"ambee", base}, {"pollenCom", base}});
    }
    // The category test calls this once per row on the same Air and relies on the newest body
    // being the one served.
    void air(const QByteArray& body, int status = 200)
    {
        server.route(airPath, answer(body, status));
    }
    void air(const QJsonObject& body) { air(bodyOf(body)); }
    AirQualitySnapshot fetch(const AirQualityService::Clock& clock = clockAt(tokyoNoon))
    {
        return AirQualityService::fetch(freshPlace(), 0s, clock);
    }
};

// A day and a half of hourly values starting at local midnight of `first`.
QJsonObject hourly(const QDate& first, const QJsonArray& usAqi, int hours)
{
    QJsonArray times;
    for (int i = 0; i < hours; ++i) {
        // Entry 37 falls on the day after `first` (37 / 24 = 1) at 13:00 (37 % 24 = 13).
        const QDateTime t(first.addDays(i / 24), QTime(i % 24, 0));
        // The text carries no offset, so its meaning depends on the zone the reader applies.
        times.append(t.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm")));
    }
    // The lists may differ in length; one trend case passes 30 values for 48 times.
    return QJsonObject{{"time", times}, {"us_aqi", usAqi}};
}

// Excludes `to`: counting(0, 48) gives 0 to 47. Each value equals its position, so a number in a
// trend names the hour it came from.
QJsonArray counting(int from, int to)
{
    QJsonArray values;
    for (int i = from; i < to; ++i)
        values.append(i);
    return values;
}

using Trend = std::vector<std::optional<double>>;

// Includes both ends, unlike counting: range(14, 37) has 24 values.
Trend range(int from, int to)
{
    Trend values;
    for (int i = from; i <= to; ++i)
        values.push_back(i);
    return values;
}

// Adds the index to the readings passed in, replacing one already there; without an index a fetch
// fails.
QJsonObject withAqi(qint64 aqi, QJsonObject current = {})
{
    current.insert("us_aqi", aqi);
    return current;
}

} // namespace

TEST(AirQualityService, RequestAndSnapshotOfARecordedAnswer)
{
    Air a;
    a.server.routeFixture(airPath, "airquality/tokyo.json");

    const AirQualitySnapshot snapshot = AirQualityService::fetch(
        Place{QStringLiteral("Here"), 10, -122.4194}, 1500s, clockAt(tokyoNoon));

    const auto requests = a.server.requests(airPath);
    ASSERT_EQ(requests.size(), 1u);
    const QUrlQuery query(QUrl(QString::fromStdString(requests[0].target)).query());
    // A list rather than a map, so the order of the parameters is checked too. The latitude 10
    // goes out as 10.0.
    const QList<std::pair<QString, QString>> expected{
        {"latitude", "10.0"},
        {"longitude", "-122.4194"},
        {"current", "us_aqi,pm2_5,pm10,ozone,nitrogen_dioxide,alder_pollen,birch_pollen,"
                    "grass_pollen,mugwort_pollen,olive_pollen,ragweed_pollen"},
        {"hourly", "us_aqi"},
        {"past_days", "1"},
        {"forecast_days", "1"},
        {"timezone", "auto"},
    };
    // Decoded fully, so the comparison holds whether or not the commas were percent-encoded.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded), expected);

    EXPECT_EQ(snapshot.aqi, 57);
    EXPECT_EQ(snapshot.category, "Moderate");
    EXPECT_EQ(snapshot.pm25, 14.6);
    EXPECT_EQ(snapshot.pm10, 21.3);
    EXPECT_EQ(snapshot.ozone, 98.0);
    EXPECT_EQ(snapshot.no2, 11.2);
    // The time comes from the clock passed in, here exactly the one given to the fetch.
    EXPECT_EQ(snapshot.updated, tokyoNoon);
    // 13:20 in Tokyo: the 24 hours up to the 13:00 entry, oldest first.
    EXPECT_EQ(snapshot.trend, (Trend{51, 52, 52, 51, 50, 48, 46, 44, 43, 42, 41, 40,
                                     39, 38, 38, 39, 41, 44, 47, 50, 53, 55, 56, 57}));
    ASSERT_TRUE(snapshot.pollen);
    EXPECT_EQ(snapshot.pollen->source, PollenSource::openMeteo);
    EXPECT_EQ(snapshot.pollen->name, "Grass");
    EXPECT_EQ(snapshot.pollen->value, 27.4);
    EXPECT_EQ(snapshot.pollen->level, "Moderate");
    EXPECT_EQ(snapshot.pollen->unit, "grains/m³");
    EXPECT_EQ(snapshot.pollen->detail, std::nullopt);
}

// The rows sit on both sides of each limit: 50 is still Good and 51 already Moderate. A negative
// index counts as Good, and Hazardous starts at 301 and still holds at 999.
TEST(AirQualityService, CategoryBands)
{
    const std::pair<qint64, const char*> cases[] = {
        {-5, "Good"},
        {0, "Good"},
        {50, "Good"},
        {51, "Moderate"},
        {100, "Moderate"},
        {101, "Unhealthy for sensitive groups"},
        {150, "Unhealthy for sensitive groups"},
        {151, "Unhealthy"},
        {200, "Unhealthy"},
        {201, "Very unhealthy"},
        {300, "Very unhealthy"},
        {301, "Hazardous"},
        {999, "Hazardous"},
    };
    Air a;
    for (const auto& [aqi, category] : cases) {
        a.air(QJsonObject{{"current", withAqi(aqi)}});
        const AirQualitySnapshot snapshot = a.fetch();
        EXPECT_EQ(snapshot.aqi, aqi);
        EXPECT_EQ(snapshot.category, category) << aqi;
    }
}

TEST(AirQualityService, MissingPollutantsReadAsZero)
{
    Air a;
    // Covers both ways a pollutant can be missing: pm2_5 and nitrogen_dioxide are absent, ozone is
    // null.
    a.air(QByteArray(R"({"current": {"us_aqi": 12, "pm10": 4.5, "ozone": null}})"));
    const AirQualitySnapshot snapshot = a.fetch();
    EXPECT_EQ(snapshot.pm25, 0);
    EXPECT_EQ(snapshot.pm10, 4.5);
    EXPECT_EQ(snapshot.ozone, 0);
    EXPECT_EQ(snapshot.no2, 0);
    EXPECT_EQ(snapshot.trend, Trend{}); // no "hourly": empty, not absent
    EXPECT_EQ(snapshot.pollen, std::nullopt);
}

TEST(AirQualityService, NoCurrentIndexIsEmptyAndAsksNoPollenProvider)
{
    for (const char* body : {R"({"current": {"pm2_5": 3}})", R"({"current": {"us_aqi": null}})"}) {
        Air a;
        // With a key stored, Ambee could be asked, so the empty request list at the end shows that
        // the missing index stopped the fetch first.
        a.keychain.store->put(PollenSettings::keychainService, PollenSettings::ambeeAccount,
                              ambeeKey);
        a.air(QByteArray(body));
        try {
            a.fetch();
            // Reached when nothing was thrown. A plain EXPECT_THROW could not look at the case
            // inside the error.
            ADD_FAILURE() << body;
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.errorCase(), ServiceError::Case::empty) << body;
        }
        EXPECT_TRUE(a.server.requests(ambeePath).empty());
    }
}

// Failures keep their kind: a body of the wrong shape throws json::DecodeError, a bad status
// throws ServiceError. An index of 42.5 is not rounded and "42" is not converted, while a null or
// absent index is the empty case tested above.
TEST(AirQualityService, FailuresPassThrough)
{
    const char* undecodable[] = {
        R"({"hourly": {"time": [], "us_aqi": []}})", // no "current"
        R"({"current": {"us_aqi": 42.5}})",          // fractional index
        R"({"current": {"us_aqi": "42"}})",          // wrong type
        R"({"current": {"us_aqi": 42}, "hourly": {"time": ["2024-06-12T00:00", null]}})",
        R"({"current": )",
    };
    for (const char* body : undecodable) {
        Air a;
        a.air(QByteArray(body));
        EXPECT_THROW(a.fetch(), json::DecodeError) << body;
    }

    Air a;
    // The body is valid JSON without "current", which under status 200 would be a decoding error;
    // the expected message shows that the status is judged first.
    a.air("{}", 502);
    try {
        a.fetch();
        ADD_FAILURE();
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.errorDescription(), "Server returned 502.");
    }
}

// The window ends at the last entry not later than now and reaches back at most 24 entries. At
// 13:20 on the 12th the end is entry 37, so the start is 37 - 23 = 14. At 5:30 on the 11th there
// are just entries 0 to 5.
TEST(AirQualityService, TrendWindow)
{
    const QDate yesterday(2024, 6, 11);
    QJsonArray withNulls = counting(0, 48);
    // Both gaps lie inside the window of 14 to 37, so they have to appear in the result.
    withNulls[20] = QJsonValue::Null;
    withNulls[36] = QJsonValue::Null;
    // With no reading in the window the trend is expected to be empty, not 24 empty places.
    QJsonArray allNull;
    for (int i = 0; i < 48; ++i)
        allNull.append(QJsonValue::Null);
    // A word, a space instead of the T, and added seconds: none matches the expected form. The
    // result is then the first value alone, as when now lies before the whole series.
    QJsonObject unparsable = hourly(yesterday, counting(0, 48), 48);
    unparsable["time"] = QJsonArray{"yesterday", "2024-06-12 13:00", "2024-06-12T13:00:00"};

    struct Case {
        const char* what;
        QJsonObject hourly;
        QDateTime now;
        Trend expected;
        QTimeZone zone = tokyo;
    };
    // Where 30 values meet 48 times, the end moves from 37 to 29 and the start to 29 - 23 = 6. In
    // UTC the same instant is 04:20 on the 12th, so the end is entry 28 and the start 5.
    const Case cases[] = {
        {"13:20 today", hourly(yesterday, counting(0, 48), 48), tokyoNoon, range(14, 37)},
        {"exactly 13:00 counts as not later", hourly(yesterday, counting(0, 48), 48),
         QDateTime(QDate(2024, 6, 12), QTime(13, 0), tokyo), range(14, 37)},
        {"a minute before 13:00", hourly(yesterday, counting(0, 48), 48),
         QDateTime(QDate(2024, 6, 12), QTime(12, 59), tokyo), range(13, 36)},
        {"early in the series", hourly(yesterday, counting(0, 48), 48),
         QDateTime(QDate(2024, 6, 11), QTime(5, 30), tokyo), range(0, 5)},
        {"before every timestamp",
         hourly(yesterday, counting(0, 48), 48),
         QDateTime(QDate(2024, 6, 1), QTime(0, 0), tokyo),
         {0}},
        {"timestamps that do not parse", unparsable, tokyoNoon, {0}},
        {"index list shorter than the times", hourly(yesterday, counting(0, 30), 48), tokyoNoon,
         range(6, 29)},
        {"hours without a reading stay in place, empty", hourly(yesterday, withNulls, 48),
         tokyoNoon,
         [] {
             auto v = range(14, 37);
             // The window starts at entry 14, so entry 20 of the series is at position 6 of the
             // trend and entry 36 at position 22.
             v[20 - 14] = std::nullopt;
             v[36 - 14] = std::nullopt;
             return v;
         }()},
        {"no hour with a reading", hourly(yesterday, allNull, 48), tokyoNoon, {}},
        {"empty index list", hourly(yesterday, QJsonArray{}, 48), tokyoNoon, {}},
        {"no times", QJsonObject{{"us_aqi", counting(0, 48)}}, tokyoNoon, {}},
        // The same instant read in another zone: the API's local times are read in the
        // computer's own zone.
        {"computer in UTC", hourly(yesterday, counting(0, 48), 48), tokyoNoon, range(5, 28),
         QTimeZone::utc()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Air a;
        a.air(QJsonObject{{"current", withAqi(40)}, {"hourly", c.hourly}});
        EXPECT_EQ(a.fetch(clockAt(c.now, c.zone)).trend, c.expected);
    }
}

// The species with the highest value gives the name, and its value gives the level: birch at 200
// beats olive at 50 and reads Very high, while 199 is still High. Zeros still make a reading, with
// level None; nulls make none.
TEST(AirQualityService, OpenMeteoPollenReading)
{
    struct Case {
        const char* what;
        QJsonObject species;
        std::optional<std::pair<QString, QString>> nameAndLevel;
    };
    const Case cases[] = {
        {"tie goes to the earlier species",
         {{"alder_pollen", 12}, {"birch_pollen", 3}, {"grass_pollen", 12}},
         std::pair{"Alder", "Moderate"}},
        {"all null",
         {{"alder_pollen", QJsonValue::Null}, {"grass_pollen", QJsonValue::Null}},
         std::nullopt},
        {"all zero",
         {{"alder_pollen", 0},
          {"birch_pollen", 0},
          {"grass_pollen", 0},
          {"mugwort_pollen", 0},
          {"olive_pollen", 0},
          {"ragweed_pollen", 0}},
         std::pair{"Alder", "None"}},
        {"last species",
         {{"olive_pollen", 0.99}, {"ragweed_pollen", 1}},
         std::pair{"Ragweed", "Low"}},
        {"high", {{"mugwort_pollen", 199}}, std::pair{"Mugwort", "High"}},
        {"very high",
         {{"birch_pollen", 200}, {"olive_pollen", 50}},
         std::pair{"Birch", "Very high"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Air a;
        a.air(QJsonObject{{"current", withAqi(20, c.species)}});
        const auto pollen = a.fetch().pollen;
        // Stops the row when just one side has a value, so the expected pair can be dereferenced
        // below.
        ASSERT_EQ(pollen.has_value(), c.nameAndLevel.has_value());
        if (pollen) {
            EXPECT_EQ(pollen->source, PollenSource::openMeteo);
            EXPECT_EQ(std::pair(pollen->name, pollen->level), *c.nameAndLevel);
        }
    }
}

// The sources are tried in order: Ambee if there is a key, the pollen-forecast site if there is a
// ZIP, then the species in the Open-Meteo answer. A provider that fails or has no data passes the
// turn on instead of failing the fetch.
TEST(AirQualityService, PollenProviderFallbackChain)
{
    // Tree is the expected name: it has the higher count, 30 against 8, and the one risk given.
    const QByteArray ambeeReading =
        R"({"data":[{"Count":{"grass_pollen":8,"tree_pollen":30},"Risk":{"tree_pollen":"High"}}]})";
    const QByteArray pollenComReading =
        R"({"Location":{"periods":[{"Type":"Today","Index":3.1,"Triggers":[{"Name":"Oak"}]}]}})";
    struct Case {
        const char* what;
        bool key;
        bool zip;
        FixtureServer::Response ambee;
        FixtureServer::Response pollenCom;
        // Whether the air quality answer itself carries species, which is the last resort of the
        // chain.
        bool openMeteoPollen;
        std::optional<PollenSource> source;
        QString name;
    };
    // Each source yields a different name, so the name confirms which one answered. In the row
    // where Today has no index, Tomorrow's 5 is not taken in its place.
    const Case cases[] = {
        {"Ambee first", true, true, answer(ambeeReading), answer(pollenComReading), true,
         PollenSource::ambee, "Tree"},
        {"Ambee refuses the key", true, true, answer(R"({"message":"Unauthorized"})", 401),
         answer(pollenComReading), true, PollenSource::pollenCom, "Oak"},
        {"Ambee has no data", true, true, answer(R"({"data":[]})"), answer(pollenComReading), true,
         PollenSource::pollenCom, "Oak"},
        {"Ambee answers garbage", true, true, answer("<html>"), answer(pollenComReading), true,
         PollenSource::pollenCom, "Oak"},
        {"no key: the pollen-forecast site", false, true, answer(ambeeReading),
         answer(pollenComReading), true, PollenSource::pollenCom, "Oak"},
        {"both fail", true, true, answer("{}", 500), answer("{}", 404), true,
         PollenSource::openMeteo, "Grass"},
        {"Today has no index", false, true, answer(ambeeReading),
         answer(R"({"Location":{"periods":[{"Type":"Today"},{"Type":"Tomorrow","Index":5}]}})"),
         true, PollenSource::openMeteo, "Grass"},
        {"nothing set up", false, false, answer(ambeeReading), answer(pollenComReading), true,
         PollenSource::openMeteo, "Grass"},
        {"nothing at all",
         false,
         false,
         answer(ambeeReading),
         answer(pollenComReading),
         false,
         std::nullopt,
         {}},
        {"every source fails",
         true,
         true,
         answer("{}", 500),
         answer("{}", 500),
         false,
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Air a;
        if (c.key)
            a.keychain.store->put(PollenSettings::keychainService, PollenSettings::ambeeAccount,
                                  ambeeKey);
        if (c.zip)
            PollenSettings::setZip("12345");
        // Both providers are routed even in rows that should not ask them, so a request too many
        // would get a usable answer and show in the result.
        a.server.route(ambeePath, c.ambee);
        a.server.route(pollenComPath, c.pollenCom);
        a.air(QJsonObject{{"current", c.openMeteoPollen
                                          ? withAqi(30, {{"grass_pollen", 4}, {"birch_pollen", 1}})
                                          : withAqi(30)}});

        const AirQualitySnapshot snapshot = a.fetch();

        ASSERT_EQ(snapshot.pollen.has_value(), c.source.has_value());
        if (snapshot.pollen) {
            EXPECT_EQ(snapshot.pollen->source, *c.source);
            EXPECT_EQ(snapshot.pollen->name, c.name);
        }
        const auto ambeeRequests = a.server.requests(ambeePath);
        // With a key Ambee is asked exactly once, even when it refuses or fails. The assertion
        // also guards the access to the first request below.
        ASSERT_EQ(ambeeRequests.size(), c.key ? 1u : 0u);
        // The site is asked when there is a ZIP and Ambee gave no reading: no request in the first
        // row, one where both fail.
        EXPECT_EQ(a.server.requests(pollenComPath).size(),
                  c.zip && !(c.key && c.source == PollenSource::ambee) ? 1u : 0u);
        if (c.key) {
            EXPECT_EQ(ambeeRequests[0].header("x-api-key"), ambeeKey.toStdString());
        }
        // The key travels in its header only.
        for (const auto& request : a.server.requests())
            EXPECT_EQ(request.target.find(ambeeKey.toStdString()), std::string::npos);
    }
}

TEST(AirQualityService, KeychainFailureCountsAsNoKey)
{
    Air a;
    // The key goes in before the store starts failing, so what fails is reading a key that is
    // there.
    a.keychain.store->put(PollenSettings::keychainService, PollenSettings::ambeeAccount, ambeeKey);
    a.keychain.store->setFailing(true);
    a.air(QJsonObject{{"current", withAqi(30, {{"grass_pollen", 4}})}});
    // No ZIP is set either, so the chain ends at the species in the main answer, and the fetch
    // itself succeeds.
    EXPECT_EQ(a.fetch().pollen->source, PollenSource::openMeteo);
    EXPECT_TRUE(a.server.requests(ambeePath).empty());
}

// An answer of absurd length is read only as far as the hours the trend can use: it gives
// what the answer of the two days asked for gives, and what is decoded stays small.
TEST(AirQualityService, AHugeAnswerReadsLikeTheTwoDaysAskedFor)
{
    const QDate yesterday(2024, 6, 11);
    // The two bodies agree in "current" and in the first 48 hours. QJsonObject writes its keys
    // sorted, so "time" comes before "us_aqi": in the long body the indices start after 200,000
    // times, and a plain cut after the first kilobytes would lose them.
    const auto body = [&](int hours) {
        QJsonObject current = withAqi(63, QJsonObject{{"pm2_5", 11.5}, {"grass_pollen", 4.0}});
        return bodyOf(QJsonObject{{"current", current},
                                  {"hourly", hourly(yesterday, counting(0, hours), hours)}});
    };
    const QByteArray shortAnswer = body(48);
    const QByteArray hugeAnswer = body(200'000);
    // Makes sure the body is really large: the times take 19 bytes each, about 3.8 MB, and the
    // indices add about 1.3 MB.
    ASSERT_GT(hugeAnswer.size(), 4'000'000);

    // Comparing the encoded text covers the fields the encoder writes in one step.
    const auto text = [](const AirQualitySnapshot& s) { return json::encodeText(s).toStdString(); };
    const AirQualitySnapshot expected =
        AirQualityService::snapshot(shortAnswer, clockAt(tokyoNoon));
    // Pins the short answer to known values, so that two equally wrong snapshots could not pass as
    // a match.
    EXPECT_EQ(expected.trend, range(14, 37));
    EXPECT_EQ(text(AirQualityService::snapshot(hugeAnswer, clockAt(tokyoNoon))), text(expected));
    // Two days need little room: 48 times of 19 bytes are 912 bytes, and the indices add under
    // 200.
    EXPECT_LT(AirQualityService::readPart(hugeAnswer).size(), 4 * 1024);
}

/*
 * Tests WeatherService with a Berlin forecast from a fixture file, along two paths. Calls to fetch
 * go through a local FixtureServer and the shared OpenMeteoCache, so they also check the request,
 * the caching and the errors. Other tests edit the fixture's JSON, decode it and hand it to
 * WeatherService::snapshot with a fixed time, which needs no request. The cache outlives a single
 * test, so tests that accept cached answers take a place from uniquePlace, while a maximum age of
 * 0s asks the server each time.
 */
#include "services/WeatherService.h"

#include "services/OpenMeteoCache.h"
#include "services/ServiceError.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace std::chrono_literals;

namespace {

const QString fixtureName = QStringLiteral("weather/forecast_berlin.json");

// Parses the fixture on each call, so a test can change its object without affecting another.
QJsonObject fixtureObject()
{
    return QJsonDocument::fromJson(FixtureServer::fixture(fixtureName)).object();
}

// The fixture with one change made to it, decoded as the service decodes a body.
WeatherService::Response responseWith(const std::function<void(QJsonObject&)>& change)
{
    QJsonObject object = fixtureObject();
    change(object);
    // The change is made before decoding, so a test can produce members that are missing or of the
    // wrong type, which a finished Response could not express. Decoding may throw
    // json::DecodeError.
    return json::decode<WeatherService::Response>(object);
}

// An undefined value removes the key, while a JSON null is stored as null; the tests need both.
void setMember(QJsonObject& object, const QString& outer, const QString& key,
               const QJsonValue& value)
{
    QJsonObject inner = object.value(outer).toObject();
    if (value.isUndefined())
        inner.remove(key);
    else
        inner.insert(key, value);
    // toObject returned a copy, so the change is lost unless the copy is put back.
    object.insert(outer, inner);
}

// Falls on the first day of the fixture. A fixed time keeps the tests that pass it independent of
// the real clock.
const QDateTime now = QDateTime(QDate(2024, 6, 21), QTime(12, 0), Qt::UTC);

// A place of its own for each test that goes through the shared cache, so that no entry of
// another test can answer for it.
Place uniquePlace()
{
    // Steps of 1/16 degree are far wider than the four decimals at which places share a cache
    // entry: the first call gives 10.0625, the second 10.125. Latitudes stay within 90 for 1280
    // calls. The longitude comes from the clock, so separate runs rarely meet the same place.
    static int next = 0;
    return Place{QStringLiteral("Somewhere"), 10.0 + double(++next) / 16.0,
                 double(QDateTime::currentMSecsSinceEpoch() % 100'000) / 1000.0};
}

class WeatherServiceTest : public ::testing::Test {
protected:
    WeatherServiceTest()
    {
        // Members are constructed before this body runs, so the server already has its address.
        // The override sends forecast requests there instead of to the public service.
        home.setHosts({{"openMeteoForecast", server.baseUrl()}});
        server.routeFixture("/v1/forecast", fixtureName);
    }

    TempHome home;
    FixtureServer server;
};

} // namespace

TEST_F(WeatherServiceTest, FetchBuildsTheSnapshotOfTheForecast)
{
    // Taken before the call, so that the updated time can be bracketed at the end of the test.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const WeatherSnapshot snapshot =
        WeatherService::fetch(Place{"Berlin", 52.52, 13.405}, true, 0s);

    ASSERT_EQ(server.requests().size(), 1u);
    // Compares the whole query, including the order of its parameters, so a change to the request
    // has to be made here too.
    EXPECT_EQ(server.requests().front().target,
              "/v1/forecast?latitude=52.52&longitude=13.405"
              "&current=temperature_2m,apparent_temperature,weather_code,wind_speed_10m,"
              "relative_humidity_2m,uv_index"
              "&daily=weather_code,temperature_2m_max,temperature_2m_min,sunrise,sunset"
              "&timezone=auto&temperature_unit=celsius&wind_speed_unit=kmh&forecast_days=7");

    EXPECT_EQ(snapshot.temp, 22);  // 21.5
    EXPECT_EQ(snapshot.feels, 20); // 20.4
    EXPECT_EQ(snapshot.code, 2);
    EXPECT_EQ(snapshot.humidity, 48);
    EXPECT_EQ(snapshot.windValue, 13); // 12.5
    EXPECT_EQ(snapshot.windUnit, "km/h");
    EXPECT_EQ(snapshot.uvIndex, 5); // 4.5
    EXPECT_EQ(snapshot.high, 25);   // 24.5
    EXPECT_EQ(snapshot.low, 13);    // 13.4

    // The minimum array holds six days: the seventh of the others is dropped.
    const std::vector<std::array<qint64, 4>> days{{21, 2, 25, 13}, {22, 61, 19, 12},
                                                  {23, 3, 22, 12}, {24, 80, 21, 14},
                                                  {25, 0, 28, 16}, {26, 1, 29, 17}};
    // The loop below indexes snapshot.days by the expected count, so a shorter list has to stop
    // the test here.
    ASSERT_EQ(snapshot.days.size(), days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        const DayForecast& day = snapshot.days[i];
        // A day is midnight in the machine's zone, not in Berlin's, so that showing it in local
        // time gives the same calendar date.
        EXPECT_EQ(day.date, QDate(2024, 6, int(days[i][0])).startOfDay(Qt::LocalTime)) << i;
        EXPECT_EQ(day.code, days[i][1]) << i;
        EXPECT_EQ(day.high, days[i][2]) << i;
        EXPECT_EQ(day.low, days[i][3]) << i;
    }

    // Today's times, read in Berlin (summer time, two hours ahead of UTC).
    EXPECT_EQ(snapshot.sunrise, QDateTime(QDate(2024, 6, 21), QTime(2, 43), Qt::UTC));
    // 21:33 on the fixture's clock, less two hours.
    EXPECT_EQ(snapshot.sunset, QDateTime(QDate(2024, 6, 21), QTime(19, 33), Qt::UTC));
    EXPECT_EQ(snapshot.timeZoneIdentifier, "Europe/Berlin");
    EXPECT_GE(snapshot.updated, before);
    EXPECT_LE(snapshot.updated, QDateTime::currentDateTimeUtc());
}

// A forecast read back from the shared cache is as old as the provider's answer: its
// "Updated" time is the answer's, not the moment it was read again.
TEST_F(WeatherServiceTest, AForecastFromTheCacheCarriesItsAnswerTime)
{
    // Atomic, so that the clock may be read from another thread while the test moves it.
    std::atomic<qint64> clock{now.toMSecsSinceEpoch()};
    // The function holds a reference to the local clock, so it has to be taken out again before
    // the test ends.
    OpenMeteoCache::setSharedClockForTesting(
        [&clock] { return QDateTime::fromMSecsSinceEpoch(clock, Qt::UTC); });
    const Place place = uniquePlace();
    const WeatherSnapshot first = WeatherService::fetch(place, true, 600s);
    EXPECT_EQ(first.updated, now);
    // Nine minutes in milliseconds, which is still within the 600 seconds allowed.
    clock += 540'000;
    const WeatherSnapshot again = WeatherService::fetch(place, true, 600s);
    OpenMeteoCache::setSharedClockForTesting({});
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(again.temp, first.temp);
    EXPECT_EQ(again.updated, now);
}

TEST_F(WeatherServiceTest, UnitChoiceSetsTheQueryAndTheWindUnit)
{
    // Wind follows the temperature choice, km/h with Celsius and mph with Fahrenheit, except in
    // the British locale. An American locale with Celsius gets km/h.
    struct Case {
        const char* locale;
        bool celsius;
        const char* temperatureUnit;
        const char* windUnitParam;
        const char* windUnit;
    } cases[] = {{"de_DE", true, "celsius", "kmh", "km/h"},
                 {"de_DE", false, "fahrenheit", "mph", "mph"},
                 {"en_GB", true, "celsius", "mph", "mph"}, // British wind is in miles per hour
                 {"en_US", true, "celsius", "kmh", "km/h"}};
    // A default-constructed QLocale copies the current default, which belongs to the whole process
    // and is put back after the loop.
    const QLocale saved;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Lets each case count its own request. The first and last cases ask for the same address,
        // and the age of 0s makes the last one go out again.
        server.clearRequests();
        const auto snapshot = WeatherService::fetch(Place{"Berlin", 52.52, 13.0}, c.celsius, 0s);
        ASSERT_EQ(server.requests().size(), 1u);
        const auto request = server.requests().front();
        EXPECT_EQ(request.param("temperature_unit"), c.temperatureUnit);
        EXPECT_EQ(request.param("wind_speed_unit"), c.windUnitParam);
        EXPECT_EQ(request.param("longitude"), "13.0");
        EXPECT_EQ(snapshot.windUnit, c.windUnit);
    }
    QLocale::setDefault(saved);
}

TEST_F(WeatherServiceTest, CoordinatesGoOutInFullAndShareEntriesToFourDecimals)
{
    // The text keeps the digits needed to read the same number back, has at least one decimal and
    // never uses an exponent: 13 becomes 13.0, and 0.00001 does not become 1e-05.
    struct Case {
        double degrees;
        const char* text;
    } cases[] = {{52.52, "52.52"},         {13.0, "13.0"},       {-0.5, "-0.5"},
                 {52.520008, "52.520008"}, {0.00001, "0.00001"}, {-180.0, "-180.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(WeatherService::coordinateText(c.degrees), c.text) << c.degrees;

    const QUrl url = WeatherService::requestUrl(Place{"Berlin", 52.52, 13.405}, true);
    // Only the cache key is cut to four decimals; 52.520008 would give the same 52.5200 although
    // the request sends it in full.
    EXPECT_TRUE(OpenMeteoCache::cacheKey(url).contains("?latitude=52.5200&longitude=13.4050&"));

    // Within the TTL a second fetch of the place, or of one agreeing to four decimals, is
    // answered by the cache.
    const Place place = uniquePlace();
    WeatherService::fetch(place, true, 600s);
    // The first place's latitude is a multiple of 1/16, so adding 0.00001 does not change its
    // fourth decimal.
    WeatherService::fetch(Place{"Near", place.latitude + 0.00001, place.longitude}, true, 600s);
    EXPECT_EQ(server.requests().size(), 1u);
    WeatherService::fetch(place, false, 600s); // another unit is another request
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(WeatherServiceTest, ValuesRoundHalvesAwayFromZero)
{
    // The last case lies far outside qint64, where a plain conversion is undefined, so it has to
    // stop at the largest value.
    struct Case {
        double value;
        qint64 rounded;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.49, 0}, {-0.5, -1}, {1e300, INT64_MAX}};
    for (const auto& c : cases) {
        const auto response = responseWith([&](QJsonObject& o) {
            setMember(o, "current", "temperature_2m", c.value);
            setMember(o, "current", "uv_index", c.value);
            // One element is enough: the day list is as long as the shortest array, and the
            // snapshot's high is that of its first day.
            setMember(o, "daily", "temperature_2m_max", QJsonArray{c.value});
        });
        const auto snapshot = WeatherService::snapshot(response, true, now);
        EXPECT_EQ(snapshot.temp, c.rounded) << c.value;
        EXPECT_EQ(snapshot.uvIndex, c.rounded) << c.value;
        EXPECT_EQ(snapshot.high, c.rounded) << c.value;
    }
}

TEST_F(WeatherServiceTest, MissingOrNullUvIndexIsAbsent)
{
    // The first value removes the member and the second leaves it as null; neither may turn into
    // an index of 0.
    for (const QJsonValue& uv : {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Null)}) {
        const auto response =
            responseWith([&](QJsonObject& o) { setMember(o, "current", "uv_index", uv); });
        EXPECT_EQ(WeatherService::snapshot(response, true, now).uvIndex, std::nullopt);
    }
}

TEST_F(WeatherServiceTest, UnreadableDatesDropTheirDayOnly)
{
    const auto response = responseWith([](QJsonObject& o) {
        // There is no month 13. The three dates also limit the list to three days, of which two
        // remain.
        setMember(o, "daily", "time", QJsonArray{"2024-06-21", "2024-13-01", "2024-06-23"});
    });
    const auto snapshot = WeatherService::snapshot(response, true, now);
    ASSERT_EQ(snapshot.days.size(), 2u);
    EXPECT_EQ(snapshot.days[1].date, QDate(2024, 6, 23).startOfDay(Qt::LocalTime));
    // Values are matched to dates by their position in the reply; closing the gap first would give
    // the 23rd the code 61 of the 22nd.
    EXPECT_EQ(snapshot.days[1].code, 3); // the third element, not the second
    EXPECT_EQ(snapshot.days[1].high, 22);
}

TEST_F(WeatherServiceTest, AReplyOfAMillionDaysKeepsWhatATileShows)
{
    // Decoded unchanged, then filled directly, which avoids building JSON for a million days.
    auto response = responseWith([](QJsonObject&) {});
    auto& daily = response.daily;
    const std::size_t huge = 1'000'000;
    daily.time.assign(huge, QStringLiteral("2024-06-21"));
    daily.weatherCode.assign(huge, 3);
    daily.temperature2mMax.assign(huge, 20.0);
    daily.temperature2mMin.assign(huge, 10.0);
    // Sixteen is the most days a snapshot keeps. The dates are all equal here, so repeated dates
    // are not merged.
    EXPECT_EQ(WeatherService::snapshot(response, true, now).days.size(), 16u);
}

TEST_F(WeatherServiceTest, NoReadableDayIsEmpty)
{
    // Three ways to end up without a day: dates that cannot be read (February 2024 has 29 days),
    // no dates, and one value array that is empty and so cuts the list to nothing.
    const std::function<void(QJsonObject&)> changes[] = {
        [](QJsonObject& o) {
            setMember(o, "daily", "time", QJsonArray{"tomorrow", "2024-02-30"});
        },
        [](QJsonObject& o) { setMember(o, "daily", "time", QJsonArray{}); },
        [](QJsonObject& o) { setMember(o, "daily", "temperature_2m_min", QJsonArray{}); },
    };
    for (const auto& change : changes) {
        try {
            WeatherService::snapshot(responseWith(change), true, now);
            // Reached only when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << "expected an error";
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.errorDescription(), "No data available right now.");
        }
    }
}

TEST_F(WeatherServiceTest, SunTimesReadInThePlacesZoneWhenKnown)
{
    const QDate june21(2024, 6, 21);
    // A zone this machine does not know: the times read in its own zone, the name is kept.
    auto response = responseWith([](QJsonObject& o) { o.insert("timezone", "Mars/Olympus"); });
    auto snapshot = WeatherService::snapshot(response, true, now);
    // The fixture's 04:43 is kept as a clock time and placed in the machine's zone, so the
    // expected instant depends on where the test runs.
    EXPECT_EQ(snapshot.sunrise, QDateTime(june21, QTime(4, 43), QTimeZone::systemTimeZone()));
    EXPECT_EQ(snapshot.timeZoneIdentifier, "Mars/Olympus");

    response = responseWith([](QJsonObject& o) { o.insert("timezone", "Asia/Tokyo"); });
    snapshot = WeatherService::snapshot(response, true, now);
    EXPECT_EQ(snapshot.sunset, QDateTime(june21, QTime(12, 33), Qt::UTC)); // 21:33 in Tokyo

    // Without sunrise, or with an empty or unreadable one, the rest still builds.
    for (const QJsonValue& sunrise : {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonArray{}),
                                      QJsonValue(QJsonArray{"2024-06-21 04:43"})}) {
        // The third value has a blank where the format needs a T, which makes it unreadable.
        response = responseWith([&](QJsonObject& o) { setMember(o, "daily", "sunrise", sunrise); });
        snapshot = WeatherService::snapshot(response, true, now);
        EXPECT_EQ(snapshot.sunrise, std::nullopt);
        EXPECT_TRUE(snapshot.sunset.has_value());
        // Sun times do not count towards the length of the day list, so the six days remain.
        EXPECT_EQ(snapshot.days.size(), 6u);
    }

    response = responseWith([](QJsonObject& o) { o.remove("timezone"); });
    snapshot = WeatherService::snapshot(response, true, now);
    // A missing zone is reported as absent and not replaced by the machine's zone, even though the
    // sun times are read in that zone.
    EXPECT_EQ(snapshot.timeZoneIdentifier, std::nullopt);
    EXPECT_EQ(snapshot.sunrise, QDateTime(june21, QTime(4, 43), QTimeZone::systemTimeZone()));
}

TEST_F(WeatherServiceTest, BodiesOfAnotherShapeFailWithTheDecodersError)
{
    // In turn: a required object missing, a fraction where an integer is needed, null for a
    // required number, and text in place of an array.
    const std::function<void(QJsonObject&)> changes[] = {
        [](QJsonObject& o) { o.remove("current"); },
        [](QJsonObject& o) { setMember(o, "current", "weather_code", 2.5); },
        [](QJsonObject& o) { setMember(o, "current", "relative_humidity_2m", QJsonValue()); },
        [](QJsonObject& o) { setMember(o, "daily", "temperature_2m_max", "warm"); },
    };
    for (const auto& change : changes) {
        QJsonObject body = fixtureObject();
        change(body);
        // The body is captured by value because the server calls the function later, when the
        // request arrives.
        server.route("/v1/forecast", [body](const FixtureServer::Request&) {
            FixtureServer::Response r;
            r.body = QJsonDocument(body).toJson().toStdString();
            return r;
        });
        // A fresh place and an age of 0s keep an earlier good forecast from answering for the
        // broken body.
        EXPECT_THROW(WeatherService::fetch(uniquePlace(), true, 0s), json::DecodeError);
    }
}

// Behind a captive portal the provider's host answers 200 with a sign-in page: the forecast
// fails, and once the network is back the next load or Refresh asks again, within the TTL.
TEST_F(WeatherServiceTest, ASignInPageIsNotKeptAsTheForecast)
{
    server.route("/v1/forecast", [](const FixtureServer::Request&) {
        FixtureServer::Response r;
        r.contentType = "text/html";
        r.body = "<!doctype html><html><body><form>Sign in to continue</form></body></html>";
        return r;
    });
    // Shared by all four fetches below, since the test is about what the cache holds for one
    // place.
    const Place place = uniquePlace();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // With 600s allowed, a stored page would answer the second attempt and only one
            // request would be counted.
            WeatherService::fetch(place, true, 600s);
            ADD_FAILURE() << "a page is not a forecast";
        } catch (const json::DecodeError& e) {
            EXPECT_EQ(e.message(), "The data isn't valid JSON.");
        }
    }
    EXPECT_EQ(server.requests("/v1/forecast").size(), 2u);

    server.routeFixture("/v1/forecast", fixtureName);
    EXPECT_FALSE(WeatherService::fetch(place, true, 600s).days.empty());
    EXPECT_FALSE(WeatherService::fetch(place, true, 600s).days.empty());
    // The two failures made two requests and the first good fetch a third; the last fetch is
    // answered by the cache.
    EXPECT_EQ(server.requests("/v1/forecast").size(), 3u);
}

TEST_F(WeatherServiceTest, ServerErrorsPassThrough)
{
    server.route("/v1/forecast", [](const FixtureServer::Request&) {
        FixtureServer::Response r;
        // A failed status is reported as a ServiceError with its number, and the body is not
        // decoded as a forecast.
        r.status = 502;
        return r;
    });
    try {
        WeatherService::fetch(uniquePlace(), true, 0s);
        ADD_FAILURE() << "expected an error";
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.errorDescription(), "Server returned 502.");
    }
}

TEST(WeatherCacheTTL, IsFourFifthsOfTheRefreshInterval)
{
    // The interval is held between 300 and 3600 seconds before taking four fifths: 60 and -5 count
    // as 300 and give 240, 5000 counts as 3600 and gives 2880. Without a setting 900 is assumed,
    // which gives 720.
    struct Case {
        std::optional<qint64> refreshSeconds;
        double ttl;
    } cases[] = {{std::nullopt, 720}, {60, 240},    {120, 240},   {300, 240},
                 {1800, 1440},        {3600, 2880}, {5000, 2880}, {-5, 240}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(WeatherService::widgetCacheTTL(c.refreshSeconds).count(), c.ttl)
            << c.refreshSeconds.value_or(-1);

    EXPECT_DOUBLE_EQ(WeatherService::headerCacheTTL(900).count(), 720);
    // Four fifths of 20 would be 16, which is raised to the header's minimum of 30.
    EXPECT_DOUBLE_EQ(WeatherService::headerCacheTTL(20).count(), 30);
}

namespace {

// The fixture with `days` days from 21 June 2024, each day's values its own.
QByteArray bodyWithDays(int days)
{
    QJsonObject object = fixtureObject();
    QJsonArray time, code, high, low, rise, set;
    // Codes repeat after 4 days, highs after 9 and lows after 5, so neighbouring days differ and a
    // value taken from the wrong position would show. Even 200000 days on, the year still has four
    // digits.
    for (int d = 0; d < days; ++d) {
        const QString date = QDate(2024, 6, 21).addDays(d).toString(Qt::ISODate);
        time.append(date);
        code.append(d % 4);
        high.append(20.5 + d % 9);
        low.append(9.25 + d % 5);
        rise.append(date + QStringLiteral("T04:4%1").arg(d % 10));
        set.append(date + QStringLiteral("T21:3%1").arg(d % 10));
    }
    QJsonObject daily;
    daily.insert("time", time);
    daily.insert("weather_code", code);
    daily.insert("temperature_2m_max", high);
    daily.insert("temperature_2m_min", low);
    daily.insert("sunrise", rise);
    daily.insert("sunset", set);
    // Replaces the fixture's daily object as a whole, so none of its six or seven day arrays
    // remain to shorten the list.
    object.insert("daily", daily);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST_F(WeatherServiceTest, AHugeReplyGivesTheSameSixteenDaysAsAShortOne)
{
    // Passes the raw body instead of a decoded Response, so reading the JSON is part of what is
    // compared.
    const WeatherSnapshot shortReply = WeatherService::snapshot(bodyWithDays(16), true, now);
    ASSERT_EQ(shortReply.days.size(), 16u);
    // 21 June plus 15 days.
    EXPECT_EQ(shortReply.days[15].date, QDate(2024, 7, 6).startOfDay(Qt::LocalTime));
    // Comparing the encoded text covers the encoded members at once. The same fixed now goes into
    // each snapshot, so the updated time cannot make them differ.
    const auto text = [](const WeatherSnapshot& s) { return json::encodeText(s).toStdString(); };
    // One day past the limit is the smallest reply that has to be cut.
    EXPECT_EQ(text(WeatherService::snapshot(bodyWithDays(17), true, now)), text(shortReply));
    EXPECT_EQ(text(WeatherService::snapshot(bodyWithDays(200'000), true, now)), text(shortReply));
}

/*
 * Runs the year service against a local fixture server and checks two sides of it: the query it
 * sends and the days it makes of the answer. The fetching tests first redirect the hosts through a
 * temporary home and set the route, then fetch, and read the recorded requests last. The decoding
 * tests mostly skip the server and hand raw bytes to the parser. The time and zone are passed in,
 * so the current year here is 2024 whenever the tests run.
 */
#include "WeatherMapsTesting.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"
#include "widgets/weathermaps/YearPlaxaService.h"

using namespace WeatherMapsTesting;

namespace {
// Days are expected to start at midnight in this zone, whatever the zone of the machine running
// the tests.
const QTimeZone berlinZone("Europe/Berlin");
// Stands for now in each fetch below: it makes 2024 the current year and 10 June its last day.
const QDateTime later(QDate(2024, 6, 10), QTime(12, 0), berlinZone);
const Place berlin{QStringLiteral("Berlin"), 52.52, 13.4};
} // namespace

// With comparison on, the range starts a year early: asking for 2023 requests 2022-01-01 to
// 2023-12-31 once, and the answer is then split by year into `days` and `previousDays`.
TEST(YearPlaxaService, FetchesTwoYearsInOneRequest)
{
    FixtureServer server;
    TempHome home;
    pointHostsAt(home, server);
    server.route("/v1/archive", answer(fixture("archive-2022-2023.json")));
    const YearPlaxaSnapshot s =
        YearPlaxaService::fetch(berlin, true, 2023, true, later, berlinZone);
    const auto requests = server.requests("/v1/archive");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("start_date"), "2022-01-01");
    EXPECT_EQ(requests[0].param("end_date"), "2023-12-31");
    EXPECT_EQ(requests[0].param("latitude"), "52.52");
    EXPECT_EQ(requests[0].param("longitude"), "13.4");
    EXPECT_EQ(requests[0].param("daily"),
              "temperature_2m_max,temperature_2m_min,precipitation_sum,weather_code");
    EXPECT_EQ(requests[0].param("temperature_unit"), "celsius");
    EXPECT_EQ(s.year, 2023);
    EXPECT_EQ(s.days.size(), 365u);
    // Fatal, because both optionals are dereferenced in the lines that follow.
    ASSERT_TRUE(s.previousYear && s.previousDays);
    EXPECT_EQ(*s.previousYear, 2022);
    EXPECT_EQ(s.previousDays->size(), 364u); // one 2022 day has no high
    EXPECT_EQ(s.days.front().date, QDate(2023, 1, 1).startOfDay(berlinZone));
    // A null rain sum or weather code is 0.
    const auto nullRain =
        std::find_if(s.previousDays->begin(), s.previousDays->end(),
                     [](const YearPlaxaDay& d) { return d.date.date() == QDate(2022, 1, 8); });
    // The day must be found before its rain is read, as the end iterator cannot be dereferenced.
    ASSERT_NE(nullRain, s.previousDays->end());
    EXPECT_EQ(nullRain->precip, 0);
}

TEST(YearPlaxaService, HoldsTheYearToTheArchive)
{
    // The year is held between 1940 and the current year: 1900 rises to 1940, 2031 falls to 2024,
    // and no year means the current one.
    EXPECT_EQ(YearPlaxaService::effectiveYear(1900, 2024), 1940);
    EXPECT_EQ(YearPlaxaService::effectiveYear(2031, 2024), 2024);
    EXPECT_EQ(YearPlaxaService::effectiveYear(std::nullopt, 2024), 2024);
    FixtureServer server;
    TempHome home;
    pointHostsAt(home, server);
    server.route("/v1/archive", answer(R"({"daily":{"time":["1940-03-01"],"temperature_2m_max":[3],
        "temperature_2m_min":[1],"precipitation_sum":[0],"weather_code":[1]}})"));
    const auto s = YearPlaxaService::fetch(berlin, false, 1900, true, later, berlinZone);
    EXPECT_EQ(s.year, 1940);
    // Comparison was asked for, but the year before 1940 lies outside the archive, so it is
    // dropped and the request starts at 1940-01-01 rather than in 1939.
    EXPECT_FALSE(s.previousYear);
    const auto request = server.requests("/v1/archive").front();
    EXPECT_EQ(request.param("start_date"), "1940-01-01");
    EXPECT_EQ(request.param("end_date"), "1940-12-31");
    EXPECT_EQ(request.param("temperature_unit"), "fahrenheit");

    // The current year ends today.
    server.route("/v1/archive", answer(R"({"daily":{"time":["2024-01-01","2024-06-10"],
        "temperature_2m_max":[3,null],"temperature_2m_min":[1,2],"precipitation_sum":[0,0],
        "weather_code":[1,2]}})"));
    const auto current = YearPlaxaService::fetch(Place{QStringLiteral("Denver"), 40, -105}, true,
                                                 std::nullopt, false, later, berlinZone);
    // Of the two days answered, 10 June has a null high and is left out, although its other values
    // are present.
    EXPECT_EQ(current.days.size(), 1u);
    // The server has recorded both fetches by now, so the newest request is at the back.
    const auto last = server.requests("/v1/archive").back();
    EXPECT_EQ(last.param("end_date"), "2024-06-10");
    // A whole number of degrees is sent with a decimal: 40 becomes "40.0".
    EXPECT_EQ(last.param("latitude"), "40.0");
}

TEST(YearPlaxaService, DecodingFailuresAndEmptyYears)
{
    // Three answers that fail as a whole instead of losing a day: a null date, a missing
    // `weather_code` array, and a high given as a string. A null high, by contrast, merely drops
    // its day.
    const char* broken[] = {
        R"({"daily":{"time":["2023-01-01",null],"temperature_2m_max":[1,2],"temperature_2m_min":[1,2],"precipitation_sum":[0,0],"weather_code":[0,0]}})",
        R"({"daily":{"time":["2023-01-01"],"temperature_2m_max":[1],"temperature_2m_min":[1],"precipitation_sum":[0]}})",
        R"({"daily":{"time":["2023-01-01"],"temperature_2m_max":["1"],"temperature_2m_min":[1],"precipitation_sum":[0],"weather_code":[0]}})",
    };
    for (const char* body : broken)
        EXPECT_THROW(YearPlaxaService::parseDays(body, berlinZone), json::DecodeError) << body;
    // What is no JSON object reads like every other tile's bad data.
    for (const char* body :
         {"<html><body>502 Bad Gateway</body></html>", R"({"daily":{"time":[)", "[1,2,3]", ""}) {
        // Caught by hand because the message is checked as well as the type. `ADD_FAILURE` is
        // reached if nothing was thrown, and the loop still goes on to the next body.
        try {
            YearPlaxaService::parseDays(body, berlinZone);
            ADD_FAILURE() << "no error for " << body;
        } catch (const json::DecodeError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The data isn't valid JSON.")) << body;
        }
    }
    // Unequal arrays: the common prefix.
    EXPECT_EQ(
        YearPlaxaService::parseDays(R"({"daily":{"time":["2023-01-01","2023-01-02","2023-01-03"],
        "temperature_2m_max":[1,2],"temperature_2m_min":[1,2,3],"precipitation_sum":[0,0,0],
        "weather_code":[0,0,0]}})",
                                    berlinZone)
            .size(),
        2u);

    FixtureServer server;
    TempHome home;
    pointHostsAt(home, server);
    // The answer decodes well, but its one day is in 2021 while 2020 was asked for. That leaves
    // the year without days, which is a `ServiceError` and not a decoding error.
    server.route("/v1/archive", answer(R"({"daily":{"time":["2021-05-01"],"temperature_2m_max":[3],
        "temperature_2m_min":[1],"precipitation_sum":[0],"weather_code":[1]}})"));
    EXPECT_THROW(YearPlaxaService::fetch(berlin, true, 2020, false, later, berlinZone),
                 ServiceError);
}

// An answer of absurd length is read only as far as two years and a margin: its first two
// years come out as from an answer of just those years, and what is decoded stays small.
TEST(YearPlaxaService, AHugeAnswerIsReadOnlyAsFarAsTwoYears)
{
    // Builds an answer of any length from 1 January 2022 on. The values depend on the day's index
    // alone, so a short answer and a long one agree on the days they share. Null highs fall on
    // indexes 5, 16, 27 and so on, null rain on each fifth index.
    const auto body = [](int days) {
        QJsonArray time, highs, lows, rain, codes;
        for (int d = 0; d < days; ++d) {
            time.append(QDate(2022, 1, 1).addDays(d).toString(Qt::ISODate));
            highs.append(d % 11 == 5 ? QJsonValue() : QJsonValue(8.5 + d % 13));
            lows.append(-2.25 + d % 7);
            rain.append(d % 5 == 0 ? QJsonValue() : QJsonValue(0.1 * (d % 9)));
            codes.append(d % 4);
        }
        const QJsonObject daily{{"time", time},
                                {"temperature_2m_max", highs},
                                {"temperature_2m_min", lows},
                                {"precipitation_sum", rain},
                                {"weather_code", codes}};
        return QJsonDocument(QJsonObject{{"daily", daily}, {"timezone", "Europe/Berlin"}})
            .toJson(QJsonDocument::Compact);
    };
    const QByteArray hugeAnswer = body(300'000);
    // Makes sure the input is large enough for the size limit at the end to mean something.
    ASSERT_GT(hugeAnswer.size(), 10'000'000);

    const std::vector<YearPlaxaDay> twoYears = YearPlaxaService::parseDays(body(730), berlinZone);
    // Every eleventh day has no high and is left out.
    ASSERT_EQ(twoYears.size(), 730u - 66u);
    const std::vector<YearPlaxaDay> read = YearPlaxaService::parseDays(hugeAnswer, berlinZone);
    // The limit counts entries read, before days without a high are dropped: of indexes 0 to 799,
    // 73 have a null high, which leaves 727 days.
    ASSERT_EQ(YearPlaxaService::maxDays, 800);
    ASSERT_EQ(read.size(), 800u - 73u);
    const auto text = [](const std::vector<YearPlaxaDay>& days) {
        return json::encodeText(days).toStdString();
    };
    // The long reading holds 727 days and the short one 664, so it is cut to its first 664 before
    // the two are compared as encoded text.
    EXPECT_EQ(text({read.begin(), read.begin() + std::ptrdiff_t(twoYears.size())}), text(twoYears));
    // The part picked for decoding must stay under 64 KiB, out of an answer of more than 10 MB.
    EXPECT_LT(YearPlaxaService::readPart(hugeAnswer).size(), 64 * 1024);
}

/*
 * Checks the sunrise and sunset calculations at three levels. The formulas are called directly
 * with a latitude and a day of the year, snapshot() gets decoded answers built in memory by
 * response() and threeDays(), and fetch() runs against a test server that serves a recorded
 * answer. The last test starts from JSON text instead, so that reading, decoding and choosing the
 * day are run together. Expected times carry a time zone, and the current time is passed in
 * wherever a result depends on it.
 */
#include "widgets/sky/AlmanacService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"

#include "SkyTesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QTimeZone oslo("Europe/Oslo");

QDateTime at(const QTimeZone& zone, int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), zone);
}

// The lists run in parallel: index i of each belongs to days[i]. They may differ in length and
// hold nullopt, which is how the tests below describe incomplete answers.
AlmanacService::Response response(std::vector<QString> days,
                                  std::vector<std::optional<QString>> rise,
                                  std::vector<std::optional<QString>> set,
                                  std::vector<std::optional<double>> length,
                                  std::optional<QString> zone = QStringLiteral("Europe/Oslo"))
{
    AlmanacService::Response r;
    r.daily.time = std::move(days);
    r.daily.sunrise = std::move(rise);
    r.daily.sunset = std::move(set);
    r.daily.daylightDuration = std::move(length);
    r.timezone = std::move(zone);
    return r;
}

const Place here{QStringLiteral("Oslo"), 59.9139, 10.7522};

// The default lengths agree with the clock times, for example 06:55 to 18:02 is 11 h 7 min, or
// 40020 seconds. Each day is 360 seconds longer than the one before, so a length worked out from
// the times can stand in for a missing one without changing the expected numbers.
AlmanacService::Response threeDays(std::vector<std::optional<double>> length = {39660, 40020,
                                                                                40380})
{
    return response({"2024-03-09", "2024-03-10", "2024-03-11"},
                    {"2024-03-09T06:58", "2024-03-10T06:55", "2024-03-11T06:52"},
                    {"2024-03-09T17:59", "2024-03-10T18:02", "2024-03-11T18:05"},
                    std::move(length));
}

} // namespace

TEST(AlmanacService, TwilightAndGoldenHourTable)
{
    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        const char* name;
        double latitude;
        int day;
        QDateTime sunrise, sunset;
        qint64 firstLightBefore; // seconds before sunrise, or -1: computed (checked to lie before)
        // Seconds, or -1 when the start is only checked not to lie after sunset.
        qint64 goldenBeforeSunset;
    } cases[] = {
        // White nights: the sun never sinks 6° below the horizon, so the fallbacks apply.
        {"lat 65, 21 June", 65, 172, at(utc, 2024, 6, 21, 0, 50), at(utc, 2024, 6, 21, 22, 40),
         1800, -1},
        // A winter day so short that the sun never climbs 6° high.
        {"lat 65, 21 December", 65, 355, at(utc, 2024, 12, 21, 10, 10),
         at(utc, 2024, 12, 21, 13, 40), -1, 3600},
        {"equator, equinox", 0, 80, at(utc, 2024, 3, 20, 6, 4), at(utc, 2024, 3, 20, 18, 10), -1,
         -1},
    };
    for (const Case& c : cases) {
        const auto times = AlmanacService::sunTimes(c.latitude, c.day, c.sunrise, c.sunset);
        // The fixed fallback applies on both sides of the day: 1800 seconds put first light at
        // 00:20 and last light at 23:10 for the June case. For the short December day the golden
        // hour starts 3600 seconds before sunset, at 12:40.
        if (c.firstLightBefore >= 0) {
            EXPECT_EQ(times.firstLight, c.sunrise.addSecs(-c.firstLightBefore)) << c.name;
            EXPECT_EQ(times.lastLight, c.sunset.addSecs(c.firstLightBefore)) << c.name;
        } else {
            EXPECT_LT(times.firstLight, c.sunrise) << c.name;
            EXPECT_GT(times.lastLight, c.sunset) << c.name;
        }
        if (c.goldenBeforeSunset >= 0) {
            EXPECT_EQ(times.goldenStart, c.sunset.addSecs(-c.goldenBeforeSunset)) << c.name;
        }
        EXPECT_LE(times.goldenStart, c.sunset) << c.name;
    }

    // At the equator on the equinox the sun sinks 6° in 24 minutes and stands 6° high 24
    // minutes before it sets; the times are taken from the midpoint of the day.
    const auto eq =
        AlmanacService::sunTimes(0, 80, at(utc, 2024, 3, 20, 6, 0), at(utc, 2024, 3, 20, 18, 0));
    // The sky turns 15° an hour, so 6° take 24 minutes. The tolerance of a minute leaves room for
    // a declination on day 80 that is not exactly zero.
    EXPECT_NEAR(double(eq.firstLight.secsTo(at(utc, 2024, 3, 20, 6, 0))), 24 * 60, 60);
    EXPECT_NEAR(double(eq.goldenStart.secsTo(at(utc, 2024, 3, 20, 18, 0))), 24 * 60, 60);
}

TEST(AlmanacService, HourAngleExistsOnlyWhereTheSunGetsThere)
{
    // The declination is in radians, about -23° on 1 January, while the latitude below is passed
    // in degrees.
    EXPECT_NEAR(AlmanacService::declination(1), -0.40180224778470547, 1e-12);
    // Latitude 65 in June: the cosine for -6° is about -1.2.
    EXPECT_FALSE(AlmanacService::hourAngleSeconds(65, AlmanacService::declination(172),
                                                  -0.10452846326765346));
    // The last argument is the sine of the sun's height, here 6°. The December sun at this
    // latitude reaches less than 2° at noon, so the cosine comes to about 1.2 and no hour angle
    // exists.
    EXPECT_FALSE(AlmanacService::hourAngleSeconds(65, AlmanacService::declination(355),
                                                  0.10452846326765346));
    // At latitude 40 the cosine is about -0.51, inside -1 to 1, so there is a result; its value is
    // not checked here.
    EXPECT_TRUE(AlmanacService::hourAngleSeconds(40, AlmanacService::declination(172),
                                                 -0.10452846326765346));
    // The pole: the cosine is not a number.
    EXPECT_FALSE(AlmanacService::hourAngleSeconds(90, 0, 0.1));
}

TEST(AlmanacService, ChoosesTodayAndComparesWithYesterday)
{
    struct Case {
        const char* name;
        QDateTime now;
        std::vector<std::optional<double>> lengths;
        // Both in seconds. The delta is the chosen day's length minus that of the entry before it,
        // as in 40020 - 39660 = 360. It is 0 when the chosen day is the first entry or the earlier
        // entry has no length, even if that entry has its sunrise and sunset.
        double length, delta;
        QDateTime sunrise;
    } cases[] = {
        {"today in the middle",
         at(oslo, 2024, 3, 10, 12, 0),
         {39660, 40020, 40380},
         40020,
         360,
         at(oslo, 2024, 3, 10, 6, 55)},
        {"today first",
         at(oslo, 2024, 3, 9, 12, 0),
         {39660, 40020, 40380},
         39660,
         0,
         at(oslo, 2024, 3, 9, 6, 58)},
        {"today missing: the last day",
         at(oslo, 2024, 4, 1, 12, 0),
         {39660, 40020, 40380},
         40380,
         360,
         at(oslo, 2024, 3, 11, 6, 52)},
        {"no length: sunset minus sunrise",
         at(oslo, 2024, 3, 10, 12, 0),
         {39660, std::nullopt, 40380},
         40020,
         360,
         at(oslo, 2024, 3, 10, 6, 55)},
        {"no length yesterday: no change",
         at(oslo, 2024, 3, 10, 12, 0),
         {std::nullopt, 40020, 40380},
         40020,
         0,
         at(oslo, 2024, 3, 10, 6, 55)},
    };
    for (const Case& c : cases) {
        // The system zone passed here is UTC, unlike the answer's Europe/Oslo. Reading the local
        // times in the wrong one would move 06:55 by an hour and fail the sunrise check.
        const AlmanacSnapshot s =
            AlmanacService::snapshot(here, threeDays(c.lengths), c.now, QTimeZone::utc());
        EXPECT_EQ(s.dayLength, c.length) << c.name;
        EXPECT_EQ(s.dayLengthDelta, c.delta) << c.name;
        EXPECT_EQ(s.sunrise, c.sunrise) << c.name;
        EXPECT_EQ(s.blueStart, s.sunset) << c.name;
        EXPECT_EQ(s.timeZoneIdentifier, QStringLiteral("Europe/Oslo")) << c.name;
        // The time of the update is the given now, also when the day shown is an older one.
        EXPECT_EQ(s.updated, c.now) << c.name;
    }
}

TEST(AlmanacService, SolarNoonIsTheMidpointAndTheZoneFallsBackToTheSystem)
{
    const QTimeZone tokyo("Asia/Tokyo");
    // The zone name is unknown, so the times must be read in the system zone given to snapshot().
    // The length is missing as well and has to come from 06:30 to 18:30.
    auto r = response({"2024-06-12"}, {"2024-06-12T06:30"}, {"2024-06-12T18:30"}, {std::nullopt},
                      QStringLiteral("Mars/Olympus_Mons"));
    const AlmanacSnapshot s = AlmanacService::snapshot(Place{QString(), -33.9, 151.2}, r,
                                                       at(tokyo, 2024, 6, 12, 9, 0), tokyo);
    EXPECT_EQ(s.placeName, QString());
    EXPECT_EQ(s.timeZoneIdentifier, QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(s.solarNoon, at(tokyo, 2024, 6, 12, 12, 30));
    // The date is midnight at the start of the day in the zone that was finally used, not the
    // current time.
    EXPECT_EQ(s.date, at(tokyo, 2024, 6, 12, 0, 0));
    EXPECT_EQ(s.dayLength, 12 * 3600);
}

TEST(AlmanacService, NothingToShowIsEmpty)
{
    const QDateTime now = at(oslo, 2024, 3, 10, 12, 0);
    // In turn: no days at all, a missing sunrise, a list of sunsets shorter than the list of days,
    // and a sunrise without its date. The day length given in the last three does not make up for
    // a missing time.
    const AlmanacService::Response cases[] = {
        response({}, {}, {}, {}),
        response({"2024-03-10"}, {std::nullopt}, {"2024-03-10T18:02"}, {1}),
        response({"2024-03-10"}, {"2024-03-10T06:55"}, {}, {1}),
        response({"2024-03-10"}, {"06:55"}, {"2024-03-10T18:02"}, {1}),
    };
    for (const auto& r : cases) {
        // Caught by hand because the kind of error matters, not just its type. ADD_FAILURE does
        // not end the test, so the remaining cases still run.
        try {
            AlmanacService::snapshot(here, r, now, oslo);
            ADD_FAILURE() << "no error";
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.errorCase(), ServiceError::Case::empty);
        }
    }
}

TEST(AlmanacService, FetchAsksTheForecastInOrderAndReadsTheRecordedAnswer)
{
    SkyTesting::Services s;
    s.server.routeFixture("/v1/forecast", "sky/almanac-forecast.json");
    const Place place{QStringLiteral("Oslo"), 59.9001, 10.7};
    const AlmanacSnapshot snapshot = AlmanacService::fetch(
        place, [] { return at(oslo, 2024, 3, 10, 9, 0); }, oslo);

    const auto requests = s.server.requests("/v1/forecast");
    // An assertion that stops the test, since the next line reads the first element.
    ASSERT_EQ(requests.size(), 1u);
    // The whole target is compared, so the order of the parameters and the unescaped commas count
    // too. One past day and two forecast days make three entries: yesterday for the comparison,
    // today and tomorrow.
    EXPECT_EQ(requests[0].target, "/v1/forecast?latitude=59.9001&longitude=10.7&daily=sunrise,"
                                  "sunset,daylight_duration&timezone=auto&past_days=1&"
                                  "forecast_days=2");
    EXPECT_EQ(snapshot.sunset, at(oslo, 2024, 3, 10, 18, 2));
    EXPECT_EQ(snapshot.dayLengthDelta, 360);
    EXPECT_EQ(snapshot.placeName, QStringLiteral("Oslo"));
    EXPECT_FALSE(snapshot.moonName.isEmpty());

    // A document without its daily sunsets does not decode.
    s.server.route("/v1/forecast", SkyTesting::reply(R"({"daily":{"time":[],"sunrise":[]}})"));
    EXPECT_THROW(AlmanacService::fetch(Place{QStringLiteral("x"), 1.5, 2.5}), json::DecodeError);
}

// An answer of absurd length is read only as far as the few days the tile uses: today and
// yesterday come out as from the three days asked for, and what is decoded stays small.
TEST(AlmanacService, AHugeAnswerReadsLikeTheThreeDaysAskedFor)
{
    const auto body = [](int days) {
        QJsonArray time, rise, set, length;
        // The minutes repeat every ten days and the lengths every seven, which keeps each time
        // valid however many days are asked for. Day 1, 10 March, gets 06:58, 18:01 and 40020
        // seconds.
        for (int d = 0; d < days; ++d) {
            const QString date = QDate(2024, 3, 9).addDays(d).toString(Qt::ISODate);
            time.append(date);
            rise.append(date + QStringLiteral("T06:5%1").arg(9 - d % 10));
            set.append(date + QStringLiteral("T18:0%1").arg(d % 10));
            length.append(39660 + 360 * (d % 7));
        }
        const QJsonObject daily{
            {"time", time}, {"sunrise", rise}, {"sunset", set}, {"daylight_duration", length}};
        // QJsonObject writes its keys in sorted order, so the timezone comes after the complete
        // daily lists in the text.
        return QJsonDocument(QJsonObject{{"daily", daily}, {"timezone", "Europe/Oslo"}})
            .toJson(QJsonDocument::Compact);
    };
    const QByteArray shortAnswer = body(3);
    const QByteArray hugeAnswer = body(300'000);
    // Makes sure that the input really is huge; otherwise the size limit at the end would prove
    // little.
    ASSERT_GT(hugeAnswer.size(), 10'000'000);

    const QDateTime now = at(oslo, 2024, 3, 10, 12, 0);
    // Comparing the encoded snapshots covers every encoded field at once.
    const auto text = [&](const QByteArray& answer) {
        return json::encodeText(
                   AlmanacService::snapshot(here, AlmanacService::response(answer), now, oslo))
            .toStdString();
    };
    const AlmanacSnapshot expected =
        AlmanacService::snapshot(here, AlmanacService::response(shortAnswer), now, oslo);
    // Pins the short answer to known values first, so that the comparison below cannot pass with
    // two equally wrong snapshots.
    EXPECT_EQ(expected.sunrise, at(oslo, 2024, 3, 10, 6, 58));
    EXPECT_EQ(expected.dayLengthDelta, 360);
    EXPECT_EQ(text(hugeAnswer), text(shortAnswer));
    EXPECT_LT(AlmanacService::readPart(hugeAnswer).size(), 2 * 1024);
}

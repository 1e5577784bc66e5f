/*
 * Checks how a horoscope answer becomes a snapshot, and which error comes out when it cannot. Some
 * tests fetch over HTTP from a local fixture server, others hand bytes straight to the parser.
 * Both ways take the current time as an argument, so date lines, planets and update times can be
 * compared exactly.
 */
#include "widgets/fun/HoroscopeService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A Sunday.
const QDateTime sunday(QDate(2026, 12, 20), QTime(10, 0), QTimeZone::utc());

// Both members exist before the constructor body reads the server's base URL. Home is destroyed
// first and the server last, so the configured host outlives the setting that points to it.
struct Horoscopes {
    FixtureServer server;
    TempHome home;
    Horoscopes() { home.setHosts(QJsonObject{{"horoscopeApp", server.baseUrl()}}); }
    void answer(const std::string& body, int status = 200)
    {
        // Body and status are captured by value, since the handler runs when a request arrives,
        // after this method has returned.
        server.fallback([body, status](const FixtureServer::Request&) {
            FixtureServer::Response r;
            r.status = status;
            r.body = body;
            return r;
        });
    }
};

// Catches ServiceError alone: a DecodeError passes through and fails the calling test. The value
// returned after the recorded failure just gives the function a result.
ServiceError::Case errorOf(const QByteArray& body)
{
    try {
        HoroscopeService::parse(ZodiacSign::aries, body, sunday);
    } catch (const ServiceError& e) {
        return e.errorCase();
    }
    ADD_FAILURE() << "no ServiceError for " << body.toStdString();
    return ServiceError::Case::message;
}

} // namespace

TEST(HoroscopeService, AsksForTheSignAndTrimsTheText)
{
    Horoscopes s;
    s.server.routeFixture("/api/v1/get-horoscope/daily", "fun/horoscope-aries.json");
    const HoroscopeSnapshot snapshot = HoroscopeService::fetch(ZodiacSign::aries, sunday);

    const auto requests = s.server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/api/v1/get-horoscope/daily?sign=aries");
    EXPECT_EQ(snapshot.text, "A bold idea finds its audience today.");
    // The date is the answer's own: the time passed in is a day later, 20 December, and shows up
    // in the updated field instead.
    EXPECT_EQ(snapshot.dateText, "Dec 19, 2026");
    EXPECT_EQ(snapshot.sign, ZodiacSign::aries);
    EXPECT_EQ(snapshot.planetaryDay, "Sun");
    EXPECT_EQ(snapshot.planetaryTheme, "Visibility, vitality, and play");
    EXPECT_EQ(snapshot.updated, sunday);
    EXPECT_GE(snapshot.moonIllumination, 0.0);
    EXPECT_LE(snapshot.moonIllumination, 1.0);
    EXPECT_FALSE(snapshot.moonName.isEmpty());
}

TEST(HoroscopeService, ReadsTheLiveServicesKeyToo)
{
    const HoroscopeSnapshot snapshot = HoroscopeService::parse(
        ZodiacSign::leo, FixtureServer::fixture("fun/horoscope-live.json"), sunday);
    EXPECT_EQ(snapshot.text, "Patience pays off before the weekend.");
    EXPECT_EQ(snapshot.sign, ZodiacSign::leo);
}

TEST(HoroscopeService, DateLineFallsBackOnTheLocalDate)
{
    // A missing date is replaced by one written from the given time, while a date that is present
    // but empty stays empty.
    const auto only =
        HoroscopeService::parse(ZodiacSign::aries, R"({"data":{"horoscope":"  Go.\n"}})", sunday);
    EXPECT_EQ(only.dateText, "Sunday, December 20");
    EXPECT_EQ(only.text, "Go.");
    const auto empty = HoroscopeService::parse(ZodiacSign::aries,
                                               R"({"data":{"date":"","horoscope":"Go."}})", sunday);
    EXPECT_EQ(empty.dateText, "");
}

TEST(HoroscopeService, NothingToShowIsEmpty)
{
    // Absent, null and blank text are all treated as nothing to show, not as malformed data.
    for (const char* body : {R"({"data":null})", R"({})", R"({"data":{"horoscope":" \n "}})",
                             R"({"data":{"horoscope":null}})", R"({"data":{}})"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(errorOf(body), ServiceError::Case::empty);
    }
    try {
        HoroscopeService::parse(ZodiacSign::aries, R"({"data":null})", sunday);
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.errorDescription(), "No data available right now.");
    }
}

TEST(HoroscopeService, WrongTypesFailTheDecoding)
{
    // A value of the wrong type, unlike a missing one, is the decoder's error and does not turn
    // into a ServiceError.
    for (const char* body :
         {R"({"data":{"sign":3,"horoscope":"Go."}})", R"({"data":[1]})", R"(not json)", R"([])"}) {
        SCOPED_TRACE(body);
        EXPECT_THROW(HoroscopeService::parse(ZodiacSign::aries, body, sunday), json::DecodeError);
    }
}

TEST(HoroscopeService, BadStatus)
{
    Horoscopes s;
    // The body is valid JSON that would parse to the empty error, so the message shows that the
    // status is judged first.
    s.answer("{}", 404);
    try {
        HoroscopeService::fetch(ZodiacSign::gemini, sunday);
        FAIL();
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.errorDescription(), "Server returned 404.");
    }
}

TEST(HoroscopeService, PlanetaryDays)
{
    // 20 December 2026 is a Sunday, so these seven dates meet each weekday once.
    const std::vector<std::pair<int, const char*>> days{
        {20, "Sun"},     {21, "Moon"},  {22, "Mars"},  {23, "Mercury"},
        {24, "Jupiter"}, {25, "Venus"}, {26, "Saturn"}};
    for (const auto& [day, planet] : days)
        EXPECT_EQ(HoroscopeService::planetaryDay(
                      QDateTime(QDate(2026, 12, day), QTime(12, 0), QTimeZone::utc()))
                      .name,
                  planet);
}

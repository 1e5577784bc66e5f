/*
 * Checks CurrencyService::fetch against a local server in place of the Frankfurter exchange rate
 * API: the request it sends, the series of rates it builds from the answer, and the errors it
 * throws. A Frankfurter object points the host setting at its server, and answer() has to be
 * called before the fetch to set the reply. The fixed clock falls on different dates in New York
 * and in UTC, so mixing up the two shows in the requested range.
 */
#include "services/CurrencyService.h"

#include "model/JsonCoder.h"
#include "services/Net.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <QJsonObject>
#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// 23:30 in New York on 20 March 2024 is already 21 March in UTC.
const QDateTime now(QDate(2024, 3, 20), QTime(23, 30), QTimeZone("America/New_York"));
const CurrencyService::Clock fixedClock = [] { return now; };

// Rate points carry midnight UTC of their date.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0), QTimeZone::utc());
}

struct Frankfurter {
    FixtureServer server;
    TempHome home;
    Frankfurter() { home.setHosts(QJsonObject{{"frankfurter", server.baseUrl()}}); }
    // The handler keeps its own copy of the body because it outlives this call. Being a fallback,
    // it does not depend on the path, which tests check in the recorded requests.
    void answer(const QByteArray& body, int status = 200)
    {
        server.fallback([body, status](const FixtureServer::Request&) {
            FixtureServer::Response r;
            r.status = status;
            r.body = body.toStdString();
            return r;
        });
    }
};

CurrencyConfig config(const QString& base, std::vector<QString> targets)
{
    CurrencyConfig c;
    c.base = base;
    c.targets = std::move(targets);
    return c;
}

} // namespace

TEST(CurrencyService, OneRequestForTheUtcWindowAndPointsOldestFirst)
{
    Frankfurter s;
    s.answer(FixtureServer::fixture("currency/timeseries.json"));

    const CurrencySnapshot snapshot =
        CurrencyService::fetch(config(" usd\n", {"eur", "GBP", "CHF", "JPY"}), fixedClock);

    const auto requests = s.server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The clock reads 03:30 on 21 March in UTC, so the range ends on the 21st and starts 45 days
    // earlier, on 5 February.
    EXPECT_EQ(requests[0].path, "/v1/2024-02-05..2024-03-21");
    EXPECT_EQ(requests[0].param("base"), "USD");
    EXPECT_EQ(requests[0].param("symbols"), "EUR,GBP,CHF,JPY");

    EXPECT_EQ(snapshot.base, "USD"); // the answer's own "base" is not used
    EXPECT_EQ(snapshot.updated, now);
    ASSERT_EQ(snapshot.quotes.size(), 3u); // CHF has no rate on any day
    const CurrencyQuote& eur = snapshot.quotes[0];
    EXPECT_EQ(eur.code, "EUR");
    EXPECT_EQ(eur.points, (std::vector<CurrencyRatePoint>{{day(2024, 2, 5), 0.9302},
                                                          {day(2024, 2, 6), 0.9287},
                                                          {day(2024, 3, 20), 0.9195},
                                                          {day(2024, 3, 21), 0.9201}}));
    // The rate is the value of the newest point. A day without a rate is left out, not filled in,
    // so GBP has three points where EUR has four.
    EXPECT_EQ(eur.rate, 0.9201);

    const CurrencyQuote& gbp = snapshot.quotes[1]; // missing on 20 March
    EXPECT_EQ(gbp.code, "GBP");
    EXPECT_EQ(gbp.points, (std::vector<CurrencyRatePoint>{{day(2024, 2, 5), 0.7951},
                                                          {day(2024, 2, 6), 0.7940},
                                                          {day(2024, 3, 21), 0.7862}}));
    EXPECT_EQ(gbp.rate, 0.7862);
    EXPECT_EQ(snapshot.quotes[2].code, "JPY");
    EXPECT_EQ(snapshot.quotes[2].rate, 151.2);
}

TEST(CurrencyService, UnknownOrEmptyBaseIsSentAsUsd)
{
    for (const QString& base : {QStringLiteral("XYZ"), QString(), QStringLiteral("  ")}) {
        Frankfurter s;
        s.answer(R"({"base": "XYZ", "rates": {"2024-03-21": {"EUR": 0.92}}})");
        const CurrencySnapshot snapshot = CurrencyService::fetch(config(base, {"EUR"}), fixedClock);
        ASSERT_EQ(s.server.requests().size(), 1u);
        EXPECT_EQ(s.server.requests()[0].param("base"), "USD") << base.toStdString();
        EXPECT_EQ(snapshot.base, "USD");
    }
}

TEST(CurrencyService, AnswersWithoutPointsAreEmpty)
{
    // No rates at all, a rate only for a currency not asked for, and keys that are no ISO date
    // (another notation, a month 13). Such keys are passed over without a decoding error, which
    // leaves no points.
    const QByteArray bodies[] = {
        R"({"base": "USD", "rates": {}})",
        R"({"base": "USD", "rates": {"2024-03-21": {"CHF": 0.88}}})",
        R"({"base": "USD", "rates": {"21.03.2024": {"EUR": 0.92}, "2024-13-01": {"EUR": 0.9}}})",
    };
    for (const QByteArray& body : bodies) {
        Frankfurter s;
        s.answer(body);
        try {
            CurrencyService::fetch(config("USD", {"EUR"}), fixedClock);
            ADD_FAILURE() << body.constData();
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.errorCase(), ServiceError::Case::empty) << body.constData();
            EXPECT_EQ(e.errorDescription(), "No data available right now.");
        }
    }
}

TEST(CurrencyService, UndecodableAnswersFailWithTheDecoderError)
{
    // The base is required even though its value is not used, and a rate written as text is
    // refused, not converted. The last body breaks off in mid-object.
    const QByteArray bodies[] = {
        R"({"rates": {"2024-03-21": {"EUR": 0.92}}})",
        R"({"base": "USD"})",
        R"({"base": "USD", "rates": {"2024-03-21": {"EUR": "0.92"}}})",
        R"({"base": "USD", "rates": )",
    };
    for (const QByteArray& body : bodies) {
        Frankfurter s;
        s.answer(body);
        EXPECT_THROW(CurrencyService::fetch(config("USD", {"EUR"}), fixedClock), json::DecodeError)
            << body.constData();
    }
}

TEST(CurrencyService, StatusErrorsPassThrough)
{
    Frankfurter s;
    // Without a base, this body would fail to decode as well, so badStatus shows that the status
    // is looked at first.
    s.answer("{}", 503);
    try {
        CurrencyService::fetch(config("USD", {"EUR"}), fixedClock);
        ADD_FAILURE();
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.errorCase(), ServiceError::Case::badStatus);
        EXPECT_EQ(e.statusCode(), 503);
    }
}

/*
 * Checks GeocodingService::search against a local server: which texts are sent at all, how the
 * name is encoded in the query, and how results turn into places with a descriptive detail. The
 * fixture class redirects the host and serves one good answer, which tests for empty or failing
 * searches replace before they search.
 */
#include "services/GeocodingService.h"

#include "services/ServiceError.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

FixtureServer::Response answer(std::string body, int status = 200)
{
    FixtureServer::Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

class GeocodingServiceTest : public ::testing::Test {
protected:
    GeocodingServiceTest()
    {
        home.setHosts({{"openMeteoGeocoding", server.baseUrl()}});
        server.routeFixture("/v1/search", "geocoding/paris.json");
    }

    // The message of the ServiceError the search throws, or "" when it throws none.
    QString serviceErrorOf(const QString& text)
    {
        // Only a ServiceError is turned into text; a decoding error passes through to the test.
        try {
            GeocodingService::search(text);
        } catch (const ServiceError& e) {
            return e.errorDescription();
        }
        return {};
    }

    TempHome home;
    FixtureServer server;
};

} // namespace

TEST_F(GeocodingServiceTest, TextShorterThanTwoCharactersSendsNothing)
{
    // "e" with a combining accent and a flag emoji are one character each.
    for (const QString& text : {QString(), QString(" a "), QString("\n\t"), QString("e\u0301"),
                                QString::fromUtf8("\U0001F1EB\U0001F1F7")}) {
        // Length counts after trimming and in visible characters. The accented e takes two UTF-16
        // units and the flag four, so QString::size() would let both through.
        EXPECT_EQ(serviceErrorOf(text), "No data available right now.") << text.toStdString();
    }
    EXPECT_TRUE(server.requests().empty());

    // Two characters are enough. The request that arrives also shows that the server does record
    // searches, so the empty list above means something.
    GeocodingService::search("ab");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(GeocodingServiceTest, RequestCarriesTheTrimmedNameAsTyped)
{
    GeocodingService::search(" Paris\n");
    GeocodingService::search(QString::fromUtf8("Saint-Rémy de Provence"));
    GeocodingService::search("C++ & 100%=x");
    const auto requests = server.requests("/v1/search");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/v1/search?name=Paris&count=6&language=en&format=json");
    EXPECT_EQ(requests[1].param("name"), "Saint-Rémy de Provence");
    // Left unescaped, the & would end the name early and the + could be read as a space.
    EXPECT_EQ(requests[2].param("name"), "C++ & 100%=x");
    EXPECT_EQ(requests[2].param("count"), "6");
}

TEST_F(GeocodingServiceTest, ResultsBecomePlacesWithRegionAndCountry)
{
    const auto matches = GeocodingService::search("Paris");
    struct Expected {
        const char* detail;
        double latitude;
        double longitude;
    } expected[] = {
        {"Île-de-France, France", 48.85341, 2.3488},
        {"United States", 33.66094, -95.55551},
        {"United States", 39.61115, -87.69614}, // empty region left out; a twin kept
        {"", 39.61115, -87.69614},
        {"Illinois", 39.61115, -87.69614},
    };
    ASSERT_EQ(matches.size(), std::size(expected));
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const auto& match = matches[i];
        EXPECT_EQ(match.name, "Paris");
        // Region and country are joined by a comma; a part that is absent takes its separator with
        // it, down to an empty detail.
        EXPECT_EQ(match.detail, QString::fromUtf8(expected[i].detail)) << i;
        EXPECT_EQ(match.place, (Place{"Paris", expected[i].latitude, expected[i].longitude}));
        EXPECT_FALSE(match.id.isNull());
        if (i > 0) {
            // Results with equal name and coordinates still need different ids, and the check
            // after the loop expects a repeated search to give new ones.
            EXPECT_NE(match.id, matches[i - 1].id);
        }
    }
    EXPECT_NE(GeocodingService::search("Paris").front().id, matches.front().id);
}

TEST_F(GeocodingServiceTest, NoResultsIsEmpty)
{
    for (const char* body : {"{}", R"({"results": []})", R"({"results": null})"}) {
        server.route("/v1/search", answer(body));
        EXPECT_EQ(serviceErrorOf("Nowhere"), "No data available right now.") << body;
    }
}

TEST_F(GeocodingServiceTest, FailuresPassThrough)
{
    // One result without a latitude fails the whole answer.
    server.route("/v1/search", answer(R"({"results": [{"name": "Paris", "longitude": 2.35}]})"));
    EXPECT_THROW(GeocodingService::search("Paris"), json::DecodeError);

    // This body is not JSON, so the message shows that the status is checked before decoding.
    server.route("/v1/search", answer("busy", 429));
    EXPECT_EQ(serviceErrorOf("Paris"), "Server returned 429.");
}

/*
 * Checks how an RDAP reply becomes an IPDetails and how long that result is kept. The first two
 * tests call IPDetailsService::parse directly on a fixture or on inline JSON, so no request is
 * involved. The last one goes through fetch, with NetworkServices supplying both the routed
 * answers and the clock that advance moves. Its steps build on one another: the cache filled by
 * the first fetch is what the later age checks look at.
 */
#include "NetworkTesting.h"

#include "services/ServiceError.h"

#include <gtest/gtest.h>

namespace {

IPDetails parse(const char* json)
{
    return IPDetailsService::parse(QByteArray(json), QStringLiteral("192.0.2.1"),
                                   QUrl(QStringLiteral("https://rdap.example/ip/192.0.2.1")));
}

} // namespace

TEST(IPDetailsService, ReadsTheRegistrationRecord)
{
    const IPDetails d = IPDetailsService::parse(
        FixtureServer::fixture(QStringLiteral("network/rdap-ip-8.8.8.8.json")),
        QStringLiteral("8.8.8.8"), QUrl(QStringLiteral("https://rdap.example/ip/8.8.8.8")));
    EXPECT_EQ(d.range, QStringLiteral("8.8.8.0 – 8.8.8.255"));
    EXPECT_EQ(d.networkHandle, QStringLiteral("NET-8-8-8-0-2"));
    EXPECT_EQ(d.networkName, QStringLiteral("GOGL"));
    EXPECT_EQ(d.registry, QStringLiteral("ARIN"));
    // The only vCard of kind "org" is nested three levels deep.
    EXPECT_EQ(d.organization, QStringLiteral("Google Holdings"));
    // The abuse entity has no e-mail: the technical contact's abuse address answers.
    EXPECT_EQ(d.abuseEmail, QStringLiteral("network-abuse@google.com"));
    EXPECT_EQ(d.originASNs, (std::vector<QString>{"AS15169", "AS36040"}));
    ASSERT_TRUE(d.registered); // "Registration" with fractional seconds
    // Converting to UTC first keeps the expected time independent of the zone the record or the
    // machine uses; the milliseconds must survive parsing.
    EXPECT_EQ(d.registered->toUTC().time(), QTime(19, 52, 5, 123));
    EXPECT_TRUE(d.updated);
}

TEST(IPDetailsService, RangeHandleOrganisationAndRegistryRules)
{
    struct Case {
        const char* json;
        // An empty optional is an expectation too: the field must be absent, not an empty string.
        std::optional<QString> range, handle, organization, registry;
    };
    // Equal start and end addresses collapse to one, and a handle that repeats the address is
    // dropped, as is "A - B". One CIDR block gives prefix/length, while two give no range. A known
    // whois host becomes a registry name and an unknown one passes through. The handle limit is 40
    // characters: the one ending in X has 40 and stays, XY makes 41. Names such as EXAMPLE-MNT and
    // ABC-ARIN give way to a later real name, but the first of them is used when nothing better
    // follows.
    const Case cases[] = {
        {R"({"startAddress":"192.0.2.1","endAddress":"192.0.2.1","handle":"192.0.2.1"})",
         QStringLiteral("192.0.2.1"), std::nullopt, std::nullopt, std::nullopt},
        {R"({"cidr0_cidrs":[{"v4prefix":"192.0.2.0","length":24}],"handle":"A - B","port43":"whois.ripe.net"})",
         QStringLiteral("192.0.2.0/24"), std::nullopt, std::nullopt, QStringLiteral("RIPE NCC")},
        {R"({"cidr0_cidrs":[{"v6prefix":"2001:db8::","length":32},{"v4prefix":"192.0.2.0","length":24}],"port43":"whois.example"})",
         std::nullopt, std::nullopt, std::nullopt, QStringLiteral("whois.example")},
        {R"({"handle":"HANDLE-0123456789-0123456789-0123456789XY"})", std::nullopt, std::nullopt,
         std::nullopt, std::nullopt},
        {R"({"handle":"HANDLE-0123456789-0123456789-0123456789X"})", std::nullopt,
         QStringLiteral("HANDLE-0123456789-0123456789-0123456789X"), std::nullopt, std::nullopt},
        {R"({"entities":[{"vcardArray":["vcard",[["fn",{},"text","EXAMPLE-MNT"]]]},{"vcardArray":["vcard",[["fn",{},"text","ABC-ARIN"]]]},{"vcardArray":["vcard",[["fn",{},"text","Example Networks Inc"]]]}]})",
         std::nullopt, std::nullopt, QStringLiteral("Example Networks Inc"), std::nullopt},
        {R"({"entities":[{"vcardArray":["vcard",[["fn",{},"text","EXAMPLE-MNT"]]]},{"vcardArray":["vcard",[["fn",{},"text","ABC-ARIN"]]]}]})",
         std::nullopt, std::nullopt, QStringLiteral("EXAMPLE-MNT"), std::nullopt},
    };
    for (const Case& c : cases) {
        const IPDetails d = parse(c.json);
        EXPECT_EQ(d.range, c.range) << c.json;
        EXPECT_EQ(d.networkHandle, c.handle) << c.json;
        EXPECT_EQ(d.organization, c.organization) << c.json;
        EXPECT_EQ(d.registry, c.registry) << c.json;
        EXPECT_TRUE(d.originASNs.empty());
    }
    EXPECT_THROW(parse("[1, 2]"), ServiceError);
}

TEST(IPDetailsService, FallsBackToARINAndCachesForSixHours)
{
    NetworkServices s;
    // The 404 here is what sends fetch on to the ARIN route, and rdapURL then names the address
    // that answered.
    s.server.route("/bootstrap/ip/192.0.2.1", NetworkServices::answer("{}", 404));
    s.server.route("/arin/registry/ip/192.0.2.1",
                   NetworkServices::answer(R"({"name":"TEST-NET-1"})"));

    const IPDetails d = IPDetailsService::fetch(QStringLiteral("192.0.2.1"));
    EXPECT_EQ(d.networkName, QStringLiteral("TEST-NET-1"));
    EXPECT_EQ(d.rdapURL.path(), "/arin/registry/ip/192.0.2.1");
    s.advance(IPDetailsService::cacheSeconds - 1);
    EXPECT_TRUE(IPDetailsService::cachedDetails(QStringLiteral("192.0.2.1")));
    IPDetailsService::fetch(QStringLiteral("192.0.2.1"));
    EXPECT_EQ(s.server.requests("/arin/registry/ip/192.0.2.1").size(), 1u);
    // The entry's age now equals cacheSeconds exactly, which already counts as expired. The fetch
    // one second earlier was served from the cache and did not extend its life.
    s.advance(1);
    EXPECT_FALSE(IPDetailsService::cachedDetails(QStringLiteral("192.0.2.1")));

    // Both down: the second failure is thrown and nothing is kept.
    s.server.route("/arin/registry/ip/192.0.2.9", NetworkServices::answer("{}", 500));
    try {
        IPDetailsService::fetch(QStringLiteral("192.0.2.9"));
        ADD_FAILURE() << "no error";
    } catch (const ServiceError& error) {
        EXPECT_EQ(error.errorDescription(), "Server returned 500.");
    }
    EXPECT_FALSE(IPDetailsService::cachedDetails(QStringLiteral("192.0.2.9")));

    // Only an address literal goes into a request path.
    s.server.clearRequests();
    // The request log was emptied just before, so an empty log afterwards proves the text was
    // rejected before anything was sent.
    EXPECT_THROW(IPDetailsService::fetch(QStringLiteral("192.0.2.1/../../x")), ServiceError);
    EXPECT_TRUE(s.server.requests().empty());
}

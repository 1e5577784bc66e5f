/*
 * Exercises lookups of addresses, AS numbers, domains and the caller's own address against a local
 * server and a fake dig. A lookup classifies the query, derives a cache key from it, and either
 * answers from the cache or asks the services; the value it returns is a variant with one
 * alternative per kind of result. Tests that look something up create a NetworkServices first,
 * then set routes, and move its clock by hand to reach expiry. Failures arrive as ServiceError and
 * are compared by their message.
 */
#include "NetworkTesting.h"

#include "services/ServiceError.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Turns the outcome into text that can be compared. A lookup that succeeds when it should fail
// gives "(no error)", so the mismatch is readable; an exception of another type is not caught and
// fails the test.
QString messageOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const ServiceError& error) {
        return error.errorDescription();
    }
    return QStringLiteral("(no error)");
}

// A dig that answers from a table of (type, name) to output and records its arguments.
struct FakeDig {
    std::map<std::pair<QString, QString>, QByteArray> answers;
    // Shared because the installed runner holds its own copy of the pointer: both then refer to
    // one vector, and the test sees calls made after install().
    std::shared_ptr<std::vector<QStringList>> calls = std::make_shared<std::vector<QStringList>>();

    // The table is copied into the runner here, so answers must be added before this call; later
    // entries would not be seen.
    void install()
    {
        GeoIPService::setRunnerForTesting(
            [answers = answers,
             calls = calls](const QString& program, const QStringList& args,
                            std::chrono::milliseconds) -> std::optional<QByteArray> {
                EXPECT_TRUE(program.endsWith(QLatin1String("dig"))) << program.toStdString();
                calls->push_back(args);
                // For the arguments +short, A, example.com this looks up (A, example.com). value()
                // returns a default string when an argument is missing, where at() would assert. A
                // name without an entry yields output with no bytes, which stands for a dig that
                // ran and found nothing, not for a failed run.
                const auto it = answers.find({args.value(1), args.value(2)});
                return it == answers.end() ? QByteArray() : it->second;
            });
    }
};

} // namespace

TEST(GeoIPService, ClassifiesQueriesAndNamesTheirCacheKeys)
{
    struct Case {
        const char* query;
        bool ip, asn;
        const char* key;
    };
    // Keys are trimmed, so spellings of one thing share an entry: "64496", "as64496" and " As64496
    // " all become "AS64496". Text that is no AS number is lower-cased instead, as "AS-64496"
    // shows. "AS" alone still counts as an AS query and is refused only by the lookup.
    const Case cases[] = {
        {" 192.0.2.1\n", true, false, "192.0.2.1"},
        {"2001:DB8::1", true, false, "2001:db8::1"},
        {"12345", false, true, "AS12345"}, // digits alone are an AS number, never an address
        {"127.1", false, false, "127.1"},  // shortened IPv4 forms are not addresses
        {"0x7f.0.0.1", false, false, "0x7f.0.0.1"},
        {"as64496", false, true, "AS64496"},
        {" As64496 ", false, true, "AS64496"},
        {"64496", false, true, "AS64496"},
        {"AS", false, true, "AS"},
        {"AS 64496", false, false, "as 64496"},
        {"AS-64496", false, false, "as-64496"},
        {"AS\u0664\u0669", false, false, "as\u0664\u0669"}, // Arabic-Indic digits are not ASCII
        {"", false, false, "me"},
        {"Me", false, false, "me"},
        {"Example.COM", false, false, "example.com"},
    };
    for (const Case& c : cases) {
        const QString query = QString::fromUtf8(c.query);
        EXPECT_EQ(GeoIPService::isIPQuery(query), c.ip) << c.query;
        EXPECT_EQ(GeoIPService::isASNQuery(query), c.asn) << c.query;
        EXPECT_EQ(GeoIPService::cacheKey(query), QString::fromUtf8(c.key)) << c.query;
    }
}

TEST(GeoIPService, OneASRequestPerCacheKeyForHalfAnHour)
{
    NetworkServices s;
    s.server.route("/data/as-overview/data.json",
                   NetworkServices::fixture("ripe-as-overview.json"));
    s.server.route("/data/announced-prefixes/data.json",
                   NetworkServices::fixture("ripe-prefixes-10.json"));

    const GeoIPResult first = GeoIPService::lookup(QStringLiteral("as64496"));
    GeoIPService::lookup(QStringLiteral("AS64496"));
    // One second short of the limit. This read comes from the cache and must not extend the
    // entry's life: one more second makes 1800 since the answer, and the server is asked again.
    s.advance(1799);
    GeoIPService::lookup(QStringLiteral("64496"));
    auto overview = s.server.requests("/data/as-overview/data.json");
    ASSERT_EQ(overview.size(), 1u);
    EXPECT_EQ(overview[0].param("resource"), "AS64496");

    s.advance(1); // 1800 s after the answer: asked again
    GeoIPService::lookup(QStringLiteral("64496"));
    EXPECT_EQ(s.server.requests("/data/as-overview/data.json").size(), 2u);

    const auto& asn = std::get<GeoIPASNResult>(first.value);
    EXPECT_EQ(asn.asn, "AS64496");
    EXPECT_EQ(asn.holder, QStringLiteral("EXAMPLE-NET · Example Networks"));
    EXPECT_TRUE(asn.announced);
    EXPECT_EQ(asn.block, QStringLiteral("64496-64511"));
    // Ten prefixes, seven of them IPv4: the first six are kept, the counts cover all ten.
    EXPECT_EQ(asn.prefixes.size(), 6u);
    // An IPv6 prefix in third place shows that the kept prefixes are not grouped by address
    // family.
    EXPECT_EQ(asn.prefixes[2], "2001:db8::/32");
    EXPECT_EQ(asn.totalPrefixes, 10);
    EXPECT_EQ(asn.ipv4Count, 7);
    EXPECT_EQ(asn.ipv6Count, 3);
    EXPECT_EQ(first.historyLabel(), "EXAMPLE-NET · Example Networks");
}

TEST(GeoIPService, ASFailuresAndUnusablePrefixAnswers)
{
    NetworkServices s;
    s.server.route(
        "/data/announced-prefixes/data.json",
        NetworkServices::answer(R"({"data":{"prefixes":[{"prefix":"192.0.2.0/24"},{"nope":1}]}})"));
    // A good status with no details is still a result: the optional fields stay unset and
    // announced is false.
    s.server.route("/data/as-overview/data.json",
                   NetworkServices::answer(R"({"status":"ok","data":{}})"));
    const auto bare = std::get<GeoIPASNResult>(GeoIPService::lookup(QStringLiteral("AS1")).value);
    EXPECT_FALSE(bare.holder);
    EXPECT_FALSE(bare.block);
    EXPECT_FALSE(bare.announced);
    EXPECT_EQ(bare.totalPrefixes, 0); // one bad element spoils the prefix answer
    EXPECT_TRUE(bare.prefixes.empty());

    s.server.route("/data/as-overview/data.json", NetworkServices::answer(R"({"status":"error"})"));
    // The message names the normalised key "AS", not the text as it was typed.
    EXPECT_EQ(messageOf([] { GeoIPService::lookup(QStringLiteral("as")); }),
              "No ASN found for AS.");
    s.server.route("/data/as-overview/data.json", NetworkServices::answer("{}", 429));
    // Uses a new number because AS1 succeeded above and would be answered from the cache, without
    // meeting the 429. Asking for AS2 again afterwards shows that the failure was not stored.
    EXPECT_EQ(messageOf([] { GeoIPService::lookup(QStringLiteral("AS2")); }),
              "Server returned 429.");
    // Nothing failed was kept.
    s.server.route("/data/as-overview/data.json",
                   NetworkServices::answer(R"({"status":"ok","data":{}})"));
    EXPECT_NO_THROW(GeoIPService::lookup(QStringLiteral("AS2")));
}

TEST(GeoIPService, AddressLookupWithRegistrationDetails)
{
    NetworkServices s;
    s.server.route("/8.8.8.8", NetworkServices::fixture("ipwho-8.8.8.8.json"));
    s.server.route("/bootstrap/ip/8.8.8.8", NetworkServices::fixture("rdap-ip-8.8.8.8.json"));

    const GeoIPResult result = GeoIPService::lookup(QStringLiteral(" 8.8.8.8\n"));
    const auto& ip = std::get<GeoIPIPResult>(result.value);
    EXPECT_EQ(ip.ip, "8.8.8.8");
    EXPECT_EQ(ip.asn, QStringLiteral("AS15169"));
    EXPECT_EQ(ip.flag, QStringLiteral("🇺🇸"));
    EXPECT_EQ(ip.timezoneID, QStringLiteral("America/Los_Angeles"));
    ASSERT_TRUE(ip.rdap);
    EXPECT_EQ(ip.rdap->registry, QStringLiteral("ARIN"));
    EXPECT_EQ(result.historyLabel(), "Mountain View, United States");
    const auto rdap = s.server.requests("/bootstrap/ip/8.8.8.8");
    ASSERT_EQ(rdap.size(), 1u);
    EXPECT_EQ(rdap[0].header("accept"), "application/rdap+json, application/json");
    // With registration details present the link is the one they carry. The next test has none and
    // gets a link built from the address.
    EXPECT_EQ(GeoIPService::registrationURL(&result), ip.rdap->rdapURL);
}

TEST(GeoIPService, OwnAddressAndRefusedAnswers)
{
    NetworkServices s;
    int geo = 0;
    std::string body = R"({"ip":"203.0.113.5","city":"Bern"})";
    // The handler captures body by reference, so assigning to body later changes the next answer
    // without setting the route again.
    s.server.route("/", [&](const FixtureServer::Request&) {
        ++geo;
        return NetworkServices::answer(body);
    });
    // Both registries are down: the address still answers, without registration details.
    s.server.fallback(
        [](const FixtureServer::Request&) { return NetworkServices::answer("", 503); });

    const GeoIPResult me = GeoIPService::lookup(QString());
    EXPECT_EQ(std::get<GeoIPIPResult>(me.value).ip, "203.0.113.5");
    EXPECT_FALSE(std::get<GeoIPIPResult>(me.value).rdap);
    GeoIPService::lookup(QStringLiteral("ME")); // the same key
    EXPECT_EQ(geo, 1);
    // The query named no address, so the link has to be built from the one in the answer.
    EXPECT_EQ(GeoIPService::registrationURL(&me).path(), "/bootstrap/ip/203.0.113.5");

    struct Case {
        std::string body;
        const char* message;
    };
    const Case cases[] = {
        {R"({"success":false,"message":"Reserved range"})", "Reserved range"},
        {R"({"success":false})", "No match for that address."},
        {R"({"success":true,"ip":""})", "No match for that address."},
        {R"({"ip":"1.2.3.4","latitude":"48.1"})", "Couldn't read the response."},
    };
    for (const Case& c : cases) {
        // The successful lookup above left an entry under "me". Without the reset that entry would
        // answer, and the body of this case would not be read.
        NetworkServices::reset();
        body = c.body;
        EXPECT_EQ(messageOf([] { GeoIPService::lookup(QStringLiteral("me")); }), c.message)
            << c.body;
    }

    // An answer whose address is not an address literal fails the lookup: nothing of it is
    // shown, remembered or built into a registration request or link.
    for (const char* odd :
         {"../x", "../../admin", "example.com", "1.2.3.4/../x", "::1%eth0", "1.2.3"}) {
        NetworkServices::reset();
        // Clears the log so that the count below covers this lookup alone: one location request,
        // and no registration request after it.
        s.server.clearRequests();
        body = std::string(R"({"ip":")") + odd + R"(","city":"Nowhere"})";
        EXPECT_EQ(messageOf([] { GeoIPService::lookup(QStringLiteral("me")); }),
                  "The location service did not answer with an IP address.")
            << odd;
        EXPECT_EQ(s.server.requests().size(), 1u) << odd;
    }
}

TEST(GeoIPService, DomainLookupMergesRegistrationAndDig)
{
    NetworkServices s;
    s.server.route("/bootstrap/domain/example.com",
                   NetworkServices::fixture("rdap-domain-example.json"));
    FakeDig dig;
    // The output starts with an alias name and repeats an address, so the result below must drop
    // the first and keep the second once.
    dig.answers[{"A", "example.com"}] = "example.com.edgekey.net.\n93.184.215.14\n93.184.215.14\n";
    dig.answers[{"AAAA", "example.com"}] = "2606:2800:21f:cb07:6820:80da:af6b:8b2c\n";
    dig.install();

    const GeoIPResult result = GeoIPService::lookup(QStringLiteral("  Example.COM "));
    const auto& d = std::get<GeoIPDomainResult>(result.value);
    EXPECT_EQ(d.domain, "example.com");
    EXPECT_EQ(d.registrar, QStringLiteral("RESERVED-Internet Assigned Numbers Authority"));
    EXPECT_EQ(d.abuseEmail, QStringLiteral("abuse@iana.example")); // nested in the registrar
    EXPECT_EQ(d.nameservers, (std::vector<QString>{"A.IANA-SERVERS.NET", "b.iana-servers.net"}));
    EXPECT_EQ(d.statuses.size(), 2u);
    EXPECT_EQ(d.resolvedIPv4, (std::vector<QString>{"93.184.215.14"}));
    EXPECT_EQ(d.resolvedIPv6.size(), 1u);
    ASSERT_TRUE(d.registered);
    EXPECT_EQ(d.registered->toUTC(), QDateTime(QDate(1995, 8, 14), QTime(4, 0), QTimeZone::utc()));
    EXPECT_TRUE(d.expires);  // fractional seconds
    EXPECT_FALSE(d.updated); // no time zone
    EXPECT_EQ(d.dnssecSigned, false);
    EXPECT_EQ(d.rdapURL.path(), "/bootstrap/domain/example.com");
    // One run per record type, with A before AAAA. The name passed on is already trimmed and
    // lower-cased.
    ASSERT_EQ(dig.calls->size(), 2u);
    EXPECT_EQ(dig.calls->at(0), (QStringList{"+short", "A", "example.com"}));
    EXPECT_EQ(s.server.requests("/bootstrap/domain/example.com")[0].header("user-agent"),
              "Vantobel/1.0 (Linux)");
}

TEST(GeoIPService, DomainWithoutRegistrationOrAddresses)
{
    NetworkServices s;
    s.server.fallback(
        [](const FixtureServer::Request&) { return NetworkServices::answer("{}", 404); });
    FakeDig dig;
    dig.answers[{"A", "unregistered.example"}] = "192.0.2.10\n";
    dig.install();

    // Registration 404 with DNS answers: the addresses alone.
    const auto d = std::get<GeoIPDomainResult>(
        GeoIPService::lookup(QStringLiteral("unregistered.example")).value);
    EXPECT_EQ(d.resolvedIPv4, (std::vector<QString>{"192.0.2.10"}));
    EXPECT_FALSE(d.registrar);
    EXPECT_TRUE(d.statuses.empty());
    EXPECT_TRUE(d.rdapURL.isValid());

    // Neither source knows this name: the server answers 404 and the fake dig has no entry. Only
    // when both come back without data does the lookup fail, and the message shows the lower-cased
    // name.
    EXPECT_EQ(messageOf([] { GeoIPService::lookup(QStringLiteral("Nothing.Example")); }),
              "No registration or DNS data for nothing.example.");
    // Names the pattern refuses never reach dig or the registry: an option can't be smuggled.
    s.server.clearRequests();
    // The runner appends to this same vector, so clearing it here makes the check below cover only
    // the refused names.
    dig.calls->clear();
    for (const char* bad : {"-oops.com", ".example.com", "localhost", "example.c0m", "AS 64496",
                            "example.co-", "a b.com"})
        EXPECT_EQ(messageOf([bad] { GeoIPService::lookup(QString::fromLatin1(bad)); }),
                  "Enter an IP address, AS number, or domain.")
            << bad;
    EXPECT_TRUE(dig.calls->empty());
    EXPECT_TRUE(s.server.requests().empty());
}

TEST(GeoIPService, CancelledLookupsAreNotCachedAndTheCacheIsBounded)
{
    NetworkServices s;
    int asked = 0;
    s.server.route("/data/as-overview/data.json", [&](const FixtureServer::Request&) {
        ++asked;
        return NetworkServices::answer(R"({"status":"ok","data":{"holder":"X"}})");
    });
    // The flag is already set when the lookup starts. The server is asked all the same, but the
    // result is not stored, so the second lookup has to ask again, which makes two.
    std::atomic<bool> cancelled{true};
    GeoIPService::lookup(QStringLiteral("AS7"), &cancelled);
    GeoIPService::lookup(QStringLiteral("AS7"));
    EXPECT_EQ(asked, 2);

    // A full cache drops its least recently used entry for a new one.
    for (std::size_t i = 0; i + 1 < GeoIPService::cacheLimit; ++i)
        GeoIPService::lookup(QStringLiteral("AS") + QString::number(1000 + i));
    GeoIPService::lookup(QStringLiteral("AS7")); // read again: no longer the oldest
    // Reading AS7 just before made AS1000 the least recently used, so that is the entry dropped
    // here. The two reads that follow must not reach the server, while AS1000 has to be fetched
    // again.
    GeoIPService::lookup(QStringLiteral("AS9999"));
    const int before = asked;
    GeoIPService::lookup(QStringLiteral("AS7"));
    GeoIPService::lookup(QStringLiteral("AS1001"));
    EXPECT_EQ(asked, before);
    GeoIPService::lookup(QStringLiteral("AS1000")); // the oldest: dropped
    EXPECT_EQ(asked, before + 1);
}

TEST(GeoIPService, DigOutputKeepsEachAddressOnceInOrder)
{
    // Mixes what can surround addresses: an alias, carriage returns, tabs, blank lines, a repeated
    // address and a dig message. The flag then picks the family, true for IPv4 and false for IPv6,
    // and the order of first appearance is kept.
    const QByteArray output =
        "alias.example.net.\r\n  192.0.2.1\t\n\n2001:db8::1\n192.0.2.1\n192.0.2.2\n"
        ";; connection timed out\n";
    EXPECT_EQ(GeoIPService::digAddresses(output, true),
              (std::vector<QString>{"192.0.2.1", "192.0.2.2"}));
    EXPECT_EQ(GeoIPService::digAddresses(output, false), (std::vector<QString>{"2001:db8::1"}));
    // These bytes are not valid UTF-8; they must give no address.
    EXPECT_TRUE(GeoIPService::digAddresses("\xff\xfe", true).empty());
}

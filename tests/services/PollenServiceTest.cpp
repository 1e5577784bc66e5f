/*
 * Checks two pollen sources and the settings that feed them. Both sources are pointed at one local
 * server, so a test sets a response, calls fetch() and compares the snapshot, and where it matters
 * the recorded request too. The outcomes are kept apart throughout: a snapshot, no value when the
 * response has nothing to show, and an exception when the request fails or the body can't be
 * decoded. The settings tests write through the setters and look at both the raw stored value and
 * the value read back.
 */
#include "services/PollenService.h"
#include "services/PollenSettings.h"

#include "model/JsonCoder.h"
#include "platform/UserDefaults.h"
#include "services/Net.h"

#include "FakeKeychain.h"
#include "FixtureServer.h"
#include "TempHome.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

FixtureServer::Response answer(const std::string& body, int status = 200)
{
    FixtureServer::Response r;
    r.status = status;
    r.body = body;
    return r;
}

struct Providers {
    FixtureServer server;
    TempHome home;
    // The server is declared first, so it has its address by the time this body hands it to the
    // home's host table. Both names lead to the same server, and the path tells the sources apart.
    Providers()
    {
        home.setHosts(QJsonObject{{"ambee", server.baseUrl()}, {"pollenCom", server.baseUrl()}});
    }
};

const std::string ambeePath = "/latest/pollen/by-lat-lng";
// The ZIP code is part of the path, so this route matches only if the code was reduced to exactly
// these five digits.
const std::string pollenComPath = "/api/forecast/current/pollen/12345";

// What a reading shows, for comparing against a table.
struct Shown {
    QString name;
    double value;
    QString level;
    // Compares the number exactly, which works because the expected values are written with the
    // same decimals as the JSON and nothing is calculated from them.
    bool operator==(const Shown&) const = default;
};
// Passes a missing reading on as a missing value, so one table can list both kinds of result.
std::optional<Shown> shown(const std::optional<PollenSnapshot>& reading)
{
    if (!reading)
        return std::nullopt;
    return Shown{reading->name, reading->value, reading->level};
}
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the same namespace as Shown.
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << s.name.toStdString() << " " << s.value << " " << s.level.toStdString();
}

} // namespace

TEST(AmbeePollenService, SendsTheKeyOnlyInItsHeader)
{
    Providers p;
    p.server.routeFixture(ambeePath, "pollen/ambee.json");

    const auto reading = AmbeePollenService::fetch(40.7128, -74.0, "secret-key-123");

    const auto requests = p.server.requests(ambeePath);
    ASSERT_EQ(requests.size(), 1u);
    // A whole number keeps one decimal in the query: -74.0, not -74.
    EXPECT_EQ(requests[0].target, ambeePath + "?lat=40.7128&lng=-74.0");
    EXPECT_EQ(requests[0].header("x-api-key"), "secret-key-123");
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    // Searches for part of the key, so it would also notice a key that was cut or escaped in the
    // URL.
    EXPECT_EQ(requests[0].target.find("secret"), std::string::npos);

    // Only the first item counts; tree has the largest count.
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->source, PollenSource::ambee);
    EXPECT_EQ(shown(reading), (Shown{"Tree", 42, "Moderate"}));
    EXPECT_EQ(reading->unit, "grains/m³");
    EXPECT_EQ(reading->detail, std::nullopt);
}

TEST(AmbeePollenService, ChoosesTheLargestCount)
{
    struct Case {
        const char* what;
        std::string body;
        std::optional<Shown> expected;
    };
    // A later type replaces the choice only with a larger count, so 5 against 5 stays with grass.
    // A null count is passed over, a missing risk reads as Unknown, and with no count at all there
    // is no reading, whatever the risks say.
    const Case cases[] = {
        {"tie goes to the earlier type",
         R"({"data":[{"Count":{"grass_pollen":5,"tree_pollen":5,"weed_pollen":3},
             "Risk":{"grass_pollen":"Low","tree_pollen":"High"}}]})",
         Shown{"Grass", 5, "Low"}},
        {"only weed", R"({"data":[{"Count":{"weed_pollen":7},"Risk":{"weed_pollen":"Low"}}]})",
         Shown{"Weed", 7, "Low"}},
        {"no risk object", R"({"data":[{"Count":{"grass_pollen":1,"tree_pollen":null}}]})",
         Shown{"Grass", 1, "Unknown"}},
        {"risk text as received",
         R"({"data":[{"Count":{"tree_pollen":300},"Risk":{"tree_pollen":"very HIGH"}}]})",
         Shown{"Tree", 300, "very HIGH"}},
        {"no counts", R"({"data":[{"Risk":{"grass_pollen":"Low"}}]})", std::nullopt},
        {"empty data", R"({"data":[]})", std::nullopt},
        {"no data", R"({"message":"success"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case, so no route is carried over from the one before.
        Providers p;
        p.server.route(ambeePath, answer(c.body));
        EXPECT_EQ(shown(AmbeePollenService::fetch(1, 2, "k")), c.expected);
    }
}

TEST(AmbeePollenService, FailuresAreThrown)
{
    Providers p;
    p.server.route(ambeePath, answer(R"({"message":"Unauthorized"})", 401));
    EXPECT_THROW(AmbeePollenService::fetch(1, 2, "bad"), ServiceError);
    // Text in place of a number is an error, unlike a null or missing count, which is simply left
    // out.
    p.server.route(ambeePath, answer(R"({"data":[{"Count":{"grass_pollen":"many"}}]})"));
    EXPECT_THROW(AmbeePollenService::fetch(1, 2, "k"), json::DecodeError);
}

TEST(PollenComService, RequestForTheFiveDigits)
{
    Providers p;
    p.server.routeFixture(pollenComPath, "pollen/pollen-com.json");

    // White space is removed inside the code as well as around it: " 12 345\n" becomes 12345, the
    // only form the route answers.
    const auto reading = PollenComService::fetch(" 12 345\n");

    const auto requests = p.server.requests(pollenComPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("referer"), (p.server.baseUrl() + "/").toStdString());
    EXPECT_EQ(requests[0].header("accept"), "application/json");

    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->source, PollenSource::pollenCom);
    // The name joins the names of the triggers, and the level is worked out from the index, 8.4
    // here.
    EXPECT_EQ(shown(reading), (Shown{"Maple · Poplar", 8.4, "Medium-High"}));
    EXPECT_EQ(reading->unit, "index");
    EXPECT_EQ(reading->detail, QStringLiteral("0–12 index"));
}

TEST(PollenComService, CodesWithoutFiveNumeralsSendNothing)
{
    Providers p;
    // An empty object also gives no reading, so the result alone couldn't show that nothing was
    // sent. The fallback makes any path answerable, and the empty request record settles it.
    p.server.fallback([](const FixtureServer::Request&) { return answer("{}"); });
    // Each misses in its own way: too few digits, nine digits, which aren't cut to five, nothing
    // at all, and five characters that aren't numerals.
    for (const char* zip : {"1234", "12345-6789", "", "abcde"})
        EXPECT_EQ(PollenComService::fetch(QString::fromUtf8(zip)), std::nullopt) << zip;
    EXPECT_TRUE(p.server.requests().empty());

    // Numerals of other scripts count as numbers.
    PollenComService::fetch(QStringLiteral("\u0661\u0662\u0663\u0664\u0665"));
    EXPECT_EQ(p.server.requests().size(), 1u);
}

TEST(PollenComService, ChoosesTodaysPeriod)
{
    // The rest is pasted in as raw JSON right after the type, so it has to begin with a comma.
    const auto period = [](const char* type, std::string rest) {
        return std::string(R"({"Type":")") + type + "\"" + rest + "}";
    };
    const auto body = [](std::vector<std::string> periods) {
        std::string list;
        for (const auto& p : periods)
            list += (list.empty() ? "" : ",") + p;
        return R"({"Location":{"periods":[)" + list + "]}}";
    };
    const std::string named = R"(,"Triggers":[{"Name":"Oak"}])";
    struct Case {
        const char* what;
        std::string body;
        std::optional<Shown> expected;
    };
    // The names must match exactly, so "today" isn't Today and the first period is used, with
    // index 1. A Today without an index gives no reading rather than falling back to the first
    // period. The numbers test the bands: 2.4 is Low but 2.5 is already Low-Medium, 4.9 is Medium,
    // 7.3 Medium-High, and 9.7 and 12 High.
    const Case cases[] = {
        {"no Today: the first period",
         body(
             {period("Yesterday", named + R"(,"Index":2.4)"), period("Tomorrow", R"(,"Index":9)")}),
         Shown{"Oak", 2.4, "Low"}},
        {"letter case differs",
         body({period("Yesterday", R"(,"Index":1)"), period("today", R"(,"Index":9)")}),
         Shown{"Pollen", 1, "Low"}},
        {"Today without an index",
         body({period("Yesterday", R"(,"Index":1)"), period("Today", named)}), std::nullopt},
        {"empty and missing names left out",
         body({period("Today",
                      R"(,"Index":4.9,"Triggers":[{"Name":"Birch"},{"Name":""},{"LGID":3}])")}),
         Shown{"Birch", 4.9, "Medium"}},
        {"no triggers", body({period("Today", R"(,"Index":2.5)")}),
         Shown{"Pollen", 2.5, "Low-Medium"}},
        {"index bands", body({period("Today", R"(,"Index":7.3,"Triggers":[])")}),
         Shown{"Pollen", 7.3, "Medium-High"}},
        {"top band", body({period("Today", R"(,"Index":9.7)")}), Shown{"Pollen", 9.7, "High"}},
        {"scale end", body({period("Today", R"(,"Index":12)")}), Shown{"Pollen", 12, "High"}},
        {"no periods", body({}), std::nullopt},
        {"no location", R"({"Type":"pollen"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Providers p;
        p.server.route(pollenComPath, answer(c.body));
        EXPECT_EQ(shown(PollenComService::fetch("12345")), c.expected);
    }
}

TEST(PollenSettings, ZipIsStoredTrimmedAndReadAsFiveNumerals)
{
    TempHome home;
    const UserDefaults defaults = UserDefaults::standard();
    struct Case {
        std::optional<QString> written;
        std::optional<QString> stored;
        std::optional<QString> read;
    };
    // Writing trims only the ends, while reading also drops inner spaces and then insists on five
    // numerals. So "123 45" is stored as typed but read as 12345, and "1234" stays stored though
    // it reads as none. Blank text clears the setting just as no value does.
    const Case cases[] = {
        {" 12345\n", "12345", "12345"},
        {"123 45", "123 45", "12345"},
        {"1234", "1234", std::nullopt},
        {"12345-6789", "12345-6789", std::nullopt}, // the nine-digit form
        {"  ", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.value_or("(none)").toStdString());
        PollenSettings::setZip("99999"); // a previous value that each write replaces
        PollenSettings::setZip(c.written);
        EXPECT_EQ(defaults.stringValue(PollenSettings::zipKey), c.stored);
        EXPECT_EQ(PollenSettings::zip(), c.read);
    }
}

TEST(PollenSettings, AmbeeKeyIsKeptTrimmedInTheKeychain)
{
    FakeKeychain keychain;
    const QString service = PollenSettings::keychainService;
    const QString account = PollenSettings::ambeeAccount;
    EXPECT_EQ(PollenSettings::ambeeKey(), std::nullopt);

    EXPECT_TRUE(PollenSettings::setAmbeeKey("  abc-123 \n"));
    EXPECT_EQ(keychain.store->item(service, account), QByteArray("abc-123"));
    EXPECT_EQ(PollenSettings::ambeeKey(), QStringLiteral("abc-123"));

    // Blank text deletes the item instead of storing an empty key. The lines after it store a key
    // again, so that clearing with no value has something to remove.
    EXPECT_TRUE(PollenSettings::setAmbeeKey("   "));
    EXPECT_EQ(keychain.store->item(service, account), std::nullopt);
    EXPECT_TRUE(PollenSettings::setAmbeeKey("k"));
    EXPECT_TRUE(PollenSettings::setAmbeeKey(std::nullopt));
    EXPECT_EQ(keychain.store->item(service, account), std::nullopt);

    // Stored by someone else: blank reads as none, anything else exactly as stored.
    keychain.store->put(service, account, " \t");
    EXPECT_EQ(PollenSettings::ambeeKey(), std::nullopt);
    keychain.store->put(service, account, " key ");
    EXPECT_EQ(PollenSettings::ambeeKey(), QStringLiteral(" key "));

    // A failing keychain reads the same as one without a key, and only the setter's return value
    // reports the failure.
    keychain.store->setFailing(true);
    EXPECT_EQ(PollenSettings::ambeeKey(), std::nullopt);
    EXPECT_FALSE(PollenSettings::setAmbeeKey("new"));
}

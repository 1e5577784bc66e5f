/*
 * Checks how the custom widget settings read and write JSON, and the title and header list derived
 * from them. The table test makes bad input by changing one key of a good fixture, so a failing
 * row points at one decoding rule. The other tests call json::decode and json::encode directly,
 * because they compare random identifiers and in-memory values that a fixed table cannot hold. A
 * header value may be read but must be gone again once the header is encoded.
 */
#include "TypeCaseTable.h"

#include "model/CustomConfig.h"

#include <gtest/gtest.h>

using namespace typecases;

namespace {

// The form expected from reading an empty object. A changed default has to be changed here as
// well, including the ones that are not empty: title, method, renderer, itemTitlePath and the
// refresh of 300.
const char* const emptyConfig = R"({
    "title": "Custom", "url": "", "method": "get", "body": "", "renderer": "stat",
    "valuePath": "", "labelPath": "", "detailPath": "", "itemsPath": "", "itemTitlePath": "title",
    "itemSubtitlePath": "", "itemLinkPath": "", "valuesPath": "", "refreshSeconds": 300,
    "headers": []
})";

// Every call draws a random identifier, so headers that share a name still differ by id.
CustomConfig::Header header(const char* name, bool hasSecret)
{
    return {QUuid::createUuid(), QString::fromUtf8(name), hasSecret, QString()};
}

} // namespace

TEST(CustomConfig, JsonForms)
{
    const QJsonValue config = fixture("custom-config.json");
    const QJsonValue first = at(config, "headers[0]");
    // A null title counts as absent, while a value of the wrong type is an error. The refresh of
    // 1e19 is a whole number, but it lies above the qint64 maximum of about 9.22e18, so it has to
    // be refused.
    run({
        same<CustomConfig>("custom settings", config),
        gives<CustomConfig>("empty object fills every default", parse("{}"), parse(emptyConfig)),
        gives<CustomConfig>("null title reads as the default", with(config, "title", QJsonValue()),
                            with(config, "title", "Custom")),
        fails<CustomConfig>("method in capitals", with(config, "method", "POST"), "method",
                            unknownCase),
        fails<CustomConfig>("renderer that names none", with(config, "renderer", "table"),
                            "renderer", unknownCase),
        fails<CustomConfig>("refresh as text", with(config, "refreshSeconds", "300"),
                            "refreshSeconds", wrongType),
        fails<CustomConfig>("refresh beyond 64 bits", with(config, "refreshSeconds", 1e19),
                            "refreshSeconds"),
        fails<CustomConfig>("headers as object", with(config, "headers", QJsonObject()), "headers",
                            wrongType),
        fails<CustomConfig>("header id that is no UUID", with(config, "headers[1].id", "abc"),
                            "headers[1].id", "UUID"),
        fails<CustomConfig>("header name as number", with(config, "headers[0].name", 1),
                            "headers[0].name", wrongType),
        same<CustomConfig::Header>("header", first),
        gives<CustomConfig::Header>("header value is never written",
                                    with(first, "value", "Bearer s3cret"), first),
        fails<CustomConfig::Header>("header secret switch as text", with(first, "hasSecret", "yes"),
                                    "hasSecret", wrongType),
    });
}

TEST(CustomConfig, HeaderWithoutIdentifierGetsOneThatTheNextSaveKeeps)
{
    // Neither id nor hasSecret is present here, so both have to be made up while reading: the id
    // at random, hasSecret from the value not being empty.
    const QJsonValue legacy = parse(R"({"name":"X-Api-Key","value":"s3cret"})");
    const auto a = json::decode<CustomConfig::Header>(legacy);
    const auto b = json::decode<CustomConfig::Header>(legacy);
    EXPECT_FALSE(a.id.isNull());
    EXPECT_NE(a.id, b.id); // a fresh identity on every read
    EXPECT_TRUE(a.hasSecret);
    EXPECT_EQ(a.value, QStringLiteral("s3cret")); // held for the keychain, in memory only

    // Comparing the whole object also rejects extra keys, so a written "value" would fail here.
    const QJsonObject saved = json::encode(a).toObject();
    EXPECT_EQ(
        saved,
        (QJsonObject{{"id", json::uuidText(a.id)}, {"name", "X-Api-Key"}, {"hasSecret", true}}));
    EXPECT_FALSE(json::toBytes(json::encode(a), false).contains("s3cret"));
    EXPECT_EQ(json::decode<CustomConfig::Header>(saved).id, a.id); // stable from then on

    // An empty value does not count as a secret.
    const auto noValue =
        json::decode<CustomConfig::Header>(parse(R"({"name":"Accept","value":""})"));
    EXPECT_FALSE(noValue.hasSecret);
    // A stored hasSecret wins over the one derived from the value: "v" alone would give true. A
    // missing name reads as empty instead of failing.
    const auto explicitFalse =
        json::decode<CustomConfig::Header>(parse(R"({"value":"v","hasSecret":false})"));
    EXPECT_FALSE(explicitFalse.hasSecret);
    EXPECT_TRUE(explicitFalse.name.isEmpty());
}

TEST(CustomConfig, DerivedValues)
{
    // Blanks are trimmed at both ends but kept inside, as in "A b". A title of nothing but blanks
    // falls back to "Custom".
    const struct {
        const char* title;
        const char* effective;
    } titles[] = {{"", "Custom"}, {"  \n\t ", "Custom"}, {"  Build  ", "Build"}, {"A b", "A b"}};
    for (const auto& t : titles) {
        CustomConfig c;
        c.title = QString::fromUtf8(t.title);
        EXPECT_EQ(c.effectiveTitle().toStdString(), t.effective) << t.title;
    }

    CustomConfig c;
    // Only the first and last header qualify. "Accept" has no secret, and the two in between have
    // a name that is blank or empty.
    c.headers = {header("Authorization", true), header("Accept", false), header("   ", true),
                 header("", true), header(" X-Key ", true)};
    const auto sent = c.effectiveHeaders();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], c.headers[0]);
    EXPECT_EQ(sent[1], c.headers[4]); // sent unchanged, name untrimmed

    auto other = json::decode<CustomConfig>(parse("{}"));
    EXPECT_EQ(other, CustomConfig());
    // A refresh as short as 5 seconds is stored and read back as it is.
    other.refreshSeconds = 5;
    EXPECT_NE(other, CustomConfig());
    EXPECT_EQ(json::decode<CustomConfig>(json::encode(other)).refreshSeconds, 5);
}

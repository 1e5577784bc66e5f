/*
 * Checks how four small settings types are read from JSON, written back and turned into the values
 * that take effect. Literal JSON goes through object() into json::decode, and the result is
 * compared with a config built by hand, while json::encode output is compared as a complete
 * object. A setting absent at the top level takes its default, whereas a zone entry lacking its
 * identifier makes the decode throw. The remaining tests set raw fields and read them through
 * effectiveZones, effectiveURL, effectiveTitle and duration, which filter, trim or bound what was
 * stored.
 */
#include "model/ClockConfig.h"
#include "model/KioskConfig.h"
#include "model/MoonConfig.h"
#include "model/WebConfig.h"

#include <gtest/gtest.h>

namespace {

// Literals passed here must be JSON objects: Qt's toObject gives an empty object for any other
// JSON value, and that would quietly test the defaults instead.
QJsonObject object(const char* text)
{
    return json::parseBytes(QByteArray(text)).toObject();
}

TEST(MoonConfig, MissingSwitchesAreOnAndAllAreWritten)
{
    EXPECT_EQ(json::decode<MoonConfig>(QJsonObject{}), MoonConfig{});
    MoonConfig ageOff;
    ageOff.showsAge = false;
    // Covers two rules at once: an explicit false is kept, and a null counts as a missing key, so
    // showsTrend stays on and the result still equals ageOff.
    EXPECT_EQ(json::decode<MoonConfig>(object(R"({"showsAge":false,"showsTrend":null})")), ageOff);
    // Whole objects are compared, so a switch left out because it equals its default would fail
    // here.
    EXPECT_EQ(json::encode(ageOff).toObject(),
              object(R"({"showsWeekStrip":true,"showsCycleRing":true,"showsAge":false,
                        "showsNextEvents":true,"showsCountdowns":true,"showsTrend":true})"));
    EXPECT_THROW(json::decode<MoonConfig>(object(R"({"showsAge":"no"})")), json::DecodeError);
}

TEST(ClockConfig, DefaultZonesAreMadeOnceAndFillAMissingList)
{
    const auto& zones = ClockConfig::defaultZones();
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0].label, "New York");
    EXPECT_EQ(zones[0].identifier, "America/New_York");
    EXPECT_EQ(zones[1].label, "London");
    EXPECT_EQ(zones[1].identifier, "Europe/London");
    EXPECT_EQ(zones[2].label, "Tokyo");
    EXPECT_EQ(zones[2].identifier, "Asia/Tokyo");
    EXPECT_FALSE(zones[0].id.isNull());
    EXPECT_EQ(ClockConfig::defaultZones(), zones);

    EXPECT_EQ(json::decode<ClockConfig>(QJsonObject{}).zones, zones);
    // An empty list is not a missing one: it stays empty in the field, and only effectiveZones
    // replaces it with the defaults.
    const ClockConfig empty = json::decode<ClockConfig>(object(R"({"zones":[]})"));
    EXPECT_TRUE(empty.zones.empty());
    EXPECT_EQ(empty.effectiveZones(), zones);
    // The fallback must not leak into the stored form, or a cleared list would come back filled
    // after a save.
    EXPECT_EQ(json::encode(empty).toObject(), object(R"({"zones":[]})"));
}

TEST(ClockConfig, ZoneNeedsEveryKey)
{
    // The identifier is absent, and the error ends the whole decode rather than skipping the one
    // bad zone.
    EXPECT_THROW(
        json::decode<ClockConfig>(
            object(R"({"zones":[{"id":"9D5B3B2E-7C1A-4C55-9B7E-1F0D7E3A2B10","label":"Oslo"}]})")),
        json::DecodeError);
    const ClockConfig read = json::decode<ClockConfig>(object(
        R"({"zones":[{"id":"9D5B3B2E-7C1A-4C55-9B7E-1F0D7E3A2B10","label":"Oslo",
                      "identifier":"Europe/Oslo"}]})"));
    ASSERT_EQ(read.zones.size(), 1u);
    EXPECT_EQ(json::uuidText(read.zones[0].id), "9D5B3B2E-7C1A-4C55-9B7E-1F0D7E3A2B10");
    EXPECT_EQ(json::encode(read).toObject().value("zones").toArray().at(0).toObject().value("id"),
              "9D5B3B2E-7C1A-4C55-9B7E-1F0D7E3A2B10");
}

TEST(ClockConfig, EffectiveZonesDropUnusableRowsAndKeepFour)
{
    auto zone = [](const char* label, const char* identifier) {
        return ClockConfig::Zone{QUuid::createUuid(), QString::fromLatin1(label),
                                 QString::fromLatin1(identifier)};
    };
    ClockConfig config;
    // Only the last row is usable. The first has a blank label, the second an unknown time zone,
    // and the third an identifier whose spaces are not trimmed before it is judged. Spaces around
    // a non-blank label do no harm.
    config.zones = {zone("  ", "Europe/Paris"), zone("Nowhere", "Mars/Olympus"),
                    zone("Padded", " Europe/Paris "), zone(" Paris ", "Europe/Paris")};
    const auto shown = config.effectiveZones();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], config.zones[3]); // unchanged, label untrimmed

    // All six rows are usable, so only the limit of four applies; it keeps the front of the list,
    // which makes D the last one shown and drops E and F.
    config.zones = {zone("A", "Europe/Paris"), zone("B", "Europe/Berlin"),
                    zone("C", "Asia/Tokyo"),   zone("D", "America/Chicago"),
                    zone("E", "Europe/Rome"),  zone("F", "UTC")};
    const auto four = config.effectiveZones();
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four.back().label, "D");
}

TEST(WebConfig, DefaultsAndDerivedValues)
{
    const WebConfig empty = json::decode<WebConfig>(QJsonObject{});
    EXPECT_EQ(empty, WebConfig{});
    EXPECT_EQ(empty.title, "Web");
    EXPECT_EQ(empty.zoom, 1.0);
    EXPECT_EQ(empty.reloadSeconds, 0);
    EXPECT_FALSE(empty.rememberCookies);
    EXPECT_FALSE(empty.effectiveURL());
    EXPECT_EQ(json::encode(empty).toObject(),
              object(R"({"title":"Web","url":"","zoom":1,"reloadSeconds":0,
                        "rememberCookies":false})"));

    struct Case {
        const char* typed;
        const char* page; // nullptr: no page
    };
    // Surrounding white space is removed and the scheme is lower-cased, as the first row shows. An
    // address without a scheme is not completed, so "example.org" gives no page, and neither do
    // the file, javascript and ftp schemes.
    for (const Case& c :
         {Case{"  HTTPS://example.org/a?b=1 \n", "https://example.org/a?b=1"},
          Case{"http://10.0.0.2:8080/", "http://10.0.0.2:8080/"}, Case{"example.org", nullptr},
          Case{"file:///etc/passwd", nullptr}, Case{"javascript:alert(1)", nullptr},
          Case{"ftp://host/x", nullptr}, Case{"   ", nullptr}}) {
        SCOPED_TRACE(c.typed);
        WebConfig config;
        config.url = QString::fromLatin1(c.typed);
        const auto page = config.effectiveURL();
        if (c.page) {
            // Must be an ASSERT, because the next line dereferences the optional.
            ASSERT_TRUE(page);
            EXPECT_EQ(page->toString(), QLatin1String(c.page));
        } else {
            EXPECT_FALSE(page);
        }
    }

    WebConfig titled;
    // A title of white space only falls back to the default.
    titled.title = " \n ";
    EXPECT_EQ(titled.effectiveTitle(), "Web");
    titled.title = "  Status ";
    EXPECT_EQ(titled.effectiveTitle(), "Status");
}

TEST(KioskConfig, MissingKeysTakeTheDefaults)
{
    EXPECT_EQ(json::decode<KioskConfig>(QJsonObject{}), KioskConfig::defaultConfig());
    KioskConfig noLoop;
    noLoop.loops = false;
    EXPECT_EQ(json::decode<KioskConfig>(object(R"({"loops":false})")), noLoop);
    EXPECT_EQ(json::encode(KioskConfig{}).toObject(),
              object(R"({"defaultDurationSeconds":15,"transition":"slide","loops":true,
                        "durations":{}})"));
    // An unknown transition is an error, not a reason to use the default; the next check shows
    // that names are matched with their case.
    EXPECT_THROW(json::decode<KioskConfig>(object(R"({"transition":"dissolve"})")),
                 json::DecodeError);
    EXPECT_THROW(json::decode<KioskConfig>(object(R"({"transition":"Fade"})")), json::DecodeError);
    EXPECT_THROW(json::decode<KioskConfig>(object(R"({"durations":{"X":"long"}})")),
                 json::DecodeError);
}

TEST(KioskConfig, DurationIsBoundedPerWidget)
{
    const QUuid widget = QUuid::fromString(QStringLiteral("4F1C7B1E-2D3A-4B5C-8D9E-0A1B2C3D4E5F"));
    const QString key = json::uuidText(widget);
    struct Case {
        qint64 defaultSeconds;
        std::optional<qint64> entry;
        qint64 expected;
    };
    // The entry, if there is one, replaces the default, and the chosen value is then bounded to
    // 3..600. So {15, 2} gives 3 and {15, 900} gives 600, while {1000, 3} gives 3 because the
    // out-of-range default is never used.
    for (const Case& c : {Case{1, {}, 3}, Case{1000, {}, 600}, Case{0, {}, 3}, Case{-5, {}, 3},
                          Case{15, {}, 15}, Case{15, 2, 3}, Case{15, 900, 600}, Case{15, 45, 45},
                          Case{1000, 3, 3}, Case{1, 600, 600}}) {
        KioskConfig config;
        config.defaultDurationSeconds = c.defaultSeconds;
        if (c.entry)
            config.durations[key] = *c.entry;
        // The message prints -1 where the case has no entry.
        EXPECT_EQ(config.duration(widget), c.expected)
            << c.defaultSeconds << " / " << c.entry.value_or(-1);
    }

    // Keys are upper-case identifier text; a lower-case entry is someone else's.
    KioskConfig lower;
    lower.durations[key.toLower()] = 100;
    EXPECT_EQ(lower.duration(widget), 15);
    // A key that is no widget identifier is kept by the decode, hence two durations, and does not
    // disturb the lookup of the real one.
    const KioskConfig read = json::decode<KioskConfig>(
        QJsonObject{{"durations", QJsonObject{{key, 45}, {"not-a-widget", 9}}}});
    EXPECT_EQ(read.duration(widget), 45);
    EXPECT_EQ(read.durations.size(), 2u);
}

} // namespace

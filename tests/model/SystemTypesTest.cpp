/*
 * Checks the JSON forms of the system, network and address lookup types, the wording of uptimes
 * and the equality of lookup settings. Fixtures act as complete samples; rows in the table remove
 * or replace single fields and state whether the value comes back unchanged, gains defaults or
 * fails at a given path. The uptime test sets the field directly and needs no JSON. The last test
 * edits copies of a decoded config to show which small differences count.
 */
#include "TypeCaseTable.h"

#include "model/GeoIPTypes.h"
#include "model/NetworkConfig.h"
#include "model/NetworkTypes.h"
#include "model/SystemTypes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace typecases;

TEST(SystemTypes, JsonForms)
{
    const QJsonValue system = fixture("system-snapshot.json");
    const QJsonValue network = fixture("network-snapshot.json");
    const QJsonValue geo = fixture("geoip-config.json");
    // A copy that loses the optional keys one after another; the full sample stays intact for the
    // other rows. It must come back just as short, so absent readings may not be written as null
    // or zero.
    QJsonValue requiredOnly = system;
    for (const char* key :
         {"cpuPercent", "memoryAppGB", "memoryWiredGB", "memoryCompressedGB", "topProcesses",
          "machineName", "machineChip", "modelIdentifier", "serialNumber"})
        requiredOnly = without(requiredOnly, QLatin1String(key));
    // The same idea for a reading that lacks the target and the four switches: they are optional
    // in a snapshot.
    QJsonValue olderReading = network;
    for (const char* key : {"target", "showsPublicIP", "showsWiFi", "showsDNS", "showsVPN"})
        olderReading = without(olderReading, QLatin1String(key));
    // Unlike the snapshot, the settings do require these keys, as the rows without target and
    // without showsVPN show.
    const QJsonValue networkConfig = parse(
        R"({"target":"9.9.9.9","refreshSeconds":45,"showsPublicIP":true,"showsWiFi":false,
            "showsDNS":true,"showsVPN":false})");

    // Fractions are refused for whole-number fields instead of being rounded, and text is not
    // turned into numbers. Empty system and lookup settings are filled with defaults. An error
    // deep inside fails the whole value and carries the full path: a bad query in the second entry
    // is reported at "history[1].query" and the entry is not skipped.
    run({
        same<SystemSnapshot>("system sample", system),
        same<SystemSnapshot>("system sample with the required keys only", requiredOnly),
        missing<SystemSnapshot>("system sample without cores", without(system, "cores"), "cores"),
        fails<SystemSnapshot>("fractional cores", with(system, "cores", 9.5), "cores", wrongType),
        fails<SystemSnapshot>("uptime as text", with(system, "uptime", "1h"), "uptime", wrongType),
        missing<SystemSnapshot>("process without percent",
                                without(system, "topProcesses[1].percent"),
                                "topProcesses[1].percent"),
        same<SystemProcess>("process", at(system, "topProcesses[0]")),
        same<SystemConfig>("system settings", parse(R"({"refreshSeconds":30,"processCount":20})")),
        gives<SystemConfig>("empty system settings", parse("{}"),
                            parse(R"({"refreshSeconds":15,"processCount":6})")),
        fails<SystemConfig>("process count as text", parse(R"({"processCount":"6"})"),
                            "processCount", wrongType),
        same<NetworkSnapshot>("network reading", network),
        same<NetworkSnapshot>("older reading without target and switches", olderReading),
        missing<NetworkSnapshot>("network reading without samples", without(network, "samples"),
                                 "samples"),
        same<NetworkSnapshot>("empty samples", with(network, "samples", QJsonArray())),
        fails<NetworkSnapshot>("fractional signal bars", with(network, "signalBars", 2.5),
                               "signalBars", wrongType),
        fails<NetworkSnapshot>("sample as text", with(network, "samples[1]", "19"), "samples[1]",
                               wrongType),
        same<GeoIPConfig>("lookup settings", geo),
        gives<GeoIPConfig>("empty lookup settings", parse("{}"),
                           parse(R"({"showsMap":true,"remembersHistory":true,"history":[]})")),
        same<GeoIPHistoryEntry>("entry without label", at(geo, "history[2]")),
        missing<GeoIPHistoryEntry>("entry without date", without(at(geo, "history[0]"), "date"),
                                   "date"),
        fails<GeoIPConfig>("bad entry fails the settings", with(geo, "history[1].query", 13335),
                           "history[1].query", wrongType),
        fails<GeoIPConfig>("map switch as number", parse(R"({"showsMap":0})"), "showsMap",
                           wrongType),
        same<NetworkConfig>("network settings", networkConfig),
        missing<NetworkConfig>("network settings without target", without(networkConfig, "target"),
                               "target"),
        missing<NetworkConfig>("network settings without VPN switch",
                               without(networkConfig, "showsVPN"), "showsVPN"),
        fails<NetworkConfig>("fractional network refresh",
                             with(networkConfig, "refreshSeconds", 30.5), "refreshSeconds",
                             wrongType),
    });
}

TEST(SystemTypes, UptimeText)
{
    const double huge = std::numeric_limits<double>::infinity();
    // The text shows two units at most and drops the rest without rounding. 3599 seconds are 59
    // minutes with 59 seconds left over, giving "59m"; 86400 + 3600 + 60 gives "1d 1h" and loses
    // the minute. Infinity and 1e300 give the text of the largest signed 64-bit count:
    // 9223372036854775807 seconds are 106751991167300 days with 55807 seconds left, and those hold
    // 15 full hours.
    const struct {
        double uptime;
        const char* text;
    } cases[] = {
        {0, "0m"},
        {59, "0m"},
        {59.9, "0m"},
        {3599, "59m"},
        {3600, "1h 0m"},
        {86399, "23h 59m"},
        {86400, "1d 0h"},
        {86400 + 3600 + 60, "1d 1h"},
        // Readings no sample produces: they still give a text and never overflow.
        {-5, "0m"},
        {std::nan(""), "0m"},
        {huge, "106751991167300d 15h"},
        {1e300, "106751991167300d 15h"},
    };
    for (const auto& c : cases) {
        SystemSnapshot s;
        s.uptime = c.uptime;
        // Prints the number of seconds on failure, since the rows have no label.
        EXPECT_EQ(s.uptimeText().toStdString(), c.text) << c.uptime;
    }
}

TEST(SystemTypes, LookupDefaultsAndEquality)
{
    // Decoding an empty object and calling defaults() are two ways to the same settings and must
    // not drift apart.
    EXPECT_EQ(json::decode<GeoIPConfig>(parse("{}")), GeoIPConfig::defaults());
    EXPECT_TRUE(GeoIPConfig::defaults().showsMap);
    EXPECT_TRUE(GeoIPConfig::defaults().history.empty());

    const auto geo = json::decode<GeoIPConfig>(fixture("geoip-config.json"));
    EXPECT_FALSE(geo.showsMap);
    auto relabelled = geo;
    // The fixture's third entry has no label, as its row in the table above says; this sets one
    // that is present but empty.
    relabelled.history[2].label = QString();
    EXPECT_NE(geo, relabelled); // an empty label is not an absent one
    auto reordered = geo;
    // The history is an ordered list, so the same entries in another order are different settings.
    std::swap(reordered.history[0], reordered.history[1]);
    EXPECT_NE(geo, reordered);
}

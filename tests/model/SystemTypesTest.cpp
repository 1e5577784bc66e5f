#include "JsonTypeCases.h"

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
    QJsonValue requiredOnly = system;
    for (const char* key :
         {"cpuPercent", "memoryAppGB", "memoryWiredGB", "memoryCompressedGB", "topProcesses",
          "machineName", "machineChip", "modelIdentifier", "serialNumber"})
        requiredOnly = without(requiredOnly, QLatin1String(key));
    QJsonValue olderReading = network;
    for (const char* key : {"target", "showsPublicIP", "showsWiFi", "showsDNS", "showsVPN"})
        olderReading = without(olderReading, QLatin1String(key));
    const QJsonValue networkConfig = parse(
        R"({"target":"9.9.9.9","refreshSeconds":45,"showsPublicIP":true,"showsWiFi":false,
            "showsDNS":true,"showsVPN":false})");

    run({
        reads("system sample", as<SystemSnapshot>(), system),
        reads("system sample with the required keys only", as<SystemSnapshot>(), requiredOnly),
        fails("system sample without cores", as<SystemSnapshot>(), without(system, "cores"), "",
              R"(key "cores")"),
        fails("fractional cores", as<SystemSnapshot>(), with(system, "cores", 9.5), "cores",
              wrongType),
        fails("uptime as text", as<SystemSnapshot>(), with(system, "uptime", "1h"), "uptime",
              wrongType),
        fails("process without percent", as<SystemSnapshot>(),
              without(system, "topProcesses[1].percent"), "topProcesses[1]", R"(key "percent")"),
        reads("process", as<SystemProcess>(), at(system, "topProcesses[0]")),
        reads("system settings", as<SystemConfig>(),
              parse(R"({"refreshSeconds":30,"processCount":20})")),
        reads("empty system settings", as<SystemConfig>(), parse("{}"),
              parse(R"({"refreshSeconds":15,"processCount":6})")),
        fails("process count as text", as<SystemConfig>(), parse(R"({"processCount":"6"})"),
              "processCount", wrongType),
        reads("network reading", as<NetworkSnapshot>(), network),
        reads("older reading without target and switches", as<NetworkSnapshot>(), olderReading),
        fails("network reading without samples", as<NetworkSnapshot>(), without(network, "samples"),
              "", R"(key "samples")"),
        reads("empty samples", as<NetworkSnapshot>(), with(network, "samples", QJsonArray())),
        fails("fractional signal bars", as<NetworkSnapshot>(), with(network, "signalBars", 2.5),
              "signalBars", wrongType),
        fails("sample as text", as<NetworkSnapshot>(), with(network, "samples[1]", "19"),
              "samples[1]", wrongType),
        reads("lookup settings", as<GeoIPConfig>(), geo),
        reads("empty lookup settings", as<GeoIPConfig>(), parse("{}"),
              parse(R"({"showsMap":true,"remembersHistory":true,"history":[]})")),
        reads("entry without label", as<GeoIPHistoryEntry>(), at(geo, "history[2]")),
        fails("entry without date", as<GeoIPHistoryEntry>(), without(at(geo, "history[0]"), "date"),
              "", R"(key "date")"),
        fails("bad entry fails the settings", as<GeoIPConfig>(),
              with(geo, "history[1].query", 13335), "history[1].query", wrongType),
        fails("map switch as number", as<GeoIPConfig>(), parse(R"({"showsMap":0})"), "showsMap",
              wrongType),
        reads("network settings", as<NetworkConfig>(), networkConfig),
        fails("network settings without target", as<NetworkConfig>(),
              without(networkConfig, "target"), "", R"(key "target")"),
        fails("network settings without VPN switch", as<NetworkConfig>(),
              without(networkConfig, "showsVPN"), "", R"(key "showsVPN")"),
        fails("fractional network refresh", as<NetworkConfig>(),
              with(networkConfig, "refreshSeconds", 30.5), "refreshSeconds", wrongType),
    });
}

TEST(SystemTypes, UptimeText)
{
    const double huge = std::numeric_limits<double>::infinity();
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
        EXPECT_EQ(s.uptimeText().toStdString(), c.text) << c.uptime;
    }
}

TEST(SystemTypes, LookupDefaultsAndEquality)
{
    EXPECT_EQ(json::decode<GeoIPConfig>(parse("{}")), GeoIPConfig::defaults());
    EXPECT_TRUE(GeoIPConfig::defaults().showsMap);
    EXPECT_TRUE(GeoIPConfig::defaults().history.empty());

    const auto geo = json::decode<GeoIPConfig>(fixture("geoip-config.json"));
    EXPECT_FALSE(geo.showsMap);
    auto relabelled = geo;
    relabelled.history[2].label = QString();
    EXPECT_NE(geo, relabelled); // an empty label is not an absent one
    auto reordered = geo;
    std::swap(reordered.history[0], reordered.history[1]);
    EXPECT_NE(geo, reordered);
}

#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One reading of the network state. The switch copies and the target are optional so that
// older cached readings still read; the tile counts an absent switch as on and an absent
// target as the default ping target (NetworkConfig::defaultTarget()).
struct NetworkSnapshot {
    QString publicIP; // empty when not requested or not found
    QString isp;
    QString location; // parts joined with ", "
    std::optional<QString> asn;
    std::optional<QString> country;
    std::optional<QString> timezone;
    std::optional<double> latitude;
    std::optional<double> longitude;
    QString connection; // "Wi‑Fi" (U+2011), "Ethernet", "Cellular", "Network" or "Offline"
    std::optional<QString> connectionDetail;
    std::optional<qint64> signalBars; // 0...4
    double latency = 0;               // milliseconds
    double jitter = 0;                // milliseconds
    double loss = 0;                  // percent
    std::optional<QString> dns;
    bool vpnConnected = false;
    std::vector<double> samples; // single ping times in milliseconds, in order
    bool online = false;
    std::optional<QString> target;
    std::optional<bool> showsPublicIP;
    std::optional<bool> showsWiFi;
    std::optional<bool> showsDNS;
    std::optional<bool> showsVPN;
    QDateTime updated;
    // When the public-address fields come from an old answer because neither address service
    // answered now: when that answer was made.
    std::optional<QDateTime> publicIPStaleSince;

    template <class V> void codec(V& v)
    {
        v.field("publicIP", publicIP);
        v.field("isp", isp);
        v.field("location", location);
        v.field("asn", asn);
        v.field("country", country);
        v.field("timezone", timezone);
        v.field("latitude", latitude);
        v.field("longitude", longitude);
        v.field("connection", connection);
        v.field("connectionDetail", connectionDetail);
        v.field("signalBars", signalBars);
        v.field("latency", latency);
        v.field("jitter", jitter);
        v.field("loss", loss);
        v.field("dns", dns);
        v.field("vpnConnected", vpnConnected);
        v.field("samples", samples);
        v.field("online", online);
        v.field("target", target);
        v.field("showsPublicIP", showsPublicIP);
        v.field("showsWiFi", showsWiFi);
        v.field("showsDNS", showsDNS);
        v.field("showsVPN", showsVPN);
        v.field("updated", updated);
        v.field("publicIPStaleSince", publicIPStaleSince);
    }
};

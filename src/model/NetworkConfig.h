#pragma once

#include "model/JsonCoder.h"

#include <QString>

// The settings of a network status widget; every key is required.
struct NetworkConfig {
    QString target; // the host whose latency is measured
    qint64 refreshSeconds = 0;
    bool showsPublicIP = false;
    bool showsWiFi = false;
    bool showsDNS = false;
    bool showsVPN = false;

    // The public DNS resolver that a widget without settings pings, and that the network tile
    // names when a reading has no target.
    static QString defaultTarget() { return QStringLiteral("1.1.1.1"); }

    template <class V> void codec(V& v)
    {
        v.field("target", target);
        v.field("refreshSeconds", refreshSeconds);
        v.field("showsPublicIP", showsPublicIP);
        v.field("showsWiFi", showsWiFi);
        v.field("showsDNS", showsDNS);
        v.field("showsVPN", showsVPN);
    }
    bool operator==(const NetworkConfig&) const = default;
};

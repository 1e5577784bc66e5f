#pragma once

#include "NetworkProbes.h"
#include "PublicIPLookup.h"
#include "model/NetworkConfig.h"
#include "model/NetworkTypes.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

// Measures this machine's connection: reachability and link kind, Wi-Fi bars, five pings,
// the public address, the first DNS server and the VPN state. Blocking (about a second for the
// ping); worker threads only. Never throws: a probe that cannot answer leaves its fields
// empty. Used by the network status widget and the header alike.
class NetworkService {
public:
    NetworkService() = delete;

    struct PingResult {
        std::vector<double> samples; // milliseconds, in reply order
        double latency = 0;
        double jitter = 0;
        double loss = 100; // percent
    };

    // What a fetch reads besides the probes: the public address and the clock.
    struct Sources {
        NetworkProbes probes;
        std::function<PublicIPLookup::Answer()> publicIP;
        std::function<QDateTime()> clock;
        static Sources system();
    };

    static NetworkSnapshot fetch(const NetworkConfig& config);
    static NetworkSnapshot fetch(const NetworkConfig& config, const Sources& sources);

    // The trimmed target when it is an address literal or a host name (labels of ASCII letters,
    // digits and hyphens, none starting or ending with "-"); else the default target, so the
    // text never reaches ping as an option.
    static QString pingTarget(const QString& target);
    // Reads the output of the Linux ping.
    static PingResult parsePing(const QString& output);
    // The arguments ping is run with for a checked target.
    static QStringList pingArguments(const QString& target);

    // Replaces the machine's probes and address lookup in every fetch without sources (the
    // dispatcher's), for tests; empty restores them.
    static void setSourcesForTesting(std::optional<Sources> sources);
};

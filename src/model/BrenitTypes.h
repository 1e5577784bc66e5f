#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The settings shared by the four fleet-security widgets. Every key but timelineRange is
// required; a new configuration starts with an empty host and 300 seconds.
struct BrenitConfig {
    QString host; // as entered; the services trim it and drop one trailing "/"
    qint64 refreshSeconds = 300;
    std::optional<QString> timelineRange; // "7d", "30d" or "90d"; absent until picked

    // "7d" or "90d" when timelineRange says so in any letter case, else "30d".
    QString effectiveTimelineRange() const;

    template <class V> void codec(V& v)
    {
        v.field("host", host);
        v.field("refreshSeconds", refreshSeconds);
        v.field("timelineRange", timelineRange);
    }
    bool operator==(const BrenitConfig&) const = default;
};

// Block status of the fleet. A failed snapshot has error set, every count 0 and every optional
// text absent.
struct BrenitSnapshot {
    qint64 activeNodes = 0; // always 0; kept for the stored form
    qint64 blockedIPs = 0;
    qint64 distinctSources = 0;
    qint64 fleetBlocks = 0; // equals blockedIPs
    qint64 activeNodeCount = 0;
    std::optional<QString> topSourceIP;
    qint64 topSourceCount = 0;
    std::optional<QString> topEventType;
    qint64 topEventCount = 0;
    std::optional<QString> latestReason;
    QDateTime updated;
    std::optional<QString> error;

    template <class V> void codec(V& v)
    {
        v.field("activeNodes", activeNodes);
        v.field("blockedIPs", blockedIPs);
        v.field("distinctSources", distinctSources);
        v.field("fleetBlocks", fleetBlocks);
        v.field("activeNodeCount", activeNodeCount);
        v.field("topSourceIP", topSourceIP);
        v.field("topSourceCount", topSourceCount);
        v.field("topEventType", topEventType);
        v.field("topEventCount", topEventCount);
        v.field("latestReason", latestReason);
        v.field("updated", updated);
        v.field("error", error);
    }
};

// The counters of one firewall rule set, identified by its name.
struct CounterSet {
    QString set;
    qint64 packets = 0;
    qint64 bytes = 0;
    qint64 nodes = 0;

    const QString& id() const { return set; }

    template <class V> void codec(V& v)
    {
        v.field("set", set);
        v.field("packets", packets);
        v.field("bytes", bytes);
        v.field("nodes", nodes);
    }
};

// The rule-set counter summary.
struct BrenitCounterSnapshot {
    qint64 totalPackets = 0;
    qint64 totalBytes = 0;
    qint64 activeSetCount = 0; // sets with packets above 0
    std::optional<QString> topSetName;
    qint64 topSetPackets = 0;
    qint64 topSetBytes = 0;
    std::vector<CounterSet> sets; // in the server's order
    QDateTime updated;
    std::optional<QString> error;

    // The summary of the sets: sums that stop at the 64-bit limits, and the set with the most
    // packets (the earlier one on a tie, even when every set has 0).
    static BrenitCounterSnapshot fromSets(std::vector<CounterSet> sets, const QDateTime& updated);

    template <class V> void codec(V& v)
    {
        v.field("totalPackets", totalPackets);
        v.field("totalBytes", totalBytes);
        v.field("activeSetCount", activeSetCount);
        v.field("topSetName", topSetName);
        v.field("topSetPackets", topSetPackets);
        v.field("topSetBytes", topSetBytes);
        v.field("sets", sets);
        v.field("updated", updated);
        v.field("error", error);
    }
};

// IP intelligence gathered from the server's statistics, IP versions and event breakdown.
struct BrenitIntelSnapshot {
    qint64 totalIPs = 0;
    qint64 newIPs24h = 0;
    qint64 newIPs7d = 0;
    qint64 newIPs30d = 0;
    qint64 repeatOffenders = 0;
    double repeatOffenderPercent = 0;
    qint64 ipv4Count = 0;
    qint64 ipv6Count = 0;
    double ipv4Percent = 0;
    double ipv6Percent = 0;
    qint64 blocks = 0;
    qint64 sightings = 0;
    double blocksPercent = 0;
    QDateTime updated;
    std::optional<QString> error;

    template <class V> void codec(V& v)
    {
        v.field("totalIPs", totalIPs);
        v.field("newIPs24h", newIPs24h);
        v.field("newIPs7d", newIPs7d);
        v.field("newIPs30d", newIPs30d);
        v.field("repeatOffenders", repeatOffenders);
        v.field("repeatOffenderPercent", repeatOffenderPercent);
        v.field("ipv4Count", ipv4Count);
        v.field("ipv6Count", ipv6Count);
        v.field("ipv4Percent", ipv4Percent);
        v.field("ipv6Percent", ipv6Percent);
        v.field("blocks", blocks);
        v.field("sightings", sightings);
        v.field("blocksPercent", blocksPercent);
        v.field("updated", updated);
        v.field("error", error);
    }
};

// The detection trend over a range, one point a day. The lists are aligned with labels by
// position as the server sends them; their lengths may differ.
struct BrenitTimelineSnapshot {
    QString range; // the effective range asked for, also on failure
    std::vector<QString> labels;
    std::vector<qint64> newIPs;
    std::vector<qint64> blocklistGrowth;
    std::vector<qint64> sightings;
    std::vector<qint64> hourly; // by hour of day; stored, not drawn
    QDateTime updated;
    std::optional<QString> error;

    struct Peak {
        std::size_t position = 0;
        qint64 value = 0;
        bool operator==(const Peak&) const = default;
    };
    // The first point holding the largest of newIPs; absent when that is 0 or less.
    std::optional<Peak> peak() const;

    template <class V> void codec(V& v)
    {
        v.field("range", range);
        v.field("labels", labels);
        v.field("newIPs", newIPs);
        v.field("blocklistGrowth", blocklistGrowth);
        v.field("sightings", sightings);
        v.field("hourly", hourly);
        v.field("updated", updated);
        v.field("error", error);
    }
};

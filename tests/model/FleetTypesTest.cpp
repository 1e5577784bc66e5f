/*
 * Checks the settings and snapshots of two fleet widgets, along with the arithmetic behind their
 * summaries. The table test covers the JSON forms, including snapshots that carry an error. The
 * tests after it cover derived values: the effective time range, the peak of a timeline and the
 * totals over counter sets. Those totals rest on the saturating helpers, which the last test
 * checks directly at the limits of qint64.
 */
#include "model/BrenitTypes.h"
#include "model/SaturatingInt.h"
#include "model/TamsholtTypes.h"

#include "TypeCaseTable.h"

#include <cmath>
#include <limits>

namespace {

using namespace typecases;

// The ends of the qint64 range, where sums and conversions have to stop instead of overflowing.
constexpr qint64 lowest = std::numeric_limits<qint64>::min();
constexpr qint64 highest = std::numeric_limits<qint64>::max();

TEST(FleetTypes, StoredForms)
{
    const QJsonValue config = parse(R"({"host":"","refreshSeconds":300})");
    // The keys activeNodes and activeNodeCount are separate and hold 0 and 4 here, so mixing them
    // up would show in the round trip.
    const QJsonValue blocks = parse(R"({"activeNodes":0,"blockedIPs":1204,"distinctSources":980,
        "fleetBlocks":1204,"activeNodeCount":4,"topSourceIP":"203.0.113.9","topSourceCount":17,
        "topEventType":"ssh-bf","topEventCount":611,"latestReason":"block",
        "updated":760000000.5})");
    // A failed snapshot still carries every count, as zero. Only the texts, such as topSourceIP
    // and latestReason, are left out.
    const QJsonValue failedBlocks = parse(R"({"activeNodes":0,"blockedIPs":0,
        "distinctSources":0,"fleetBlocks":0,"activeNodeCount":0,"topSourceCount":0,
        "topEventCount":0,"updated":760000000.5,"error":"Server returned 502."})");
    const QJsonValue counters = fixture("brenit-counter-snapshot.json");
    const QJsonValue intel = fixture("brenit-intel-snapshot.json");
    // The series differ in length: three labels, two growth values and no sightings. Decoding does
    // not demand equal lengths, so code that pairs them by index has to check.
    const QJsonValue timeline = parse(R"({"range":"7d","labels":["03-08","03-09","03-10"],
        "newIPs":[3,9,9],"blocklistGrowth":[1,0],"sightings":[],"hourly":[0,5,2],
        "updated":760000000.5})");
    // The arrays are empty but still present, because a timeline without one of them, such as
    // hourly, does not decode.
    const QJsonValue failedTimeline = parse(R"({"range":"90d","labels":[],"newIPs":[],
        "blocklistGrowth":[],"sightings":[],"hourly":[],"updated":760000000.5,
        "error":"No host set."})");
    const QJsonValue hub = parse(R"({"hosts":42,"hostsOnline":39,"pendingChanges":3,
        "securityHostsWithUpdates":5,"securityPackages":27,"exposureHostsWithFindings":2,
        "exposureFindings":4,"complianceFailing":1,"alertsPending":0,"updated":760000000.5})");

    // A required count that is null is reported as missing, just like an absent key. The range
    // "90D" is stored as typed and only normalised when it is used. For totalBytes, 9.3e18 is just
    // above the qint64 maximum of about 9.22e18 and has to be refused, not capped as the sums
    // further down are.
    run({
        same<BrenitConfig>("config without range", config),
        same<BrenitConfig>("config with range",
                           with(with(config, "timelineRange", "90D"), "host", "https://fleet")),
        missing<BrenitConfig>("config without host", without(config, "host"), "host"),
        missing<BrenitConfig>("config without refresh", without(config, "refreshSeconds"),
                              "refreshSeconds"),
        fails<BrenitConfig>("config, fractional refresh", with(config, "refreshSeconds", 300.5),
                            "refreshSeconds"),
        fails<BrenitConfig>("config, numeric range", with(config, "timelineRange", 7),
                            "timelineRange"),
        same<TamsholtConfig>("hub config",
                             parse(R"({"host":"http://hub:9100","refreshSeconds":60})")),
        missing<TamsholtConfig>("hub config without refresh", parse(R"({"host":""})"),
                                "refreshSeconds"),
        fails<TamsholtConfig>("hub config, numeric host",
                              parse(R"({"host":1,"refreshSeconds":60})"), "host"),

        same<BrenitSnapshot>("blocks", blocks),
        same<BrenitSnapshot>("blocks, failed", failedBlocks),
        missing<BrenitSnapshot>("blocks without a count", without(blocks, "topSourceCount"),
                                "topSourceCount"),
        fails<BrenitSnapshot>("blocks, fractional count", with(blocks, "blockedIPs", 1.5),
                              "blockedIPs"),
        missing<BrenitSnapshot>("blocks, count null", with(blocks, "activeNodes", QJsonValue()),
                                "activeNodes"),

        same<CounterSet>("counter set", at(counters, "sets[0]")),
        same<BrenitCounterSnapshot>("counters", counters),
        missing<BrenitCounterSnapshot>("counters, set without bytes",
                                       without(counters, "sets[1].bytes"), "sets[1].bytes"),
        fails<BrenitCounterSnapshot>("counters, bytes beyond 64 bits",
                                     with(counters, "totalBytes", 9.3e18), "totalBytes"),

        same<BrenitIntelSnapshot>("intel", intel),
        same<BrenitIntelSnapshot>("intel, failed", with(intel, "error", "Couldn't read.")),
        missing<BrenitIntelSnapshot>("intel without a share", without(intel, "blocksPercent"),
                                     "blocksPercent"),
        fails<BrenitIntelSnapshot>("intel, share as text", with(intel, "ipv4Percent", "93"),
                                   "ipv4Percent"),

        same<BrenitTimelineSnapshot>("timeline", timeline),
        same<BrenitTimelineSnapshot>("timeline, failed", failedTimeline),
        missing<BrenitTimelineSnapshot>("timeline without hourly", without(timeline, "hourly"),
                                        "hourly"),
        fails<BrenitTimelineSnapshot>("timeline, numeric label",
                                      with(timeline, "labels", QJsonArray{"03-08", 9}),
                                      "labels[1]"),

        same<TamsholtSnapshot>("hub", hub),
        same<TamsholtSnapshot>("hub, failed", with(hub, "error", "Server returned 404.")),
        missing<TamsholtSnapshot>("hub without alerts", without(hub, "alertsPending"),
                                  "alertsPending"),
    });
}

TEST(FleetTypes, EffectiveTimelineRange)
{
    // Letter case is ignored, so "7D" gives "7d". An absent, empty or unknown range such as "14d"
    // falls back to "30d" and raises no error.
    const struct {
        std::optional<QString> stored;
        const char* effective;
    } cases[] = {
        {std::nullopt, "30d"}, {"7d", "7d"},   {"7D", "7d"},  {"90D", "90d"},
        {"30d", "30d"},        {"14d", "30d"}, {"1y", "30d"}, {"", "30d"},
    };
    for (const auto& c : cases) {
        BrenitConfig config;
        config.timelineRange = c.stored;
        EXPECT_EQ(config.effectiveTimelineRange(), QString::fromLatin1(c.effective))
            << c.stored.value_or("(absent)").toStdString();
    }
}

TEST(FleetTypes, TimelinePeak)
{
    using Peak = BrenitTimelineSnapshot::Peak;
    // The peak is the index and value of the largest entry, and it has to be above zero. In {3, 9,
    // 9, 2} the earlier 9 wins, giving index 1. In {0, -2, 1} it is index 2 with value 1. Empty,
    // all-zero and all-negative series have no peak.
    const struct {
        std::vector<qint64> newIPs;
        std::optional<Peak> peak;
    } cases[] = {
        {{}, std::nullopt}, {{0, 0}, std::nullopt},     {{-4, -1}, std::nullopt},
        {{5}, Peak{0, 5}},  {{3, 9, 9, 2}, Peak{1, 9}}, {{0, -2, 1}, Peak{2, 1}},
    };
    for (const auto& c : cases) {
        BrenitTimelineSnapshot snapshot;
        snapshot.newIPs = c.newIPs;
        EXPECT_EQ(snapshot.peak(), c.peak) << ::testing::PrintToString(c.newIPs);
    }
}

// The last field is fixed at 1; the expectations below do not look at it.
CounterSet counterSet(const char* name, qint64 packets, qint64 bytes)
{
    return {QString::fromLatin1(name), packets, bytes, 1};
}

TEST(FleetTypes, CounterSummary)
{
    // A set is active when it has more than zero packets, so "b" with 0 packets and 10 bytes does
    // not count. The top set is the one with the most packets, and the earlier one wins a tie:
    // with 5, 9 and 9 it is "b", and the total is 23. In the last case the top is -1, which a
    // search starting from zero would miss.
    const struct {
        const char* label;
        std::vector<CounterSet> sets;
        qint64 totalPackets;
        qint64 totalBytes;
        qint64 activeSets;
        // Empty only when there are no sets at all. Idle sets still produce a top set.
        std::optional<QString> top;
        qint64 topPackets;
    } cases[] = {
        {"no sets", {}, 0, 0, 0, std::nullopt, 0},
        {"all idle: the first is still the top set",
         {counterSet("a", 0, 0), counterSet("b", 0, 10)},
         0,
         10,
         0,
         "a",
         0},
        {"a tie goes to the earlier set",
         {counterSet("a", 5, 1), counterSet("b", 9, 2), counterSet("c", 9, 3)},
         23,
         6,
         3,
         "b",
         9},
        {"sums stop at the upper limit",
         {counterSet("a", highest, highest), counterSet("b", 1, 1)},
         highest,
         highest,
         2,
         "a",
         highest},
        {"sums stop at the lower limit",
         {counterSet("a", lowest, lowest), counterSet("b", -1, -1)},
         lowest,
         lowest,
         0,
         "b",
         -1},
    };
    // The time is handed in by the caller and must come back unchanged, so the summary does not
    // read the clock itself.
    const QDateTime updated = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    for (const auto& c : cases) {
        const auto summary = BrenitCounterSnapshot::fromSets(c.sets, updated);
        EXPECT_EQ(summary.totalPackets, c.totalPackets) << c.label;
        EXPECT_EQ(summary.totalBytes, c.totalBytes) << c.label;
        EXPECT_EQ(summary.activeSetCount, c.activeSets) << c.label;
        EXPECT_EQ(summary.topSetName, c.top) << c.label;
        EXPECT_EQ(summary.topSetPackets, c.topPackets) << c.label;
        // The summary keeps idle sets too, so the number of sets must match the input.
        EXPECT_EQ(summary.sets.size(), c.sets.size()) << c.label;
        EXPECT_EQ(summary.updated, updated) << c.label;
        EXPECT_FALSE(summary.error) << c.label;
    }
}

TEST(FleetTypes, SaturatingConversions)
{
    // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2. NaN gives 0, and infinities go
    // to the nearest limit. 9223372036854775808.0 is 2^63, one more than the maximum, which a
    // double cannot hold exactly, so a bounds check has to treat 2^63 itself as too large. The
    // negative counterpart is exactly the minimum and fits. Converting an out-of-range double
    // directly is undefined in C++.
    const struct {
        double value;
        qint64 expected;
    } doubles[] = {
        {2.9, 2},
        {-2.9, -2},
        {std::nan(""), 0},
        {HUGE_VAL, highest},
        {-HUGE_VAL, lowest},
        {1e19, highest},
        {-1e19, lowest},
        {9223372036854775808.0, highest},
        {-9223372036854775808.0, lowest},
    };
    for (const auto& c : doubles)
        EXPECT_EQ(saturating::fromDouble(c.value), c.expected) << c.value;
    // Overflow of signed integers is undefined in C++, so add cannot simply sum first and look at
    // the result afterwards.
    EXPECT_EQ(saturating::add(highest, 1), highest);
    EXPECT_EQ(saturating::add(lowest, -1), lowest);
    // Operands of opposite sign cannot overflow, so the exact sum of -1 is expected, with no
    // capping.
    EXPECT_EQ(saturating::add(highest, lowest), -1);
}

} // namespace

/*
 * Reduces settings and server lists to the values the fleet widgets need, each in a single pass
 * without changing its input's order.
 */
#include "BrenitTypes.h"

#include "model/SaturatingInt.h"

QString BrenitConfig::effectiveTimelineRange() const
{
    // Case is folded but spaces are not trimmed: "90D" gives "90d", while " 7d" falls back to
    // "30d".
    const QString range = timelineRange.value_or(QString()).toLower();
    if (range == QLatin1String("7d") || range == QLatin1String("90d"))
        return range;
    return QStringLiteral("30d");
}

BrenitCounterSnapshot BrenitCounterSnapshot::fromSets(std::vector<CounterSet> sets,
                                                      const QDateTime& updated)
{
    BrenitCounterSnapshot snapshot;
    const CounterSet* top = nullptr;
    for (const auto& set : sets) {
        snapshot.totalPackets = saturating::add(snapshot.totalPackets, set.packets);
        snapshot.totalBytes = saturating::add(snapshot.totalBytes, set.bytes);
        if (set.packets > 0)
            ++snapshot.activeSetCount;
        if (!top || set.packets > top->packets)
            top = &set;
    }
    if (top) {
        snapshot.topSetName = top->set;
        snapshot.topSetPackets = top->packets;
        snapshot.topSetBytes = top->bytes;
    }
    // top points into sets, so its fields have to be copied before this move empties the vector.
    snapshot.sets = std::move(sets);
    snapshot.updated = updated;
    return snapshot;
}

std::optional<BrenitTimelineSnapshot::Peak> BrenitTimelineSnapshot::peak() const
{
    std::optional<Peak> best;
    for (std::size_t i = 0; i < newIPs.size(); ++i) {
        // The strict comparison keeps the earliest maximum: 0, 4, 4 gives position 1 with value 4.
        if (!best || newIPs[i] > best->value)
            best = Peak{i, newIPs[i]};
    }
    if (!best || best->value <= 0)
        return std::nullopt;
    return best;
}

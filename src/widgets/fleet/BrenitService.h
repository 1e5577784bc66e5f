#pragma once

#include "model/BrenitTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// The client of the fleet-security server. Each fetch blocks (worker threads only), reads the
// host and key afresh (BrenitSettings), and never throws: a failure comes back as the
// snapshot's error text, with every figure 0 and every list empty.
namespace BrenitService {

// Lenient number readers of the analytics answers; they never fail.
struct FlexibleInt {
    qint64 value = 0;
    // An integer; a real truncated toward zero (0 outside the 64-bit range); a text of
    // decimal digits with one optional sign ("" and anything else give 0); 0 otherwise.
    static FlexibleInt decode(const QJsonValue& json);
};
struct FlexibleDouble {
    double value = 0;
    // A number; a text that is a whole C-locale number; 0 otherwise.
    static FlexibleDouble decode(const QJsonValue& json);
};

// The active blocks, condensed.
BrenitSnapshot fetch(const BrenitConfig& config, const QUuid& widgetID);
// The per-rule-set packet and byte counters.
BrenitCounterSnapshot fetchCounterSummary(const BrenitConfig& config, const QUuid& widgetID);
// Tracking statistics, IP versions and event breakdown, asked for at once; all or nothing.
BrenitIntelSnapshot fetchIntel(const BrenitConfig& config, const QUuid& widgetID);
// The daily series of the widget's range and the hourly distribution, asked for at once.
BrenitTimelineSnapshot fetchTimeline(const BrenitConfig& config, const QUuid& widgetID);

// The answers' bodies read into snapshots (no I/O); nothing when a body does not decode.
std::optional<BrenitSnapshot> blockStatus(const QByteArray& body, const QDateTime& now);
std::optional<BrenitCounterSnapshot> counterSummary(const QByteArray& body, const QDateTime& now);
std::optional<BrenitIntelSnapshot> intel(const QByteArray& stats, const QByteArray& versions,
                                         const QByteArray& breakdown, const QDateTime& now);
std::optional<BrenitTimelineSnapshot> timeline(const QByteArray& daily, const QByteArray& hourly,
                                               const QString& range, const QDateTime& now);

// At most this many rule sets are kept in a counter snapshot (the totals count all) and this
// many values in each timeline series: far more than a tile shows.
inline constexpr std::size_t maxSets = 1000;
inline constexpr std::size_t maxSeries = 400;

} // namespace BrenitService

#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>

#include <optional>

// The stored state of one focus timer. The fields encode four states: running (endDate),
// paused (pausedRemaining), finished (neither, alarmActive while it rings) and idle (neither).
// Decoding neither clamps the length nor checks the state; the timer does.
struct TimerConfig {
    qint64 durationSeconds = 300;
    std::optional<QDateTime> endDate;
    std::optional<qint64> pausedRemaining; // whole seconds left
    bool alarmActive = false;

    // An idle five-minute timer, for widgets without a timer slot.
    static TimerConfig defaultConfig() { return {}; }

    template <class V> void codec(V& v)
    {
        v.field("durationSeconds", durationSeconds, json::Default);
        v.field("endDate", endDate);
        v.field("pausedRemaining", pausedRemaining);
        v.field("alarmActive", alarmActive, json::Default);
    }
    bool operator==(const TimerConfig&) const = default;
};

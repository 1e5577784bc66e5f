#pragma once

#include "model/JsonCoder.h"

#include <QString>
#include <QUuid>

#include <map>

// The animation between two widgets of a kiosk board.
enum class KioskTransition { slide, fade, zoom };
VANTOBEL_JSON_ENUM(KioskTransition, slide, fade, zoom)

// How a kiosk board plays its widgets. Stored values are kept unbounded; duration(for:)
// applies the bounds. Every key is optional when read and always written.
struct KioskConfig {
    static constexpr qint64 minimumDuration = 3;
    static constexpr qint64 maximumDuration = 600;

    qint64 defaultDurationSeconds = 15;
    KioskTransition transition = KioskTransition::slide;
    bool loops = true;
    // Per-widget display time in seconds, keyed by the widget's id as upper-case UUID text.
    // Keys that name no widget of the board are kept and have no effect.
    std::map<QString, qint64> durations;

    // 15 seconds, slide, looping, no per-widget times.
    static KioskConfig defaultConfig() { return {}; }

    // The widget's own entry, else the default, bounded to 3 ... 600 seconds.
    qint64 duration(const QUuid& widgetID) const;

    template <class V> void codec(V& v)
    {
        v.field("defaultDurationSeconds", defaultDurationSeconds, json::Default);
        v.field("transition", transition, json::Default);
        v.field("loops", loops, json::Default);
        v.field("durations", durations, json::Default);
    }
    bool operator==(const KioskConfig&) const = default;
};

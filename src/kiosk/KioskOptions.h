#pragma once

#include "model/KioskConfig.h"
#include "model/WidgetSpecification.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The delay presets and the texts of the playlist editor.
class KioskOptions {
public:
    KioskOptions() = delete;

    // Seconds, in the order the pop-ups list them.
    static constexpr std::array<qint64, 8> durationChoices{5, 10, 15, 20, 30, 45, 60, 120};

    // "45 seconds", "90 seconds", "1 minute", "2 minutes".
    static QString durationTitle(qint64 seconds);
    // "4 panels · 1 minute cycle"; the cycle part only when it lasts at least a second.
    static QString cycleText(const std::vector<WidgetSpec>& panels, const KioskConfig& config);

    // The default-delay pop-up: the presets and the bounded default in sorted place, each
    // titled "<n>s", and the index of the default.
    struct DelayList {
        std::vector<qint64> values;
        QStringList titles;
        int selected = 0;
    };
    static DelayList defaultDelayList(const KioskConfig& config);

    // A panel's delay pop-up: "Default · 15s" (no value) first, then the panel's own bounded
    // value when it is no preset, then the presets; the item showing what is stored selected.
    struct PanelDelayList {
        std::vector<std::optional<qint64>> values;
        QStringList titles;
        int selected = 0;
    };
    static PanelDelayList panelDelayList(const QUuid& panel, const KioskConfig& config);
    // "5s", "45s", "90s", "1m", "2m".
    static QString shortDuration(qint64 seconds);
};

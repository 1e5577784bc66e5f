/*
 * Turns durations in seconds into the texts and choice lists that the editor shows. Both list
 * builders start from durationChoices and add the configured value if it is missing, so the
 * current setting can be shown as selected.
 */
#include "KioskOptions.h"

#include <algorithm>

namespace {

qint64 bounded(qint64 seconds)
{
    return std::clamp(seconds, KioskConfig::minimumDuration, KioskConfig::maximumDuration);
}

} // namespace

// Minutes are used only when they come out even: 60 gives "1 minute", 90 gives "90 seconds" and
// 120 gives "2 minutes".
QString KioskOptions::durationTitle(qint64 seconds)
{
    if (seconds < 60 || seconds % 60 != 0)
        return QString::number(seconds) + QStringLiteral(" seconds");
    const qint64 minutes = seconds / 60;
    return QString::number(minutes) +
           (minutes >= 2 ? QStringLiteral(" minutes") : QStringLiteral(" minute"));
}

QString KioskOptions::cycleText(const std::vector<WidgetSpec>& panels, const KioskConfig& config)
{
    qint64 total = 0;
    for (const WidgetSpec& panel : panels)
        total += config.duration(panel.id);
    const std::size_t count = panels.size();
    QString text = QString::number(count) + QStringLiteral(" panel") +
                   (count == 1 ? QString() : QStringLiteral("s"));
    // Three panels of 20 seconds give "3 panels · 1 minute cycle"; an empty playlist gives just "0
    // panels".
    if (total >= 1)
        text += QStringLiteral(" · ") + durationTitle(total) + QStringLiteral(" cycle");
    return text;
}

KioskOptions::DelayList KioskOptions::defaultDelayList(const KioskConfig& config)
{
    DelayList list;
    list.values.assign(durationChoices.begin(), durationChoices.end());
    const qint64 current = bounded(config.defaultDurationSeconds);
    // The extra value is sorted in, which shifts the entries after it, so the selected index is
    // looked up only afterwards.
    if (std::find(list.values.begin(), list.values.end(), current) == list.values.end()) {
        list.values.push_back(current);
        std::sort(list.values.begin(), list.values.end());
    }
    for (std::size_t i = 0; i < list.values.size(); ++i) {
        list.titles.push_back(QString::number(list.values[i]) + QStringLiteral("s"));
        if (list.values[i] == current)
            list.selected = int(i);
    }
    return list;
}

QString KioskOptions::shortDuration(qint64 seconds)
{
    if (seconds < 60 || seconds % 60 != 0)
        return QString::number(seconds) + QStringLiteral("s");
    return QString::number(seconds / 60) + QStringLiteral("m");
}

KioskOptions::PanelDelayList KioskOptions::panelDelayList(const QUuid& panel,
                                                          const KioskConfig& config)
{
    PanelDelayList list;
    // The empty value at index 0 means that the panel follows the default.
    list.values.push_back(std::nullopt);
    list.values.insert(list.values.end(), durationChoices.begin(), durationChoices.end());
    const bool hasOwn = config.durations.count(json::uuidText(panel)) > 0;
    const qint64 own = config.duration(panel);
    // An unlisted duration of the panel's own goes right after the default entry and isn't sorted
    // in.
    if (hasOwn &&
        std::find(durationChoices.begin(), durationChoices.end(), own) == durationChoices.end())
        list.values.insert(list.values.begin() + 1, own);
    for (std::size_t i = 0; i < list.values.size(); ++i) {
        const std::optional<qint64>& value = list.values[i];
        list.titles.push_back(value ? shortDuration(*value)
                                    : QStringLiteral("Default · ") +
                                          QString::number(bounded(config.defaultDurationSeconds)) +
                                          QStringLiteral("s"));
        // Without a duration of its own, the panel leaves selected at its initial value, even if
        // the default equals one of the choices.
        if (hasOwn && value == own)
            list.selected = int(i);
    }
    return list;
}

/*
 * Bounds a widget's display time on reading, the default included: a stored 1 gives 3, 900 gives
 * 600.
 */
#include "KioskConfig.h"

#include <algorithm>

qint64 KioskConfig::duration(const QUuid& widgetID) const
{
    const auto entry = durations.find(json::uuidText(widgetID));
    const qint64 raw = entry == durations.end() ? defaultDurationSeconds : entry->second;
    return std::clamp(raw, minimumDuration, maximumDuration);
}

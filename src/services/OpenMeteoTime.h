#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// The times Open-Meteo writes: local wall-clock minutes without an offset.
namespace OpenMeteoTime {

// "2024-06-12T13:00" read in `zone`; nothing for any other shape, for a calendar date or a
// time of day that does not exist, or for a time the zone cannot place.
std::optional<QDateTime> wallClock(const QString& text, const QTimeZone& zone);

} // namespace OpenMeteoTime

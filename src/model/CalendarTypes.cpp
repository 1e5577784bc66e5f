/*
 * Normalises event texts for storage: a title of only spaces is kept as it is, while such a
 * location becomes absent.
 */
#include "CalendarTypes.h"

QString CalendarEvent::titleFrom(const std::optional<QString>& raw)
{
    if (!raw || raw->isEmpty())
        return QStringLiteral("Untitled event");
    return *raw;
}

std::optional<QString> CalendarEvent::locationFrom(const std::optional<QString>& raw)
{
    if (!raw)
        return std::nullopt;
    QString trimmed = raw->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

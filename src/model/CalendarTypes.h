#pragma once

#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One upcoming event.
struct CalendarEvent {
    QString id; // the calendar source's identifier, or a new UUID text
    QString title;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    std::optional<QString> location;
    std::optional<QString> calendarName;

    // The title as stored: "Untitled event" for a missing or empty one.
    static QString titleFrom(const std::optional<QString>& raw);
    // The location as stored: trimmed of white space and line breaks, absent when nothing
    // is left.
    static std::optional<QString> locationFrom(const std::optional<QString>& raw);

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("title", title);
        v.field("start", start);
        v.field("end", end);
        v.field("isAllDay", isAllDay);
        v.field("location", location);
        v.field("calendarName", calendarName);
    }
};

// Whether the calendar may be read, and the upcoming events when it may.
struct CalendarSnapshot {
    enum class Access { authorized, needsPermission, denied };

    Access access = Access::needsPermission;
    std::vector<CalendarEvent> events; // in start order; empty unless authorized
    QDateTime updated;
    // The calendars left out, whole or in part, as too large or too complex to read; absent
    // when none was.
    std::optional<std::vector<QString>> skippedCalendars;

    template <class V> void codec(V& v)
    {
        v.field("access", access);
        v.field("events", events);
        v.field("updated", updated);
        v.field("skippedCalendars", skippedCalendars);
    }
};
VANTOBEL_JSON_ENUM(CalendarSnapshot::Access, authorized, needsPermission, denied)

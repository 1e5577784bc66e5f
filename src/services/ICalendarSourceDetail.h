#pragma once

// What the discovery, the parsing and the expansion of iCalendar files share; not for callers
// outside them.

#include "platform/ShutdownFlag.h"
#include "services/ICalendarSource.h"

#include <libical/ical.h>

#include <optional>
#include <vector>

namespace ICalendarDetail {

// Bounds on the work one file may cause, shared by all its events, rules and zones: a small
// hostile file must not keep a worker busy for minutes. Ordinary calendars use a tiny part.
constexpr qint64 fileWorkBudget = 400000;
constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

// The most that libical's expansion of one zone the calendar defines may cost, as
// zoneExpansionCost counts it: a real zone costs a few thousand at most.
constexpr qint64 maxZoneWork = 100000;

// What libical will expand, about, to give a VTIMEZONE's offsets up to `untilYear`: each
// observance's changes from its start on, as many as its rules' BY-parts select. Estimated
// before libical is asked, since its own expansion cannot be stopped once it runs; counting
// stops soon after maxZoneWork.
qint64 zoneExpansionCost(icalcomponent* vtimezone, int untilYear);

// Whether a VTIMEZONE can stand as RFC 5545 has it: at least one observance, each with its
// start and both offsets, the offsets within a day of UTC.
bool zoneCanStand(icalcomponent* vtimezone);

// The parameter an RRULE's INTERVAL comes in when it is wider than libical keeps.
inline constexpr char wideIntervalParameter[] = "X-VANTOBEL-INTERVAL";

// Thrown inside one file's expansion when its budget runs out; the file is then skipped.
struct BudgetSpent {};

class WorkBudget {
public:
    void take(qint64 steps = 1)
    {
        m_left -= steps;
        if (m_left < 0 || ShutdownFlag::stopRequested())
            throw BudgetSpent{};
    }

private:
    qint64 m_left = fileWorkBudget;
};

// The text with its folded lines joined again (a line end and one space or tab).
inline QByteArray unfolded(QByteArray text)
{
    return text.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
}

inline std::optional<QString> textOf(const char* s)
{
    if (!s)
        return std::nullopt;
    return QString::fromUtf8(s);
}

inline std::optional<QString> propertyText(icalcomponent* c, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    return p ? textOf(icalproperty_get_value_as_string(p)) : std::nullopt;
}

// One event: the series' master (or a single event) and the instances that replace some of
// its occurrences (RECURRENCE-ID).
struct Event {
    icalcomponent* master = nullptr;
    std::vector<icalcomponent*> overrides;
};

// The occurrences of a calendar's events in the query's window go to `out`, drawing on the
// file's budget. Returns false when an event was left out: for a rule too costly or too odd to
// expand, or for a start that cannot be placed.
bool expandEvents(icalcomponent* vcalendar, const std::vector<Event>& events,
                  const ICalendarSource::Query& query, const std::optional<QString>& calendarName,
                  WorkBudget& budget, std::vector<CalendarOccurrence>& out);

enum class Reading {
    whole,
    partly,  // some events were left out: unreadable, or for their rules
    skipped, // over the file's budget: nothing of it is kept
};

// The occurrences of one file go to `out` unless the file is skipped; `name` is the name the
// calendar goes by.
Reading parse(QByteArray ics, const std::optional<QString>& description,
              const std::optional<QString>& fallback, const ICalendarSource::Query& query,
              std::vector<CalendarOccurrence>& out, QString& name);
// Adds the calendar's name to the skipped ones, once.
void noteSkipped(QStringList* skipped, const QString& name);

} // namespace ICalendarDetail

#include "services/ICalendarSourceDetail.h"

#include <QHash>

#include <memory>

using namespace ICalendarDetail;

namespace {

// libical reads a physical line in steps that grow with its length; real lines are folded
// to 75 octets, attachments included.
constexpr qsizetype maxLineBytes = 1024 * 1024;

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

// The calendar's name: the folder's own description, else the name the file gives itself
// (X-WR-CALNAME), else the fallback (the folder's or file's name).
std::optional<QString> nameOf(icalcomponent* vcalendar, const std::optional<QString>& description,
                              const std::optional<QString>& fallback)
{
    std::optional<QString> name = description;
    if (!name) {
        for (icalproperty* p = icalcomponent_get_first_property(vcalendar, ICAL_X_PROPERTY); p;
             p = icalcomponent_get_next_property(vcalendar, ICAL_X_PROPERTY)) {
            if (qstrcmp(icalproperty_get_x_name(p), "X-WR-CALNAME") == 0) {
                name = textOf(icalproperty_get_value_as_string(p));
                break;
            }
        }
    }
    if (!name || name->trimmed().isEmpty())
        name = fallback;
    return name;
}

// The events of one calendar. Returns false when an event was left out for a rule too costly
// or too odd to expand.
bool eventsOf(icalcomponent* vcalendar, const std::optional<QString>& description,
              const std::optional<QString>& fallback, const ICalendarSource::Query& query,
              WorkBudget& budget, std::vector<CalendarOccurrence>& out)
{
    const std::optional<QString> name = nameOf(vcalendar, description, fallback);

    std::vector<Event> events;
    QHash<QString, size_t> byUid;
    for (icalcomponent* c = icalcomponent_get_first_component(vcalendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(vcalendar, ICAL_VEVENT_COMPONENT)) {
        budget.take();
        const bool isOverride = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        const auto uid = propertyText(c, ICAL_UID_PROPERTY);
        if (!uid || uid->isEmpty()) {
            events.push_back(isOverride ? Event{nullptr, {c}} : Event{c, {}});
            continue;
        }
        auto found = byUid.constFind(*uid);
        if (found == byUid.cend()) {
            found = byUid.insert(*uid, events.size());
            events.push_back({});
        }
        Event& event = events[*found];
        if (isOverride)
            event.overrides.push_back(c);
        else if (!event.master)
            event.master = c;
        else
            events.push_back(Event{c, {}}); // a second copy of the same event
    }

    return expandEvents(vcalendar, events, query, name, budget, out);
}

bool withinSizeLimits(const QByteArray& ics)
{
    if (ics.size() > maxFileBytes)
        return false;
    for (qsizetype begin = 0; begin < ics.size();) {
        qsizetype end = ics.indexOf('\n', begin);
        if (end < 0)
            end = ics.size();
        if (end - begin > maxLineBytes)
            return false;
        begin = end + 1;
    }
    return true;
}

} // namespace

Reading ICalendarDetail::parse(const QByteArray& ics, const std::optional<QString>& description,
                               const std::optional<QString>& fallback,
                               const ICalendarSource::Query& query,
                               std::vector<CalendarOccurrence>& out, QString& name)
{
    name = description.value_or(fallback.value_or(QString()));
    if (!withinSizeLimits(ics))
        return Reading::skipped;
    ComponentPtr root(icalparser_parse_string(ics.constData()));
    if (!root)
        return Reading::whole;
    icalcomponent* first =
        icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT
            ? icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT)
            : root.get();
    if (first)
        name = nameOf(first, description, fallback).value_or(name);
    std::vector<CalendarOccurrence> found;
    WorkBudget budget;
    bool whole = true;
    try {
        switch (icalcomponent_isa(root.get())) {
        case ICAL_VCALENDAR_COMPONENT:
            whole = eventsOf(root.get(), description, fallback, query, budget, found);
            break;
        case ICAL_XROOT_COMPONENT: // several calendars in one file
            for (icalcomponent* c =
                     icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
                 c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
                whole = eventsOf(c, description, fallback, query, budget, found) && whole;
            break;
        default:
            break;
        }
    } catch (const BudgetSpent&) {
        return Reading::skipped;
    }
    out.insert(out.end(), std::make_move_iterator(found.begin()),
               std::make_move_iterator(found.end()));
    return whole ? Reading::whole : Reading::partly;
}

void ICalendarDetail::noteSkipped(QStringList* skipped, const QString& name)
{
    if (skipped && !skipped->contains(name))
        skipped->push_back(name);
}

std::vector<CalendarOccurrence>
ICalendarSource::occurrences(const QByteArray& ics, const std::optional<QString>& fallbackName,
                             const Query& query, QStringList* skipped)
{
    std::vector<CalendarOccurrence> out;
    QString name;
    if (parse(ics, std::nullopt, fallbackName, query, out, name) != Reading::whole)
        noteSkipped(skipped, name);
    return out;
}

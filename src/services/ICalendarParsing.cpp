#include "services/ICalendarSourceDetail.h"

#include <QHash>

#include <limits>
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

// What one unfolded line says to libical: an RRULE whose INTERVAL is wider than libical's 16
// bits has it moved to a parameter, with 1 in the rule. Empty when the line stays as it is.
QByteArray widenedInterval(const QByteArray& line)
{
    // Only the name is compared: a long description is not copied to find out.
    if (QByteArrayView(line)
                .first(std::min<qsizetype>(5, line.size()))
                .compare("RRULE", Qt::CaseInsensitive) != 0 ||
        (line.size() > 5 && line[5] != ':' && line[5] != ';'))
        return {};
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return {};
    QList<QByteArray> parts = line.mid(colon + 1).trimmed().split(';');
    for (QByteArray& part : parts) {
        if (QByteArrayView(part)
                .first(std::min<qsizetype>(9, part.size()))
                .compare("INTERVAL=", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray digits = part.mid(9).trimmed();
        bool ok = false;
        const qint64 interval = digits.size() <= 15 ? digits.toLongLong(&ok) : 0;
        if (ok && interval <= std::numeric_limits<short>::max())
            return {};
        // Beyond fifteen digits a step is longer than anything a calendar is asked about.
        const QByteArray wide = ok ? digits : QByteArray("999999999999999");
        part = "INTERVAL=1";
        return line.left(5) + ';' + wideIntervalParameter + '=' + wide + line.mid(5, colon - 5) +
               ':' + parts.join(';') + "\r\n";
    }
    return {};
}

// The text as libical should read it, and how many events it begins. Blank lines have no
// place in iCalendar, and other readers pass over them; libical ends a folded line at one and
// misreads what follows (a start, and with it the event, is lost), so they are left out.
QByteArray readableText(const QByteArray& ics, qsizetype& events)
{
    QByteArray out;
    out.reserve(ics.size());
    QByteArray logical; // one property, its folded lines with their line ends
    const auto flush = [&] {
        if (logical.isEmpty())
            return;
        const QByteArray line = unfolded(logical).trimmed();
        if (line.compare("BEGIN:VEVENT", Qt::CaseInsensitive) == 0)
            ++events;
        const QByteArray widened = widenedInterval(line);
        out += widened.isEmpty() ? logical : widened;
        logical.clear();
    };
    for (qsizetype begin = 0; begin < ics.size();) {
        qsizetype end = ics.indexOf('\n', begin);
        end = end < 0 ? ics.size() : end + 1;
        const QByteArrayView line(ics.constData() + begin, end - begin);
        begin = end;
        if (line.trimmed().isEmpty() && !line.startsWith(' ') && !line.startsWith('\t'))
            continue;
        if (!line.startsWith(' ') && !line.startsWith('\t'))
            flush();
        logical += line;
    }
    flush();
    return out;
}

qsizetype eventsIn(icalcomponent* root)
{
    if (icalcomponent_isa(root) != ICAL_XROOT_COMPONENT)
        return icalcomponent_count_components(root, ICAL_VEVENT_COMPONENT);
    qsizetype count = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        count += icalcomponent_count_components(c, ICAL_VEVENT_COMPONENT);
    return count;
}

} // namespace

Reading ICalendarDetail::parse(QByteArray ics, const std::optional<QString>& description,
                               const std::optional<QString>& fallback,
                               const ICalendarSource::Query& query,
                               std::vector<CalendarOccurrence>& out, QString& name)
{
    name = description.value_or(fallback.value_or(QString()));
    if (!withinSizeLimits(ics))
        return Reading::skipped;
    qsizetype events = 0;
    QByteArray text = readableText(ics, events);
    // Each copy of a large file goes as soon as the next one is made: libical's tree of it
    // is the largest of them.
    ics = QByteArray();
    ComponentPtr root(icalparser_parse_string(text.constData()));
    text = QByteArray();
    if (!root)
        return events > 0 ? Reading::partly : Reading::whole;
    icalcomponent* first =
        icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT
            ? icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT)
            : root.get();
    if (first)
        name = nameOf(first, description, fallback).value_or(name);
    std::vector<CalendarOccurrence> found;
    WorkBudget budget;
    // An event libical could not make out of the text is lost.
    bool whole = eventsIn(root.get()) >= events;
    try {
        switch (icalcomponent_isa(root.get())) {
        case ICAL_VCALENDAR_COMPONENT:
            whole = eventsOf(root.get(), description, fallback, query, budget, found) && whole;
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

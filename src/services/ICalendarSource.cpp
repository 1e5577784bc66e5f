#include "ICalendarSource.h"

#include "platform/ShutdownFlag.h"
#include "services/RecurrenceIterator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

// Bounds on the work one event may cause: a rule that repeats every second, or a series
// started decades ago that cannot be skipped ahead, stops here.
constexpr int maxOccurrencesPerEvent = 1000;
constexpr int maxRecurrenceSteps = 100000;

// Bounds on the work one file may cause, shared by all its events, rules and zones: a small
// hostile file must not keep a worker busy for minutes. Ordinary calendars use a tiny part.
constexpr qint64 fileWorkBudget = 400000;
constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
// libical reads a physical line in steps that grow with its length; real lines are folded
// to 75 octets, attachments included.
constexpr qsizetype maxLineBytes = 1024 * 1024;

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

// Changes a time-zone rule makes in a year, by its frequency.
qint64 changesPerYear(icalrecurrencetype_frequency freq)
{
    switch (freq) {
    case ICAL_YEARLY_RECURRENCE:
        return 1;
    case ICAL_MONTHLY_RECURRENCE:
        return 12;
    case ICAL_WEEKLY_RECURRENCE:
        return 53;
    case ICAL_DAILY_RECURRENCE:
        return 366;
    case ICAL_HOURLY_RECURRENCE:
        return 366 * 24;
    case ICAL_MINUTELY_RECURRENCE:
        return 366 * 24 * 60;
    case ICAL_SECONDLY_RECURRENCE:
        return 366 * 24 * 3600;
    default:
        return 0;
    }
}

// What libical will expand to give offsets up to `untilYear` for a VTIMEZONE: each
// observance's changes from its start on. Estimated before libical is asked, since its own
// expansion cannot be stopped once it runs.
qint64 zoneExpansionCost(icalcomponent* vtimezone, int untilYear)
{
    qint64 cost = 0;
    for (icalcomponent* o = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); o;
         o = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        ++cost;
        icalproperty* dtstart = icalcomponent_get_first_property(o, ICAL_DTSTART_PROPERTY);
        const int fromYear = dtstart ? icalproperty_get_dtstart(dtstart).year : 1600;
        const qint64 years = std::max<qint64>(1, qint64(untilYear) - fromYear + 1);
        for (icalproperty* p = icalcomponent_get_first_property(o, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(o, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            const qint64 perYear = changesPerYear(rule.freq) / std::max<qint64>(1, rule.interval);
            qint64 changes = std::max<qint64>(1, perYear) * years;
            if (rule.count > 0)
                changes = std::min<qint64>(changes, rule.count);
            cost += changes;
            if (cost > fileWorkBudget)
                return cost;
        }
        cost += icalcomponent_count_properties(o, ICAL_RDATE_PROPERTY);
    }
    return cost;
}

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

std::optional<QString> textOf(const char* s)
{
    if (!s)
        return std::nullopt;
    return QString::fromUtf8(s);
}

std::optional<QString> propertyText(icalcomponent* c, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    return p ? textOf(icalproperty_get_value_as_string(p)) : std::nullopt;
}

const char* tzidOf(icalproperty* p)
{
    icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    return param ? icalparameter_get_tzid(param) : nullptr;
}

// Whether the system's zone database knows the name. QTimeZone alone is no test: it reads any
// unknown name as a POSIX rule without offset, which would turn a foreign TZID into UTC.
bool knownZone(const QByteArray& id)
{
    if (QTimeZone::isTimeZoneIdAvailable(id))
        return true; // the canonical names
    // Older aliases ("US/Eastern", "CET") exist only as files of the database.
    const QString dir = qEnvironmentVariableIsEmpty("TZDIR") ? QStringLiteral("/usr/share/zoneinfo")
                                                             : qEnvironmentVariable("TZDIR");
    return QFileInfo(dir + QLatin1Char('/') + QString::fromUtf8(id)).isFile();
}

// A zone of the system's database for a TZID. Some programs prefix the zone's name with a
// path of their own ("/freeassociation.sourceforge.net/Europe/Berlin"), so trailing parts are
// tried too.
std::optional<QTimeZone> systemZone(const QByteArray& tzid)
{
    if (tzid.isEmpty() || tzid.contains(".."))
        return std::nullopt;
    for (qsizetype from = -1;;) {
        const QByteArray candidate = tzid.mid(from + 1);
        if (!candidate.isEmpty() && !candidate.startsWith('/') && knownZone(candidate)) {
            QTimeZone zone(candidate);
            if (zone.isValid())
                return zone;
        }
        from = tzid.indexOf('/', from + 1);
        if (from < 0)
            return std::nullopt;
    }
}

struct Moment {
    QDateTime at;
    bool isDate = false;
    QDate date; // the day of an all-day value
};

// Turns the times of one calendar into moments: UTC as given, a TZID through the calendar's
// own VTIMEZONE or else the system's zone of that name, floating times and dates in the
// user's zone.
class Times {
public:
    Times(icalcomponent* vcalendar, QTimeZone local, int untilYear, WorkBudget& budget)
        : m_vcalendar(vcalendar), m_local(std::move(local)), m_untilYear(untilYear),
          m_budget(budget)
    {
    }

    std::optional<Moment> resolve(icaltimetype t, const char* tzid) const
    {
        if (icaltime_is_null_time(t))
            return std::nullopt;
        const QDate date(t.year, t.month, t.day);
        if (!date.isValid())
            return std::nullopt;
        if (t.is_date)
            return Moment{date.startOfDay(m_local), true, date};
        const QTime time(t.hour, t.minute, std::min(t.second, 59));
        if (!time.isValid())
            return std::nullopt;
        if (icaltime_is_utc(t))
            return Moment{QDateTime(date, time, QTimeZone::utc()), false, {}};
        if (tzid && *tzid) {
            if (icaltimezone* zone = calendarZone(tzid)) {
                icaltimetype wall = t;
                wall.zone = nullptr;
                int daylight = 0;
                const int offset = icaltimezone_get_utc_offset(zone, &wall, &daylight);
                return Moment{QDateTime(date, time, QTimeZone::utc()).addSecs(-offset), false, {}};
            }
            if (const auto zone = systemZone(QByteArray(tzid)))
                return Moment{QDateTime(date, time, *zone), false, {}};
        }
        return Moment{QDateTime(date, time, m_local), false, {}};
    }

    std::optional<Moment> property(icalcomponent* c, icalproperty_kind kind) const
    {
        icalproperty* p = icalcomponent_get_first_property(c, kind);
        if (!p)
            return std::nullopt;
        switch (kind) {
        case ICAL_DTSTART_PROPERTY:
            return resolve(icalproperty_get_dtstart(p), tzidOf(p));
        case ICAL_DTEND_PROPERTY:
            return resolve(icalproperty_get_dtend(p), tzidOf(p));
        case ICAL_RECURRENCEID_PROPERTY:
            return resolve(icalproperty_get_recurrenceid(p), tzidOf(p));
        default:
            return std::nullopt;
        }
    }

    const QTimeZone& local() const { return m_local; }
    WorkBudget& budget() const { return m_budget; }

private:
    // The calendar's own definition of a zone, its expansion paid from the file's budget the
    // first time the zone is used.
    icaltimezone* calendarZone(const char* tzid) const
    {
        icaltimezone* zone = icalcomponent_get_timezone(m_vcalendar, tzid);
        if (!zone)
            return nullptr;
        if (!m_paidZones.contains(zone)) {
            if (icalcomponent* definition = icaltimezone_get_component(zone))
                m_budget.take(zoneExpansionCost(definition, m_untilYear));
            m_paidZones.insert(zone);
        }
        return zone;
    }

    icalcomponent* m_vcalendar;
    QTimeZone m_local;
    int m_untilYear;
    WorkBudget& m_budget;
    mutable QSet<icaltimezone*> m_paidZones;
};

// The length of an event: whole days for an all-day event, seconds otherwise.
struct Span {
    qint64 days = 0;
    qint64 seconds = 0;
};

Span spanOf(icalcomponent* c, const Moment& start, const Times& times)
{
    Span span;
    if (const auto end = times.property(c, ICAL_DTEND_PROPERTY)) {
        if (start.isDate)
            span.days = start.date.daysTo(end->isDate ? end->date : end->at.date());
        else
            span.seconds = start.at.secsTo(end->at);
    } else if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
        const qint64 seconds = icaldurationtype_as_int(icalproperty_get_duration(p));
        span.days = seconds / 86400;
        span.seconds = seconds;
    } else {
        // Without an end, an all-day event lasts its day and a timed one is an instant.
        span.days = 1;
    }
    span.days = std::max<qint64>(1, span.days);
    span.seconds = std::max<qint64>(0, span.seconds);
    return span;
}

QString addressOf(QString value)
{
    value = value.trimmed();
    if (value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        value = value.mid(7);
    return value.trimmed();
}

// Whether the first attendee entry that is one of the user's addresses declined.
bool declinedByUser(icalcomponent* c, const QStringList& userAddresses)
{
    if (userAddresses.isEmpty())
        return false;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ATTENDEE_PROPERTY)) {
        const auto value = textOf(icalproperty_get_attendee(p));
        if (!value)
            continue;
        const QString address = addressOf(*value);
        const bool isUser =
            std::any_of(userAddresses.begin(), userAddresses.end(), [&](const QString& mine) {
                return addressOf(mine).compare(address, Qt::CaseInsensitive) == 0;
            });
        if (!isUser)
            continue;
        icalparameter* partstat = icalproperty_get_first_parameter(p, ICAL_PARTSTAT_PARAMETER);
        return partstat && icalparameter_get_partstat(partstat) == ICAL_PARTSTAT_DECLINED;
    }
    return false;
}

// An instance's identity inside its series: the UTC time it was planned for, or its day.
QString recurrenceKey(const Moment& m)
{
    if (m.isDate)
        return m.date.toString(QStringLiteral("yyyyMMdd"));
    return m.at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

qint64 keyOf(const Moment& m)
{
    return m.at.toMSecsSinceEpoch();
}

// One event: the series' master (or a single event) and the instances that replace some of
// its occurrences (RECURRENCE-ID).
struct Event {
    icalcomponent* master = nullptr;
    std::vector<icalcomponent*> overrides;
};

class Expander {
public:
    Expander(const Times& times, const ICalendarSource::Query& query,
             const std::optional<QString>& calendarName)
        : m_times(times), m_query(query), m_calendarName(calendarName)
    {
    }

    // Whether an event was left out because one of its rules was refused.
    bool refusedAny() const { return m_refusedAny; }

    void expand(const Event& event, std::vector<CalendarOccurrence>& out) const
    {
        std::vector<CalendarOccurrence> found;
        m_refused = false;
        std::set<qint64> replaced;
        for (icalcomponent* o : event.overrides) {
            if (const auto rid = m_times.property(o, ICAL_RECURRENCEID_PROPERTY))
                replaced.insert(keyOf(*rid));
        }
        if (event.master)
            expandMaster(event.master, replaced, found);
        if (m_refused) {
            // The whole series is left out rather than shown with some of its occurrences.
            m_refusedAny = true;
            return;
        }
        for (icalcomponent* o : event.overrides) {
            const auto start = m_times.property(o, ICAL_DTSTART_PROPERTY);
            const auto rid = m_times.property(o, ICAL_RECURRENCEID_PROPERTY);
            if (!start)
                continue;
            add(o, *start, spanOf(o, *start, m_times), rid ? std::optional(*rid) : std::nullopt,
                found);
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.start < b.start; });
        if (found.size() > size_t(maxOccurrencesPerEvent))
            found.resize(size_t(maxOccurrencesPerEvent));
        out.insert(out.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
    }

private:
    const Times& m_times;
    const ICalendarSource::Query& m_query;
    const std::optional<QString>& m_calendarName;
    mutable bool m_refused = false;
    mutable bool m_refusedAny = false;

    QDateTime endOf(const Moment& start, const Span& span) const
    {
        if (start.isDate)
            return start.date.addDays(span.days).startOfDay(m_times.local());
        return start.at.addSecs(span.seconds);
    }

    bool overlaps(const QDateTime& start, const QDateTime& end) const
    {
        return start < m_query.end && (end > m_query.start || start >= m_query.start);
    }

    // instance: the planned time of a recurring occurrence, none for a single event.
    void add(icalcomponent* c, const Moment& start, const Span& span,
             const std::optional<Moment>& instance, std::vector<CalendarOccurrence>& out) const
    {
        const QDateTime end = endOf(start, span);
        if (!overlaps(start.at, end))
            return;
        CalendarOccurrence o;
        if (const auto uid = propertyText(c, ICAL_UID_PROPERTY); uid && !uid->isEmpty())
            o.id = instance ? *uid + QLatin1Char('/') + recurrenceKey(*instance) : *uid;
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_SUMMARY_PROPERTY))
            o.title = textOf(icalproperty_get_summary(p));
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_LOCATION_PROPERTY))
            o.location = textOf(icalproperty_get_location(p));
        o.start = start.at;
        o.end = end;
        o.isAllDay = start.isDate;
        o.calendarName = m_calendarName;
        icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
        o.cancelled = status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED;
        o.declinedByUser = declinedByUser(c, m_query.userAddresses);
        out.push_back(std::move(o));
    }

    void expandMaster(icalcomponent* c, const std::set<qint64>& replaced,
                      std::vector<CalendarOccurrence>& out) const
    {
        icalproperty* dtstart = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        if (!dtstart)
            return;
        const icaltimetype first = icalproperty_get_dtstart(dtstart);
        const char* tzid = tzidOf(dtstart);
        const auto start = m_times.resolve(first, tzid);
        if (!start)
            return;
        const Span span = spanOf(c, *start, m_times);

        const bool recurs = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) ||
                            icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY);
        if (!recurs) {
            add(c, *start, span, std::nullopt, out);
            return;
        }

        // The occurrences by planned time; the first one is always DTSTART.
        std::map<qint64, Moment> instances;
        instances.emplace(keyOf(*start), *start);

        // Rules iterate in the event's own wall time, so daylight-saving changes keep the
        // time of day. Series that began long ago skip ahead to shortly before the window
        // (wall time differs from UTC by less than a day, so two days of margin suffice).
        const qint64 longest = start->isDate ? span.days * 86400 : span.seconds;
        const QDateTime skipTo = m_query.start.toUTC().addSecs(-longest - 2 * 86400);
        icaltimetype jump = first;
        if (skipTo.isValid()) {
            const QDate d = skipTo.date();
            const QTime t = skipTo.time();
            jump.year = d.year();
            jump.month = d.month();
            jump.day = d.day();
            if (!first.is_date) {
                jump.hour = t.hour();
                jump.minute = t.minute();
                jump.second = t.second();
            }
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            RecurrenceIterator it(rule, first, m_query.end.date().year() + 1);
            m_times.budget().take(it.planCost());
            // A rule with COUNT is counted from DTSTART, so its cost is known up front.
            if (it.refused() ||
                (rule.count > 0 && qint64(rule.count) * it.stepCost() > fileWorkBudget)) {
                m_refused = true;
                return;
            }
            if (skipTo.isValid())
                it.skipTo(jump);
            int kept = 0;
            for (int step = 0; step < maxRecurrenceSteps && kept < maxOccurrencesPerEvent; ++step) {
                m_times.budget().take(it.stepCost());
                bool rejected = false;
                icaltimetype next = it.next(&rejected);
                m_times.budget().take(it.takeExtraWork());
                if (rejected)
                    continue;
                if (icaltime_is_null_time(next))
                    break;
                next.zone = first.zone;
                next.is_date = first.is_date;
                const auto m = m_times.resolve(next, tzid);
                if (!m)
                    continue;
                if (m->at >= m_query.end)
                    break;
                if (instances.emplace(keyOf(*m), *m).second)
                    ++kept;
            }
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            const icaltimetype t =
                icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            m_times.budget().take();
            if (const auto m = m_times.resolve(t, tzidOf(p)))
                instances.emplace(keyOf(*m), *m);
        }
        std::set<QDate> excludedDays; // whole days excluded from a timed series
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
            m_times.budget().take();
            const auto m = m_times.resolve(icalproperty_get_exdate(p), tzidOf(p));
            if (!m)
                continue;
            if (m->isDate && !start->isDate)
                excludedDays.insert(m->date);
            else
                instances.erase(keyOf(*m));
        }
        if (!excludedDays.empty()) {
            std::erase_if(instances, [&](const auto& entry) {
                return excludedDays.count(entry.second.at.toTimeZone(m_times.local()).date()) > 0;
            });
        }

        int added = 0;
        for (const auto& [key, moment] : instances) {
            if (replaced.count(key))
                continue;
            if (moment.at >= m_query.end || added >= maxOccurrencesPerEvent)
                break;
            const size_t before = out.size();
            add(c, moment, span, moment, out);
            added += int(out.size() - before);
        }
    }
};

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

    const Times times(vcalendar, query.zone, query.end.date().year(), budget);
    const Expander expander(times, query, name);
    for (const Event& event : events)
        expander.expand(event, out);
    return !expander.refusedAny();
}

std::optional<QString> firstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(f.readLine(4096)).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

struct EvolutionSource {
    std::optional<QString> name;
    bool enabled = true;
};

// What Evolution's description of a calendar says: its DisplayName and whether the user turned
// it off (Enabled=false), both in the [Data Source] group. The built-in "system" folder is
// described by "system-calendar".
EvolutionSource evolutionSource(const QString& sources, const QString& folder)
{
    const QStringList candidates = folder == QLatin1String("system")
                                       ? QStringList{QStringLiteral("system-calendar"), folder}
                                       : QStringList{folder};
    for (const QString& candidate : candidates) {
        QFile f(sources + QLatin1Char('/') + candidate + QStringLiteral(".source"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        EvolutionSource source;
        bool inGroup = false;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                inGroup = line == QLatin1String("[Data Source]");
                continue;
            }
            if (!inGroup)
                continue;
            if (line.startsWith(QLatin1String("DisplayName="))) {
                const QString name = line.mid(12).trimmed();
                if (!name.isEmpty())
                    source.name = name;
            } else if (line.startsWith(QLatin1String("Enabled="))) {
                source.enabled = line.mid(8).trimmed() != QLatin1String("false");
            }
        }
        return source;
    }
    return {};
}

struct CalendarFiles {
    QStringList paths;
    std::optional<QString> description;
    QString fallbackName;
    QString location; // the calendar's file or folder
};

QStringList sortedEntries(const QString& folder, QDir::Filters filters,
                          const QStringList& patterns = {})
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList names = dir.entryList(patterns, filters, QDir::Name);
    for (QString& n : names)
        n = dir.filePath(n);
    return names;
}

std::vector<CalendarFiles> calendarsAt(const CalendarLocations& locations)
{
    std::vector<CalendarFiles> calendars;
    const QStringList ics = {QStringLiteral("*.ics")};

    if (!locations.evolutionCalendars.isEmpty()) {
        for (const QString& folder :
             sortedEntries(locations.evolutionCalendars, QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString file = folder + QStringLiteral("/calendar.ics");
            if (!QFileInfo(file).isFile())
                continue;
            const QString id = QFileInfo(folder).fileName();
            const EvolutionSource source = evolutionSource(locations.evolutionSources, id);
            if (source.enabled)
                calendars.push_back({{file}, source.name, id, folder});
        }
    }
    if (!locations.vdir.isEmpty()) {
        for (const QString& folder :
             sortedEntries(locations.vdir, QDir::Dirs | QDir::NoDotAndDotDot)) {
            CalendarFiles c{sortedEntries(folder, QDir::Files, ics),
                            firstLine(folder + QStringLiteral("/displayname")),
                            QFileInfo(folder).fileName(), folder};
            if (!c.paths.isEmpty())
                calendars.push_back(std::move(c));
        }
    }
    if (!locations.dataFolder.isEmpty()) {
        for (const QString& file : sortedEntries(locations.dataFolder, QDir::Files, ics))
            calendars.push_back({{file}, std::nullopt, QFileInfo(file).completeBaseName(), file});
    }
    return calendars;
}

} // namespace

namespace {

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

enum class Reading {
    whole,
    partly,  // some events were left out for their rules
    skipped, // over the file's budget: nothing of it is kept
};

// The occurrences of one file go to `out` unless the file is skipped; `name` is the name the
// calendar goes by.
Reading parse(const QByteArray& ics, const std::optional<QString>& description,
              const std::optional<QString>& fallback, const ICalendarSource::Query& query,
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

void noteSkipped(QStringList* skipped, const QString& name)
{
    if (skipped && !skipped->contains(name))
        skipped->push_back(name);
}

} // namespace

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

std::optional<QString> ICalendarSource::nameInFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The calendar's own properties come before its first component; a name further in is
    // not looked for.
    QByteArray head = f.read(64 * 1024);
    head.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
    for (const QByteArray& raw : head.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("BEGIN:") && !line.startsWith("BEGIN:VCALENDAR"))
            break;
        if (!line.toUpper().startsWith("X-WR-CALNAME"))
            continue;
        const qsizetype colon = line.indexOf(':');
        const QByteArray rest = line.mid(12, colon < 0 ? 0 : colon - 12);
        if (colon < 0 || !(rest.isEmpty() || rest.startsWith(';')))
            continue;
        QString name = QString::fromUtf8(line.mid(colon + 1));
        name.replace(QLatin1String("\\,"), QLatin1String(","))
            .replace(QLatin1String("\\;"), QLatin1String(";"))
            .replace(QLatin1String("\\n"), QLatin1String(" "))
            .replace(QLatin1String("\\N"), QLatin1String(" "))
            .replace(QLatin1String("\\\\"), QLatin1String("\\"));
        name = name.simplified();
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

std::vector<FoundCalendar> ICalendarSource::calendars(const CalendarLocations& locations)
{
    std::vector<FoundCalendar> out;
    for (const CalendarFiles& calendar : calendarsAt(locations)) {
        std::optional<QString> name = calendar.description;
        if (!name && calendar.paths.size() == 1)
            name = nameInFile(calendar.paths.front());
        out.push_back({name.value_or(calendar.fallbackName), calendar.location});
    }
    return out;
}

std::vector<CalendarOccurrence> ICalendarSource::occurrences(const CalendarLocations& locations,
                                                             const Query& query,
                                                             QStringList* skipped)
{
    std::vector<CalendarOccurrence> out;
    std::vector<CalendarFiles> all = calendarsAt(locations);
    if (!locations.subscriptions.isEmpty()) {
        for (const QString& file :
             sortedEntries(locations.subscriptions, QDir::Files, {QStringLiteral("*.ics")}))
            all.push_back({{file}, std::nullopt, QStringLiteral("Subscribed calendar"), file});
    }
    for (const CalendarFiles& calendar : all) {
        for (const QString& path : calendar.paths) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // One byte past the limit is enough to know the file is too large.
            const QByteArray ics = f.read(maxFileBytes + 1);
            QString name;
            if (parse(ics, calendar.description, calendar.fallbackName, query, out, name) !=
                Reading::whole)
                noteSkipped(skipped, name);
        }
    }
    return out;
}

#include "services/ICalendarSourceDetail.h"

#include "services/RecurrenceIterator.h"

#include <QFileInfo>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

using namespace ICalendarDetail;

namespace {

// Bounds on one event: the occurrences kept of a rule that repeats every second, and the work
// one rule may take (a series counted from decades ago, matches that never come) before the
// event is left out.
constexpr int maxOccurrencesPerEvent = 1000;
constexpr qint64 maxRuleWork = 100000;

// Thrown inside one rule's expansion when it costs more than its share of the file's work.
struct RuleTooCostly {};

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

// The instant (seconds since the epoch) that a zone's wall time, counted as if it were UTC,
// stands for, read as RFC 5545 reads local times at a change of offset: a time that the
// change repeats is its first occurrence, a time that it skips is read with the offset from
// before the skip (02:30 on the night clocks go from 02:00 to 03:00 is 03:30). `offsetAt`
// gives the zone's offset from UTC in seconds at an instant.
template <class OffsetAt> qint64 instantOfWall(qint64 wall, const OffsetAt& offsetAt)
{
    // Every instant a wall time may stand for lies within a day of it, and no zone changes
    // its offset twice in two days: the offsets a day either side are the candidates.
    const int before = offsetAt(wall - 86400);
    const int after = offsetAt(wall + 86400);
    std::optional<qint64> first;
    for (const int offset : {before, after}) {
        const qint64 at = wall - offset;
        // The zone is asked only for a candidate that would be earlier: most wall times have
        // one offset either side, and the second would be the first again.
        if ((!first || at < *first) && offsetAt(at) == offset)
            first = at;
    }
    if (first)
        return *first;
    // Neither offset reads back: the time is skipped. Read with the larger offset it lands
    // before the change, where the offset from before the skip holds.
    return wall - offsetAt(wall - std::max(before, after));
}

qint64 wallSeconds(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
}

// A wall time in a zone of the system's database (or the user's zone), as an instant shown in
// that zone.
QDateTime inZone(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    if (!zone.isValid())
        return QDateTime(date, time, zone);
    const qint64 at = instantOfWall(wallSeconds(date, time), [&zone](qint64 instant) {
        return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(instant, QTimeZone::utc()));
    });
    return QDateTime::fromSecsSinceEpoch(at, QTimeZone::utc()).toTimeZone(zone);
}

// A wall time in a zone the calendar defines, as an instant in UTC. libical's own reading of a
// wall time gives the later offset for skipped and repeated times alike, so only its offsets
// at instants are used.
QDateTime inCalendarZone(const QDate& date, const QTime& time, icaltimezone* zone)
{
    icaltimezone* utc = icaltimezone_get_utc_timezone();
    const qint64 at = instantOfWall(wallSeconds(date, time), [zone, utc](qint64 instant) {
        icaltimetype t = icaltime_from_timet_with_zone(time_t(instant), 0, utc);
        int daylight = 0;
        return icaltimezone_get_utc_offset_of_utc_time(zone, &t, &daylight);
    });
    return QDateTime::fromSecsSinceEpoch(at, QTimeZone::utc());
}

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
            if (icaltimezone* zone = calendarZone(tzid))
                return Moment{inCalendarZone(date, time, zone), false, {}};
            if (const auto zone = systemZone(QByteArray(tzid)))
                return Moment{inZone(date, time, *zone), false, {}};
        }
        return Moment{inZone(date, time, m_local), false, {}};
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
            if (!start) {
                m_refusedAny = true;
                continue;
            }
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

    // Where a rule ends. RFC 5545 writes UNTIL in UTC for an event in a zone, so it is compared
    // as an instant, a floating UNTIL in the event's own clock; a date ends the series with
    // that day.
    struct Until {
        std::optional<QDateTime> wall; // a wall time past the last occurrence, to stop at
        std::optional<QDate> lastDay;
        std::optional<QDateTime> instant;

        bool beyond(icaltimetype wallTime, const Moment& m) const
        {
            if (lastDay)
                return QDate(wallTime.year, wallTime.month, wallTime.day) > *lastDay;
            return instant && m.at > *instant;
        }
    };

    Until untilOf(const icalrecurrencetype& rule, icaltimetype first, const char* tzid) const
    {
        Until until;
        icaltimetype t = rule.until;
        if (icaltime_is_null_time(t) || !QDate(t.year, t.month, t.day).isValid())
            return until;
        // A wall time differs from UTC by less than a day.
        until.wall = RecurrenceIterator::wallClock(t).addSecs(86400);
        if (t.is_date) {
            until.lastDay = QDate(t.year, t.month, t.day);
            return until;
        }
        const bool utc = icaltime_is_utc(t);
        if (!utc)
            t.zone = first.zone;
        if (const auto m = m_times.resolve(t, utc || icaltime_is_utc(first) ? nullptr : tzid))
            until.instant = m->at;
        return until;
    }

    // INTERVAL as written: libical keeps 16 bits of it, so a wider one comes in a parameter.
    static qint64 intervalOf(icalproperty* p, const icalrecurrencetype& rule)
    {
        for (icalparameter* x = icalproperty_get_first_parameter(p, ICAL_X_PARAMETER); x;
             x = icalproperty_get_next_parameter(p, ICAL_X_PARAMETER)) {
            if (qstricmp(icalparameter_get_xname(x), wideIntervalParameter) == 0)
                return QByteArray(icalparameter_get_xvalue(x)).toLongLong();
        }
        return rule.interval;
    }

    // One occurrence of a series: when it starts and how long it lasts.
    struct Instance {
        Moment start;
        Span span;
    };

    // The length of a PERIOD: to its end, or its duration; the series' own length when the
    // period gives neither.
    Span periodSpan(const icalperiodtype& period, const Moment& start, const char* tzid,
                    const Span& fallback) const
    {
        Span span = fallback;
        if (!icaltime_is_null_time(period.end)) {
            if (const auto end = m_times.resolve(period.end, tzid))
                span.seconds = std::max<qint64>(0, start.at.secsTo(end->at));
        } else if (!icaldurationtype_is_null_duration(period.duration)) {
            span.seconds = std::max<qint64>(0, icaldurationtype_as_int(period.duration));
        }
        return span;
    }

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
        // An event that cannot be placed is lost, and said to be.
        icalproperty* dtstart = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        if (!dtstart) {
            m_refused = true;
            return;
        }
        const icaltimetype first = icalproperty_get_dtstart(dtstart);
        const char* tzid = tzidOf(dtstart);
        const auto start = m_times.resolve(first, tzid);
        if (!start) {
            m_refused = true;
            return;
        }
        const Span span = spanOf(c, *start, m_times);

        const bool recurs = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) ||
                            icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY);
        if (!recurs) {
            add(c, *start, span, std::nullopt, out);
            return;
        }

        // The occurrences by planned time; the first one is always DTSTART.
        std::map<qint64, Instance> instances;
        instances.emplace(keyOf(*start), Instance{*start, span});

        // Rules iterate in the event's own wall time, so daylight-saving changes keep the
        // time of day. Series that began long ago skip ahead to shortly before the window
        // (wall time differs from UTC by less than a day, so two days of margin suffice).
        const qint64 longest = start->isDate ? span.days * 86400 : span.seconds;
        const QDateTime skipTo = m_query.start.toUTC().addSecs(-longest - 2 * 86400);
        const icaltimetype jump = RecurrenceIterator::withWallClock(first, skipTo);
        // Nothing after the window's end, in any zone's wall time, is of interest.
        const QDateTime windowEnd = m_query.end.toUTC().addSecs(2 * 86400);
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            const Until until = untilOf(rule, first, tzid);
            qint64 ruleWork = 0;
            RecurrenceIterator it(rule, first, intervalOf(p, rule),
                                  until.wall ? std::min(windowEnd, *until.wall) : windowEnd,
                                  [&](qint64 steps) {
                                      m_times.budget().take(steps);
                                      ruleWork += steps;
                                      if (ruleWork > maxRuleWork)
                                          throw RuleTooCostly{};
                                  });
            if (it.refused()) {
                m_refused = true;
                return;
            }
            if (skipTo.isValid())
                it.skipTo(jump);
            try {
                for (int kept = 0; kept < maxOccurrencesPerEvent;) {
                    icaltimetype next = it.next();
                    if (icaltime_is_null_time(next))
                        break;
                    next.zone = first.zone;
                    next.is_date = first.is_date;
                    const auto m = m_times.resolve(next, tzid);
                    if (!m)
                        continue;
                    if (until.beyond(next, *m) || m->at >= m_query.end)
                        break;
                    // Occurrences that end before the window are passed, not kept.
                    if (skipTo.isValid() && m->at < skipTo)
                        continue;
                    if (instances.emplace(keyOf(*m), Instance{*m, span}).second)
                        ++kept;
                }
            } catch (const RuleTooCostly&) {
                m_refused = true;
                return;
            }
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            m_times.budget().take();
            if (icaltime_is_null_time(rdate.time)) {
                // A period is an occurrence with its own end, whatever DTSTART's lasts.
                const auto m = m_times.resolve(rdate.period.start, tzidOf(p));
                if (m)
                    instances.insert_or_assign(
                        keyOf(*m), Instance{*m, periodSpan(rdate.period, *m, tzidOf(p), span)});
            } else if (const auto m = m_times.resolve(rdate.time, tzidOf(p))) {
                instances.emplace(keyOf(*m), Instance{*m, span});
            }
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
                return excludedDays.count(
                           entry.second.start.at.toTimeZone(m_times.local()).date()) > 0;
            });
        }

        int added = 0;
        for (const auto& [key, instance] : instances) {
            if (replaced.count(key))
                continue;
            if (instance.start.at >= m_query.end || added >= maxOccurrencesPerEvent)
                break;
            const size_t before = out.size();
            add(c, instance.start, instance.span, instance.start, out);
            added += int(out.size() - before);
        }
    }
};

} // namespace

bool ICalendarDetail::expandEvents(icalcomponent* vcalendar, const std::vector<Event>& events,
                                   const ICalendarSource::Query& query,
                                   const std::optional<QString>& calendarName, WorkBudget& budget,
                                   std::vector<CalendarOccurrence>& out)
{
    const Times times(vcalendar, query.zone, query.end.date().year(), budget);
    const Expander expander(times, query, calendarName);
    for (const Event& event : events)
        expander.expand(event, out);
    return !expander.refusedAny();
}

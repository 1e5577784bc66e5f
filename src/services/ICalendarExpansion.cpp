#include "services/ICalendarSourceDetail.h"

#include "services/RecurrenceIterator.h"

#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>
#include <limits>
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

// Thrown where a time names a zone the calendar defines that cannot be used: one that cannot
// stand and names no zone of the system's, or one whose expansion costs too much. The event
// is then left out.
struct ZoneRefused {};

// libical expands a zone at least to the current year, and always this many years past the
// year asked.
constexpr int libicalExtraCoverage = 20;

qint64 entriesOf(const short* array, int size)
{
    qint64 n = 0;
    while (n < size && array[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

// How a rule repeats, at most, for what it costs libical to expand it: the periods of its
// frequency in a year, and the occurrences its BY-parts make of one period. A part that expands
// at the rule's frequency (RFC 5545 3.3.10's table) multiplies the occurrences; one that only
// limits them leaves libical stepping through every period all the same.
struct RuleShape {
    qint64 periodsPerYear = 0;
    qint64 perPeriod = 1;
    bool limited = false; // some part passes over periods, so COUNT does not bound the steps
};

RuleShape shapeOf(const icalrecurrencetype& r)
{
    const qint64 seconds = entriesOf(r.by_second, ICAL_BY_SECOND_SIZE);
    const qint64 minutes = entriesOf(r.by_minute, ICAL_BY_MINUTE_SIZE);
    const qint64 hours = entriesOf(r.by_hour, ICAL_BY_HOUR_SIZE);
    const qint64 monthDays = entriesOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const qint64 yearDays = entriesOf(r.by_year_day, ICAL_BY_YEARDAY_SIZE);
    const qint64 weekNos = entriesOf(r.by_week_no, ICAL_BY_WEEKNO_SIZE);
    const qint64 months = entriesOf(r.by_month, ICAL_BY_MONTH_SIZE);
    const qint64 setPos = entriesOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
    // BYDAY: a weekday (every one in the period) or the n-th one.
    qint64 everyWeekday = 0, nthWeekday = 0;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        (icalrecurrencetype_day_position(r.by_day[i]) == 0 ? everyWeekday : nthWeekday) += 1;
    const bool byDay = everyWeekday + nthWeekday > 0;
    const bool dayParts = months || monthDays || yearDays || byDay;
    const auto times = [](qint64 a, qint64 b, qint64 c) {
        return std::max<qint64>(1, a) * std::max<qint64>(1, b) * std::max<qint64>(1, c);
    };

    RuleShape shape;
    qint64 days = 1;
    switch (r.freq) {
    case ICAL_YEARLY_RECURRENCE:
        shape.periodsPerYear = 1;
        if (yearDays)
            days = yearDays;
        else if (weekNos)
            days = weekNos * std::max<qint64>(1, everyWeekday + nthWeekday);
        else if (monthDays)
            days = (months ? months : 12) * monthDays;
        else if (byDay)
            days =
                months ? months * (everyWeekday * 5 + nthWeekday) : everyWeekday * 53 + nthWeekday;
        else if (months)
            days = months;
        days = std::min<qint64>(days, 366);
        shape.perPeriod = days * times(hours, minutes, seconds);
        break;
    case ICAL_MONTHLY_RECURRENCE:
        shape.periodsPerYear = 12;
        days = monthDays ? monthDays : byDay ? everyWeekday * 5 + nthWeekday : 1;
        shape.perPeriod = std::min<qint64>(days, 31) * times(hours, minutes, seconds);
        shape.limited = months || yearDays;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        shape.periodsPerYear = 53;
        shape.perPeriod = std::min<qint64>(std::max<qint64>(1, everyWeekday + nthWeekday), 7) *
                          times(hours, minutes, seconds);
        shape.limited = months || monthDays || yearDays;
        break;
    case ICAL_DAILY_RECURRENCE:
        shape.periodsPerYear = 366;
        shape.perPeriod = times(hours, minutes, seconds);
        shape.limited = dayParts;
        break;
    case ICAL_HOURLY_RECURRENCE:
        shape.periodsPerYear = 366 * 24;
        shape.perPeriod = times(minutes, seconds, 1);
        shape.limited = dayParts || hours;
        break;
    case ICAL_MINUTELY_RECURRENCE:
        shape.periodsPerYear = 366 * 24 * 60;
        shape.perPeriod = times(seconds, 1, 1);
        shape.limited = dayParts || hours || minutes;
        break;
    case ICAL_SECONDLY_RECURRENCE:
        shape.periodsPerYear = 366 * 24 * 3600;
        shape.limited = dayParts || hours || minutes || seconds;
        break;
    default:
        break;
    }
    if (setPos) {
        shape.perPeriod = std::min(shape.perPeriod, setPos);
        shape.limited = true;
    }
    return shape;
}

} // namespace

qint64 ICalendarDetail::zoneExpansionCost(icalcomponent* vtimezone, int untilYear)
{
    qint64 cost = 0;
    for (icalcomponent* o = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); o;
         o = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        ++cost;
        icalproperty* dtstart = icalcomponent_get_first_property(o, ICAL_DTSTART_PROPERTY);
        const int fromYear = dtstart ? icalproperty_get_dtstart(dtstart).year : 1600;
        for (icalproperty* p = icalcomponent_get_first_property(o, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(o, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            // Rules of a zone's history end with UNTIL, and libical with them.
            const int lastYear = icaltime_is_null_time(rule.until)
                                     ? untilYear
                                     : std::min(untilYear, rule.until.year);
            const qint64 years = std::max<qint64>(1, qint64(lastYear) - fromYear + 1);
            const RuleShape shape = shapeOf(rule);
            qint64 steps = std::max<qint64>(1, shape.periodsPerYear * years /
                                                   std::max<qint64>(1, rule.interval));
            qint64 changes = steps * shape.perPeriod;
            if (rule.count > 0) {
                changes = std::min<qint64>(changes, rule.count);
                if (!shape.limited)
                    steps = std::min<qint64>(steps, rule.count);
            }
            cost += std::max(steps, changes);
            if (cost > maxZoneWork)
                return cost;
        }
        cost += icalcomponent_count_properties(o, ICAL_RDATE_PROPERTY);
    }
    return cost;
}

bool ICalendarDetail::zoneCanStand(icalcomponent* vtimezone)
{
    int observances = 0;
    for (icalcomponent* o = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); o;
         o = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(o);
        if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        ++observances;
        icalproperty* from = icalcomponent_get_first_property(o, ICAL_TZOFFSETFROM_PROPERTY);
        icalproperty* to = icalcomponent_get_first_property(o, ICAL_TZOFFSETTO_PROPERTY);
        // libical passes over an observance without these, leaving a gap in the zone's history.
        if (!from || !to || !icalcomponent_get_first_property(o, ICAL_DTSTART_PROPERTY))
            return false;
        for (const int offset :
             {icalproperty_get_tzoffsetfrom(from), icalproperty_get_tzoffsetto(to)}) {
            if (offset <= -86400 || offset >= 86400)
                return false;
        }
    }
    return observances > 0;
}

namespace {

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
    // A timed value's wall time as written and its zone, for days counted on in that zone.
    icaltimetype wall = icaltime_null_time();
    const char* tzid = nullptr;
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
// own VTIMEZONE or else the system's zone of that name (also where the calendar's cannot
// stand), floating times and dates in the user's zone.
class Times {
public:
    Times(icalcomponent* vcalendar, QTimeZone local, WorkBudget& budget)
        : m_vcalendar(vcalendar), m_local(std::move(local)), m_budget(budget),
          m_currentYear(QDate::currentDate().year())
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
        const auto timed = [&](QDateTime at) { return Moment{std::move(at), false, {}, t, tzid}; };
        if (icaltime_is_utc(t))
            return timed(QDateTime(date, time, QTimeZone::utc()));
        if (tzid && *tzid) {
            if (icaltimezone* zone = icalcomponent_get_timezone(m_vcalendar, tzid)) {
                // The instants asked about lie within a day of the wall time.
                if (usable(zone, date.year() + 1))
                    return timed(inCalendarZone(date, time, zone));
                // A definition that cannot stand gives way to the system's zone of its name.
                if (const auto system = systemZone(QByteArray(tzid)))
                    return timed(inZone(date, time, *system));
                throw ZoneRefused{};
            }
            if (const auto zone = systemZone(QByteArray(tzid)))
                return timed(inZone(date, time, *zone));
        }
        return timed(inZone(date, time, m_local));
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
    struct ZoneCheck {
        bool canStand = false;
        int coveredYear = std::numeric_limits<int>::min(); // what libical has expanded
    };

    // Whether the calendar's own definition of a zone can be used for instants up to `year`.
    // Its expansion is paid from the file's budget as libical makes it: from each observance's
    // start to some years past the year asked, anew whenever a later year is asked. A zone
    // that would cost too much is refused.
    bool usable(icaltimezone* zone, int year) const
    {
        icalcomponent* definition = icaltimezone_get_component(zone);
        auto [check, first] = m_zones.try_emplace(zone);
        if (first)
            check->second.canStand = definition && zoneCanStand(definition);
        if (!check->second.canStand)
            return false;
        if (year > check->second.coveredYear) {
            const int covered = std::max(year, m_currentYear) + libicalExtraCoverage;
            const qint64 cost = zoneExpansionCost(definition, covered);
            if (cost > maxZoneWork)
                throw ZoneRefused{};
            m_budget.take(cost);
            check->second.coveredYear = covered;
        }
        return true;
    }

    icalcomponent* m_vcalendar;
    QTimeZone m_local;
    WorkBudget& m_budget;
    int m_currentYear;
    mutable std::map<icaltimezone*, ZoneCheck> m_zones;
};

// The length of an event: whole days for an all-day event; for a timed one, days counted on
// in its own wall time, then seconds of exact time.
struct Span {
    qint64 days = 0;
    qint64 seconds = 0;
};

// A DURATION's weeks and days are nominal, its hours, minutes and seconds exact (RFC 5545
// 3.3.6). An all-day event lasts whole days; a negative duration is no length.
Span durationSpan(const icaldurationtype& d, bool allDay)
{
    if (d.is_neg || icaldurationtype_is_bad_duration(d))
        return {};
    const qint64 days = qint64(d.weeks) * 7 + d.days;
    const qint64 seconds = qint64(d.hours) * 3600 + qint64(d.minutes) * 60 + d.seconds;
    if (allDay)
        return {days + seconds / 86400, 0};
    return {days, seconds};
}

Span spanOf(icalcomponent* c, const Moment& start, const Times& times)
{
    Span span;
    if (const auto end = times.property(c, ICAL_DTEND_PROPERTY)) {
        if (start.isDate)
            span.days = start.date.daysTo(end->isDate ? end->date : end->at.date());
        else
            span.seconds = start.at.secsTo(end->at);
    } else if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
        span = durationSpan(icalproperty_get_duration(p), start.isDate);
    } else if (start.isDate) {
        // Without an end, an all-day event lasts its day and a timed one is an instant.
        span.days = 1;
    }
    span.days = start.isDate ? std::max<qint64>(1, span.days) : std::max<qint64>(0, span.days);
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
        try {
            std::set<qint64> replaced;
            for (icalcomponent* o : event.overrides) {
                if (const auto rid = m_times.property(o, ICAL_RECURRENCEID_PROPERTY))
                    replaced.insert(keyOf(*rid));
            }
            if (event.master)
                expandMaster(event.master, replaced, found);
            if (!m_refused) {
                for (icalcomponent* o : event.overrides) {
                    const auto start = m_times.property(o, ICAL_DTSTART_PROPERTY);
                    const auto rid = m_times.property(o, ICAL_RECURRENCEID_PROPERTY);
                    if (!start) {
                        m_refusedAny = true;
                        continue;
                    }
                    add(o, *start, spanOf(o, *start, m_times),
                        rid ? std::optional(*rid) : std::nullopt, found);
                }
            }
        } catch (const ZoneRefused&) {
            m_refused = true;
        }
        if (m_refused) {
            // The whole series is left out rather than shown with some of its occurrences.
            m_refusedAny = true;
            return;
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
        if (!icaltime_is_null_time(period.end)) {
            if (const auto end = m_times.resolve(period.end, tzid))
                return Span{0, std::max<qint64>(0, start.at.secsTo(end->at))};
        } else if (!icaldurationtype_is_null_duration(period.duration)) {
            return durationSpan(period.duration, start.isDate);
        }
        return fallback;
    }

    QDateTime endOf(const Moment& start, const Span& span) const
    {
        if (start.isDate)
            return start.date.addDays(span.days).startOfDay(m_times.local());
        QDateTime at = start.at;
        if (span.days > 0) {
            // The same wall time that many days on, read as a start there would be (a time the
            // clocks skip comes after the skip).
            const QDate day =
                QDate(start.wall.year, start.wall.month, start.wall.day).addDays(span.days);
            std::optional<Moment> end;
            if (day.isValid() && day.year() <= 9999) {
                icaltimetype wall = start.wall;
                wall.year = day.year();
                wall.month = day.month();
                wall.day = day.day();
                end = m_times.resolve(wall, start.tzid);
            }
            at = end ? end->at : at.addSecs(span.days * 86400);
        }
        return at.addSecs(span.seconds);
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
        const qint64 longest = span.days * 86400 + (start->isDate ? 0 : span.seconds);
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
    const Times times(vcalendar, query.zone, budget);
    const Expander expander(times, query, calendarName);
    for (const Event& event : events)
        expander.expand(event, out);
    return !expander.refusedAny();
}

#include "RecurrenceIterator.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// libical's work between two occurrences of a rule finer than daily, in its own steps (one
// second, minute or hour each, about 3 µs): above this the rule is refused.
constexpr qint64 maxStepsBetweenOccurrences = 30000;
// Days looked at to learn how far apart the days of a rule can be: two leap cycles.
constexpr int scanDays = 8 * 366;
// Days looked at for the cost of one of libical's steps.
constexpr int daysPerStep = 64;
// Times of day one day of a yearly rule may have when it is expanded here.
constexpr int maxTimesPerDay = 60;

std::vector<int> valuesOf(const short* array, int size)
{
    std::vector<int> out;
    for (int i = 0; i < size && array[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        out.push_back(array[i]);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool contains(const std::vector<int>& values, int v)
{
    return std::find(values.begin(), values.end(), v) != values.end();
}

// libical counts weekdays from Sunday = 1, Qt from Monday = 1.
int qtWeekday(int icalWeekday)
{
    return (icalWeekday + 5) % 7 + 1;
}

struct WeekdayPart {
    int weekday = 0;  // Qt's numbering
    int position = 0; // 0 for every such weekday, else the n-th (from the end when negative)
};

} // namespace

struct RecurrenceIterator::Parts {
    std::vector<int> seconds, minutes, hours, monthDays, yearDays, weekNos, months, setPos;
    std::vector<WeekdayPart> days;
    int weekStart = Qt::Monday;

    explicit Parts(const icalrecurrencetype& r)
    {
        seconds = valuesOf(r.by_second, ICAL_BY_SECOND_SIZE);
        minutes = valuesOf(r.by_minute, ICAL_BY_MINUTE_SIZE);
        hours = valuesOf(r.by_hour, ICAL_BY_HOUR_SIZE);
        monthDays = valuesOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
        yearDays = valuesOf(r.by_year_day, ICAL_BY_YEARDAY_SIZE);
        weekNos = valuesOf(r.by_week_no, ICAL_BY_WEEKNO_SIZE);
        setPos = valuesOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
        for (int m : valuesOf(r.by_month, ICAL_BY_MONTH_SIZE))
            months.push_back(icalrecurrencetype_month_month(short(m)));
        for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            days.push_back({qtWeekday(icalrecurrencetype_day_day_of_week(r.by_day[i])),
                            icalrecurrencetype_day_position(r.by_day[i])});
        }
        if (r.week_start != ICAL_NO_WEEKDAY)
            weekStart = qtWeekday(r.week_start);
    }

    bool anyOrdinalDay() const
    {
        return std::any_of(days.begin(), days.end(),
                           [](const WeekdayPart& d) { return d.position != 0; });
    }
};

namespace {

bool inMonthDays(const QDate& d, const std::vector<int>& monthDays)
{
    return contains(monthDays, d.day()) || contains(monthDays, d.day() - d.daysInMonth() - 1);
}

bool inYearDays(const QDate& d, const std::vector<int>& yearDays)
{
    return contains(yearDays, d.dayOfYear()) ||
           contains(yearDays, d.dayOfYear() - d.daysInYear() - 1);
}

// The first day of week 1 of a year: the week (starting on `weekStart`) that holds at least
// four days of the year.
QDate firstWeekStart(int year, int weekStart)
{
    const QDate jan1(year, 1, 1);
    const int before = (jan1.dayOfWeek() - weekStart + 7) % 7; // days of that week in December
    return before <= 3 ? jan1.addDays(-before) : jan1.addDays(7 - before);
}

bool inWeekNos(const QDate& d, const std::vector<int>& weekNos, int weekStart)
{
    int year = d.year();
    if (d < firstWeekStart(year, weekStart))
        --year;
    else if (d >= firstWeekStart(year + 1, weekStart))
        ++year;
    const QDate first = firstWeekStart(year, weekStart);
    const int week = int(first.daysTo(d) / 7) + 1;
    const int weeks = int(first.daysTo(firstWeekStart(year + 1, weekStart)) / 7);
    return contains(weekNos, week) || contains(weekNos, week - weeks - 1);
}

// Whether a day is the n-th of its weekday in its month (or year).
bool atPosition(const QDate& d, int position, bool withinMonth)
{
    const int index = withinMonth ? d.day() : d.dayOfYear();
    const int length = withinMonth ? d.daysInMonth() : d.daysInYear();
    return position > 0 ? (index - 1) / 7 + 1 == position : -((length - index) / 7 + 1) == position;
}

QDateTime wallClock(icaltimetype t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, std::min(t.second, 59)),
                     QTimeZone::utc());
}

icaltimetype withWallClock(icaltimetype like, const QDateTime& at)
{
    like.year = at.date().year();
    like.month = at.date().month();
    like.day = at.date().day();
    if (!like.is_date) {
        like.hour = at.time().hour();
        like.minute = at.time().minute();
        like.second = at.time().second();
    }
    return like;
}

qint64 unitSeconds(icalrecurrencetype_frequency freq)
{
    switch (freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return 1;
    case ICAL_MINUTELY_RECURRENCE:
        return 60;
    case ICAL_HOURLY_RECURRENCE:
        return 3600;
    default:
        return 86400;
    }
}

} // namespace

RecurrenceIterator::RecurrenceIterator(const icalrecurrencetype& rule, icaltimetype dtstart,
                                       int lastYear)
    : m_rule(rule), m_parts(std::make_unique<const Parts>(rule)), m_start(dtstart),
      m_lastYear(lastYear)
{
    const Parts& parts = *m_parts;
    if (m_rule.interval < 1)
        m_rule.interval = 1;
    if (rule.freq == ICAL_NO_RECURRENCE ||
        !QDate(dtstart.year, dtstart.month, dtstart.day).isValid()) {
        m_refused = true;
        return;
    }
    if (rule.freq == ICAL_YEARLY_RECURRENCE &&
        (!parts.weekNos.empty() || (!parts.yearDays.empty() && !parts.months.empty()))) {
        m_ownYearly = true;
    } else if (!parts.weekNos.empty()) {
        m_refused = true; // week numbers mean nothing to other frequencies
        return;
    }
    if (rule.freq <= ICAL_DAILY_RECURRENCE) {
        planSubDaily();
        if (m_refused)
            return;
    }
    if (!m_ownYearly) {
        m_libical = icalrecur_iterator_new(rule, dtstart);
        if (!m_libical && rule.freq == ICAL_YEARLY_RECURRENCE)
            m_ownYearly = true;
        else if (!m_libical)
            m_refused = true;
    }
    if (m_ownYearly) {
        const qint64 times = qint64(std::max<size_t>(1, parts.hours.size())) *
                             qint64(std::max<size_t>(1, parts.minutes.size())) *
                             qint64(std::max<size_t>(1, parts.seconds.size()));
        m_refused = times > maxTimesPerDay;
        m_year = dtstart.year;
    }
}

RecurrenceIterator::~RecurrenceIterator()
{
    if (m_libical)
        icalrecur_iterator_free(m_libical);
}

// For daily rules and finer: how far apart the days the BY-parts leave can lie, learnt from
// two leap cycles of days, and from it the most work libical may do before it finds the next
// occurrence. A rule whose days never come, or come too seldom for its frequency, is refused.
void RecurrenceIterator::planSubDaily()
{
    const Parts& parts = *m_parts;
    const auto freq = m_rule.freq;
    const bool finerThanDaily = freq < ICAL_DAILY_RECURRENCE;
    const bool anyPart = !parts.seconds.empty() || !parts.minutes.empty() || !parts.hours.empty() ||
                         !parts.monthDays.empty() || !parts.yearDays.empty() ||
                         !parts.months.empty() || !parts.days.empty() || !parts.setPos.empty();
    // libical walks year days and positions one unit at a time and never finds negative year
    // days at these frequencies; an interval across a day loses the days' pattern.
    if (parts.anyOrdinalDay() ||
        (finerThanDaily &&
         (!parts.yearDays.empty() || !parts.setPos.empty() || (m_rule.interval > 1 && anyPart)))) {
        m_refused = true;
        return;
    }
    const bool dayParts = !parts.monthDays.empty() || !parts.yearDays.empty() ||
                          !parts.months.empty() || !parts.days.empty();
    const qint64 unit = unitSeconds(freq) * m_rule.interval;
    const QDate first(m_start.year, m_start.month, m_start.day);

    qint64 gapSeconds = unit;
    double density = 1;
    if (dayParts) {
        int matching = 0;
        int looked = 0;
        qint64 longestGap = 0;
        qint64 previous = -1;
        for (int i = 0; i < scanDays; ++i) {
            // A daily rule with an interval reaches only every n-th day.
            if (!finerThanDaily && i % m_rule.interval != 0)
                continue;
            ++looked;
            const QDate d = first.addDays(i);
            const bool match =
                (parts.months.empty() || contains(parts.months, d.month())) &&
                (parts.monthDays.empty() || inMonthDays(d, parts.monthDays)) &&
                (parts.yearDays.empty() || inYearDays(d, parts.yearDays)) &&
                (parts.days.empty() ||
                 std::any_of(parts.days.begin(), parts.days.end(),
                             [&](const WeekdayPart& p) { return p.weekday == d.dayOfWeek(); }));
            if (!match)
                continue;
            ++matching;
            longestGap = std::max<qint64>(longestGap, i - previous);
            previous = i;
        }
        m_planCost += looked / daysPerStep;
        if (matching == 0) {
            m_refused = true;
            return;
        }
        longestGap = std::max<qint64>(longestGap, scanDays - previous);
        gapSeconds = std::max(gapSeconds, longestGap * 86400);
        density = double(matching) / looked;
    }
    if (finerThanDaily) {
        if (!parts.hours.empty()) {
            gapSeconds = std::max<qint64>(gapSeconds, 86400);
            density *= double(parts.hours.size()) / 24;
        }
        if (freq < ICAL_HOURLY_RECURRENCE && !parts.minutes.empty()) {
            gapSeconds = std::max<qint64>(gapSeconds, 3600);
            density *= double(parts.minutes.size()) / 60;
        }
        if (freq == ICAL_SECONDLY_RECURRENCE && !parts.seconds.empty()) {
            gapSeconds = std::max<qint64>(gapSeconds, 60);
            density *= double(parts.seconds.size()) / 60;
        }
    }
    const qint64 gapSteps = std::max<qint64>(1, gapSeconds / unit);
    if (gapSteps > maxStepsBetweenOccurrences) {
        m_refused = true;
        return;
    }
    m_stepCost = std::clamp<qint64>(qint64(std::ceil(1 / std::max(density, 1e-9))), 1, gapSteps);
}

void RecurrenceIterator::skipTo(icaltimetype wallTime)
{
    if (m_refused || m_rule.count > 0 || icaltime_compare(wallTime, m_start) <= 0)
        return;
    if (m_ownYearly) {
        const int behind = wallTime.year - 1 - m_start.year;
        if (behind > 0) {
            const int periods = behind / m_rule.interval;
            m_year = std::max(m_year, m_start.year + periods * m_rule.interval);
        }
        return;
    }
    icaltimetype jump = withWallClock(m_start, wallClock(wallTime));
    if (m_rule.freq <= ICAL_DAILY_RECURRENCE) {
        // Land on the series' own grid, so the phase of its interval is kept.
        const QDateTime from = wallClock(m_start);
        const qint64 unit = unitSeconds(m_rule.freq) * m_rule.interval;
        const qint64 periods = from.secsTo(wallClock(wallTime)) / unit;
        jump = withWallClock(m_start, from.addSecs(periods * unit));
    } else if (m_rule.interval > 1) {
        return; // libical keeps the phase only from DTSTART
    }
    if (icaltime_compare(jump, m_start) <= 0)
        return;
    if (m_rule.freq <= ICAL_DAILY_RECURRENCE) {
        // A series on a grid of days or finer is the same series started at any point of its
        // grid, and libical's own skip does not keep a grid of hours.
        if (icalrecur_iterator* again = icalrecur_iterator_new(m_rule, jump)) {
            icalrecur_iterator_free(m_libical);
            m_libical = again;
        }
        return;
    }
    icalrecur_iterator_set_start(m_libical, jump);
}

bool RecurrenceIterator::matchesDays(icaltimetype t) const
{
    const Parts& parts = *m_parts;
    const QDate d(t.year, t.month, t.day);
    if (!d.isValid())
        return false;
    if (!parts.months.empty() && !contains(parts.months, d.month()))
        return false;
    if (!parts.monthDays.empty() && !inMonthDays(d, parts.monthDays))
        return false;
    if (!parts.days.empty() &&
        std::none_of(parts.days.begin(), parts.days.end(),
                     [&](const WeekdayPart& p) { return p.weekday == d.dayOfWeek(); }))
        return false;
    return true;
}

icaltimetype RecurrenceIterator::next(bool* rejected)
{
    *rejected = false;
    if (m_refused)
        return icaltime_null_time();
    if (m_ownYearly)
        return nextOfYears();
    const icaltimetype t = icalrecur_iterator_next(m_libical);
    if (icaltime_is_null_time(t) || matchesDays(t))
        return t;
    *rejected = true;
    return icaltime_null_time();
}

// One year's occurrences of a yearly rule: the days its BY-parts select (each part limits
// the days of the year; without any, DTSTART's day), at the times of day they name (DTSTART's
// otherwise), and of those the positions BYSETPOS picks.
std::vector<icaltimetype> RecurrenceIterator::yearSet(int year) const
{
    const Parts& parts = *m_parts;
    const bool noDayParts = parts.weekNos.empty() && parts.yearDays.empty() &&
                            parts.monthDays.empty() && parts.days.empty();
    const std::vector<int> hours =
        parts.hours.empty() ? std::vector<int>{m_start.hour} : parts.hours;
    const std::vector<int> minutes =
        parts.minutes.empty() ? std::vector<int>{m_start.minute} : parts.minutes;
    const std::vector<int> seconds =
        parts.seconds.empty() ? std::vector<int>{m_start.second} : parts.seconds;
    std::vector<icaltimetype> out;
    const QDate jan1(year, 1, 1);
    for (QDate d = jan1; d.year() == year; d = d.addDays(1)) {
        if (!parts.months.empty() && !contains(parts.months, d.month()))
            continue;
        if (noDayParts) {
            if ((parts.months.empty() && d.month() != m_start.month) || d.day() != m_start.day)
                continue;
        }
        if (!parts.weekNos.empty() && !inWeekNos(d, parts.weekNos, parts.weekStart))
            continue;
        if (!parts.yearDays.empty() && !inYearDays(d, parts.yearDays))
            continue;
        if (!parts.monthDays.empty() && !inMonthDays(d, parts.monthDays))
            continue;
        const bool withinMonth = !parts.months.empty();
        if (!parts.days.empty() &&
            std::none_of(parts.days.begin(), parts.days.end(), [&](const WeekdayPart& p) {
                return p.weekday == d.dayOfWeek() && (p.position == 0 || !parts.weekNos.empty() ||
                                                      atPosition(d, p.position, withinMonth));
            }))
            continue;
        for (int h : hours) {
            for (int m : minutes) {
                for (int s : seconds) {
                    icaltimetype t = m_start;
                    t.year = year;
                    t.month = d.month();
                    t.day = d.day();
                    if (!t.is_date) {
                        t.hour = h;
                        t.minute = m;
                        t.second = s;
                    }
                    out.push_back(t);
                }
            }
        }
    }
    if (parts.setPos.empty())
        return out;
    std::vector<icaltimetype> picked;
    const int size = int(out.size());
    std::vector<int> indexes;
    for (int p : parts.setPos) {
        const int i = p > 0 ? p - 1 : size + p;
        if (p != 0 && i >= 0 && i < size)
            indexes.push_back(i);
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int i : indexes)
        picked.push_back(out[size_t(i)]);
    return picked;
}

icaltimetype RecurrenceIterator::nextOfYears()
{
    const bool hasUntil = !icaltime_is_null_time(m_rule.until);
    for (;;) {
        if (m_nextPending < m_pending.size()) {
            const icaltimetype t = m_pending[m_nextPending++];
            if (icaltime_compare(t, m_start) < 0)
                continue;
            const bool pastUntil =
                hasUntil && (m_rule.until.is_date ? QDate(t.year, t.month, t.day) >
                                                        QDate(m_rule.until.year, m_rule.until.month,
                                                              m_rule.until.day)
                                                  : wallClock(t) > wallClock(m_rule.until));
            if (pastUntil || (m_rule.count > 0 && m_emitted >= m_rule.count))
                return icaltime_null_time();
            ++m_emitted;
            return t;
        }
        if (m_year > m_lastYear || m_year > 9999 || (hasUntil && m_year > m_rule.until.year))
            return icaltime_null_time();
        m_pending = yearSet(m_year);
        m_extraWork += 366 / daysPerStep;
        m_nextPending = 0;
        m_year += m_rule.interval;
    }
}

/*
 * Works out the occurrences of an iCalendar recurrence rule one at a time, in wall-clock time:
 * local date and time are held in QDateTimes labelled UTC, so zone changes never bend the
 * arithmetic. The constructor turns the rule into sorted lists and either refuses it or prepares
 * the times of day and the starting point. next() hands out DTSTART first, then drains m_pending,
 * and when that runs dry one of two fillers loads the next period that has occurrences: a grid of
 * equal units for daily and finer rules, calendar periods for weekly and coarser ones. The fillers
 * move m_units or m_period forward and report their work through m_spend. skipTo() may push those
 * same counters ahead to avoid walking a long past.
 */
#include "RecurrenceIterator.h"

#include <QDate>
#include <QTimeZone>

#include <algorithm>
#include <optional>

namespace {

// Days looked at in a period for the cost of one step.
constexpr qint64 daysPerStep = 64;
// A step longer than any calendar is asked about (over 30,000 years); a longer INTERVAL gives
// the same occurrences, and the arithmetic of the steps stays far from overflowing.
constexpr qint64 longestStepSeconds = 1'000'000'000'000;

// Reading stops at libical's end marker or at the array's size, whichever comes first. Values out
// of range are dropped silently. The result is sorted and free of duplicates (17, 9, 9 gives 9,
// 17), which later() needs for its binary search and the constructor needs to build times in
// order.
std::vector<int> valuesOf(const short* array, int size, int lowest, int highest)
{
    std::vector<int> out;
    for (int i = 0; i < size && array[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (array[i] >= lowest && array[i] <= highest)
            out.push_back(array[i]);
    }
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
    // Sunday 1 gives (1 + 5) % 7 + 1 = 7 and Monday 2 gives 1. The "no weekday" value has no
    // meaningful result here, so it has to be tested for before the call, as is done for the week
    // start.
    return (icalWeekday + 5) % 7 + 1;
}

struct WeekdayPart {
    int weekday = 0;  // Qt's numbering
    int position = 0; // 0 for every such weekday, else the n-th (from the end when negative)
};

} // namespace

// The rule's parts, read once and const afterwards. An empty list means that the part was not
// given and restricts nothing.
struct RecurrenceIterator::Parts {
    std::vector<int> seconds, minutes, hours, monthDays, yearDays, weekNos, months, setPos;
    std::vector<WeekdayPart> days;
    int weekStart = Qt::Monday;
    // Set when a month carries libical's leap flag, which belongs to other calendars; the iterator
    // refuses such a rule.
    bool leapMonths = false;
    // What a rule without any part naming days takes from DTSTART.
    std::optional<int> defaultMonth, defaultMonthDay, defaultWeekday;

    Parts(const icalrecurrencetype& r, const QDate& start)
    {
        // A leap second is not a time of day here; 60 never matches.
        seconds = valuesOf(r.by_second, ICAL_BY_SECOND_SIZE, 0, 59);
        minutes = valuesOf(r.by_minute, ICAL_BY_MINUTE_SIZE, 0, 59);
        hours = valuesOf(r.by_hour, ICAL_BY_HOUR_SIZE, 0, 23);
        // The signed ranges here and below let 0 through. It matches no day or week, since
        // counting from the front starts at 1 and from the back at -1.
        monthDays = valuesOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE, -31, 31);
        yearDays = valuesOf(r.by_year_day, ICAL_BY_YEARDAY_SIZE, -366, 366);
        weekNos = valuesOf(r.by_week_no, ICAL_BY_WEEKNO_SIZE, -53, 53);
        setPos = valuesOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE, -366 * 86400, 366 * 86400);
        for (int i = 0; i < ICAL_BY_MONTH_SIZE && r.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            if (icalrecurrencetype_month_is_leap(r.by_month[i]))
                leapMonths = true;
            const int m = icalrecurrencetype_month_month(r.by_month[i]);
            if (m >= 1 && m <= 12 && !contains(months, m))
                months.push_back(m);
        }
        std::sort(months.begin(), months.end());
        for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            days.push_back({qtWeekday(icalrecurrencetype_day_day_of_week(r.by_day[i])),
                            icalrecurrencetype_day_position(r.by_day[i])});
        }
        if (r.week_start != ICAL_NO_WEEKDAY)
            weekStart = qtWeekday(r.week_start);
        // BYMONTH alone does not name a day, so a yearly rule with BYMONTH=6 and a DTSTART of 15
        // March gives 15 June: the month comes from the rule, the day from DTSTART. The day must
        // match exactly, so a monthly rule from the 31st passes over shorter months and a yearly
        // one from 29 February gives leap years only.
        if (weekNos.empty() && yearDays.empty() && monthDays.empty() && days.empty()) {
            switch (r.freq) {
            case ICAL_YEARLY_RECURRENCE:
                if (months.empty())
                    defaultMonth = start.month();
                defaultMonthDay = start.day();
                break;
            case ICAL_MONTHLY_RECURRENCE:
                defaultMonthDay = start.day();
                break;
            case ICAL_WEEKLY_RECURRENCE:
                defaultWeekday = start.dayOfWeek();
                break;
            default:
                break;
            }
        }
    }

    // Lets the constructor refuse numbered weekdays ("2nd Monday") for frequencies where they mean
    // nothing.
    bool anyOrdinalDay() const
    {
        return std::any_of(days.begin(), days.end(),
                           [](const WeekdayPart& d) { return d.position != 0; });
    }

    // Besides testing single days, this lets both fillers leap over a whole month at once, so it
    // must depend on nothing but the month.
    bool monthAllowed(int month) const
    {
        return (months.empty() || contains(months, month)) &&
               (!defaultMonth || *defaultMonth == month);
    }
};

namespace {

bool inMonthDays(const QDate& d, const std::vector<int>& monthDays)
{
    // The second test counts from the end of the month: the 31st of a 31-day month is 31 - 31 - 1
    // = -1, and so is the 28th in a February of 28 days.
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
    // With weeks from Monday, 1 January 2020 is a Wednesday: 2 days fall in December, 5 in the new
    // year, so week 1 starts on 30 December 2019. 1 January 2021 is a Friday: 4 days fall in
    // December, so week 1 starts on 4 January.
    const int before = (jan1.dayOfWeek() - weekStart + 7) % 7; // days of that week in December
    return before <= 3 ? jan1.addDays(-before) : jan1.addDays(7 - before);
}

bool inWeekNos(const QDate& d, const std::vector<int>& weekNos, int weekStart)
{
    // Days around New Year can belong to a week of the neighbouring year, so the week's year is
    // settled first. 31 December 2019 lies in week 1 of 2020, and as that year has 53 weeks it
    // also matches 1 - 53 - 1 = -53.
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
    // In a 31-day month the 15th is (15 - 1) / 7 + 1 = 3rd of its weekday from the front and -((31
    // - 15) / 7 + 1) = -3 from the back. A position of 0 never matches here; dayMatches() deals
    // with it before calling.
    return position > 0 ? (index - 1) / 7 + 1 == position : -((length - index) / 7 + 1) == position;
}

// The first of the sorted values after `current`.
std::optional<int> later(const std::vector<int>& values, int current)
{
    // Needs sorted values. The search is strictly after `current`, and no result means the caller
    // has to move on to the next larger unit.
    const auto it = std::upper_bound(values.begin(), values.end(), current);
    return it == values.end() ? std::nullopt : std::optional<int>(*it);
}

QDate firstOfNextMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1).addMonths(1);
}

// The grid of a rule finer than weekly: its frequency's unit and the start of DTSTART's unit.
qint64 unitSeconds(icalrecurrencetype_frequency freq)
{
    switch (freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return 1;
    case ICAL_MINUTELY_RECURRENCE:
        return 60;
    case ICAL_HOURLY_RECURRENCE:
        return 3600;
    // Daily rules use this as their real unit. For weekly and coarser ones it serves only to cap
    // the interval in the constructor.
    default:
        return 86400;
    }
}

QDate weekStartOf(const QDate& d, int weekStart)
{
    // Gives the day itself when it already starts a week; the + 7 keeps the remainder from going
    // negative.
    return d.addDays(-((d.dayOfWeek() - weekStart + 7) % 7));
}

} // namespace

// UTC is only a label here, nothing is converted: every day has 86400 seconds and no time is
// missing or repeated. A second of 60 becomes 59, because QTime would be invalid otherwise.
QDateTime RecurrenceIterator::wallClock(icaltimetype t)
{
    return QDateTime(QDate(t.year, t.month, t.day),
                     t.is_date ? QTime(0, 0) : QTime(t.hour, t.minute, std::min(t.second, 59)),
                     QTimeZone::utc());
}

// `like` is a copy, so the fields not written here, such as the zone and the date-only flag, carry
// over from it to the occurrence.
icaltimetype RecurrenceIterator::withWallClock(icaltimetype like, const QDateTime& at)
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

// An interval below 1 becomes 1, without which the fillers would never advance, and a count of 0
// or less means no limit. `lastWall` has to be in the same UTC-labelled wall clock as wallClock()
// gives, since the two are compared directly. `spend` must hold a callable, as the fillers call it
// without a test.
RecurrenceIterator::RecurrenceIterator(const icalrecurrencetype& rule, icaltimetype dtstart,
                                       qint64 interval, QDateTime lastWall,
                                       std::function<void(qint64)> spend)
    : m_parts(std::make_unique<const Parts>(rule, QDate(dtstart.year, dtstart.month, dtstart.day))),
      m_freq(rule.freq), m_count(std::max(rule.count, 0)),
      m_interval(std::clamp<qint64>(interval, 1, longestStepSeconds / unitSeconds(rule.freq))),
      m_start(dtstart), m_lastWall(std::move(lastWall)), m_spend(std::move(spend))
{
    const Parts& parts = *m_parts;
    const QDate first(dtstart.year, dtstart.month, dtstart.day);
    const bool finerThanDaily = m_freq < ICAL_DAILY_RECURRENCE;
    const bool gregorian = !rule.rscale || qstricmp(rule.rscale, "GREGORIAN") == 0;
    // Week numbers mean something only to yearly rules and positions among weekdays only to
    // monthly and yearly ones; a date without a time has no hours to step through.
    const bool positionsMean =
        m_freq == ICAL_MONTHLY_RECURRENCE || m_freq == ICAL_YEARLY_RECURRENCE;
    // The comparisons of frequencies rely on libical's enum running from secondly up to yearly. A
    // refused rule yields nothing at all, not even DTSTART, and the members set below stay
    // unprepared, so next() and skipTo() test m_refused first.
    if (m_freq < ICAL_SECONDLY_RECURRENCE || m_freq > ICAL_YEARLY_RECURRENCE || !first.isValid() ||
        !gregorian || parts.leapMonths ||
        (!parts.weekNos.empty() && m_freq != ICAL_YEARLY_RECURRENCE) ||
        (parts.anyOrdinalDay() && !positionsMean) || (dtstart.is_date && finerThanDaily)) {
        m_refused = true;
        return;
    }
    m_startWall = wallClock(dtstart);
    // The minutes, seconds and times of day a period may give: those named, DTSTART's
    // otherwise. They never change, so they are worked out once.
    const QTime start = m_startWall.time();
    m_minutes = parts.minutes.empty() ? std::vector<int>{start.minute()} : parts.minutes;
    m_seconds = parts.seconds.empty() ? std::vector<int>{start.second()} : parts.seconds;
    if (dtstart.is_date) {
        m_times = {QTime(0, 0)};
    } else {
        const std::vector<int> hours =
            parts.hours.empty() ? std::vector<int>{start.hour()} : parts.hours;
        // Nested loops over sorted lists give ascending times: hours 9, 17 with minutes 0, 30 give
        // 9:00, 9:30, 17:00, 17:30. pickPositions() and the early stop in next() depend on that
        // order.
        for (int h : hours)
            for (int m : m_minutes)
                for (int sec : m_seconds)
                    m_times.emplace_back(h, m, sec);
    }
    // The origin is rounded down to the start of DTSTART's unit. An hourly rule from 10:20 steps
    // through 10:00, 11:00 and so on, and m_minutes adds the 20. A unit is compared with the end
    // by its start, so one that begins before the end is still looked into.
    if (gridFrequency()) {
        m_unitSeconds = unitSeconds(m_freq);
        const QTime t = m_startWall.time();
        QTime originTime(0, 0);
        if (m_freq == ICAL_HOURLY_RECURRENCE)
            originTime = QTime(t.hour(), 0);
        else if (m_freq == ICAL_MINUTELY_RECURRENCE)
            originTime = QTime(t.hour(), t.minute());
        else if (m_freq == ICAL_SECONDLY_RECURRENCE)
            originTime = t;
        m_origin = QDateTime(first, originTime, QTimeZone::utc());
    }
}

RecurrenceIterator::~RecurrenceIterator() = default;

bool RecurrenceIterator::gridFrequency() const
{
    return m_freq <= ICAL_DAILY_RECURRENCE;
}

void RecurrenceIterator::skipTo(icaltimetype wallTime)
{
    // A rule with a count has to be walked from DTSTART, because each occurrence passed over would
    // have used up part of the count.
    if (m_refused || m_count > 0)
        return;
    const QDateTime target = wallClock(wallTime);
    if (!target.isValid() || target <= m_startWall)
        return;
    const QDate from = m_startWall.date(), to = target.date();
    if (gridFrequency()) {
        // Rounds down to a whole number of intervals, so the period holding the target is not
        // missed and the rule's phase is kept. Every 3 days from 1 January with a target of 12
        // January: 11 / 3 = 3 steps, so the walk resumes at 10 January. next() can therefore still
        // return times before the target, and DTSTART still comes first.
        const qint64 periods = m_origin.secsTo(target) / (m_unitSeconds * m_interval);
        m_units = std::max(m_units, periods * m_interval);
        return;
    }
    qint64 periods = 0;
    switch (m_freq) {
    case ICAL_YEARLY_RECURRENCE:
        periods = to.year() - from.year();
        break;
    case ICAL_MONTHLY_RECURRENCE:
        periods = (qint64(to.year()) * 12 + to.month()) - (qint64(from.year()) * 12 + from.month());
        break;
    default:
        // Counted from the start of DTSTART's week, as the weekly periods are, not from DTSTART
        // itself.
        periods = weekStartOf(from, m_parts->weekStart).daysTo(to) / 7;
        break;
    }
    // Every 2 years from 2020 with a target in 2025 gives 5 / 2 * 2 = 4, so 2024. The maximum
    // keeps a call with an earlier target from moving the walk back.
    m_period = std::max(m_period, periods / m_interval * m_interval);
}

// The parts narrow each other: a day has to pass every one that is given, whatever the frequency.
bool RecurrenceIterator::dayMatches(const QDate& d) const
{
    const Parts& parts = *m_parts;
    if (!parts.monthAllowed(d.month()))
        return false;
    if (parts.defaultMonthDay && d.day() != *parts.defaultMonthDay)
        return false;
    if (parts.defaultWeekday && d.dayOfWeek() != *parts.defaultWeekday)
        return false;
    if (!parts.weekNos.empty() && !inWeekNos(d, parts.weekNos, parts.weekStart))
        return false;
    if (!parts.yearDays.empty() && !inYearDays(d, parts.yearDays))
        return false;
    if (!parts.monthDays.empty() && !inMonthDays(d, parts.monthDays))
        return false;
    // A position counts within the month for monthly rules and yearly ones that name months,
    // within the year for other yearly ones; within a week number it means nothing.
    const bool withinMonth = m_freq == ICAL_MONTHLY_RECURRENCE || !parts.months.empty();
    return parts.days.empty() ||
           std::any_of(parts.days.begin(), parts.days.end(), [&](const WeekdayPart& p) {
               return p.weekday == d.dayOfWeek() && (p.position == 0 || !parts.weekNos.empty() ||
                                                     atPosition(d, p.position, withinMonth));
           });
}

// Positions count from 1, or from the end when negative, so `set` must be in time order. Of 5
// entries, positions 1, -1 and -5 mean indexes 0, 4 and 0; sorting and removing duplicates leaves
// 0 and 4, each occurrence once and in order. Positions outside the set are ignored, which can
// leave it empty.
void RecurrenceIterator::pickPositions(std::vector<QDateTime>& set) const
{
    const std::vector<int>& setPos = m_parts->setPos;
    if (setPos.empty())
        return;
    const qint64 size = qint64(set.size());
    std::vector<qint64> indexes;
    for (int p : setPos) {
        const qint64 i = p > 0 ? p - 1 : size + p;
        if (p != 0 && i >= 0 && i < size)
            indexes.push_back(i);
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::vector<QDateTime> picked;
    for (qint64 i : indexes)
        picked.push_back(set[size_t(i)]);
    set = std::move(picked);
}

// Goes through periods until one gives occurrences, replaces m_pending with them and returns true.
// False means that the end or the last supported year was passed. m_period counts years, months or
// weeks from the one holding DTSTART.
bool RecurrenceIterator::fillFromCalendarPeriod()
{
    const QDate start = m_startWall.date();
    for (;;) {
        QDate first, last;
        switch (m_freq) {
        case ICAL_YEARLY_RECURRENCE: {
            const qint64 year = start.year() + m_period;
            if (year > 9999)
                return false;
            first = QDate(int(year), 1, 1);
            last = QDate(int(year), 12, 31);
            break;
        }
        case ICAL_MONTHLY_RECURRENCE: {
            // Months are counted from 0 so that division splits them cleanly: November 2023 plus 3
            // is 2023 * 12 + 10 + 3 = 24289, which is year 2024, remainder 1, so February.
            const qint64 month = qint64(start.year()) * 12 + (start.month() - 1) + m_period;
            if (month / 12 > 9999)
                return false;
            first = QDate(int(month / 12), int(month % 12) + 1, 1);
            last = QDate(first.year(), first.month(), first.daysInMonth());
            break;
        }
        default:
            if (m_period > 9999 * 53)
                return false;
            first = weekStartOf(start, m_parts->weekStart).addDays(7 * m_period);
            last = first.addDays(6);
            break;
        }
        // Only the period's first day is compared; days and times after the end within the last
        // period are cut off by next().
        if (!first.isValid() || first > m_lastWall.date())
            return false;
        // Has to happen before the `continue`s below, or a period without matches would be looked
        // at forever.
        m_period += m_interval;
        std::vector<QDate> days;
        qint64 looked = 0;
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            if (!m_parts->monthAllowed(d.month())) {
                // Lands on the month's last day, and the loop's own step then enters the next
                // month. Days jumped over are not counted as work.
                d = QDate(d.year(), d.month(), d.daysInMonth()); // the month's other days too
                continue;
            }
            ++looked;
            if (dayMatches(d))
                days.push_back(d);
        }
        // A leap year looked at in full costs 1 + 366 / 64 = 6, a week 1. Even a period with no
        // allowed month costs 1, so long empty stretches are still reported.
        m_spend(1 + looked / daysPerStep);
        if (days.empty())
            continue;
        // Reported before the set is built, so the callback hears of a large one ahead of the
        // memory being taken.
        m_spend(qint64(days.size()) * qint64(m_times.size()));
        std::vector<QDateTime> set;
        set.reserve(days.size() * m_times.size());
        for (const QDate& d : days)
            for (const QTime& t : m_times)
                set.emplace_back(d, t, QTimeZone::utc());
        pickPositions(set);
        if (set.empty())
            continue;
        m_pending = std::move(set);
        return true;
    }
}

// Moves to the first unit of the grid at or after `target`: the units between all lie in the
// day, hour or minute that was found not to match.
void RecurrenceIterator::jumpGridTo(const QDateTime& target)
{
    const qint64 step = m_unitSeconds * m_interval;
    // Rounds up: with steps of 3 days and a target 7 days after the origin, 3 steps lead to day 9.
    // The maximum moves at least one interval on, so the loop that called makes progress, and
    // m_units stays a multiple of the interval.
    const qint64 steps = (m_origin.secsTo(target) + step - 1) / step;
    m_units = std::max(m_units + m_interval, steps * m_interval);
}

// Tests run from the day down to the second, so that a mismatch skips the largest stretch
// possible. After each jump they start over from the day, because the interval may have carried
// the walk past the target into another hour, day or month.
bool RecurrenceIterator::fillFromGridPeriod()
{
    const Parts& parts = *m_parts;
    for (;;) {
        const QDateTime at = m_origin.addSecs(m_units * m_unitSeconds);
        if (!at.isValid() || at > m_lastWall || at.date().year() > 9999)
            return false;
        m_spend(1);
        const QDate d = at.date();
        const QTime t = at.time();
        if (!dayMatches(d)) {
            jumpGridTo(QDateTime(parts.monthAllowed(d.month()) ? d.addDays(1) : firstOfNextMonth(d),
                                 QTime(0, 0), QTimeZone::utc()));
            continue;
        }
        // A time of day left out moves on to the next one the rule names.
        const QDateTime hour(d, QTime(t.hour(), 0), QTimeZone::utc());
        // A part filters here when the frequency steps through its unit or a finer one; otherwise
        // it has already been expanded into m_times, m_minutes or m_seconds.
        if (m_freq <= ICAL_HOURLY_RECURRENCE && !parts.hours.empty() &&
            !contains(parts.hours, t.hour())) {
            const auto next = later(parts.hours, t.hour());
            // With hours 9 and 17, 10:00 jumps to 17:00, but 18:00 only to the next midnight, as
            // that next day has yet to pass dayMatches().
            jumpGridTo(next ? hour.addSecs(3600 * (*next - t.hour()))
                            : QDateTime(d.addDays(1), QTime(0, 0), QTimeZone::utc()));
            continue;
        }
        if (m_freq <= ICAL_MINUTELY_RECURRENCE && !parts.minutes.empty() &&
            !contains(parts.minutes, t.minute())) {
            const auto next = later(parts.minutes, t.minute());
            // With minutes 0 and 30, 10:10 goes on to 10:30 and 10:45 to 11:00, where the hour is
            // tested again.
            jumpGridTo(hour.addSecs(next ? 60 * *next : 3600));
            continue;
        }
        if (m_freq == ICAL_SECONDLY_RECURRENCE && !parts.seconds.empty() &&
            !contains(parts.seconds, t.second())) {
            const QDateTime minute = hour.addSecs(60 * t.minute());
            const auto next = later(parts.seconds, t.second());
            jumpGridTo(minute.addSecs(next ? *next : 60));
            continue;
        }
        // The unit is used up from here on, even if pickPositions() leaves nothing of it.
        m_units += m_interval;
        std::vector<QDateTime> set;
        switch (m_freq) {
        case ICAL_DAILY_RECURRENCE:
            m_spend(qint64(m_times.size()));
            for (const QTime& time : m_times)
                set.emplace_back(d, time, QTimeZone::utc());
            break;
        case ICAL_HOURLY_RECURRENCE:
            m_spend(qint64(m_minutes.size() * m_seconds.size()));
            for (int m : m_minutes)
                for (int s : m_seconds)
                    set.emplace_back(d, QTime(t.hour(), m, s), QTimeZone::utc());
            break;
        case ICAL_MINUTELY_RECURRENCE:
            for (int s : m_seconds)
                set.emplace_back(d, QTime(t.hour(), t.minute(), s), QTimeZone::utc());
            break;
        default:
            set.push_back(at);
            break;
        }
        pickPositions(set);
        if (set.empty())
            continue;
        m_pending = std::move(set);
        return true;
    }
}

// After the end, and for a refused rule, each call returns the null time.
icaltimetype RecurrenceIterator::next()
{
    if (m_refused || m_done)
        return icaltime_null_time();
    if (m_emitted == 0) {
        // DTSTART is always the first occurrence, whether the rule gives it or not.
        m_emitted = 1;
        // DTSTART counts towards the limit, so a count of 1 ends here.
        m_done = m_count == 1;
        return m_start;
    }
    for (;;) {
        while (m_nextPending < m_pending.size()) {
            const QDateTime t = m_pending[m_nextPending++];
            // The first period is expanded whole and may reach back before DTSTART: with month
            // days 1 and 15 and a start on the 10th, the 1st is dropped here. DTSTART itself was
            // already returned, so an equal time is dropped as well.
            if (t <= m_startWall)
                continue;
            // Pending times ascend and later periods lie further on, so the first one past the end
            // finishes the whole walk.
            if (t > m_lastWall) {
                m_done = true;
                return icaltime_null_time();
            }
            ++m_emitted;
            m_done = m_count > 0 && m_emitted >= m_count;
            return withWallClock(m_start, t);
        }
        m_pending.clear();
        // The index has to go back to 0 along with the clearing, or the first entries of the next
        // set would be passed over.
        m_nextPending = 0;
        if (!(gridFrequency() ? fillFromGridPeriod() : fillFromCalendarPeriod())) {
            m_done = true;
            return icaltime_null_time();
        }
    }
}

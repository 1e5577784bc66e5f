#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <libical/ical.h>

#include <functional>
#include <memory>
#include <vector>

// The occurrences of one RRULE in the event's wall time, in time order, DTSTART first, as
// RFC 5545 expands them: a period of the rule's frequency at a time (a year, month, week, day,
// hour, minute or second, every INTERVAL-th), the days and times its BY-parts select within
// it, of those the positions BYSETPOS picks. libical's own expansion gets several rules wrong
// (month days of yearly rules, positions under daily and weekly ones, the first match of
// seconds and minutes) and steps through every second of a rule finer than daily, so it is not
// used here. Days, hours and minutes that a rule's BY-parts leave out are passed over whole,
// so a rule costs what its occurrences cost, not its frequency.
//
// Calendars come from subscriptions, so a rule is outside input: every step is paid for
// through `spend` before it is taken, which may throw to stop the rule.
class RecurrenceIterator {
public:
    // `interval` is the rule's INTERVAL as written (libical keeps only 16 bits of it);
    // `lastWall` the last wall time anyone will ask about (also UNTIL's, as a wall time no
    // earlier than it), in the naive clock the iterator counts in: QDateTime in UTC standing
    // for the event's wall time. COUNT counts DTSTART as the first occurrence.
    RecurrenceIterator(const icalrecurrencetype& rule, icaltimetype dtstart, qint64 interval,
                       QDateTime lastWall, std::function<void(qint64)> spend);
    ~RecurrenceIterator();
    RecurrenceIterator(const RecurrenceIterator&) = delete;
    RecurrenceIterator& operator=(const RecurrenceIterator&) = delete;

    // Whether the rule is refused as beyond what can be expanded correctly (an unknown
    // calendar scale, leap months, positions where they mean nothing); then next() gives
    // nothing.
    bool refused() const { return m_refused; }

    // Moves the start to shortly before `wallTime` for a rule without COUNT, keeping the
    // phase of its interval. Without effect for a rule with COUNT, which counts from DTSTART.
    void skipTo(icaltimetype wallTime);

    // The next occurrence, or a null time at the end.
    icaltimetype next();

    // The same wall time as a naive QDateTime, and back with the other fields of `like`.
    static QDateTime wallClock(icaltimetype t);
    static icaltimetype withWallClock(icaltimetype like, const QDateTime& at);

private:
    struct Parts;

    bool gridFrequency() const;
    bool dayMatches(const QDate& d) const;
    void pickPositions(std::vector<QDateTime>& set) const;
    // The occurrences of the next period, and the period after it made current.
    bool fillFromCalendarPeriod();
    bool fillFromGridPeriod();
    void jumpGridTo(const QDateTime& target);

    std::unique_ptr<const Parts> m_parts;
    icalrecurrencetype_frequency m_freq;
    int m_count;
    qint64 m_interval;
    icaltimetype m_start;
    QDateTime m_startWall;
    std::vector<int> m_minutes;
    std::vector<int> m_seconds;
    std::vector<QTime> m_times; // of an occurrence day
    QDateTime m_lastWall;
    std::function<void(qint64)> m_spend;
    bool m_refused = false;
    bool m_done = false;
    int m_emitted = 0;

    // Yearly, monthly and weekly rules: periods counted from DTSTART's.
    qint64 m_period = 0;
    // Daily rules and finer: units of the frequency counted from DTSTART's unit.
    QDateTime m_origin;
    qint64 m_unitSeconds = 0;
    qint64 m_units = 0;

    std::vector<QDateTime> m_pending; // the rest of the current period's set
    size_t m_nextPending = 0;
};

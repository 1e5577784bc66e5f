#pragma once

#include <QtGlobal>

#include <libical/ical.h>

#include <memory>
#include <utility>
#include <vector>

// The occurrences of one RRULE in the event's wall time, in time order, with the work each
// step may cost known before it is taken. Calendars come from subscriptions, so a rule is
// outside input: libical expands a rule finer than daily one second, minute or hour at a time,
// and a rule whose BY-parts leave months between occurrences would keep it inside one call
// for minutes. Such rules are refused before libical is asked. Yearly rules that libical gets
// wrong or does not take (week numbers, year days within months, positions among times) are
// expanded here, a year at a time.
class RecurrenceIterator {
public:
    // `lastYear` is the last year anyone will ask about: a yearly rule that finds nothing
    // stops there.
    RecurrenceIterator(const icalrecurrencetype& rule, icaltimetype dtstart, int lastYear);
    ~RecurrenceIterator();
    RecurrenceIterator(const RecurrenceIterator&) = delete;
    RecurrenceIterator& operator=(const RecurrenceIterator&) = delete;

    // Whether the rule is refused as more work than any real calendar needs (or as beyond
    // what can be expanded correctly); then next() gives nothing.
    bool refused() const { return m_refused; }

    // The work one call of next() may cost, in the units of a calendar's budget.
    qint64 stepCost() const { return m_stepCost; }
    // The work already done to learn about the rule, in the same units.
    qint64 planCost() const { return m_planCost; }
    // The work next() did beyond stepCost() since the last call (years looked through for a
    // yearly rule expanded here), and starts counting again.
    qint64 takeExtraWork() { return std::exchange(m_extraWork, 0); }

    // Moves the start to shortly before `wallTime` for a rule without COUNT, keeping the
    // phase of its interval. Without effect for a rule with COUNT, which counts from DTSTART.
    void skipTo(icaltimetype wallTime);

    // The next occurrence, or a null time at the end. An occurrence that does not fall on the
    // days the rule names (libical has slips there) is given as a null time with `rejected`
    // set, so the caller can count the step and go on.
    icaltimetype next(bool* rejected);

private:
    struct Parts;

    bool matchesDays(icaltimetype t) const;
    void planSubDaily();
    std::vector<icaltimetype> yearSet(int year) const;
    icaltimetype nextOfYears();

    icalrecurrencetype m_rule;
    std::unique_ptr<const Parts> m_parts;
    icaltimetype m_start;
    int m_lastYear;
    bool m_refused = false;
    bool m_ownYearly = false;
    qint64 m_stepCost = 1;
    qint64 m_planCost = 1;
    qint64 m_extraWork = 0;
    icalrecur_iterator* m_libical = nullptr;

    // The yearly expansion done here.
    int m_year = 0;
    std::vector<icaltimetype> m_pending; // the rest of the current year's set
    size_t m_nextPending = 0;
    int m_emitted = 0;
};

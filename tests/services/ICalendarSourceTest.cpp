#include "services/ICalendarSource.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

const QTimeZone berlin("Europe/Berlin");

QDateTime berlinTime(const char* iso)
{
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return QDateTime(t.date(), t.time(), berlin);
}

// A calendar of the given lines between BEGIN:VCALENDAR and END:VCALENDAR.
QByteArray calendar(const QByteArray& body)
{
    QByteArray text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:test\n" + body + "END:VCALENDAR\n";
    return text.replace("\n", "\r\n");
}

// The starts (UTC, ISO) of the occurrences in a window of a week from 2025-03-27 08:00 Berlin,
// across the change to summer time on 2025-03-30.
QStringList starts(const QByteArray& ics)
{
    const ICalendarSource::Query query{
        berlinTime("2025-03-27T08:00:00"), berlinTime("2025-04-03T08:00:00"), berlin, {}};
    QStringList out;
    for (const CalendarOccurrence& o : ICalendarSource::occurrences(ics, std::nullopt, query))
        out.append(o.start.toUTC().toString(Qt::ISODate));
    return out;
}

TEST(ICalendarSourceTest, RecurrencesAndTimeZones)
{
    const QByteArray outlookZone = "BEGIN:VTIMEZONE\nTZID:W. Europe Standard Time\n"
                                   "BEGIN:STANDARD\nDTSTART:16011028T030000\n"
                                   "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\n"
                                   "TZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\n"
                                   "BEGIN:DAYLIGHT\nDTSTART:16010325T020000\n"
                                   "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\n"
                                   "TZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:DAYLIGHT\n"
                                   "END:VTIMEZONE\n";
    const struct {
        const char* name;
        QByteArray ics;
        QStringList expected;
    } cases[] = {
        {"a daily series keeps its wall time across the change to summer time",
         calendar("BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/Berlin:20240101T090000\n"
                  "RRULE:FREQ=DAILY;INTERVAL=2\nEND:VEVENT\n"),
         {"2025-03-28T08:00:00Z", "2025-03-30T07:00:00Z", "2025-04-01T07:00:00Z"}},
        {"a zone the file defines under a name of its own",
         calendar(outlookZone +
                  "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=W. Europe Standard Time:20250331T100000\n"
                  "END:VEVENT\n"),
         {"2025-03-31T08:00:00Z"}},
        {"an unknown zone and a floating time are the user's zone",
         calendar("BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Nowhere/Special:20250331T100000\nEND:VEVENT\n"
                  "BEGIN:VEVENT\nUID:b\nDTSTART:20250328T100000\nEND:VEVENT\n"),
         {"2025-03-31T08:00:00Z", "2025-03-28T09:00:00Z"}},
        {"a count ends the series",
         calendar("BEGIN:VEVENT\nUID:a\nDTSTART:20250326T120000Z\nRRULE:FREQ=DAILY;COUNT=3\n"
                  "END:VEVENT\n"),
         {"2025-03-27T12:00:00Z", "2025-03-28T12:00:00Z"}},
        {"until ends the series",
         calendar("BEGIN:VEVENT\nUID:a\nDTSTART:20250301T120000Z\n"
                  "RRULE:FREQ=DAILY;UNTIL=20250328T120000Z\nEND:VEVENT\n"),
         {"2025-03-27T12:00:00Z", "2025-03-28T12:00:00Z"}},
        {"a rule repeating every few hours since long ago keeps its phase",
         calendar("BEGIN:VEVENT\nUID:a\nDTSTART:20240101T010000Z\n"
                  "RRULE:FREQ=HOURLY;INTERVAL=50\nEND:VEVENT\n"),
         {"2025-03-28T03:00:00Z", "2025-03-30T05:00:00Z", "2025-04-01T07:00:00Z"}},
        {"extra dates, an excluded time and an excluded whole day",
         calendar("BEGIN:VEVENT\nUID:a\nDTSTART:20250327T120000Z\nRRULE:FREQ=DAILY;COUNT=5\n"
                  "RDATE:20250329T180000Z\nEXDATE:20250328T120000Z\n"
                  "EXDATE;VALUE=DATE:20250330\nEND:VEVENT\n"),
         {"2025-03-27T12:00:00Z", "2025-03-29T12:00:00Z", "2025-03-29T18:00:00Z",
          "2025-03-31T12:00:00Z"}},
        {"a weekly all-day series; days start at the user's midnight",
         calendar("BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20250103\nRRULE:FREQ=WEEKLY\n"
                  "END:VEVENT\n"),
         {"2025-03-27T23:00:00Z"}},
        {"an event that lasts through the window's start is included",
         calendar("BEGIN:VEVENT\nUID:a\nDTSTART:20250327T060000Z\nDURATION:PT2H\nEND:VEVENT\n"
                  "BEGIN:VEVENT\nUID:b\nDTSTART:20250327T050000Z\nDURATION:PT1H\nEND:VEVENT\n"),
         {"2025-03-27T06:00:00Z"}},
        {"several calendars in one file",
         calendar("BEGIN:VEVENT\nUID:a\nDTSTART:20250328T100000Z\nEND:VEVENT\n") +
             calendar("BEGIN:VEVENT\nUID:b\nDTSTART:20250329T100000Z\nEND:VEVENT\n"),
         {"2025-03-28T10:00:00Z", "2025-03-29T10:00:00Z"}},
        {"an event without a start is skipped", calendar("BEGIN:VEVENT\nUID:a\nEND:VEVENT\n"), {}},
        {"not a calendar", "this is not iCalendar data", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(starts(c.ics), c.expected) << c.name;
}

TEST(ICalendarSourceTest, MovedOccurrenceReplacesThePlannedOne)
{
    // The override moves Saturday's occurrence out of the window and Monday's into Friday.
    const QByteArray ics =
        calendar("BEGIN:VEVENT\nUID:s\nSUMMARY:Series\nDTSTART:20250327T120000Z\n"
                 "RRULE:FREQ=DAILY;COUNT=5\nEND:VEVENT\n"
                 "BEGIN:VEVENT\nUID:s\nRECURRENCE-ID:20250329T120000Z\nSUMMARY:Moved away\n"
                 "DTSTART:20250410T120000Z\nEND:VEVENT\n"
                 "BEGIN:VEVENT\nUID:s\nRECURRENCE-ID:20250331T120000Z\nSUMMARY:Moved in\n"
                 "DTSTART:20250328T150000Z\nEND:VEVENT\n");
    const ICalendarSource::Query query{
        berlinTime("2025-03-27T08:00:00"), berlinTime("2025-04-03T08:00:00"), berlin, {}};
    QStringList found;
    for (const CalendarOccurrence& o : ICalendarSource::occurrences(ics, std::nullopt, query))
        found.append(o.title.value_or(QString()) + QLatin1Char(' ') +
                     o.start.toUTC().toString(Qt::ISODate) + QLatin1Char(' ') + o.id.value_or(""));
    EXPECT_EQ(found, (QStringList{
                         "Series 2025-03-27T12:00:00Z s/20250327T120000Z",
                         "Series 2025-03-28T12:00:00Z s/20250328T120000Z",
                         "Moved in 2025-03-28T15:00:00Z s/20250331T120000Z",
                         "Series 2025-03-30T12:00:00Z s/20250330T120000Z",
                     }));
}

} // namespace

TEST(ICalendarSourceTest, HostileFilesAreSkippedWithinTheirBudget)
{
    const QByteArray minuteZone =
        "BEGIN:VTIMEZONE\nTZID:Every Minute\nBEGIN:STANDARD\nDTSTART:16010101T000000\n"
        "RRULE:FREQ=MINUTELY\nTZOFFSETFROM:+0000\nTZOFFSETTO:+0100\nEND:STANDARD\n"
        "END:VTIMEZONE\n";
    QByteArray exdates = "BEGIN:VEVENT\nUID:x\nDTSTART:20200101T090000Z\nRRULE:FREQ=DAILY\n";
    for (int i = 0; i < 10000; ++i)
        exdates +=
            "EXDATE;VALUE=DATE:" + QDate(2020, 1, 1).addDays(i).toString("yyyyMMdd").toLatin1() +
            "\n";
    exdates += "END:VEVENT\n";
    QByteArray rules;
    for (int e = 0; e < 100; ++e) {
        rules += "BEGIN:VEVENT\nUID:r" + QByteArray::number(e) + "\nDTSTART:19000101T000000Z\n";
        for (int r = 0; r < 10; ++r)
            rules += "RRULE:FREQ=MINUTELY;COUNT=99999;BYSECOND=" + QByteArray::number(r) + "\n";
        rules += "END:VEVENT\n";
    }
    // Each ends at once: skipped whole when it is over its budget, else read (the excluded
    // days cover the whole window).
    const struct {
        const char* name;
        QByteArray ics;
        bool skipped = true;
    } cases[] = {
        {"a zone that changes every minute since 1601",
         calendar(minuteZone +
                  "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Every Minute:20250331T100000\nEND:VEVENT\n")},
        {"ten thousand excluded days", calendar(exdates), false},
        {"a hundred events of ten rules that cannot skip ahead", calendar(rules)},
        {"one line of 30 MB", calendar("BEGIN:VEVENT\nUID:a\nDTSTART:20250331T100000Z\nSUMMARY:" +
                                       QByteArray(30 * 1024 * 1024, 'x') + "\nEND:VEVENT\n")},
    };
    const ICalendarSource::Query query{
        berlinTime("2025-03-27T08:00:00"), berlinTime("2025-04-03T08:00:00"), berlin, {}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList skipped;
        EXPECT_TRUE(
            ICalendarSource::occurrences(c.ics, QString("Hostile"), query, &skipped).empty());
        EXPECT_EQ(skipped, c.skipped ? QStringList{"Hostile"} : QStringList{});
    }

    // A daily series from years ago stays well inside.
    EXPECT_EQ(starts(calendar("BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/Berlin:20000101T090000\n"
                              "RRULE:FREQ=DAILY\nEXDATE;VALUE=DATE:20250328\nEND:VEVENT\n"))
                  .size(),
              6);
}

namespace {

struct RuleResult {
    QStringList starts; // wall times in the event's zone, after DTSTART
    QStringList skipped;
};

// The occurrences of one rule from DTSTART 1997-09-02 09:00 (a Tuesday) until 2011, read in
// Berlin; DTSTART itself left out, as published occurrence lists start after it.
RuleResult ruleOccurrences(const QByteArray& rule, const QByteArray& tzid = {})
{
    const QTimeZone eventZone = tzid.isEmpty() ? QTimeZone::utc() : QTimeZone(tzid);
    const QByteArray dtstart =
        tzid.isEmpty() ? "DTSTART:19970902T090000Z" : "DTSTART;TZID=" + tzid + ":19970902T090000";
    const QByteArray ics = calendar("BEGIN:VEVENT\nUID:r\nSUMMARY:Rule\n" + dtstart +
                                    "\nRRULE:" + rule + "\nEND:VEVENT\n");
    const QDateTime from = QDateTime(QDate(1997, 9, 2), QTime(9, 0, 1), eventZone);
    const ICalendarSource::Query query{
        from, QDateTime(QDate(2011, 1, 1), QTime(0, 0), berlin), berlin, {}};
    RuleResult result;
    for (const CalendarOccurrence& o :
         ICalendarSource::occurrences(ics, QString("Rules"), query, &result.skipped))
        result.starts.append(o.start.toTimeZone(eventZone).toString("yyyy-MM-ddTHH:mm ddd"));
    return result;
}

} // namespace

TEST(ICalendarSourceTest, RulesGiveTheirPublishedOccurrences)
{
    const struct {
        const char* rule;
        QStringList expected; // the first occurrences after DTSTART
    } cases[] = {
        // Everyday rules.
        {"FREQ=MONTHLY;COUNT=3;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
         {"1997-09-30T09:00 Tue", "1997-10-31T09:00 Fri", "1997-11-28T09:00 Fri"}},
        {"FREQ=YEARLY;COUNT=3;BYMONTH=11;BYDAY=4TH",
         {"1997-11-27T09:00 Thu", "1998-11-26T09:00 Thu", "1999-11-25T09:00 Thu"}},
        {"FREQ=WEEKLY;COUNT=3;INTERVAL=2;BYDAY=TU",
         {"1997-09-16T09:00 Tue", "1997-09-30T09:00 Tue"}},
        {"FREQ=MONTHLY;COUNT=3;BYMONTHDAY=31",
         {"1997-10-31T09:00 Fri", "1997-12-31T09:00 Wed", "1998-01-31T09:00 Sat"}},
        {"FREQ=DAILY;COUNT=4;BYDAY=MO,TU,WE,TH,FR",
         {"1997-09-03T09:00 Wed", "1997-09-04T09:00 Thu", "1997-09-05T09:00 Fri"}},
        {"FREQ=MONTHLY;COUNT=3;BYDAY=-1FR",
         {"1997-09-26T09:00 Fri", "1997-10-31T09:00 Fri", "1997-11-28T09:00 Fri"}},
        {"FREQ=YEARLY;COUNT=3", {"1998-09-02T09:00 Wed", "1999-09-02T09:00 Thu"}},
        {"FREQ=YEARLY;COUNT=3;BYMONTH=3;BYDAY=TH;BYSETPOS=2",
         {"1998-03-12T09:00 Thu", "1999-03-11T09:00 Thu", "2000-03-09T09:00 Thu"}},
        {"FREQ=YEARLY;COUNT=3;BYMONTH=1,3;BYDAY=1TU,-1TH",
         {"1998-01-06T09:00 Tue", "1998-01-29T09:00 Thu", "1998-03-03T09:00 Tue"}},
        {"FREQ=YEARLY;COUNT=4;BYYEARDAY=-365,-266,-166,-1",
         {"1997-12-31T09:00 Wed", "1998-01-01T09:00 Thu", "1998-04-10T09:00 Fri",
          "1998-07-19T09:00 Sun"}},
        {"FREQ=DAILY;INTERVAL=2;COUNT=3;BYMONTH=1,3",
         {"1998-01-02T09:00 Fri", "1998-01-04T09:00 Sun", "1998-01-06T09:00 Tue"}},
        // Finer than daily, with occurrences close enough together.
        {"FREQ=HOURLY;COUNT=3;BYMONTH=1,3",
         {"1998-01-01T00:00 Thu", "1998-01-01T01:00 Thu", "1998-01-01T02:00 Thu"}},
        {"FREQ=MINUTELY;COUNT=3;BYHOUR=6,18",
         {"1997-09-02T18:00 Tue", "1997-09-02T18:01 Tue", "1997-09-02T18:02 Tue"}},
        // Week numbers: on the weekday named, in the week named, of every year that has it.
        {"FREQ=YEARLY;COUNT=3;BYWEEKNO=1;BYDAY=MO",
         {"1997-12-29T09:00 Mon", "1999-01-04T09:00 Mon", "2000-01-03T09:00 Mon"}},
        {"FREQ=YEARLY;COUNT=3;BYWEEKNO=53;BYDAY=MO",
         {"1998-12-28T09:00 Mon", "2004-12-27T09:00 Mon", "2009-12-28T09:00 Mon"}},
        {"FREQ=YEARLY;COUNT=3;BYWEEKNO=-1;BYDAY=SU",
         {"1997-12-28T09:00 Sun", "1999-01-03T09:00 Sun", "2000-01-02T09:00 Sun"}},
        {"FREQ=YEARLY;COUNT=3;BYWEEKNO=52;BYDAY=SU",
         {"1997-12-28T09:00 Sun", "1998-12-27T09:00 Sun", "2000-01-02T09:00 Sun"}},
        {"FREQ=YEARLY;COUNT=3;BYWEEKNO=20",
         {"1998-05-11T09:00 Mon", "1998-05-12T09:00 Tue", "1998-05-13T09:00 Wed"}},
        // Positions among the times of a year, and year days within months.
        {"FREQ=YEARLY;COUNT=3;BYMONTHDAY=15;BYHOUR=6,18;BYSETPOS=3,-3",
         {"1997-11-15T18:00 Sat", "1998-02-15T06:00 Sun", "1998-11-15T18:00 Sun"}},
        {"FREQ=YEARLY;COUNT=4;BYMONTH=4,7;BYYEARDAY=1,100,200,365",
         {"1998-04-10T09:00 Fri", "1998-07-19T09:00 Sun", "1999-04-10T09:00 Sat",
          "1999-07-19T09:00 Mon"}},
        {"FREQ=YEARLY;UNTIL=19990101T000000Z;BYWEEKNO=1;BYDAY=MO", {"1997-12-29T09:00 Mon"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const RuleResult result = ruleOccurrences(c.rule);
        EXPECT_EQ(result.starts.mid(0, int(c.expected.size())), c.expected);
        EXPECT_TRUE(result.skipped.isEmpty());
    }
}

TEST(ICalendarSourceTest, WeekdaysAreTheEventsOwnInItsZone)
{
    // 09:00 in Tokyo is the evening before in Berlin: the rule's Mondays are Tokyo's.
    const RuleResult result = ruleOccurrences("FREQ=WEEKLY;COUNT=3;BYDAY=MO", "Asia/Tokyo");
    EXPECT_EQ(result.starts, (QStringList{"1997-09-08T09:00 Mon", "1997-09-15T09:00 Mon",
                                          "1997-09-22T09:00 Mon"}));
}

TEST(ICalendarSourceTest, CostlyOrOddRulesAreSkippedWithTheCalendarNamed)
{
    const char* rules[] = {
        "FREQ=SECONDLY;COUNT=3;BYMONTH=1,3",
        "FREQ=MINUTELY;COUNT=4;BYYEARDAY=-365,-266,-166,-1",
        "FREQ=SECONDLY;BYDAY=MO",
        "FREQ=MINUTELY;BYMONTH=2",
        "FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30", // never comes
        "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30",
        "FREQ=HOURLY;BYYEARDAY=-1",
        "FREQ=HOURLY;INTERVAL=5;BYDAY=MO",
        "FREQ=MONTHLY;BYWEEKNO=20",
        "FREQ=DAILY;COUNT=2000000",
    };
    for (const char* rule : rules) {
        SCOPED_TRACE(rule);
        QElapsedTimer timer;
        timer.start();
        const RuleResult result = ruleOccurrences(rule);
        EXPECT_LT(timer.elapsed(), 1000); // a budget, far above the few milliseconds it takes
        EXPECT_TRUE(result.starts.isEmpty());
        EXPECT_EQ(result.skipped, QStringList{"Rules"});
    }
}

TEST(ICalendarSourceTest, YearlyRulesThatNeverComeCostTheirFilesBudget)
{
    // A thousand series from the year 1 whose week 53 never falls in February: looked for year
    // by year, each costs a little, together more than any real calendar.
    QByteArray events;
    for (int e = 0; e < 1000; ++e)
        events += "BEGIN:VEVENT\nUID:y" + QByteArray::number(e) +
                  "\nDTSTART:00010101T090000Z\nRRULE:FREQ=YEARLY;COUNT=2;BYWEEKNO=53;BYMONTH=2\n"
                  "END:VEVENT\n";
    QStringList skipped;
    QElapsedTimer timer;
    timer.start();
    const ICalendarSource::Query query{
        berlinTime("2025-03-27T08:00:00"), berlinTime("2025-04-03T08:00:00"), berlin, {}};
    EXPECT_TRUE(
        ICalendarSource::occurrences(calendar(events), QString("Years"), query, &skipped).empty());
    EXPECT_EQ(skipped, QStringList{"Years"});
    // Unbounded this is half a minute of work; the file's budget stops it in about a second.
    EXPECT_LT(timer.elapsed(), 10000);
}

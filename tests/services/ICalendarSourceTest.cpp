#include "services/ICalendarSource.h"
#include "services/ICalendarSourceDetail.h"

#include "ScopedEnv.h"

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

// The zone Outlook writes for central Europe: its rules start in 1601.
const QByteArray outlookZone = "BEGIN:VTIMEZONE\nTZID:W. Europe Standard Time\n"
                               "BEGIN:STANDARD\nDTSTART:16011028T030000\n"
                               "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\n"
                               "TZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\n"
                               "BEGIN:DAYLIGHT\nDTSTART:16010325T020000\n"
                               "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\n"
                               "TZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:DAYLIGHT\n"
                               "END:VTIMEZONE\n";

TEST(ICalendarSourceTest, RecurrencesAndTimeZones)
{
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
// Berlin; DTSTART itself left out, as published occurrence lists start after it. Seconds show
// where there are any.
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
         ICalendarSource::occurrences(ics, QString("Rules"), query, &result.skipped)) {
        const QDateTime at = o.start.toTimeZone(eventZone);
        result.starts.append(
            at.toString(at.time().second() ? "yyyy-MM-ddTHH:mm:ss ddd" : "yyyy-MM-ddTHH:mm ddd"));
    }
    return result;
}

std::string joined(const QStringList& list)
{
    return list.join(QStringLiteral(", ")).toStdString();
}

} // namespace

// Each rule's occurrences as RFC 5545 gives them. DTSTART is always the first occurrence and
// counts towards COUNT, also where the rule would not give it, so a rule whose DTSTART is off
// the rule has one occurrence fewer after it than its COUNT.
TEST(ICalendarSourceTest, RulesGiveTheirRfcOccurrences)
{
    const struct {
        const char* rule;
        QStringList expected; // the occurrences after DTSTART
    } cases[] = {
        // Everyday rules.
        {"FREQ=MONTHLY;COUNT=3;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
         {"1997-09-30T09:00 Tue", "1997-10-31T09:00 Fri"}},
        {"FREQ=YEARLY;COUNT=3;BYMONTH=11;BYDAY=4TH",
         {"1997-11-27T09:00 Thu", "1998-11-26T09:00 Thu"}},
        {"FREQ=WEEKLY;COUNT=3;INTERVAL=2;BYDAY=TU",
         {"1997-09-16T09:00 Tue", "1997-09-30T09:00 Tue"}},
        {"FREQ=MONTHLY;COUNT=3;BYMONTHDAY=31", {"1997-10-31T09:00 Fri", "1997-12-31T09:00 Wed"}},
        {"FREQ=DAILY;COUNT=4;BYDAY=MO,TU,WE,TH,FR",
         {"1997-09-03T09:00 Wed", "1997-09-04T09:00 Thu", "1997-09-05T09:00 Fri"}},
        {"FREQ=MONTHLY;COUNT=3;BYDAY=-1FR", {"1997-09-26T09:00 Fri", "1997-10-31T09:00 Fri"}},
        {"FREQ=YEARLY;COUNT=3", {"1998-09-02T09:00 Wed", "1999-09-02T09:00 Thu"}},
        {"FREQ=YEARLY;COUNT=3;BYMONTH=1,3", {"1998-01-02T09:00 Fri", "1998-03-02T09:00 Mon"}},
        {"FREQ=WEEKLY;COUNT=4;BYMONTH=1,3",
         {"1998-01-06T09:00 Tue", "1998-01-13T09:00 Tue", "1998-01-20T09:00 Tue"}},
        {"FREQ=YEARLY;COUNT=3;BYMONTH=3;BYDAY=TH;BYSETPOS=2",
         {"1998-03-12T09:00 Thu", "1999-03-11T09:00 Thu"}},
        {"FREQ=YEARLY;COUNT=3;BYMONTH=1,3;BYDAY=1TU,-1TH",
         {"1998-01-06T09:00 Tue", "1998-01-29T09:00 Thu"}},
        {"FREQ=YEARLY;COUNT=4;BYYEARDAY=-365,-266,-166,-1",
         {"1997-12-31T09:00 Wed", "1998-01-01T09:00 Thu", "1998-04-10T09:00 Fri"}},
        {"FREQ=DAILY;INTERVAL=2;COUNT=3;BYMONTH=1,3",
         {"1998-01-02T09:00 Fri", "1998-01-04T09:00 Sun"}},
        {"FREQ=MONTHLY;COUNT=4;BYMONTHDAY=1,3;BYSETPOS=-1",
         {"1997-09-03T09:00 Wed", "1997-10-03T09:00 Fri", "1997-11-03T09:00 Mon"}},
        // Rules libical expands wrongly: month days of a yearly rule in every month, positions
        // among the times of a day and of a week, the first matching second and minute, an
        // interval beyond 16 bits.
        {"FREQ=YEARLY;COUNT=3;BYMONTHDAY=1,3", {"1997-09-03T09:00 Wed", "1997-10-01T09:00 Wed"}},
        {"FREQ=DAILY;COUNT=3;BYHOUR=6,18;BYMINUTE=15,45;BYSETPOS=3,-3",
         {"1997-09-02T18:15 Tue", "1997-09-03T06:45 Wed"}},
        {"FREQ=WEEKLY;COUNT=3;BYDAY=TU,TH;BYHOUR=6,18;BYSETPOS=3,-3",
         {"1997-09-02T18:00 Tue", "1997-09-04T06:00 Thu"}},
        {"FREQ=SECONDLY;COUNT=3;BYSECOND=6,18",
         {"1997-09-02T09:00:06 Tue", "1997-09-02T09:00:18 Tue"}},
        {"FREQ=MINUTELY;COUNT=3;BYMINUTE=6,18", {"1997-09-02T09:06 Tue", "1997-09-02T09:18 Tue"}},
        {"FREQ=SECONDLY;COUNT=3;INTERVAL=90061",
         {"1997-09-03T10:01:01 Wed", "1997-09-04T11:02:02 Thu"}},
        {"FREQ=HOURLY;COUNT=3;INTERVAL=769", {"1997-10-04T10:00 Sat", "1997-11-05T11:00 Wed"}},
        {"FREQ=DAILY;COUNT=3;INTERVAL=99999999999999999999999", {}},
        // Finer than daily, the matching days far apart in steps of the frequency.
        {"FREQ=SECONDLY;COUNT=3;BYDAY=TU,TH",
         {"1997-09-02T09:00:01 Tue", "1997-09-02T09:00:02 Tue"}},
        {"FREQ=SECONDLY;COUNT=3;BYMONTH=1,3", {"1998-01-01T00:00 Thu", "1998-01-01T00:00:01 Thu"}},
        {"FREQ=SECONDLY;COUNT=3;BYMONTHDAY=1,3;BYDAY=TU,TH",
         {"1998-01-01T00:00 Thu", "1998-01-01T00:00:01 Thu"}},
        {"FREQ=SECONDLY;COUNT=3;BYHOUR=6,18", {"1997-09-02T18:00 Tue", "1997-09-02T18:00:01 Tue"}},
        {"FREQ=MINUTELY;COUNT=3;BYMONTH=1,3", {"1998-01-01T00:00 Thu", "1998-01-01T00:01 Thu"}},
        {"FREQ=MINUTELY;COUNT=3;BYDAY=TU,TH", {"1997-09-02T09:01 Tue", "1997-09-02T09:02 Tue"}},
        {"FREQ=MINUTELY;COUNT=4;BYYEARDAY=-365,-266,-166,-1",
         {"1997-12-31T00:00 Wed", "1997-12-31T00:01 Wed", "1997-12-31T00:02 Wed"}},
        {"FREQ=HOURLY;COUNT=3;BYMONTH=1,3", {"1998-01-01T00:00 Thu", "1998-01-01T01:00 Thu"}},
        {"FREQ=HOURLY;COUNT=3;BYMONTHDAY=1,3", {"1997-09-03T00:00 Wed", "1997-09-03T01:00 Wed"}},
        {"FREQ=HOURLY;COUNT=3;BYYEARDAY=-1", {"1997-12-31T00:00 Wed", "1997-12-31T01:00 Wed"}},
        {"FREQ=HOURLY;COUNT=3;INTERVAL=5;BYDAY=MO",
         {"1997-09-08T00:00 Mon", "1997-09-08T05:00 Mon"}},
        {"FREQ=MINUTELY;COUNT=3;BYHOUR=6,18", {"1997-09-02T18:00 Tue", "1997-09-02T18:01 Tue"}},
        // Week numbers: on the weekday named, in the week named, of every year that has it.
        {"FREQ=YEARLY;COUNT=3;BYWEEKNO=1;BYDAY=MO",
         {"1997-12-29T09:00 Mon", "1999-01-04T09:00 Mon"}},
        {"FREQ=YEARLY;COUNT=3;BYWEEKNO=53;BYDAY=MO",
         {"1998-12-28T09:00 Mon", "2004-12-27T09:00 Mon"}},
        {"FREQ=YEARLY;COUNT=3;BYWEEKNO=-1;BYDAY=SU",
         {"1997-12-28T09:00 Sun", "1999-01-03T09:00 Sun"}},
        {"FREQ=YEARLY;COUNT=3;BYWEEKNO=52;BYDAY=SU",
         {"1997-12-28T09:00 Sun", "1998-12-27T09:00 Sun"}},
        {"FREQ=YEARLY;COUNT=3;BYWEEKNO=20", {"1998-05-11T09:00 Mon", "1998-05-12T09:00 Tue"}},
        // Positions among the times of a year, and year days within months.
        {"FREQ=YEARLY;COUNT=3;BYMONTHDAY=15;BYHOUR=6,18;BYSETPOS=3,-3",
         {"1997-11-15T18:00 Sat", "1998-02-15T06:00 Sun"}},
        {"FREQ=YEARLY;COUNT=4;BYMONTH=4,7;BYYEARDAY=1,100,200,365",
         {"1998-04-10T09:00 Fri", "1998-07-19T09:00 Sun", "1999-04-10T09:00 Sat"}},
        {"FREQ=YEARLY;UNTIL=19990101T000000Z;BYWEEKNO=1;BYDAY=MO", {"1997-12-29T09:00 Mon"}},
        // Rules that never come: nothing after DTSTART, and nothing left out.
        {"FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", {}},
        {"FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const RuleResult result = ruleOccurrences(c.rule);
        EXPECT_EQ(joined(result.starts), joined(c.expected));
        EXPECT_TRUE(result.skipped.isEmpty());
    }
}

TEST(ICalendarSourceTest, WeekdaysAreTheEventsOwnInItsZone)
{
    // 09:00 in Tokyo is the evening before in Berlin: the rule's Mondays are Tokyo's.
    const RuleResult result = ruleOccurrences("FREQ=WEEKLY;COUNT=4;BYDAY=MO", "Asia/Tokyo");
    EXPECT_EQ(joined(result.starts),
              joined({"1997-09-08T09:00 Mon", "1997-09-15T09:00 Mon", "1997-09-22T09:00 Mon"}));
}

// UNTIL is written in UTC for an event in a zone: the series ends at that instant, wherever the
// zone lies, and a date ends it with that day.
TEST(ICalendarSourceTest, UntilEndsTheSeriesAtItsInstant)
{
    const QByteArray vienna = "BEGIN:VTIMEZONE\nTZID:Europe/Vienna\n"
                              "BEGIN:DAYLIGHT\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nTZNAME:CEST\n"
                              "DTSTART:19700329T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n"
                              "END:DAYLIGHT\n"
                              "BEGIN:STANDARD\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nTZNAME:CET\n"
                              "DTSTART:19701025T030000\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\n"
                              "END:STANDARD\nEND:VTIMEZONE\n";
    const auto event = [](const QByteArray& start, const QByteArray& rule) {
        return "BEGIN:VEVENT\nUID:u@example.com\nDTSTAMP:20120601T000000Z\nSUMMARY:Jour fixe\n" +
               start + "\nDURATION:PT1H\nRRULE:" + rule + "\nEND:VEVENT\n";
    };
    const struct {
        const char* name;
        QByteArray ics;
        QStringList expected; // UTC
    } cases[] = {
        {"east of UTC, UNTIL at the last start (10:00 in Vienna)",
         calendar(vienna + event("DTSTART;TZID=Europe/Vienna:20120612T100000",
                                 "FREQ=WEEKLY;UNTIL=20120703T080000Z")),
         {"2012-06-12T08:00:00Z", "2012-06-19T08:00:00Z", "2012-06-26T08:00:00Z",
          "2012-07-03T08:00:00Z"}},
        {"west of UTC, UNTIL an hour before the last start",
         calendar(event("DTSTART;TZID=America/New_York:20120612T100000",
                        "FREQ=WEEKLY;UNTIL=20120703T130000Z")),
         {"2012-06-12T14:00:00Z", "2012-06-19T14:00:00Z", "2012-06-26T14:00:00Z"}},
        {"west of UTC, UNTIL at the last start",
         calendar(event("DTSTART;TZID=America/New_York:20120612T100000",
                        "FREQ=WEEKLY;UNTIL=20120703T140000Z")),
         {"2012-06-12T14:00:00Z", "2012-06-19T14:00:00Z", "2012-06-26T14:00:00Z",
          "2012-07-03T14:00:00Z"}},
        {"a yearly rule east of UTC",
         calendar(vienna + event("DTSTART;TZID=Europe/Vienna:20100703T100000",
                                 "FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=3;UNTIL=20120703T080000Z")),
         {"2012-07-03T08:00:00Z"}},
        {"a floating UNTIL in the event's own clock",
         calendar(event("DTSTART;TZID=America/New_York:20120612T100000",
                        "FREQ=WEEKLY;UNTIL=20120703T100000")),
         {"2012-06-12T14:00:00Z", "2012-06-19T14:00:00Z", "2012-06-26T14:00:00Z",
          "2012-07-03T14:00:00Z"}},
        {"all day, UNTIL a date",
         calendar(event("DTSTART;VALUE=DATE:20120612", "FREQ=WEEKLY;UNTIL=20120703")),
         {"2012-06-11T22:00:00Z", "2012-06-18T22:00:00Z", "2012-06-25T22:00:00Z",
          "2012-07-02T22:00:00Z"}},
    };
    const ICalendarSource::Query query{QDateTime(QDate(2012, 6, 1), QTime(0, 0), berlin),
                                       QDateTime(QDate(2012, 8, 1), QTime(0, 0), berlin),
                                       berlin,
                                       {}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList found, skipped;
        for (const CalendarOccurrence& o :
             ICalendarSource::occurrences(c.ics, QString("Jour fixe"), query, &skipped))
            found.append(o.start.toUTC().toString(Qt::ISODate));
        EXPECT_EQ(joined(found), joined(c.expected));
        EXPECT_TRUE(skipped.isEmpty());
    }
}

// A rule is refused for the work it takes to reach the window, not for its shape: a series
// since 1997 that must be counted through to 2025 second by second is left out and its
// calendar named; a rule as fine that passes over the days it leaves out is read.
TEST(ICalendarSourceTest, CostlyOrOddRulesAreSkippedWithTheCalendarNamed)
{
    const struct {
        const char* rule;
        int occurrences; // in the week from 2025-03-27 08:00 Berlin; -1: refused
        const char* first = nullptr;
    } cases[] = {
        {"FREQ=SECONDLY;COUNT=900000000;BYMONTH=1,3", -1},
        {"FREQ=MINUTELY;COUNT=90000000;BYYEARDAY=-365,-266,-166,-1", -1},
        {"FREQ=HOURLY;COUNT=2000000", -1},
        {"FREQ=SECONDLY;COUNT=5;INTERVAL=60;BYSECOND=30", -1}, // never comes, counted
        {"FREQ=MONTHLY;BYWEEKNO=20", -1},
        {"FREQ=WEEKLY;BYDAY=1MO", -1},
        // Without COUNT a series starts shortly before the window.
        {"FREQ=SECONDLY;BYDAY=MO", 1000, "2025-03-31T00:00:00Z"},
        {"FREQ=MINUTELY;BYMONTH=2", 0},
        {"FREQ=HOURLY;BYYEARDAY=-1", 0},
        {"FREQ=HOURLY;INTERVAL=5;BYDAY=MO", 5, "2025-03-31T01:00:00Z"},
        {"FREQ=SECONDLY;INTERVAL=60;BYSECOND=30", 0},
        {"FREQ=DAILY;COUNT=2000000", 7, "2025-03-27T09:00:00Z"},
        // Counted from 1997 one day at a time, each day's other seconds passed over.
        {"FREQ=SECONDLY;COUNT=20000;BYHOUR=5;BYMINUTE=7;BYSECOND=9", 7, "2025-03-28T05:07:09Z"},
    };
    const ICalendarSource::Query query{
        berlinTime("2025-03-27T08:00:00"), berlinTime("2025-04-03T08:00:00"), berlin, {}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const QByteArray ics = calendar("BEGIN:VEVENT\nUID:r\nSUMMARY:Rule\n"
                                        "DTSTART:19970902T090000Z\nRRULE:" +
                                        QByteArray(c.rule) + "\nEND:VEVENT\n");
        QElapsedTimer timer;
        timer.start();
        QStringList skipped;
        const auto found = ICalendarSource::occurrences(ics, QString("Rules"), query, &skipped);
        EXPECT_LT(timer.elapsed(), 1000); // a budget, far above the few milliseconds it takes
        EXPECT_EQ(int(found.size()), std::max(c.occurrences, 0));
        EXPECT_EQ(skipped, c.occurrences < 0 ? QStringList{"Rules"} : QStringList{});
        if (c.first && !found.empty()) {
            EXPECT_EQ(found.front().start.toUTC().toString(Qt::ISODate), QString(c.first));
        }
    }
}

// Blank lines have no place in iCalendar; other readers pass over them, also between the
// folded lines of one property. An event that cannot be read all the same is not lost
// silently: its calendar is named.
TEST(ICalendarSourceTest, BlankLinesAreSkippedAndLostEventsNamed)
{
    const struct {
        const char* name;
        QByteArray ics;
        QStringList titles;
        bool named;
    } cases[] = {
        {"blank lines in folded properties and between events",
         calendar("BEGIN:VEVENT\nUID:1@example.com\nDTSTAMP:20250301T000000Z\n"
                  "SUMMARY:Board meeting\nDESCRIPTION:Agenda: budget\\, hiring\n\n and the\n"
                  " office move\nDTSTART;TZID=Europe/Berlin:\n\n 20250328T100000\n"
                  "DTEND;TZID=Europe/Berlin:20250328T110000\nEND:VEVENT\n\n"
                  "BEGIN:VEVENT\nUID:2@example.com\nDTSTAMP:20250301T000000Z\n"
                  "SUMMARY:Lunch with\n\n  Marta\nDTSTART:20250329T110000Z\n"
                  "DTEND:20250329T120000Z\nEND:VEVENT\n\n\n"
                  "BEGIN:VEVENT\nUID:3@example.com\nDTSTAMP:20250301T000000Z\n"
                  "SUMMARY:Dentist\nLOCATION:Praxis Dr. Weber\\,\n\n Hauptstraße 5\n"
                  "DTSTART:20250331T070000Z\nEND:VEVENT\n"),
         {"Board meeting", "Lunch with Marta", "Dentist"},
         false},
        {"an event without a start",
         calendar("BEGIN:VEVENT\nUID:1\nSUMMARY:Kept\nDTSTART:20250328T100000Z\nEND:VEVENT\n"
                  "BEGIN:VEVENT\nUID:2\nSUMMARY:No start\nEND:VEVENT\n"),
         {"Kept"},
         true},
        {"an event whose start is no date",
         calendar("BEGIN:VEVENT\nUID:1\nSUMMARY:Kept\nDTSTART:20250328T100000Z\nEND:VEVENT\n"
                  "BEGIN:VEVENT\nUID:2\nSUMMARY:February 30\nDTSTART:20250230T100000Z\n"
                  "END:VEVENT\n"),
         {"Kept"},
         true},
        {"a file cut off in an event",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1\r\nSUMMARY:Kept\r\n"
         "DTSTART:20250328T100000Z\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:2\r\nSUMMARY:Cut",
         {},
         true},
    };
    const ICalendarSource::Query query{
        berlinTime("2025-03-27T08:00:00"), berlinTime("2025-04-03T08:00:00"), berlin, {}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList titles, skipped;
        for (const CalendarOccurrence& o :
             ICalendarSource::occurrences(c.ics, QString("Family"), query, &skipped))
            titles.append(o.title.value_or(QString()));
        EXPECT_EQ(joined(titles), joined(c.titles));
        EXPECT_EQ(skipped, c.named ? QStringList{"Family"} : QStringList{});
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

namespace {

// The zones of the clock-change cases as calendar programs export them: today's rules, from
// 1970 on.
const QByteArray newYorkZone = "BEGIN:VTIMEZONE\nTZID:America/New_York\n"
                               "BEGIN:DAYLIGHT\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nTZNAME:EDT\n"
                               "DTSTART:19700308T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\n"
                               "END:DAYLIGHT\n"
                               "BEGIN:STANDARD\nTZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nTZNAME:EST\n"
                               "DTSTART:19701101T020000\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\n"
                               "END:STANDARD\nEND:VTIMEZONE\n";
const QByteArray berlinZone = "BEGIN:VTIMEZONE\nTZID:Europe/Berlin\n"
                              "BEGIN:DAYLIGHT\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nTZNAME:CEST\n"
                              "DTSTART:19700329T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n"
                              "END:DAYLIGHT\n"
                              "BEGIN:STANDARD\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nTZNAME:CET\n"
                              "DTSTART:19701025T030000\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\n"
                              "END:STANDARD\nEND:VTIMEZONE\n";
const QByteArray londonZone = "BEGIN:VTIMEZONE\nTZID:Europe/London\n"
                              "BEGIN:DAYLIGHT\nTZOFFSETFROM:+0000\nTZOFFSETTO:+0100\nTZNAME:BST\n"
                              "DTSTART:19700329T010000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n"
                              "END:DAYLIGHT\n"
                              "BEGIN:STANDARD\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0000\nTZNAME:GMT\n"
                              "DTSTART:19701025T020000\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\n"
                              "END:STANDARD\nEND:VTIMEZONE\n";

// Where a zone's wall times come from.
enum class ZoneSource {
    file,     // the calendar's own VTIMEZONE
    database, // a TZID the file does not define: the system's zone database
    system,   // a floating time, in the system's zone (TZ) as the user's zone
};

const char* nameOf(ZoneSource source)
{
    switch (source) {
    case ZoneSource::file:
        return "VTIMEZONE";
    case ZoneSource::database:
        return "TZID without VTIMEZONE";
    case ZoneSource::system:
        return "floating time in the system's zone";
    }
    return "";
}

// "start/end" in UTC of every occurrence of one event in `zone`, whose DTSTART (and DTEND, when
// given) are wall times there, found in the whole of `year`.
QStringList occurrencesIn(ZoneSource source, const QByteArray& zone, const QByteArray& start,
                          const QByteArray& lines, int year)
{
    ScopedEnv env;
    QByteArray definition;
    QByteArray dtstart = "DTSTART;TZID=" + zone + ":" + start;
    if (source == ZoneSource::file) {
        definition = zone == "Europe/Berlin"   ? berlinZone
                     : zone == "Europe/London" ? londonZone
                                               : newYorkZone;
        EXPECT_TRUE(definition.contains("TZID:" + zone));
    }
    if (source == ZoneSource::system) {
        env.set("TZ", QString::fromLatin1(zone));
        dtstart = "DTSTART:" + start;
    }
    QByteArray event = lines;
    if (source == ZoneSource::system)
        event.replace(";TZID=" + zone, "");
    const QTimeZone user = source == ZoneSource::system ? QTimeZone::systemTimeZone() : berlin;
    EXPECT_EQ(user.id(), source == ZoneSource::system ? zone : QByteArray("Europe/Berlin"));
    const ICalendarSource::Query query{QDateTime(QDate(year, 1, 1), QTime(0, 0), user),
                                       QDateTime(QDate(year + 1, 1, 1), QTime(0, 0), user),
                                       user,
                                       {}};
    const QByteArray ics = calendar(definition + "BEGIN:VEVENT\nUID:c\nSUMMARY:Clock\n" + dtstart +
                                    "\n" + event + "END:VEVENT\n");
    QStringList out, skipped;
    for (const CalendarOccurrence& o :
         ICalendarSource::occurrences(ics, QString("Clock"), query, &skipped))
        out.append(o.start.toUTC().toString(Qt::ISODate) + "/" +
                   o.end.toUTC().toString(Qt::ISODate));
    EXPECT_TRUE(skipped.isEmpty());
    return out;
}

} // namespace

// RFC 5545 reads a wall time that a change of offset skips with the offset from before the
// change, and one that it repeats as its first occurrence; its own examples are the New York
// ones. The same from the file's zone, the system's zone database and the user's own zone.
TEST(ICalendarSourceTest, WallTimesAtClockChangesAreReadAsTheRfcReadsThem)
{
    const struct {
        const char* zone;
        const char* wall;
        const char* utc;
    } cases[] = {
        {"America/New_York", "20070311T013000", "2007-03-11T06:30:00Z"},
        {"America/New_York", "20070311T020000", "2007-03-11T07:00:00Z"},
        {"America/New_York", "20070311T023000", "2007-03-11T07:30:00Z"}, // the RFC's
        {"America/New_York", "20070311T030000", "2007-03-11T07:00:00Z"},
        {"America/New_York", "20071104T010000", "2007-11-04T05:00:00Z"},
        {"America/New_York", "20071104T013000", "2007-11-04T05:30:00Z"}, // the RFC's
        {"America/New_York", "20071104T020000", "2007-11-04T07:00:00Z"},
        {"Europe/Berlin", "20260329T021500", "2026-03-29T01:15:00Z"},
        {"Europe/Berlin", "20261025T023000", "2026-10-25T00:30:00Z"},
        {"Europe/Berlin", "20261025T030000", "2026-10-25T02:00:00Z"},
    };
    for (const ZoneSource source : {ZoneSource::file, ZoneSource::database, ZoneSource::system}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(nameOf(source)) + " " + c.zone + " " + c.wall);
            const QString utc = QString::fromLatin1(c.utc);
            EXPECT_EQ(joined(occurrencesIn(source, c.zone, c.wall, {},
                                           QByteArray(c.wall).left(4).toInt())),
                      joined({utc + "/" + utc}));
        }
    }
}

// An occurrence of a series that falls on a skipped or a repeated wall time is read the same
// way (RFC 5545 §3.3.10): none is lost and none is doubled, and the length stays the event's.
TEST(ICalendarSourceTest, SeriesKeepEveryOccurrenceAcrossClockChanges)
{
    const struct {
        const char* name;
        const char* zone;
        const char* start;
        QByteArray lines;
        QStringList expected;
    } cases[] = {
        {"weekly at 02:30 across the spring change",
         "America/New_York",
         "20070225T023000",
         "DTEND;TZID=America/New_York:20070225T033000\nRRULE:FREQ=WEEKLY;COUNT=4\n",
         {"2007-02-25T07:30:00Z/2007-02-25T08:30:00Z", "2007-03-04T07:30:00Z/2007-03-04T08:30:00Z",
          "2007-03-11T07:30:00Z/2007-03-11T08:30:00Z",
          "2007-03-18T06:30:00Z/2007-03-18T07:30:00Z"}},
        {"daily at 02:15 across the spring change",
         "Europe/Berlin",
         "20260327T021500",
         "DURATION:PT30M\nRRULE:FREQ=DAILY;COUNT=4\n",
         {"2026-03-27T01:15:00Z/2026-03-27T01:45:00Z", "2026-03-28T01:15:00Z/2026-03-28T01:45:00Z",
          "2026-03-29T01:15:00Z/2026-03-29T01:45:00Z",
          "2026-03-30T00:15:00Z/2026-03-30T00:45:00Z"}},
        {"daily at 01:30 across the autumn change",
         "America/New_York",
         "20071103T013000",
         "DURATION:PT15M\nRRULE:FREQ=DAILY;COUNT=3\n",
         {"2007-11-03T05:30:00Z/2007-11-03T05:45:00Z", "2007-11-04T05:30:00Z/2007-11-04T05:45:00Z",
          "2007-11-05T06:30:00Z/2007-11-05T06:45:00Z"}},
        {"an excluded occurrence in the gap",
         "Europe/Berlin",
         "20260327T021500",
         "DURATION:PT30M\nRRULE:FREQ=DAILY;COUNT=4\n"
         "EXDATE;TZID=Europe/Berlin:20260329T021500\n",
         {"2026-03-27T01:15:00Z/2026-03-27T01:45:00Z", "2026-03-28T01:15:00Z/2026-03-28T01:45:00Z",
          "2026-03-30T00:15:00Z/2026-03-30T00:45:00Z"}},
    };
    for (const ZoneSource source : {ZoneSource::file, ZoneSource::database, ZoneSource::system}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(nameOf(source)) + ": " + c.name);
            EXPECT_EQ(joined(occurrencesIn(source, c.zone, c.start, c.lines,
                                           QByteArray(c.start).left(4).toInt())),
                      joined(c.expected));
        }
    }
}

// An RDATE that is a PERIOD is an occurrence with its own end, given or by its duration, not
// the length of DTSTART's (RFC 5545 §3.8.5.3).
TEST(ICalendarSourceTest, APeriodRdateEndsWhereItsPeriodDoes)
{
    const QByteArray ics =
        calendar("BEGIN:VEVENT\nUID:p\nSUMMARY:Office hours\n"
                 "DTSTART:20250327T090000Z\nDTEND:20250327T100000Z\n"
                 "RDATE;VALUE=PERIOD:20250328T140000Z/20250328T173000Z\n"
                 "RDATE;VALUE=PERIOD:20250329T080000Z/PT30M\n"
                 "RDATE;VALUE=PERIOD;TZID=Europe/Berlin:20250331T150000/20250331T160000\n"
                 "RDATE:20250401T090000Z\nEND:VEVENT\n");
    const ICalendarSource::Query query{
        berlinTime("2025-03-27T08:00:00"), berlinTime("2025-04-03T08:00:00"), berlin, {}};
    QStringList found;
    for (const CalendarOccurrence& o : ICalendarSource::occurrences(ics, std::nullopt, query))
        found.append(o.start.toUTC().toString(Qt::ISODate) + "/" +
                     o.end.toUTC().toString(Qt::ISODate));
    EXPECT_EQ(joined(found), joined({"2025-03-27T09:00:00Z/2025-03-27T10:00:00Z",
                                     "2025-03-28T14:00:00Z/2025-03-28T17:30:00Z",
                                     "2025-03-29T08:00:00Z/2025-03-29T08:30:00Z",
                                     "2025-03-31T13:00:00Z/2025-03-31T14:00:00Z",
                                     "2025-04-01T09:00:00Z/2025-04-01T10:00:00Z"}));
}

// A DURATION's weeks and days are nominal: counted on in the event's own wall time, then its
// hours, minutes and seconds added as exact time (RFC 5545 3.3.6). The same for a single event,
// each occurrence of a series and a PERIOD given with a duration; hours alone stay exact.
TEST(ICalendarSourceTest, DurationDaysAreCalendarDaysInTheEventsZone)
{
    const struct {
        const char* name;
        const char* zone;
        const char* start;
        QByteArray lines;
        QStringList expected;
        bool inFile = false; // also with the zone from the calendar's own VTIMEZONE
    } cases[] = {
        {"two days across the end of summer time",
         "Europe/London",
         "20261024T090000",
         "DURATION:P2D\n",
         {"2026-10-24T08:00:00Z/2026-10-26T09:00:00Z"},
         true},
        {"48 hours are exact",
         "Europe/London",
         "20261024T090000",
         "DURATION:PT48H\n",
         {"2026-10-24T08:00:00Z/2026-10-26T08:00:00Z"},
         true},
        {"a week across the end of summer time",
         "Europe/London",
         "20261020T090000",
         "DURATION:P1W\n",
         {"2026-10-20T08:00:00Z/2026-10-27T09:00:00Z"},
         true},
        {"each occurrence of a weekly series",
         "Europe/London",
         "20261017T090000",
         "DURATION:P1D\nRRULE:FREQ=WEEKLY;COUNT=3\n",
         {"2026-10-17T08:00:00Z/2026-10-18T08:00:00Z", "2026-10-24T08:00:00Z/2026-10-25T09:00:00Z",
          "2026-10-31T09:00:00Z/2026-11-01T09:00:00Z"},
         true},
        {"a period given with a duration",
         "Europe/London",
         "20261010T090000",
         "DURATION:PT1H\nRDATE;VALUE=PERIOD;TZID=Europe/London:20261024T090000/P2DT30M\n",
         {"2026-10-10T08:00:00Z/2026-10-10T09:00:00Z", "2026-10-24T08:00:00Z/2026-10-26T09:30:00Z"},
         true},
        {"a day into summer time in the south",
         "America/Santiago",
         "20260905T120000",
         "DURATION:P1D\n",
         {"2026-09-05T16:00:00Z/2026-09-06T15:00:00Z"}},
        {"a day out of summer time in the south",
         "America/Santiago",
         "20260404T120000",
         "DURATION:P1D\n",
         {"2026-04-04T15:00:00Z/2026-04-05T16:00:00Z"}},
        {"the day first, then the hour, across a half-hour change",
         "Australia/Lord_Howe",
         "20261003T120000",
         "DURATION:P1DT1H\n",
         {"2026-10-03T01:30:00Z/2026-10-04T02:00:00Z"}},
        {"the day first, then the hour, that then crosses the change",
         "Australia/Lord_Howe",
         "20261004T010000",
         "DURATION:P1DT1H\n",
         {"2026-10-03T14:30:00Z/2026-10-04T15:00:00Z"}},
        // A start at a time the clocks skip is read with the offset from before the skip; a
        // day later that wall time exists.
        {"a day from a time the clocks skip",
         "Europe/Berlin",
         "20260329T023000",
         "DURATION:P1D\n",
         {"2026-03-29T01:30:00Z/2026-03-30T00:30:00Z"},
         true},
        {"days onto a time the clocks skip",
         "Europe/Berlin",
         "20260327T023000",
         "DURATION:P2D\n",
         {"2026-03-27T01:30:00Z/2026-03-29T01:30:00Z"},
         true},
        {"a day onto a time the clocks repeat",
         "America/New_York",
         "20071103T013000",
         "DURATION:P1D\n",
         {"2007-11-03T05:30:00Z/2007-11-04T05:30:00Z"},
         true},
    };
    for (const ZoneSource source : {ZoneSource::file, ZoneSource::database, ZoneSource::system}) {
        for (const auto& c : cases) {
            if (source == ZoneSource::file && !c.inFile)
                continue;
            SCOPED_TRACE(std::string(nameOf(source)) + ": " + c.name);
            EXPECT_EQ(joined(occurrencesIn(source, c.zone, c.start, c.lines,
                                           QByteArray(c.start).left(4).toInt())),
                      joined(c.expected));
        }
    }

    // In UTC a day is 24 hours; an all-day event lasts whole days, its hours left out.
    const ICalendarSource::Query query{QDateTime(QDate(2026, 10, 20), QTime(0, 0), berlin),
                                       QDateTime(QDate(2026, 11, 1), QTime(0, 0), berlin),
                                       berlin,
                                       {}};
    QStringList found;
    for (const CalendarOccurrence& o : ICalendarSource::occurrences(
             calendar("BEGIN:VEVENT\nUID:u\nDTSTART:20261024T090000Z\nDURATION:P2DT1H\n"
                      "END:VEVENT\nBEGIN:VEVENT\nUID:d\nDTSTART;VALUE=DATE:20261024\n"
                      "DURATION:P2DT5H\nEND:VEVENT\n"),
             std::nullopt, query))
        found.append(o.start.toUTC().toString(Qt::ISODate) + "/" +
                     o.end.toUTC().toString(Qt::ISODate));
    EXPECT_EQ(joined(found), joined({"2026-10-24T09:00:00Z/2026-10-26T10:00:00Z",
                                     "2026-10-23T22:00:00Z/2026-10-25T23:00:00Z"}));
}

namespace {

// A VTIMEZONE whose observances each change the offset every day, at their own hours, from
// the year 1: small to send, millions of changes for libical to expand.
QByteArray everyDayZone(const QByteArray& tzid)
{
    QByteArray zone = "BEGIN:VTIMEZONE\nTZID:" + tzid + "\n";
    for (int h = 0; h < 6; ++h) {
        const QByteArray kind = h % 2 ? "DAYLIGHT" : "STANDARD";
        zone += "BEGIN:" + kind + "\nDTSTART:00010101T0" + QByteArray::number(h) +
                "0000\nRRULE:FREQ=YEARLY;BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12;"
                "BYDAY=SU,MO,TU,WE,TH,FR,SA;BYHOUR=" +
                QByteArray::number(h) + "\nTZOFFSETFROM:" + (h % 2 ? "+0100" : "+0200") +
                "\nTZOFFSETTO:" + (h % 2 ? "+0200" : "+0100") + "\nEND:" + kind + "\n";
    }
    return zone + "END:VTIMEZONE\n";
}

// What libical would expand of the first VTIMEZONE in a calendar's text, up to `year`.
qint64 costOfZone(const QByteArray& zone, int year)
{
    icalcomponent* root = icalparser_parse_string(calendar(zone).constData());
    EXPECT_NE(root, nullptr);
    if (!root)
        return -1;
    icalcomponent* vtimezone = icalcomponent_get_first_component(root, ICAL_VTIMEZONE_COMPONENT);
    const qint64 cost = vtimezone ? ICalendarDetail::zoneExpansionCost(vtimezone, year) : -1;
    icalcomponent_free(root);
    return cost;
}

QByteArray oneRuleZone(const QByteArray& dtstart, const QByteArray& rule)
{
    return "BEGIN:VTIMEZONE\nTZID:Rule\nBEGIN:STANDARD\nDTSTART:" + dtstart + "\nRRULE:" + rule +
           "\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0100\nEND:STANDARD\nEND:VTIMEZONE\n";
}

} // namespace

// A zone is priced by what its rules expand to, BY-parts included, before libical is asked:
// the zones calendar programs write cost a few hundred changes, one that changes every day for
// two thousand years is over the budget.
TEST(ICalendarSourceTest, AZoneCostsWhatItsRulesExpandTo)
{
    const struct {
        const char* name;
        QByteArray zone;
        qint64 atLeast;
        qint64 atMost;
    } cases[] = {
        {"today's rules from 1970", berlinZone, 2 * 77, 2 * 77 + 2},
        {"today's rules from 1601", outlookZone, 2 * 446, 2 * 446 + 2},
        {"a change every day from the year 1", everyDayZone("Costly"),
         ICalendarDetail::maxZoneWork + 1, std::numeric_limits<qint64>::max()},
        {"every Sunday of the year since 1601",
         oneRuleZone("16010101T020000", "FREQ=YEARLY;BYDAY=SU"), 446 * 53, 446 * 53 + 1},
        {"every month's days, monthly",
         oneRuleZone("19700101T020000", "FREQ=MONTHLY;BYMONTHDAY="
                                        "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,"
                                        "18,19,20,21,22,23,24,25,26,27,28,29,30,31"),
         77 * 12 * 31, 77 * 12 * 31 + 1},
        {"four times a day", oneRuleZone("19700101T020000", "FREQ=DAILY;BYHOUR=0,6,12,18"),
         77 * 366 * 4, 77 * 366 * 4 + 1},
        // Passing over most hours, libical still steps through each one.
        {"hourly, kept to one month", oneRuleZone("19700101T020000", "FREQ=HOURLY;BYMONTH=1"),
         77 * 366 * 24, std::numeric_limits<qint64>::max()},
        {"an end ends it",
         oneRuleZone("19670430T020000", "FREQ=YEARLY;BYMONTH=4;BYDAY=-1SU;UNTIL=19730429T070000Z"),
         7, 8},
        {"a count ends the expansion", oneRuleZone("16010101T020000", "FREQ=DAILY;COUNT=10"), 10,
         11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 cost = costOfZone(c.zone, 2046);
        EXPECT_GE(cost, c.atLeast);
        EXPECT_LE(cost, c.atMost);
    }
}

// A calendar that ships such a zone loses the events in it, named as skipped, without libical
// expanding it (unbounded, a minute and 400 MB); its other events are read.
TEST(ICalendarSourceTest, AZoneTooCostlyToExpandIsSkippedAndNamed)
{
    const ICalendarSource::Query query{
        berlinTime("2025-03-27T08:00:00"), berlinTime("2025-04-03T08:00:00"), berlin, {}};
    // A zone cheap for the years around now, asked about a far year, is priced for it too.
    const QByteArray dailyZone = oneRuleZone("20200101T020000", "FREQ=DAILY");
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"a change every day since the year 1",
         everyDayZone("Costly") +
             "BEGIN:VEVENT\nUID:a\nSUMMARY:Zoned\nDTSTART;TZID=Costly:20250331T100000\n"
             "END:VEVENT\n"},
        {"the same zone named as the system's",
         everyDayZone("Europe/Berlin") +
             "BEGIN:VEVENT\nUID:a\nSUMMARY:Zoned\nDTSTART;TZID=Europe/Berlin:20250331T100000\n"
             "END:VEVENT\n"},
        {"only the end in it", everyDayZone("Costly") +
                                   "BEGIN:VEVENT\nUID:a\nSUMMARY:Zoned\nDTSTART:20250331T100000Z\n"
                                   "DTEND;TZID=Costly:20250331T130000\nEND:VEVENT\n"},
        {"a series until a far year in a daily zone",
         dailyZone + "BEGIN:VEVENT\nUID:a\nSUMMARY:Zoned\nDTSTART;TZID=Rule:20250331T100000\n"
                     "RRULE:FREQ=WEEKLY;UNTIL=29991231T000000\nEND:VEVENT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList titles, skipped;
        for (const CalendarOccurrence& o : ICalendarSource::occurrences(
                 calendar(c.body + "BEGIN:VEVENT\nUID:b\nSUMMARY:Kept\n"
                                   "DTSTART:20250328T100000Z\nEND:VEVENT\n"),
                 QString("Zones"), query, &skipped))
            titles.append(o.title.value_or(QString()));
        EXPECT_EQ(titles, QStringList{"Kept"});
        EXPECT_EQ(skipped, QStringList{"Zones"});
    }
    // The daily zone itself, asked about this year only, is read.
    QStringList skipped;
    EXPECT_EQ(ICalendarSource::occurrences(
                  calendar(dailyZone + "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Rule:20250331T100000\n"
                                       "RRULE:FREQ=WEEKLY;UNTIL=20260101T000000\nEND:VEVENT\n"),
                  QString("Zones"), query, &skipped)
                  .size(),
              1u);
    EXPECT_TRUE(skipped.isEmpty());
}

// A VTIMEZONE that RFC 5545 does not allow (no observance, an offset beyond a day) is not
// used: its TZID, where it names a zone of the system's, is that zone; else the event is left
// out and its calendar named. A zone at the edge of the allowed offsets is used.
TEST(ICalendarSourceTest, AZoneThatCannotStandGivesWayToTheSystemsOrIsSkipped)
{
    const auto zone = [](const QByteArray& tzid, const QByteArray& observances) {
        return "BEGIN:VTIMEZONE\nTZID:" + tzid + "\n" + observances + "END:VTIMEZONE\n";
    };
    const auto standard = [](const QByteArray& from, const QByteArray& to) {
        return "BEGIN:STANDARD\nDTSTART:19700101T000000\nTZOFFSETFROM:" + from +
               "\nTZOFFSETTO:" + to + "\nEND:STANDARD\n";
    };
    const struct {
        const char* name;
        QByteArray tzid;
        QByteArray definition;
        const char* utc; // the start read; nullptr: left out
    } cases[] = {
        {"no observance, a system zone's name", "Europe/Paris", zone("Europe/Paris", {}),
         "2026-01-15T01:30:00Z"},
        {"an offset of almost 100 hours, a system zone's name", "Europe/Paris",
         zone("Europe/Paris", standard("+0100", "+9959")), "2026-01-15T01:30:00Z"},
        {"no observance, a system zone's name behind a prefix", "/example.org/Zones/Europe/Paris",
         zone("/example.org/Zones/Europe/Paris", {}), "2026-01-15T01:30:00Z"},
        {"no observance, a name of its own", "Office", zone("Office", {}), nullptr},
        {"only an unknown component", "Office",
         zone("Office", "BEGIN:X-RULES\nX-OFFSET:+0100\nEND:X-RULES\n"), nullptr},
        {"an offset to beyond a day", "Office", zone("Office", standard("+0100", "+9959")),
         nullptr},
        {"an offset from beyond a day", "Office", zone("Office", standard("-2400", "+0100")),
         nullptr},
        {"an observance without its start", "Office",
         zone("Office", standard("+0100", "+0100") +
                            "BEGIN:DAYLIGHT\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\n"
                            "END:DAYLIGHT\n"),
         nullptr},
        {"the largest offset allowed", "Office", zone("Office", standard("+2359", "+2359")),
         "2026-01-14T02:31:00Z"},
    };
    const ICalendarSource::Query query{QDateTime(QDate(2026, 1, 12), QTime(0, 0), berlin),
                                       QDateTime(QDate(2026, 1, 19), QTime(0, 0), berlin),
                                       berlin,
                                       {}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList found, skipped;
        for (const CalendarOccurrence& o : ICalendarSource::occurrences(
                 calendar(c.definition +
                          "BEGIN:VEVENT\nUID:a\nSUMMARY:Zoned\nDTSTART;TZID=" + c.tzid +
                          ":20260115T023000\nEND:VEVENT\n"
                          "BEGIN:VEVENT\nUID:b\nSUMMARY:Kept\n"
                          "DTSTART:20260116T100000Z\nEND:VEVENT\n"),
                 QString("Zones"), query, &skipped))
            found.append(o.title.value_or(QString()) + " " + o.start.toUTC().toString(Qt::ISODate));
        QStringList expected;
        if (c.utc)
            expected.append("Zoned " + QString(c.utc));
        expected.append("Kept 2026-01-16T10:00:00Z");
        EXPECT_EQ(joined(found), joined(expected));
        EXPECT_EQ(skipped, c.utc ? QStringList{} : QStringList{"Zones"});
    }

    // Summer time comes from the system's zone as well.
    QStringList found;
    for (const CalendarOccurrence& o : ICalendarSource::occurrences(
             calendar(zone("Europe/Paris", {}) +
                      "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=Europe/Paris:20260715T023000\n"
                      "DTEND;TZID=Europe/Paris:20260715T033000\nEND:VEVENT\n"),
             std::nullopt,
             {QDateTime(QDate(2026, 7, 13), QTime(0, 0), berlin),
              QDateTime(QDate(2026, 7, 20), QTime(0, 0), berlin),
              berlin,
              {}}))
        found.append(o.start.toUTC().toString(Qt::ISODate) + "/" +
                     o.end.toUTC().toString(Qt::ISODate));
    EXPECT_EQ(joined(found), joined({"2026-07-15T00:30:00Z/2026-07-15T01:30:00Z"}));
}

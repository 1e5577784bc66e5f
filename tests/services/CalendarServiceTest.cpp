/*
 * Checks calendar snapshots built from files on disk against rows written out by hand. A context
 * fixes the moment, the zone, the folders and the user's addresses, so the outcome does not hang
 * on the machine's clock; the snapshot's events are then reduced to comparable rows of title,
 * start, all-day flag and calendar. Permission, the access prompt and the settings live outside
 * the context and are shared by the whole process, so a test has to put them in the state it needs
 * before it takes a snapshot. Other tests cover the permission states, the context read from the
 * settings, a window across a clock change, and calendars too costly to read in full.
 */
#include "services/CalendarService.h"

#include "TempHome.h"
#include "platform/UserDefaults.h"
#include "services/ServiceError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtConcurrent>

namespace {

const QString fixtures = QStringLiteral(VANTOBEL_FIXTURES_DIR "/calendar");
const QTimeZone berlin("Europe/Berlin");

// Parses the text and then keeps just its date and clock reading, which are attached to the given
// zone. "2025-03-10T08:00:00" thus means 08:00 in Berlin, 07:00 UTC, also on a machine set to
// another zone.
QDateTime at(const char* isoLocal, const QTimeZone& zone = berlin)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(isoLocal), Qt::ISODate);
    return QDateTime(t.date(), t.time(), zone);
}

// Builds a new context per call, so a test may alter its copy without touching the others. Seven
// days from this moment run to 08:00 on 17 March.
CalendarService::Context fixtureContext()
{
    CalendarService::Context c;
    c.now = at("2025-03-10T08:00:00");
    c.zone = berlin;
    c.locations.evolutionCalendars = fixtures + QStringLiteral("/evolution/calendar");
    c.locations.evolutionSources = fixtures + QStringLiteral("/evolution/sources");
    c.locations.vdir = fixtures + QStringLiteral("/vdir");
    c.locations.dataFolder = fixtures + QStringLiteral("/data");
    // This address decides whether an invitation counts as declined by the user; without it
    // "Vendor pitch" joins the expected rows.
    c.userAddresses = {QStringLiteral("me@example.org")};
    return c;
}

// title, start in Berlin time, all-day, calendar
struct Row {
    QString title;
    QString start;
    bool allDay;
    QString calendar;
    // Needed by the comparisons of whole vectors and by std::find; a new field joins the
    // comparison by itself.
    bool operator==(const Row&) const = default;
};
// GoogleTest finds this through the namespace of Row, so it must stay beside the type. Without it
// a failed comparison would print raw bytes instead of titles and times.
void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.title.toStdString() << " @ " << r.start.toStdString() << (r.allDay ? " all-day" : "")
        << " [" << r.calendar.toStdString() << "]";
}

// Keeps the order of the snapshot, so comparing the result checks the sorting too. Starts are
// turned into Berlin time first, which gives the text a fixed offset such as +01:00 whatever zone
// the event was written in. An event without a calendar name shows "-".
std::vector<Row> rows(const CalendarSnapshot& s)
{
    std::vector<Row> out;
    for (const CalendarEvent& e : s.events)
        out.push_back({e.title, e.start.toTimeZone(berlin).toString(Qt::ISODate), e.isAllDay,
                       e.calendarName.value_or(QStringLiteral("-"))});
    return out;
}

const QString personal = QStringLiteral("Personal");
const QString work = QStringLiteral("Work");
const QString holidays = QStringLiteral("Holidays");

// Ordered by start, and the order matters: other tests take a prefix of this list or address its
// entries by index, such as 9 for "Holiday". A new row in the middle shifts those indexes.
const std::vector<Row> allUpcoming = {
    // Began yesterday, still running.
    {QStringLiteral("Conference"), QStringLiteral("2025-03-09T00:00:00+01:00"), true, holidays},
    // A floating time in the user's zone, running at the moment of the snapshot.
    {QStringLiteral("Breakfast"), QStringLiteral("2025-03-10T07:30:00+01:00"), false, personal},
    {QStringLiteral("Standup"), QStringLiteral("2025-03-10T09:30:00+01:00"), false, personal},
    {QStringLiteral("Design review"), QStringLiteral("2025-03-10T10:00:00+01:00"), false, work},
    // One occurrence moved, the next excluded, the one after cancelled.
    {QStringLiteral("Standup (moved)"), QStringLiteral("2025-03-11T10:00:00+01:00"), false,
     personal},
    // Three with the same start keep the order the calendars hold them in.
    {QStringLiteral("Charlie"), QStringLiteral("2025-03-11T14:00:00+01:00"), false, work},
    {QStringLiteral("Alpha"), QStringLiteral("2025-03-11T14:00:00+01:00"), false, work},
    {QStringLiteral("Bravo"), QStringLiteral("2025-03-11T14:00:00+01:00"), false, work},
    // Tentative first: the user's later "declined" entry does not count.
    {QStringLiteral("Roadmap"), QStringLiteral("2025-03-12T13:00:00+01:00"), false, work},
    {QStringLiteral("Holiday"), QStringLiteral("2025-03-14T00:00:00+01:00"), true, holidays},
    {QStringLiteral("Standup"), QStringLiteral("2025-03-14T09:30:00+01:00"), false, personal},
    {QStringLiteral("Untitled event"), QStringLiteral("2025-03-15T13:00:00+01:00"), false, work},
    // "Offsite" starts exactly when the window ends and is left out, and so is every event of
    // the Evolution calendar the user turned off.
};

class CalendarServiceTest : public ::testing::Test {
protected:
    TempHome home;
    void SetUp() override { CalendarService::setAccessPrompt({}); }
    // The prompt belongs to the service, not to the fixture. One installed by a test captures that
    // test's local variables by reference, so it must not stay in place for the next test.
    void TearDown() override { CalendarService::setAccessPrompt({}); }
    static void authorize()
    {
        CalendarService::setAuthorizationStatus(CalendarService::AuthorizationStatus::authorized);
    }
};

TEST_F(CalendarServiceTest, UpcomingEventsOfTheSevenDayWindow)
{
    authorize();
    // The limit of 100 lies far above the 12 expected rows, so the window alone decides what is
    // returned.
    const CalendarSnapshot s = CalendarService::snapshot(7, 100, fixtureContext());
    EXPECT_EQ(s.access, CalendarSnapshot::Access::authorized);
    EXPECT_EQ(s.updated, fixtureContext().now);
    EXPECT_EQ(rows(s), allUpcoming);
}

TEST_F(CalendarServiceTest, LimitKeepsTheEarliest)
{
    authorize();
    // A limit of 5 ends the list at "Standup (moved)". Zero and a negative limit both give an
    // empty list while access stays authorized.
    for (int limit : {5, 0, -1}) {
        const CalendarSnapshot s = CalendarService::snapshot(7, limit, fixtureContext());
        EXPECT_EQ(s.access, CalendarSnapshot::Access::authorized);
        // The clamp keeps -1 from forming an iterator before the start of the vector.
        const std::vector<Row> expected(allUpcoming.begin(),
                                        allUpcoming.begin() + std::max(0, limit));
        EXPECT_EQ(rows(s), expected) << limit;
    }
}

TEST_F(CalendarServiceTest, ConcurrentSnapshots)
{
    authorize();
    // Parentheses matter here: they make eight entries of 100, while braces would make a list of
    // the two numbers 8 and 100.
    const QList<int> limits(8, 100);
    // Runs the snapshots on Qt's thread pool and returns once the last is done, so the checks
    // below stay on the test's own thread and no worker outlives the temporary home.
    const QList<CalendarSnapshot> all = QtConcurrent::blockingMapped(
        limits, [](int limit) { return CalendarService::snapshot(7, limit, fixtureContext()); });
    for (const CalendarSnapshot& s : all)
        EXPECT_EQ(rows(s), allUpcoming);
}

TEST_F(CalendarServiceTest, EventFields)
{
    authorize();
    const CalendarSnapshot first = CalendarService::snapshot(7, 100, fixtureContext());
    const CalendarSnapshot second = CalendarService::snapshot(7, 100, fixtureContext());
    // Stops the test here if events are missing, since the fixed indexes below would otherwise
    // read past the end.
    ASSERT_EQ(first.events.size(), allUpcoming.size());

    const CalendarEvent& conference = first.events[0];
    EXPECT_EQ(conference.id, QStringLiteral("conference@example.org"));
    // The end is exclusive: midnight at the start of 12 March means the event covers 9, 10 and 11
    // March.
    EXPECT_EQ(conference.end, at("2025-03-12T00:00:00"));

    const CalendarEvent& breakfast = first.events[1];
    EXPECT_EQ(breakfast.location, QStringLiteral("Café Central, Vienna"));
    EXPECT_EQ(breakfast.end, at("2025-03-10T08:30:00"));

    // Occurrences of a series are told apart by their planned time (UTC).
    EXPECT_EQ(first.events[2].id, QStringLiteral("standup@example.org/20250310T083000Z"));
    EXPECT_EQ(first.events[2].end, at("2025-03-10T09:45:00"));
    // The moved occurrence starts at 10:00 in Berlin, 09:00 UTC, yet its identifier keeps the
    // planned 09:30, 08:30 UTC. Moving an occurrence therefore does not change its identity.
    EXPECT_EQ(first.events[4].id, QStringLiteral("standup@example.org/20250311T083000Z"));
    EXPECT_EQ(first.events[4].end, at("2025-03-11T10:15:00"));

    EXPECT_EQ(first.events[3].location, QStringLiteral("Room 4.12"));
    // An all-day event without an end lasts its day.
    EXPECT_EQ(first.events[9].end, at("2025-03-15T00:00:00"));

    // No UID: a new identifier on every snapshot; a blank location is absent.
    const CalendarEvent& untitled = first.events.back();
    // Text that is no UUID parses to a null one, so this checks the form of the identifier; the
    // next check allows no lower-case letters in it.
    EXPECT_FALSE(QUuid::fromString(untitled.id).isNull());
    EXPECT_EQ(untitled.id, untitled.id.toUpper());
    EXPECT_NE(untitled.id, second.events.back().id);
    EXPECT_FALSE(untitled.location);
}

TEST_F(CalendarServiceTest, DeclinedNeedsTheUsersAddress)
{
    authorize();
    CalendarService::Context c = fixtureContext();
    c.userAddresses.clear();
    const std::vector<Row> found = rows(CalendarService::snapshot(7, 100, c));
    const Row pitch{QStringLiteral("Vendor pitch"), QStringLiteral("2025-03-10T11:00:00+01:00"),
                    false, work};
    EXPECT_NE(std::find(found.begin(), found.end(), pitch), found.end());
    // One row more and no other change in number: clearing the addresses affects the declined
    // invitation alone.
    EXPECT_EQ(found.size(), allUpcoming.size() + 1);
}

TEST_F(CalendarServiceTest, AccessStates)
{
    using Status = CalendarService::AuthorizationStatus;
    // Pairs a raw stored value with the access it must lead to. A value of the wrong type or with
    // different capitals counts as undecided, not as permission.
    const struct {
        std::optional<QJsonValue> stored;
        CalendarSnapshot::Access access;
    } cases[] = {
        {std::nullopt, CalendarSnapshot::Access::needsPermission},
        {QJsonValue(QStringLiteral("denied")), CalendarSnapshot::Access::denied},
        {QJsonValue(QStringLiteral("authorized")), CalendarSnapshot::Access::authorized},
        {QJsonValue(true), CalendarSnapshot::Access::needsPermission},
        {QJsonValue(QStringLiteral("Authorized")), CalendarSnapshot::Access::needsPermission},
    };
    for (const auto& c : cases) {
        // Clears what the previous case stored; otherwise the first kind of case, which stores
        // nothing, would depend on its place in the table.
        CalendarService::setAuthorizationStatus(Status::notDetermined);
        // Writes under the key directly, because the setter takes just the enum and could not
        // store values such as true or "Authorized".
        if (c.stored)
            UserDefaults::standard().setValue(CalendarService::accessKey, *c.stored);
        const CalendarSnapshot s = CalendarService::snapshot(7, 5, fixtureContext());
        EXPECT_EQ(s.access, c.access);
        EXPECT_EQ(s.updated, fixtureContext().now);
        // Compares two conditions, so it fails both when events leak out without permission and
        // when an authorized snapshot comes back empty.
        EXPECT_EQ(s.events.empty(), c.access != CalendarSnapshot::Access::authorized);
    }
}

TEST_F(CalendarServiceTest, RequestAccessAsksOnceAndRemembers)
{
    using Status = CalendarService::AuthorizationStatus;

    // No prompt installed, or the prompt dismissed: still undecided.
    EXPECT_FALSE(CalendarService::requestAccess());
    EXPECT_EQ(CalendarService::authorizationStatus(), Status::notDetermined);
    int asked = 0;
    CalendarService::setAccessPrompt([&]() -> std::optional<bool> {
        ++asked;
        return std::nullopt;
    });
    EXPECT_FALSE(CalendarService::requestAccess());
    EXPECT_EQ(CalendarService::authorizationStatus(), Status::notDetermined);
    EXPECT_EQ(asked, 1);

    for (const bool answer : {true, false}) {
        // Back to undecided, or the answer stored in the previous round would be returned and the
        // new prompt would not run.
        CalendarService::setAuthorizationStatus(Status::notDetermined);
        asked = 0;
        CalendarService::setAccessPrompt([&]() -> std::optional<bool> {
            ++asked;
            return answer;
        });
        EXPECT_EQ(CalendarService::requestAccess(), answer);
        // The second call must return the stored answer; the count below proves that the prompt
        // did not run again.
        EXPECT_EQ(CalendarService::requestAccess(), answer);
        EXPECT_EQ(asked, 1) << "an answered question is not asked again";
        EXPECT_EQ(CalendarService::authorizationStatus(),
                  answer ? Status::authorized : Status::denied);
        EXPECT_EQ(CalendarService::snapshot(7, 5, fixtureContext()).access,
                  answer ? CalendarSnapshot::Access::authorized : CalendarSnapshot::Access::denied);
    }
}

TEST_F(CalendarServiceTest, CurrentContextReadsTheSettings)
{
    UserDefaults::standard().setString(CalendarService::vdirFolderKey, QStringLiteral("~/cal"));
    // Splitting at the commas gives three pieces; the outer spaces are trimmed and the blank
    // middle piece is dropped, which leaves two addresses.
    UserDefaults::standard().setString(CalendarService::userAddressesKey,
                                       QStringLiteral(" me@example.org, ,work@example.com "));
    CalendarService::Context c = CalendarService::Context::current();
    EXPECT_EQ(c.locations.vdir, QDir::homePath() + QStringLiteral("/cal"));
    EXPECT_EQ(c.userAddresses,
              (QStringList{QStringLiteral("me@example.org"), QStringLiteral("work@example.com")}));
    EXPECT_EQ(c.locations.evolutionCalendars,
              home.dataHome() + QStringLiteral("/evolution/calendar"));
    EXPECT_EQ(c.locations.evolutionSources,
              home.configHome() + QStringLiteral("/evolution/sources"));
    EXPECT_EQ(c.locations.dataFolder, home.dataDir() + QStringLiteral("/Calendars"));

    // With the key gone the folder falls back to ~/.calendars.
    UserDefaults::standard().remove(CalendarService::vdirFolderKey);
    // The addresses may also be stored as a JSON array; the number 3 is no string and is passed
    // over without losing the address beside it.
    UserDefaults::standard().setValue(CalendarService::userAddressesKey,
                                      QJsonArray{QStringLiteral("a@b.c"), 3});
    // A context holds the values from the moment it was made, so changed settings need a new one.
    c = CalendarService::Context::current();
    EXPECT_EQ(c.locations.vdir, QDir::homePath() + QStringLiteral("/.calendars"));
    EXPECT_EQ(c.userAddresses, QStringList{QStringLiteral("a@b.c")});
}

TEST_F(CalendarServiceTest, WindowFollowsDaylightSavingChanges)
{
    authorize();
    // Seven days from 08:00 on the Thursday before the change end at 08:00 summer time, an
    // hour short of seven times 24 hours.
    home.writeFile(QStringLiteral("data/Calendars/dst.ics"),
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
                   "BEGIN:VEVENT\r\nUID:in\r\nSUMMARY:In\r\n"
                   "DTSTART;TZID=Europe/Berlin:20250403T073000\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nUID:out\r\nSUMMARY:Out\r\n"
                   "DTSTART;TZID=Europe/Berlin:20250403T083000\r\nEND:VEVENT\r\n"
                   "END:VCALENDAR\r\n");
    CalendarService::Context c;
    c.now = at("2025-03-27T08:00:00");
    c.zone = berlin;
    c.locations.dataFolder = home.dataDir() + QStringLiteral("/Calendars");
    const CalendarSnapshot s = CalendarService::snapshot(7, 5, c);
    // The window runs from 07:00 UTC on 27 March to 06:00 UTC on 3 April, 167 hours. Counting 168
    // would move its end to 09:00 local time and let in "Out" at 08:30.
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].title, QStringLiteral("In"));
    EXPECT_EQ(s.events[0].calendarName, QStringLiteral("dst")); // the file's name
}

} // namespace

// The costly rule sits in the time zone, which repeats every minute from 1601 without an end, and
// the event depends on that zone. With no other calendar to show, the snapshot throws instead of
// returning an empty list.
TEST_F(CalendarServiceTest, ACalendarTooComplexToReadIsNamed)
{
    authorize();
    QTemporaryDir data;
    QFile file(data.filePath("Minutes.ics"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:t\r\nBEGIN:VTIMEZONE\r\nTZID:M\r\n"
               "BEGIN:STANDARD\r\nDTSTART:16010101T000000\r\nRRULE:FREQ=MINUTELY\r\n"
               "TZOFFSETFROM:+0000\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
               "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;TZID=M:20250311T100000\r\nEND:VEVENT\r\n"
               "END:VCALENDAR\r\n");
    // Closing flushes the buffered text, so the service finds the complete file when it opens the
    // path itself.
    file.close();
    CalendarService::Context context = fixtureContext();
    // Drops the fixture folders. With a readable calendar among them the snapshot would succeed
    // and name the skipped one instead of throwing.
    context.locations = {};
    context.locations.dataFolder = data.path();
    try {
        CalendarService::snapshot(7, 5, context);
        ADD_FAILURE() << "no error";
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.errorDescription(),
                  QString::fromUtf8("The calendar “Minutes” is too large or too complex to read."));
    }

    // Beside a readable calendar it is left out and named.
    ASSERT_TRUE(QFile::copy(fixtures + "/data/holidays.ics", data.filePath("holidays.ics")));
    const CalendarSnapshot s = CalendarService::snapshot(7, 20, context);
    // Without this an empty snapshot would pass the loop below unchecked.
    ASSERT_FALSE(s.events.empty());
    for (const Row& row : rows(s))
        EXPECT_EQ(row.calendar, holidays);
    EXPECT_EQ(s.skippedCalendars, std::vector<QString>{"Minutes"});
    // When nothing was skipped the list is absent, not present and empty.
    EXPECT_FALSE(CalendarService::snapshot(7, 20, fixtureContext()).skippedCalendars);
}

TEST_F(CalendarServiceTest, CostlyRulesDoNotHoldUpTheEventsBesideThem)
{
    authorize();
    QTemporaryDir data;
    QFile file(data.filePath("Team.ics"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // January and March have 62 days, or 5,356,800 seconds, so 900,000,000 starts last some 168
    // years and the first series still runs in March 2025. The second falls on 1 January, 31
    // December and two days between, none of them in this window.
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:t\r\nX-WR-CALNAME:Team\r\n"
               "BEGIN:VEVENT\r\nUID:s\r\nSUMMARY:Seconds\r\nDTSTART:19970902T090000\r\n"
               "RRULE:FREQ=SECONDLY;COUNT=900000000;BYMONTH=1,3\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:m\r\nSUMMARY:Minutes\r\nDTSTART:19970902T090000\r\n"
               "RRULE:FREQ=MINUTELY;COUNT=90000000;BYYEARDAY=-365,-266,-166,-1\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:n\r\nSUMMARY:Planning\r\nDTSTART:20250311T100000\r\n"
               "DURATION:PT1H\r\nEND:VEVENT\r\n"
               "END:VCALENDAR\r\n");
    file.close();
    CalendarService::Context context = fixtureContext();
    context.locations = {};
    context.locations.dataFolder = fixtures + QStringLiteral("/data");
    CalendarService::snapshot(7, 5, context); // zones and files loaded once, outside the timing
    // Switched after the warm-up, so the timed snapshot is the first to read the costly file.
    context.locations.dataFolder = data.path();

    QElapsedTimer timer;
    timer.start();
    const CalendarSnapshot s = CalendarService::snapshot(7, 5, context);
    // A budget, not a speed target: unbounded, these rules took minutes; bounded, a fraction of
    // a second (a sanitizer's build takes several times longer).
    EXPECT_LT(timer.elapsed(), 15000);
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].title, QStringLiteral("Planning"));
    // Here the calendar is named although one of its events is shown: being listed means that
    // something was left out, not that the whole calendar is missing.
    EXPECT_EQ(s.skippedCalendars, std::vector<QString>{"Team"});
}

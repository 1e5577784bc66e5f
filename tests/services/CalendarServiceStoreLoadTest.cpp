// A subscribed calendar is outside input: rules that would keep the recurrence library busy for
// minutes must not hold up the events beside them, nor the other widgets' loads that run at the
// same time on the store's pool.
#include "../store/StoreTestSupport.h"

#include "FixtureServer.h"
#include "RenderHelper.h"
#include "platform/UserDefaults.h"
#include "services/CalendarService.h"
#include "store/FetchDispatcher.h"
#include "tiles/CalendarTile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace storetest;

namespace {

class CalendarServiceStoreLoad : public StoreFixture {
protected:
    FixtureServer server;
    QTemporaryDir emptyVdir;

    CalendarServiceStoreLoad()
    {
        home.setHosts(QJsonObject{{"openMeteoForecast", server.baseUrl()}});
        server.routeFixture("/v1/forecast", QStringLiteral("weather/forecast_berlin.json"));
        dispatcher->respond = [](const WidgetSpec& spec) {
            return FetchDispatcher::fetch(spec, FetchContext{});
        };
        CalendarService::setAuthorizationStatus(CalendarService::AuthorizationStatus::authorized);
        // Only the calendars of this test's data folder are read, never the machine's own.
        UserDefaults::standard().setString(CalendarService::vdirFolderKey, emptyVdir.path());
    }
    ~CalendarServiceStoreLoad() override
    {
        CalendarService::setAuthorizationStatus(
            CalendarService::AuthorizationStatus::notDetermined);
    }

    void writeCalendar(const QString& name, const QByteArray& text)
    {
        const QString folder = home.dataDir() + QStringLiteral("/Calendars");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

// Floating local time, as most calendar programs write a plain appointment.
QByteArray localStamp(const QDateTime& at)
{
    return at.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
}

TEST_F(CalendarServiceStoreLoad, CostlyRulesHoldUpNeitherTheEventBesideThemNorAWeatherLoad)
{
    // The zone data and the libraries' first use, outside the timed loads.
    writeCalendar(QStringLiteral("Warm.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:t\r\n"
                                              "END:VCALENDAR\r\n");
    (void)CalendarService::snapshot(7, 5);
    ASSERT_TRUE(QFile::remove(home.dataDir() + QStringLiteral("/Calendars/Warm.ics")));

    const QDateTime planning =
        QDateTime(QDate::currentDate().addDays(1), QTime(10, 0), QTimeZone::systemTimeZone());
    writeCalendar(
        QStringLiteral("Team.ics"),
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Corp.//Groupware//EN\r\n"
        "X-WR-CALNAME:Team\r\n"
        "BEGIN:VEVENT\r\nUID:seconds@example.com\r\nDTSTAMP:20250101T000000Z\r\n"
        "SUMMARY:Every second of January and March\r\nDTSTART:19970902T090000\r\n"
        "RRULE:FREQ=SECONDLY;COUNT=900000000;BYMONTH=1,3\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:planning@example.com\r\nDTSTAMP:20250101T000000Z\r\n"
        "SUMMARY:Sprint planning\r\nLOCATION:Room 4.12\r\nDTSTART:" +
            localStamp(planning) +
            "\r\nDURATION:PT1H\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:minutes@example.com\r\nDTSTAMP:20250101T000000Z\r\n"
            "SUMMARY:Every minute of four days a year\r\nDTSTART:19970902T090000\r\n"
            "RRULE:FREQ=MINUTELY;COUNT=90000000;BYYEARDAY=-365,-266,-166,-1\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");

    WidgetConfig at;
    at.place = Place{QStringLiteral("Berlin"), 52.52, 13.41};
    const WidgetSpec calendar = widget(WidgetKind::calendar);
    const WidgetSpec weather = widget(WidgetKind::weather, at);
    writeCollection(collection({board("Home", {calendar, weather})}));
    auto& s = makeStore();
    // Each announcement wakes the wait; a load has ended once its state is no longer loading.
    int announcements = 0;
    s.onDataChange = [&](const QSet<QUuid>&) { ++announcements; };
    auto ended = [&](const WidgetSpec& spec) {
        return s.state(spec.id).loadedState() || s.state(spec.id).failedState();
    };
    auto message = [&](const WidgetSpec& spec) {
        const auto* failed = s.state(spec.id).failedState();
        return failed ? failed->message.toStdString() : std::string();
    };

    QElapsedTimer timer;
    timer.start();
    s.startLoad(calendar);
    s.startLoad(weather);
    // A budget, not a speed target: unbounded, these two rules kept a worker for minutes; the
    // bound leaves room for a sanitizer's build, several times slower.
    ASSERT_TRUE(Waiting::until([&] { return ended(calendar) && ended(weather); }, 15000))
        << "calendar " << ended(calendar) << ", weather " << ended(weather) << " after "
        << timer.elapsed() << " ms";
    EXPECT_GT(announcements, 0);
    ASSERT_TRUE(s.state(calendar.id).loadedState()) << message(calendar);
    ASSERT_TRUE(s.state(weather.id).loadedState()) << message(weather);

    const auto forecast = s.payload(weather.id);
    ASSERT_TRUE(forecast);
    EXPECT_TRUE(std::holds_alternative<WeatherSnapshot>(forecast->value));
    EXPECT_EQ(server.requests().size(), 1u);

    const auto held = s.payload(calendar.id);
    ASSERT_TRUE(held);
    const auto& snapshot = std::get<CalendarSnapshot>(held->value);
    ASSERT_EQ(snapshot.events.size(), 1u);
    EXPECT_EQ(snapshot.events[0].title, QStringLiteral("Sprint planning"));
    EXPECT_EQ(snapshot.events[0].start, planning);
    EXPECT_EQ(snapshot.skippedCalendars, std::vector<QString>{"Team"});

    // The tile shows the event and names the calendar whose rules were left out.
    CalendarTile tile(snapshot);
    tile.resize(420, int(std::ceil(tile.fixedHeight())));
    (void)RenderHelper::render(&tile);
    ASSERT_GE(tile.rows().size(), 1u);
    EXPECT_EQ(tile.rows()[0].title.text, QStringLiteral("Sprint planning"));
    ASSERT_TRUE(tile.footerLabel());
    EXPECT_EQ(tile.footerLines().join(u' '),
              QString::fromUtf8("The calendar “Team” is too large or too complex to read."));
}

} // namespace

/*
 * Drives the calendar access window as a user would: from the button on a calendar tile, through
 * allowing or denying and subscribing to an address, to events in the tile's rows. The first two
 * tests write a board file, build a real store and view controller on it, and then follow the
 * tile, the window, the subscriptions and the loaded payload in turn. The third asks
 * CalendarService from a worker thread and answers, or drops, the question on the test's own
 * thread. The last two build the window directly and check its colours and its window type. The
 * authorization status is reached through static calls, so the tests share it with the service
 * under test, and most results arrive later and have to be waited for.
 */
#include "dashboard/CalendarAccessWindow.h"

#include "FixtureServer.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "Waiting.h"
#include "dashboard/CalendarAccessPrompt.h"
#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "look/Appearance.h"
#include "look/ChromeButton.h"
#include "look/Palette.h"
#include "services/CalendarService.h"
#include "services/CalendarSubscriptions.h"
#include "tiles/CalendarTile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace {

// Gives up after four seconds unless told otherwise, so a condition that stays false fails the
// assertion around the call instead of hanging the run.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 4000)
{
    return Waiting::until(done, timeoutMs);
}

// One event tomorrow, at this hour, in UTC.
std::string calendarText(const char* name, const char* summary)
{
    // The format keeps the hour and writes zeros for minutes and seconds. At 14:37 UTC the event
    // starts tomorrow at 14:00, 23 hours and 23 minutes ahead, so it lies in the future at any
    // time of day.
    const QString start =
        QDateTime::currentDateTimeUtc().addDays(1).toString(QStringLiteral("yyyyMMdd'T'HH0000'Z'"));
    // The summary doubles as the UID, so the two calendars of a test hold distinct events.
    // X-WR-CALNAME carries the name a calendar gives itself, which the list is expected to show.
    return std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:test\r\nX-WR-CALNAME:") + name +
           "\r\nBEGIN:VEVENT\r\nUID:" + summary + "\r\nSUMMARY:" + summary +
           "\r\nDTSTART:" + start.toStdString() + "\r\nDURATION:PT1H\r\nEND:VEVENT\r\n" +
           "END:VCALENDAR\r\n";
}

// Returns the row texts in list order, so a test can check the number of rows before it indexes
// into them.
QStringList listed(const CalendarAccessWindow& window)
{
    QStringList out;
    for (int i = 0; i < window.calendarList()->count(); ++i)
        out.append(window.calendarList()->item(i)->text());
    return out;
}

} // namespace

TEST(CalendarAccess, FromTheTilesButtonToEventsOfALocalAndASubscribedCalendar)
{
    TempHome home;
    // The local calendar is on disk before the window opens, so it is the one row expected there
    // before anything is subscribed.
    home.writeFile(QStringLiteral("data/Calendars/local.ics"),
                   QByteArray::fromStdString(calendarText("Audit Local", "Standup")));
    FixtureServer server;
    FixtureServer::Response team;
    team.body = calendarText("Team", "Review");
    team.contentType = "text/calendar";
    server.route("/team.ics", team);
    FixtureServer::Response notACalendar;
    notACalendar.body = "<html></html>";
    // This address answers, but with a page that is no calendar. It tests the refusal that comes
    // after the fetch, not the check of the address itself.
    server.route("/page", notACalendar);

    // The widget's id is kept because the tile and the payload are both looked up by it further
    // down.
    const WidgetSpec calendar{QUuid::createUuid(), WidgetKind::calendar, 6, std::nullopt};
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Main"), {calendar}};
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Home"), DashboardLayout{{section}},
                         BoardKind::grid, std::nullopt};
    {
        // The inner braces close the file, and so flush it, before the store is built and can read
        // the board.
        QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DashboardDocument::fileBytes(
            DashboardCollection{{board}, board.id, DashboardCollection::currentVersion}));
    }

    // The real store with the real dispatcher: the calendar service reads the files.
    DashboardStore::Dependencies deps;
    deps.context = [] {
        FetchContext context;
        context.timeZone = QTimeZone::utc();
        return context;
    };
    // A short tick lets the store's scheduled loads come round many times within the four seconds
    // of a wait.
    deps.tickInterval = std::chrono::milliseconds(20);
    DashboardViewController controller(std::make_unique<DashboardStoreAdapter>(std::move(deps)));
    controller.windowState = [] { return std::optional(Visibility::WindowState{}); };
    controller.view()->resize(1320, 900);
    controller.view()->show();
    controller.rebuild();
    controller.updateVisibility();

    // Looks the tile up again on every call, so no pointer is held across a load that may put
    // another tile in its place. The cast gives null while the widget shows a tile of another
    // type.
    auto tile = [&] { return dynamic_cast<CalendarTile*>(controller.tileView(calendar.id)); };
    ASSERT_TRUE(waitFor([&] { return tile() && tile()->actionButton(); }));
    // Calling an empty std::function would throw, so the handler is checked before it is called.
    ASSERT_TRUE(tile()->actionButton()->onClick);
    tile()->actionButton()->onClick();

    ASSERT_TRUE(waitFor([&] { return controller.calendarAccessWindow() != nullptr; }));
    auto* window = qobject_cast<CalendarAccessWindow*>(controller.calendarAccessWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(listed(*window).size(), 1);
    // Calendars go by the names they give themselves.
    EXPECT_TRUE(listed(*window)[0].startsWith(QStringLiteral("Audit Local — ")))
        << listed(*window)[0].toStdString();

    // Only an address that can be fetched safely can be added.
    for (const char* refused : {"ftp://example.com/a.ics", "http://example.com/a.ics", "nothing"}) {
        window->addressField()->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(window->addButton()->isEnabled()) << refused;
    }
    // click() does nothing on a disabled button, so the failure text expected below also shows
    // that the server's address passed the check that refused the three above.
    window->addressField()->setText(server.url("/page"));
    window->addButton()->click();
    // The wait has a meaning because isAdding() is expected to turn true within click(); the
    // checks after it confirm that the attempt really ran and ended.
    ASSERT_TRUE(waitFor([&] { return !window->isAdding(); }));
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Couldn't add the calendar.")));
    // A failed attempt must leave no subscription behind, or the comparison with a single address
    // further down would fail too.
    EXPECT_TRUE(CalendarSubscriptions::addresses().isEmpty());

    window->addressField()->setText(server.url("/team.ics"));
    window->addButton()->click();
    ASSERT_TRUE(waitFor([&] { return !window->isAdding(); }));
    EXPECT_EQ(CalendarSubscriptions::addresses(), QStringList{server.url("/team.ics")});
    ASSERT_EQ(listed(*window).size(), 2);
    // The subscribed calendar comes after the local one, and its row joins the calendar's own name
    // and its address.
    EXPECT_EQ(listed(*window)[1], QStringLiteral("Team — ") + server.url("/team.ics"));

    window->allowButton()->click();
    // The status is checked without a wait because the click sets it at once. The tile's rows need
    // a new load and are waited for below.
    EXPECT_EQ(CalendarService::authorizationStatus(),
              CalendarService::AuthorizationStatus::authorized);
    // Two rows stand for one event from each calendar, so neither source alone can satisfy the
    // wait.
    ASSERT_TRUE(waitFor([&] { return tile() && tile()->rows().size() == 2; }));
    const auto* snapshot = controller.store().payload(calendar.id);
    ASSERT_NE(snapshot, nullptr);
    QStringList titles;
    for (const CalendarEvent& event : std::get<CalendarSnapshot>(snapshot->value).events)
        titles.append(event.title);
    // Both events normally start at the same hour, which leaves their order open, so the titles
    // are sorted before they are compared.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Review"), QStringLiteral("Standup")}));
    // The one request is the fetch made while subscribing. A second would mean that the load went
    // back to the server.
    EXPECT_EQ(server.requests("/team.ics").size(), 1u); // the cached copy served the load
}

TEST(CalendarAccess, OpenSettingsAfterARefusalOpensTheSameWindow)
{
    TempHome home;
    // The refusal is in place before the store exists, so the tile's first load already meets it.
    CalendarService::setAuthorizationStatus(CalendarService::AuthorizationStatus::denied);
    const WidgetSpec calendar{QUuid::createUuid(), WidgetKind::calendar, 6, std::nullopt};
    DashboardBoard board{
        QUuid::createUuid(), QStringLiteral("Home"),
        DashboardLayout{{DashboardSection{QUuid::createUuid(), "Main", {calendar}}}},
        BoardKind::grid, std::nullopt};
    {
        QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DashboardDocument::fileBytes(
            DashboardCollection{{board}, board.id, DashboardCollection::currentVersion}));
    }
    DashboardStore::Dependencies deps;
    deps.tickInterval = std::chrono::milliseconds(20);
    DashboardViewController controller(std::make_unique<DashboardStoreAdapter>(std::move(deps)));
    controller.windowState = [] { return std::optional(Visibility::WindowState{}); };
    controller.view()->resize(1320, 900);
    controller.view()->show();
    controller.rebuild();
    controller.updateVisibility();

    auto tile = [&] { return dynamic_cast<CalendarTile*>(controller.tileView(calendar.id)); };
    ASSERT_TRUE(waitFor([&] { return tile() && tile()->actionButton(); }));
    tile()->actionButton()->onClick();
    ASSERT_TRUE(waitFor([&] { return controller.calendarAccessWindow() != nullptr; }));
    auto* window = qobject_cast<CalendarAccessWindow*>(controller.calendarAccessWindow());
    ASSERT_NE(window, nullptr);
    window->allowButton()->click();
    // The payload is null until a load has delivered one, and may still hold the refused snapshot
    // just after the click. The condition therefore tests the pointer first and then waits for the
    // access recorded in the snapshot, not for the service's status.
    ASSERT_TRUE(waitFor([&] {
        const auto* payload = controller.store().payload(calendar.id);
        return payload && std::get<CalendarSnapshot>(payload->value).access ==
                              CalendarSnapshot::Access::authorized;
    }));
}

// Both halves end with requestAccess() returning false; the status left behind tells a refusal
// from a question that got no answer.
TEST(CalendarAccess, TheServicesQuestionWaitsForTheWindowAndEndsWithIt)
{
    TempHome home;
    DashboardStore::Dependencies deps;
    auto controller = std::make_unique<DashboardViewController>(
        std::make_unique<DashboardStoreAdapter>(std::move(deps)));
    // The result is not needed: the call makes sure the view has been asked for before the worker
    // puts its question.
    controller->view();

    // Asked on a worker, answered in the window.
    QFuture<bool> asked = QtConcurrent::run([] { return CalendarService::requestAccess(); });
    ASSERT_TRUE(waitFor([&] { return controller->calendarAccessWindow() != nullptr; }));
    qobject_cast<CalendarAccessWindow*>(controller->calendarAccessWindow())->denyButton()->click();
    // result() blocks until the worker returns, so the end is awaited first, where a failure can
    // be reported.
    ASSERT_TRUE(Waiting::untilFinished(asked));
    EXPECT_FALSE(asked.result());
    EXPECT_EQ(CalendarService::authorizationStatus(), CalendarService::AuthorizationStatus::denied);

    // A question still open when the window's owner goes ends without an answer.
    CalendarService::setAuthorizationStatus(CalendarService::AuthorizationStatus::notDetermined);
    QFuture<bool> pending = QtConcurrent::run([] { return CalendarService::requestAccess(); });
    ASSERT_TRUE(waitFor([&] { return controller->calendarAccessWindow() != nullptr; }));
    // Destroys the controller while the worker is still waiting inside requestAccess(). The worker
    // has to be released by this, or the wait below would fail.
    controller.reset();
    ASSERT_TRUE(Waiting::untilFinished(pending));
    EXPECT_FALSE(pending.result());
    // Still undecided, where the click on the deny button above left denied: closing down must not
    // be recorded as the user's choice.
    EXPECT_EQ(CalendarService::authorizationStatus(),
              CalendarService::AuthorizationStatus::notDetermined);
}

// The window and its list are drawn like the app's other windows and fields, from the palette
// of the theme in force, light and dark, and follow a change of theme while open.
TEST(CalendarAccess, TheWindowAndItsListTakeThePalette)
{
    TempHome home;
    // The palette belongs to the whole application and outlives this test, so it is kept here and
    // put back at the end.
    const QPalette saved = QApplication::palette();
    CalendarAccessWindow::Sources sources;
    sources.local.push_back(
        {QStringLiteral("Personal"), QDir::homePath() + QStringLiteral("/.calendars/p.ics")});
    sources.local.push_back(
        {QStringLiteral("Work"), QDir::homePath() + QStringLiteral("/.calendars/w.ics")});
    for (const bool dark : {false, true}) {
        // The flag is captured by value because the provider is stored and called later. It is set
        // before the theme is applied, so that colours read during the change already come from
        // the new theme.
        Palette::setDarkProvider([dark] { return dark; });
        Appearance::apply(dark ? AppTheme::dark : AppTheme::light);
        auto* window = new CalendarAccessWindow(sources);
        window->resize(520, 440);
        window->show();
        // Lets the events from show() be handled before the window is drawn into an image.
        QCoreApplication::processEvents();
        const QImage image = RenderHelper::render(window);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(image.save(TestOutput::path(QStringLiteral("calendar-access-png/window-") +
                                                look + QStringLiteral(".png"))));
        // The window's own background, and the list as a field on it: the field's fill over
        // the window, below its last row.
        const QWidget* list = window->calendarList();
        // Takes a point at the middle of the list, 8 pixels above its bottom edge, and converts it
        // to window coordinates, because the image shows the whole window. With just two entries
        // the rows end above it.
        const QPoint inside = list->mapTo(window, QPoint(list->width() / 2, list->height() - 8));
        // Lays one colour over another by the top one's alpha, channel by channel. White at alpha
        // 0.1 over black gives 1 * 0.1 + 0 * 0.9 = 0.1, about 26 of 255.
        const auto over = [](QColor top, QColor bottom) {
            const qreal a = top.alphaF();
            return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
                                    top.greenF() * a + bottom.greenF() * (1 - a),
                                    top.blueF() * a + bottom.blueF() * (1 - a));
        };
        // Starting from black gives an opaque ground even if the window colour has some
        // transparency, and the field's fill is then laid over that.
        const QColor ground = over(Palette::window(), Qt::black);
        const QColor field = over(Palette::inputFill(), ground);
        const QColor shown = RenderHelper::colorAt(image, inside.x(), inside.y());
        // The differences of the three channels are added up, which leaves room for rounding: 3
        // off in each channel passes, 10 off in a single one fails.
        EXPECT_LE(std::abs(shown.red() - field.red()) + std::abs(shown.green() - field.green()) +
                      std::abs(shown.blue() - field.blue()),
                  9)
            << look.toStdString() << " " << shown.name().toStdString() << " instead of "
            << field.name().toStdString();
        EXPECT_EQ(window->calendarList()->palette().color(QPalette::Text), Palette::textPrimary());
        // The other theme while open.
        Palette::setDarkProvider([dark] { return !dark; });
        Appearance::apply(dark ? AppTheme::light : AppTheme::dark);
        QCoreApplication::processEvents();
        // textPrimary() is read again here and now answers for the other theme, so a list that
        // kept its first colours fails.
        EXPECT_EQ(window->calendarList()->palette().color(QPalette::Text), Palette::textPrimary());
        EXPECT_EQ(window->palette().color(QPalette::Window), Palette::window());
        window->close();
        QCoreApplication::processEvents();
    }
    // Removes the test's provider and puts back the palette and a fixed style, so that later tests
    // in the same process don't inherit this theme.
    Palette::setDarkProvider({});
    QApplication::setPalette(saved);
    QApplication::setStyle(QStringLiteral("Fusion"));
}

// Built as a dialog of the window it opens over, whoever shows it: Qt's X11 backend names the
// owner to the window manager for dialog-like types only. It keeps the buttons of a window.
TEST(CalendarAccess, TheWindowIsADialogOfItsOwnerWithAWindowsButtons)
{
    TempHome home;
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    auto* window = new CalendarAccessWindow(CalendarAccessWindow::Sources{}, &owner);
    window->show();
    QCoreApplication::processEvents();
    // A widget with a parent is normally embedded in it; the dialog type keeps this one a window
    // of its own.
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    // The native window handle exists once the widget has been shown, and both handles are needed
    // for the comparison of owners.
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), owner.windowHandle());
    // Each hint is tested by itself, so a failure prints the number of the missing one.
    for (const Qt::WindowType hint : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                      Qt::WindowCloseButtonHint, Qt::WindowTitleHint})
        EXPECT_TRUE(window->windowFlags().testFlag(hint)) << int(hint);
    window->close();
}

// The system's ways of ending the app: the signals of a stopped service, a logout or Ctrl+C in
// the terminal run against the real application, and the session's save request. An edit still
// waiting for its write is on disk afterwards, and the app ends as after Quit.

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "dashboard/BoardStore.h"
#include "dashboard/DashboardViewController.h"
#include "platform/UserDefaults.h"

#include "AtSpiClient.h"
#include "ChildProcess.h"
#include "TempHome.h"
#include "WaylandSession.h"
#include "XServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <signal.h>

namespace {

const QByteArray oneBoard = R"({"activeBoardID":"5160A1E0-0001-4000-8000-000000000001",
    "boards":[{"id":"5160A1E0-0001-4000-8000-000000000001","kind":"grid","name":"Desk",
    "layout":{"sections":[{"id":"5160A1E0-0002-4000-8000-000000000001","title":"Errands",
    "widgets":[]}]}}],"version":2})";

bool isMenuPath(const QString& role)
{
    return role == QLatin1String("frame") || role == QLatin1String("menu bar") ||
           role == QLatin1String("menu item") || role == QLatin1String("popup menu") ||
           role == QLatin1String("menu");
}

// The names of the boards in the data folder's "dashboard.json".
QStringList boardsOnDisk(const TempHome& home)
{
    QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QJsonValue board : QJsonDocument::fromJson(file.readAll())["boards"].toArray())
        names << board[QStringLiteral("name")].toString();
    return names;
}

} // namespace

// Each signal within the layout's save delay: the duplicated board is on disk and the app
// ended normally. Also from inside the loop of a dialog that is open (the new board's name),
// which the quit answers as Cancel.
TEST(SystemQuit, ASignalWithinTheSaveDelayKeepsTheEditAndEndsAsQuitDoes)
{
    const XServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "no X server (Xvfb is not installed)";
    const struct {
        const char* what;
        int signal;
        bool dialogOpen;
    } cases[] = {{"SIGTERM", SIGTERM, false},
                 {"SIGINT", SIGINT, false},
                 {"SIGHUP", SIGHUP, false},
                 {"SIGTERM while a dialog asks", SIGTERM, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PrivateSessionBus bus;
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        // The app is driven as a screen reader drives it: a menu item pressed over the bus.
        AtSpiClient reader(bus.address());
        ASSERT_TRUE(reader.problem().isEmpty()) << reader.problem().toStdString();
        const TempHome home;
        home.writeFile(QStringLiteral("data/dashboard.json"), oneBoard);
        ASSERT_EQ(boardsOnDisk(home), QStringList{QStringLiteral("Desk")});

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.root());
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                           QStringLiteral("1"));
        environment.insert(QStringLiteral("VANTOBEL_LOOPBACK_ONLY"), QStringLiteral("1"));
        bus.addTo(environment);
        for (const char* name : {"PLAXA_SNAPSHOT", "PLAXA_DEBUG_WINDOW", "WAYLAND_DISPLAY",
                                 "SESSION_MANAGER"})
            environment.remove(QString::fromLatin1(name));
        QProcess app;
        ChildProcess::endWithParent(app);
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(VANTOBEL_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(5000));

        std::optional<AtSpiClient::Node> application, duplicate, newBoard;
        const QDeadlineTimer started(30000);
        while (!started.hasExpired() && app.state() == QProcess::Running) {
            if (!application)
                application = reader.application(QStringLiteral("Vantobel"));
            if (application) {
                duplicate = reader.find(*application, QStringLiteral("Duplicate Current Board"),
                                        isMenuPath);
                newBoard = reader.find(*application, QStringLiteral("New Board…"), isMenuPath);
            }
            if (duplicate && newBoard)
                break;
            app.waitForFinished(100);
        }
        ASSERT_TRUE(duplicate && newBoard) << "the app never showed its boards menu";

        if (c.dialogOpen) {
            ASSERT_TRUE(reader.press(*newBoard));
            std::optional<AtSpiClient::Node> dialog;
            const QDeadlineTimer shown(10000);
            while (!dialog && !shown.hasExpired()) {
                dialog = reader.find(
                    *application, QStringLiteral("New Board"), [](const QString&) { return false; },
                    [](const QString& role) { return role == QLatin1String("dialog"); });
                if (!dialog)
                    app.waitForFinished(50);
            }
            ASSERT_TRUE(dialog) << "the new board's dialog did not open";
        }

        // The signal follows the edit at once, well within the save delay; should this machine
        // have been slower than that, the edit is made again.
        int duplicates = 0;
        bool waiting = false;
        while (!waiting && duplicates < 3) {
            ASSERT_TRUE(reader.press(*duplicate));
            ++duplicates;
            waiting = boardsOnDisk(home).size() == 1;
            if (waiting) {
                ASSERT_EQ(::kill(pid_t(app.processId()), c.signal), 0);
            }
        }
        ASSERT_TRUE(waiting) << "every edit was written before the signal could be sent";
        ASSERT_TRUE(app.waitForFinished(15000)) << "the signal did not end the app";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        const QStringList boards = boardsOnDisk(home);
        EXPECT_EQ(boards.size(), 1 + duplicates) << boards.join(u',').toStdString();
        EXPECT_TRUE(boards.contains(QStringLiteral("Desk Copy")))
            << boards.join(u',').toStdString();
    }
}

// The session's save request at logout (answered by the handler it is connected to) writes
// the edit and the preference that still wait, at once, and the app goes on running.
TEST(SystemQuit, TheSessionsSaveRequestWritesWhatWaitsNow)
{
    TempHome home;
    home.writeFile(QStringLiteral("data/dashboard.json"), oneBoard);
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    BoardStore& store = delegate.dashboard()->store();
    const QJsonObject before =
        QJsonDocument::fromJson(home.readFile(QStringLiteral("config/Vantobel/Vantobel.json")))
            .object();

    store.duplicateBoard(store.collection().activeBoardID);
    UserDefaults::standard().setBool(QStringLiteral("SystemQuitTestMark"), true);
    delegate.makePendingWrites();

    EXPECT_EQ(boardsOnDisk(home), (QStringList{QStringLiteral("Desk"), QStringLiteral("Desk Copy")}));
    const QJsonObject after =
        QJsonDocument::fromJson(home.readFile(QStringLiteral("config/Vantobel/Vantobel.json")))
            .object();
    EXPECT_FALSE(before.contains(QStringLiteral("SystemQuitTestMark")));
    EXPECT_TRUE(after.value(QStringLiteral("SystemQuitTestMark")).toBool());
    EXPECT_TRUE(delegate.window()->isVisible());
}

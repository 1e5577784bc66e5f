// Runs the real application as a desktop with a screen reader runs it: on a private X server,
// with the accessibility bus of a private D-Bus session and the bridge always on. One client
// reads every window's whole tree from the start, again and again, and asks each object for
// what lies just past its children, text and actions; another client, on the same bus,
// scrolls the board, switches boards and opens and closes Add Widget and a dialog meanwhile.
// The application must still run when they are done.

#include "model/Dashboard.h"

#include "ChildProcess.h"
#include "TempHome.h"
#include "XServer.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int clientSeconds = 20;
// The clients wait up to a minute for the application to show (a sanitizer build starts
// slowly) and then run their time; beyond that they hang.
constexpr int clientLimitMs = (60 + clientSeconds + 30) * 1000;

// A helper program that goes with the test, also when the test dies before its end.
std::unique_ptr<QProcess> helper(const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    ChildProcess::endWithParent(*process);
    process->setProcessEnvironment(environment);
    return process;
}

using ChildProcess::stop;

// A session bus of the test's own, with the accessibility bus started on it as a desktop
// session starts it.
class AccessibilitySession {
public:
    AccessibilitySession(const QString& display, const QString& runtimeDir)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString launcher = QStandardPaths::findExecutable(
            QStringLiteral("at-spi-bus-launcher"),
            {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core")});
        if (daemon.isEmpty() || launcher.isEmpty()) {
            m_problem = "dbus-daemon or at-spi-bus-launcher (at-spi2-core) is not installed";
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        m_bus = helper(environment);
        m_bus->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                              QStringLiteral("--print-address=1")});
        m_address = QString::fromUtf8(ChildProcess::firstLine(*m_bus, 10000));
        if (m_address.isEmpty()) {
            m_problem = "the private session bus did not start";
            return;
        }

        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_launcher = helper(environment);
        m_launcher->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_launcher->start(launcher, {QStringLiteral("--launch-immediately")});
        // Ready once it answers for the accessibility bus on the session bus.
        const QString connectionName = QUuid::createUuid().toString();
        {
            const QString name = QStringLiteral("org.a11y.Bus");
            QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName);
            // Watched before it is asked, so that a name taken in between is not missed.
            QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForRegistration);
            QEventLoop wait;
            QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &wait,
                             &QEventLoop::quit);
            QTimer::singleShot(15000, &wait, &QEventLoop::quit);
            if (bus.isConnected() && !bus.interface()->isServiceRegistered(name))
                wait.exec();
            if (!bus.isConnected() || !bus.interface()->isServiceRegistered(name))
                m_problem = "at-spi-bus-launcher did not take the accessibility bus";
        }
        QDBusConnection::disconnectFromBus(connectionName);
    }
    ~AccessibilitySession()
    {
        // The launcher takes the accessibility bus and its registry down with it.
        if (m_launcher)
            stop(*m_launcher);
        if (m_bus)
            stop(*m_bus);
    }
    AccessibilitySession(const AccessibilitySession&) = delete;
    AccessibilitySession& operator=(const AccessibilitySession&) = delete;

    // Empty when the session is up.
    std::string problem() const { return m_problem; }
    QString address() const { return m_address; }

private:
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_launcher;
    QString m_address;
    std::string m_problem;
};

WidgetSpec widget(WidgetKind kind, qint64 span)
{
    return WidgetSpec{QUuid::createUuid(), kind, span, std::nullopt};
}

// Two boards of widgets that need no network: the first is taller than the window, so that
// it scrolls and its scroll bar comes and goes.
QByteArray boards()
{
    using K = WidgetKind;
    DashboardBoard desk{QUuid::createUuid(), QStringLiteral("Desk"), {}, BoardKind::grid, {}};
    desk.layout.sections = {
        {QUuid::createUuid(),
         QStringLiteral("Time"),
         {widget(K::clock, 6), widget(K::timer, 6), widget(K::tasks, 6), widget(K::calculator, 6)}},
        {QUuid::createUuid(),
         QStringLiteral("Machine"),
         {widget(K::system, 6), widget(K::magicEightBall, 6), widget(K::links, 6),
          widget(K::clock, 6)}},
        {QUuid::createUuid(),
         QStringLiteral("More"),
         {widget(K::tasks, 4), widget(K::calculator, 4), widget(K::timer, 4)}},
    };
    DashboardBoard second{QUuid::createUuid(), QStringLiteral("Second"), {}, BoardKind::grid, {}};
    second.layout.sections = {
        {QUuid::createUuid(), QStringLiteral("Other"), {widget(K::clock, 6), widget(K::tasks, 6)}}};
    DashboardCollection collection;
    collection.boards = {desk, second};
    collection.activeBoardID = desk.id;
    return DashboardDocument::fileBytes(collection);
}

QJsonObject report(QProcess& client, const char* name)
{
    const QByteArray output = client.readAllStandardOutput();
    const QJsonObject result = QJsonDocument::fromJson(output.trimmed()).object();
    EXPECT_FALSE(result.isEmpty()) << name << " said: " << output.toStdString();
    return result;
}

std::string describe(QProcess& app)
{
    // Without an event loop here, only a wait notices that the process has ended.
    if (!app.waitForFinished(100) && app.state() != QProcess::NotRunning)
        return "running";
    return (app.exitStatus() == QProcess::CrashExit ? "ended by signal " : "exited with ") +
           std::to_string(app.exitCode());
}

} // namespace

TEST(AccessibilityBus,
     AClientReadingEveryWindowWhileTheBoardScrollsAndWindowsComeAndGoLeavesTheAppRunning)
{
    const QString python =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    ASSERT_FALSE(python.isEmpty()) << "Debian's python3, which python3-pyatspi serves";
    const XServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb could not be started";

    const TempHome home;
    home.writeFile(QStringLiteral("data/dashboard.json"), boards());
    // The application's lock and the accessibility bus's socket in a folder of this test's.
    const QString runtimeDir = home.root() + QStringLiteral("/runtime");
    ASSERT_TRUE(QDir().mkpath(runtimeDir));
    QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const AccessibilitySession session(server.display(), runtimeDir);
    ASSERT_EQ(session.problem(), "");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address());
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.remove(QStringLiteral("PLAXA_SNAPSHOT"));
    environment.remove(QStringLiteral("PLAXA_DEBUG_WINDOW"));
    QProcessEnvironment appEnvironment = environment;
    appEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    appEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    appEnvironment.insert(QStringLiteral("VANTOBEL_LOOPBACK_ONLY"), QStringLiteral("1"));
    const std::unique_ptr<QProcess> app = helper(appEnvironment);
    app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app->start(QStringLiteral(VANTOBEL_BINARY), {});
    ASSERT_TRUE(app->waitForStarted());

    // Both clients from the start: they find the application by its process as it appears.
    const QString pid = QString::number(app->processId());
    const QString seconds = QString::number(clientSeconds);
    const std::unique_ptr<QProcess> walker = helper(environment);
    const std::unique_ptr<QProcess> driver = helper(environment);
    walker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString client = QStringLiteral(VANTOBEL_ATSPI_CLIENT);
    walker->start(python, {client, QStringLiteral("walk"), pid, seconds});
    // Each board by its tab and a section that shows once it is the active one.
    driver->start(python, {client, QStringLiteral("drive"), pid, seconds,
                           QStringLiteral("Second=Other"), QStringLiteral("Desk=Time")});
    ASSERT_TRUE(walker->waitForStarted());
    ASSERT_TRUE(driver->waitForStarted());
    const bool walked = walker->waitForFinished(clientLimitMs);
    const bool drove = driver->waitForFinished(clientLimitMs);
    const std::string state = describe(*app);
    stop(*app);
    stop(*walker);
    stop(*driver);
    ASSERT_TRUE(walked && drove) << "a client hung";

    EXPECT_EQ(state, "running") << "the application ended while it was read";
    const QJsonObject walk = report(*walker, "the walker");
    const QJsonObject drive = report(*driver, "the driver");
    EXPECT_TRUE(walk[QStringLiteral("found")].toBool()) << "the application never showed a window";
    EXPECT_FALSE(walk[QStringLiteral("lost")].toBool());
    EXPECT_GE(walk[QStringLiteral("walks")].toInt(), 2);
    EXPECT_GE(walk[QStringLiteral("objects")].toInt(), 100);
    // What the board and its windows went through while they were read, so that the reading
    // met every change the scroll bars and windows bring.
    EXPECT_GE(drive[QStringLiteral("flashes")].toInt(), 1) << "the board's scroll bar never showed";
    EXPECT_GE(drive[QStringLiteral("switches")].toInt(), 1) << "a tab's action selects its board";
    EXPECT_GE(drive[QStringLiteral("galleryOpened")].toInt(), 1) << "Add Widget never opened";
    EXPECT_GE(drive[QStringLiteral("galleryClosed")].toInt(), 1) << "Add Widget never closed";
    EXPECT_GE(drive[QStringLiteral("dialogOpened")].toInt(), 1) << "New Board never opened";
    EXPECT_GE(drive[QStringLiteral("dialogClosed")].toInt(), 1) << "New Board never closed";
}

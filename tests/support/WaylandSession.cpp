/*
 * Runs the current GUI test a second time as a client of a headless Wayland compositor.
 * runTestAgain() starts weston and a private D-Bus daemon, lets both add their variables to one
 * environment, then starts this same test program in it, filtered to the one test, and judges its
 * exit code and output. isWaylandClient() tells a test which of the two runs it is in. Neither
 * constructor reports failure by itself: callers must check problem() and address() first.
 */
#include "WaylandSession.h"

#include "ChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// A fixed name is enough, since the socket is created in the folder of m_runtime and clients are
// given both.
const QString socketFileName = QStringLiteral("wayland-test");

using ChildProcess::endWithParent;

void stop(QProcess& process)
{
    ChildProcess::stop(process, 2000);
}

} // namespace

HeadlessCompositor::HeadlessCompositor(QSize output)
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty()) {
        m_problem = QStringLiteral("weston is not installed (scripts/setup installs it)");
        return;
    }
    if (!m_runtime.isValid()) {
        m_problem = QStringLiteral("no runtime folder");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // Keeps the displays of the surrounding session out of weston's environment.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    m_weston.setProcessEnvironment(environment);
    m_weston.setProcessChannelMode(QProcess::MergedChannels);
    endWithParent(m_weston);
    m_weston.start(weston,
                   {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                    QStringLiteral("--no-config"), QStringLiteral("--idle-time=0"),
                    QStringLiteral("--width=") + QString::number(output.width()),
                    QStringLiteral("--height=") + QString::number(output.height()),
                    QStringLiteral("--socket=") + socketFileName});
    if (!m_weston.waitForStarted(5000)) {
        m_problem = QStringLiteral("weston did not start");
        return;
    }
    // The socket is there once it takes clients.
    const QString socket = m_runtime.filePath(socketFileName);
    // The wait ends when the socket appears, after 10 seconds, or as soon as weston exits.
    // waitForFinished(20) serves as the pause between looks and also notices that exit without an
    // event loop.
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(socket) && !deadline.hasExpired() &&
           m_weston.state() == QProcess::Running)
        m_weston.waitForFinished(20);
    if (!QFileInfo::exists(socket))
        m_problem = QStringLiteral("weston takes no clients: ") + log();
}

HeadlessCompositor::~HeadlessCompositor()
{
    stop(m_weston);
}

QString HeadlessCompositor::socketName() const
{
    return socketFileName;
}

QString HeadlessCompositor::log() const
{
    // readAll() empties the process's buffer, so the output is gathered in m_log and every call
    // returns the whole log so far.
    m_log += m_weston.readAll();
    return QString::fromLocal8Bit(m_log);
}

void HeadlessCompositor::addTo(QProcessEnvironment& environment) const
{
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socketFileName);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // With DISPLAY gone, a client cannot end up on the X server of the surrounding session.
    environment.remove(QStringLiteral("DISPLAY"));
}

PrivateSessionBus::PrivateSessionBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return;
    endWithParent(m_daemon);
    // --nofork keeps the daemon as the direct child, so that stop() reaches it; --print-address=1
    // writes the address to standard output, where it is read below.
    m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000))
        return;
    m_address = QString::fromUtf8(ChildProcess::firstLine(m_daemon, 5000));
}

PrivateSessionBus::~PrivateSessionBus()
{
    stop(m_daemon);
}

void PrivateSessionBus::addTo(QProcessEnvironment& environment) const
{
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
}

bool WaylandSession::isWaylandClient()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void WaylandSession::runTestAgain()
{
    // Null when no test is running. A failed ASSERT here leaves only this function, so the calling
    // test goes on after it.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    const QString testName = QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') +
                             QString::fromUtf8(test->name());
    // Declared before the child process and therefore destroyed after it: the compositor and the
    // bus outlive their client.
    const HeadlessCompositor compositor;
    ASSERT_TRUE(compositor.problem().isEmpty()) << compositor.problem().toStdString();
    const PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    compositor.addTo(environment);
    bus.addTo(environment);
    // Needed besides QT_QPA_PLATFORM, because the test program's main() overwrites that one from
    // this variable and would otherwise choose the offscreen platform.
    environment.insert(QStringLiteral("VANTOBEL_TEST_PLATFORM"), QStringLiteral("wayland"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    endWithParent(run);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + testName});
    ASSERT_TRUE(run.waitForStarted());
    ASSERT_TRUE(run.waitForFinished(120000)) << "the run on Wayland did not end";
    const std::string output = run.readAll().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output;
    // Exit code 0 alone is not enough: a skipped test, or a filter that matches nothing, also
    // exits with 0 but reports 0 tests passed.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

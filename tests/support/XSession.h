#pragma once

#include "ChildProcess.h"
#include "WaylandSession.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

// Runs a test on X11: the program runs the calling test again on a private X server without a
// window manager and on a session bus of its own, and fails the calling test with that run's
// output when the test fails there. Skipped where no X server can be started.
namespace XSession {

inline bool isX11Client()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

inline void runTestAgain()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    const XServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "no X server to run the test on (Xvfb is not installed)";
    const PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("VANTOBEL_TEST_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    bus.addTo(environment);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    ChildProcess::endWithParent(run);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + QString::fromUtf8(test->test_suite_name()) +
               QLatin1Char('.') + QString::fromUtf8(test->name())});
    ASSERT_TRUE(run.waitForStarted());
    ASSERT_TRUE(run.waitForFinished(60000)) << "the run on X11 did not end";
    const std::string output = run.readAll().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace XSession

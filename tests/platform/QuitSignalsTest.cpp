#include "platform/QuitSignals.h"

#include "ChildProcess.h"
#include "Waiting.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr const char* childVariable = "VANTOBEL_TEST_QUIT_SIGNALS_CHILD";

} // namespace

// The child of the tests below: says which signals it took over, then for the quit request
// which signal asked, and then never quits, as a quit stuck on a disk that does not answer.
// Each line it reads is answered with "alive": it runs one thread, so a signal sent before the
// line has been handled by then. Runs only when started by them.
TEST(QuitSignalsChild, DISABLED_TakesTheSignalsAndHangs)
{
    if (qgetenv(childVariable).isEmpty())
        GTEST_SKIP();
    QuitSignals watcher;
    QObject::connect(&watcher, &QuitSignals::quitRequested, &watcher, [](int number) {
        std::printf("quit %d\n", number);
        std::fflush(stdout);
    });
    QByteArray watched = "watching";
    for (const int number : watcher.watched())
        watched += ' ' + QByteArray::number(number);
    std::printf("%s\n", watched.constData());
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&input] {
        char bytes[64];
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0)
            input.setEnabled(false);
        for (ssize_t i = 0; i < count; ++i)
            if (bytes[i] == '\n')
                std::printf("alive\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(3); });
    QCoreApplication::exec();
}

// The first signal is a request taken in on the loop, once; a later SIGTERM or SIGINT ends a
// quit that hangs as the signal would have, and a later SIGHUP changes nothing. A signal ignored
// when the program started stays ignored.
TEST(QuitSignals, TheFirstAsksTheLoopAndALaterTermOrIntEndsAtOnce)
{
    const struct {
        const char* what;
        bool hangupIgnored;
        std::vector<int> sent;
        const char* watching;
        int asked;   // the signal the quit request names
        int endedBy; // the signal the child died of
    } cases[] = {
        {"a second SIGTERM", false, {SIGTERM, SIGTERM}, "watching 15 2 1", SIGTERM, SIGTERM},
        {"SIGINT after SIGHUP", false, {SIGHUP, SIGINT}, "watching 15 2 1", SIGHUP, SIGINT},
        {"SIGHUP again, then SIGINT", false, {SIGHUP, SIGHUP, SIGINT}, "watching 15 2 1", SIGHUP,
         SIGINT},
        {"SIGHUP ignored from the start", true, {SIGHUP, SIGTERM, SIGTERM}, "watching 15 2",
         SIGTERM, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        const bool ignoreHangup = c.hangupIgnored;
        child.setChildProcessModifier([ignoreHangup] {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (ignoreHangup)
                signal(SIGHUP, SIG_IGN);
        });
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=QuitSignalsChild.*")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray output;
        const auto printed = [&](const QByteArray& line) {
            return Waiting::until(
                [&] {
                    output += child.readAllStandardOutput();
                    return output.contains(line + '\n') || child.state() == QProcess::NotRunning;
                },
                10000) &&
                   output.contains(line + '\n');
        };
        ASSERT_TRUE(printed(c.watching)) << output.toStdString();
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            ASSERT_EQ(::kill(pid_t(child.processId()), c.sent[i]), 0);
            if (i + 1 == c.sent.size())
                break;
            // Each signal is handled before the next is sent, and the child lives on.
            child.write("?\n");
            // The request, for the one that asks, may come just before or after the answer.
            const qsizetype answers = output.count("alive\n") + 1;
            const QByteArray request = "quit " + QByteArray::number(c.asked) + '\n';
            const bool asks = c.sent[i] == c.asked;
            ASSERT_TRUE(Waiting::until(
                [&] {
                    output += child.readAllStandardOutput();
                    return (output.count("alive\n") == answers &&
                            (!asks || output.contains(request))) ||
                           child.state() == QProcess::NotRunning;
                },
                10000))
                << output.toStdString();
            ASSERT_EQ(child.state(), QProcess::Running) << "ended by signal " << c.sent[i];
        }
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(child.exitCode(), c.endedBy);
        EXPECT_EQ(output.count("quit "), 1) << output.toStdString();
    }
}

// In this program: a signal reaches the watcher on the loop, the program goes on, and once the
// watcher is gone the signal's earlier handling is back.
TEST(QuitSignals, ASignalIsTakenInOnTheLoopAndTheEarlierHandlingComesBack)
{
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
    {
        QuitSignals watcher;
        std::optional<int> asked;
        QObject::connect(&watcher, &QuitSignals::quitRequested, &watcher,
                         [&](int number) { asked = number; });
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_FALSE(asked) << "not inside the handler";
        EXPECT_TRUE(Waiting::until([&] { return asked.has_value(); }));
        EXPECT_EQ(asked, SIGTERM);
    }
    struct sigaction after {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

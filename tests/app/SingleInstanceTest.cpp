#include "app/SingleInstance.h"

#include "TempHome.h"
#include "Waiting.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <array>
#include <memory>

TEST(SingleInstance, ASecondLaunchReachesTheRunningCopy)
{
    TempHome home;
    const QString name = home.root() + QStringLiteral("/instance.sock");
    SingleInstance first(name);
    EXPECT_FALSE(first.notifyRunningInstance()); // nobody is running yet

    home.writeFile(QStringLiteral("instance.sock"), "left behind"); // a stale socket file
    ASSERT_EQ(first.start(), SingleInstance::Start::running);
    int requests = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, &first, [&] { ++requests; });

    SingleInstance second(name);
    EXPECT_EQ(second.start(), SingleInstance::Start::handedOver);
    EXPECT_FALSE(second.holdsLock());
    EXPECT_TRUE(Waiting::until([&] { return requests == 1; }, 3000));
}

// Only the holder of the lock answers: a copy without it never removes the socket of the copy
// that runs, which keeps answering.
TEST(SingleInstance, ListeningNeverTakesTheSocketOfALiveCopy)
{
    TempHome home;
    const QString name = home.root() + QStringLiteral("/instance.sock");
    SingleInstance first(name);
    ASSERT_EQ(first.start(), SingleInstance::Start::running);
    int requests = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, &first, [&] { ++requests; });

    SingleInstance second(name);
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_TRUE(SingleInstance(name).notifyRunningInstance());
    EXPECT_TRUE(Waiting::until([&] { return requests == 1; }, 3000)) << "the first copy answers";
}

// A lock held by a live copy that does not answer is never broken; one that no process holds
// any more (a copy killed while writing it left it empty) is taken over.
TEST(SingleInstance, OnlyALockNoProcessHoldsIsTakenOver)
{
    TempHome home;
    const QString name = home.root() + QStringLiteral("/instance.sock");
    {
        SingleInstance holder(name);
        ASSERT_TRUE(holder.tryLock()); // holds the lock, not answering yet
        SingleInstance late(name);
        EXPECT_EQ(late.start(50), SingleInstance::Start::unanswered);
        EXPECT_TRUE(holder.holdsLock());
        EXPECT_FALSE(late.holdsLock());
    }
    EXPECT_FALSE(QFileInfo::exists(name + QStringLiteral(".lock"))) << "released on exit";

    home.writeFile(QStringLiteral("instance.sock.lock"), QByteArray());
    SingleInstance next(name);
    EXPECT_EQ(next.start(50), SingleInstance::Start::running);
    EXPECT_TRUE(next.holdsLock());
}

// Two launches of the real application at the same moment on one home: exactly one runs and
// answers, the other hands over to it and ends. The winner is then killed, leaving its lock
// and socket behind, and the next pair must not be held up by them.
TEST(SingleInstance, TwoLaunchesTogetherLeaveOneRunning)
{
    TempHome home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VANTOBEL_LOOPBACK_ONLY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.root());
    environment.remove(QStringLiteral("PLAXA_SNAPSHOT"));
    qputenv("XDG_RUNTIME_DIR", home.root().toUtf8()); // the socket name the copies use
    const QString socket = SingleInstance::defaultSocketName();
    qunsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(socket.startsWith(home.root()));

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::array<std::unique_ptr<QProcess>, 2> copies;
        for (auto& copy : copies) {
            copy = std::make_unique<QProcess>();
            copy->setProcessEnvironment(environment);
            copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        }
        for (auto& copy : copies)
            copy->start(QStringLiteral(VANTOBEL_BINARY), {});
        for (auto& copy : copies)
            ASSERT_TRUE(copy->waitForStarted());

        const auto ended = [&] {
            int count = 0;
            for (auto& copy : copies)
                count += copy->state() == QProcess::NotRunning ? 1 : 0;
            return count;
        };
        // Up to the hand-over's own patience and a slow start, on a busy machine.
        ASSERT_TRUE(Waiting::until([&] { return ended() > 0; }, 15000)) << "neither handed over";
        QProcess& loser = copies[0]->state() == QProcess::NotRunning ? *copies[0] : *copies[1];
        QProcess& winner = &loser == copies[0].get() ? *copies[1] : *copies[0];
        EXPECT_EQ(loser.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(loser.exitCode(), 0) << "it handed over";
        EXPECT_EQ(winner.state(), QProcess::Running) << "one copy runs";
        EXPECT_TRUE(SingleInstance(socket).notifyRunningInstance()) << "and answers";
        EXPECT_EQ(winner.state(), QProcess::Running);

        winner.kill();
        ASSERT_TRUE(winner.waitForFinished(10000));
        EXPECT_TRUE(QFileInfo::exists(socket + QStringLiteral(".lock"))) << "left behind";
    }
}

#include "app/SingleInstance.h"

#include "ScopedEnv.h"
#include "TempHome.h"
#include "Waiting.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                    : -1;
}

} // namespace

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

// A later launch hands the running copy the tokens its launcher gave it. A request without
// any, as a launch of an earlier version sends it ("reopen" and the end of the connection),
// reopens all the same; a peer that floods the socket reopens nothing.
TEST(SingleInstance, TheLaunchsTokensReachTheRunningCopy)
{
    TempHome home;
    const QString name = home.root() + QStringLiteral("/instance.sock");
    SingleInstance first(name);
    ASSERT_EQ(first.start(), SingleInstance::Start::running);
    std::vector<WindowActivation::Tokens> requests;
    QObject::connect(&first, &SingleInstance::reopenRequested, &first,
                     [&](const WindowActivation::Tokens& tokens) { requests.push_back(tokens); });

    const WindowActivation::Tokens launch{"b2f9c3d0-1e7a-4c55", "launcher/Vantobel-2_TIME4242"};
    SingleInstance second(name);
    EXPECT_EQ(second.start(SingleInstance::defaultPatienceMs, launch),
              SingleInstance::Start::handedOver);
    ASSERT_TRUE(Waiting::until([&] { return requests.size() == 1; }, 3000));
    EXPECT_EQ(requests[0], launch);

    const auto send = [&](const QByteArray& bytes) {
        QLocalSocket peer;
        peer.connectToServer(name);
        ASSERT_TRUE(peer.waitForConnected(1000));
        peer.write(bytes);
        ASSERT_TRUE(peer.waitForBytesWritten(1000));
        peer.disconnectFromServer();
    };
    send(QByteArrayLiteral("reopen\n"));
    ASSERT_TRUE(Waiting::until([&] { return requests.size() == 2; }, 3000));
    EXPECT_EQ(requests[1], WindowActivation::Tokens{});

    send(QByteArrayLiteral("reopen\n") + QByteArray(8192, 'x'));
    send(QByteArrayLiteral("reopen\n"));
    ASSERT_TRUE(Waiting::until([&] { return requests.size() >= 3; }, 3000));
    Waiting::runFor(100);
    EXPECT_EQ(requests.size(), 3u) << "the flood reopened the window";
}

// What a request says, line by line; the message a launch sends is one a copy of an earlier
// version, which looks for "reopen" alone, still takes.
TEST(SingleInstance, RequestsAreReadLineByLineAndUnusableTokensLeftOut)
{
    using Tokens = WindowActivation::Tokens;
    const QByteArray longToken(513, 't');
    const struct {
        const char* name;
        QByteArray message;
        std::optional<Tokens> request;
    } cases[] = {
        {"an earlier version's", "reopen\n", Tokens{}},
        {"without its line end", "reopen", Tokens{}},
        {"from a carriage-return sender", "reopen\r\n\r\n", Tokens{}},
        {"both tokens", SingleInstance::requestMessage({"wl-1", "x11_TIME7"}),
         Tokens{"wl-1", "x11_TIME7"}},
        {"one token", "reopen\ndesktop-startup-id x11_TIME7\n\n", Tokens{{}, "x11_TIME7"}},
        {"a token with a space", "reopen\nxdg-activation-token two words\n\n", Tokens{}},
        {"a control character", "reopen\nxdg-activation-token t\x01\n\n", Tokens{}},
        {"an overlong token", "reopen\nxdg-activation-token " + longToken + "\n\n", Tokens{}},
        {"a line it does not know", "reopen\nwindow-size 3\nxdg-activation-token wl-1\n\n",
         Tokens{"wl-1", {}}},
        {"a line after the end", "reopen\n\nxdg-activation-token late\n", Tokens{}},
        {"empty", "", std::nullopt},
        {"not a request", "hello\n", std::nullopt},
        {"reopen not first", "xdg-activation-token wl-1\nreopen\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::parseRequest(c.message), c.request) << c.name;

    EXPECT_EQ(SingleInstance::requestMessage({"two words", "line\nbreak"}),
              QByteArrayLiteral("reopen\n\n"))
        << "tokens that are not usable are not sent";
    EXPECT_TRUE(SingleInstance::requestMessage({"wl-1", "x11_TIME7"}).contains("reopen"));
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
// any more (a copy killed while writing it left it empty) is taken over, at once: a launch
// must not wait out its patience for a copy that will never answer.
TEST(SingleInstance, OnlyALockNoProcessHoldsIsTakenOver)
{
    TempHome home;
    const QString name = home.root() + QStringLiteral("/instance.sock");
    const QString lockName = name + QStringLiteral(".lock");
    {
        SingleInstance holder(name);
        ASSERT_TRUE(holder.tryLock()); // holds the lock, not answering yet
        SingleInstance late(name);
        EXPECT_EQ(late.start(50), SingleInstance::Start::unanswered);
        EXPECT_TRUE(holder.holdsLock());
        EXPECT_FALSE(late.holdsLock());
    }
    EXPECT_FALSE(QFileInfo::exists(lockName)) << "released on exit";

    home.writeFile(QStringLiteral("instance.sock.lock"), QByteArray());
    {
        // A live copy holds the file's advisory lock, whatever the file holds (an older version
        // wrote its number into it): the file is not taken.
        const int writer = ::open(QFile::encodeName(lockName).constData(), O_RDWR);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
        SingleInstance late(name);
        EXPECT_EQ(late.start(100), SingleInstance::Start::unanswered);
        EXPECT_TRUE(QFileInfo::exists(lockName));
        ::close(writer);
    }

    const int patienceMs = 20000;
    QElapsedTimer clock;
    clock.start();
    SingleInstance next(name);
    EXPECT_EQ(next.start(patienceMs), SingleInstance::Start::running);
    EXPECT_LT(clock.elapsed(), patienceMs / 4) << "taken over without waiting";
    EXPECT_TRUE(next.holdsLock());
}

// Where the lock and socket go: the runtime folder while it is usable, else a folder made for
// them in the temporary folder, else one in the cache home; never a folder another user could
// change or has planted (a link), nor one that cannot be written now. The runtime folder is
// never made, only the two others, open to the user alone.
TEST(SingleInstance, TheLockGoesToTheFirstPrivateFolderThatCanBeWritten)
{
    const TempHome home;
    const QString root = home.root();
    const QString uid = QString::number(::geteuid());
    home.writeFile(QStringLiteral("file"), "a regular file");
    QDir(root).mkpath(QStringLiteral("home"));
    const QString unusable = root + QStringLiteral("/file/below"); // its parent is a file
    const QString planted = root + QStringLiteral("/planted");
    QDir(planted).mkpath(QStringLiteral("vantobel-") + uid);
    QDir(root).mkpath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(planted + QStringLiteral("/vantobel-") + uid,
                            root + QStringLiteral("/linked/vantobel-") + uid));
    QDir(root).mkpath(QStringLiteral("open"));
    ::chmod(QFile::encodeName(root + QStringLiteral("/open")).constData(), 0777);
    QDir(root).mkpath(QStringLiteral("run"));
    ::chmod(QFile::encodeName(root + QStringLiteral("/run")).constData(), 0700);
    const QString deep = root + QLatin1Char('/') + QString(100, QLatin1Char('d'));
    QDir(root).mkpath(QString(100, QLatin1Char('d')));

    struct Case {
        const char* name;
        QString runtime;
        QString temp;
        QString cache; // empty: none given, HOME's own counts
        QString expected;
    };
    const Case cases[] = {
        {"the runtime folder", root + "/run", root, root + "/cache", root + "/run"},
        {"no runtime folder", QString(), root, root + "/cache", root + "/vantobel-" + uid},
        {"a runtime path below a file", unusable, root, root + "/cache", root + "/vantobel-" + uid},
        {"a runtime folder that is a file", root + "/file", root, root + "/cache",
         root + "/vantobel-" + uid},
        {"a runtime folder others may write", root + "/open", root, root + "/cache",
         root + "/vantobel-" + uid},
        {"no room for the socket's path", deep, root, root + "/cache", root + "/vantobel-" + uid},
        {"nor a temporary folder", unusable, root + "/file", root + "/cache",
         root + "/cache/vantobel"},
        {"a temporary folder that does not exist", unusable, unusable, root + "/cache",
         root + "/cache/vantobel"},
        {"a planted link in the temporary folder", unusable, root + "/linked", root + "/cache",
         root + "/cache/vantobel"},
        {"the cache home by default", unusable, root + "/file", QString(),
         root + "/home/.cache/vantobel"},
        {"no folder at all", unusable, root + "/file", unusable, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv environment;
        environment.set("XDG_RUNTIME_DIR", c.runtime);
        environment.set("TMPDIR", c.temp);
        environment.set("XDG_CACHE_HOME", c.cache);
        environment.set("HOME", root + QStringLiteral("/home"));
        const QString folder = SingleInstance::privateFolder(QStringLiteral("vantobel-0.sock"));
        EXPECT_EQ(folder.toStdString(), c.expected.toStdString());
        if (!folder.isEmpty() && folder != c.runtime) {
            EXPECT_EQ(modeOf(folder), 0700);
        }
    }
    EXPECT_EQ(modeOf(root + QStringLiteral("/open")), 0777) << "a found folder is never changed";
    EXPECT_FALSE(QFileInfo::exists(unusable));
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

// Where neither the runtime folder nor the temporary folder can be written (a read-only
// mount, a full or broken disk), a launch still finds the copy that runs, through the
// folder both make in the cache home, and hands over to it instead of running beside it.
TEST(SingleInstance, ALaunchFindsTheRunningCopyWhenTheRuntimeFolderCannotBeWritten)
{
    const TempHome home;
    home.writeFile(QStringLiteral("file"), "a regular file");
    const QString file = home.root() + QStringLiteral("/file");
    ScopedEnv unwritable;
    unwritable.set("XDG_RUNTIME_DIR", file + QStringLiteral("/run")); // below a file
    unwritable.set("TMPDIR", file);
    unwritable.set("XDG_CACHE_HOME", home.root() + QStringLiteral("/cache"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VANTOBEL_LOOPBACK_ONLY"), QStringLiteral("1"));
    environment.remove(QStringLiteral("PLAXA_SNAPSHOT"));
    const QString socket = SingleInstance::defaultSocketName(); // the name the copies use
    ASSERT_TRUE(socket.startsWith(home.root() + QStringLiteral("/cache/vantobel/")))
        << socket.toStdString();

    const auto launch = [&](QProcess& copy) {
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy.start(QStringLiteral(VANTOBEL_BINARY), {});
        return copy.waitForStarted();
    };
    QProcess first;
    ASSERT_TRUE(launch(first));
    // Nothing tells this process when the copy starts answering: ask while it runs.
    const QDeadlineTimer deadline(15000);
    bool answers = false;
    while (!(answers = SingleInstance(socket).notifyRunningInstance()) && !deadline.hasExpired() &&
           !first.waitForFinished(50)) {
    }
    ASSERT_TRUE(answers) << "the first copy answers";
    QProcess second;
    ASSERT_TRUE(launch(second));
    EXPECT_TRUE(second.waitForFinished(15000)) << "the second copy hands over and ends";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    second.kill();
    second.waitForFinished(5000);
    first.kill();
    EXPECT_TRUE(first.waitForFinished(10000));
}

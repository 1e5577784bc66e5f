#include "platform/Keychain.h"
#include "ChildProcess.h"
#include "Waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent>

#include <gtest/gtest.h>

// GLib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <atomic>
#include <map>
#include <mutex>
#include <optional>

using namespace std::chrono_literals;
using Outcome = Keychain::Store::Outcome;

namespace {

const QString secretsName = QStringLiteral("org.freedesktop.secrets");

bool secretServiceOnBus()
{
    const auto* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(secretsName).value();
}

// Set once a test of this process has talked to a session bus: the keyring's libraries keep
// their first connection for the life of the process.
bool sessionBusUsed = false;

void stop(QProcess& process)
{
    ChildProcess::stop(process, 3000);
}

// Points this process's session bus at a new bus daemon started with `arguments`, before
// anything here has connected to one (each test of the suite runs in a process of its own).
// False, with the environment as it was, when no daemon could be started.
bool startBusDaemon(QProcess& bus, QStringList arguments)
{
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty())
        return false;
    arguments << "--nofork"
              << "--print-address=1";
    bus.start(daemon, arguments);
    if (!bus.waitForStarted(5000))
        return false;
    const QByteArray address = ChildProcess::firstLine(bus, 5000);
    if (address.isEmpty()) {
        stop(bus);
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    return true;
}

// A session bus with nothing on it and nothing it could start, as under a window manager
// that runs no keyring. Stopped with the object.
class EmptyBus {
public:
    // Empty when the bus is up, else the reason it cannot be.
    QString start()
    {
        if (sessionBusUsed)
            return QStringLiteral("an earlier test of this process used another session bus; "
                                  "run this one in a process of its own");
        sessionBusUsed = true;
        if (!m_folder.isValid())
            return QStringLiteral("cannot create a temporary folder");
        QFile config(m_folder.filePath("bus.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the bus configuration");
        // No service folders: the bus can start nothing.
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                     "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                     "busconfig.dtd\"><busconfig><type>session</type><listen>unix:dir=" +
                     QFile::encodeName(m_folder.path()) +
                     "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow "
                     "send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                     "<allow own=\"*\"/></policy></busconfig>");
        config.close();
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        if (!startBusDaemon(m_bus, {"--config-file=" + config.fileName()}))
            return QStringLiteral("dbus-daemon did not start");
        m_savedBus = saved;
        return {};
    }

    ~EmptyBus()
    {
        stop(m_bus);
        if (m_savedBus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", *m_savedBus);
    }

private:
    QTemporaryDir m_folder;
    QProcess m_bus;
    std::optional<QByteArray> m_savedBus;
};

// A Secret Service of the test's own: gnome-keyring with an unlocked "login" keyring in a
// temporary home, on a session bus of its own. The suite's bus is shared with every test
// running at the same time, and one that reaches the desktop's keyring (the application
// started by the launch tests) has that bus start the desktop's Secret Service, which then
// holds the name. Stopped with the object.
class TestKeyring {
public:
    // Empty when the keyring is up, else the reason it cannot be.
    QString start()
    {
        sessionBusUsed = true;
        startPrivateBus();
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return QStringLiteral("no session bus; run the suite under dbus-run-session");
        const QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
        if (daemon.isEmpty())
            return QStringLiteral("gnome-keyring-daemon is not installed");
        if (!QDBusConnection::sessionBus().isConnected())
            return QStringLiteral("cannot connect to the session bus");
        // Never write test items into someone's real keyring.
        if (secretServiceOnBus())
            return QStringLiteral("another Secret Service already runs on this session bus");
        if (!m_home.isValid())
            return QStringLiteral("cannot create a temporary home");

        // Its own runtime folder too, so that it cannot join a daemon running elsewhere.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, folder] : {std::pair{"HOME", ""},
                                           {"XDG_DATA_HOME", "/share"},
                                           {"XDG_CONFIG_HOME", "/config"},
                                           {"XDG_RUNTIME_DIR", "/run"}}) {
            const QString path = m_home.path() + QLatin1String(folder);
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(QString::fromLatin1(name), path);
        }
        // In the foreground, so that this process owns it and can stop it; --unlock reads the
        // password from standard input and creates and unlocks the login keyring with it.
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QDBusServiceWatcher watcher(secretsName, QDBusConnection::sessionBus(),
                                          QDBusServiceWatcher::WatchForRegistration);
        m_daemon.start(daemon, {"--foreground", "--components=secrets", "--unlock"});
        if (!m_daemon.waitForStarted(5000))
            return QStringLiteral("gnome-keyring-daemon did not start");
        m_daemon.write("pw");
        m_daemon.waitForBytesWritten(5000); // no event loop runs here to write it later
        m_daemon.closeWriteChannel();

        // The watcher's news of the name (or the daemon's end) wakes the wait.
        const bool named = Waiting::until(
            [&] { return secretServiceOnBus() || m_daemon.state() != QProcess::Running; }, 10000);
        if (!named || !secretServiceOnBus())
            return QStringLiteral("gnome-keyring-daemon did not take the Secret Service name");
        // Ours, and not one that another test program started on the same bus meanwhile.
        if (QDBusConnection::sessionBus().interface()->servicePid(secretsName).value() !=
            uint(m_daemon.processId()))
            return QStringLiteral("another Secret Service took the bus name first");
        return {};
    }

    // Locks the login keyring. Unlocking needs the desktop's password prompt, which this
    // headless session cannot show, so every later write fails quickly.
    bool lock()
    {
        // The prompt is started by the bus; without a display it gives up at once instead of
        // waiting for someone to type a password.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        const QMap<QString, QString> noDisplay{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
        QDBusConnection::sessionBus().interface()->call("UpdateActivationEnvironment",
                                                        QVariant::fromValue(noDisplay));
        QDBusInterface secrets(secretsName, "/org/freedesktop/secrets",
                               "org.freedesktop.Secret.Service");
        const QList<QDBusObjectPath> login{
            QDBusObjectPath("/org/freedesktop/secrets/collection/login")};
        return secrets.call("Lock", QVariant::fromValue(login)).type() ==
               QDBusMessage::ReplyMessage;
    }

    ~TestKeyring()
    {
        stop(m_daemon);
        if (m_bus.state() != QProcess::NotRunning) {
            // The desktop keyring's library talks to the bus through GLib, whose session
            // connection ends the process when its bus goes away.
            if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
                g_dbus_connection_set_exit_on_close(bus, FALSE);
                g_object_unref(bus);
            }
        }
        stop(m_bus);
        if (m_savedBus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", *m_savedBus);
    }

private:
    // Without dbus-daemon the suite's bus is used.
    void startPrivateBus()
    {
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        if (startBusDaemon(m_bus, {"--session"}))
            m_savedBus = saved;
    }

    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_daemon;
    std::optional<QByteArray> m_savedBus;
};

// A stand-in keyring that answers at once from a map, or fails, or never answers: held behind
// a prompt that someone will answer (Prompt), or lost (Hang).
class FakeStore final : public Keychain::Store {
public:
    enum class Mode { Answer, Fail, Hang, Prompt, PromptWrites };

    void read(const QString& service, const QString& account, Done done) override
    {
        answer(std::move(done), [=, this] {
            const auto it = m_items.find({service, account});
            return it == m_items.end() ? std::pair{Outcome::NotFound, QByteArray()}
                                       : std::pair{Outcome::Done, it->second};
        });
    }

    void write(const QString& service, const QString& account, const QByteArray& utf8,
               Done done) override
    {
        ++writes;
        answer(
            std::move(done),
            [=, this] {
                if (account == refusedAccount)
                    return std::pair{Outcome::Failed, QByteArray()};
                m_items[{service, account}] = utf8;
                return std::pair{Outcome::Done, QByteArray()};
            },
            true);
    }

    void remove(const QString& service, const QString& account, Done done) override
    {
        answer(std::move(done), [=, this] {
            m_items.erase({service, account});
            return std::pair{Outcome::Done, QByteArray()};
        });
    }

    std::optional<Outcome> unanswered() override
    {
        const std::lock_guard lock(m_mutex);
        if (m_mode == Mode::Prompt || m_mode == Mode::PromptWrites)
            return std::nullopt;
        return Outcome::Failed;
    }

    void setMode(Mode mode)
    {
        const std::lock_guard lock(m_mutex);
        m_mode = mode;
    }

    void put(const QString& service, const QString& account, const QByteArray& bytes)
    {
        const std::lock_guard lock(m_mutex);
        m_items[{service, account}] = bytes;
    }

    std::optional<QByteArray> item(const QString& service, const QString& account)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_items.find({service, account});
        return it == m_items.end() ? std::nullopt : std::optional(it->second);
    }

    std::size_t held()
    {
        const std::lock_guard lock(m_mutex);
        return m_held.size();
    }

    // Writes made so far, answered or not.
    std::atomic<int> writes = 0;
    // Writes to this account fail.
    QString refusedAccount;

    // Answers every call that hung, long after its caller gave up: as if it had been made
    // only now.
    void answerHeld()
    {
        std::vector<std::function<void()>> held;
        {
            const std::lock_guard lock(m_mutex);
            held.swap(m_held);
            m_mode = Mode::Answer;
        }
        for (auto& call : held)
            call();
    }

    // Runs once, on the keychain thread, before the next call answers.
    std::function<void()> beforeAnswer;
    // This many calls from now on are lost, whatever the mode.
    std::atomic<int> loseNext = 0;

private:
    template <class F> void answer(Done done, F operation, bool isWrite = false)
    {
        if (auto hook = std::exchange(beforeAnswer, nullptr))
            hook();
        std::pair<Outcome, QByteArray> result;
        {
            const std::lock_guard lock(m_mutex);
            const bool held = m_mode == Mode::Hang || m_mode == Mode::Prompt ||
                              (m_mode == Mode::PromptWrites && isWrite);
            if (held || takeLost()) {
                m_held.push_back([this, done, operation]() mutable {
                    std::pair<Outcome, QByteArray> late;
                    {
                        const std::lock_guard inner(m_mutex);
                        late = operation();
                    }
                    done(late.first, late.second);
                });
                return;
            }
            result = m_mode == Mode::Fail ? std::pair{Outcome::Failed, QByteArray()} : operation();
        }
        done(result.first, result.second);
    }

    bool takeLost()
    {
        int left = loseNext.load();
        while (left > 0 && !loseNext.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0;
    }

    std::mutex m_mutex;
    Mode m_mode = Mode::Answer;
    std::map<std::pair<QString, QString>, QByteArray> m_items;
    std::vector<std::function<void()>> m_held;
};

// Sends the keychain calls to a stand-in for the lifetime of the object.
struct StandIn {
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    explicit StandIn(std::chrono::milliseconds wait = 2s)
    {
        Keychain::replaceStoreForTesting(store, wait);
    }
    ~StandIn() { Keychain::replaceStoreForTesting(nullptr); }
};

const QString service = QStringLiteral("com.korrim.vantobel.test");

} // namespace

TEST(Keychain, RoundTripsThroughARealKeyring)
{
    TestKeyring keyring;
    if (const QString reason = keyring.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();

    const QString account = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(Keychain::value(account, service), std::nullopt);
    EXPECT_TRUE(Keychain::deleteItem(account, service)); // missing: harmless
    EXPECT_EQ(Keychain::value(account, service), std::nullopt);

    const QString values[] = {
        QStringLiteral("first-key"),
        QStringLiteral("second-key"), // overwrites the first
        QStringLiteral("Grüße, naïve café – 日本語 🔑"),
        QStringLiteral(""),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        ASSERT_TRUE(Keychain::set(value, account, service));
        EXPECT_EQ(Keychain::value(account, service), value);
    }
    // A NUL would cut the stored text short: refused, and the item keeps its value.
    EXPECT_FALSE(Keychain::set(QString::fromUtf8("cut\0short", 9), account, service));
    EXPECT_EQ(Keychain::value(account, service), QStringLiteral(""));
    // Items are told apart by service as well as account.
    EXPECT_EQ(Keychain::value(account, service + ".other"), std::nullopt);

    // From worker threads, several at once.
    const QList<int> workers{0, 1, 2, 3};
    const QList<bool> roundTrips = QtConcurrent::blockingMapped(workers, [&](int i) {
        const QString mine = account + "-" + QString::number(i);
        const QString text = "worker " + QString::number(i);
        const bool ok = Keychain::set(text, mine, service) &&
                        Keychain::value(mine, service) == text &&
                        Keychain::deleteItem(mine, service);
        return ok;
    });
    EXPECT_EQ(roundTrips, QList<bool>(4, true));

    EXPECT_TRUE(Keychain::deleteItem(account, service));
    EXPECT_EQ(Keychain::value(account, service), std::nullopt);

    // A locked keyring refuses the write, and the caller hears of it; reads find nothing.
    ASSERT_TRUE(Keychain::set("before locking", account, service));
    ASSERT_TRUE(keyring.lock());
    EXPECT_FALSE(Keychain::set("after locking", account, service));
    EXPECT_EQ(Keychain::value(account, service), std::nullopt);
    // The item is there behind the lock (its unlock prompt gave up): its read and its removal
    // fail, rather than find it missing. An item that is not there is still missing.
    EXPECT_EQ(Keychain::read(account, service).result, Keychain::Result::Failed);
    EXPECT_FALSE(Keychain::deleteItem(account, service));
    EXPECT_EQ(Keychain::read(account, service).result, Keychain::Result::Failed);
    EXPECT_EQ(Keychain::read(account + "-none", service).result, Keychain::Result::NotFound);
    EXPECT_TRUE(Keychain::deleteItem(account + "-none", service));
}

TEST(Keychain, FailuresAreReportedAndReadsFailToNothing)
{
    StandIn standIn;
    ASSERT_TRUE(Keychain::set("kept", "a", service));
    standIn.store->setMode(FakeStore::Mode::Fail);
    EXPECT_FALSE(Keychain::set("new", "a", service));
    EXPECT_EQ(Keychain::value("a", service), std::nullopt);
    EXPECT_FALSE(Keychain::deleteItem("a", service));

    standIn.store->setMode(FakeStore::Mode::Answer);
    EXPECT_EQ(Keychain::value("a", service), QStringLiteral("kept"));
}

TEST(Keychain, OnlyValidUtf8ReadsAsText)
{
    StandIn standIn;
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"accented", QByteArray("caf\xc3\xa9"), QStringLiteral("café")},
        {"byte-order mark kept", QByteArray("\xef\xbb\xbfkey"), QStringLiteral("\ufeffkey")},
        {"Latin-1", QByteArray("caf\xe9"), std::nullopt},
        {"cut sequence at the end", QByteArray("key\xc3"), std::nullopt},
        {"overlong encoding", QByteArray("\xc0\xafkey"), std::nullopt},
        {"surrogate", QByteArray("\xed\xa0\x80"), std::nullopt},
        {"stray continuation", QByteArray("\x80"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standIn.store->put(service, c.name, c.bytes);
        EXPECT_EQ(Keychain::value(c.name, service), c.expected);
    }
}

TEST(Keychain, AKeyringThatDoesNotAnswerCountsAsFailure)
{
    StandIn standIn(50ms);
    standIn.store->setMode(FakeStore::Mode::Hang);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(Keychain::set("value", "a", service));
    EXPECT_EQ(Keychain::value("a", service), std::nullopt);
    EXPECT_LT(elapsed.elapsed(), 2000);
    // Answers that come after the callers gave up go nowhere.
    standIn.store->answerHeld();
}

// Without a keyring on the bus, nothing is asked and nothing waits: every call, waiting or not,
// is refused at once, long before the time limit, and says why.
TEST(Keychain, WithoutAKeyringOnTheBusEveryCallIsRefusedAtOnce)
{
    EmptyBus bus;
    if (const QString reason = bus.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    Keychain::replaceStoreForTesting(nullptr); // the desktop's, with the standard limit
    QElapsedTimer elapsed;
    elapsed.start();

    const Keychain::Reading read =
        QtConcurrent::run([] { return Keychain::read("a", service); }).result();
    EXPECT_EQ(read.result, Keychain::Result::NoKeyring);
    EXPECT_FALSE(QtConcurrent::run([] { return Keychain::set("v", "a", service); }).result());

    // As the editors save: the batch is refused for want of a keyring.
    QObject context;
    std::optional<Keychain::Batch::Outcome> outcome;
    Keychain::Batch batch;
    batch.writes = {{"a", service, QStringLiteral("typed")}};
    batch.start(&context, [&](const Keychain::Batch::Outcome& o) { outcome = o; });
    ASSERT_TRUE(Waiting::until([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome->result, Keychain::Result::NoKeyring);
    EXPECT_LT(elapsed.elapsed(), 5000) << "the limit is " << Keychain::timeout.count() << " ms";
    EXPECT_TRUE(Keychain::noKeyringText().startsWith("No keyring is running (Secret Service)"));
}

// A call that nobody answers (the keyring's library lost it, and no prompt holds it) is given
// up by the keychain thread at the limit: its caller hears a failure, nobody is told to wait,
// and the calls queued behind it are made. Its late answer goes nowhere.
TEST(Keychain, ACallNobodyAnswersIsGivenUpAtTheLimitAndTheQueueGoesOn)
{
    constexpr auto limit = 100ms;
    StandIn standIn(limit);
    standIn.store->put(service, "b", "stored b");
    standIn.store->loseNext = 1;
    QObject context;
    int answeredAgain = 0;
    QObject::connect(&Keychain::Events::instance(), &Keychain::Events::answeredAgain, &context,
                     [&] { ++answeredAgain; });
    QElapsedTimer elapsed;
    elapsed.start();
    int writtenTimes = 0;
    std::optional<Keychain::Result> written;
    qint64 writtenAfter = 0;
    Keychain::write("lost", "a", service, &context, [&](Keychain::Result r) {
        written = r;
        ++writtenTimes;
        writtenAfter = elapsed.elapsed();
    });
    std::optional<Keychain::Reading> behind;
    Keychain::read("b", service, &context, [&](const Keychain::Reading& r) { behind = r; });
    // A worker's waiting call queued behind it is made too.
    QFuture<bool> worker = QtConcurrent::run([] { return Keychain::set("c", "c", service); });

    ASSERT_TRUE(Waiting::until([&] { return behind.has_value(); }));
    EXPECT_EQ(written, Keychain::Result::Failed);
    EXPECT_GE(writtenAfter, limit.count());
    EXPECT_EQ(behind->found(), QStringLiteral("stored b"));
    EXPECT_TRUE(worker.result());
    EXPECT_FALSE(Keychain::isWaiting()) << "nobody holds a call";
    EXPECT_EQ(answeredAgain, 1) << "whoever said it waits tries again";

    standIn.store->answerHeld();
    std::optional<Keychain::Reading> after;
    Keychain::read("b", service, &context, [&](const Keychain::Reading& r) { after = r; });
    ASSERT_TRUE(Waiting::until([&] { return after.has_value(); }));
    EXPECT_EQ(writtenTimes, 1);
}

TEST(Keychain, ACallFromTheKeychainThreadRunsInline)
{
    StandIn standIn;
    standIn.store->put(service, "inner", "inner value");
    std::optional<QString> inner;
    standIn.store->beforeAnswer = [&] { inner = Keychain::value("inner", service); };
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(Keychain::value("outer", service), std::nullopt);
    EXPECT_EQ(inner, QStringLiteral("inner value"));
    EXPECT_LT(elapsed.elapsed(), 1000);
}

// The main thread starts a call and goes on: its loop keeps turning while the keyring holds
// the call, and the answer comes on this thread when the keyring gives it.
TEST(Keychain, AnswersComeLaterOnTheCallersThread)
{
    StandIn standIn(30ms);
    standIn.store->setMode(FakeStore::Mode::Prompt);
    std::optional<Keychain::Result> written;
    QThread* answeredOn = nullptr;
    QObject context;
    Keychain::write("typed", "a", service, &context, [&](Keychain::Result result) {
        written = result;
        answeredOn = QThread::currentThread();
    });
    // One that nobody waits for any more is still made, but its answer goes nowhere.
    auto gone = std::make_unique<QObject>();
    bool heardByTheGone = false;
    Keychain::read("a", service, gone.get(),
                   [&](const Keychain::Reading&) { heardByTheGone = true; });
    gone.reset();

    int pings = 0;
    QTimer ping;
    QObject::connect(&ping, &QTimer::timeout, [&] { ++pings; });
    ping.start(1);
    int answeredAgain = 0;
    QObject::connect(&Keychain::Events::instance(), &Keychain::Events::answeredAgain, &context,
                     [&] { ++answeredAgain; });
    ASSERT_TRUE(Waiting::until([&] { return pings >= 50 && Keychain::isWaiting(); }));
    EXPECT_FALSE(written);
    EXPECT_EQ(standIn.store->held(), 1u) << "one call at a time";

    standIn.store->answerHeld();
    ASSERT_TRUE(Waiting::until([&] { return written.has_value() && answeredAgain == 1; }));
    EXPECT_EQ(written, Keychain::Result::Done);
    EXPECT_EQ(answeredOn, QThread::currentThread());
    EXPECT_EQ(standIn.store->item(service, "a"), QByteArray("typed"));
    EXPECT_FALSE(Keychain::isWaiting());
    // The read behind it was made too, and told nobody.
    std::optional<Keychain::Reading> after;
    Keychain::read("a", service, &context, [&](const Keychain::Reading& r) { after = r; });
    ASSERT_TRUE(Waiting::until([&] { return after.has_value(); }));
    EXPECT_EQ(after->found(), QStringLiteral("typed"));
    EXPECT_FALSE(heardByTheGone);
}

// Behind a call the keyring holds past the limit, a worker's waiting call gives up; one still
// queued when its caller gave up is never made, so no write lands after it was reported as
// not done.
TEST(Keychain, AWaitingCallGivenUpBeforeItsTurnIsNeverMade)
{
    StandIn standIn(40ms);
    standIn.store->setMode(FakeStore::Mode::Prompt);
    QObject context;
    std::optional<Keychain::Result> first;
    Keychain::write("first", "a", service, &context, [&](Keychain::Result r) { first = r; });
    // Queued behind it before the limit has passed, and given up.
    const bool queued =
        QtConcurrent::run([] { return Keychain::set("second", "b", service); }).result();
    EXPECT_FALSE(queued);
    // Past the limit, one more is answered at once, without queueing.
    const Keychain::Reading behind =
        QtConcurrent::run([] { return Keychain::read("a", service); }).result();
    EXPECT_EQ(behind.result, Keychain::Result::NoAnswer);

    standIn.store->answerHeld();
    ASSERT_TRUE(Waiting::until([&] { return first.has_value(); }));
    EXPECT_EQ(first, Keychain::Result::Done);
    std::optional<Keychain::Reading> b;
    Keychain::read("b", service, &context, [&](const Keychain::Reading& r) { b = r; });
    ASSERT_TRUE(Waiting::until([&] { return b.has_value(); }));
    EXPECT_EQ(b->result, Keychain::Result::NotFound);
    EXPECT_EQ(standIn.store->writes, 1);
}

// A batch stores all of its values or none: a refused write, and a batch withdrawn (or whose
// editor went) while the keyring held it, leave every item as it was once the keyring has
// answered.
TEST(Keychain, ABatchStoresAllOrNothing)
{
    enum class End { stored, refused, withdrawn, contextGone };
    for (const End end : {End::stored, End::refused, End::withdrawn, End::contextGone}) {
        SCOPED_TRACE(int(end));
        StandIn standIn(30ms);
        standIn.store->put(service, "x", "old x");
        standIn.store->put(service, "gone", "old");
        if (end == End::refused)
            standIn.store->refusedAccount = "y";
        Keychain::Batch batch;
        batch.writes = {{"x", service, QStringLiteral("new x")},
                        {"y", service, QStringLiteral("new y")}};
        batch.forget = {{"gone", service, std::nullopt}};
        // The first write is held, past the limit.
        standIn.store->setMode(FakeStore::Mode::PromptWrites);
        QObject context;
        auto editor = std::make_unique<QObject>(); // the one that hears the outcome
        std::optional<Keychain::Batch::Outcome> outcome;
        const Keychain::Batch::Handle handle =
            batch.start(editor.get(), [&](const Keychain::Batch::Outcome& o) { outcome = o; });
        // Only time tells that the limit has passed: a timer wakes the wait to look again.
        QTimer tick;
        tick.start(1);
        ASSERT_TRUE(Waiting::until([] { return Keychain::isWaiting(); }));
        if (end == End::withdrawn)
            Keychain::Batch::withdraw(handle);
        if (end == End::contextGone)
            editor.reset();
        const bool undone = end == End::withdrawn || end == End::contextGone;
        standIn.store->answerHeld();
        std::optional<Keychain::Reading> settled;
        const auto settle = [&] {
            settled.reset();
            Keychain::read("x", service, &context,
                           [&](const Keychain::Reading& r) { settled = r; });
            return Waiting::until([&] { return settled.has_value(); });
        };
        if (undone) {
            // Nobody hears of it; the value it wrote late is put back, and nothing more is
            // written. The put-back is queued only once the late answer has reached the main
            // thread, so a read queued at once could come before it.
            ASSERT_TRUE(Waiting::until([&] { return standIn.store->writes >= 2; }));
            ASSERT_TRUE(settle());
            EXPECT_EQ(standIn.store->writes, 2);
            EXPECT_FALSE(outcome);
        } else {
            ASSERT_TRUE(Waiting::until([&] { return outcome.has_value(); }));
            ASSERT_TRUE(settle());
        }
        const bool stored = end == End::stored;
        if (!undone) {
            EXPECT_EQ(outcome->result, stored ? Keychain::Result::Done : Keychain::Result::Failed);
            if (!stored) {
                EXPECT_EQ(outcome->refused, 1u);
            }
        }
        EXPECT_EQ(standIn.store->item(service, "x"), stored ? "new x" : "old x");
        EXPECT_EQ(standIn.store->item(service, "y"),
                  stored ? std::optional<QByteArray>("new y") : std::nullopt);
        EXPECT_EQ(standIn.store->item(service, "gone"),
                  stored ? std::nullopt : std::optional<QByteArray>("old"));
    }
}

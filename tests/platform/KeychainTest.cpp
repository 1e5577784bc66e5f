#include "platform/Keychain.h"
#include "Waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QtConcurrent>

#include <gtest/gtest.h>

// GLib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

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
    // Points this process's session bus at a new bus daemon, before anything here has
    // connected to one (each test of the suite runs in a process of its own). Without
    // dbus-daemon the suite's bus is used.
    void startPrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            return;
        m_bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
        if (!m_bus.waitForStarted(5000))
            return;
        QByteArray address;
        const QDeadlineTimer deadline(5s);
        while (!address.contains('\n') && !deadline.hasExpired() &&
               m_bus.state() == QProcess::Running) {
            m_bus.waitForReadyRead(100);
            address += m_bus.readAllStandardOutput();
        }
        address = address.trimmed();
        if (address.isEmpty()) {
            stop(m_bus);
            return;
        }
        m_savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    static void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_daemon;
    std::optional<QByteArray> m_savedBus;
};

// A stand-in keyring that answers at once from a map, or fails, or never answers.
class FakeStore final : public Keychain::Store {
public:
    enum class Mode { Answer, Fail, Hang };

    void read(const QString& service, const QString& account, Done done) override
    {
        answer(std::move(done), [&] {
            const auto it = m_items.find({service, account});
            return it == m_items.end() ? std::pair{Outcome::NotFound, QByteArray()}
                                       : std::pair{Outcome::Done, it->second};
        });
    }

    void write(const QString& service, const QString& account, const QByteArray& utf8,
               Done done) override
    {
        answer(std::move(done), [&] {
            m_items[{service, account}] = utf8;
            return std::pair{Outcome::Done, QByteArray()};
        });
    }

    void remove(const QString& service, const QString& account, Done done) override
    {
        answer(std::move(done), [&] {
            m_items.erase({service, account});
            return std::pair{Outcome::Done, QByteArray()};
        });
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

    // Answers every call that hung, long after its caller gave up.
    void answerHeld()
    {
        std::vector<Done> held;
        {
            const std::lock_guard lock(m_mutex);
            held.swap(m_held);
        }
        for (auto& done : held)
            done(Outcome::Done, QByteArrayLiteral("late"));
    }

    // Runs once, on the keychain thread, before the next call answers.
    std::function<void()> beforeAnswer;

private:
    template <class F> void answer(Done done, F&& operation)
    {
        if (auto hook = std::exchange(beforeAnswer, nullptr))
            hook();
        std::pair<Outcome, QByteArray> result;
        {
            const std::lock_guard lock(m_mutex);
            if (m_mode == Mode::Hang) {
                m_held.push_back(std::move(done));
                return;
            }
            result = m_mode == Mode::Fail ? std::pair{Outcome::Failed, QByteArray()} : operation();
        }
        done(result.first, result.second);
    }

    std::mutex m_mutex;
    Mode m_mode = Mode::Answer;
    std::map<std::pair<QString, QString>, QByteArray> m_items;
    std::vector<Done> m_held;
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

#include "widgets/network/NetworkProbes.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// NetworkManager's connectivity and primary connection, as a test sets them; with `hold` set,
// no property read is answered until the test lets it go.
class FakeNetworkManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint Connectivity READ connectivity)
    Q_PROPERTY(QString PrimaryConnectionType READ primaryType)

public:
    void set(uint connectivity, const QString& primaryType)
    {
        const std::lock_guard lock(m_mutex);
        m_connectivity = connectivity;
        m_primaryType = primaryType;
    }
    void hold(QSemaphore* release) { m_release = release; }

    uint connectivity() const
    {
        wait();
        const std::lock_guard lock(m_mutex);
        return m_connectivity;
    }
    QString primaryType() const
    {
        wait();
        const std::lock_guard lock(m_mutex);
        return m_primaryType;
    }

private:
    void wait() const
    {
        if (m_release)
            m_release->acquire();
    }

    mutable std::mutex m_mutex;
    uint m_connectivity = 0;
    QString m_primaryType;
    QSemaphore* m_release = nullptr;
};

QByteArray startBus(QProcess& bus)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return {};
    bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    if (!bus.waitForStarted(5000))
        return {};
    QByteArray address;
    const QDeadlineTimer deadline(5s);
    while (!address.contains('\n') && !deadline.hasExpired() && bus.state() == QProcess::Running) {
        bus.waitForReadyRead(100);
        address += bus.readAllStandardOutput();
    }
    return address.trimmed();
}

// A private bus standing in for the system bus, with a NetworkManager on it served from a
// thread of its own: the probes' calls block the test's thread.
class NetworkManagerOnBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        address = startBus(bus);
        if (address.isEmpty())
            GTEST_SKIP() << "no dbus-daemon to stand in for the system bus";
        // Each test case runs in a process of its own, so nothing has opened the system bus yet.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        // Read before NetworkManager is on the bus: the kernel's route table.
        kernel = NetworkProbes::system().path();
        holder.start();
        manager.moveToThread(&holder);
        connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("fake-nm")));
        ASSERT_TRUE(connection->isConnected());
        ASSERT_TRUE(connection->registerService(QStringLiteral("org.freedesktop.NetworkManager")));
        ASSERT_TRUE(connection->registerObject(QStringLiteral("/org/freedesktop/NetworkManager"),
                                               &manager, QDBusConnection::ExportAllProperties));
    }

    void TearDown() override
    {
        if (connection) {
            connection->unregisterObject(QStringLiteral("/org/freedesktop/NetworkManager"));
            connection.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-nm"));
        }
        holder.quit();
        holder.wait();
        bus.kill();
        bus.waitForFinished(2000);
    }

    QProcess bus;
    QByteArray address;
    NetworkPath kernel;
    QThread holder;
    FakeNetworkManager manager;
    std::unique_ptr<QDBusConnection> connection;
};

} // namespace

TEST_F(NetworkManagerOnBus, ThePathIsNetworkManagersConnectivityAndPrimaryConnection)
{
    struct Case {
        uint connectivity;
        const char* primaryType;
        std::optional<NetworkPath> expected; // absent: the kernel's route table
    };
    const Case cases[] = {
        {4, "802-11-wireless", NetworkPath{true, false, false, true}},
        {4, "802-3-ethernet", NetworkPath{true, false, true, false}},
        {4, "gsm", NetworkPath{true, true, false, false}},
        {4, "vpn", NetworkPath{true, false, false, false}},
        // Behind a captive portal or with the internet out of reach: a link, not a way out.
        {2, "802-11-wireless", NetworkPath{false, false, false, true}},
        {3, "802-3-ethernet", NetworkPath{false, false, true, false}},
        {1, "802-3-ethernet", NetworkPath{}},
        // No answer of its check yet, or a value it does not define.
        {0, "802-3-ethernet", std::nullopt},
        {7, "802-11-wireless", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connectivity << " " << c.primaryType);
        manager.set(c.connectivity, QString::fromLatin1(c.primaryType));
        EXPECT_EQ(NetworkProbes::system().path(), c.expected.value_or(kernel));
    }
}

TEST_F(NetworkManagerOnBus, AHungNetworkManagerHoldsAProbeOnlyAMomentAndTheKernelAnswers)
{
    QSemaphore release;
    manager.set(4, QStringLiteral("802-11-wireless"));
    manager.hold(&release);
    QElapsedTimer elapsed;
    elapsed.start();
    const NetworkPath path = NetworkProbes::system().path();
    EXPECT_LT(elapsed.elapsed(), 3000);
    EXPECT_EQ(path, kernel);
    release.release(1000);
}

#include "NetworkPathProbeTest.moc"

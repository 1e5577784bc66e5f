#include "widgets/network/NetworkProbes.h"

#include "ChildProcess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A NetworkManager that holds its name on the system bus and answers no property read until
// it is let go: loading the platform's network information waits for such a reply.
class SilentNetworkManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ state)

public:
    explicit SilentNetworkManager(QSemaphore& release) : m_release(release) {}
    uint state() const
    {
        m_release.acquire();
        return 70; // connected, globally
    }

private:
    QSemaphore& m_release;
};

QByteArray startBus(QProcess& bus)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return {};
    bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    if (!bus.waitForStarted(5000))
        return {};
    return ChildProcess::firstLine(bus, 5000);
}

} // namespace

TEST(NetworkMonitoring, AHungNetworkManagerDoesNotHoldUpTheTile)
{
    QProcess bus;
    const QByteArray address = startBus(bus);
    if (address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon to stand in for the system bus";
    // Each test case runs in a process of its own, so nothing has opened the system bus yet.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);

    QSemaphore release;
    QThread holder;
    holder.start();
    SilentNetworkManager manager(release);
    manager.moveToThread(&holder);
    QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("silent-nm"));
    ASSERT_TRUE(connection.isConnected());
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.NetworkManager")));
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/NetworkManager"),
                                          &manager, QDBusConnection::ExportAllProperties));

    // Asked on the caller's thread, the load would wait the bus's 25-s limit for the reply.
    QElapsedTimer elapsed;
    elapsed.start();
    NetworkProbes::startMonitoring();
    EXPECT_LT(elapsed.elapsed(), 5000);
    // The probes still answer, from the kernel's state, while the manager is silent.
    NetworkProbes::system().path();

    release.release(1000);
    connection.unregisterObject(QStringLiteral("/org/freedesktop/NetworkManager"));
    QDBusConnection::disconnectFromBus(QStringLiteral("silent-nm"));
    holder.quit();
    holder.wait();
    bus.kill();
    bus.waitForFinished(2000);
}

#include "NetworkMonitoringTest.moc"

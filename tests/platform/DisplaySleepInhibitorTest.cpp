#include "platform/DisplaySleepInhibitor.h"

#include "UiEvents.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The desktop's screen saver as far as the inhibitor speaks to it, on a connection of its own.
// Tests running at the same time share the bus: only this process's calls are recorded.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    uint nextCookie = 41;

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        if (!fromThisProcess())
            return 7;
        calls << QStringLiteral("Inhibit ") + application + QStringLiteral(": ") + reason;
        return ++nextCookie;
    }
    void UnInhibit(uint cookie)
    {
        if (fromThisProcess())
            calls << QStringLiteral("UnInhibit ") + QString::number(cookie);
    }
    // Not the screen saver's: the test's own marker. Calls from one connection arrive in
    // order, so once this is answered every call sent before it has been recorded.
    void Sync() {}

private:
    bool fromThisProcess() const
    {
        return message().service() == QDBusConnection::sessionBus().baseService();
    }
};

struct ScreenSaverService {
    FakeScreenSaver saver;
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("screensaver"));
    bool ready = false;

    ScreenSaverService()
    {
        ready = bus.isConnected() &&
                bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                   QDBusConnection::ExportAllSlots) &&
                bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    ~ScreenSaverService()
    {
        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
    }
};

const QString saverName = QStringLiteral("org.freedesktop.ScreenSaver");

// The suite runs each case as its own process on one session bus: the cases that take the
// screen saver's name, or need it free, take turns.
struct ScreenSaverTurn {
    QLockFile lock{QDir::tempPath() + QStringLiteral("/vantobel-screensaver-tests.lock")};
    ScreenSaverTurn()
    {
        lock.setStaleLockTime(0);
        lock.lock();
    }
};

// Waits until the fake has seen everything this process's bus connection sent it so far.
bool sentCallsArrived()
{
    const QDBusMessage sync =
        QDBusMessage::createMethodCall(saverName, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       saverName, QStringLiteral("Sync"));
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(sync));
    return UiEvents::waitFor([&] { return watcher.isFinished(); }, 3000) && !watcher.isError();
}

} // namespace

TEST(DisplaySleepInhibitor, AsksTheScreenSaverOnceAndEndsWithItsCookie)
{
    ScreenSaverTurn turn;
    ScreenSaverService service;
    if (!service.ready)
        GTEST_SKIP() << "no session bus";
    const QString inhibit = QStringLiteral("Inhibit Vantobel: Kiosk slideshow is playing");

    std::unique_ptr<DisplaySleepInhibitor> inhibitor = DisplaySleepInhibitor::screenSaver();
    inhibitor->inhibit(QStringLiteral("Kiosk slideshow is playing"));
    inhibitor->inhibit(QStringLiteral("Kiosk slideshow is playing"));
    ASSERT_TRUE(UiEvents::waitFor([&] { return !service.saver.calls.isEmpty(); }, 3000));
    inhibitor->release();
    inhibitor->release();
    ASSERT_TRUE(UiEvents::waitFor([&] { return service.saver.calls.size() >= 2; }, 3000));
    ASSERT_TRUE(sentCallsArrived());
    EXPECT_EQ(service.saver.calls, (QStringList{inhibit, QStringLiteral("UnInhibit 42")}));

    // Released before the answer came: the cookie is handed back as soon as it arrives.
    service.saver.calls.clear();
    inhibitor->inhibit(QStringLiteral("Kiosk slideshow is playing"));
    inhibitor->release();
    ASSERT_TRUE(UiEvents::waitFor([&] { return service.saver.calls.size() >= 2; }, 3000));
    EXPECT_EQ(service.saver.calls, (QStringList{inhibit, QStringLiteral("UnInhibit 43")}));
}

// Without a screen saver the call goes out without waiting and its failure leaves nothing
// behind: once one appears, the next playback asks it and ends with its cookie, and no
// cookie of the failed call is handed back.
TEST(DisplaySleepInhibitor, WithoutAScreenSaverNothingWaitsAndTheNextPlaybackAsks)
{
    ScreenSaverTurn turn;
    const auto* bus = QDBusConnection::sessionBus().interface();
    if (!bus || bus->isServiceRegistered(saverName).value())
        GTEST_SKIP() << "no session bus, or a screen saver already runs on it";
    const QString reason = QStringLiteral("Kiosk slideshow is playing");
    std::unique_ptr<DisplaySleepInhibitor> inhibitor = DisplaySleepInhibitor::screenSaver();
    QElapsedTimer clock;
    clock.start();
    inhibitor->inhibit(reason);
    EXPECT_LT(clock.elapsed(), 100);
    // A blocking call of our own is answered after the failed one: its failure is posted by
    // the time this returns.
    EXPECT_FALSE(bus->isServiceRegistered(saverName).value());
    Waiting::deliverPosted();
    inhibitor->release();

    ScreenSaverService service;
    ASSERT_TRUE(service.ready);
    inhibitor->inhibit(reason);
    ASSERT_TRUE(UiEvents::waitFor([&] { return !service.saver.calls.isEmpty(); }, 3000));
    inhibitor->release();
    ASSERT_TRUE(UiEvents::waitFor([&] { return service.saver.calls.size() >= 2; }, 3000));
    ASSERT_TRUE(sentCallsArrived());
    EXPECT_EQ(service.saver.calls, (QStringList{QStringLiteral("Inhibit Vantobel: ") + reason,
                                                QStringLiteral("UnInhibit 42")}));
}

#include "DisplaySleepInhibitorTest.moc"

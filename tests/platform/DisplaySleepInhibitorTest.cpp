#include "platform/DisplaySleepInhibitor.h"

#include "UiEvents.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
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

} // namespace

TEST(DisplaySleepInhibitor, AsksTheScreenSaverOnceAndEndsWithItsCookie)
{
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
    UiEvents::waitFor([] { return false; }, 100);
    EXPECT_EQ(service.saver.calls, (QStringList{inhibit, QStringLiteral("UnInhibit 42")}));

    // Released before the answer came: the cookie is handed back as soon as it arrives.
    service.saver.calls.clear();
    inhibitor->inhibit(QStringLiteral("Kiosk slideshow is playing"));
    inhibitor->release();
    ASSERT_TRUE(UiEvents::waitFor([&] { return service.saver.calls.size() >= 2; }, 3000));
    EXPECT_EQ(service.saver.calls, (QStringList{inhibit, QStringLiteral("UnInhibit 43")}));
}

TEST(DisplaySleepInhibitor, WithoutAScreenSaverNothingFails)
{
    std::unique_ptr<DisplaySleepInhibitor> inhibitor = DisplaySleepInhibitor::screenSaver();
    inhibitor->inhibit(QStringLiteral("Kiosk slideshow is playing"));
    UiEvents::waitFor([] { return false; }, 100);
    inhibitor->release();
    inhibitor.reset();
    SUCCEED();
}

#include "DisplaySleepInhibitorTest.moc"

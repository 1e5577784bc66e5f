/*
 * Checks how Appearance turns a theme choice into the application's palette and how it learns the
 * desktop's preference over D-Bus. A fake portal claims the real portal's name on the session bus,
 * and its slots run on a thread of their own. The test sets the answer in the portal's fields,
 * asks Appearance from the main thread, then sends change signals and pumps the main event loop so
 * they can arrive. The portal test is skipped without a session bus, or when the name is already
 * taken there.
 */
#include "look/Appearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");

// A settings portal that answers the colour-scheme question with a fixed value.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;
    // When false, ReadOne replies UnknownMethod, so a caller gets the value only by falling back
    // to Read.
    bool hasReadOne = true;

public slots:
    QDBusVariant ReadOne(const QString&, const QString&, const QDBusMessage& message)
    {
        if (!hasReadOne) {
            // Qt would otherwise send the return value as the reply; marked as delayed, the call
            // is answered by the error alone and the empty variant below goes nowhere.
            message.setDelayedReply(true);
            QDBusConnection::sessionBus().send(message.createErrorReply(
                QDBusError::UnknownMethod, QStringLiteral("No such method")));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(scheme));
    }
    // The older method wraps the value in a second variant.
    QDBusVariant Read(const QString&, const QString&)
    {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
    }
};

// Serves the fake portal from its own connection and thread, so the application's blocking
// call on the main thread can be answered.
class PortalHost {
public:
    PortalHost()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("fake-portal")))
    {
        m_thread.start();
        // Moved before registration, so no call can reach the portal while it still belongs to the
        // constructing thread. The && chain stops at the first failure: m_ok is true only with a
        // connection, the name and the object all in place.
        portal.moveToThread(&m_thread);
        m_ok = m_bus.isConnected() && m_bus.registerService(portalService) &&
               m_bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots);
    }
    ~PortalHost()
    {
        m_bus.unregisterObject(portalPath);
        m_bus.unregisterService(portalService);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
        // The thread has to be finished before the members go: destroying a running QThread aborts
        // the program, and a slot could still be using the portal.
        m_thread.quit();
        m_thread.wait();
    }
    bool ok() const { return m_ok; }
    void announce(uint scheme)
    {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, portalInterface,
                                                         QStringLiteral("SettingChanged"));
        // The value is wrapped so that the signal carries two strings and a variant, not a bare
        // uint. The portal's own scheme field stays as it was.
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        m_bus.send(signal);
    }

    FakePortal portal;

private:
    QDBusConnection m_bus;
    QThread m_thread;
    bool m_ok = false;
};

bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    // The condition comes before the clock, so one that already holds returns at once. Signals
    // reach the main thread through its event loop, which is why each round processes events
    // instead of sleeping.
    while (!condition()) {
        if (clock.elapsed() > 3000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

TEST(Appearance, FixedModesSetTheApplicationPalette)
{
    Appearance::apply(AppTheme::dark);
    EXPECT_TRUE(Appearance::isDark());
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(),
              QApplication::palette().color(QPalette::WindowText).lightness());
    Appearance::apply(AppTheme::light);
    EXPECT_FALSE(Appearance::isDark());
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(),
              QApplication::palette().color(QPalette::WindowText).lightness());
}

TEST(Appearance, SystemModeFollowsTheSettingsPortal)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs a session bus (scripts/test provides one)";
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(portalService))
        GTEST_SKIP() << "a real settings portal runs on this bus";
    PortalHost host;
    ASSERT_TRUE(host.ok());

    struct Case {
        uint scheme;
        bool hasReadOne;
        std::optional<bool> prefersDark;
    };
    // 1 means dark and 2 light; 0 and the unknown 7 both give no preference. The last two rows
    // repeat 1 and 2 through the Read fallback.
    const Case cases[] = {
        {1, true, true},         {2, true, false}, {0, true, std::nullopt},
        {7, true, std::nullopt}, {1, false, true}, {2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scheme << (c.hasReadOne ? " ReadOne" : " Read"));
        host.portal.scheme = c.scheme;
        host.portal.hasReadOne = c.hasReadOne;
        EXPECT_EQ(Appearance::systemPrefersDark(), c.prefersDark);
    }

    // The last case left Read only and scheme 2, so both are set again before the system mode
    // reads them.
    host.portal.hasReadOne = true;
    host.portal.scheme = 1;
    Appearance::apply(AppTheme::system);
    EXPECT_TRUE(Appearance::isDark());

    // A change on the desktop is followed while the application runs.
    host.announce(2);
    EXPECT_TRUE(waitUntil([] { return !Appearance::isDark(); }));

    // A fixed choice ignores the desktop.
    Appearance::apply(AppTheme::dark);
    host.announce(2);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(Appearance::isDark());
}

#include "AppearanceTest.moc"

/*
 * Holds a screen saver inhibit over the session bus through asynchronous calls. inhibit() marks a
 * new generation as running and sends the request, and the reply later brings the cookie that
 * UnInhibit needs. release() clears the generation and gives back the cookie if it is there;
 * otherwise the reply handler sees that its generation is over and gives it back itself.
 */
#include "DisplaySleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>

#include <optional>
#include <utility>

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");

// The calls go out without waiting, so a screen saver that hangs never holds up the window.
// A release that comes before the cookie has arrived ends the inhibit once the cookie does.
class ScreenSaverInhibitor final : public DisplaySleepInhibitor {
public:
    ~ScreenSaverInhibitor() override { release(); }

    void inhibit(const QString& reason) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // A second inhibit() during a running one sends nothing, so at most one cookie is stored.
        // Without a bus no generation is set, and the next call tries again.
        if (m_generation.has_value() || !bus.isConnected())
            return;
        const quint64 generation = ++m_counter;
        m_generation = generation;
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
        call << QStringLiteral("Vantobel") << reason;
        // The watcher belongs to m_context, so it goes away with this object and its handler
        // cannot run on destroyed members.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &m_context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context,
                         [this, generation](QDBusPendingCallWatcher* finished) {
                             finished->deleteLater();
                             const QDBusPendingReply<quint32> reply = *finished;
                             if (reply.isError())
                                 return;
                             // Example: inhibit (1), release, inhibit (2). The reply to 1 finds
                             // generation 2 and returns its cookie at once; the reply to 2 matches
                             // and is stored. A plain "running" flag could not tell the two apart.
                             if (m_generation == generation)
                                 m_cookie = reply.value();
                             else
                                 uninhibit(reply.value());
                         });
    }

    void release() override
    {
        if (!m_generation)
            return;
        m_generation.reset();
        // The exchange empties m_cookie first, so the same cookie is not sent again by a later
        // release().
        if (m_cookie)
            uninhibit(*std::exchange(m_cookie, std::nullopt));
    }

private:
    static void uninhibit(quint32 cookie)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("UnInhibit"));
        call << cookie;
        QDBusConnection::sessionBus().asyncCall(call);
    }

    QObject m_context;
    quint64 m_counter = 0;
    std::optional<quint64> m_generation;
    std::optional<quint32> m_cookie;
};

} // namespace

std::unique_ptr<DisplaySleepInhibitor> DisplaySleepInhibitor::screenSaver()
{
    return std::make_unique<ScreenSaverInhibitor>();
}

/*
 * Gives the music tests a message bus of their own with scriptable players on it, plus small
 * helpers for images and event-loop waits. PrivateBus starts a daemon, keeps its address in a
 * static and points NowPlayingService at a named connection to it; FakePlayer reads the same
 * address to open a separate connection. The bus therefore has to be built before the players and
 * destroyed after them. A player answers from its property map and logs commands, both under one
 * mutex, so a test may swap properties or read the log from another thread than the one handling
 * messages.
 */
#pragma once

#include "BoardWidths.h"
#include "FixtureServer.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "ViewLook.h"

#include "widgets/music/NowPlayingService.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace MusicTesting {

using BoardWidths::tileWidths;
using ViewLook::Look;
using ViewLook::waitFor;

// Runs the event loop for a while (the debounce tests).
inline void spin(int milliseconds)
{
    Waiting::runFor(milliseconds);
}

// Writes a review image into the build tree.
inline void writePng(const QImage& image, const QString& name)
{
    ViewLook::writePng(image, QStringLiteral("music-png"), name);
}

// Encodes in memory, so cover bytes can go straight into a snapshot without a file. A null image
// gives an empty array.
inline QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QImage solid(const QColor& color, int side = 64)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A bus daemon of the test's own, which the players' code is pointed at for the life of the
// object: tests that run at the same time never see each other's players.
class PrivateBus {
public:
    // Each step that fails returns early and leaves m_up false, so tests have to check isUp()
    // before they rely on the bus.
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // Without forking, the daemon stays the direct child of m_process, so killing that process
        // ends it. The address goes to descriptor 1, the standard output read below.
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(3000))
            return;
        QElapsedTimer timer;
        timer.start();
        // A wake-up may bring just part of a line, so the loop waits for a complete one, in slices
        // of 100 ms and for about 3 s in total.
        while (!m_process.canReadLine() && timer.elapsed() < 3000)
            m_process.waitForReadyRead(100);
        address() = QString::fromUtf8(m_process.readLine()).trimmed();
        if (address().isEmpty())
            return;
        // Qt files the connection under m_name for the whole process, which lets the service find
        // it by name. The name is fixed, so two PrivateBus objects alive at once would share the
        // first one's connection.
        m_up = QDBusConnection::connectToBus(address(), m_name).isConnected();
        if (m_up)
            NowPlayingService::setBusForTesting(m_name);
    }
    ~PrivateBus()
    {
        // The service lets go of the name before the connection behind it closes, and the daemon
        // goes last.
        NowPlayingService::setBusForTesting({});
        QDBusConnection::disconnectFromBus(m_name);
        address().clear();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isUp() const { return m_up; }
    // The address of the bus now in use; empty without one.
    static QString& address()
    {
        // Returned by reference: the constructor and destructor write through it, and FakePlayer
        // reads it without holding a PrivateBus.
        static QString value;
        return value;
    }

private:
    QProcess m_process;
    QString m_name = QStringLiteral("music-test-bus");
    bool m_up = false;
};

// An MPRIS player of our own on the test's private session bus, on a connection of its own:
// it answers the Player properties and records every method call and property write.
class FakePlayer : public QDBusVirtualObject {
public:
    // One logged request. A property write appears as "Set:" plus the property name, such as
    // "Set:Volume", with the plain value as its single argument.
    struct Call {
        QString member;
        QVariantList arguments;
    };

    // The UUID keeps connection names apart, since Qt would hand a second player with the same
    // name the first one's connection.
    FakePlayer(const QString& busName, QVariantMap properties)
        : m_busName(busName), m_connectionName(QStringLiteral("fake-player-") +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces)),
          m_properties(std::move(properties))
    {
        QDBusConnection bus =
            QDBusConnection::connectToBus(PrivateBus::address(), m_connectionName);
        // The object is registered before the service name, so a client that sees the name already
        // finds something to answer it.
        m_registered = bus.isConnected() &&
                       bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), this) &&
                       bus.registerService(busName);
    }
    ~FakePlayer() override
    {
        QDBusConnection bus(m_connectionName);
        bus.unregisterService(m_busName);
        bus.unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
    FakePlayer(const FakePlayer&) = delete;
    FakePlayer& operator=(const FakePlayer&) = delete;

    bool isRegistered() const { return m_registered; }

    // Sends no change signal: the new values show up at the next read.
    void setProperties(QVariantMap properties)
    {
        std::lock_guard lock(m_mutex);
        m_properties = std::move(properties);
    }
    std::vector<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::size_t callCount() const { return calls().size(); }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        QDBusMessage reply;
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            std::lock_guard lock(m_mutex);
            if (member == QLatin1String("GetAll")) {
                reply = message.createReply(QVariant::fromValue(m_properties));
            } else if (member == QLatin1String("Get")) {
                // Argument 0 is the interface, which is not checked, and argument 1 the property
                // name. An unknown property is answered with an empty variant, not an error.
                const QString name = message.arguments().value(1).toString();
                reply = message.createReply(
                    QVariant::fromValue(QDBusVariant(m_properties.value(name))));
            } else if (member == QLatin1String("Set")) {
                QVariant value = message.arguments().value(2);
                if (value.canConvert<QDBusVariant>())
                    value = value.value<QDBusVariant>().variant();
                // The write is logged but not stored, so later reads still give the value the test
                // set.
                m_calls.push_back(
                    {QStringLiteral("Set:") + message.arguments().value(1).toString(), {value}});
                reply = message.createReply();
            }
        } else if (message.interface() == QLatin1String("org.mpris.MediaPlayer2.Player")) {
            std::lock_guard lock(m_mutex);
            m_calls.push_back({member, message.arguments()});
            reply = message.createReply();
        }
        // A default-built message is invalid, so a request that matched no branch ends here and
        // gets an error instead of leaving the caller to time out.
        if (reply.type() == QDBusMessage::InvalidMessage)
            reply = message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("unknown"));
        connection.send(reply);
        return true;
    }

    // Player properties of a track.
    static QVariantMap track(const QString& status, const QString& title,
                             std::optional<double> volume = 0.5,
                             qlonglong lengthMicros = 200'000'000,
                             qlonglong positionMicros = 30'000'000, const QString& artUrl = {})
    {
        // The defaults describe a track of 200 s, 30 s in, as MPRIS counts in microseconds. The
        // track id is an object path, not a string, so it keeps its D-Bus type when a seek sends
        // it back.
        QVariantMap metadata{
            {QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/example/track/1")))},
            {QStringLiteral("xesam:title"), title},
            {QStringLiteral("xesam:artist"),
             QStringList{QStringLiteral("Ada"), QStringLiteral("Bo")}},
            {QStringLiteral("xesam:album"), QStringLiteral("Album of ") + title},
            {QStringLiteral("mpris:length"), QVariant::fromValue(lengthMicros)}};
        if (!artUrl.isEmpty())
            metadata.insert(QStringLiteral("mpris:artUrl"), artUrl);
        QVariantMap properties{{QStringLiteral("PlaybackStatus"), status},
                               {QStringLiteral("Metadata"), metadata},
                               {QStringLiteral("Position"), QVariant::fromValue(positionMicros)}};
        // Without a volume the key is left out altogether, which lets tests tell a missing volume
        // from a volume of 0.
        if (volume)
            properties.insert(QStringLiteral("Volume"), *volume);
        return properties;
    }

private:
    QString m_busName;
    QString m_connectionName;
    mutable std::mutex m_mutex;
    QVariantMap m_properties;
    std::vector<Call> m_calls;
    bool m_registered = false;
};

} // namespace MusicTesting

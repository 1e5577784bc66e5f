/*
 * Finds out how this machine is connected from D-Bus, procfs, sysfs and resolvectl. system() binds
 * the probe members to the functions of the anonymous namespace, which read the raw text and
 * numbers and leave their meaning to the static parsers, so those also work on canned strings.
 * startMonitoring() runs apart on a thread of its own and shares just atomics with the probes.
 * While the stored reachability is Unknown, the path comes from the kernel's route table instead.
 */
#include "NetworkProbes.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

namespace {

// Limits one property call, not a whole probe: a Wi-Fi reading makes one call for the device list
// and at least one more for each device it looks at.
constexpr int busTimeoutMs = 800;
// Caps the list of active connections as well, since objectPaths reads both.
constexpr int deviceLimit = 32;
const QString nmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The platform's connectivity as its backend last reported it, copied on the monitor's thread so
// that workers never touch the backend object.
std::atomic<bool> monitoring{false};
// Two separate atomics, so a reader can briefly see a new reachability beside the old medium.
std::atomic<int> reachability{int(QNetworkInformation::Reachability::Unknown)};
std::atomic<int> medium{int(QNetworkInformation::TransportMedium::Unknown)};

// Stops the monitor's thread as the application goes, so nothing of it runs while the
// process's statics are torn down; one still stuck in a call is left to the process's end
// rather than waited for.
class MonitorThreadStop : public QObject {
public:
    // Being a child of the application is what triggers the destructor: a QObject deletes its
    // children as it is destroyed.
    MonitorThreadStop(QThread* thread, QObject* app) : QObject(app), m_thread(thread) {}
    ~MonitorThreadStop() override
    {
        // quit() only ends the event loop, so the thread gets 500 ms to finish. Deleting a QThread
        // that still runs aborts the process, which is why the object is left alone after a
        // timeout.
        m_thread->quit();
        if (m_thread->wait(500))
            delete m_thread;
    }

private:
    QThread* m_thread;
};

// A file that cannot be opened reads as empty, so callers treat a missing file and an empty one
// alike. The read goes by a limit and not by the file's size, which procfs and sysfs do not report
// truthfully.
QString readText(const QString& path, qint64 limit = 64 * 1024)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(limit));
}

// Takes hexadecimal with a prefix and plain decimal: "0x1003" gives 4099, "512" gives 512. A
// missing or unreadable number gives -1, which isVpnInterface counts on for the flags.
int readNumber(const QString& path)
{
    const QString text = readText(path, 64).trimmed();
    bool ok = false;
    const int value =
        text.startsWith(QLatin1String("0x")) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok);
    return ok ? value : -1;
}

// A property of a NetworkManager object, or an invalid value.
QVariant property(const QDBusConnection& bus, const QString& path, const QString& interface,
                  const QString& name)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(nmService, path, propertiesInterface, QStringLiteral("Get"));
    call << interface << name;
    // Blocks the calling thread until the reply or the timeout; an error reply and a timeout both
    // end as an invalid value.
    const QDBusMessage reply = bus.call(call, QDBus::Block, busTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get returns its value wrapped in a D-Bus variant, so the argument has to be unwrapped once
    // more to reach the value itself.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// The list may arrive still marshalled, as a QDBusArgument to be read element by element, or
// already as a typed list. An invalid value, which property() gives on failure, takes the second
// branch and yields an empty list, so the callers' loops do not run.
std::vector<QString> objectPaths(const QVariant& value)
{
    std::vector<QString> out;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd() && int(out.size()) < deviceLimit) {
            QDBusObjectPath path;
            argument >> path;
            out.push_back(path.path());
        }
        argument.endArray();
    } else {
        for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(value))
            if (int(out.size()) < deviceLimit)
                out.push_back(path.path());
    }
    return out;
}

bool networkManagerRuns(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Asks the bus daemon whether the name has an owner, which does not start the service.
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(nmService);
    return reply.isValid() && reply.value();
}

// The first activated Wi-Fi device with an access point wins. An empty result stands alike for no
// NetworkManager, no Wi-Fi device and no association.
std::optional<WiFiReading> networkManagerWiFi()
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!networkManagerRuns(bus))
        return std::nullopt;
    const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
    // The type is asked first, so other devices cost one call and not two. A property that could
    // not be read converts to 0, matches neither number and skips the device.
    for (const QString& device :
         objectPaths(property(bus, nmPath, nmService, QStringLiteral("Devices")))) {
        // 2: a Wi-Fi device; 100: activated.
        if (property(bus, device, deviceInterface, QStringLiteral("DeviceType")).toUInt() != 2 ||
            property(bus, device, deviceInterface, QStringLiteral("State")).toUInt() != 100)
            continue;
        const QString wireless = deviceInterface + QStringLiteral(".Wireless");
        const QString ap = qvariant_cast<QDBusObjectPath>(
                               property(bus, device, wireless, QStringLiteral("ActiveAccessPoint")))
                               .path();
        // D-Bus has no null object path, so "/" stands for no access point; an empty path means
        // the property could not be read.
        if (ap.isEmpty() || ap == QLatin1String("/"))
            continue;
        const QString apInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
        const QByteArray ssid =
            property(bus, ap, apInterface, QStringLiteral("Ssid")).toByteArray();
        const uint frequency = property(bus, ap, apInterface, QStringLiteral("Frequency")).toUInt();
        const uint strength = property(bus, ap, apInterface, QStringLiteral("Strength")).toUInt();
        WiFiReading reading;
        // An SSID is raw bytes, at most 32 by the Wi-Fi standard and not necessarily valid UTF-8.
        // An empty one stays unset.
        if (!ssid.isEmpty())
            reading.ssid = QString::fromUtf8(ssid.left(32));
        reading.band = NetworkProbes::band(int(frequency));
        // NetworkManager gives a quality in percent; the usual mapping back to dBm.
        reading.rssi = std::min(int(std::min(strength, 100u)) / 2 - 100, -1);
        // A strength of 70 becomes 35 - 100 = -65 dBm and so two bars; 100 becomes -50 and four
        // bars. A strength that could not be read counts as 0, giving -100 and no bars.
        reading.bars = NetworkProbes::bars(reading.rssi);
        return reading;
    }
    return std::nullopt;
}

// Empty only when NetworkManager is not running. Once it runs the answer is true or false, and a
// connection list that could not be read counts as false.
std::optional<bool> networkManagerVpn()
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!networkManagerRuns(bus))
        return std::nullopt;
    const QString active = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
    for (const QString& connection :
         objectPaths(property(bus, nmPath, nmService, QStringLiteral("ActiveConnections")))) {
        const QString type = property(bus, connection, active, QStringLiteral("Type")).toString();
        const uint state = property(bus, connection, active, QStringLiteral("State")).toUInt();
        // 2: activated.
        if (state == 2 && (type == QLatin1String("vpn") || type == QLatin1String("wireguard")))
            return true;
    }
    return false;
}

bool interfaceVpn()
{
    // The entries here are links to device directories; QDir::Dirs follows them and leaves plain
    // files out.
    const QDir dir(QStringLiteral("/sys/class/net"));
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (int i = 0; i < names.size() && i < 256; ++i) {
        const QString base = dir.filePath(names[i]) + QLatin1Char('/');
        if (NetworkProbes::isVpnInterface(names[i], readText(base + QStringLiteral("uevent")),
                                          readNumber(base + QStringLiteral("type")),
                                          readNumber(base + QStringLiteral("flags")),
                                          QFileInfo::exists(base + QStringLiteral("tun_flags"))))
            return true;
    }
    return false;
}

NetworkPath routePath()
{
    NetworkPath path;
    const auto interface =
        NetworkProbes::defaultRouteInterface(readText(QStringLiteral("/proc/net/route")));
    if (!interface)
        return path;
    // A default route that is up is enough here; nothing is sent to check that it leads anywhere.
    path.satisfied = true;
    const QString base = QStringLiteral("/sys/class/net/") + *interface + QLatin1Char('/');
    const QString uevent = readText(base + QStringLiteral("uevent"));
    // The order matters: Wi-Fi devices usually report type 1 as well, so they are sorted out
    // first. Bridges and other virtual devices of type 1 name a DEVTYPE, so only a device without
    // one counts as wired. Whatever matches no branch leaves the path satisfied but without a
    // kind.
    if (QFileInfo::exists(base + QStringLiteral("wireless")) ||
        QFileInfo::exists(base + QStringLiteral("phy80211")))
        path.wifi = true;
    else if (uevent.contains(QLatin1String("DEVTYPE=wwan")))
        path.cellular = true;
    else if (readNumber(base + QStringLiteral("type")) == 1 &&
             !uevent.contains(QLatin1String("DEVTYPE=")))
        path.wiredEthernet = true;
    return path;
}

NetworkPath currentPath()
{
    const auto reach = QNetworkInformation::Reachability(reachability.load());
    // Unknown is the starting value and also what remains when no backend loads, so both cases end
    // at the route table.
    if (reach == QNetworkInformation::Reachability::Unknown)
        return routePath();
    NetworkPath path;
    // Only Online satisfies the path; the narrower Local and Site reachabilities do not.
    path.satisfied = reach == QNetworkInformation::Reachability::Online;
    switch (QNetworkInformation::TransportMedium(medium.load())) {
    case QNetworkInformation::TransportMedium::Cellular:
        path.cellular = true;
        break;
    case QNetworkInformation::TransportMedium::Ethernet:
        path.wiredEthernet = true;
        break;
    case QNetworkInformation::TransportMedium::WiFi:
        path.wifi = true;
        break;
    default:
        break;
    }
    return path;
}

std::optional<QString> systemDns(const NetworkText::CommandRunner& runner)
{
    const auto first = NetworkProbes::firstNameserver(readText(QStringLiteral("/etc/resolv.conf")));
    // systemd-resolved's stub listener stands in front of the real servers: ask it which.
    if (first && first->startsWith(QLatin1String("127.0.0.5")) && runner) {
        const auto output = runner(NetworkText::toolPath(QStringLiteral("resolvectl")),
                                   {QStringLiteral("dns")}, std::chrono::seconds(2));
        if (output)
            if (auto server = NetworkProbes::resolvectlServer(QString::fromUtf8(*output)))
                return server;
    }
    return first;
}

} // namespace

// The first four columns are interface, destination, gateway and flags, the last three in
// hexadecimal. A row starting "eth0 00000000 0102A8C0 0003" has the all-zero destination of a
// default route and the lowest flag bit, route up, so it gives "eth0". The first match in table
// order wins.
std::optional<QString> NetworkProbes::defaultRouteInterface(const QString& routeTable)
{
    const QStringList lines = routeTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size() && i < 1024; ++i) { // the first line is the heading
        const QStringList fields =
            lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() < 4)
            continue;
        bool ok = false;
        const int flags = fields[3].toInt(&ok, 16);
        if (fields[1] == QLatin1String("00000000") && ok && (flags & 0x1))
            return fields[0];
    }
    return std::nullopt;
}

std::optional<QString> NetworkProbes::firstNameserver(const QString& resolvConf)
{
    const QStringList lines = resolvConf.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size() && i < 1024; ++i) {
        const QStringList fields = lines[i].trimmed().split(
            QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() >= 2 && fields[0] == QLatin1String("nameserver"))
            return fields[1];
    }
    return std::nullopt;
}

std::optional<QString> NetworkProbes::resolvectlServer(const QString& output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size() && i < 256; ++i) {
        // The space belongs to the separator: IPv6 addresses contain colons themselves. A link
        // without servers, "Link 3 (wlan0):", has nothing after its colon and is skipped.
        const int colon = lines[i].indexOf(QStringLiteral(": "));
        if (colon < 0)
            continue;
        const QStringList servers =
            lines[i].mid(colon + 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& server : servers) {
            // "1.1.1.1#cloudflare-dns.com" names the server for DNS over TLS.
            const QString address = server.section(QLatin1Char('#'), 0, 0);
            // A word that is no address is passed over, so the next word or the next line still
            // gets its turn.
            if (NetworkText::isIPAddress(address))
                return address;
        }
    }
    return std::nullopt;
}

bool NetworkProbes::isVpnInterface(const QString& name, const QString& uevent, int type, int flags,
                                   bool hasTunFlags)
{
    // The sign has to be tested by itself: -1, from flags that could not be read, has its lowest
    // bit set and would pass as up.
    if (flags < 0 || !(flags & 0x1)) // IFF_UP
        return false;
    if (hasTunFlags || uevent.contains(QLatin1String("DEVTYPE=wireguard")))
        return true;
    if (type == 512) // ARPHRD_PPP
        return true;
    // The name counts only together with this type, so an Ethernet interface that merely happens
    // to be called "tun0" does not pass by its name.
    return type == 65534 &&
           (name.startsWith(QLatin1String("tun")) || name.startsWith(QLatin1String("wg")));
}

// Runs from strong to weak, and each limit belongs to the higher step: -60 gives three bars, -61
// gives two.
int NetworkProbes::bars(int rssi)
{
    if (rssi >= -50)
        return 4;
    if (rssi >= -60)
        return 3;
    if (rssi >= -70)
        return 2;
    if (rssi >= -80)
        return 1;
    return 0;
}

// The ranges do not overlap: 5925 itself already counts as 6 GHz. A frequency of 0, as after a
// failed read, has no band.
std::optional<QString> NetworkProbes::band(int megahertz)
{
    if (megahertz >= 2400 && megahertz < 2500)
        return QStringLiteral("2.4 GHz");
    if (megahertz >= 5150 && megahertz < 5925)
        return QStringLiteral("5 GHz");
    if (megahertz >= 5925 && megahertz <= 7125)
        return QStringLiteral("6 GHz");
    return std::nullopt;
}

NetworkProbes NetworkProbes::system()
{
    NetworkProbes probes;
    probes.runner = &NetworkText::runLocalCommand;
    probes.path = &currentPath;
    probes.wifi = &networkManagerWiFi;
    probes.dns = &systemDns;
    // The interfaces are also checked when NetworkManager runs but reports no VPN, which catches
    // tunnels it does not list.
    probes.vpn = [] { return networkManagerVpn().value_or(false) || interfaceVpn(); };
    return probes;
}

void NetworkProbes::startMonitoring()
{
    QCoreApplication* app = QCoreApplication::instance();
    // The application is tested first, so a call made too early does not use up the one start. The
    // exchange lets a single caller through even when several arrive at once.
    if (!app || monitoring.exchange(true))
        return;
    // Loading the backend asks NetworkManager over the system bus and waits for its answers, so
    // it runs on a thread of its own with its own event loop: a slow or hung NetworkManager
    // never holds up the window. Until it answers, the probes read the kernel's state.
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("network-information"));
    // The QThread object belongs to the thread that created it, while started is emitted on the
    // new one. The direct connection is what makes the lambda run there; a queued one would load
    // the backend on the creating thread.
    QObject::connect(
        thread, &QThread::started, thread,
        [] {
            // NetworkManager's backend only. Without NetworkManager the kernel's route table
            // answers, as the other Linux backend (GLib's monitor) would from the same table,
            // but without the GIO modules and settings that one loads into the process.
            if (!QNetworkInformation::loadBackendByName(u"networkmanager"))
                return;
            // Each early return leaves reachability at Unknown, which keeps currentPath on the
            // route table.
            QNetworkInformation* info = QNetworkInformation::instance();
            if (!info)
                return;
            // The signals report changes only, so the present state is copied once before they are
            // connected.
            reachability.store(int(info->reachability()));
            medium.store(int(info->transportMedium()));
            QObject::connect(
                info, &QNetworkInformation::reachabilityChanged, info,
                [](QNetworkInformation::Reachability value) { reachability.store(int(value)); });
            QObject::connect(
                info, &QNetworkInformation::transportMediumChanged, info,
                [](QNetworkInformation::TransportMedium value) { medium.store(int(value)); });
        },
        Qt::DirectConnection);
    new MonitorThreadStop(thread, app);
    thread->start(QThread::LowPriority);
}

/*
 * Gathers one NetworkSnapshot by asking the sources one after another on the calling thread. The
 * one-argument fetch picks them, either a replacement set for tests or the machine's own, and the
 * other overload does the work. Ping runs with a checked target, and its text output becomes
 * samples, latency, jitter and loss. The name of the connection is then chosen from the Wi-Fi
 * reading, the path and the provider's name, in that order.
 */
#include "NetworkService.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <chrono>

namespace {

const QString wifiLabel = QStringLiteral("Wi\u2011Fi"); // a non-breaking hyphen
// Two seconds above the 4 s deadline in pingArguments, so ping can end by itself and print its
// summary first; keep it the larger of the two.
constexpr std::chrono::seconds pingLimit{6};

struct Override {
    QMutex lock;
    std::optional<NetworkService::Sources> sources;
};

// Built on first use, which C++ makes safe when several threads arrive together.
Override& override_()
{
    static Override o;
    return o;
}

std::optional<double> firstNumber(const QString& pattern, const QString& text)
{
    const QStringList found = NetworkText::matches(pattern, text);
    if (found.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = found.first().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

NetworkService::Sources NetworkService::Sources::system()
{
    // The empty clock makes fetch take the current time.
    return {NetworkProbes::system(), &PublicIPLookup::info, {}};
}

QString NetworkService::pingTarget(const QString& target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('-')))
        return NetworkConfig::defaultTarget();
    if (NetworkText::isIPAddress(trimmed))
        return trimmed;
    // The lookahead caps the whole name at 253 characters, and each label has at most 1 + 61 + 1 =
    // 63. "my-host.lan" passes, while "host-" and "a..b" fall back to the default target.
    static const QRegularExpression host(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return host.match(trimmed).hasMatch() ? trimmed : NetworkConfig::defaultTarget();
}

QStringList NetworkService::pingArguments(const QString& target)
{
    // Five probes 0.2 s apart, the whole run ended by ping itself after 4 s (-w: a deadline;
    // on Linux -t sets the TTL).
    return {QStringLiteral("-c"),
            QStringLiteral("5"),
            QStringLiteral("-i"),
            QStringLiteral("0.2"),
            QStringLiteral("-w"),
            QStringLiteral("4"),
            target};
}

NetworkService::PingResult NetworkService::parsePing(const QString& output)
{
    PingResult r;
    // "time=12.3 ms" gives 12.3 and "time<1 ms" gives 1.
    for (const QString& text :
         NetworkText::matches(QStringLiteral("time[=<]([0-9.]+) ms"), output)) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok && r.samples.size() < 64)
            r.samples.push_back(value);
    }
    // Output without a summary, such as the empty text of a ping that did not run, counts as total
    // loss.
    r.loss = firstNumber(QStringLiteral("([0-9.]+)% packet loss"), output).value_or(100);
    // From "rtt min/avg/max/mdev = 10.1/12.4/15.0/1.8 ms" this takes 12.4. Without such a line,
    // the mean of the samples stands in.
    auto average = firstNumber(
        QStringLiteral("(?:rtt|round-trip) min/avg/max/(?:mdev|stddev) = [0-9.]+/([0-9.]+)/"),
        output);
    if (!average) {
        double sum = 0;
        for (double v : r.samples)
            sum += v;
        average = r.samples.empty() ? 0 : sum / double(r.samples.size());
    }
    r.jitter = firstNumber(QStringLiteral("stddev = ([0-9.]+) ms"), output)
                   .value_or(NetworkText::standardDeviation(r.samples));
    // Without a single reply the latency is 0, whatever the summary said.
    r.latency = r.samples.empty() ? 0 : *average;
    return r;
}

NetworkSnapshot NetworkService::fetch(const NetworkConfig& config)
{
    std::optional<Sources> sources;
    {
        Override& o = override_();
        QMutexLocker locker(&o.lock);
        // Copied under the lock and used after its release, so a slow fetch never holds up
        // another, and sources replaced meanwhile stay valid for this one.
        sources = o.sources;
    }
    return fetch(config, sources ? *sources : Sources::system());
}

NetworkSnapshot NetworkService::fetch(const NetworkConfig& config, const Sources& sources)
{
    const NetworkProbes& probes = sources.probes;
    const QString target = pingTarget(config.target);

    PublicIPLookup::Answer address;
    if (config.showsPublicIP && sources.publicIP)
        address = sources.publicIP();
    const IPInfo& ip = address.info;
    // Calling an empty std::function throws, so each source is tested first and a missing one
    // leaves its default.
    const NetworkPath path = probes.path ? probes.path() : NetworkPath{};
    const std::optional<WiFiReading> wifi =
        config.showsWiFi && probes.wifi ? probes.wifi() : std::nullopt;

    std::optional<QByteArray> pingOutput;
    if (probes.runner)
        pingOutput = probes.runner(NetworkText::toolPath(QStringLiteral("ping")),
                                   pingArguments(target), pingLimit);
    const PingResult ping = parsePing(QString::fromUtf8(pingOutput.value_or(QByteArray())));
    const std::optional<QString> dns =
        config.showsDNS && probes.dns ? probes.dns(probes.runner) : std::nullopt;
    const bool vpn = config.showsVPN && probes.vpn ? probes.vpn() : false;

    NetworkSnapshot s;
    s.publicIP = ip.ip;
    s.isp = ip.isp;
    s.location = ip.location;
    s.asn = ip.asn;
    s.country = ip.country;
    s.timezone = ip.timezone;
    s.latitude = ip.latitude;
    s.longitude = ip.longitude;
    if (address.stale && !ip.ip.isEmpty())
        s.publicIPStaleSince = ip.savedAt;
    // Any one sign is enough, so an answered ping counts even when the path is not satisfied.
    s.online = path.satisfied || !ip.ip.isEmpty() || !ping.samples.empty();

    static const QStringList cellularWords{"mobile", "t-mobile", "at&t", "verizon"};
    bool cellularISP = false;
    for (const QString& word : cellularWords)
        cellularISP = cellularISP || ip.isp.contains(word, Qt::CaseInsensitive);
    // The first match wins. A Wi-Fi reading comes first because it brings details; path.wifi
    // further down covers Wi-Fi without a reading, for instance when showsWiFi is off. The
    // provider's name decides only when the path gives no kind.
    if (wifi) {
        QStringList parts;
        if (wifi->band)
            parts << *wifi->band;
        if (wifi->ssid && !wifi->ssid->isEmpty())
            parts << *wifi->ssid;
        s.connection = wifiLabel;
        if (!parts.isEmpty())
            s.connectionDetail = parts.join(QStringLiteral("  \u00b7  "));
        s.signalBars = std::clamp(wifi->bars, 0, 4);
    } else if (path.cellular) {
        s.connection = QStringLiteral("Cellular");
        if (!ip.isp.isEmpty())
            s.connectionDetail = ip.isp;
    } else if (path.wiredEthernet) {
        s.connection = QStringLiteral("Ethernet");
        s.connectionDetail = QStringLiteral("Wired");
    } else if (path.wifi) {
        s.connection = wifiLabel;
    } else if (s.online && cellularISP) {
        s.connection = QStringLiteral("Cellular");
        s.connectionDetail = ip.isp;
    } else if (s.online) {
        s.connection = QStringLiteral("Network");
    } else {
        s.connection = QStringLiteral("Offline");
    }

    s.latency = ping.latency;
    s.jitter = ping.jitter;
    s.loss = ping.loss;
    if (config.showsDNS)
        s.dns = dns;
    s.vpnConnected = vpn;
    s.samples = ping.samples;
    s.target = target;
    s.showsPublicIP = config.showsPublicIP;
    s.showsWiFi = config.showsWiFi;
    s.showsDNS = config.showsDNS;
    s.showsVPN = config.showsVPN;
    s.updated = sources.clock ? sources.clock() : QDateTime::currentDateTime();
    return s;
}

void NetworkService::setSourcesForTesting(std::optional<Sources> sources)
{
    // Takes the same lock as fetch; a fetch already under way keeps the copy it made.
    Override& o = override_();
    QMutexLocker locker(&o.lock);
    o.sources = std::move(sources);
}

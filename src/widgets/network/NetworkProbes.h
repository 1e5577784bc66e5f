#pragma once

#include "NetworkText.h"

#include <QString>

#include <optional>

// How the machine reaches the network now.
struct NetworkPath {
    bool satisfied = false;
    bool cellular = false;
    bool wiredEthernet = false;
    bool wifi = false;
};

// One reading of the associated Wi-Fi network.
struct WiFiReading {
    std::optional<QString> ssid;
    std::optional<QString> band; // "2.4 GHz", "5 GHz" or "6 GHz"
    int rssi = 0;                // dBm, negative
    int bars = 0;                // 0...4
};

// What the network status service asks of this machine, behind one value so that tests hand
// in fakes with canned Linux outputs. Every member may block briefly; none throws.
struct NetworkProbes {
    // Runs ping and resolvectl.
    NetworkText::CommandRunner runner;
    std::function<NetworkPath()> path;
    std::function<std::optional<WiFiReading>()> wifi;
    // The first DNS server; runs resolvectl through `runner` where systemd-resolved answers.
    std::function<std::optional<QString>(const NetworkText::CommandRunner&)> dns;
    std::function<bool()> vpn;

    // The probes of this machine: QNetworkInformation (when a backend is loaded) or the kernel's
    // route table for the path, NetworkManager over the system bus for Wi-Fi and VPN (an up
    // tun, wg or ppp interface without it), "/etc/resolv.conf" for DNS.
    static NetworkProbes system();

    // ---- Readers of the machine's files and tools' outputs, for the probes above.

    // The interface of the IPv4 default route in "/proc/net/route", when one is up.
    static std::optional<QString> defaultRouteInterface(const QString& routeTable);
    // The first "nameserver" of a resolv.conf.
    static std::optional<QString> firstNameserver(const QString& resolvConf);
    // The first server `resolvectl dns` names ("Global: 9.9.9.9", "Link 2 (eth0): 10.0.0.1").
    static std::optional<QString> resolvectlServer(const QString& output);
    // Whether an interface counts as a VPN: a tun device, a WireGuard device or a PPP link
    // (ARPHRD_PPP), and up.
    static bool isVpnInterface(const QString& name, const QString& uevent, int type, int flags,
                               bool hasTunFlags);
    // Wi-Fi bars for an RSSI in dBm.
    static int bars(int rssi);
    // The band of a frequency in MHz.
    static std::optional<QString> band(int megahertz);

    // Loads the platform's connectivity backend once, on a thread of its own, and returns at
    // once. Until it answers, and without it, the path comes from the kernel's route table.
    static void startMonitoring();
};

/*
 * Tests the network status from raw tool output up to the dispatched payload, along with the
 * public address lookup it relies on. Fakes packs canned probe results into
 * NetworkService::Sources, which either go straight to fetch or are installed for FetchDispatcher.
 * The PublicIPLookup cache test uses the fixture server and a movable clock instead, and its steps
 * depend on the order in which time advances and routes change. Pure parsers are called directly
 * with sample text.
 */
#include "NetworkTesting.h"

#include "model/WidgetConfig.h"
#include "services/Net.h"
#include "store/FetchDispatcher.h"
#include "widgets/network/NetworkService.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The samples average 10.1 ms while the summary says 12.3, so a test can tell which of the two was
// used. The last reply has "time<1" to cover the form without an equals sign.
const char* linuxPing = R"(PING 1.1.1.1 (1.1.1.1) 56(84) bytes of data.
64 bytes from 1.1.1.1: icmp_seq=1 ttl=57 time=12.1 ms
64 bytes from 1.1.1.1: icmp_seq=2 ttl=57 time=11.0 ms
64 bytes from 1.1.1.1: icmp_seq=3 ttl=57 time=14.0 ms
64 bytes from 1.1.1.1: icmp_seq=4 ttl=57 time=12.4 ms
64 bytes from 1.1.1.1: icmp_seq=5 ttl=57 time<1 ms

--- 1.1.1.1 ping statistics ---
5 packets transmitted, 5 received, 0% packet loss, time 803ms
rtt min/avg/max/mdev = 11.0/12.3/14.0/1.1 ms
)";

// The four switches are public address, Wi-Fi, DNS and VPN, in that order; being plain bools,
// swapped ones would still compile.
NetworkConfig config(const QString& target, bool publicIP, bool wifi, bool dns, bool vpn)
{
    return NetworkConfig{target, 30, publicIP, wifi, dns, vpn};
}

// Fakes with canned Linux outputs; each run of a tool is recorded.
struct Fakes {
    // Shared because the runner lambda holds its own copy of the pointer: runs made through the
    // returned sources stay visible in the Fakes object.
    std::shared_ptr<std::vector<std::pair<QString, QStringList>>> runs =
        std::make_shared<std::vector<std::pair<QString, QStringList>>>();
    QByteArray pingOutput = linuxPing;
    NetworkPath path;
    std::optional<WiFiReading> wifi;
    std::optional<QString> dns = QStringLiteral("9.9.9.9");
    bool vpn = true;
    PublicIPLookup::Answer address;

    // The lambdas capture the present values by copy, so a test must set its fields before calling
    // this; later changes reach only a new set of sources. The run log is the exception, being
    // shared.
    NetworkService::Sources sources() const
    {
        NetworkService::Sources s;
        // Whatever program is asked for, the answer is the ping text; the arguments are only
        // recorded.
        s.probes.runner = [runs = runs, ping = pingOutput](const QString& program,
                                                           const QStringList& args,
                                                           std::chrono::milliseconds) {
            runs->emplace_back(program, args);
            return std::optional<QByteArray>(ping);
        };
        s.probes.path = [p = path] { return p; };
        s.probes.wifi = [w = wifi] { return w; };
        s.probes.dns = [d = dns](const NetworkText::CommandRunner&) { return d; };
        s.probes.vpn = [v = vpn] { return v; };
        s.publicIP = [a = address] { return a; };
        // A fixed noon in UTC, so that results do not depend on when the tests run.
        s.clock = [] { return QDateTime(QDate(2024, 3, 20), QTime(12, 0), QTimeZone::utc()); };
        return s;
    }
};

} // namespace

TEST(NetworkService, ReadsTheLinuxPingSummary)
{
    const auto r = NetworkService::parsePing(QString::fromLatin1(linuxPing));
    // "time<1" is read as a sample of 1.
    EXPECT_EQ(r.samples, (std::vector<double>{12.1, 11.0, 14.0, 12.4, 1}));
    EXPECT_DOUBLE_EQ(r.latency, 12.3); // the summary's average, not the samples' mean
    EXPECT_DOUBLE_EQ(r.loss, 0);
    // The summary's "mdev = a/b/c/d" does not match the jitter pattern: the samples decide.
    EXPECT_NEAR(r.jitter, NetworkText::standardDeviation(r.samples), 1e-9);
    // The mean is 5 and the squared deviations add up to 32; 32 / 8 = 4, whose root is 2. Dividing
    // by the count less one would give about 2.14 and fail.
    EXPECT_NEAR(NetworkText::standardDeviation({2, 4, 4, 4, 5, 5, 7, 9}), 2.0, 1e-12);

    // No output at all counts as total loss, not as a perfect line with zero latency.
    const auto silent = NetworkService::parsePing(QString());
    EXPECT_TRUE(silent.samples.empty());
    EXPECT_EQ(silent.latency, 0);
    EXPECT_EQ(silent.jitter, 0);
    EXPECT_EQ(silent.loss, 100);

    const auto lossy = NetworkService::parsePing(QStringLiteral(
        "64 bytes from x: icmp_seq=1 time=20.0 ms\n64 bytes from x: icmp_seq=3 time=30.0 ms\n"
        "5 packets transmitted, 2 received, +1 errors, 60% packet loss, time 4005ms\n"));
    EXPECT_DOUBLE_EQ(lossy.latency, 25); // no summary line: the mean
    EXPECT_DOUBLE_EQ(lossy.loss, 60);
    // Samples 20 and 30 both lie 5 from their mean of 25. The loss comes from the statistics line,
    // even with "+1 errors" in the middle of it.
    EXPECT_DOUBLE_EQ(lossy.jitter, 5);
}

TEST(NetworkService, PingTargetsAreCheckedAndNeverAnOption)
{
    struct Case {
        const char* target;
        const char* pinged;
    };
    // Blank text, anything starting with a hyphen and malformed host names fall back to 1.1.1.1. A
    // leading hyphen matters most, since ping would take it for an option. Surrounding white space
    // is trimmed, and IPv6 literals pass unchanged.
    const Case cases[] = {
        {"  ", "1.1.1.1"},
        {"-c1", "1.1.1.1"},
        {"--help", "1.1.1.1"},
        {"-example.com", "1.1.1.1"},
        {"example.com; reboot", "1.1.1.1"},
        {"a..b", "1.1.1.1"},
        {"host.-bad.com", "1.1.1.1"},
        {" router.local \n", "router.local"},
        {"9.9.9.9", "9.9.9.9"},
        {"2606:4700:4700::1111", "2606:4700:4700::1111"},
    };
    for (const Case& c : cases) {
        // A new Fakes per case starts with an empty run log, which the count of one below depends
        // on.
        Fakes fakes;
        const NetworkSnapshot s = NetworkService::fetch(
            config(QString::fromLatin1(c.target), false, false, false, false), fakes.sources());
        EXPECT_EQ(s.target, QString::fromLatin1(c.pinged)) << c.target;
        ASSERT_EQ(fakes.runs->size(), 1u);
        const QStringList args = fakes.runs->front().second;
        EXPECT_TRUE(fakes.runs->front().first.endsWith(QLatin1String("ping")));
        // The whole list is compared, so an added or reordered option fails here as well as a
        // wrong target.
        EXPECT_EQ(args, (QStringList{"-c", "5", "-i", "0.2", "-w", "4", c.pinged})) << c.target;
    }
}

TEST(NetworkService, ConnectionRowsAndTheOnlineRule)
{
    WiFiReading reading{QStringLiteral("Home"), QStringLiteral("5 GHz"), -55, 3};
    struct Case {
        const char* name;
        // Alters the fakes before sources() copies them. Unless changed, ping succeeds, the path
        // is empty, and there is neither a Wi-Fi reading nor an address.
        std::function<void(Fakes&)> setup;
        bool wifi;
        bool online;
        QString connection;
        std::optional<QString> detail;
    };
    // The hyphen is U+2011, which does not break across lines. It takes three bytes in UTF-8, so
    // the name has 2 + 3 + 2 = 7, as checked at the end of the test.
    const QString wifi = QStringLiteral("Wi\u2011Fi");
    const std::vector<Case> cases = {
        {"wifi reading",
         [&](Fakes& f) {
             // The path claims a wired link at the same time, to show that a Wi-Fi reading takes
             // precedence over it.
             f.wifi = reading;
             f.path.wiredEthernet = true;
         },
         true, true, wifi, QStringLiteral("5 GHz  \u00b7  Home")},
        {"wifi without name",
         [&](Fakes& f) {
             f.wifi = reading;
             // Without a name the detail is the band alone, with no separator left hanging.
             f.wifi->ssid.reset();
         },
         true, true, wifi, QStringLiteral("5 GHz")},
        {"cellular path", [](Fakes& f) { f.path.cellular = true; }, false, true,
         QStringLiteral("Cellular"), std::nullopt},
        {"ethernet",
         [](Fakes& f) {
             f.path = {true, false, true, false};
         },
         false, true, QStringLiteral("Ethernet"), QStringLiteral("Wired")},
        {"wifi path", [](Fakes& f) { f.path.wifi = true; }, false, true, wifi, std::nullopt},
        {"mobile provider",
         [](Fakes& f) {
             f.address.info.ip = "203.0.113.1";
             // The path says nothing about the kind of link, so the provider's name decides: this
             // one is recognised as mobile, while "Example" in the next case leaves the neutral
             // "Network".
             f.address.info.isp = "T-Mobile US";
         },
         false, true, QStringLiteral("Cellular"), QStringLiteral("T-Mobile US")},
        {"other provider",
         [](Fakes& f) {
             f.address.info.ip = "203.0.113.1";
             f.address.info.isp = "Example";
         },
         false, true, QStringLiteral("Network"), std::nullopt},
        {"offline", [](Fakes& f) { f.pingOutput.clear(); }, false, false, QStringLiteral("Offline"),
         std::nullopt},
        {"satisfied path only",
         [](Fakes& f) {
             // Ping gets no reply, yet a satisfied path is enough to be online. The offline case
             // before it lacks both.
             f.pingOutput.clear();
             f.path.satisfied = true;
         },
         false, true, QStringLiteral("Network"), std::nullopt},
    };
    for (const Case& c : cases) {
        Fakes fakes;
        c.setup(fakes);
        // The public address is switched on for every case because the provider cases need its
        // answer.
        const NetworkSnapshot s =
            NetworkService::fetch(config("1.1.1.1", true, c.wifi, false, false), fakes.sources());
        EXPECT_EQ(s.online, c.online) << c.name;
        EXPECT_EQ(s.connection, c.connection) << c.name;
        EXPECT_EQ(s.connectionDetail, c.detail) << c.name;
    }
    EXPECT_EQ(wifi.toUtf8().size(), 7);
}

TEST(NetworkService, SwitchesOffWhatIsNotAskedFor)
{
    Fakes fakes;
    fakes.address.info.ip = QStringLiteral("203.0.113.1");
    fakes.wifi = WiFiReading{QStringLiteral("Home"), std::nullopt, -40, 4};
    // The fakes offer an address, a Wi-Fi reading, a DNS server and a VPN, so whatever is empty
    // below was left out by the switches and not for want of data.
    const NetworkSnapshot off =
        NetworkService::fetch(config("1.1.1.1", false, false, false, false), fakes.sources());
    EXPECT_TRUE(off.publicIP.isEmpty());
    EXPECT_FALSE(off.dns);
    EXPECT_FALSE(off.vpnConnected);
    EXPECT_FALSE(off.signalBars);
    EXPECT_EQ(off.samples.size(), 5u); // the ping always runs
    EXPECT_EQ(off.showsPublicIP, false);
    EXPECT_EQ(off.showsVPN, false);

    const NetworkSnapshot on =
        NetworkService::fetch(config("1.1.1.1", true, true, true, true), fakes.sources());
    EXPECT_EQ(on.publicIP, "203.0.113.1");
    EXPECT_EQ(on.dns, QStringLiteral("9.9.9.9"));
    EXPECT_TRUE(on.vpnConnected);
    EXPECT_EQ(on.signalBars, 4);
}

TEST(NetworkService, SignalBarsBandsAndMachineReaders)
{
    // The pairs sit on both sides of each threshold: -50 still gives 4 bars and -51 gives 3, so
    // the lower edge belongs to the better band.
    const std::pair<int, int> bars[] = {{-30, 4}, {-50, 4}, {-51, 3}, {-60, 3}, {-61, 2},
                                        {-70, 2}, {-71, 1}, {-80, 1}, {-81, 0}, {-95, 0}};
    for (const auto& [rssi, expected] : bars)
        EXPECT_EQ(NetworkProbes::bars(rssi), expected) << rssi;
    EXPECT_EQ(NetworkProbes::band(2437), QStringLiteral("2.4 GHz"));
    EXPECT_EQ(NetworkProbes::band(5180), QStringLiteral("5 GHz"));
    EXPECT_EQ(NetworkProbes::band(5955), QStringLiteral("6 GHz"));
    // A frequency of 0 gives no band instead of a wrong one.
    EXPECT_FALSE(NetworkProbes::band(0));

    // The default route is the row whose destination is all zeros. docker0 comes first to show
    // that the first row is not simply taken.
    const QString route =
        QStringLiteral("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
                       "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\n"
                       "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\n");
    EXPECT_EQ(NetworkProbes::defaultRouteInterface(route), QStringLiteral("wlp2s0"));
    // Cutting the text before wlp2s0 leaves the header and the docker0 row, so there is no default
    // route to find.
    EXPECT_FALSE(NetworkProbes::defaultRouteInterface(route.left(route.indexOf("wlp2s0"))));

    EXPECT_EQ(NetworkProbes::firstNameserver(QStringLiteral(
                  "# generated\nsearch lan\nnameserver 127.0.0.53\nnameserver 9.9.9.9\n")),
              QStringLiteral("127.0.0.53"));
    EXPECT_FALSE(NetworkProbes::firstNameserver(QStringLiteral("search lan\n")));
    // The first address on the link's line wins, and the server name after "#" is cut off.
    EXPECT_EQ(NetworkProbes::resolvectlServer(QStringLiteral(
                  "Global:\nLink 2 (enp3s0): 1.1.1.1#cloudflare-dns.com 192.168.1.1\n")),
              QStringLiteral("1.1.1.1"));
    EXPECT_FALSE(NetworkProbes::resolvectlServer(QStringLiteral("Global:\nLink 2 (lo):\n")));

    // Each of the three accepted interfaces is recognised from different evidence: wg0, for one,
    // has the last argument false but DEVTYPE=wireguard in its text. The tun0 rows differ just in
    // the lowest flag bit, 0x1091 against 0x1090, and clearing it is enough for a no.
    EXPECT_TRUE(NetworkProbes::isVpnInterface("tun0", "", 65534, 0x1091, true));
    EXPECT_TRUE(NetworkProbes::isVpnInterface("wg0", "DEVTYPE=wireguard\n", 65534, 0x91, false));
    EXPECT_TRUE(NetworkProbes::isVpnInterface("ppp0", "", 512, 0x1091, false));
    EXPECT_FALSE(NetworkProbes::isVpnInterface("tun0", "", 65534, 0x1090, true)); // down
    EXPECT_FALSE(NetworkProbes::isVpnInterface("eth0", "", 1, 0x1003, false));
}

TEST(PublicIPLookup, CachesForFifteenMinutesAndFallsBack)
{
    NetworkServices s;
    s.server.route("/first/json", NetworkServices::fixture("ipinfo.json"));
    s.server.route("/second/json/", NetworkServices::fixture("ipapi.json"));

    const auto first = PublicIPLookup::info();
    EXPECT_FALSE(first.stale);
    EXPECT_EQ(first.info.ip, "203.0.113.7");
    EXPECT_EQ(first.info.asn, QStringLiteral("AS3303"));
    EXPECT_EQ(first.info.isp, "Swisscom (Schweiz) AG");
    EXPECT_EQ(first.info.location, "Zurich, Zurich");
    EXPECT_EQ(first.info.country, QStringLiteral("Switzerland"));
    EXPECT_DOUBLE_EQ(*first.info.latitude, 47.3667);
    EXPECT_DOUBLE_EQ(*first.info.longitude, 8.55);

    // At 899 seconds the answer still comes from the cache; one second more makes 900 and a second
    // request goes out, so the limit itself counts as expired.
    s.advance(899);
    PublicIPLookup::info();
    EXPECT_EQ(s.server.requests("/first/json").size(), 1u);
    s.advance(1);
    PublicIPLookup::info();
    EXPECT_EQ(s.server.requests("/first/json").size(), 2u);

    // 429 from the first service: the second answers.
    s.advance(900);
    // The clock has moved another 900 seconds because the last request renewed the entry;
    // otherwise the cache would answer and the 429 would never be seen.
    s.server.route("/first/json", NetworkServices::answer("{}", 429));
    const auto second = PublicIPLookup::info();
    EXPECT_EQ(second.info.ip, "203.0.113.9");
    EXPECT_EQ(second.info.location, "Bern");
    EXPECT_FALSE(second.info.asn);
    EXPECT_EQ(second.info.isp, "Example Telecom");
    EXPECT_EQ(second.info.country, QStringLiteral("Switzerland"));
    EXPECT_DOUBLE_EQ(*second.info.longitude, 7.45);

    // Both down an hour later: the old answer, marked stale with its own time.
    s.advance(3600);
    // The second service does reply here, but with its latitude as a string, and that makes the
    // whole answer unusable. The first still returns 429.
    s.server.route("/second/json/", NetworkServices::answer(R"({"ip":"1.2.3.4","latitude":"46"})"));
    const auto stale = PublicIPLookup::info();
    EXPECT_TRUE(stale.stale);
    EXPECT_EQ(stale.info.ip, "203.0.113.9");
    // The saved time stays that of the last good answer, an hour before the present clock, and is
    // not moved by the failed attempt.
    EXPECT_EQ(stale.info.savedAt.secsTo(*s.clock), 3600);

    // The routes still fail, but now there is no earlier answer to fall back on: the result is
    // empty, not stale, and its time is invalid.
    NetworkServices::reset();
    const auto empty = PublicIPLookup::info();
    EXPECT_FALSE(empty.stale);
    EXPECT_TRUE(empty.info.ip.isEmpty());
    EXPECT_FALSE(empty.info.savedAt.isValid());
}

TEST(PublicIPLookup, ReadsLocationsAndOrganisations)
{
    const QDateTime at = QDateTime::currentDateTimeUtc();
    // A "loc" without a comma is used for both coordinates, and a missing city leaves the region
    // alone as the location.
    const auto one =
        PublicIPLookup::readFirst(R"({"ip":"192.0.2.1","loc":"48.5","region":"Bavaria"})", at);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->latitude, 48.5);
    EXPECT_EQ(one->longitude, 48.5);
    EXPECT_EQ(one->location, "Bavaria");
    // Coordinates that are not numbers are dropped without losing the record. An organisation with
    // no AS number in front becomes the provider as a whole, and an unknown country is kept as
    // written.
    const auto none = PublicIPLookup::readFirst(
        R"({"ip":"192.0.2.1","loc":"x,y","org":"Plain Name","country":"Atlantis"})", at);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->latitude);
    EXPECT_FALSE(none->asn);
    EXPECT_EQ(none->isp, "Plain Name");
    EXPECT_EQ(none->country, QStringLiteral("Atlantis"));
    EXPECT_FALSE(PublicIPLookup::readFirst(R"({"ip":""})", at));
    // A field of the wrong type rejects the whole record, unlike the unreadable "loc" text above.
    EXPECT_FALSE(PublicIPLookup::readFirst(R"({"ip":"192.0.2.1","city":7})", at));
}

TEST(NetworkService, StaleAddressIsMarkedAndTheDispatcherUsesTheService)
{
    Fakes fakes;
    fakes.address.info.ip = QStringLiteral("203.0.113.1");
    fakes.address.info.savedAt = QDateTime(QDate(2024, 3, 20), QTime(10, 0), QTimeZone::utc());
    fakes.address.stale = true;
    // The dispatcher takes no sources as an argument, so they are installed for this one fetch and
    // removed right after it, before any assertion can end the test early.
    NetworkService::setSourcesForTesting(fakes.sources());
    WidgetSpec spec;
    spec.kind = WidgetKind::network;
    const WidgetPayload payload = FetchDispatcher::fetch(spec, FetchContext{});
    NetworkService::setSourcesForTesting(std::nullopt);

    const auto* s = std::get_if<NetworkSnapshot>(&payload.value);
    ASSERT_TRUE(s);
    // Without settings every line is shown.
    EXPECT_EQ(s->showsPublicIP, true);
    EXPECT_EQ(s->showsVPN, true);
    EXPECT_EQ(s->target, QStringLiteral("1.1.1.1"));
    // The snapshot carries the time the old address was saved, 10:00, and not the fake clock's
    // 12:00.
    EXPECT_EQ(s->publicIPStaleSince, fakes.address.info.savedAt);
}

TEST(NetworkService, TestsNeverReachAnotherMachineThroughTheTools)
{
    // Every test runs loopback-only: the machine's own runner refuses remote targets.
    ASSERT_TRUE(Net::loopbackOnly());
    // The arguments are the very ones a real fetch would use, so a refusal here covers the status
    // tile's ping too.
    EXPECT_FALSE(NetworkText::runLocalCommand(NetworkText::toolPath("ping"),
                                              NetworkService::pingArguments("1.1.1.1"),
                                              std::chrono::seconds(1)));
    EXPECT_FALSE(NetworkText::runLocalCommand(
        NetworkText::toolPath("dig"), {"+short", "A", "example.com"}, std::chrono::seconds(1)));
    EXPECT_TRUE(NetworkText::isLoopbackAddress("127.0.0.1"));
    // A name that merely begins with "127." could resolve to any machine, so a prefix comparison
    // would not do.
    EXPECT_FALSE(NetworkText::isLoopbackAddress("127.evil.example"));
}

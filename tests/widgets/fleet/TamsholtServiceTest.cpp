/*
 * Tests TamsholtService from two sides: whole fetches against a local test server, and the
 * Prometheus text parser on its own. The fetch tests each build their own Servers, set the reply
 * for /metrics, call fetch with that fixture's widget, then check the snapshot and often the
 * requests the server recorded. The parser tests skip the network and pass literal text to
 * parsePrometheus, usually reading one number back through figure. Stored tokens and replies last
 * for the life of a fixture, so the order of steps within a test matters.
 */
#include "widgets/fleet/TamsholtService.h"

#include "FleetTesting.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using FleetTesting::Servers;

namespace {

// Only the host varies between tests; no test here checks the second field.
TamsholtConfig hub(const QString& host)
{
    return TamsholtConfig{host, 300};
}

// Parses and looks up in one step. A sample that is missing or rejected comes back as 0, so a case
// expecting 0 cannot tell a rejected line from a real zero.
qint64 figureOf(const QString& text, const QString& name,
                const std::map<QString, QString>& filter = {})
{
    return TamsholtService::figure(TamsholtService::parsePrometheus(text), name, filter);
}

// The value is given without quotes, although the label text it has to match reads
// status="online".
const std::map<QString, QString> online{{QStringLiteral("status"), QStringLiteral("online")}};

} // namespace

TEST(TamsholtService, ReadsTheNineFigures)
{
    Servers s;
    s.server.routeFixture("/metrics", "fleet/metrics.prom", 200, "text/plain");
    // The token goes straight into the keychain with no address beside it, and the fetch must
    // still send it.
    s.putKey(TamsholtService::keychainService, s.widgetAccount(), QStringLiteral("tok"));
    // The leading space and the trailing slash must both be dropped, or the request would not
    // arrive as /metrics.
    const TamsholtSnapshot t = TamsholtService::fetch(
        hub(QStringLiteral(" ") + s.server.baseUrl() + QStringLiteral("/")), s.widget);
    // The message is evaluated only when the assertion fails, so the empty optional is not
    // dereferenced on success.
    ASSERT_FALSE(t.error) << t.error->toStdString();
    EXPECT_EQ(t.hosts, 12);
    EXPECT_EQ(t.hostsOnline, 9);
    EXPECT_EQ(t.pendingChanges, 4);
    EXPECT_EQ(t.securityHostsWithUpdates, 5);
    EXPECT_EQ(t.securityPackages, 37);
    EXPECT_EQ(t.exposureHostsWithFindings, 2);
    EXPECT_EQ(t.exposureFindings, 6);
    EXPECT_EQ(t.complianceFailing, 1);
    // Negative figures pass through and are not clamped to 0.
    EXPECT_EQ(t.alertsPending, -3);
    const auto sent = s.server.requests("/metrics");
    // One request has to supply all nine figures; the assertion also guards the sent[0] reads
    // below.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("accept"), "text/plain");
    EXPECT_EQ(sent[0].header("authorization"), "Bearer tok");
}

TEST(TamsholtService, Failures)
{
    Servers s;
    const auto fetched = [&](const QString& host) {
        return TamsholtService::fetch(hub(host), s.widget).error.value_or(QStringLiteral("<none>"));
    };
    EXPECT_EQ(fetched(QStringLiteral("   ")), QStringLiteral("Tamsholt host not configured"));
    // Losing its trailing slash leaves this host empty, so it counts as not configured and not as
    // an invalid URL.
    EXPECT_EQ(fetched(QStringLiteral("/")), QStringLiteral("Tamsholt host not configured"));
    EXPECT_EQ(fetched(QStringLiteral("http://bad host")),
              QStringLiteral("Invalid Tamsholt host URL"));
    EXPECT_TRUE(s.server.requests().empty());

    s.reply("/metrics", "", 401);
    EXPECT_EQ(fetched(s.server.baseUrl()),
              QStringLiteral("Tamsholt returned HTTP 401 \u2014 check the API key and host"));
    // These two bytes can never occur in UTF-8, so decoding fails despite the 200. The space ends
    // the hex escape, which would otherwise swallow the letters of "bad" as further digits.
    s.reply("/metrics", "\xff\xfe bad", 200);
    EXPECT_EQ(fetched(s.server.baseUrl()), QStringLiteral("Unable to decode Tamsholt metrics"));

    // An answer without any of the figures (empty, or some other page) is no reading, so it
    // cannot stand in for zeros; a figure that is there with 0 is a good 0. A missing token
    // is no failure.
    for (const char* body : {"", "<html>Sign in</html>\n", "other_metric 4\n"}) {
        s.reply("/metrics", body, 200);
        EXPECT_EQ(fetched(s.server.baseUrl()), QStringLiteral("Unable to decode Tamsholt metrics"))
            << body;
    }
    s.reply("/metrics", "tamsholt_alerts_pending 0\n", 200);
    const TamsholtSnapshot zero = TamsholtService::fetch(hub(s.server.baseUrl()), s.widget);
    EXPECT_FALSE(zero.error);
    EXPECT_EQ(zero.alertsPending, 0);
    // No token was stored in this test, so the header must be absent altogether, not sent empty.
    EXPECT_EQ(s.server.requests("/metrics").back().headers.count("authorization"), 0u);

    // Two slashes keep one; the path then begins with both.
    s.server.clearRequests();
    (void)fetched(s.server.baseUrl() + QStringLiteral("//"));
    EXPECT_EQ(s.server.requests().at(0).path, "//metrics");

    // Nothing listens on this port, so the failure comes from the connection. It must not read
    // like an HTTP status error, which begins with "Tamsholt returned".
    const QString refused =
        fetched(QStringLiteral("http://127.0.0.1:") + QString::number(FleetTesting::closedPort()));
    EXPECT_FALSE(refused.startsWith(QStringLiteral("Tamsholt"))) << refused.toStdString();
}

// A snapshot, read or failed, carries the time of the clock it was fetched with.
TEST(TamsholtService, SnapshotsAreStampedWithTheGivenClock)
{
    Servers s;
    s.reply("/metrics", "tamsholt_hosts 1\n");
    const QDateTime at(QDate(2026, 3, 2), QTime(10, 15, 30), QTimeZone::utc());
    const TamsholtService::Clock clock = [&] { return at; };
    // The blank host fails before any request is made, which covers the stamping of failed
    // snapshots.
    for (const QString& host : {s.server.baseUrl(), QStringLiteral("   ")}) {
        const TamsholtSnapshot t = TamsholtService::fetch(hub(host), s.widget, clock);
        EXPECT_EQ(t.updated, at) << host.toStdString();
    }
}

TEST(TamsholtService, TokensGoOnlyWhereTheyBelong)
{
    Servers s;
    s.reply("/metrics", "tamsholt_hosts 1\n");
    // The third argument ties the token to an address. The test server's address differs, so the
    // fetch must stop before sending anything.
    ASSERT_TRUE(TamsholtService::setAPIKey(QStringLiteral("tok"), s.widget,
                                           QStringLiteral("https://hub.example.lan:443")));
    TamsholtSnapshot t = TamsholtService::fetch(hub(s.server.baseUrl()), s.widget);
    ASSERT_TRUE(t.error);
    EXPECT_TRUE(t.error->contains(QStringLiteral("another address")));
    EXPECT_TRUE(s.server.requests().empty());

    // Port 80 is the default for http, so this address equals the host fetched next. The refusal
    // therefore comes from the https rule and not from an address mismatch.
    ASSERT_TRUE(TamsholtService::setAPIKey(QStringLiteral("tok"), s.widget,
                                           QStringLiteral("http://hub.example.com:80")));
    t = TamsholtService::fetch(hub(QStringLiteral("http://hub.example.com")), s.widget);
    EXPECT_TRUE(t.error->startsWith(QStringLiteral("Tamsholt bearer tokens are sent only over "
                                                   "https")));

    // Deleting forgets the token and its address.
    ASSERT_TRUE(TamsholtService::setAPIKey(QStringLiteral(""), s.widget, QString()));
    EXPECT_FALSE(TamsholtService::storedAPIKey(s.widget));
    // The store stays failing from here on, so this step comes last. A failed write must be
    // reported through the return value.
    s.keychain.store->setFailing(true);
    EXPECT_FALSE(TamsholtService::setAPIKey(QStringLiteral("new"), s.widget, s.origin()));
}

TEST(TamsholtService, SampleLines)
{
    const QString hosts = QStringLiteral("tamsholt_hosts");
    struct Case {
        const char* text;
        qint64 hosts;
    };
    // Fractions are cut toward zero (12.9 gives 12, -3.5 gives -3), values too large for qint64
    // stop at its maximum, and NaN becomes 0.
    const Case cases[] = {
        {"tamsholt_hosts 12", 12},
        {"tamsholt_hosts 12.9", 12},
        {"tamsholt_hosts -3.5", -3},
        {"tamsholt_hosts 1e3", 1000},
        {"tamsholt_hosts 0x10", 16},
        {"  tamsholt_hosts 7\t", 7},         // trimmed
        {"tamsholt_hosts 12 1734567890", 0}, // a timestamp spoils an unlabelled line
        {"tamsholt_hosts  12", 0},           // so do two spaces
        {"tamsholt_hosts\t12", 0},           // and a tab
        {"tamsholt_hosts", 0},
        {"tamsholt_hosts twelve", 0},
        {"# tamsholt_hosts 5", 0},
        {"tamsholt_hosts{a=\"b\"} 4", 4},                   // only labelled series: one of them
        {"tamsholt_hosts{a=\"b\" 4", 0},                    // no closing brace
        {"tamsholt_hosts 2\ntamsholt_hosts 5", 5},          // the later value wins
        {"tamsholt_hosts{a=\"1\"} 3\ntamsholt_hosts 8", 8}, // the unlabelled one first
        {"tamsholt_hosts 3\r\ntamsholt_hosts 6\r\n", 6},    // CR LF ends lines too
        {"}{ tamsholt_hosts 3", 0},
        {"tamsholt_hosts +Inf", std::numeric_limits<qint64>::max()},
        {"tamsholt_hosts NaN", 0},
        {"tamsholt_hosts 1e300", std::numeric_limits<qint64>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(figureOf(QString::fromUtf8(c.text), hosts), c.hosts) << c.text;

    // parseSample keeps the raw double; the clamping seen in the table above happens only on the
    // way to a whole figure.
    const auto inf = TamsholtService::parseSample(QStringLiteral("x +Inf"));
    ASSERT_TRUE(inf);
    EXPECT_TRUE(std::isinf(inf->value));
    EXPECT_TRUE(std::isnan(TamsholtService::parseSample(QStringLiteral("x NaN"))->value));
    const auto spaced = TamsholtService::parseSample(QStringLiteral("x {a=\"1\"} 2"));
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->name, QStringLiteral("x ")); // the space before the brace stays
    EXPECT_EQ(spaced->labels, QStringLiteral("a=\"1\""));
}

TEST(TamsholtService, TheOnlineFilterIsSoughtInTheLabelText)
{
    const QString name = QStringLiteral("tamsholt_hosts_by_status");
    struct Case {
        const char* text;
        qint64 online;
    };
    // The filter is a plain substring search for status="online". Spaces around the equals sign
    // defeat it, while substatus="online" contains it and matches. A timestamp after a labelled
    // value does no harm, unlike on an unlabelled line.
    const Case cases[] = {
        {"tamsholt_hosts_by_status{status=\"online\"} 9 1734567890", 9},
        {"tamsholt_hosts_by_status{team=\"a\",status=\"online\"} 4", 4},
        {"tamsholt_hosts_by_status{status=\"offline\"} 4", 0},
        {"tamsholt_hosts_by_status{status = \"online\"} 4", 0},
        {"tamsholt_hosts_by_status{substatus=\"online\"} 4", 4},
        {"tamsholt_hosts_by_status 4", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(figureOf(QString::fromUtf8(c.text), name, online), c.online) << c.text;

    // Two matching series give one of them, never their sum.
    const qint64 either =
        figureOf(QStringLiteral("tamsholt_hosts_by_status{a=\"1\",status=\"online\"} 2\n"
                                "tamsholt_hosts_by_status{a=\"2\",status=\"online\"} 3"),
                 name, online);
    // Which series is picked is left open, so callers must not rely on their order.
    EXPECT_TRUE(either == 2 || either == 3) << either;

    // Labels in another order are another series.
    const auto map = TamsholtService::parsePrometheus(
        QStringLiteral("m{a=\"1\",b=\"2\"} 1\nm{b=\"2\",a=\"1\"} 2\nm{a=\"1\",b=\"2\"} 3"));
    // Series are keyed by their exact label text, so the third line overwrites the first (1
    // becomes 3) and two entries remain.
    ASSERT_EQ(map.at(QStringLiteral("m")).size(), 2u);
    EXPECT_EQ(map.at(QStringLiteral("m")).at(QStringLiteral("a=\"1\",b=\"2\"")), 3);
}

TEST(TamsholtService, TheParserKeepsToItsBudget)
{
    QString text;
    // Each line has its own label value, so none overwrites another and the input really exceeds
    // the limit by 50.
    for (std::size_t i = 0; i < TamsholtService::maxSeries + 50; ++i)
        text += QStringLiteral("m{i=\"%1\"} 1\n").arg(i);
    // Placed after the overflow to show that a full metric neither ends the parsing nor uses up
    // the room of other names.
    text += QStringLiteral("tamsholt_hosts 5\n");
    const auto map = TamsholtService::parsePrometheus(text);
    EXPECT_EQ(map.at(QStringLiteral("m")).size(), TamsholtService::maxSeries);
    EXPECT_EQ(TamsholtService::figure(map, QStringLiteral("tamsholt_hosts")), 5);
}

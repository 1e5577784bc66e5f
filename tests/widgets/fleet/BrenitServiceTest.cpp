/*
 * Checks BrenitService at two levels. The parsing functions get bodies directly and return an
 * empty optional for one they cannot accept; the fetch functions run against a local test server
 * and return a snapshot whose error text is set on failure while its figures stay zero or empty.
 * Routes and keys therefore have to be in place before a fetch, and the recorded requests are read
 * after it. Where a fetch needs several answers, one failure decides the whole result. The last
 * test covers the lenient number readers, which give 0 where the strict block and counter bodies
 * are refused.
 */
#include "widgets/fleet/BrenitService.h"

#include "FleetTesting.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using FleetTesting::Servers;

namespace {

const std::string blocksPath = "/api/v1/fleet/blocks/active";
const std::string countersPath = "/counters/data";
const std::string statsPath = "/intel/analytics/stats";
const std::string versionsPath = "/intel/analytics/ip-versions";
const std::string breakdownPath = "/intel/analytics/event-breakdown";
const std::string dailyPath = "/intel/analytics/data";
const std::string hourlyPath = "/intel/analytics/hourly-distribution";

const QString dash = QStringLiteral(" \u2014 ");

// The text expected from the two fetches that make a single request. The hint about key and host
// follows every status tested there, unlike the intelligence requests, which add a hint only for
// 403.
QString checkText(int status)
{
    return QStringLiteral("Brenit returned HTTP ") + QString::number(status) + dash +
           QStringLiteral("check the API key and host");
}

// A server on which all five intelligence and timeline answers are good, so that a test replaces
// only the answer it wants to go wrong.
struct Intel : Servers {
    Intel()
    {
        server.routeFixture(statsPath, "fleet/intel-stats.json");
        server.routeFixture(versionsPath, "fleet/intel-versions.json");
        server.routeFixture(breakdownPath, "fleet/intel-breakdown.json");
        server.routeFixture(dailyPath, "fleet/timeline.json");
        server.routeFixture(hourlyPath, "fleet/hourly.json");
    }
};

// The parsing functions are handed their time instead of reading a clock. The tests here pass the
// current one and do not compare it.
QDateTime now()
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace

TEST(BrenitService, BlockStatusCondensesTheActiveBlocks)
{
    Servers s;
    s.server.routeFixture(blocksPath, "fleet/blocks.json");
    // This key is stored under the widget's own account and must be the one sent. The intelligence
    // test below stores only a shared key and expects that one instead.
    s.putBrenitKey(s.widgetAccount(), QStringLiteral("own-key"));
    const BrenitSnapshot b = BrenitService::fetch(s.config(), s.widget);
    ASSERT_FALSE(b.error) << b.error->toStdString();
    EXPECT_EQ(b.blockedIPs, 9); // the server's total wins over the list's length
    EXPECT_EQ(b.fleetBlocks, 9);
    // Not to be confused with activeNodeCount below: the nodes found among the blocks are counted
    // there, while this field stays 0.
    EXPECT_EQ(b.activeNodes, 0);
    EXPECT_EQ(b.distinctSources, 3);
    EXPECT_EQ(b.activeNodeCount, 2);
    EXPECT_EQ(b.topSourceIP, QStringLiteral("203.0.113.7"));
    EXPECT_EQ(b.topSourceCount, 2);
    EXPECT_EQ(b.topEventType, QStringLiteral("ssh_brute"));
    EXPECT_EQ(b.topEventCount, 2);
    EXPECT_EQ(b.latestReason, QStringLiteral("block")); // the first block has no event type
    EXPECT_TRUE(b.updated.isValid());

    const auto sent = s.server.requests(blocksPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].header("accept"), "application/json");
    EXPECT_EQ(sent[0].header("authorization"), "Bearer own-key");
}

TEST(BrenitService, BlockBodies)
{
    // One body and the figures expected from it. When decodes is false the body has to be refused
    // as a whole and the other figures are not looked at.
    struct Case {
        const char* body;
        qint64 blocked, distinct, nodes;
        std::optional<QString> latest;
        bool decodes = true;
    };
    const std::optional<QString> none;
    // Either key is enough: without a total the list's length counts, and without a list the total
    // stands with no sources. latestReason comes from the first block, with "block" standing in
    // for a missing event type. An empty source_ip is still a source of its own, hence 2 distinct
    // in that case, and nodes n1, n1 and n2 count as 2. A total has to be a whole number that fits
    // 64 bits, so 1.5, "7" and 1e19 are refused.
    const Case cases[] = {
        {R"({"blocks": []})", 0, 0, 0, none},
        {R"({"total": 0})", 0, 0, 0, none},
        {R"({"total": 7})", 7, 0, 0, none},
        {R"({"blocks": [{"source_ip": "a"}, {"source_ip": "a"}, {"source_ip": "b", "event_type": "x"}]})",
         3, 2, 0, QStringLiteral("block")},
        {R"({"blocks": [{"source_ip": "", "event_type": null}, {"source_ip": "b", "event_type": "x"}]})",
         2, 2, 0, none},
        {R"({"blocks": [{"source_ip": "a", "event_type": "x", "originating_node_id": "n1"},
                        {"source_ip": "b", "originating_node_id": "n1"},
                        {"source_ip": "c", "originating_node_id": "n2"}]})",
         3, 3, 2, QStringLiteral("x")},
        // What fails the whole body: none of its keys (an error page's stub), or a bad one.
        {"{}", 0, 0, 0, none, false},
        {R"({"blocks": null, "total": null})", 0, 0, 0, none, false},
        {R"({"other": 3})", 0, 0, 0, none, false},
        {R"({"blocks": [{"event_type": "x"}]})", 0, 0, 0, none, false},
        {R"({"blocks": [{"source_ip": 12}]})", 0, 0, 0, none, false},
        {R"({"blocks": [{"source_ip": "a", "event_type": 3}]})", 0, 0, 0, none, false},
        {R"({"blocks": [], "total": 1.5})", 0, 0, 0, none, false},
        {R"({"blocks": [], "total": "7"})", 0, 0, 0, none, false},
        {R"({"blocks": [], "total": 1e19})", 0, 0, 0, none, false},
        {R"({"blocks": {}})", 0, 0, 0, none, false},
        {R"([])", 0, 0, 0, none, false},
        {"not json", 0, 0, 0, none, false},
    };
    for (const Case& c : cases) {
        const auto snapshot = BrenitService::blockStatus(QByteArray(c.body), now());
        ASSERT_EQ(snapshot.has_value(), c.decodes) << c.body;
        if (!snapshot)
            continue;
        EXPECT_EQ(snapshot->blockedIPs, c.blocked) << c.body;
        EXPECT_EQ(snapshot->fleetBlocks, c.blocked) << c.body;
        EXPECT_EQ(snapshot->distinctSources, c.distinct) << c.body;
        EXPECT_EQ(snapshot->activeNodeCount, c.nodes) << c.body;
        EXPECT_EQ(snapshot->latestReason, c.latest) << c.body;
    }
    // An empty body has no top source nor event.
    const auto empty = BrenitService::blockStatus(R"({"blocks": []})", now());
    // Without blocks the top source and event are absent, not empty strings, so a reader has to
    // test for them first.
    EXPECT_FALSE(empty->topSourceIP);
    EXPECT_FALSE(empty->topEventType);
    EXPECT_EQ(empty->topSourceCount, 0);
}

TEST(BrenitService, SingleRequestFailures)
{
    Servers s;
    // The status is 200 here, so the failure comes from the body alone: the block lacks its
    // source_ip.
    s.reply(blocksPath, R"({"blocks": [{"event_type": "x"}]})");
    EXPECT_EQ(BrenitService::fetch(s.config(), s.widget).error,
              QStringLiteral("Unable to decode Brenit response"));
    s.reply(countersPath, "{}");
    EXPECT_EQ(BrenitService::fetchCounterSummary(s.config(), s.widget).error,
              QStringLiteral("Unable to decode Brenit counter response"));

    // Only 200 itself is an answer to read.
    for (const int status : {401, 403, 500, 204}) {
        s.reply(blocksPath, "{}", status);
        // This body would decode with status 200, so the error below can only come from the
        // status. That includes 204, which HTTP counts as a success.
        s.reply(countersPath, R"({"labels": []})", status);
        const BrenitSnapshot blocks = BrenitService::fetch(s.config(), s.widget);
        EXPECT_EQ(blocks.error, checkText(status));
        EXPECT_EQ(blocks.blockedIPs, 0);
        // The time is set on a failed snapshot too, so a valid time does not mean that the figures
        // are good; only a missing error does.
        EXPECT_TRUE(blocks.updated.isValid());
        const BrenitCounterSnapshot counters =
            BrenitService::fetchCounterSummary(s.config(), s.widget);
        EXPECT_EQ(counters.error, checkText(status));
        EXPECT_TRUE(counters.sets.empty());
    }
}

TEST(BrenitService, ARefusedPortIsATransportFailure)
{
    Servers s;
    // No server answers on this port, so there is no HTTP status at all and the error is the
    // transport's own text, without the service's usual opening word.
    const QString host =
        QStringLiteral("http://127.0.0.1:") + QString::number(FleetTesting::closedPort());
    const BrenitSnapshot b = BrenitService::fetch(s.config(host), s.widget);
    ASSERT_TRUE(b.error);
    EXPECT_FALSE(b.error->isEmpty());
    EXPECT_FALSE(b.error->startsWith(QStringLiteral("Brenit"))) << b.error->toStdString();
    EXPECT_EQ(b.blockedIPs, 0);
    const BrenitIntelSnapshot i = BrenitService::fetchIntel(s.config(host), s.widget);
    // The intelligence fetch makes several requests but reports a single text, the same one as the
    // single request.
    EXPECT_EQ(i.error, b.error);
    EXPECT_EQ(i.totalIPs, 0);
}

TEST(BrenitService, CountersSumTheSetsInTheServersOrder)
{
    Servers s;
    s.server.routeFixture(countersPath, "fleet/counters.json");
    const BrenitCounterSnapshot c = BrenitService::fetchCounterSummary(s.config(), s.widget);
    ASSERT_FALSE(c.error);
    EXPECT_EQ(c.totalPackets, 23920);
    EXPECT_EQ(c.totalBytes, 2187212);
    // Three of the four sets are active; the cases below show that a set needs more than zero
    // packets for that.
    EXPECT_EQ(c.activeSetCount, 3);
    EXPECT_EQ(c.topSetName, QStringLiteral("shield_feed_tor_exit")); // the first of the tie
    EXPECT_EQ(c.topSetPackets, 9400);
    EXPECT_EQ(c.topSetBytes, 1880000);
    ASSERT_EQ(c.sets.size(), 4u);
    // The sets are listed as the server sent them, not sorted by packets, so an index is a
    // position in the answer.
    EXPECT_EQ(c.sets[2].set, QStringLiteral("geo_block"));
    EXPECT_EQ(c.sets[2].nodes, 1);
}

TEST(BrenitService, CounterBodies)
{
    struct Case {
        const char* body;
        bool decodes;
    };
    // The labels are required and must be a list of texts, while summary and node_ids may be null
    // or left out and unknown keys are ignored. An entry in the summary gets no such leniency:
    // set, packets, bytes and nodes must all be there, and one number that is null, quoted,
    // fractional or too large refuses the whole body.
    const Case cases[] = {
        {R"({"labels": []})", true},
        {R"({"labels": [], "summary": null, "node_ids": null})", true},
        {R"({"labels": [], "node_ids": ["a", "b"], "other": 1})", true},
        {"{}", false},
        {R"({"labels": null})", false},
        {R"({"labels": [1]})", false},
        {R"({"labels": [], "node_ids": 3})", false},
        {R"({"labels": [], "summary": [{"set": "a", "packets": 1, "bytes": 1}]})", false},
        {R"({"labels": [], "summary": [{"set": "a", "packets": "1", "bytes": 1, "nodes": 1}]})",
         false},
        {R"({"labels": [], "summary": [{"set": "a", "packets": 1.5, "bytes": 1, "nodes": 1}]})",
         false},
        {R"({"labels": [], "summary": [{"set": "a", "packets": 1e19, "bytes": 1, "nodes": 1}]})",
         false},
        {R"({"labels": [], "summary": [{"set": "a", "packets": null, "bytes": 1, "nodes": 1}]})",
         false},
        {R"({"labels": [], "summary": [{"set": 5, "packets": 1, "bytes": 1, "nodes": 1}]})", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrenitService::counterSummary(QByteArray(c.body), now()).has_value(), c.decodes)
            << c.body;

    // Whole numbers beyond a double's precision stay exact, and sums stop at the limit.
    const auto big = BrenitService::counterSummary(
        R"({"labels": [], "summary": [
            {"set": "a", "packets": 4611686018427387905, "bytes": 9223372036854775807, "nodes": 1},
            {"set": "b", "packets": -5, "bytes": 9223372036854775807, "nodes": 1}]})",
        now());
    ASSERT_TRUE(big);
    EXPECT_EQ(big->sets[0].packets, 4611686018427387905LL);
    EXPECT_EQ(big->totalPackets, 4611686018427387900LL);
    EXPECT_EQ(big->totalBytes, std::numeric_limits<qint64>::max());
    EXPECT_EQ(big->activeSetCount, 1); // negative packets are not active, but counted

    // With all packets equal at 0 the first set stays on top. Bytes do not break the tie, or b
    // with 9 would win over a with 7.
    const auto idle = BrenitService::counterSummary(
        R"({"labels": [], "summary": [{"set": "a", "packets": 0, "bytes": 7, "nodes": 1},
                                      {"set": "b", "packets": 0, "bytes": 9, "nodes": 1}]})",
        now());
    EXPECT_EQ(idle->activeSetCount, 0);
    EXPECT_EQ(idle->topSetName, QStringLiteral("a"));
    EXPECT_EQ(idle->topSetBytes, 7);
}

TEST(BrenitService, IntelReadsTheThreeAnswers)
{
    Intel s;
    // Only the shared account has a key here, so all three requests must fall back to it.
    s.putBrenitKey(BrenitSettings::sharedAccount, QStringLiteral("shared-key"));
    const BrenitIntelSnapshot i = BrenitService::fetchIntel(s.config(), s.widget);
    ASSERT_FALSE(i.error) << i.error->toStdString();
    EXPECT_EQ(i.totalIPs, 12000);
    EXPECT_EQ(i.newIPs24h, 15);
    EXPECT_EQ(i.newIPs7d, 140);
    EXPECT_EQ(i.newIPs30d, 0);
    EXPECT_EQ(i.repeatOffenders, 85);
    EXPECT_EQ(i.repeatOffenderPercent, 3.5);
    EXPECT_EQ(i.ipv4Count, 300);
    EXPECT_EQ(i.ipv6Count, 100);
    // The counts of 300 and 100 would make 75 and 25 percent, so the zeros show that nothing is
    // derived from them.
    EXPECT_EQ(i.ipv4Percent, 0); // the server's percentages only, never worked out here
    EXPECT_EQ(i.ipv6Percent, 0);
    EXPECT_EQ(i.blocks, 4210);
    EXPECT_EQ(i.sightings, 7800);
    EXPECT_EQ(i.blocksPercent, 35.06);
    for (const std::string& path : {statsPath, versionsPath, breakdownPath})
        EXPECT_EQ(s.lastHeader(path, "authorization"), "Bearer shared-key") << path;

    // A figure that is there with 0 is a good 0; an answer with none of its figures is none.
    const QByteArray stats = R"({"total_ips_tracked": 0})";
    const QByteArray versions = R"({"ipv6_count": 0})";
    const QByteArray breakdown = R"({"blocks_percentage": 0})";
    const auto zeros = BrenitService::intel(stats, versions, breakdown, now());
    ASSERT_TRUE(zeros);
    EXPECT_EQ(zeros->totalIPs, 0);
    EXPECT_FALSE(BrenitService::intel("{}", "{}", "{}", now()));
    EXPECT_FALSE(BrenitService::intel(stats, R"({"other": 1})", breakdown, now()));
    EXPECT_FALSE(BrenitService::intel(stats, versions, "{}", now()));
    EXPECT_FALSE(BrenitService::intel(stats, versions, "[]", now()));
    EXPECT_FALSE(BrenitService::intel(stats, "null", breakdown, now()));
}

// The first request in the fixed order decides the text, whichever fails first in time, and
// nothing of the good answers is returned beside a failure.
TEST(BrenitService, IntelFailuresInOrder)
{
    // Left empty it stands for status 200 with the fixture. {403} changes only the status, and
    // {200, "not json"} only the body.
    struct Answer {
        int status = 200;
        const char* body = nullptr; // the fixture when null
    };
    struct Case {
        Answer stats, versions, breakdown;
        QString error;
    };
    const QString scope = dash + QStringLiteral("the API key needs analyst scope");
    // The order is statistics, versions, breakdown. In the second case the 500 of the statistics
    // wins over the 403 of the breakdown, and in the fourth their 403 wins over an unreadable
    // versions body. The hint about the scope is added for 403 but not for 401 or 500.
    const Case cases[] = {
        {{}, {403}, {}, QStringLiteral("Brenit IP versions returned HTTP 403") + scope},
        {{500}, {}, {403}, QStringLiteral("Brenit stats returned HTTP 500")},
        {{}, {}, {401}, QStringLiteral("Brenit event breakdown returned HTTP 401")},
        {{403}, {200, "not json"}, {}, QStringLiteral("Brenit stats returned HTTP 403") + scope},
        {{}, {}, {200, "[1, 2]"}, QStringLiteral("Unable to decode Brenit intelligence response")},
    };
    for (const Case& c : cases) {
        Intel s;
        const auto route = [&](const std::string& path, const Answer& a) {
            // A plain answer leaves the fixture's route alone. A bad status without a body of its
            // own sends "{}", as its text is decided by the status.
            if (a.status != 200 || a.body)
                s.reply(path, a.body ? a.body : "{}", a.status);
        };
        route(statsPath, c.stats);
        route(versionsPath, c.versions);
        route(breakdownPath, c.breakdown);
        const BrenitIntelSnapshot i = BrenitService::fetchIntel(s.config(), s.widget);
        EXPECT_EQ(i.error, c.error);
        EXPECT_EQ(i.totalIPs, 0);
        EXPECT_EQ(i.ipv4Count, 0);
        EXPECT_EQ(i.blocks, 0);
    }
}

TEST(BrenitService, IntelTransportFailuresAreTakenInOrder)
{
    const QString cutShort =
        QStringLiteral("The connection closed before the whole answer arrived.");
    {
        // The statistics break off later than the versions; the failure reads in our words.
        Intel s;
        // Both requests fail here, and the slower one comes first in the fixed order. The fetch
        // may therefore not settle on a result as soon as any one request fails.
        s.breakOff(statsPath, 40, 150);
        s.breakOff(versionsPath, 10);
        const BrenitIntelSnapshot i = BrenitService::fetchIntel(s.config(), s.widget);
        ASSERT_TRUE(i.error);
        EXPECT_EQ(*i.error, cutShort);
        EXPECT_EQ(i.totalIPs, 0);
    }
    {
        // A late failure wipes out the good answers before it.
        Intel s;
        // The statistics and versions still come from their fixtures, which give 12000 addresses
        // and 300 for IPv4 in the test above. Both figures must read 0 here.
        s.breakOff(breakdownPath, 30);
        const BrenitIntelSnapshot i = BrenitService::fetchIntel(s.config(), s.widget);
        ASSERT_TRUE(i.error);
        EXPECT_EQ(*i.error, cutShort);
        EXPECT_EQ(i.totalIPs, 0);
        EXPECT_EQ(i.ipv4Count, 0);
    }
}

TEST(BrenitService, TimelineAsksForTheRangeAndCopiesTheSeries)
{
    Intel s;
    BrenitConfig config = s.config();
    // The range is given in capitals on purpose: it has to be lowered both in the snapshot and in
    // the query sent to the server.
    config.timelineRange = QStringLiteral("7D");
    const BrenitTimelineSnapshot t = BrenitService::fetchTimeline(config, s.widget);
    ASSERT_FALSE(t.error) << t.error->toStdString();
    EXPECT_EQ(t.range, QStringLiteral("7d"));
    EXPECT_EQ(s.server.requests(dailyPath).back().target, "/intel/analytics/data?interval=7d");
    EXPECT_EQ(t.labels.size(), 7u);
    // The series keep the lengths the server sent, here 6, 3 and 4 values beside 7 labels. Nothing
    // is padded, so an index that is good for the labels may lie beyond the end of a series.
    EXPECT_EQ(t.newIPs, (std::vector<qint64>{3, 4, 5, 0, 412, 120}));
    EXPECT_EQ(t.blocklistGrowth, (std::vector<qint64>{100, 140, 180}));
    EXPECT_EQ(t.sightings, (std::vector<qint64>{10, 20, 0, 30}));
    EXPECT_EQ(t.hourly.size(), 24u);
    EXPECT_EQ(t.hourly[2], 2);
    EXPECT_EQ(t.hourly[3], 3);
    EXPECT_EQ(t.hourly[4], 0);

    // A range that is missing or not known falls back to 30 days and is no error.
    for (const auto& range : {std::optional<QString>(), std::optional(QStringLiteral("1y"))}) {
        config.timelineRange = range;
        EXPECT_EQ(BrenitService::fetchTimeline(config, s.widget).range, QStringLiteral("30d"));
        // back() is the request made by the fetch just above, since the server keeps those of the
        // earlier rounds as well.
        EXPECT_EQ(s.server.requests(dailyPath).back().param("interval"), "30d");
    }
}

TEST(BrenitService, TimelineBodiesAndFailures)
{
    // Two hours are enough: the parser does not insist on 24 values.
    const QByteArray hours = "[1, 2]";
    const auto labelsOnly = BrenitService::timeline(R"({"labels": ["a"]})", hours, "30d", now());
    ASSERT_TRUE(labelsOnly);
    EXPECT_EQ(labelsOnly->labels.size(), 1u);
    EXPECT_TRUE(labelsOnly->newIPs.empty());
    EXPECT_TRUE(BrenitService::timeline(R"({"labels": []})", "[]", "30d", now()));
    // A single series without labels is an answer too, even if its only value is 0.
    const auto zero =
        BrenitService::timeline(R"({"datasets": {"sightings": [0]}})", "[]", "30d", now());
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->sightings, std::vector<qint64>{0});
    // None of the answer's keys: an empty answer, not an empty timeline.
    EXPECT_FALSE(BrenitService::timeline("{}", "[]", "30d", now()));
    EXPECT_FALSE(BrenitService::timeline(R"({"datasets": {}})", "[]", "30d", now()));
    // One bad part refuses the whole answer: a null among the labels, a number in place of a
    // series, or hours that are not a list.
    EXPECT_FALSE(BrenitService::timeline(R"({"labels": ["a", null]})", hours, "30d", now()));
    EXPECT_FALSE(BrenitService::timeline(R"({"datasets": {"new_ips": 4}})", hours, "30d", now()));
    EXPECT_FALSE(BrenitService::timeline(R"({"labels": []})", R"({"hours": []})", "30d", now()));
    EXPECT_FALSE(BrenitService::timeline(R"({"labels": []})", "null", "30d", now()));

    const QString scope = dash + QStringLiteral("the API key needs analyst scope");
    struct Case {
        int daily, hourly;
        const char* hourlyBody;
        QString error;
    };
    // The daily answer is judged before the hourly one, so 500 beside 403 reports the timeline.
    // The last case has two good statuses and fails on the hourly body, an object where a list is
    // needed.
    const Case cases[] = {
        {200, 403, "[]", QStringLiteral("Brenit hourly activity returned HTTP 403") + scope},
        {500, 403, "[]", QStringLiteral("Brenit timeline returned HTTP 500")},
        {401, 200, "[]", QStringLiteral("Brenit timeline returned HTTP 401")},
        {200, 200, "{}", QStringLiteral("Unable to decode Brenit timeline response")},
    };
    for (const Case& c : cases) {
        Intel s;
        // With status 200 the daily route keeps its fixture, so the empty labels and series
        // checked below are the result of dropping good data.
        if (c.daily != 200)
            s.reply(dailyPath, "{}", c.daily);
        s.reply(hourlyPath, c.hourlyBody, c.hourly);
        BrenitConfig config = s.config();
        config.timelineRange = QStringLiteral("90d");
        const BrenitTimelineSnapshot t = BrenitService::fetchTimeline(config, s.widget);
        EXPECT_EQ(t.error, c.error);
        EXPECT_EQ(t.range, QStringLiteral("90d")); // kept on failure
        EXPECT_TRUE(t.labels.empty());
        EXPECT_TRUE(t.newIPs.empty());
    }
}

TEST(BrenitService, LenientNumbers)
{
    struct IntCase {
        QJsonValue json;
        qint64 value;
    };
    // Fractions are cut towards zero, so 42.9 gives 42 and -3.7 gives -3. A text may hold only a
    // sign and digits: a comma, a space or a decimal point makes it 0. Values out of range also
    // become 0 and are not held at the limit, as the counter sums are, while the largest 64 bit
    // number itself still fits.
    const IntCase ints[] = {
        {42, 42},
        {42.9, 42},
        {-3.7, -3},
        {QStringLiteral("17"), 17},
        {QStringLiteral("+5"), 5},
        {QStringLiteral("-12"), -12},
        {QStringLiteral("-"), 0},
        {QStringLiteral("1,000"), 0},
        {QStringLiteral(""), 0},
        {QStringLiteral(" 5"), 0},
        {QStringLiteral("5.0"), 0},
        {QStringLiteral("99999999999999999999"), 0},
        {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {1e300, 0},
        {QJsonValue::Null, 0},
        {true, 0},
        {QJsonArray{1}, 0},
    };
    // The value is wrapped in an array for the message because a QJsonDocument takes only an array
    // or an object at its top.
    for (const IntCase& c : ints)
        EXPECT_EQ(BrenitService::FlexibleInt::decode(c.json).value, c.value)
            << QJsonDocument(QJsonArray{c.json}).toJson(QJsonDocument::Compact).toStdString();

    struct DoubleCase {
        QJsonValue json;
        double value;
    };
    // A text has to be a number from end to end, so "12.5 " with its trailing space gives 0, while
    // an exponent is accepted and "1e3" is 1000. As with the integers, null and booleans count as
    // 0.
    const DoubleCase doubles[] = {
        {12, 12.0},
        {QStringLiteral("12.5"), 12.5},
        {QStringLiteral("1e3"), 1000},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("12.5 "), 0},
        {QJsonValue::Null, 0},
        {false, 0},
    };
    for (const DoubleCase& c : doubles)
        EXPECT_EQ(BrenitService::FlexibleDouble::decode(c.json).value, c.value);
}

/*
 * Turns the HTTP answers of a Brenit server into snapshots. Each fetch takes the same path:
 * prepare works out the host, key and requests, fetchOne or fetchAll sends them and accepts only
 * status 200, and a decoder reads the bodies. A failure before decoding travels as the QString
 * side of a variant, and failed puts its text into a snapshot. The block and counter decoders are
 * strict about their figures, so one of the wrong type rejects the body, while the intelligence
 * and timeline decoders read numbers leniently and turn junk into 0.
 */
#include "BrenitService.h"

#include "model/SaturatingInt.h"
#include "platform/Keychain.h"
#include "widgets/fleet/BrenitSettings.h"
#include "widgets/fleet/FleetRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <variant>

namespace BrenitService {

namespace {

const QString notConfigured = QStringLiteral("Brenit host not configured");
const QString invalidHost = QStringLiteral("Invalid Brenit host URL");

// Used for a single request, where any status but 200 ends up; the hint is the same for 401, 404
// or 500.
QString statusText(long status)
{
    return QStringLiteral("Brenit returned HTTP ") + QString::number(status) +
           QStringLiteral(" \u2014 check the API key and host");
}

// Says which of several parallel requests was refused. Only a 403 gets the hint about the key's
// scope.
QString namedStatusText(const QString& name, long status)
{
    QString text = QStringLiteral("Brenit ") + name + QStringLiteral(" returned HTTP ") +
                   QString::number(status);
    if (status == 403)
        text += QStringLiteral(" \u2014 the API key needs analyst scope");
    return text;
}

// Shows only the host part of the address, so its path and query stay out of the message.
QString insecureText(const QUrl& url)
{
    return QStringLiteral("Brenit API keys are sent only over https, except to this computer or "
                          "a private network. Use an https address for \u201c") +
           url.host() + QStringLiteral("\u201d.");
}

// Given only when no key at all can be used: a shared key bound elsewhere does not matter while
// the widget's own key serves.
const QString keyElsewhere =
    QStringLiteral("The stored Brenit API key was saved for another server, so it is not sent "
                   "to this one. Enter the key again in the widget's settings.");

// An integer field as the strict bodies need it: a JSON number that is a whole number inside
// the 64-bit range. Reals, texts and out-of-range values give nothing.
std::optional<qint64> exactInteger(const QJsonValue& json)
{
    if (!json.isDouble())
        return std::nullopt;
    // toInteger returns its argument when the number is not a whole one in range, so asking with
    // two different defaults tells a real 0 or 1 from a failure. 7 gives 7 both times and passes;
    // 2.5 gives 0 and then 1 and is refused.
    const qint64 a = json.toInteger(0);
    const qint64 b = json.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

// A missing key reads as undefined and an explicit null as null; the decoders take both as "not
// sent".
bool absent(const QJsonValue& json)
{
    return json.isUndefined() || json.isNull();
}

// An optional text member: absent or null gives nothing, a text its value, anything else
// fails the body (`ok` turns false).
std::optional<QString> optionalText(const QJsonObject& object, const QString& key, bool& ok)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isString()) {
        // The flag is only ever turned false, so one flag can gather several calls; the caller has
        // to start it at true.
        ok = false;
        return std::nullopt;
    }
    return value.toString();
}

std::optional<QJsonDocument> parse(const QByteArray& body)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An empty body is a parse error as well, so it gives nothing rather than an empty document.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

std::optional<QJsonObject> parseObject(const QByteArray& body)
{
    const std::optional<QJsonDocument> document = parse(body);
    // A valid document with an array at its root gives nothing here, which is why timeline calls
    // parse itself for the hourly answer.
    if (!document || !document->isObject())
        return std::nullopt;
    return document->object();
}

// An array whose every element is a text.
std::optional<std::vector<QString>> texts(const QJsonValue& value, std::size_t cap)
{
    if (!value.isArray())
        return std::nullopt;
    std::vector<QString> out;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        // Elements past the cap are dropped but still checked, so a bad one late in the list fails
        // the whole array. With a cap of 0 the call is a pure type check, as counterSummary uses
        // it.
        if (out.size() < cap)
            out.push_back(element.toString());
    }
    return out;
}

// Fails only when the value is not an array. An element that is no number becomes 0 in its place
// instead of being skipped, so later values keep their positions: [3, "4", null] gives 3, 4, 0.
std::optional<std::vector<qint64>> flexibleInts(const QJsonValue& value, std::size_t cap)
{
    if (!value.isArray())
        return std::nullopt;
    std::vector<qint64> out;
    const QJsonArray array = value.toArray();
    out.reserve(std::min<std::size_t>(std::size_t(array.size()), cap));
    for (const QJsonValue& element : array) {
        // Unlike texts, this can stop at the cap: decode accepts every element, so nothing further
        // on could change the result.
        if (out.size() >= cap)
            break;
        out.push_back(FlexibleInt::decode(element).value);
    }
    return out;
}

// Absent and unreadable both come out as 0, so callers first use holdsAnyOf to tell an answer
// without data from real zeros.
qint64 flexibleIntMember(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return absent(value) ? 0 : FlexibleInt::decode(value).value;
}

double flexibleDoubleMember(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return absent(value) ? 0 : FlexibleDouble::decode(value).value;
}

// Whether the object holds at least one of the keys. An answer with none of its data keys is
// no answer (an error page's "{}", a proxy's stub) and must not stand in for real zeros; a
// key that is present with 0 is a good 0.
bool holdsAnyOf(const QJsonObject& object, std::initializer_list<const char*> keys)
{
    // A null counts as missing: {"blocks": null} does not qualify, {"blocks": 0} does.
    return std::any_of(keys.begin(), keys.end(),
                       [&](const char* key) { return !absent(object.value(QLatin1String(key))); });
}

// The most frequent value and its count; the first to reach the count wins a tie.
template <class Values> std::optional<std::pair<QString, qint64>> mostFrequent(const Values& values)
{
    std::map<QString, qint64> counts;
    std::optional<std::pair<QString, qint64>> best;
    for (const QString& value : values) {
        const qint64 count = ++counts[value];
        // Strictly greater, so an equal count does not replace the leader. For a, b, b, a the
        // leader goes from a with 1 to b with 2, and the second a, which also reaches 2, leaves b
        // in place. Empty input gives nothing.
        if (!best || count > best->second)
            best = {value, count};
    }
    return best;
}

// The steps every fetch shares before anything is sent: the host, the addresses, the key and
// the requests. Either the requests or the failure text.
using Prepared = std::variant<QString, std::vector<Net::Request>>;

// The first check that fails gives the text, and no request is built before all have passed.
// `paths` must hold at least one entry, because the first address stands for all of them below.
Prepared prepare(const BrenitConfig& config, const QUuid& widgetID,
                 const std::vector<QString>& paths)
{
    const QString host = BrenitSettings::resolvedHost(config);
    if (host.isEmpty())
        return notConfigured;
    std::vector<QUrl> urls;
    for (const QString& path : paths) {
        const std::optional<QUrl> url = FleetRequest::joinedUrl(host, path);
        if (!url)
            return invalidHost;
        urls.push_back(*url);
    }
    // Every address is joined to the same host, so the origin of the first one decides for the
    // whole batch which key may be used.
    const QString origin = FleetRequest::originOf(urls.front().toString());
    const BrenitSettings::KeyChoice key = BrenitSettings::keyFor(config, widgetID, origin);
    // Waiting means that the Keychain gave no answer. It has to be reported here, since taking it
    // for "no key" would send the request without its authorization.
    if (key.waiting)
        return Keychain::waitingText();
    if (key.noKeyring)
        return Keychain::keyringNeededText();
    if (key.key.isEmpty() && key.elsewhere)
        return keyElsewhere;
    // Only a request that carries a key is held to this rule. With no key stored, the request goes
    // out without an Authorization header and the server decides.
    if (!key.key.isEmpty() && !FleetRequest::mayCarryKey(urls.front()))
        return insecureText(urls.front());
    std::vector<Net::Request> requests;
    for (const QUrl& url : urls) {
        Net::Request request(url);
        request.setHeader("Accept", "application/json");
        if (!key.key.isEmpty())
            request.setHeader("Authorization", "Bearer " + key.key.toUtf8());
        requests.push_back(std::move(request));
    }
    return requests;
}

// One request sent and its answer checked; the body, or the failure text.
std::variant<QString, QByteArray> fetchOne(const BrenitConfig& config, const QUuid& widgetID,
                                           const QString& path)
{
    Prepared prepared = prepare(config, widgetID, {path});
    if (const QString* error = std::get_if<QString>(&prepared))
        return *error;
    const Net::Session session = FleetRequest::session();
    const std::vector<Net::Result> results =
        Net::dataAll(std::get<std::vector<Net::Request>>(prepared), session);
    const Net::Result& result = results.front();
    // A request that threw carries its own message, so this comes before the status. After it,
    // even another 2xx status counts as a failure, because the decoders expect the body of a 200.
    if (FleetRequest::threw(result))
        return result.errorMessage();
    const long status = FleetRequest::statusOf(result);
    if (status != 200)
        return statusText(status);
    return result.body;
}

// Several requests sent at once and checked in order; the bodies, or the failure text.
std::variant<QString, std::vector<QByteArray>> fetchAll(const BrenitConfig& config,
                                                        const QUuid& widgetID,
                                                        const std::vector<QString>& paths,
                                                        const std::vector<QString>& names)
{
    Prepared prepared = prepare(config, widgetID, paths);
    if (const QString* error = std::get_if<QString>(&prepared))
        return *error;
    const Net::Session session = FleetRequest::session();
    const FleetRequest::Outcomes outcomes =
        FleetRequest::fetchInOrder(std::get<std::vector<Net::Request>>(prepared), session);
    // A thrown error is reported ahead of any bad status among the other answers.
    if (outcomes.firstThrown)
        return outcomes.results[*outcomes.firstThrown].errorMessage();
    std::vector<QByteArray> bodies;
    for (std::size_t i = 0; i < outcomes.results.size(); ++i) {
        const long status = FleetRequest::statusOf(outcomes.results[i]);
        // `names` runs parallel to `paths`, so both need the same length and order. The bodies
        // keep that order too, and the callers pick them by index.
        if (status != 200)
            return namedStatusText(names[i], status);
        bodies.push_back(outcomes.results[i].body);
    }
    return bodies;
}

// Every other field stays at its default, so one that must survive a failure, such as the
// timeline's range, has to be set by the caller.
template <class Snapshot> Snapshot failed(const QString& text)
{
    Snapshot snapshot;
    snapshot.updated = QDateTime::currentDateTimeUtc();
    snapshot.error = text;
    return snapshot;
}

} // namespace

FlexibleInt FlexibleInt::decode(const QJsonValue& json)
{
    if (json.isDouble()) {
        if (const std::optional<qint64> whole = exactInteger(json))
            return {*whole};
        // Reached by fractions and by numbers beyond 64 bits: 2.9 gives 2, -2.9 gives -2 and 1e300
        // gives 0. The upper bound is exclusive because 2^63 does not fit a qint64 while -2^63
        // does, and converting a double outside the range is undefined behaviour.
        const double real = json.toDouble();
        // Inside [-2^63, 2^63): truncated; beyond it nothing sensible is left.
        if (std::isfinite(real) && real >= -9223372036854775808.0 && real < 9223372036854775808.0)
            return {qint64(std::trunc(real))};
        return {0};
    }
    if (json.isString()) {
        // The pattern, not toLongLong, decides what counts as a number, since toLongLong would
        // also take surrounding spaces. "+12" passes, " 12" and "1.5" give 0. Unlike $, \z does
        // not match before a trailing newline.
        static const QRegularExpression digits(QStringLiteral("\\A[+-]?[0-9]+\\z"));
        const QString text = json.toString();
        if (!digits.match(text).hasMatch())
            return {0};
        bool ok = false;
        const qint64 value = text.toLongLong(&ok, 10);
        // Digits alone can still overflow: "9223372036854775808" is one too large, so `ok` is
        // false and the result is 0, not the nearest limit.
        return {ok ? value : 0};
    }
    return {0};
}

FlexibleDouble FlexibleDouble::decode(const QJsonValue& json)
{
    if (json.isDouble())
        return {json.toDouble()};
    // A text that cNumber cannot read becomes 0, so a broken percentage does not fail the whole
    // answer.
    if (json.isString())
        return {FleetRequest::cNumber(json.toString()).value_or(0)};
    return {0};
}

std::optional<BrenitSnapshot> blockStatus(const QByteArray& body, const QDateTime& now)
{
    const std::optional<QJsonObject> root = parseObject(body);
    // Either key is enough: `total` alone gives a count without any details, `blocks` alone is
    // counted from its list.
    if (!root || !holdsAnyOf(*root, {"blocks", "total"}))
        return std::nullopt;
    const QJsonValue blocksValue = root->value(QStringLiteral("blocks"));
    if (!absent(blocksValue) && !blocksValue.isArray())
        return std::nullopt;
    const QJsonValue totalValue = root->value(QStringLiteral("total"));
    std::optional<qint64> total;
    if (!absent(totalValue)) {
        // A total that is present but not exact, such as the text "12" or 1.5, rejects the body
        // instead of falling back to the length of the list.
        total = exactInteger(totalValue);
        if (!total)
            return std::nullopt;
    }

    std::vector<QString> sources;
    std::vector<QString> events;
    std::set<QString> nodes;
    std::optional<QString> latestReason;
    bool first = true;
    // When `blocks` is absent, toArray gives an empty array, so the loop does not run and the
    // details stay unset.
    for (const QJsonValue& element : blocksValue.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject block = element.toObject();
        const QJsonValue source = block.value(QStringLiteral("source_ip"));
        if (!source.isString())
            return std::nullopt;
        // One flag serves the three optional members below. The value of approved_at is not kept,
        // but a wrong type there still rejects the body.
        bool ok = true;
        const std::optional<QString> node =
            optionalText(block, QStringLiteral("originating_node_id"), ok);
        const std::optional<QString> event = optionalText(block, QStringLiteral("event_type"), ok);
        (void)optionalText(block, QStringLiteral("approved_at"), ok);
        if (!ok)
            return std::nullopt;
        sources.push_back(source.toString());
        if (node)
            nodes.insert(*node);
        if (event)
            events.push_back(*event);
        // The server lists the latest block first.
        if (first) {
            // Only the first block is asked. Its event type wins; without one, a non-empty source
            // gives "block"; with neither, the reason stays unset and no later block fills it in,
            // because `first` turns false in each case.
            if (event)
                latestReason = *event;
            else if (!sources.back().isEmpty())
                latestReason = QStringLiteral("block");
            first = false;
        }
    }

    BrenitSnapshot snapshot;
    // The server's total wins over the length of the list, so a shortened list does not lower the
    // figure. A total of 250 with 100 blocks listed gives 250, while the distinct sources, nodes
    // and top values come from those 100 alone.
    snapshot.blockedIPs = total.value_or(qint64(sources.size()));
    snapshot.fleetBlocks = snapshot.blockedIPs;
    snapshot.distinctSources = qint64(std::set<QString>(sources.begin(), sources.end()).size());
    snapshot.activeNodeCount = qint64(nodes.size());
    if (const auto top = mostFrequent(sources)) {
        snapshot.topSourceIP = top->first;
        snapshot.topSourceCount = top->second;
    }
    if (const auto top = mostFrequent(events)) {
        snapshot.topEventType = top->first;
        snapshot.topEventCount = top->second;
    }
    snapshot.latestReason = latestReason;
    snapshot.updated = now;
    return snapshot;
}

std::optional<BrenitCounterSnapshot> counterSummary(const QByteArray& body, const QDateTime& now)
{
    const std::optional<QJsonObject> root = parseObject(body);
    if (!root)
        return std::nullopt;
    // Nothing of `labels` is kept, but it is the one member that must be there, so an unrelated
    // object such as {} is rejected here.
    if (!texts(root->value(QStringLiteral("labels")), 0))
        return std::nullopt;
    const QJsonValue nodeIDs = root->value(QStringLiteral("node_ids"));
    if (!absent(nodeIDs) && !texts(nodeIDs, 0))
        return std::nullopt;
    // An absent summary gives a snapshot without sets; one that is present but not an array is a
    // failure.
    const QJsonValue summary = root->value(QStringLiteral("summary"));
    if (!absent(summary) && !summary.isArray())
        return std::nullopt;

    // The totals and the busiest set are taken over every set; only the first maxSets are
    // kept in the snapshot.
    std::vector<CounterSet> sets;
    for (const QJsonValue& element : summary.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject entry = element.toObject();
        const QJsonValue name = entry.value(QStringLiteral("set"));
        const std::optional<qint64> packets = exactInteger(entry.value(QStringLiteral("packets")));
        const std::optional<qint64> bytes = exactInteger(entry.value(QStringLiteral("bytes")));
        const std::optional<qint64> nodes = exactInteger(entry.value(QStringLiteral("nodes")));
        // All four members are required and the three figures must be exact. One bad entry rejects
        // the whole body, so the totals are not summed over a partial list.
        if (!name.isString() || !packets || !bytes || !nodes)
            return std::nullopt;
        sets.push_back(CounterSet{name.toString(), *packets, *bytes, *nodes});
    }
    BrenitCounterSnapshot snapshot = BrenitCounterSnapshot::fromSets(std::move(sets), now);
    if (snapshot.sets.size() > maxSets)
        snapshot.sets.resize(maxSets);
    return snapshot;
}

std::optional<BrenitIntelSnapshot> intel(const QByteArray& stats, const QByteArray& versions,
                                         const QByteArray& breakdown, const QDateTime& now)
{
    const std::optional<QJsonObject> s = parseObject(stats);
    const std::optional<QJsonObject> v = parseObject(versions);
    const std::optional<QJsonObject> b = parseObject(breakdown);
    if (!s || !v || !b)
        return std::nullopt;
    // Each answer must hold at least one of its own keys. One is enough and its missing siblings
    // become 0, so {"blocks": 5} passes as a breakdown with 0 sightings. If one of the three
    // answers fails, the whole snapshot is dropped.
    if (!holdsAnyOf(*s, {"total_ips_tracked", "new_ips_24h", "new_ips_7d", "new_ips_30d",
                         "total_repeat_offenders", "repeat_offender_percentage"}) ||
        !holdsAnyOf(*v, {"ipv4_count", "ipv6_count", "ipv4_percentage", "ipv6_percentage"}) ||
        !holdsAnyOf(*b, {"blocks", "sightings", "blocks_percentage"}))
        return std::nullopt;
    BrenitIntelSnapshot snapshot;
    snapshot.totalIPs = flexibleIntMember(*s, QStringLiteral("total_ips_tracked"));
    snapshot.newIPs24h = flexibleIntMember(*s, QStringLiteral("new_ips_24h"));
    snapshot.newIPs7d = flexibleIntMember(*s, QStringLiteral("new_ips_7d"));
    snapshot.newIPs30d = flexibleIntMember(*s, QStringLiteral("new_ips_30d"));
    snapshot.repeatOffenders = flexibleIntMember(*s, QStringLiteral("total_repeat_offenders"));
    // Percentages are taken as sent, not worked out from the counts, so the two need not agree.
    snapshot.repeatOffenderPercent =
        flexibleDoubleMember(*s, QStringLiteral("repeat_offender_percentage"));
    snapshot.ipv4Count = flexibleIntMember(*v, QStringLiteral("ipv4_count"));
    snapshot.ipv6Count = flexibleIntMember(*v, QStringLiteral("ipv6_count"));
    snapshot.ipv4Percent = flexibleDoubleMember(*v, QStringLiteral("ipv4_percentage"));
    snapshot.ipv6Percent = flexibleDoubleMember(*v, QStringLiteral("ipv6_percentage"));
    snapshot.blocks = flexibleIntMember(*b, QStringLiteral("blocks"));
    snapshot.sightings = flexibleIntMember(*b, QStringLiteral("sightings"));
    snapshot.blocksPercent = flexibleDoubleMember(*b, QStringLiteral("blocks_percentage"));
    snapshot.updated = now;
    return snapshot;
}

std::optional<BrenitTimelineSnapshot> timeline(const QByteArray& daily, const QByteArray& hourly,
                                               const QString& range, const QDateTime& now)
{
    const std::optional<QJsonObject> root = parseObject(daily);
    if (!root)
        return std::nullopt;
    const QJsonValue datasetsValue = root->value(QStringLiteral("datasets"));
    // Without this, {} would pass as an empty timeline. `labels` alone is enough, even as an empty
    // array, and so is any one of the three series.
    if (absent(root->value(QStringLiteral("labels"))) &&
        !(datasetsValue.isObject() &&
          holdsAnyOf(datasetsValue.toObject(), {"new_ips", "blocklist_growth", "sightings"})))
        return std::nullopt;
    BrenitTimelineSnapshot snapshot;
    snapshot.range = range;
    const QJsonValue labels = root->value(QStringLiteral("labels"));
    if (!absent(labels)) {
        // Labels and series are cut from the front at the same maxSeries, so an index means the
        // same entry in each: of 500 labels and 500 values, the first 400 of both stay.
        std::optional<std::vector<QString>> read = texts(labels, maxSeries);
        if (!read)
            return std::nullopt;
        snapshot.labels = std::move(*read);
    }
    const QJsonValue datasets = root->value(QStringLiteral("datasets"));
    if (!absent(datasets)) {
        if (!datasets.isObject())
            return std::nullopt;
        const QJsonObject sets = datasets.toObject();
        // The pointers lead into `snapshot`, so the loop fills its fields directly. A further
        // series needs a row here and, to count as data on its own, its key in the check above.
        const std::pair<const char*, std::vector<qint64>*> series[] = {
            {"new_ips", &snapshot.newIPs},
            {"blocklist_growth", &snapshot.blocklistGrowth},
            {"sightings", &snapshot.sightings},
        };
        for (const auto& [key, into] : series) {
            const QJsonValue value = sets.value(QLatin1String(key));
            if (absent(value))
                continue;
            // A missing series was skipped above and stays empty, but one that is present and not
            // an array rejects the answer.
            std::optional<std::vector<qint64>> read = flexibleInts(value, maxSeries);
            if (!read)
                return std::nullopt;
            *into = std::move(*read);
        }
    }
    // The hourly answer is a bare array, so it goes through parse and not parseObject.
    const std::optional<QJsonDocument> hours = parse(hourly);
    if (!hours || !hours->isArray())
        return std::nullopt;
    // Dereferenced without a test because flexibleInts gives nothing only for a value that is not
    // an array, which was ruled out just above.
    snapshot.hourly = *flexibleInts(hours->array(), maxSeries);
    snapshot.updated = now;
    return snapshot;
}

BrenitSnapshot fetch(const BrenitConfig& config, const QUuid& widgetID)
{
    const auto body = fetchOne(config, widgetID, QStringLiteral("/api/v1/fleet/blocks/active"));
    if (const QString* error = std::get_if<QString>(&body))
        return failed<BrenitSnapshot>(*error);
    // The time is taken after the answer has arrived, so `updated` tells when the figures were
    // read, not when they were asked for.
    if (auto snapshot = blockStatus(std::get<QByteArray>(body), QDateTime::currentDateTimeUtc()))
        return *snapshot;
    return failed<BrenitSnapshot>(QStringLiteral("Unable to decode Brenit response"));
}

BrenitCounterSnapshot fetchCounterSummary(const BrenitConfig& config, const QUuid& widgetID)
{
    const auto body = fetchOne(config, widgetID, QStringLiteral("/counters/data"));
    if (const QString* error = std::get_if<QString>(&body))
        return failed<BrenitCounterSnapshot>(*error);
    if (auto snapshot = counterSummary(std::get<QByteArray>(body), QDateTime::currentDateTimeUtc()))
        return *snapshot;
    return failed<BrenitCounterSnapshot>(
        QStringLiteral("Unable to decode Brenit counter response"));
}

BrenitIntelSnapshot fetchIntel(const BrenitConfig& config, const QUuid& widgetID)
{
    // The order of the paths has to match b[0], b[1] and b[2] below and the parameters of intel,
    // whose key checks look for different keys in each body.
    const auto bodies = fetchAll(config, widgetID,
                                 {QStringLiteral("/intel/analytics/stats"),
                                  QStringLiteral("/intel/analytics/ip-versions"),
                                  QStringLiteral("/intel/analytics/event-breakdown")},
                                 {QStringLiteral("stats"), QStringLiteral("IP versions"),
                                  QStringLiteral("event breakdown")});
    if (const QString* error = std::get_if<QString>(&bodies))
        return failed<BrenitIntelSnapshot>(*error);
    const auto& b = std::get<std::vector<QByteArray>>(bodies);
    if (auto snapshot = intel(b[0], b[1], b[2], QDateTime::currentDateTimeUtc()))
        return *snapshot;
    return failed<BrenitIntelSnapshot>(
        QStringLiteral("Unable to decode Brenit intelligence response"));
}

BrenitTimelineSnapshot fetchTimeline(const BrenitConfig& config, const QUuid& widgetID)
{
    // Read once, so the range asked for and the range written into the snapshot are the same.
    const QString range = config.effectiveTimelineRange();
    const auto bodies = fetchAll(config, widgetID,
                                 {QStringLiteral("/intel/analytics/data?interval=") + range,
                                  QStringLiteral("/intel/analytics/hourly-distribution")},
                                 {QStringLiteral("timeline"), QStringLiteral("hourly activity")});
    BrenitTimelineSnapshot result;
    if (const QString* error = std::get_if<QString>(&bodies)) {
        result = failed<BrenitTimelineSnapshot>(*error);
    } else {
        const auto& b = std::get<std::vector<QByteArray>>(bodies);
        if (auto snapshot = timeline(b[0], b[1], range, QDateTime::currentDateTimeUtc()))
            return *snapshot;
        result = failed<BrenitTimelineSnapshot>(
            QStringLiteral("Unable to decode Brenit timeline response"));
    }
    // On success timeline has set the range itself; failed leaves it at its default, so both
    // failure branches get it here.
    result.range = range;
    return result;
}

} // namespace BrenitService

/*
 * Asks two pollen providers for a current reading and reduces either answer to one PollenSnapshot.
 * Each fetch builds a URL, sends a blocking request, decodes the JSON into the small structs below
 * and picks the one entry to show. An answer that decodes but holds no usable number gives
 * nothing, while errors thrown by the download or the decoding pass through to the caller. The two
 * fetches share only the timeout and keep no state between calls.
 */
#include "PollenService.h"

#include "model/JsonCoder.h"
#include "services/DecimalText.h"
#include "services/Net.h"
#include "services/PollenSettings.h"
#include "services/ServiceHosts.h"

#include <QStringList>
#include <QUrlQuery>

#include <vector>

using namespace std::chrono_literals;

namespace {

// Neither provider is quick; the session's own limits still apply.
constexpr std::chrono::milliseconds providerTimeout = 60s;

namespace ambee {

// A type without a count cannot be picked in fetch, whatever its risk says.
struct Counts {
    std::optional<double> grass;
    std::optional<double> tree;
    std::optional<double> weed;

    template <class V> void codec(V& v)
    {
        v.field("grass_pollen", grass);
        v.field("tree_pollen", tree);
        v.field("weed_pollen", weed);
    }
};

// Text for the same three types under the same keys as the counts; only the winning type's text is
// used.
struct Risks {
    std::optional<QString> grass;
    std::optional<QString> tree;
    std::optional<QString> weed;

    template <class V> void codec(V& v)
    {
        v.field("grass_pollen", grass);
        v.field("tree_pollen", tree);
        v.field("weed_pollen", weed);
    }
};

struct Item {
    std::optional<Counts> count;
    std::optional<Risks> risk;

    template <class V> void codec(V& v)
    {
        v.field("Count", count);
        v.field("Risk", risk);
    }
};

struct Response {
    std::optional<std::vector<Item>> data;

    template <class V> void codec(V& v) { v.field("data", data); }
};

} // namespace ambee

namespace pollenCom {

struct Trigger {
    std::optional<QString> name;

    template <class V> void codec(V& v) { v.field("Name", name); }
};

// Only the index is essential to a reading: without a type the period can still serve as the
// fallback, and without triggers a general name is used.
struct Period {
    std::optional<std::vector<Trigger>> triggers;
    std::optional<QString> type;
    std::optional<double> index;

    template <class V> void codec(V& v)
    {
        v.field("Triggers", triggers);
        v.field("Type", type);
        v.field("Index", index);
    }
};

struct Location {
    std::optional<std::vector<Period>> periods;

    template <class V> void codec(V& v) { v.field("periods", periods); }
};

struct Response {
    std::optional<Location> location;

    template <class V> void codec(V& v) { v.field("Location", location); }
};

} // namespace pollenCom

} // namespace

// Reports the one type with the highest count in the first item of the answer.
std::optional<PollenSnapshot> AmbeePollenService::fetch(double latitude, double longitude,
                                                        const QString& key)
{
    QUrl url =
        ServiceHosts::url(QStringLiteral("ambee"), QStringLiteral("https://api.ambeedata.com"),
                          QStringLiteral("/latest/pollen/by-lat-lng"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lat"), DecimalText::shortest(latitude));
    query.addQueryItem(QStringLiteral("lng"), DecimalText::shortest(longitude));
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;

    Net::Request request(url);
    request.timeout = providerTimeout;
    request.setHeader("x-api-key", key.toUtf8());
    request.setHeader("Content-type", "application/json");
    const auto response = json::decodeBytes<ambee::Response>(Net::data(request));

    if (!response.data || response.data->empty())
        return std::nullopt;
    const ambee::Item& item = response.data->front();
    // A missing Count object becomes three empty counts, so no candidate wins and the result is
    // nothing. A missing Risk object costs only the level text.
    const ambee::Counts counts = item.count.value_or(ambee::Counts{});
    const ambee::Risks risks = item.risk.value_or(ambee::Risks{});

    struct Candidate {
        const char* name;
        std::optional<double> count;
        std::optional<QString> risk;
    };
    const Candidate candidates[] = {
        {PollenSnapshot::ambeeTypes[0], counts.grass, risks.grass},
        {PollenSnapshot::ambeeTypes[1], counts.tree, risks.tree},
        {PollenSnapshot::ambeeTypes[2], counts.weed, risks.weed},
    };
    // Points into the local array above. The first type that has a count is taken even at 0, so
    // all-zero counts still give a reading; counts of 12, 30 and 30 pick the second type.
    const Candidate* best = nullptr;
    for (const Candidate& candidate : candidates) {
        // Strictly larger only: on equal counts the earlier type wins.
        if (candidate.count && (!best || *candidate.count > *best->count))
            best = &candidate;
    }
    if (!best)
        return std::nullopt;

    PollenSnapshot reading;
    reading.source = PollenSource::ambee;
    reading.value = *best->count;
    reading.unit = QString::fromUtf8(PollenSnapshot::countUnit);
    reading.name = QString::fromLatin1(best->name);
    reading.level = best->risk.value_or(QStringLiteral("Unknown"));
    return reading;
}

// Reports one forecast period, with its triggers joined into the name.
std::optional<PollenSnapshot> PollenComService::fetch(const QString& zip)
{
    const QString digits = PollenSettings::numericCharacters(zip);
    // Counts code points rather than UTF-16 units, so a character stored as a surrogate pair
    // counts once. A wrong length ends here, before any request is made.
    if (digits.toUcs4().size() != 5)
        return std::nullopt;

    const QString base = ServiceHosts::baseUrl(QStringLiteral("pollenCom"),
                                               QStringLiteral("https://www.pollen.com"));
    const QUrl url =
        ServiceHosts::url(QStringLiteral("pollenCom"), QStringLiteral("https://www.pollen.com"),
                          QStringLiteral("/api/forecast/current/pollen/") +
                              QString::fromLatin1(QUrl::toPercentEncoding(digits)));
    if (!url.isValid())
        return std::nullopt;
    // The site's home page, on the host the API is reached at.
    QUrl home(base);
    // Replacing the path and clearing query and fragment leaves scheme, host and port as the base
    // URL has them.
    home.setPath(QStringLiteral("/"));
    home.setQuery(QString());
    home.setFragment(QString());

    Net::Request request(url);
    request.timeout = providerTimeout;
    request.setHeader("Referer", home.toEncoded());
    request.setHeader("Accept", "application/json");
    const auto response = json::decodeBytes<pollenCom::Response>(Net::data(request));

    if (!response.location || !response.location->periods || response.location->periods->empty())
        return std::nullopt;
    const std::vector<pollenCom::Period>& periods = *response.location->periods;
    // The first period is the fallback when none is typed "Today"; the check above guarantees that
    // it exists. The pointer refers into response, which lives until the return.
    const pollenCom::Period* period = &periods.front();
    for (const pollenCom::Period& candidate : periods) {
        if (candidate.type == QStringLiteral("Today")) {
            period = &candidate;
            break;
        }
    }
    // No other period is tried when the chosen one lacks an index.
    if (!period->index)
        return std::nullopt;

    // Missing triggers act as an empty list, and unnamed ones are skipped so that the joined name
    // has no empty parts: "Oak", "" and "Birch" give two names around one dot.
    QStringList names;
    for (const pollenCom::Trigger& trigger :
         period->triggers.value_or(std::vector<pollenCom::Trigger>{})) {
        if (trigger.name && !trigger.name->isEmpty())
            names << *trigger.name;
    }

    PollenSnapshot reading;
    reading.source = PollenSource::pollenCom;
    reading.value = *period->index;
    reading.unit = QString::fromLatin1(PollenSnapshot::indexUnit);
    reading.name =
        names.isEmpty() ? QStringLiteral("Pollen") : names.join(QStringLiteral(" \u00b7 "));
    // The level is worked out from the index itself, unlike the other provider's, which is taken
    // from its answer.
    reading.level = PollenSnapshot::indexLevel(*period->index);
    reading.detail = QString::fromUtf8(PollenSnapshot::indexDetail);
    return reading;
}

/*
 * Builds an aurora snapshot for a place from three space-weather documents and the cloud cover of
 * a forecast. fetch() gathers the four in parallel and hands each body to a parser of its own,
 * which reduces it to one reading. The space-weather documents are required, so a failure in any
 * of them ends the fetch, while missing cloud data only costs that reading. The parsers keep no
 * state and can be called on a body alone.
 */
#include "AuroraService.h"

#include "model/JsonArrayCut.h"
#include "model/JsonCoder.h"
#include "services/OpenMeteoCache.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QUrlQuery>

#include <cmath>
#include <future>
#include <limits>

namespace {

// An entry may carry either reading or none, so both are optional; latestKp prefers kpIndex.
struct KpEntry {
    QString timeTag;
    std::optional<double> kpIndex;
    std::optional<double> estimatedKp;

    template <class V> void codec(V& v)
    {
        v.field("time_tag", timeTag);
        v.field("kp_index", kpIndex);
        v.field("estimated_kp", estimatedKp);
    }
};

struct WindEntry {
    QString timeTag;
    std::optional<double> speed;
    std::optional<double> density;
    std::optional<bool> active;

    template <class V> void codec(V& v)
    {
        v.field("time_tag", timeTag);
        v.field("proton_speed", speed);
        v.field("proton_density", density);
        v.field("active", active);
    }
};

// Each row is read by probability() as longitude, latitude and value, in that order.
struct Ovation {
    std::vector<std::vector<double>> coordinates;

    template <class V> void codec(V& v) { v.field("coordinates", coordinates); }
};

struct CloudResponse {
    struct Current {
        std::optional<qint64> cloudCover;

        template <class V> void codec(V& v) { v.field("cloud_cover", cloudCover); }
    };
    Current current;

    template <class V> void codec(V& v) { v.field("current", current); }
};

QUrl spaceWeather(const QString& path)
{
    return ServiceHosts::url(QStringLiteral("swpcProducts"),
                             QStringLiteral("https://services.swpc.noaa.gov"), path);
}

} // namespace

QUrl AuroraService::kpUrl()
{
    return spaceWeather(QStringLiteral("/json/planetary_k_index_1m.json"));
}

QUrl AuroraService::windUrl()
{
    return spaceWeather(QStringLiteral("/json/rtsw/rtsw_wind_1m.json"));
}

QUrl AuroraService::gridUrl()
{
    return spaceWeather(QStringLiteral("/json/ovation_aurora_latest.json"));
}

QUrl AuroraService::cloudUrl(const Place& place)
{
    auto [url, query] = SkyFeed::openMeteoForecast(place.latitude, place.longitude);
    query.addQueryItem(QStringLiteral("current"), QStringLiteral("cloud_cover"));
    query.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    url.setQuery(query);
    return url;
}

// Reads forward and lets later entries overwrite earlier ones, so the last one with a reading
// wins. With 3.33, then only an estimate of 3.67, then an entry with neither, the result is 3.67.
// A list without readings gives 0.
double AuroraService::latestKp(const QByteArray& body)
{
    const auto entries =
        json::decodeBytes<std::vector<KpEntry>>(json::keepLastItems(body, maxListEntries));
    double kp = 0;
    for (const KpEntry& e : entries) {
        if (e.kpIndex)
            kp = *e.kpIndex;
        else if (e.estimatedKp)
            kp = *e.estimatedKp;
    }
    return kp;
}

AuroraService::Wind AuroraService::latestWind(const QByteArray& body)
{
    const auto entries =
        json::decodeBytes<std::vector<WindEntry>>(json::keepLastItems(body, maxListEntries));
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // Speed and density must come from the same entry, so one with only half of the pair is
        // passed over. An entry that does not say whether it is active counts as active.
        if (it->active.value_or(true) && it->speed && it->density)
            return {*it->speed, *it->density};
    }
    return {};
}

// Takes the value of the grid row nearest to the place. Distances are only compared with each
// other, so the square root is left out; of two equally near rows the first wins, and without a
// usable row the result is 0.
qint64 AuroraService::probability(const Place& place, const std::vector<std::vector<double>>& rows)
{
    // Brings western longitudes onto the 0 to 360 scale used for the rows: -150 becomes 210.
    const double lon = place.longitude < 0 ? place.longitude + 360 : place.longitude;
    double best = std::numeric_limits<double>::max();
    double value = 0;
    const std::size_t count = std::min(rows.size(), maxGridRows);
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<double>& row = rows[i];
        if (row.size() < 3)
            continue;
        double dLon = std::fabs(row[0] - lon);
        // Goes round the circle the shorter way: from 359 to 0 is 1 degree, not 359. Without this,
        // places just west of the zero meridian would miss their nearest rows.
        dLon = std::min(dLon, 360 - dLon);
        const double dLat = row[1] - place.latitude;
        const double distance = dLat * dLat + dLon * dLon;
        if (distance < best) {
            best = distance;
            value = row[2];
        }
    }
    return SkyFeed::roundedClamped(value, 0, 100);
}

qint64 AuroraService::gridProbability(const Place& place, const QByteArray& body)
{
    // Rows past those probability() looks at are not read.
    return probability(place, json::decodeBytesCut<Ovation>(body, maxGridRows).coordinates);
}

// An unreadable body and an answer without a reading both count as 0, so no parse error leaves
// this method.
qint64 AuroraService::cloudCover(const QByteArray& body)
{
    try {
        // Only the current reading is used: any list in the answer is cut to one entry.
        return json::decodeBytesCut<CloudResponse>(body, 1).current.cloudCover.value_or(0);
    } catch (const std::exception&) {
        return 0;
    }
}

AuroraSnapshot AuroraService::fetch(const Place& place, const SkyFeed::Clock& clock)
{
    // Checked before the thread starts, so that an unusable address costs no request.
    const QUrl cloud = cloudUrl(place);
    if (!cloud.isValid())
        throw ServiceError::parse();
    // The forecast comes through the shared cache on a thread of its own while Net fetches
    // the three space-weather documents together. Both end within Net's time limits.
    std::future<qint64> clouds = std::async(std::launch::async, [cloud] {
        return OpenMeteoCache::readShared(cloud, std::chrono::duration<double>(cloudCacheSeconds),
                                          &AuroraService::cloudCover);
    });
    const Net::Session session = SkyFeed::session(SkyFeed::maxDocumentBytes);
    // The results come back in the order of the requests: 0 is Kp, 1 is wind and 2 is the grid.
    // The parsing below goes by these positions.
    const std::vector<Net::Result> results = Net::dataAll(
        {Net::Request(kpUrl()), Net::Request(windUrl()), Net::Request(gridUrl())}, session);
    qint64 cover = 0;
    try {
        // Waits for the forecast thread and rethrows what it threw. The catch keeps that apart
        // from the space-weather errors, which are let through below.
        cover = clouds.get();
    } catch (const std::exception&) {
        // No cloud data: the cover reads 0.
    }
    for (const Net::Result& result : results)
        result.value(); // rethrows the first failure, in the order asked

    // Reached only when all three documents arrived. A parser that throws from here on still ends
    // the fetch without a snapshot.
    AuroraSnapshot s;
    s.placeName = place.name;
    s.lookDirection = AuroraSnapshot::lookDirectionFor(place.latitude);
    s.kp = latestKp(results[0].body);
    const Wind wind = latestWind(results[1].body);
    s.windSpeed = wind.speed;
    s.density = wind.density;
    s.probability = gridProbability(place, results[2].body);
    s.cloudCover = cover;
    s.updated = SkyFeed::now(clock);
    return s;
}

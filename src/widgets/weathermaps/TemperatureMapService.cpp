/*
 * Builds the temperature map snapshot from two sources: a WMS picture of air temperatures and one
 * Open-Meteo reading per city. fetch limits the city list, derives the map box from it, then reads
 * the samples on a worker pool while the calling thread downloads the picture. The picture is
 * required and its failure is thrown; the samples are optional and fall back to the last good
 * values, then to an empty list. Those last values sit in a process-wide cache guarded by a mutex,
 * since fetches may overlap on several threads. The city catalog is a separate table, sorted once
 * on first use.
 */
#include "TemperatureMapService.h"

#include "model/JsonArrayCut.h"
#include "platform/ImageTools.h"
#include "services/DecimalText.h"
#include "services/Net.h"
#include "services/OpenMeteoCache.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"
#include "services/WorkerPools.h"

#include <QCollator>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>

namespace {

const QString wmsService = QStringLiteral("geoMetWms");
const QString wmsDefault = QStringLiteral("https://geo.weather.gc.ca");
const QString forecastService = QStringLiteral("openMeteoForecast");
const QString forecastDefault = QStringLiteral("https://api.open-meteo.com");

// Twelve minutes, handed to the shared reader as the age up to which an answer counts as fresh.
constexpr std::chrono::seconds sampleFreshness{720};

// Short name that keeps the catalog table below readable.
constexpr auto city = &TemperatureMapCity::named;

// The last good city values per request, with the time they were fetched.
struct SampleCache {
    struct Entry {
        QString key;
        std::vector<TemperatureMapPoint> points;
        QDateTime fetched;
    };
    // Guards entries. Every access takes it, including the reset for tests.
    std::mutex lock;
    std::list<Entry> entries; // least recently used first

    std::optional<Entry> find(const QString& key)
    {
        std::lock_guard guard(lock);
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->key == key) {
                // A hit moves to the back, which marks it as most recently used. splice relinks
                // the node without copying it, and the entry returned is a copy made while the
                // lock is still held.
                entries.splice(entries.end(), entries, it);
                return entries.back();
            }
        }
        return std::nullopt;
    }
    void store(const QString& key, const std::vector<TemperatureMapPoint>& points,
               const QDateTime& fetched)
    {
        std::lock_guard guard(lock);
        // Dropping the old entry first keeps each key unique and puts the renewed one at the back,
        // the end that is evicted last.
        entries.remove_if([&key](const Entry& e) { return e.key == key; });
        entries.push_back({key, points, fetched});
        // Eviction takes the front, the entry that has gone unused the longest.
        while (entries.size() > TemperatureMapService::sampleCacheLimit)
            entries.pop_front();
    }
};

SampleCache& sampleCache()
{
    // Created on first use; C++ makes that initialization happen once even when several threads
    // arrive together.
    static SampleCache cache;
    return cache;
}

QString metricName(TemperatureMetric metric)
{
    switch (metric) {
    case TemperatureMetric::high:
        return QStringLiteral("high");
    case TemperatureMetric::current:
        return QStringLiteral("current");
    case TemperatureMetric::low:
        break;
    }
    // Low is returned after the switch, so that every path returns a value while the switch still
    // names each metric.
    return QStringLiteral("low");
}

bool inside(const TemperatureMapCity& c, const TemperatureMapBounds& b)
{
    // NaN fails every comparison, so a coordinate that is not a number counts as outside.
    return c.latitude >= b.minLat && c.latitude <= b.maxLat && c.longitude >= b.minLon &&
           c.longitude <= b.maxLon;
}

// Shifts [low, high] into [limitLow, limitHigh] keeping its span, then clamps.
void shiftInto(double& low, double& high, double limitLow, double limitHigh)
{
    // With limits -180 and 180, the range 161.7633 to 187.7633 becomes 154 to 180. A range wider
    // than the limits cannot fit: the second step then pushes low below limitLow again, which is
    // why fittingBounds still clamps the result.
    if (low < limitLow) {
        high += limitLow - low;
        low = limitLow;
    }
    if (high > limitHigh) {
        low -= high - limitHigh;
        high = limitHigh;
    }
}

// City values with the time they were fetched, which is older than the current call when they come
// from the cache.
struct SampleFetch {
    std::vector<TemperatureMapPoint> points;
    QDateTime fetched;
};

// Failures of the request do not leave this function as exceptions. It tries the network first,
// then the cache under the same key, and finally returns an empty list stamped with the current
// time.
SampleFetch fetchSamplePoints(const std::vector<TemperatureMapCity>& cities,
                              TemperatureMetric metric, bool celsius, const QString& key)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (cities.empty())
        return {{}, now};
    std::optional<std::vector<TemperatureMapPoint>> points;
    QDateTime answered;
    // An invalid address, which sampleUrl returns for a coordinate that is not finite, skips the
    // request and goes on to the cache.
    const QUrl url = TemperatureMapService::sampleUrl(cities, celsius);
    if (url.isValid()) {
        try {
            points = OpenMeteoCache::readShared(
                url, sampleFreshness, [&](const QByteArray& body, const QDateTime& at) {
                    // The time of the answer is passed only to this callback, so it is carried out
                    // through the captured variable.
                    answered = at;
                    return TemperatureMapService::parseSamples(body, cities, metric);
                });
        } catch (const std::exception&) {
            points.reset(); // a failed request counts as a fetch without values
        }
    }
    // Only an answer with at least one value replaces the cached one. An empty result would
    // otherwise wipe out good values that can still be shown.
    if (points && !points->empty()) {
        const QDateTime fetched = OpenMeteoCache::answerTime(answered, now);
        sampleCache().store(key, *points, fetched);
        return {*points, fetched};
    }
    // The cached time is returned along with the points, so the snapshot shows their real age and
    // not the time of this attempt.
    if (const auto cached = sampleCache().find(key))
        return {cached->points, cached->fetched};
    return {{}, now};
}

// Downloads the picture or throws; unlike the samples it has no fallback here.
QByteArray fetchHeatmapData(TemperatureMetric metric, const TemperatureMapBounds& box)
{
    const QUrl url = TemperatureMapService::heatmapUrl(metric, box);
    if (!url.isValid())
        throw ServiceError::parse();
    Net::Session session = Net::session();
    // Limits the reply to 8 MiB (8,388,608 bytes) for this request's session.
    session.maxBodyBytes = 8 * 1024 * 1024;
    const QByteArray body = Net::data(Net::Request(url), session);
    // The picture replaces the cached one, so it must be a whole PNG: a reply cut short in
    // transfer still starts like one.
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // The cheap checks of length and signature come first, so the full decode runs only on data
    // that at least starts as a PNG.
    if (body.size() <= 8 || !body.startsWith(signature) || !ImageTools::decodesWhole(body))
        throw ServiceError::parse();
    return body;
}

} // namespace

// The values are in the order minimum latitude, maximum latitude, minimum longitude, maximum
// longitude, in degrees. fetch compares its box with this one to choose the title, so the box also
// decides when a map counts as the plain region.
TemperatureMapBounds TemperatureMapService::defaultBounds(TemperatureRegion region)
{
    switch (region) {
    case TemperatureRegion::usa:
        return {16, 56, -127, -65};
    case TemperatureRegion::europe:
        return {34, 64, -12, 36};
    case TemperatureRegion::africa:
        break;
    }
    return {-38, 38, -35, 80};
}

QString TemperatureMapService::regionTitle(TemperatureRegion region)
{
    switch (region) {
    case TemperatureRegion::usa:
        return QStringLiteral("USA");
    case TemperatureRegion::europe:
        return QStringLiteral("Europe");
    case TemperatureRegion::africa:
        break;
    }
    return QStringLiteral("Africa");
}

const std::vector<TemperatureMapCity>& TemperatureMapService::sampleCities(TemperatureRegion region)
{
    return TemperatureMapConfig::builtInCities(region);
}

// Chooses between the fixed box of the region and one fitted to the cities. An empty list keeps
// the region's box, because all_of is true for no elements.
TemperatureMapBounds TemperatureMapService::bounds(TemperatureRegion region,
                                                   const std::vector<TemperatureMapCity>& cities)
{
    // Only the cities that can be shown count; one beyond the limit must not stretch the map.
    const std::vector<TemperatureMapCity> counted(
        cities.begin(), cities.begin() + std::ptrdiff_t(std::min(cities.size(), maxCities)));
    const TemperatureMapBounds box = defaultBounds(region);
    if (std::all_of(counted.begin(), counted.end(),
                    [&box](const TemperatureMapCity& c) { return inside(c, box); }))
        return box;
    // One city outside is enough to drop the region's box. The new box follows the cities alone,
    // so it may leave out parts of the region.
    return fittingBounds(counted);
}

// Builds the box in four steps: extent, padding, minimum size, then a move back inside the limits.
// Honolulu alone (21.3069, -157.8583) is padded to 6 by 8 degrees, then widened to the minimum of
// 18 by 26, giving latitudes 12.3069 to 30.3069 and longitudes -170.8583 to -144.8583.
TemperatureMapBounds
TemperatureMapService::fittingBounds(const std::vector<TemperatureMapCity>& cities)
{
    if (cities.empty())
        return defaultBounds(TemperatureRegion::usa);
    double minLat = cities.front().latitude, maxLat = minLat;
    double minLon = cities.front().longitude, maxLon = minLon;
    for (const TemperatureMapCity& c : cities) {
        minLat = std::min(minLat, c.latitude);
        maxLat = std::max(maxLat, c.latitude);
        minLon = std::min(minLon, c.longitude);
        maxLon = std::max(maxLon, c.longitude);
    }
    // Padding is a share of the extent with a fixed minimum, so a single city, whose extent is
    // zero, still gets room around it. A latitude extent of 10 degrees gives 1.8, which is raised
    // to 3; one of 30 gives 5.4.
    const double latPad = std::max(0.18 * (maxLat - minLat), 3.0);
    const double lonPad = std::max(0.12 * (maxLon - minLon), 4.0);
    minLat -= latPad, maxLat += latPad, minLon -= lonPad, maxLon += lonPad;
    // Widening around the middle keeps the cities centred.
    if (maxLat - minLat < 18) {
        const double mid = (minLat + maxLat) / 2;
        minLat = mid - 9, maxLat = mid + 9;
    }
    if (maxLon - minLon < 26) {
        const double mid = (minLon + maxLon) / 2;
        minLon = mid - 13, maxLon = mid + 13;
    }
    // Moving comes before clamping so that a box near the edge keeps its size. Auckland alone
    // spans 161.7633 to 187.7633 and is moved to 154 to 180; clamping at once would have cut it to
    // about 18 degrees.
    shiftInto(minLon, maxLon, -180, 180);
    shiftInto(minLat, maxLat, -85, 85);
    // Matters for boxes wider than the limits. Honolulu with Auckland is padded to more than 360
    // degrees of longitude and ends as -180 to 180; the box does not wrap across the date line.
    return {std::max(minLat, -85.0), std::min(maxLat, 85.0), std::max(minLon, -180.0),
            std::min(maxLon, 180.0)};
}

// Returns an empty, invalid address when the box has no finite proportions; fetchHeatmapData turns
// that into a parse error.
QUrl TemperatureMapService::heatmapUrl(TemperatureMetric metric, const TemperatureMapBounds& b)
{
    QString layer;
    switch (metric) {
    case TemperatureMetric::high:
        layer = QStringLiteral("GDPS_15km_AirTemp-Max_2m");
        break;
    case TemperatureMetric::low:
        layer = QStringLiteral("GDPS_15km_AirTemp-Min_2m");
        break;
    case TemperatureMetric::current:
        // The RDPS layer is used only when the whole box lies within latitudes 10 to 75 and
        // longitudes -135 to -40. The default USA box (16 to 56, -127 to -65) does; those of
        // Europe and Africa do not and take the GDPS layer.
        layer = b.minLat >= 10 && b.maxLat <= 75 && b.minLon >= -135 && b.maxLon <= -40
                    ? QStringLiteral("RDPS_10km_AirTemp_2m")
                    : QStringLiteral("GDPS_15km_AirTemp_2m");
        break;
    }
    // The height follows from the fixed width of 1200 so that a degree has the same length both
    // ways: the USA box, 40 by 62 degrees, gives 774. The lower limit on the divisor prevents a
    // division by zero.
    const double h = 1200 * (b.maxLat - b.minLat) / std::max(b.maxLon - b.minLon, 0.001);
    // Must come before llround, whose result is unspecified for a NaN or infinite value.
    if (!std::isfinite(h))
        return {};
    // A very flat box still gets a picture 200 pixels high.
    const qint64 height = std::max<qint64>(200, std::llround(h));
    QUrl url = ServiceHosts::url(wmsService, wmsDefault, QStringLiteral("/geomet"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("SERVICE"), QStringLiteral("WMS"));
    query.addQueryItem(QStringLiteral("VERSION"), QStringLiteral("1.3.0"));
    query.addQueryItem(QStringLiteral("REQUEST"), QStringLiteral("GetMap"));
    query.addQueryItem(QStringLiteral("FORMAT"), QStringLiteral("image/png"));
    query.addQueryItem(QStringLiteral("TRANSPARENT"), QStringLiteral("TRUE"));
    query.addQueryItem(QStringLiteral("LAYERS"), layer);
    query.addQueryItem(QStringLiteral("STYLES"), QStringLiteral("Temperature_-25to45C_Dis"));
    query.addQueryItem(QStringLiteral("CRS"), QStringLiteral("EPSG:4326"));
    // WMS 1.3.0 puts the latitude first for EPSG:4326.
    query.addQueryItem(QStringLiteral("BBOX"),
                       QStringList{DecimalText::shortest(b.minLat), DecimalText::shortest(b.minLon),
                                   DecimalText::shortest(b.maxLat), DecimalText::shortest(b.maxLon)}
                           .join(QLatin1Char(',')));
    // Must stay equal to the 1200 in the height formula, or the picture is stretched.
    query.addQueryItem(QStringLiteral("WIDTH"), QStringLiteral("1200"));
    query.addQueryItem(QStringLiteral("HEIGHT"), QString::number(height));
    url.setQuery(query);
    return url;
}

// Asks for all cities in one request. The two coordinate lists run in parallel and the answers
// come back in the same order, which parseSamples uses to match values to cities.
QUrl TemperatureMapService::sampleUrl(const std::vector<TemperatureMapCity>& cities, bool celsius)
{
    QStringList latitudes, longitudes;
    for (const TemperatureMapCity& c : cities) {
        // One coordinate that is not finite voids the whole request, since leaving the city out
        // would shift the positions of those after it.
        if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude))
            return {};
        latitudes.push_back(QString::number(c.latitude, 'f', 4));
        longitudes.push_back(QString::number(c.longitude, 'f', 4));
    }
    QUrl url = ServiceHosts::url(forecastService, forecastDefault, QStringLiteral("/v1/forecast"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), latitudes.join(QLatin1Char(',')));
    query.addQueryItem(QStringLiteral("longitude"), longitudes.join(QLatin1Char(',')));
    // Current, highest and lowest values are all requested whatever the metric, so the address is
    // the same for the three; the metric is applied when the answer is parsed.
    query.addQueryItem(QStringLiteral("current"), QStringLiteral("temperature_2m"));
    query.addQueryItem(QStringLiteral("daily"),
                       QStringLiteral("temperature_2m_max,temperature_2m_min"));
    // Gives each city its own time zone, so the daily high and low belong to the local day there.
    query.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    // With a single forecast day, the first element of each daily list is today's value.
    query.addQueryItem(QStringLiteral("forecast_days"), QStringLiteral("1"));
    // The provider converts the unit, so values are used as they arrive. A change of unit
    // therefore needs a new request.
    query.addQueryItem(QStringLiteral("temperature_unit"),
                       celsius ? QStringLiteral("celsius") : QStringLiteral("fahrenheit"));
    url.setQuery(query);
    return url;
}

// Paris alone with highs in Celsius gives "Paris|48.8566|2.3522-high-c". The metric is part of the
// key, unlike in the address, because the cache holds values already picked for one metric. The
// order of the cities counts as well.
QString TemperatureMapService::cacheKey(const std::vector<TemperatureMapCity>& cities,
                                        TemperatureMetric metric, bool celsius)
{
    QStringList parts;
    for (const TemperatureMapCity& c : cities)
        parts.push_back(c.name + QLatin1Char('|') + QString::number(c.latitude, 'f', 4) +
                        QLatin1Char('|') + QString::number(c.longitude, 'f', 4));
    return parts.join(QLatin1Char(',')) + QLatin1Char('-') + metricName(metric) + QLatin1Char('-') +
           (celsius ? QLatin1Char('c') : QLatin1Char('f'));
}

// Cuts the arrays of the document down before it is parsed in full. Throws json::DecodeError for a
// body it cannot read, which parseSamples catches.
QByteArray TemperatureMapService::readPart(const QByteArray& body)
{
    return json::cutArrays(body, maxCities);
}

// Returns nullopt for a document that does not read and a list, possibly empty, for one that does.
// fetchSamplePoints treats both the empty list and nullopt as a reason to use the cache.
std::optional<std::vector<TemperatureMapPoint>> TemperatureMapService::parseSamples(
    const QByteArray& body, const std::vector<TemperatureMapCity>& cities, TemperatureMetric metric)
{
    QByteArray part;
    try {
        part = readPart(body);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(part, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    QJsonArray answers;
    if (document.isArray())
        answers = document.array();
    else if (document.isObject())
        answers.append(document.object()); // the provider's answer for a single coordinate
    else
        return std::nullopt;

    const auto first = [](const QJsonObject& daily, const char* key) -> std::optional<double> {
        const QJsonValue list = daily.value(QLatin1String(key));
        if (!list.isArray() || list.toArray().isEmpty() || !list.toArray().first().isDouble())
            return std::nullopt;
        return list.toArray().first().toDouble();
    };
    std::vector<TemperatureMapPoint> points;
    // Guards both sides: extra answers are ignored, and cities without an answer get no point.
    const std::size_t count = std::min<std::size_t>(std::size_t(answers.size()), cities.size());
    for (std::size_t i = 0; i < count; ++i) {
        // An element that is not an object makes the whole answer unusable, while a missing value
        // further down costs only its own city.
        if (!answers[qsizetype(i)].isObject())
            return std::nullopt;
        const QJsonObject answer = answers[qsizetype(i)].toObject();
        std::optional<double> value;
        if (metric == TemperatureMetric::current) {
            // Missing levels need no checks of their own: toObject gives an empty object for them,
            // and the value looked up in it is undefined, not a number.
            const QJsonValue t = answer.value(QLatin1String("current"))
                                     .toObject()
                                     .value(QLatin1String("temperature_2m"));
            if (t.isDouble())
                value = t.toDouble();
        } else {
            const QJsonObject daily = answer.value(QLatin1String("daily")).toObject();
            value = first(daily, metric == TemperatureMetric::high ? "temperature_2m_max"
                                                                   : "temperature_2m_min");
        }
        // Skipping a city does not disturb the others, because each point takes its name and
        // position from cities[i] and not from its place in the result.
        if (!value || !std::isfinite(*value))
            continue;
        points.push_back({cities[i].name, cities[i].latitude, cities[i].longitude, *value});
    }
    return points;
}

// Blocks until both requests are done, so it must not run on the user interface thread. Throws
// when the picture fails; missing samples only leave the list of points empty or older.
TemperatureMapSnapshot
TemperatureMapService::fetch(TemperatureRegion region, TemperatureMetric metric, bool celsius,
                             const std::optional<std::vector<TemperatureMapCity>>& cities)
{
    std::vector<TemperatureMapCity> chosen;
    // An empty list is treated like an absent one and selects the region's built-in cities.
    if (cities && !cities->empty())
        chosen.assign(cities->begin(),
                      cities->begin() + std::ptrdiff_t(std::min(cities->size(), maxCities)));
    else
        chosen = sampleCities(region);
    const TemperatureMapBounds box = bounds(region, chosen);
    // The title depends on the box, not on the list: the user's own cities keep the title "Europe"
    // as long as all of them lie inside Europe's box.
    const QString title =
        box == defaultBounds(region) ? regionTitle(region) : QStringLiteral("Custom");
    const QString key = cacheKey(chosen, metric, celsius);

    // Both requests run at once; the heat map decides whether the fetch succeeds.
    // The samples wait on the network: not on Qt's shared pool, which the image code needs.
    QFuture<SampleFetch> samples =
        QtConcurrent::run(&WorkerPools::blocking(), [chosen, metric, celsius, key] {
            return fetchSamplePoints(chosen, metric, celsius, key);
        });
    QByteArray heat;
    try {
        heat = fetchHeatmapData(metric, box);
    } catch (...) {
        // Destroying a QFuture neither cancels nor waits for its task. Waiting here means that no
        // sample request is still running when the error reaches the caller.
        samples.waitForFinished();
        throw;
    }
    // Blocks until the sample task has finished.
    const SampleFetch values = samples.result();

    TemperatureMapSnapshot snapshot;
    snapshot.region = region;
    snapshot.metric = metric;
    snapshot.celsius = celsius;
    snapshot.points = values.points;
    // The time belongs to the city values, not the picture: a new picture shown with cached values
    // carries the older time.
    snapshot.updated = values.fetched;
    snapshot.imageData = heat;
    snapshot.bounds = box;
    snapshot.areaTitle = title;
    return snapshot;
}

// The lambda runs on the first call only, and later calls return the same list, so the reference
// stays valid for the rest of the program. The table may be extended in any order, as it is sorted
// before use.
const std::vector<TemperatureMapCity>& TemperatureMapService::catalog()
{
    static const std::vector<TemperatureMapCity> sorted = [] {
        // clang-format off
        std::vector<TemperatureMapCity> all{
            city("Anchorage", 61.2181, -149.9003),
            city("Atlanta", 33.749, -84.388),
            city("Austin", 30.2672, -97.7431),
            city("Boston", 42.3601, -71.0589),
            city("Chicago", 41.8781, -87.6298),
            city("Columbus", 39.9612, -82.9988),
            city("Dallas", 32.7767, -96.797),
            city("Denver", 39.7392, -104.9903),
            city("Detroit", 42.3314, -83.0458),
            city("Honolulu", 21.3069, -157.8583),
            city("Houston", 29.7604, -95.3698),
            city("Kansas City", 39.0997, -94.5786),
            city("Las Vegas", 36.1699, -115.1398),
            city("Los Angeles", 34.0522, -118.2437),
            city("Miami", 25.7617, -80.1918),
            city("Minneapolis", 44.9778, -93.265),
            city("New Orleans", 29.9511, -90.0715),
            city("New York", 40.7128, -74.006),
            city("Oklahoma City", 35.4676, -97.5164),
            city("Philadelphia", 39.9526, -75.1652),
            city("Phoenix", 33.4484, -112.074),
            city("Portland", 45.5152, -122.6784),
            city("Salt Lake City", 40.7608, -111.891),
            city("San Diego", 32.7157, -117.1611),
            city("San Francisco", 37.7749, -122.4194),
            city("Seattle", 47.6062, -122.3321),
            city("St. Louis", 38.627, -90.1994),
            city("Washington", 38.9072, -77.0369),
            city("Buenos Aires", -34.6037, -58.3816),
            city("Calgary", 51.0447, -114.0719),
            city("Caracas", 10.4806, -66.9036),
            city("Edmonton", 53.5461, -113.4938),
            city("Halifax", 44.6488, -63.5752),
            city("Havana", 23.1136, -82.3666),
            city("Lima", -12.0464, -77.0428),
            city("Mexico City", 19.4326, -99.1332),
            city("Monterrey", 25.6866, -100.3161),
            city("Montreal", 45.5019, -73.5674),
            city("Ottawa", 45.4215, -75.6972),
            city("Quito", -0.1807, -78.4678),
            city("Rio de Janeiro", -22.9068, -43.1729),
            city("San Juan", 18.4655, -66.1057),
            city("Santiago", -33.4489, -70.6693),
            city("São Paulo", -23.5505, -46.6333),
            city("Tijuana", 32.5149, -117.0382),
            city("Toronto", 43.6532, -79.3832),
            city("Vancouver", 49.2827, -123.1207),
            city("Winnipeg", 49.8951, -97.1384),
            city("Amsterdam", 52.3676, 4.9041),
            city("Athens", 37.9838, 23.7275),
            city("Barcelona", 41.3874, 2.1686),
            city("Berlin", 52.52, 13.405),
            city("Brussels", 50.8503, 4.3517),
            city("Bucharest", 44.4268, 26.1025),
            city("Budapest", 47.4979, 19.0402),
            city("Copenhagen", 55.6761, 12.5683),
            city("Dublin", 53.3498, -6.2603),
            city("Helsinki", 60.1699, 24.9384),
            city("Istanbul", 41.0082, 28.9784),
            city("Kyiv", 50.4501, 30.5234),
            city("Lisbon", 38.7223, -9.1393),
            city("London", 51.5074, -0.1278),
            city("Madrid", 40.4168, -3.7038),
            city("Milan", 45.4642, 9.19),
            city("Moscow", 55.7558, 37.6173),
            city("Munich", 48.1351, 11.582),
            city("Oslo", 59.9139, 10.7522),
            city("Paris", 48.8566, 2.3522),
            city("Prague", 50.0755, 14.4378),
            city("Reykjavik", 64.1466, -21.9426),
            city("Rome", 41.9028, 12.4964),
            city("Stockholm", 59.3293, 18.0686),
            city("Vienna", 48.2082, 16.3738),
            city("Warsaw", 52.2297, 21.0122),
            city("Zurich", 47.3769, 8.5417),
            city("Abidjan", 5.3599, -4.0083),
            city("Accra", 5.6037, -0.187),
            city("Addis Ababa", 9.032, 38.7469),
            city("Algiers", 36.7538, 3.0588),
            city("Cairo", 30.0444, 31.2357),
            city("Cape Town", -33.9249, 18.4241),
            city("Casablanca", 33.5731, -7.5898),
            city("Dakar", 14.7167, -17.4677),
            city("Dar es Salaam", -6.7924, 39.2083),
            city("Harare", -17.8252, 31.0335),
            city("Johannesburg", -26.2041, 28.0473),
            city("Kampala", 0.3476, 32.5825),
            city("Khartoum", 15.5007, 32.5599),
            city("Kinshasa", -4.4419, 15.2663),
            city("Lagos", 6.5244, 3.3792),
            city("Luanda", -8.839, 13.2894),
            city("Maputo", -25.9692, 32.5732),
            city("Nairobi", -1.2921, 36.8219),
            city("Tunis", 36.8065, 10.1815),
            city("Abu Dhabi", 24.4539, 54.3773),
            city("Amman", 31.9454, 35.9284),
            city("Baghdad", 33.3152, 44.3661),
            city("Beirut", 33.8938, 35.5018),
            city("Doha", 25.2854, 51.531),
            city("Dubai", 25.2048, 55.2708),
            city("Kuwait City", 29.3759, 47.9774),
            city("Muscat", 23.588, 58.3829),
            city("Riyadh", 24.7136, 46.6753),
            city("Tehran", 35.6892, 51.389),
            city("Tel Aviv", 32.0853, 34.7818),
            city("Almaty", 43.222, 76.8512),
            city("Bangkok", 13.7563, 100.5018),
            city("Beijing", 39.9042, 116.4074),
            city("Bengaluru", 12.9716, 77.5946),
            city("Chennai", 13.0827, 80.2707),
            city("Colombo", 6.9271, 79.8612),
            city("Delhi", 28.7041, 77.1025),
            city("Dhaka", 23.8103, 90.4125),
            city("Hanoi", 21.0278, 105.8342),
            city("Ho Chi Minh City", 10.8231, 106.6297),
            city("Hong Kong", 22.3193, 114.1694),
            city("Jakarta", -6.2088, 106.8456),
            city("Karachi", 24.8607, 67.0011),
            city("Kathmandu", 27.7172, 85.324),
            city("Kolkata", 22.5726, 88.3639),
            city("Kuala Lumpur", 3.139, 101.6869),
            city("Lahore", 31.5204, 74.3587),
            city("Manila", 14.5995, 120.9842),
            city("Mumbai", 19.076, 72.8777),
            city("Osaka", 34.6937, 135.5023),
            city("Sapporo", 43.0618, 141.3545),
            city("Seoul", 37.5665, 126.978),
            city("Shanghai", 31.2304, 121.4737),
            city("Singapore", 1.3521, 103.8198),
            city("Taipei", 25.033, 121.5654),
            city("Tashkent", 41.2995, 69.2401),
            city("Tokyo", 35.6762, 139.6503),
            city("Ulaanbaatar", 47.8864, 106.9057),
            city("Auckland", -36.8485, 174.7633),
            city("Brisbane", -27.4698, 153.0251),
            city("Melbourne", -37.8136, 144.9631),
            city("Perth", -31.9523, 115.8613),
            city("Sydney", -33.8688, 151.2093),
            city("Wellington", -41.2865, 174.7762),
        };
        // clang-format on
        QCollator collator;
        // Uses the same comparison as the editor's sortByName, so a city added to a row's options
        // falls into place among these.
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(all.begin(), all.end(),
                         [&collator](const TemperatureMapCity& a, const TemperatureMapCity& b) {
                             return collator.compare(a.name, b.name) < 0;
                         });
        return all;
    }();
    return sorted;
}

void TemperatureMapService::resetCacheForTesting()
{
    // Takes the same lock as find and store, so it can run beside a fetch. It clears only the
    // values kept here and does not touch OpenMeteoCache.
    std::lock_guard guard(sampleCache().lock);
    sampleCache().entries.clear();
}

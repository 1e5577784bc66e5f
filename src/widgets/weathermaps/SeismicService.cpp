/*
 * Downloads the earthquake feed and turns its GeoJSON into a snapshot. Parsing is strict about
 * types but lenient about gaps: a value of the wrong type fails the whole reading with a
 * DecodeError that names its path, while an event lacking its magnitude, time or full coordinates
 * is merely left out. The present and optional helpers draw that line between absent and wrong.
 * parse gets the time and the origin from its caller and uses no network, so the same arguments
 * give the same snapshot.
 */
#include "SeismicService.h"

#include "model/JsonCoder.h"
#include "services/Net.h"
#include "services/ServiceHosts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

namespace {

const QString feedService = QStringLiteral("usgsEarthquakes");

[[noreturn]] void fail(const QString& path, const QString& message)
{
    throw json::DecodeError(path, message);
}

// A key that must be absent, null or of the given kind.
bool present(const QJsonObject& object, const char* key, QJsonValue::Type type, const QString& path)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Null counts as absent. Anything else of another kind throws: a "felt" of "12" in quotes in
    // the first feature fails at features[0].properties.felt.
    if (value.isUndefined() || value.isNull())
        return false;
    if (value.type() != type)
        fail(path + QLatin1Char('.') + QLatin1String(key), QStringLiteral("wrong type"));
    return true;
}

bool isInteger(double value)
{
    // Infinity equals its own floor, hence the finite check. 12.0 passes and 12.5 doesn't.
    return std::isfinite(value) && std::floor(value) == value;
}

std::optional<qint64> optionalInteger(const QJsonObject& object, const char* key,
                                      const QString& path)
{
    if (!present(object, key, QJsonValue::Double, path))
        return std::nullopt;
    const double value = object.value(QLatin1String(key)).toDouble();
    if (!isInteger(value))
        fail(path + QLatin1Char('.') + QLatin1String(key), QStringLiteral("not an integer"));
    return qint64(value);
}

std::optional<QString> optionalText(const QJsonObject& object, const char* key, const QString& path)
{
    if (!present(object, key, QJsonValue::String, path))
        return std::nullopt;
    return object.value(QLatin1String(key)).toString();
}

} // namespace

SeismicSnapshot SeismicService::parse(const QByteArray& body, SeismicFeed feed, const Place& origin,
                                      const QDateTime& now)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Valid JSON with a list or nothing at the top fails here as well, since the rest needs an
    // object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(QString(), QStringLiteral("The data isn't valid JSON."));
    const QJsonObject root = document.object();
    std::optional<qint64> count;
    if (present(root, "metadata", QJsonValue::Object, QString())) {
        const QJsonObject metadata = root.value(QLatin1String("metadata")).toObject();
        // Called for its type check alone; the value isn't used.
        present(metadata, "generated", QJsonValue::Double, QStringLiteral("metadata"));
        count = optionalInteger(metadata, "count", QStringLiteral("metadata"));
    }
    const QJsonValue featuresValue = root.value(QLatin1String("features"));
    // Unlike the metadata, the list is required. An empty one is fine and gives a snapshot without
    // events.
    if (!featuresValue.isArray())
        fail(QStringLiteral("features"), QStringLiteral("missing or not a list"));
    const QJsonArray features = featuresValue.toArray();

    SeismicSnapshot snapshot;
    snapshot.feed = feed;
    snapshot.origin = origin;
    snapshot.updated = now;
    // Features past the limit are neither read nor type-checked, though the feed's own count can
    // still include them in the total.
    const int limit = std::min<int>(int(features.size()), maxFeatures);
    for (int i = 0; i < limit; ++i) {
        const QString path = QStringLiteral("features[%1]").arg(i);
        if (!features[i].isObject())
            fail(path, QStringLiteral("not an object"));
        const QJsonObject feature = features[i].toObject();
        // These three are checked directly rather than through present, because here an absent or
        // null value has to fail too.
        if (!feature.value(QLatin1String("id")).isString())
            fail(path + QStringLiteral(".id"), QStringLiteral("missing or not a text"));
        if (!feature.value(QLatin1String("properties")).isObject())
            fail(path + QStringLiteral(".properties"), QStringLiteral("missing"));
        if (!feature.value(QLatin1String("geometry")).isObject())
            fail(path + QStringLiteral(".geometry"), QStringLiteral("missing"));
        const QJsonObject properties = feature.value(QLatin1String("properties")).toObject();
        const QJsonObject geometry = feature.value(QLatin1String("geometry")).toObject();
        const QString propertiesPath = path + QStringLiteral(".properties");

        // Every listed key is type-checked before anything is skipped.
        const bool hasMag = present(properties, "mag", QJsonValue::Double, propertiesPath);
        const bool hasTime = present(properties, "time", QJsonValue::Double, propertiesPath);
        const std::optional<QString> place = optionalText(properties, "place", propertiesPath);
        const std::optional<QString> url = optionalText(properties, "url", propertiesPath);
        const std::optional<qint64> felt = optionalInteger(properties, "felt", propertiesPath);
        const std::optional<qint64> tsunami =
            optionalInteger(properties, "tsunami", propertiesPath);
        const std::optional<QString> alert = optionalText(properties, "alert", propertiesPath);
        const std::optional<qint64> sig = optionalInteger(properties, "sig", propertiesPath);
        const std::optional<QString> magType = optionalText(properties, "magType", propertiesPath);
        std::vector<double> coordinates;
        if (present(geometry, "coordinates", QJsonValue::Array,
                    path + QStringLiteral(".geometry"))) {
            const QJsonArray list = geometry.value(QLatin1String("coordinates")).toArray();
            // Only the first three numbers are used. The bound keeps an overlong list from costing
            // more than eight checks.
            for (int c = 0; c < list.size() && c < 8; ++c) {
                if (!list[c].isDouble())
                    fail(path + QStringLiteral(".geometry.coordinates"),
                         QStringLiteral("not a number"));
                coordinates.push_back(list[c].toDouble());
            }
        }
        const double time = properties.value(QLatin1String("time")).toDouble();
        if (!hasMag || !hasTime || !std::isfinite(time) || coordinates.size() < 3)
            continue;

        SeismicEvent event;
        event.id = feature.value(QLatin1String("id")).toString();
        event.magnitude = properties.value(QLatin1String("mag")).toDouble();
        const QString trimmed = place.value_or(QString()).trimmed();
        event.place = trimmed.isEmpty() ? QStringLiteral("Unknown location") : trimmed;
        // The feed gives milliseconds since 1970; a fraction is rounded to the nearest one.
        event.time = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(time)), QTimeZone::utc());
        // GeoJSON puts the longitude first, then the latitude.
        event.longitude = coordinates[0];
        event.latitude = coordinates[1];
        // A negative depth, above the reference level, becomes 0: -1.2 is stored as 0 and 10.5
        // stays.
        event.depthKm = coordinates[2] >= 0 ? coordinates[2] : 0;
        if (url) {
            const QUrl parsed(*url, QUrl::StrictMode);
            // A relative or malformed link leaves the event without a URL but keeps the event.
            if (parsed.isValid() && !parsed.scheme().isEmpty())
                event.url = parsed;
        }
        event.felt = felt;
        // Only 1 sets the flag; 0, another number or no value leaves it at its default.
        if (tsunami && *tsunami == 1)
            event.tsunami = true;
        event.alert = alert;
        event.significance = sig;
        event.magnitudeType = magType;
        snapshot.events.push_back(std::move(event));
    }
    // The total is never less than the events kept. A count of 120 with 100 events gives 120; a
    // missing count gives 100.
    snapshot.totalCount = std::max<qint64>(qint64(snapshot.events.size()), count.value_or(0));
    return snapshot;
}

SeismicSnapshot SeismicService::fetch(const SeismicConfig& config, const Place& origin)
{
    const QUrl url = seismicFeedUrl(
        config.feed, ServiceHosts::baseUrl(feedService, QLatin1String(seismicFeedHost)));
    // Nothing is caught here: a DecodeError from parse reaches the caller, who has to handle it.
    return parse(Net::data(url), config.feed, origin, QDateTime::currentDateTimeUtc());
}

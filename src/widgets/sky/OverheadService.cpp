/*
 * Asks for the aircraft around a place and turns the answer into a list, nearest first. fetch
 * builds the address, loads it and passes the body to parse, which needs no network. parse rejects
 * the whole answer when its outer shape is wrong, but merely skips an aircraft that lacks a
 * position or is too far away. The feed's own distance and bearing are preferred, and distanceNM
 * and bearing fill in where it gives none.
 */
#include "OverheadService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double radians = pi / 180;

std::optional<double> number(const QJsonObject& object, const char* key)
{
    // Only a JSON number counts: a number in text, a null or a missing key gives nothing. The text
    // helper below is as strict about strings.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The two are kept apart because an aircraft reported on the ground can still have a height from
// "alt_geom".
struct Altitude {
    std::optional<qint64> feet;
    bool onGround = false;
};

// "alt_baro" is a number, a whole number in text, or "ground"; "alt_geom" stands in when it
// gives no number.
Altitude altitude(const QJsonObject& object)
{
    const QJsonValue baro = object.value(QLatin1String("alt_baro"));
    if (baro.isDouble())
        return {SkyFeed::wholeNumber(baro.toDouble()), false};
    if (baro.isString() && baro.toString() != QLatin1String("ground")) {
        static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
        const QString value = baro.toString();
        bool ok = false;
        // The pattern keeps out digits with spaces around them, which toLongLong alone would
        // accept. ok stays false for a mismatch and for a number beyond 64 bits, so the 0 is not
        // taken for an altitude.
        const qint64 feet = integer.match(value).hasMatch() ? value.toLongLong(&ok) : 0;
        return {ok ? SkyFeed::wholeNumber(double(feet)) : std::nullopt, false};
    }
    // Other strings have returned by now, so a string here can only be "ground".
    const bool ground = baro.isString();
    if (const auto geom = number(object, "alt_geom"))
        return {SkyFeed::wholeNumber(*geom), ground};
    return {std::nullopt, ground};
}

} // namespace

QUrl OverheadService::requestUrl(const Place& place)
{
    // Fixed decimals keep exponents out of the path: latitude 52.52 and longitude 13.405 give
    // "/v2/point/52.52000/13.40500/50".
    const QString path =
        QStringLiteral("/v2/point/%1/%2/%3")
            .arg(QString::number(place.latitude, 'f', 5), QString::number(place.longitude, 'f', 5),
                 QString::number(radiusNM, 'f', 0));
    return ServiceHosts::url(QStringLiteral("adsbPoint"), QStringLiteral("https://api.adsb.lol"),
                             path);
}

double OverheadService::distanceNM(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = lat1 * radians, p2 = lat2 * radians;
    const double dp = p2 - p1, dl = (lon2 - lon1) * radians;
    // The haversine formula; the factor below already contains the doubled radius. One degree
    // along a meridian gives about 60.04. The max guards the square root when rounding lifts a
    // just above 1.
    const double a =
        std::pow(std::sin(dp / 2), 2) + std::cos(p2) * std::cos(p1) * std::pow(std::sin(dl / 2), 2);
    return 6880.13 * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a)));
}

double OverheadService::bearing(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = lat1 * radians, p2 = lat2 * radians, dl = (lon2 - lon1) * radians;
    const double theta =
        std::atan2(std::sin(dl) * std::cos(p2),
                   std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
    // atan2 gives -180 to 180 degrees: -90 becomes 270, while 90 becomes 450 and then 90 again.
    const double degrees = std::fmod(theta / radians + 360, 360);
    return degrees >= 360 ? 0 : degrees;
}

std::vector<OverheadAircraft> OverheadService::parse(const QByteArray& body, const Place& place)
{
    const QJsonValue root = json::parseBytes(body);
    if (!root.isObject())
        throw ServiceError::parse();
    const QJsonValue list = root.toObject().value(QLatin1String("ac"));
    if (!list.isArray())
        throw ServiceError::parse();
    const QJsonArray entries = list.toArray();
    // Every entry is checked before any is read, those past maxFeedEntries too: a single one that
    // is not an object rejects the answer.
    for (const QJsonValue& entry : entries) {
        if (!entry.isObject())
            throw ServiceError::parse();
    }

    std::vector<OverheadAircraft> kept;
    const qsizetype count = std::min(entries.size(), maxFeedEntries);
    for (qsizetype i = 0; i < count; ++i) {
        const QJsonObject object = entries.at(i).toObject();
        const Altitude alt = altitude(object);
        // An aircraft on the ground is dropped only when no height is known for it.
        if (!alt.feet && alt.onGround)
            continue;
        const auto lat = number(object, "lat");
        const auto lon = number(object, "lon");
        if (!lat || !lon)
            continue;
        const double distance =
            number(object, "dst").value_or(distanceNM(place.latitude, place.longitude, *lat, *lon));
        // Negated so that a distance that is not a number is dropped as well; exactly 57.5 is
        // already too far.
        if (!(distance < keepLimitNM))
            continue;

        OverheadAircraft a;
        a.hex = text(object, "hex").value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
        a.callsign = text(object, "flight").value_or(QString()).trimmed();
        // A callsign missing or made of spaces is replaced by the identifier: "3c6444" shows as
        // "3C6444".
        if (a.callsign.isEmpty())
            a.callsign = a.hex.toUpper();
        if (const auto type = text(object, "t"); type && !type->trimmed().isEmpty())
            a.type = type->trimmed();
        a.altitude = alt.feet;
        a.speed = number(object, "gs");
        a.heading = number(object, "track");
        a.verticalRate = number(object, "baro_rate");
        a.distance = distance;
        a.bearing =
            number(object, "dir").value_or(bearing(place.latitude, place.longitude, *lat, *lon));
        kept.push_back(std::move(a));
    }
    // Must come before the cut below, which would otherwise lose near aircraft. Equal distances
    // keep the feed's order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& x, const auto& y) { return x.distance < y.distance; });
    if (kept.size() > maxAircraft)
        kept.resize(maxAircraft);
    return kept;
}

OverheadSnapshot OverheadService::fetch(const Place& place, const SkyFeed::Clock& clock)
{
    const QUrl url = requestUrl(place);
    if (!url.isValid())
        throw ServiceError::parse();
    OverheadSnapshot snapshot;
    snapshot.aircraft = parse(SkyFeed::document(url), place);
    snapshot.placeName = place.name;
    // The radius asked for, not keepLimitNM: an aircraft at 55 can be in the list of a snapshot
    // whose range is 50.
    snapshot.rangeNM = radiusNM;
    snapshot.updated = SkyFeed::now(clock);
    return snapshot;
}

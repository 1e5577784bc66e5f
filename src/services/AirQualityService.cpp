/*
 * Requests the current air values and an hourly index series, decodes them into a snapshot and
 * adds a pollen reading. fetch builds the address and hands the shared cache a callback, which
 * runs snapshot over the bytes of the answer. snapshot cuts the body, decodes it and fills in the
 * pollen species reading found there. Only after the cache has returned does bestPollen look for a
 * better reading, so the other providers stay out of what the callback produces. The time comes in
 * through a Clock, so a caller can fix the moment the trend ends at.
 */
#include "AirQualityService.h"

#include "model/JsonArrayCut.h"
#include "model/JsonCoder.h"
#include "services/DecimalText.h"
#include "services/OpenMeteoCache.h"
#include "services/OpenMeteoTime.h"
#include "services/PollenService.h"
#include "services/PollenSettings.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QUrlQuery>

#include <algorithm>
#include <vector>

namespace {

// The parts of the answer that are read, with each JSON key named beside its field in codec. The
// readings are optional, so that a missing one can be told from a measured zero until snapshot
// decides what becomes of it.
struct Response {
    struct Current {
        std::optional<qint64> usAqi;
        std::optional<double> pm25;
        std::optional<double> pm10;
        std::optional<double> ozone;
        std::optional<double> no2;
        std::optional<double> alderPollen;
        std::optional<double> birchPollen;
        std::optional<double> grassPollen;
        std::optional<double> mugwortPollen;
        std::optional<double> olivePollen;
        std::optional<double> ragweedPollen;

        template <class V> void codec(V& v)
        {
            v.field("us_aqi", usAqi);
            v.field("pm2_5", pm25);
            v.field("pm10", pm10);
            v.field("ozone", ozone);
            v.field("nitrogen_dioxide", no2);
            v.field("alder_pollen", alderPollen);
            v.field("birch_pollen", birchPollen);
            v.field("grass_pollen", grassPollen);
            v.field("mugwort_pollen", mugwortPollen);
            v.field("olive_pollen", olivePollen);
            v.field("ragweed_pollen", ragweedPollen);
        }
    };

    struct Hourly {
        std::optional<std::vector<QString>> time;
        // Each hour is optional as well as the whole list: an hour without a reading keeps its
        // slot, so that index i here still belongs to index i of the times.
        std::optional<std::vector<std::optional<qint64>>> usAqi;

        template <class V> void codec(V& v)
        {
            v.field("time", time);
            v.field("us_aqi", usAqi);
        }
    };

    Current current;
    std::optional<Hourly> hourly;

    template <class V> void codec(V& v)
    {
        v.field("current", current);
        v.field("hourly", hourly);
    }
};

// The species with the largest count, the earlier one on equal counts; none without counts.
std::optional<PollenSnapshot> openMeteoPollen(const Response::Current& current)
{
    // The order must be that of openMeteoSpecies, because the winning index also picks the name.
    // The assertion below compares only the lengths, so a swapped pair would compile and give the
    // wrong species.
    const std::optional<double> values[] = {current.alderPollen, current.birchPollen,
                                            current.grassPollen, current.mugwortPollen,
                                            current.olivePollen, current.ragweedPollen};
    static_assert(std::size(values) == PollenSnapshot::openMeteoSpecies.size());
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // With the counts none, 3, 7, 7, none, 2 the best index goes to 1, then to 2, and stays
        // there, as the second 7 is not larger. A count of 0 is still a reading and wins when it
        // is the only one.
        if (values[i] && (!best || *values[i] > *values[*best]))
            best = i;
    }
    if (!best)
        return std::nullopt;

    PollenSnapshot reading;
    reading.source = PollenSource::openMeteo;
    reading.value = *values[*best];
    reading.unit = QString::fromUtf8(PollenSnapshot::countUnit);
    reading.name = QString::fromLatin1(PollenSnapshot::openMeteoSpecies[*best]);
    reading.level = PollenSnapshot::countLevel(reading.value);
    return reading;
}

// The hourly US AQI of the 24 hours up to the latest hour that has begun, oldest first; an hour
// the answer has no reading for stays in its place, empty. None at all gives an empty trend.
std::vector<std::optional<double>> trend(const std::optional<Response::Hourly>& hourly,
                                         const QDateTime& now, const QTimeZone& zone)
{
    if (!hourly || !hourly->time || !hourly->usAqi || hourly->time->empty() ||
        hourly->usAqi->empty())
        return {};
    const std::vector<QString>& times = *hourly->time;
    const std::vector<std::optional<qint64>>& values = *hourly->usAqi;

    // Stays 0 when no listed hour has begun or no time can be read; the window is then the first
    // hour alone.
    std::size_t current = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        // Unreadable times are passed over. The last match in the list wins, which is the latest
        // hour as long as the times ascend.
        if (const auto time = OpenMeteoTime::wallClock(times[i], zone); time && *time <= now)
            current = i;
    }
    // The two lists may differ in length, so the end is held to the last value there is. The
    // subtraction can't wrap, since an empty list has returned above.
    const std::size_t end = std::min(current, values.size() - 1);
    // With the end at 38 the window runs from 15 to 38, which is 24 values. With the end at 10 it
    // starts at 0 and holds 11; the test keeps the unsigned subtraction from wrapping there.
    const std::size_t start = end >= 23 ? end - 23 : 0;

    std::vector<std::optional<double>> series;
    bool any = false;
    for (std::size_t i = start; i <= end; ++i) {
        series.push_back(values[i] ? std::optional(double(*values[i])) : std::nullopt);
        any = any || values[i];
    }
    if (!any)
        series.clear();
    return series;
}

// Ambee with a stored key, then the pollen-forecast site with a stored ZIP code, then the
// Open-Meteo reading. A provider's failure only moves on to the next source.
std::optional<PollenSnapshot> bestPollen(const std::optional<PollenSnapshot>& openMeteo,
                                         const Place& place)
{
    if (const auto key = PollenSettings::ambeeKey()) {
        try {
            // A provider may also answer without a reading, which moves on to the next source just
            // as an exception does.
            if (auto reading = AmbeePollenService::fetch(place.latitude, place.longitude, *key))
                return reading;
        } catch (...) {
        }
    }
    if (const auto zip = PollenSettings::zip()) {
        try {
            if (auto reading = PollenComService::fetch(*zip))
                return reading;
        } catch (...) {
        }
    }
    return openMeteo;
}

} // namespace

AirQualitySnapshot AirQualityService::fetch(const Place& place, std::chrono::seconds cacheTTL)
{
    return fetch(
        place, cacheTTL,
        Clock{[] { return QDateTime::currentDateTimeUtc(); }, QTimeZone::systemTimeZone()});
}

AirQualitySnapshot AirQualityService::fetch(const Place& place, std::chrono::seconds cacheTTL,
                                            const Clock& clock)
{
    QUrl url = ServiceHosts::url(QStringLiteral("openMeteoAirQuality"),
                                 QStringLiteral("https://air-quality-api.open-meteo.com"),
                                 QStringLiteral("/v1/air-quality"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), DecimalText::shortest(place.latitude));
    query.addQueryItem(QStringLiteral("longitude"), DecimalText::shortest(place.longitude));
    query.addQueryItem(QStringLiteral("current"),
                       QStringLiteral("us_aqi,pm2_5,pm10,ozone,nitrogen_dioxide,alder_pollen,"
                                      "birch_pollen,grass_pollen,mugwort_pollen,olive_pollen,"
                                      "ragweed_pollen"));
    query.addQueryItem(QStringLiteral("hourly"), QStringLiteral("us_aqi"));
    // Yesterday is needed besides today: for most of the day the 24 hours of the trend reach back
    // past midnight.
    query.addQueryItem(QStringLiteral("past_days"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("forecast_days"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    url.setQuery(query);
    if (!url.isValid())
        throw ServiceError::parse();

    AirQualitySnapshot snapshot = OpenMeteoCache::readShared(
        url, cacheTTL, [&](const QByteArray& body, const QDateTime& answered) {
            AirQualitySnapshot read = AirQualityService::snapshot(body, clock);
            // snapshot has stamped the reading with the clock's time; answerTime settles the final
            // time from that and the time of the answer.
            read.updated = OpenMeteoCache::answerTime(answered, read.updated);
            return read;
        });
    // The Open-Meteo reading goes in as the fallback, so without a stored key or ZIP code it comes
    // back unchanged.
    snapshot.pollen = bestPollen(snapshot.pollen, place);
    return snapshot;
}

QByteArray AirQualityService::readPart(const QByteArray& body)
{
    return json::cutArrays(body, maxHours);
}

AirQualitySnapshot AirQualityService::snapshot(const QByteArray& body, const Clock& clock)
{
    // The cut is made on the raw bytes, before decoding, so the hours past the bound are never
    // turned into values.
    const auto response = json::decodeBytes<Response>(readPart(body));
    if (!response.current.usAqi)
        throw ServiceError::empty();

    AirQualitySnapshot snapshot;
    snapshot.pollen = openMeteoPollen(response.current);
    snapshot.aqi = *response.current.usAqi;
    snapshot.category = AirQualitySnapshot::categoryFor(snapshot.aqi);
    // A missing pollutant is stored as 0, unlike the index above, whose absence ends in an
    // exception.
    snapshot.pm25 = response.current.pm25.value_or(0);
    snapshot.pm10 = response.current.pm10.value_or(0);
    snapshot.ozone = response.current.ozone.value_or(0);
    snapshot.no2 = response.current.no2.value_or(0);
    snapshot.trend = trend(response.hourly, clock.now(), clock.zone);
    snapshot.updated = clock.now();
    return snapshot;
}

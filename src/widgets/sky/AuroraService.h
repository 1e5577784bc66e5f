#pragma once

#include "model/Place.h"
#include "model/SkyTypes.h"
#include "widgets/sky/SkyFeed.h"

#include <QByteArray>
#include <QUrl>

#include <cstddef>
#include <optional>
#include <vector>

// The chance of seeing the aurora from a place now: the planetary K-index, the solar wind and
// the aurora probability grid from the space-weather service, with the cloud cover of the
// Open-Meteo forecast. The three space-weather documents are required; the cloud cover is
// not. Blocks; worker threads only.
class AuroraService {
public:
    AuroraService() = delete;

    static constexpr double cloudCacheSeconds = 720;
    // The grid covers the globe at one degree, 65 160 rows; no more are read.
    static constexpr std::size_t maxGridRows = 70'000;
    // The index and the wind are read from the newest entries, which come last: a day of
    // minutes and a margin; older ones are not read.
    static constexpr std::size_t maxListEntries = 2'000;

    // Throws the first failing space-weather download's error (K-index, then wind, then
    // grid), the decoder's error for a malformed document, and ServiceError::parse when the
    // forecast address cannot be formed.
    static AuroraSnapshot fetch(const Place& place, const SkyFeed::Clock& clock = {});

    static QUrl kpUrl();
    static QUrl windUrl();
    static QUrl gridUrl();
    static QUrl cloudUrl(const Place& place);

    // The latest K-index of the document: the last entry with a value, 0 without one.
    static double latestKp(const QByteArray& body);
    struct Wind {
        double speed = 0;
        double density = 0;
    };
    // The latest active entry with both speed and density; zeros without one.
    static Wind latestWind(const QByteArray& body);
    // The probability in per cent at the grid point nearest the place, 0 ... 100.
    static qint64 gridProbability(const Place& place, const QByteArray& body);
    static qint64 probability(const Place& place, const std::vector<std::vector<double>>& rows);
    // The current cloud cover in per cent; 0 when the answer has none or does not decode.
    static qint64 cloudCover(const QByteArray& body);
};

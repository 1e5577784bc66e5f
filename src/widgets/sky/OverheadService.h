#pragma once

#include "model/Place.h"
#include "model/SkyTypes.h"
#include "widgets/sky/SkyFeed.h"

#include <QByteArray>
#include <QUrl>

// The aircraft within 50 nautical miles of a place, from an ADS-B point query: at most 20,
// nearest first. Blocks; worker threads only.
class OverheadService {
public:
    OverheadService() = delete;

    static constexpr double radiusNM = 50;
    // Aircraft a little beyond the radius asked for still count; this far and beyond do not.
    static constexpr double keepLimitNM = 57.5;
    static constexpr std::size_t maxAircraft = 20;
    // The feed's list is read no further than this: a busy hub lists a few hundred.
    static constexpr qsizetype maxFeedEntries = 2000;

    // Throws ServiceError::parse for an answer that is not an object with an "ac" array of
    // objects, and what Net throws.
    static OverheadSnapshot fetch(const Place& place, const SkyFeed::Clock& clock = {});

    static QUrl requestUrl(const Place& place);
    // The aircraft of an answer, nearest first. Throws like fetch for a malformed answer.
    static std::vector<OverheadAircraft> parse(const QByteArray& body, const Place& place);

    // Great-circle distance in nautical miles and initial bearing in degrees (0 up to 360).
    static double distanceNM(double lat1, double lon1, double lat2, double lon2);
    static double bearing(double lat1, double lon1, double lat2, double lon2);
};

#pragma once

#include "model/Place.h"
#include "model/SeismicTypes.h"

#include <QByteArray>
#include <QDateTime>

// Reads one public earthquake summary feed (GeoJSON) into a snapshot. Blocks; worker threads
// only. Keeps no state.
class SeismicService {
public:
    SeismicService() = delete;

    // Throws what Net throws, or json::DecodeError for a document that does not read.
    static SeismicSnapshot fetch(const SeismicConfig& config, const Place& origin);
    // The events of a feed document; throws json::DecodeError.
    static SeismicSnapshot parse(const QByteArray& body, SeismicFeed feed, const Place& origin,
                                 const QDateTime& now);

    // More features than any feed holds in a week; the rest of a larger document is not read.
    static constexpr int maxFeatures = 20'000;
};

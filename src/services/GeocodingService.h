#pragma once

#include "model/JsonCoder.h"
#include "model/Place.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

// Place search by name on the Open-Meteo geocoding API, for the place fields of the editors
// and the first-run assistant. Every search is a fresh request. Blocks; runs on a worker
// thread.
class GeocodingService {
public:
    GeocodingService() = delete;

    // One candidate place.
    struct Match {
        QUuid id; // new for every match of every search
        QString name;
        QString detail; // "region, country", either alone, or empty
        Place place;
    };

    struct Response {
        struct Result {
            QString name;
            double latitude = 0;
            double longitude = 0;
            std::optional<QString> country;
            std::optional<QString> admin1; // state, province, land

            template <class V> void codec(V& v)
            {
                v.field("name", name);
                v.field("latitude", latitude);
                v.field("longitude", longitude);
                v.field("country", country);
                v.field("admin1", admin1);
            }
        };
        std::optional<std::vector<Result>> results;

        template <class V> void codec(V& v) { v.field("results", results); }
    };

    // The places the service finds for the text, in its order. Throws ServiceError::empty
    // without a request when the trimmed text is shorter than two characters, and when
    // nothing is found; ServiceError::parse when no request can be built; json::DecodeError
    // for a reply of another shape; and what Net throws.
    static std::vector<Match> search(const QString& text);

    // The request search() sends for an already trimmed text.
    static QUrl requestUrl(const QString& name);
};

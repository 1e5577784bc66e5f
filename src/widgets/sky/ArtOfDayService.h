#pragma once

#include "model/SkyTypes.h"
#include "widgets/sky/SkyFeed.h"

#include <QByteArray>
#include <QDate>
#include <QTimeZone>
#include <QUrl>

// One public-domain painting a day from a museum's open-access collection: the same painting
// all day in the user's calendar. Blocks; worker threads only.
class ArtOfDayService {
public:
    ArtOfDayService() = delete;

    static constexpr double maxPixel = 1200;
    static constexpr double quality = 0.85;

    // Throws ServiceError::empty when the museum lists nothing, and what Net or the decoder
    // throws for the listing. An image that cannot be had leaves the snapshot without one.
    static ArtOfDaySnapshot fetch(const SkyFeed::Clock& clock = {},
                                  const QTimeZone& zone = QTimeZone::systemTimeZone());

    // (day of the year × 53) mod 3000: a different painting every day of a year.
    static qint64 dayOffset(const QDate& day);
    static QUrl requestUrl(qint64 offset);

    struct Choice {
        ArtOfDaySnapshot art;
        std::optional<QUrl> image;
    };
    static Choice choose(const QByteArray& body);
};

#pragma once

#include "model/SkyTypes.h"
#include "widgets/sky/SkyFeed.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrl>

#include <optional>

// The latest natural-colour full-disk picture of the Earth from the EPIC camera. Blocks;
// worker threads only.
class EarthService {
public:
    EarthService() = delete;

    static constexpr double maxPixel = 1400;
    static constexpr double quality = 0.86;

    // Throws ServiceError::empty for an empty list or an unreadable latest date,
    // ServiceError::parse for a date that names no day, and what Net or the decoder throws
    // for the list. A picture that cannot be had leaves the snapshot without one.
    static EarthSnapshot fetch(const SkyFeed::Clock& clock = {});

    static QUrl listUrl();

    // The latest entry of a list and the archive address of its picture.
    struct Choice {
        QString image;
        QDateTime date; // UTC
        QString caption;
        QString archivePath; // "/archive/natural/2024/05/10/jpg/<image>.jpg"
    };
    static Choice choose(const QByteArray& listBody);
    // "yyyy-MM-dd HH:mm:ss" in UTC; nothing when unreadable.
    static std::optional<QDateTime> takenAt(const QString& text);
};

#pragma once

#include "model/SkyTypes.h"
#include "widgets/sky/SkyFeed.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrl>

// The next rocket launch from a public launch schedule, with its picture. Blocks; worker
// threads only.
class LaunchService {
public:
    LaunchService() = delete;

    // How far in the past a launch still counts as upcoming, in seconds.
    static constexpr qint64 slackSeconds = 30;
    static constexpr double maxPixel = 900;
    static constexpr double quality = 0.82;

    // Throws ServiceError::empty when no launch qualifies, and what Net or the decoder
    // throws for the schedule. A picture that cannot be had leaves the snapshot without one.
    static LaunchSnapshot fetch(const SkyFeed::Clock& clock = {});

    static QUrl requestUrl(const QDateTime& now);

    // The schedule's chosen launch at `now`, without its picture, and the picture's address.
    struct Choice {
        LaunchSnapshot launch;
        std::optional<QUrl> picture;
    };
    static Choice choose(const QByteArray& body, const QDateTime& now);

    // Whether a status names a launch that is over.
    static bool isFinished(const QString& status);
};

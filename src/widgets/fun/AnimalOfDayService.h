#pragma once

#include "model/AnimalTypes.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A random dog or cat photo with its caption and breed, from the dog service ("dogCeo") or
// The Cat API ("theCatApi"). Two requests in turn: the endpoint, then the picture, which is
// re-encoded as a small JPEG; a picture that cannot be had leaves the snapshot without one.
// Blocks: worker threads only.
class AnimalOfDayService {
public:
    AnimalOfDayService() = delete;

    static constexpr const char* dogHost = "dogCeo";
    static constexpr const char* dogDefault = "https://dog.ceo";
    static constexpr const char* catHost = "theCatApi";
    static constexpr const char* catDefault = "https://api.thecatapi.com";

    // 64 random bits for the surprise choice; the system's secure generator when empty.
    using Random = std::function<quint64()>;

    // Throws ServiceError, NetError or json::DecodeError from the endpoint.
    static AnimalSnapshot fetch(AnimalChoice choice, const Random& random = {},
                                const QDateTime& now = QDateTime::currentDateTimeUtc());

    // The breed of a dog picture's /breeds/<slug>/<file> path: "hound-afghan" gives
    // "Afghan Hound".
    static std::optional<QString> dogBreed(const QUrl& url);
    // The host the dog subtitles name.
    static QString dogHostName();
};

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// The article pictures of the news wire, shared by the whole process: a memory cache of
// decoded pictures (120 at most, 96 MiB of pixels), one download per address however many
// views ask for it at once, and a memory of addresses that failed: one that is gone (404, 410)
// or gave no picture is not asked for again, one that timed out or met a server error is
// asked again after the dashboard's back-off (a minute, doubling up to half an hour); each
// memory is forgotten as a whole past 240 addresses. Nothing is written to disk.
//
// Only http and https addresses are fetched, bodies are capped, and a picture is decoded
// straight to at most 1600 pixels on its longer side, refused before decoding when its
// stated size is absurd.
class NewsImageLoader {
public:
    NewsImageLoader() = delete;

    static constexpr int maxPixel = 1600;
    static constexpr qint64 maxBodyBytes = 20 * 1024 * 1024;
    // A picture whose stated size holds more pixels than this is not decoded.
    static constexpr qint64 maxSourcePixels = 60'000'000;

    // The picture, or a null image when it cannot be had. Blocks: call it on a worker thread.
    // A call for an address whose download is running waits for that download's result.
    static QImage load(const QUrl& url);
    // The picture when it is in memory; never starts a download. Any thread.
    static std::optional<QImage> cachedImage(const QUrl& url);

    // Downloaded bytes to a picture no larger than maxPixel on its longer side, upright; a
    // null image when the bytes are no picture or state a size beyond maxSourcePixels.
    static QImage decode(const QByteArray& bytes, int maxSide = maxPixel);
    // Whether the bytes state a picture size that decoding may allocate.
    static bool withinDecodeLimit(const QByteArray& bytes);

    // Empties the cache and the failure memory (tests only).
    static void resetForTesting();
    // The monotonic clock the back-off is measured on; the steady clock when empty (tests
    // only).
    static void setClockForTesting(std::function<std::chrono::milliseconds()> clock);
    // How many loads found the same address already downloading and waited for it (tests).
    static int joinedLoadsForTesting();
};

#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// One past radar frame of the provider's manifest.
struct RadarFrame {
    QDateTime date;
    QString path; // appended to the manifest's host
    bool operator==(const RadarFrame&) const = default;
};

// The usable content of one manifest.
struct RadarManifest {
    QString host;                   // an http(s) address with a host, no "/" at either end
    std::vector<RadarFrame> frames; // oldest first, never empty
    QDateTime updated;
    // Set when the provider could not be reached and the last good manifest stands in: when
    // that one was fetched.
    std::optional<QDateTime> staleSince;
};

// The radar family's own failures, each worded for the user.
class RadarServiceError : public std::runtime_error {
public:
    enum class Case { noFrames, badResponse, invalidImage };
    explicit RadarServiceError(Case errorCase);
    Case errorCase() const { return m_case; }
    QString message() const;

private:
    Case m_case;
};

// Recolours radar frames so that only the saturated echo colours remain: grey, white, black
// and dark pixels become transparent.
class RadarImageStyler {
public:
    RadarImageStyler() = delete;
    // The recoloured image, a palette picture with its palette recoloured, other pictures as
    // ARGB32; the input itself when it is null.
    static QImage style(const QImage& image);
    // Whether a colour (0...1 channels) survives, and so the cube's entry for it.
    static bool keeps(double red, double green, double blue);
};

// The provider's manifest of past frames and the styled frame images, both cached in memory.
// Every operation blocks and belongs on a worker thread; all may run at the same time.
class RadarService {
public:
    RadarService() = delete;

    // The manifest, reused for 240 seconds unless forced. A failed fetch gives the last good
    // manifest whatever its age, marked with staleSince; only without one does it throw (NetError,
    // ServiceError for a bad status, RadarServiceError otherwise).
    static RadarManifest manifest(bool force);
    // Reads a manifest document; throws RadarServiceError.
    static RadarManifest parseManifest(const QByteArray& body, const QDateTime& now);

    // The styled image of one frame. Requests for one URL while its download runs share that
    // download; successes are kept as the downloaded files (at most 80 and imageCacheBytes,
    // least recently used dropped first) and decoded again for each request, failures are not
    // kept. Throws RadarServiceError (badResponse, invalidImage) or NetError.
    static QImage image(const QUrl& url);

    // The address of a frame's 512-pixel image around a place at the range's zoom; empty when
    // the frame's path is not a plain path or the address would leave the manifest's host.
    static QUrl frameUrl(const RadarManifest& manifest, const RadarFrame& frame, int zoom,
                         double latitude, double longitude);

    static constexpr qint64 manifestLifetimeSeconds = 240;
    static constexpr std::size_t imageCacheLimit = 80;
    // Downloaded files of up to maxImageBytes: ten of the largest fit, and the whole count of
    // usual ones.
    static constexpr qint64 imageCacheBytes = 40 * 1024 * 1024;
    static constexpr qint64 maxImageBytes = 4 * 1024 * 1024;

    static void setClockForTesting(std::function<QDateTime()> clock);
    static void resetForTesting();
};

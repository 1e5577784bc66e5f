/*
 * Supplies the rain radar's list of frames and their styled images, with in-memory caches shared
 * by the whole process. manifest() fetches and checks the list, frameUrl() turns one of its frames
 * into an address, and image() downloads that address or reuses the stored file, decoding and
 * styling it through decode(). The caches and the table of running downloads live in one State
 * behind a mutex, which is released before network access, decoding or waiting. A failed refresh
 * of the list falls back to the last good one, whereas a failed image is reported to everyone
 * waiting for it.
 */
#include "RadarService.h"

#include "platform/ImageTools.h"
#include "services/Freshness.h"
#include "services/Net.h"
#include "services/ServiceHosts.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <optional>

namespace {

const QString manifestService = QStringLiteral("rainViewer");
const QString manifestDefault = QStringLiteral("https://api.rainviewer.com");

struct State {
    std::mutex lock;
    std::optional<RadarManifest> cachedManifest;
    // Time of the last successful fetch. It is written together with cachedManifest and becomes
    // staleSince when a later refresh fails.
    std::optional<QDateTime> manifestFetched;
    // Downloads under way, keyed by the fully encoded address. An entry is removed as soon as its
    // download ends, well or badly.
    std::map<QString, std::shared_future<QImage>> inFlight;
    // The frames' downloaded files, least recently used first: a decoded frame is four bytes
    // a pixel, its file a few dozen kilobytes, and a tile keeps its own pictures of them.
    std::list<std::pair<QString, QByteArray>> images;
    // Empty means the system's UTC time.
    std::function<QDateTime()> clock;
};

State& state()
{
    static State s;
    return s;
}

QDateTime now()
{
    // Takes the lock itself, and the mutex is not recursive, so callers must not hold it. The
    // clock is copied out and called without the lock, so it may take its time or use this
    // service.
    State& s = state();
    std::function<QDateTime()> clock;
    {
        std::lock_guard guard(s.lock);
        clock = s.clock;
    }
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

Net::Session radarSession()
{
    Net::Session session = Net::session();
    session.userAgent = "Vantobel/1.0 (Linux; radar widget)";
    session.totalTimeout = std::chrono::milliseconds(40'000);
    session.idleTimeout = std::chrono::milliseconds(20'000);
    session.maxBodyBytes = RadarService::maxImageBytes;
    return session;
}

QString trimSlashes(QString text)
{
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QDateTime fromSeconds(double seconds)
{
    // Fractions are kept to the millisecond: 1.5 seconds becomes 1500.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), QTimeZone::utc());
}

// The caller must hold s.lock, because even a lookup reorders the list. The body is returned as an
// implicitly shared QByteArray, so no file bytes are copied.
std::optional<QByteArray> cachedImage(State& s, const QString& key)
{
    for (auto it = s.images.begin(); it != s.images.end(); ++it) {
        if (it->first == key) {
            s.images.splice(s.images.end(), s.images, it); // now the most recently used
            return s.images.back().second;
        }
    }
    return std::nullopt;
}

void storeImage(State& s, const QString& key, const QByteArray& body)
{
    // Dropping an older entry first keeps each key in the list once, and the new one lands at the
    // recently used end.
    s.images.remove_if([&key](const auto& entry) { return entry.first == key; });
    s.images.emplace_back(key, body);
    qint64 bytes = 0;
    for (const auto& entry : s.images)
        bytes += entry.second.size();
    // Evicts from the least recently used end until both limits hold. The size() > 1 test spares
    // the entry just added, even if it alone is over the byte limit.
    while (s.images.size() > 1 && (s.images.size() > RadarService::imageCacheLimit ||
                                   bytes > RadarService::imageCacheBytes)) {
        bytes -= s.images.front().second.size();
        s.images.pop_front();
    }
}

QByteArray download(const QUrl& url)
{
    // Net throws ServiceError::badStatus for a status outside 200...299; the radar's own
    // error names that case.
    try {
        return Net::data(Net::Request(url), radarSession());
    } catch (const ServiceError&) {
        throw RadarServiceError(RadarServiceError::Case::badResponse);
    }
}

// The styled frame of a downloaded file; throws RadarServiceError::invalidImage.
QImage decode(QByteArray body)
{
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(64); // megabytes: a frame is 512 x 512
    // The size comes from the file's header, so the scaling can be set before any pixels are
    // decoded. A picture of 2048 x 1024 would be read at 1024 x 512. If the format does not tell
    // its size, no scaling is set.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > 1024 || size.height() > 1024))
        reader.setScaledSize(size.scaled(1024, 1024, Qt::KeepAspectRatio));
    // A body that endsWhole() refuses is not decoded at all and ends as invalidImage, just like
    // one the reader cannot read.
    const QImage image = ImageTools::endsWhole(body) ? reader.read() : QImage();
    if (image.isNull())
        throw RadarServiceError(RadarServiceError::Case::invalidImage);
    return RadarImageStyler::style(image);
}

} // namespace

RadarServiceError::RadarServiceError(Case errorCase)
    : std::runtime_error([errorCase] {
          switch (errorCase) {
          case Case::noFrames:
              return "No radar frames are available right now.";
          case Case::badResponse:
              return "RainViewer did not return usable radar data.";
          case Case::invalidImage:
              break;
          }
          return "A radar frame could not be decoded.";
      }()),
      m_case(errorCase)
{
}

QString RadarServiceError::message() const
{
    return QString::fromUtf8(what());
}

// ---------------------------------------------------------------- styler

bool RadarImageStyler::keeps(double red, double green, double blue)
{
    // The sRGB transfer curve: the channels are taken as linear light from 0 to 1 and encoded
    // before they are judged.
    const auto encode = [](float x) {
        return x <= 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
    };
    const float r = encode(float(red)), g = encode(float(green)), b = encode(float(blue));
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    // Keeps colours that are bright and saturated enough. Linear (1, 0.5, 0.5) encodes to about
    // (1, 0.74, 0.74), a saturation of 0.26, and is dropped; pure red has 1 and stays, while greys
    // and white have 0. Testing the brightness first also keeps black from dividing by zero.
    return mx > 0.12f && (mx - mn) / mx > 0.34f;
}

QImage RadarImageStyler::style(const QImage& image)
{
    if (image.isNull())
        return image;
    // The 32 x 32 x 32 cube of kept colours, built once; each pixel takes its nearest entry.
    static const std::array<bool, 32 * 32 * 32> cube = [] {
        std::array<bool, 32 * 32 * 32> table{};
        for (int b = 0; b < 32; ++b)
            for (int g = 0; g < 32; ++g)
                for (int r = 0; r < 32; ++r)
                    table[std::size_t(r + 32 * (g + 32 * b))] =
                        RadarImageStyler::keeps(r / 31.0, g / 31.0, b / 31.0);
        return table;
    }();
    // Rounds 0...255 to the nearest of 32 steps: 4 gives 0, 5 gives 1 and 255 gives 31.
    const auto index = [](int channel) { return (channel * 31 + 127) / 255; };
    const auto kept = [&](QRgb pixel) {
        const std::size_t entry = std::size_t(
            index(qRed(pixel)) + 32 * (index(qGreen(pixel)) + 32 * index(qBlue(pixel))));
        return qAlpha(pixel) != 0 && cube[entry];
    };
    // A palette picture is recoloured through its palette alone. The usual formats are styled
    // in place, without a conversion: one of a picture this large is spread over the shared
    // thread pool.
    if (image.format() == QImage::Format_Indexed8) {
        // The pixels are indices and stay as they are; only palette entries that are not kept turn
        // clear.
        QImage out = image;
        QList<QRgb> table = out.colorTable();
        for (QRgb& color : table)
            if (!kept(color))
                color = qRgba(0, 0, 0, 0);
        out.setColorTable(table);
        return out;
    }
    QImage out;
    if (image.format() == QImage::Format_ARGB32) {
        out = image.copy();
    } else if (image.format() == QImage::Format_RGB32) {
        out = image.copy();
        // Only the label changes, not the pixels. RGB32 has no alpha to clear, so without this the
        // dropped pixels would show as black instead of being transparent.
        out.reinterpretAsFormat(QImage::Format_ARGB32);
    } else {
        // Straight rather than premultiplied alpha, so that a translucent pixel is judged by its
        // own colour and not by a darkened one.
        out = image.convertToFormat(QImage::Format_ARGB32);
    }
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (!kept(line[x]))
                line[x] = qRgba(0, 0, 0, 0);
    }
    return out;
}

// ---------------------------------------------------------------- manifest

RadarManifest RadarService::parseManifest(const QByteArray& body, const QDateTime& fetchTime)
{
    const auto bad = [] { return RadarServiceError(RadarServiceError::Case::badResponse); };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw bad();
    const QJsonObject root = document.object();
    if (!root.value(QLatin1String("host")).isString())
        throw bad();
    // A missing or null value is accepted and replaced by the fetch time further down; a value of
    // another type rejects the whole manifest.
    const QJsonValue generated = root.value(QLatin1String("generated"));
    if (!generated.isUndefined() && !generated.isNull() && !generated.isDouble())
        throw bad();

    std::vector<RadarFrame> frames;
    const QJsonValue radar = root.value(QLatin1String("radar"));
    if (!radar.isUndefined() && !radar.isNull()) {
        if (!radar.isObject())
            throw bad();
        const QJsonValue past = radar.toObject().value(QLatin1String("past"));
        if (!past.isUndefined() && !past.isNull()) {
            if (!past.isArray())
                throw bad();
            // A manifest lists about a dozen frames; more than this is not a radar manifest.
            const QJsonArray list = past.toArray();
            if (list.size() > 1000)
                throw bad();
            for (const QJsonValue& item : list) {
                const QJsonObject frame = item.toObject();
                // One malformed entry rejects the whole list, whereas an entry with an empty path
                // is merely left out.
                if (!item.isObject() || !frame.value(QLatin1String("time")).isDouble() ||
                    !frame.value(QLatin1String("path")).isString())
                    throw bad();
                const QString path = frame.value(QLatin1String("path")).toString();
                if (path.isEmpty())
                    continue;
                frames.push_back(
                    {fromSeconds(frame.value(QLatin1String("time")).toDouble()), path});
            }
        }
    }
    // Frames run from oldest to newest whatever order they arrived in, and those with equal times
    // keep the order they had.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const RadarFrame& a, const RadarFrame& b) { return a.date < b.date; });
    // Tested before the host, so a manifest without frames is reported as noFrames even if its
    // host is unusable too.
    if (frames.empty())
        throw RadarServiceError(RadarServiceError::Case::noFrames);

    // The frame host comes from outside: only a web address with a host is ever asked.
    const QString host = trimSlashes(root.value(QLatin1String("host")).toString());
    const QUrl hostUrl(host, QUrl::StrictMode);
    const QString scheme = hostUrl.scheme().toLower();
    // frameUrl() appends the frame's path to this text, so a query or fragment here would swallow
    // the path. Slashes at the end are already trimmed because the path brings its own.
    if (!hostUrl.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        hostUrl.host().isEmpty() || hostUrl.hasQuery() || hostUrl.hasFragment())
        throw bad();

    RadarManifest manifest;
    manifest.host = host;
    manifest.frames = std::move(frames);
    manifest.updated = generated.isDouble() ? fromSeconds(generated.toDouble()) : fetchTime;
    return manifest;
}

RadarManifest RadarService::manifest(bool force)
{
    State& s = state();
    std::optional<RadarManifest> cached;
    std::optional<QDateTime> fetched;
    {
        std::lock_guard guard(s.lock);
        // The copies are taken once and serve both the quick return and the fallback, so a failure
        // below returns the list as it was when the call began, even if another thread has
        // replaced it since.
        cached = s.cachedManifest;
        fetched = s.manifestFetched;
    }
    const QDateTime start = now();
    if (!force && cached && fetched && keptWithin(*fetched, start, manifestLifetimeSeconds))
        return *cached;

    try {
        Net::Request request(ServiceHosts::url(manifestService, manifestDefault,
                                               QStringLiteral("/public/weather-maps.json")));
        QByteArray body;
        try {
            body = Net::data(request, radarSession());
        } catch (const ServiceError&) {
            throw RadarServiceError(RadarServiceError::Case::badResponse);
        }
        // Read after the download, so the list's lifetime starts when it arrived and not when it
        // was asked for.
        const QDateTime fetchedAt = now();
        RadarManifest fresh = parseManifest(body, fetchedAt);
        // Locked only once parsing has succeeded, so a bad reply cannot displace the good list.
        // Calls that overlap each fetch for themselves, and the last to finish is the one kept.
        std::lock_guard guard(s.lock);
        s.cachedManifest = fresh;
        s.manifestFetched = fetchedAt;
        return fresh;
    } catch (...) {
        // Covers network and parsing failures alike, and forced refreshes too. Without an earlier
        // list the error reaches the caller.
        if (!cached)
            throw;
        // Only the returned copy is marked stale. The cache and its fetch time stay as they were,
        // so once the list has expired each further call tries the network again.
        RadarManifest stale = *cached;
        stale.staleSince = fetched;
        return stale;
    }
}

// ---------------------------------------------------------------- frames

QImage RadarService::image(const QUrl& url)
{
    State& s = state();
    const QString key = url.toString(QUrl::FullyEncoded);
    // The cache lookup, the search for a running download and the registration of a new one happen
    // under a single hold of the lock; otherwise two callers could both decide to download the
    // same address.
    std::unique_lock guard(s.lock);
    if (const std::optional<QByteArray> hit = cachedImage(s, key)) {
        guard.unlock();
        return decode(*hit);
    }
    const auto it = s.inFlight.find(key);
    if (it != s.inFlight.end()) {
        // The future is copied under the lock because the downloader may erase the entry as soon
        // as it is released. get() then waits, and rethrows the downloader's error if there was
        // one.
        const std::shared_future<QImage> task = it->second;
        guard.unlock();
        return task.get();
    }
    // This caller downloads; later callers for the key wait for its future.
    std::promise<QImage> promise;
    s.inFlight.emplace(key, promise.get_future().share());
    guard.unlock();
    try {
        const QByteArray body = download(url);
        const QImage result = decode(body);
        // Storing the file and removing the running entry belong under one hold of the lock, so a
        // caller arriving now finds one or the other and does not start a second download. The
        // file is stored only after it has decoded, so a broken one is not cached.
        guard.lock();
        storeImage(s, key, body);
        s.inFlight.erase(key);
        guard.unlock();
        promise.set_value(result);
        return result;
    } catch (...) {
        // A failed download or decode arrives here without the lock, a failure while storing
        // arrives with it, and locking a second time would itself throw.
        if (!guard.owns_lock())
            guard.lock();
        s.inFlight.erase(key);
        guard.unlock();
        // Passes the real error to the waiting callers; a promise destroyed without a result would
        // give them a broken_promise error instead. The entry is already gone, so the next call
        // for this address tries afresh.
        promise.set_exception(std::current_exception());
        throw;
    }
}

QUrl RadarService::frameUrl(const RadarManifest& manifest, const RadarFrame& frame, int zoom,
                            double latitude, double longitude)
{
    // The path comes from the provider: it may only name a place on the manifest's host, so
    // it has to be a plain path (no authority, user part or backslash that would move the
    // request elsewhere), and the joined address must still name that host and port.
    const QString& path = frame.path;
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//")) ||
        path.contains(QLatin1Char('@')) || path.contains(QLatin1Char('\\')))
        return {};
    const QUrl hostUrl(manifest.host, QUrl::StrictMode);
    // With zoom 6, latitude 47.1 and longitude 8.5 the part after the path is
    // /512/6/47.10000/8.50000/4/1_1.png. Five fixed decimals avoid exponent notation, and places
    // that agree to that precision share one address and so one cached file.
    const QString text = manifest.host + path + QStringLiteral("/512/") + QString::number(zoom) +
                         QLatin1Char('/') + QString::number(latitude, 'f', 5) + QLatin1Char('/') +
                         QString::number(longitude, 'f', 5) + QStringLiteral("/4/1_1.png");
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A refused address comes back as an empty QUrl rather than an exception, so callers have to
    // test for it before passing it to image().
    if (!url.isValid() || !hostUrl.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        scheme != hostUrl.scheme().toLower() || url.host() != hostUrl.host() ||
        url.port() != hostUrl.port() || !url.userInfo().isEmpty())
        return {};
    return url;
}

void RadarService::setClockForTesting(std::function<QDateTime()> clock)
{
    std::lock_guard guard(state().lock);
    // An empty function brings back the system time.
    state().clock = std::move(clock);
}

void RadarService::resetForTesting()
{
    State& s = state();
    std::lock_guard guard(s.lock);
    // Leaves the clock and the running downloads alone; a download that ends after the reset still
    // stores its file.
    s.cachedManifest.reset();
    s.manifestFetched.reset();
    s.images.clear();
}

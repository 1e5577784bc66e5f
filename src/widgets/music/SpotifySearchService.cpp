/*
 * Searches the Spotify Web API for tracks, hands a track to the desktop player over D-Bus and
 * loads album pictures. A search gets a token, sends one request, and reads the JSON strictly into
 * tracks; a refused token is replaced and the request sent once more. Failures of the request or
 * of the reading leave as SpotifySearchError, while artwork() answers any failure with a null
 * image. The picture cache is shared by all threads behind a mutex, which is not held during a
 * download.
 */
#include "SpotifySearchService.h"

#include "NowPlayingService.h"
#include "SpotifySearchError.h"
#include "SpotifySearchSettings.h"
#include "SpotifyTokenStore.h"
#include "platform/ImageTools.h"
#include "services/Net.h"
#include "services/ServiceHosts.h"

#include <QBuffer>
#include <QCache>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Bounds on what one answer may make us keep or walk through.
constexpr qsizetype maxArtists = 16;
constexpr qsizetype maxImages = 16;
constexpr qint64 maxSearchBody = 2 * 1024 * 1024;
constexpr qint64 maxImageBody = 8 * 1024 * 1024;
constexpr int maxImageSide = 2048;
constexpr int artworkCacheEntries = 96;
constexpr int busTimeoutMs = 2000;

// Sets the body limit for one kind of request: 2 MiB for a search answer, 8 MiB for a picture.
Net::Session sessionWithCap(qint64 bytes)
{
    Net::Session session = Net::session();
    session.maxBodyBytes = bytes;
    return session;
}

// Holds the replacement for the installed check; while it is empty, isSpotifyInstalled() does the
// real look-up.
std::function<bool()>& installedCheck()
{
    static std::function<bool()> check;
    return check;
}

// QCache is not thread-safe, and even a look-up reorders its entries, so reads take the mutex too.
// Entries go in at the default cost of 1, so the limit counts pictures, not bytes.
struct ArtworkCache {
    std::mutex mutex;
    QCache<QString, QImage> images{artworkCacheEntries};
};

ArtworkCache& artworkCache()
{
    static ArtworkCache cache;
    return cache;
}

// The strict reading of the answer: a required key missing or null, or any listed key of
// another type, makes the whole answer unreadable.
struct Unreadable {};

QJsonValue required(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        throw Unreadable{};
    return value;
}

QString requiredString(const QJsonObject& object, const char* key)
{
    const QJsonValue value = required(object, key);
    if (!value.isString())
        throw Unreadable{};
    return value.toString();
}

QJsonObject requiredObject(const QJsonObject& object, const char* key)
{
    const QJsonValue value = required(object, key);
    if (!value.isObject())
        throw Unreadable{};
    return value.toObject();
}

QJsonArray requiredArray(const QJsonObject& object, const char* key)
{
    const QJsonValue value = required(object, key);
    if (!value.isArray())
        throw Unreadable{};
    return value.toArray();
}

// JSON numbers arrive as doubles, so wholeness is tested by value: 300.0 passes, 300.5 does not.
bool isWhole(const QJsonValue& value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && number == std::floor(number);
}

// An image's width: nothing when absent or null; unreadable when it is not a whole number.
std::optional<double> optionalWhole(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!isWhole(value))
        throw Unreadable{};
    return value.toDouble();
}

// From the last image to the first, the first at least 64 wide; else the last one.
std::optional<QUrl> chooseArtwork(const QJsonArray& images)
{
    struct Image {
        QString url;
        std::optional<double> width;
    };
    std::vector<Image> read;
    for (qsizetype i = 0; i < images.size() && i < maxImages; ++i) {
        if (!images[i].isObject())
            throw Unreadable{};
        const QJsonObject image = images[i].toObject();
        // The height is read only for its type check; its value plays no part in the choice.
        Image entry{requiredString(image, "url"), optionalWhole(image, "width")};
        (void)optionalWhole(image, "height");
        read.push_back(std::move(entry));
    }
    if (read.empty())
        return std::nullopt;
    // Starting from the last image covers the case where no width reaches 64 or none is given.
    // Widths listed as 640, 300, 64 give the 64 one; 640, 300, 32 give the 300 one.
    const Image* chosen = &read.back();
    for (auto it = read.rbegin(); it != read.rend(); ++it) {
        if (it->width && *it->width >= 64) {
            chosen = &*it;
            break;
        }
    }
    // An address that does not parse, or has no scheme, only costs the track its picture; it does
    // not make the answer unreadable.
    const QUrl url(chosen->url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

SpotifyTrack readItem(const QJsonValue& value)
{
    if (!value.isObject())
        throw Unreadable{};
    const QJsonObject item = value.toObject();
    SpotifyTrack track;
    track.id = requiredString(item, "id");
    track.name = requiredString(item, "name");
    track.uri = requiredString(item, "uri");
    // Milliseconds become seconds: 185000 gives 185.0. A negative length becomes 0, for which
    // durationText() returns an empty string.
    const QJsonValue duration = required(item, "duration_ms");
    if (!isWhole(duration))
        throw Unreadable{};
    // Clamped before any use: a day is longer than any track.
    track.duration = std::clamp(duration.toDouble(), 0.0, 86'400'000.0) / 1000.0;

    const QJsonArray artists = requiredArray(item, "artists");
    QStringList names;
    // Artists past the sixteenth are not looked at, so they are neither shown nor checked.
    for (qsizetype i = 0; i < artists.size() && i < maxArtists; ++i) {
        if (!artists[i].isObject())
            throw Unreadable{};
        names << requiredString(artists[i].toObject(), "name");
    }
    track.artist = names.join(QStringLiteral(", "));
    if (track.artist.isEmpty())
        track.artist = QStringLiteral("Unknown artist");

    const QJsonObject album = requiredObject(item, "album");
    track.album = requiredString(album, "name");
    track.artworkURL = chooseArtwork(requiredArray(album, "images"));
    return track;
}

// The 401 case matters beyond its text: search() recognises a refused token by the unauthorized
// error made here.
SpotifySearchError mapRequestError(const ServiceError& error)
{
    if (error.errorCase() != ServiceError::Case::badStatus)
        return SpotifySearchError::message(error.errorDescription());
    switch (error.statusCode()) {
    case 400:
        return SpotifySearchError::message(
            QStringLiteral("Spotify couldn\u2019t search with these settings."));
    case 401:
        return SpotifySearchError::unauthorized();
    case 429:
        return SpotifySearchError::rateLimited();
    default:
        return SpotifySearchError::badStatus(error.statusCode());
    }
}

bool hasDesktopEntry()
{
    const QStringList names{QStringLiteral("spotify.desktop"),
                            QStringLiteral("com.spotify.Client.desktop"),
                            QStringLiteral("spotify_spotify.desktop")};
    // The Flatpak and Snap folders are named outright, so their entries are found even when the
    // session's application paths leave them out.
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    folders << QStringLiteral("/var/lib/flatpak/exports/share/applications")
            << QDir::homePath() + QStringLiteral("/.local/share/flatpak/exports/share/applications")
            << QStringLiteral("/var/lib/snapd/desktop/applications");
    for (const QString& folder : folders)
        for (const QString& name : names)
            if (QFileInfo::exists(folder + u'/' + name))
                return true;
    return false;
}

// Asks the bus daemon whether the name has an owner, which does not start the player. An error
// reply or a timeout counts as not running.
bool playerIsRunning()
{
    QDBusConnection bus = NowPlayingService::bus();
    if (!bus.isConnected())
        return false;
    // Asked on the main thread too: the bus gets a second, not the default 25.
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    question << QString::fromLatin1(SpotifySearchService::playerBusName);
    const QDBusMessage reply = bus.call(question, QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

} // namespace

QString SpotifyTrack::durationText() const
{
    if (!std::isfinite(duration) || duration <= 0)
        return {};
    // Rounds to the nearest second, so 184.6 becomes 185 and reads "3:05", and 3725 reads "62:05".
    // The upper bound keeps the conversion to qint64 in range.
    const qint64 seconds = qint64(std::floor(std::min(duration, 1e12) + 0.5));
    return QString::number(seconds / 60) + u':' +
           QString::number(seconds % 60).rightJustified(2, u'0');
}

std::vector<SpotifyTrack> SpotifySearchService::search(const QString& query, int limit)
{
    return search(query, limit, SpotifyTokenStore::shared());
}

std::vector<SpotifyTrack> SpotifySearchService::search(const QString& query, int limit,
                                                       SpotifyTokenStore& tokens)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Fetched outside the try block: an error from the token store goes straight to the caller and
    // causes no retry.
    const QString token = tokens.token();
    try {
        return requestSearch(trimmed, token, limit);
    } catch (const SpotifySearchError& error) {
        if (error.errorCase() != SpotifySearchError::Case::unauthorized)
            throw;
    }
    // The refused token is dropped before another is asked for. The second request stands outside
    // the try block, so a second 401 reaches the caller and a search sends at most two search
    // requests.
    tokens.invalidate();
    return requestSearch(trimmed, tokens.token(), limit);
}

std::vector<SpotifyTrack> SpotifySearchService::requestSearch(const QString& query,
                                                              const QString& token, int limit)
{
    // A limit of 0 asks for 1 track and 50 asks for 10; the same count then bounds what is kept of
    // the answer.
    const int count = std::clamp(limit, 1, maxLimit);
    QUrl url = ServiceHosts::url(QString::fromLatin1(hostName), QString::fromLatin1(defaultHost),
                                 QStringLiteral("/v1/search"));
    // Names and values are encoded before they are joined, so a query cannot split into extra
    // parameters: "a&b" is sent as "a%26b".
    const auto part = [](const QString& name, const QString& value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' +
                                   QUrl::toPercentEncoding(value));
    };
    QStringList items{part(QStringLiteral("q"), query),
                      part(QStringLiteral("type"), QStringLiteral("track")),
                      part(QStringLiteral("limit"), QString::number(count))};
    const QString market = SpotifySearchSettings::market();
    if (market.size() == 2)
        items << part(QStringLiteral("market"), market);
    url.setQuery(items.join(u'&'), QUrl::StrictMode);

    Net::Request request(url);
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    QByteArray body;
    try {
        body = Net::data(request, sessionWithCap(maxSearchBody));
    } catch (const ServiceError& error) {
        throw mapRequestError(error);
    } catch (const NetError& error) {
        throw SpotifySearchError::message(error.errorDescription());
    }
    return parseResponse(body, count);
}

std::vector<SpotifyTrack> SpotifySearchService::parseResponse(const QByteArray& body, int limit)
{
    try {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw Unreadable{};
        const QJsonArray items =
            requiredArray(requiredObject(document.object(), "tracks"), "items");
        std::vector<SpotifyTrack> tracks;
        // The limit is clamped again because this method can be called directly. Items past it are
        // not read, so a malformed one there does no harm, while one inside it fails the whole
        // answer.
        const qsizetype keep = std::clamp<qsizetype>(limit, 1, maxLimit);
        for (qsizetype i = 0; i < items.size() && i < keep; ++i)
            tracks.push_back(readItem(items[i]));
        return tracks;
    } catch (const Unreadable&) {
        throw SpotifySearchError::message(
            QStringLiteral("Couldn\u2019t read Spotify\u2019s search results."));
    }
}

bool SpotifySearchService::isTrackURI(const QString& uri)
{
    // \z matches only at the very end, whereas $ would also accept a trailing newline.
    static const QRegularExpression pattern(
        QStringLiteral("\\Aspotify:track:[A-Za-z0-9]{1,64}\\z"));
    return pattern.match(uri).hasMatch();
}

bool SpotifySearchService::openOnPlayer(const QString& uri)
{
    if (!isTrackURI(uri))
        return false;
    // The running check comes first, so OpenUri is sent only when the player's name has an owner.
    // Together the two calls may block for about three seconds: one for the check, two for the
    // call.
    QDBusConnection bus = NowPlayingService::bus();
    if (!bus.isConnected() || !playerIsRunning())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(playerBusName), QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("OpenUri"));
    call << uri;
    const QDBusMessage reply = bus.call(call, QDBus::Block, busTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool SpotifySearchService::isSpotifyInstalled()
{
    if (const auto& check = installedCheck())
        return check();
    // The tests stop at the first that succeeds; the bus question comes first and may wait up to a
    // second.
    return playerIsRunning() ||
           !QStandardPaths::findExecutable(QStringLiteral("spotify")).isEmpty() ||
           hasDesktopEntry();
}

void SpotifySearchService::setInstalledCheckForTesting(std::function<bool()> check)
{
    installedCheck() = std::move(check);
}

QImage SpotifySearchService::artwork(const QUrl& url)
{
    // The encoded form is the key, so the same address gives the same entry however its characters
    // were escaped when printed.
    const QString key = url.toString(QUrl::FullyEncoded);
    {
        // The lock covers the look-up alone, so a slow download does not hold up other threads.
        // The image is copied out under it, because an insert elsewhere may delete the cached
        // object; the copy shares its pixels.
        ArtworkCache& cache = artworkCache();
        std::lock_guard lock(cache.mutex);
        if (const QImage* image = cache.images.object(key))
            return *image;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    QByteArray bytes;
    try {
        bytes = Net::data(Net::Request(url), sessionWithCap(maxImageBody));
    } catch (const std::exception&) {
        return {};
    }
    if (!ImageTools::endsWhole(bytes))
        return {};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The size is asked for before decoding, so a large picture is scaled as it is read: 4096 by
    // 2048 comes out as 2048 by 1024.
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > maxImageSide)
        reader.setScaledSize(size.scaled(maxImageSide, maxImageSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    ArtworkCache& cache = artworkCache();
    std::lock_guard lock(cache.mutex);
    // The cache owns the heap copy and deletes it on eviction. Two threads may have loaded the
    // same address at once; the later insert then replaces the earlier.
    cache.images.insert(key, new QImage(image));
    return image;
}

void SpotifySearchService::clearArtworkCacheForTesting()
{
    // A download under way during the clear can still add its picture afterwards.
    ArtworkCache& cache = artworkCache();
    std::lock_guard lock(cache.mutex);
    cache.images.clear();
}

/*
 * Turns the D-Bus answers of running media players into one snapshot and passes commands back to
 * them. A fetch lists the bus names, picks at most two players, reads each into a Reading, chooses
 * one by state and then looks up or loads its cover. A command goes the other way: it is queued on
 * a pool, where the bus name is resolved afresh before the call goes out. Both paths share the
 * blocking call helper and the choice made in players(). The cover cache and the test bus name can
 * be reached from several threads, so each sits behind its own mutex.
 */
#include "NowPlayingService.h"

#include "platform/FocusGuard.h"
#include "platform/ImageTools.h"
#include "services/Net.h"
#include "services/WorkerPools.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A player that does not answer within this is a player with nothing to show.
constexpr int busTimeoutMs = 1500;
// Bounds on what a player's answer may make us walk through or load.
constexpr qsizetype maxBusNames = 512;
constexpr qsizetype maxArtists = 16;
constexpr qsizetype maxText = 1024;
constexpr qint64 maxCoverBytes = 8 * 1024 * 1024;
// Longer than any track: positions and lengths are clamped to this before they become whole
// numbers.
constexpr double maxSeconds = 10'000'000;

// One player's answer after type checks and clamping, so the code that builds the snapshot handles
// no raw D-Bus values.
struct Reading {
    QString source;
    QString state; // "playing", "paused" or another word; never "stopped"
    QString title, artist, album;
    double duration = 0;
    double position = 0;
    // Unset when the player gave no usable number, which differs from 0, a real volume of nothing.
    std::optional<qint64> volume;
    QString artUrl;
};

using Cover = std::pair<QByteArray, std::optional<std::vector<double>>>;

// Finished covers by track key: the scaled JPEG and, when it could be worked out, its mean colour.
// Hold the mutex for every access to the hash.
struct CoverCache {
    std::mutex mutex;
    QHash<QString, Cover> covers;
};

CoverCache& coverCache()
{
    static CoverCache cache;
    return cache;
}

QThreadPool& commandPool()
{
    // The pool is reached through a pointer that is never deleted, so no static destructor runs
    // for it at exit. Idle threads end after five seconds.
    static QThreadPool* const pool = [] {
        QThreadPool* p = WorkerPools::makePool(2);
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

std::optional<double> number(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QVariantMap map(const QVariant& value)
{
    // A nested map can arrive still packed as a QDBusArgument or already unpacked, so both forms
    // are taken. The type is checked before the cast, and anything else becomes an empty map,
    // whose lookups yield invalid variants that the other helpers turn into empty values.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType)
            return qdbus_cast<QVariantMap>(argument);
        return {};
    }
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    return {};
}

QString text(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return {};
    return value.toString().left(maxText);
}

// xesam:artist is a list of names; a few players send one string.
QString artists(const QVariant& value)
{
    QStringList names;
    if (value.typeId() == QMetaType::QStringList) {
        names = value.toStringList();
    } else if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::ArrayType)
            names = qdbus_cast<QStringList>(argument);
    } else if (value.typeId() == QMetaType::QString) {
        names << value.toString();
    }
    // The count is cut before joining and the length after it, so both limits hold for the result.
    // Two names "A" and "B" give "A, B".
    if (names.size() > maxArtists)
        names = names.mid(0, maxArtists);
    return names.join(QStringLiteral(", ")).left(maxText);
}

// A missing or negative value becomes 0, and 215000000 microseconds become 215 seconds.
double seconds(const std::optional<double>& microseconds)
{
    if (!microseconds)
        return 0;
    return std::clamp(*microseconds / 1e6, 0.0, maxSeconds);
}

struct BusChoice {
    std::mutex mutex;
    QString testConnection;
};

BusChoice& busChoice()
{
    static BusChoice choice;
    return choice;
}

// Blocks the calling thread until the reply or the timeout. A failure comes back as an error
// message, not an exception, which is why callers that need the answer test for ReplyMessage
// before reading arguments.
QDBusMessage call(const QDBusMessage& message)
{
    return NowPlayingService::bus().call(message, QDBus::Block, busTimeoutMs);
}

QStringList busNames()
{
    QDBusConnection bus = NowPlayingService::bus();
    if (!bus.isConnected())
        return {};
    const QDBusMessage reply = call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QStringList names = reply.arguments().constFirst().toStringList();
    if (names.size() > maxBusNames)
        names = names.mid(0, maxBusNames);
    return names;
}

QVariantMap playerProperties(const QString& busName)
{
    QDBusMessage message = QDBusMessage::createMethodCall(busName, objectPath, propertiesInterface,
                                                          QStringLiteral("GetAll"));
    message << playerInterface;
    const QDBusMessage reply = call(message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return map(reply.arguments().constFirst());
}

// Gives nothing for a player that fails to answer, has no status or is stopped. Another unknown
// status still yields a Reading, but fetch() looks only for "playing" and "paused" and so passes
// it over.
std::optional<Reading> readPlayer(const QString& busName, const QString& source)
{
    const QVariantMap properties = playerProperties(busName);
    if (properties.isEmpty())
        return std::nullopt;
    const QString status = text(properties.value(QStringLiteral("PlaybackStatus")));
    if (status.isEmpty() || status == QLatin1String("Stopped"))
        return std::nullopt;
    Reading reading;
    reading.source = source;
    // Lower case is what fetch() compares with: "Playing" becomes "playing".
    reading.state = status.toLower();
    const QVariantMap metadata = map(properties.value(QStringLiteral("Metadata")));
    reading.title = text(metadata.value(QStringLiteral("xesam:title")));
    reading.artist = artists(metadata.value(QStringLiteral("xesam:artist")));
    reading.album = text(metadata.value(QStringLiteral("xesam:album")));
    reading.artUrl = text(metadata.value(QStringLiteral("mpris:artUrl")));
    reading.duration = seconds(number(metadata.value(QStringLiteral("mpris:length"))));
    reading.position = seconds(number(properties.value(QStringLiteral("Position"))));
    // A player without a volume shows no fader: nothing is made up.
    if (const std::optional<double> level = number(properties.value(QStringLiteral("Volume"))))
        reading.volume = qint64(std::lround(std::clamp(*level, 0.0, 1.0) * 100.0));
    return reading;
}

std::optional<QByteArray> coverBytes(const QString& artUrl)
{
    const QUrl url(artUrl, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        const QFileInfo info(url.toLocalFile());
        // The size is tested before opening, so an oversized file is refused whole instead of
        // being cut. The bounded read below keeps the limit even if the file grows in between.
        if (!info.isFile() || info.size() > maxCoverBytes)
            return std::nullopt;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.read(maxCoverBytes);
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        Net::Session session = Net::session();
        session.maxBodyBytes = maxCoverBytes;
        try {
            return Net::data(Net::Request(url), session);
        } catch (const std::exception&) {
            // A failed download only means no cover. Letting the exception out would break the
            // promise that fetch() never throws.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Looks in the cache first, then loads, scales and stores the cover. Failures are not stored, so a
// later fetch of the same track tries again.
std::optional<Cover> artwork(const Reading& reading, const QString& key)
{
    {
        CoverCache& cache = coverCache();
        std::lock_guard lock(cache.mutex);
        const auto it = cache.covers.constFind(key);
        if (it != cache.covers.constEnd())
            return *it;
    }
    if (reading.artUrl.isEmpty())
        return std::nullopt;
    // The lock is released by now, so a slow download does not hold up other users of the cache.
    // Two threads may load the same cover at once; the later insertion then replaces the earlier
    // under the same key.
    const std::optional<QByteArray> bytes = coverBytes(reading.artUrl);
    if (!bytes)
        return std::nullopt;
    const std::optional<QByteArray> jpeg = ImageTools::jpeg(
        *bytes, NowPlayingService::artworkPixels, NowPlayingService::artworkQuality);
    if (!jpeg)
        return std::nullopt;
    std::optional<std::vector<double>> accent;
    // The colour is taken from the scaled JPEG, not the source bytes. If that fails the cover is
    // still kept, without an accent.
    if (const auto mean = ImageTools::averageColor(*jpeg))
        accent = std::vector<double>{(*mean)[0], (*mean)[1], (*mean)[2]};
    Cover cover{*jpeg, accent};
    CoverCache& cache = coverCache();
    std::lock_guard lock(cache.mutex);
    // The test comes before the insertion, so with a bound of 8 the cache can hold nine covers;
    // the tenth new one empties it and is then stored alone.
    if (cache.covers.size() > NowPlayingService::artworkCacheBound)
        cache.covers.clear();
    cache.covers.insert(key, cover);
    return cover;
}

// The bus name a source stands for, from what the bus lists now.
std::optional<QString> busNameFor(const std::optional<QString>& source)
{
    const NowPlayingService::Players running = NowPlayingService::players(busNames());
    // Without a source, a running Music player wins even if it is paused and Spotify is playing,
    // since states are not read here.
    if (!source) {
        if (running.music)
            return running.music;
        if (running.spotify)
            return QString::fromLatin1(NowPlayingService::spotifyBusName);
        return std::nullopt;
    }
    // The constant name is returned whether or not the bus listed it. A source that is neither
    // name gives nothing, and the command is dropped.
    if (*source == QLatin1String("Spotify"))
        return QString::fromLatin1(NowPlayingService::spotifyBusName);
    if (*source == QLatin1String("Music"))
        return running.music;
    return std::nullopt;
}

void callPlayer(const QString& busName, const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(busName, objectPath, playerInterface, method);
    message.setArguments(arguments);
    // The reply is discarded, but the call still waits for it, so the pool task lasts until the
    // player has answered or timed out.
    call(message);
}

// The current track's id, which SetPosition must name.
std::optional<QDBusObjectPath> trackID(const QString& busName)
{
    QDBusMessage message = QDBusMessage::createMethodCall(busName, objectPath, propertiesInterface,
                                                          QStringLiteral("Get"));
    message << playerInterface << QStringLiteral("Metadata");
    const QDBusMessage reply = call(message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().constFirst();
    // Properties.Get wraps its result in a variant, which has to be opened before the map inside
    // can be read.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    const QVariant id = map(value).value(QStringLiteral("mpris:trackid"));
    if (id.canConvert<QDBusObjectPath>() && id.typeId() == qMetaTypeId<QDBusObjectPath>())
        return id.value<QDBusObjectPath>();
    // A few players send the id as text; it must still be an object path.
    if (id.typeId() == QMetaType::QString) {
        const QDBusObjectPath path(id.toString());
        if (!path.path().isEmpty())
            return path;
    }
    return std::nullopt;
}

void perform(const NowPlayingService::Command& command, const QString& busName)
{
    using Kind = NowPlayingService::Command::Kind;
    switch (command.kind) {
    case Kind::playPause:
        return callPlayer(busName, QStringLiteral("PlayPause"));
    case Kind::nextTrack:
        return callPlayer(busName, QStringLiteral("Next"));
    case Kind::previousTrack:
        return callPlayer(busName, QStringLiteral("Previous"));
    case Kind::seek: {
        // The id is read just before the seek, so it names the track the player reports now.
        // Without one no seek is sent.
        const std::optional<QDBusObjectPath> id = trackID(busName);
        if (!id)
            return;
        return callPlayer(
            busName, QStringLiteral("SetPosition"),
            {QVariant::fromValue(*id),
             QVariant::fromValue(NowPlayingService::seekMicroseconds(command.seconds))});
    }
    case Kind::setVolume: {
        QDBusMessage message = QDBusMessage::createMethodCall(
            busName, objectPath, propertiesInterface, QStringLiteral("Set"));
        // Properties.Set expects the value as a D-Bus variant, hence the QDBusVariant wrapper
        // around the plain double.
        message << playerInterface << QStringLiteral("Volume")
                << QVariant::fromValue(
                       QDBusVariant(NowPlayingService::volumeLevel(command.percent)));
        call(message);
        return;
    }
    }
}

} // namespace

QDBusConnection NowPlayingService::bus()
{
    BusChoice& choice = busChoice();
    // The lock covers only the choice of connection. Callers get their own QDBusConnection handle
    // and make their blocking calls without holding it.
    std::lock_guard lock(choice.mutex);
    if (choice.testConnection.isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection(choice.testConnection);
}

void NowPlayingService::setBusForTesting(const QString& connectionName)
{
    BusChoice& choice = busChoice();
    std::lock_guard lock(choice.mutex);
    choice.testConnection = connectionName;
}

NowPlayingService::Players NowPlayingService::players(const QStringList& busNames)
{
    Players found;
    QStringList others;
    const QString prefix = QString::fromLatin1(playerPrefix);
    for (const QString& name : busNames) {
        // Only the exact name counts as Spotify; a longer name that starts with it lands among the
        // others. The bare prefix with nothing after it is no player.
        if (name == QLatin1String(spotifyBusName))
            found.spotify = true;
        else if (name.startsWith(prefix) && name.size() > prefix.size())
            others << name;
    }
    // Sorting makes the choice independent of the order in which the bus lists names, so fetch()
    // and a later command settle on the same player while the same ones run.
    others.sort();
    if (!others.isEmpty())
        found.music = others.constFirst();
    return found;
}

qint64 NowPlayingService::seekMicroseconds(double seconds)
{
    // NaN has to be caught before the conversion, as turning it into an integer is undefined. 12.5
    // seconds give 12500000, and the cap keeps the product at 10^13, well within qint64.
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return qint64(std::min(seconds, maxSeconds) * 1e6);
}

double NowPlayingService::volumeLevel(qint64 percent)
{
    // Out-of-range input is clamped: 35 gives 0.35, 150 gives 1.0 and -5 gives 0.
    return double(std::clamp<qint64>(percent, 0, 100)) / 100.0;
}

// Makes up to three bus calls in a row, one for the names and one per player, so silent players
// can hold the thread for several seconds before any cover is loaded.
NowPlayingSnapshot NowPlayingService::fetch()
{
    NowPlayingSnapshot snapshot;
    const Players running = players(busNames());
    std::vector<Reading> readings;
    if (running.music)
        if (auto reading = readPlayer(*running.music, QStringLiteral("Music")))
            readings.push_back(std::move(*reading));
    if (running.spotify)
        if (auto reading =
                readPlayer(QString::fromLatin1(spotifyBusName), QStringLiteral("Spotify")))
            readings.push_back(std::move(*reading));

    // Points into readings, which must not change from here on. State outranks order: with Music
    // paused and Spotify playing, the first pass finds Spotify; with both paused, the second pass
    // takes Music, which was added first.
    const Reading* chosen = nullptr;
    for (const char* state : {"playing", "paused"}) {
        for (const Reading& reading : readings) {
            if (reading.state == QLatin1String(state)) {
                chosen = &reading;
                break;
            }
        }
        if (chosen)
            break;
    }
    // Set before the early return, so a snapshot without a track also carries its time.
    snapshot.updated = QDateTime::currentDateTimeUtc();
    if (!chosen)
        return snapshot;

    snapshot.hasTrack = true;
    snapshot.title = chosen->title;
    snapshot.artist = chosen->artist;
    snapshot.album = chosen->album;
    snapshot.duration = chosen->duration;
    snapshot.position = chosen->position;
    snapshot.isPlaying = chosen->state == QLatin1String("playing");
    snapshot.source = chosen->source;
    snapshot.volume = chosen->volume;
    // The source is part of the key, so the same track in two players has two cache entries.
    const QString key =
        QStringList{chosen->source, chosen->title, chosen->artist, chosen->album}.join(u'|');
    if (const std::optional<Cover> cover = artwork(*chosen, key)) {
        snapshot.artwork = cover->first;
        snapshot.accent = cover->second;
    }
    return snapshot;
}

void NowPlayingService::send(const Command& command, const std::optional<QString>& source)
{
    // Both lambdas capture by value because the pool task can outlive this call and the caller's
    // arguments. Finding the bus name blocks too, so it happens inside the task.
    FocusGuard::restoringFocus([command, source] {
        commandPool().start([command, source] {
            if (const std::optional<QString> busName = busNameFor(source))
                perform(command, *busName);
        });
    });
}

bool NowPlayingService::waitForCommands(int milliseconds)
{
    // Returns false if tasks are still running when the time is up.
    return commandPool().waitForDone(milliseconds);
}

int NowPlayingService::artworkCacheSize()
{
    CoverCache& cache = coverCache();
    std::lock_guard lock(cache.mutex);
    return int(cache.covers.size());
}

void NowPlayingService::clearArtworkCache()
{
    CoverCache& cache = coverCache();
    std::lock_guard lock(cache.mutex);
    cache.covers.clear();
}

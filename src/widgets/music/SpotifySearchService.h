#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class SpotifyTokenStore;

// One track found by the music search. Lives only in the tile's result list.
struct SpotifyTrack {
    QString id;
    QString uri;
    QString name;
    QString artist; // the artists joined by ", ", or "Unknown artist"
    QString album;
    double duration = 0; // seconds
    std::optional<QUrl> artworkURL;

    // "3:05"; empty unless the duration is finite and above 0. Hours count on as minutes.
    QString durationText() const;

    bool operator==(const SpotifyTrack&) const = default;
};

// The music search over the Spotify Web API, the start of a found track in the desktop player,
// and the album pictures of the results. search(), artwork() and openOnPlayer() block: worker
// threads only.
class SpotifySearchService {
public:
    SpotifySearchService() = delete;

    static constexpr const char* hostName = "spotifyWebApi";
    static constexpr const char* defaultHost = "https://api.spotify.com";
    // The desktop player's bus name.
    static constexpr const char* playerBusName = "org.mpris.MediaPlayer2.spotify";
    // The most results a request asks for, and the most kept of any answer.
    static constexpr int maxLimit = 10;

    // The tracks for a query, in the answer's order; an empty list for a blank query (no
    // request at all). A 401 answer is tried once more with a new token. Throws
    // SpotifySearchError.
    static std::vector<SpotifyTrack> search(const QString& query, int limit);
    static std::vector<SpotifyTrack> search(const QString& query, int limit,
                                            SpotifyTokenStore& tokens);

    // One request with a token, and the reading of its answer (at most `limit` tracks kept).
    static std::vector<SpotifyTrack> requestSearch(const QString& query, const QString& token,
                                                   int limit);
    static std::vector<SpotifyTrack> parseResponse(const QByteArray& body, int limit);

    // Whether a URI names one track: "spotify:track:" and letters and digits only.
    static bool isTrackURI(const QString& uri);
    // Asks a running Spotify player to open the track over the bus. False when the URI is not
    // a track's or no Spotify player answered: the caller then hands it to the desktop.
    static bool openOnPlayer(const QString& uri);

    // Whether a Spotify desktop player is on this machine: running on the bus, on the PATH, or
    // as a desktop entry (native, Flatpak or Snap).
    static bool isSpotifyInstalled();
    // Tests: an empty function restores the real check.
    static void setInstalledCheckForTesting(std::function<bool()> check);

    // The album picture at the address, from memory when it was loaded before; a null image
    // when it cannot be had (nothing is remembered then).
    static QImage artwork(const QUrl& url);
    static void clearArtworkCacheForTesting();
};

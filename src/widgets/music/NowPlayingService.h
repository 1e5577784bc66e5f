#pragma once

#include "model/NowPlayingTypes.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <optional>

// Reads and drives the desktop's music players over MPRIS 2 on the session bus. "Spotify" is
// the player named org.mpris.MediaPlayer2.spotify; "Music" is the first other MPRIS player in
// sorted name order. A bus name is only ever one the bus itself listed (or the Spotify
// constant), never made from text. fetch() blocks on the bus (worker threads only); send()
// returns at once and talks to the player on a worker of its own.
class NowPlayingService {
public:
    NowPlayingService() = delete;

    static constexpr const char* spotifyBusName = "org.mpris.MediaPlayer2.spotify";
    static constexpr const char* playerPrefix = "org.mpris.MediaPlayer2.";
    // Covers leave the service as JPEGs of at most this side.
    static constexpr double artworkPixels = 520;
    static constexpr double artworkQuality = 0.82;
    // The cover cache is emptied whole when it holds more than this before an insertion.
    static constexpr int artworkCacheBound = 8;

    struct Command {
        enum class Kind { seek, setVolume, playPause, nextTrack, previousTrack };
        Kind kind = Kind::playPause;
        double seconds = 0; // seek
        qint64 percent = 0; // setVolume

        static Command seek(double seconds) { return {Kind::seek, seconds, 0}; }
        static Command setVolume(qint64 percent) { return {Kind::setVolume, 0, percent}; }
        static Command playPause() { return {Kind::playPause, 0, 0}; }
        static Command nextTrack() { return {Kind::nextTrack, 0, 0}; }
        static Command previousTrack() { return {Kind::previousTrack, 0, 0}; }
    };

    // The chosen player's track: the first playing one, Music before Spotify, else the first
    // paused one; no track when neither plays nor pauses. Never throws.
    static NowPlayingSnapshot fetch();

    // Sends the command to the named player ("Music" or "Spotify"), or without a name to
    // Music when it runs, else Spotify. Nothing is reported back; the next fetch shows the
    // player's real state. Main thread.
    static void send(const Command& command, const std::optional<QString>& source);

    // The players among bus names: the Music player's name and whether Spotify runs.
    struct Players {
        std::optional<QString> music;
        bool spotify = false;
    };
    static Players players(const QStringList& busNames);

    // The position SetPosition is sent with: whole microseconds, 0 for negative or undefined
    // seconds.
    static qint64 seekMicroseconds(double seconds);
    // The Volume property for a percentage: 0 to 1.
    static double volumeLevel(qint64 percent);

    // The bus the players are on: the session bus, or in tests a private one of their own.
    static QDBusConnection bus();
    // Tests: the name of a connection made with QDBusConnection::connectToBus; empty restores
    // the session bus.
    static void setBusForTesting(const QString& connectionName);

    // Tests: wait for the commands sent so far; the cover cache.
    static bool waitForCommands(int milliseconds);
    static int artworkCacheSize();
    static void clearArtworkCache();
};

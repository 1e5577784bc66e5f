#pragma once

#include "model/JsonCoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One reading of the music players. Without a track the texts are empty, the times 0 and
// source, volume, artwork and accent absent; a hint may still be set.
struct NowPlayingSnapshot {
    bool hasTrack = false;
    QString title;
    QString artist;
    QString album;
    double duration = 0; // seconds
    double position = 0; // seconds
    bool isPlaying = false;
    std::optional<QString> source;             // "Music" or "Spotify"
    std::optional<qint64> volume;              // 0...100
    std::optional<QByteArray> artwork;         // JPEG
    std::optional<std::vector<double>> accent; // red, green, blue in 0...1, with artwork only
    std::optional<QString> hint;
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("hasTrack", hasTrack);
        v.field("title", title);
        v.field("artist", artist);
        v.field("album", album);
        v.field("duration", duration);
        v.field("position", position);
        v.field("isPlaying", isPlaying);
        v.field("source", source);
        v.field("volume", volume);
        v.field("artwork", artwork);
        v.field("accent", accent);
        v.field("hint", hint);
        v.field("updated", updated);
    }
};

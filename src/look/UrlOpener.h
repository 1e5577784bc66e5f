#pragma once

#include <QUrl>

#include <functional>

// The one way the application hands a link to the desktop. Only web addresses are opened (and
// mail addresses where the user typed the link himself), so a feed or a JSON document can never
// make the desktop run a file, a script or a custom URL handler.
class UrlOpener {
public:
    UrlOpener() = delete;

    // Hands the link to the desktop's default handler when its scheme is http or https with a
    // host (or mailto with an address, when allowed). True when it was handed on.
    static bool open(const QUrl& url, bool allowMailto = false);
    // Hands a Spotify track URI ("spotify:track:" and letters and digits, nothing else) to the
    // desktop's handler of that scheme, the music player. False for any other text.
    static bool openSpotifyTrack(const QString& uri);
    // Whether open() would hand the link on.
    static bool isAllowed(const QUrl& url, bool allowMailto = false);

    // Replaces the desktop with a recorder; an empty function restores the desktop.
    static void setOpenerForTesting(std::function<void(const QUrl&)> opener);
};

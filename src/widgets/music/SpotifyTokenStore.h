#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

// The one access token of the music search, held in memory only. token() hands out the held
// token while it is fresh and was obtained under the current credentials' revision, and
// otherwise asks the accounts service for a new one with the client-credentials grant. The
// calls block (network): worker threads only. Requests in flight are not shared; the last one
// to succeed is the token held.
class SpotifyTokenStore {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr const char* hostName = "spotifyAccounts";
    static constexpr const char* defaultHost = "https://accounts.spotify.com";

    static SpotifyTokenStore& shared();

    // An empty clock is the system clock.
    explicit SpotifyTokenStore(Clock clock = {});

    // Throws SpotifySearchError.
    QString token();
    void invalidate();

    // The credentials' revision the held token was recorded under; -1 before the first.
    qint64 revision() const;

private:
    QString fetchToken();
    QDateTime now() const;

    Clock m_clock;
    mutable std::mutex m_mutex;
    std::optional<QString> m_token;
    QDateTime m_expiry;
    qint64 m_revision = -1;
};

/*
 * Obtains access tokens with the stored client ID and secret and keeps the latest one in memory
 * until it nears its expiry. token() returns the held value when its time and credentials'
 * revision still fit, and otherwise goes through fetchToken(), which blocks on the network, checks
 * the answer and stores it. m_mutex guards the token, its expiry and its revision, and is not held
 * during the request.
 */
#include "SpotifyTokenStore.h"

#include "SpotifySearchError.h"
#include "SpotifySearchSettings.h"
#include "services/Net.h"
#include "services/ServiceHosts.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// A token answer is a few hundred bytes.
Net::Session tokenSession()
{
    Net::Session session = Net::session();
    // The limit is set on a local session value, 65536 bytes.
    session.maxBodyBytes = 64 * 1024;
    return session;
}

} // namespace

SpotifyTokenStore& SpotifyTokenStore::shared()
{
    static SpotifyTokenStore store;
    return store;
}

SpotifyTokenStore::SpotifyTokenStore(Clock clock) : m_clock(std::move(clock)) {}

QDateTime SpotifyTokenStore::now() const
{
    // token() and fetchToken() call this with m_mutex held, so a clock passed in must not call
    // back into the store.
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

qint64 SpotifyTokenStore::revision() const
{
    std::lock_guard lock(m_mutex);
    return m_revision;
}

QString SpotifyTokenStore::token()
{
    const qint64 current = SpotifySearchSettings::revision();
    {
        // The inner block releases the lock before fetchToken(), which locks the same
        // non-recursive mutex itself. It also keeps a slow request from holding up revision() and
        // invalidate().
        std::lock_guard lock(m_mutex);
        if (m_token && m_expiry.isValid() && now() < m_expiry && m_revision == current)
            return *m_token;
    }
    return fetchToken();
}

void SpotifyTokenStore::invalidate()
{
    std::lock_guard lock(m_mutex);
    // m_revision stays as it is: revision() still reports the last recorded value, while the
    // missing token makes the next token() fetch.
    m_token.reset();
    m_expiry = QDateTime();
}

QString SpotifyTokenStore::fetchToken()
{
    if (!SpotifySearchSettings::isConfigured())
        throw SpotifySearchError::notConfigured();
    const QUrl url =
        ServiceHosts::url(QString::fromLatin1(hostName), QString::fromLatin1(defaultHost),
                          QStringLiteral("/api/token"));
    if (!url.isValid())
        throw SpotifySearchError::message(QStringLiteral("Couldn\u2019t reach Spotify."));

    Net::Request request(url);
    request.method = "POST";
    // HTTP Basic credentials: the pair joined by a colon, as UTF-8, then Base64. "id" and "key"
    // would give "aWQ6a2V5".
    const QByteArray pair =
        (SpotifySearchSettings::clientID() + u':' + SpotifySearchSettings::clientSecret()).toUtf8();
    request.setHeader("Authorization", "Basic " + pair.toBase64());
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.body = "grant_type=client_credentials";

    QByteArray body;
    try {
        body = Net::data(request, tokenSession());
    } catch (const ServiceError& error) {
        // Errors without an HTTP status keep their own text; the statuses below are sorted into
        // the search's error cases.
        if (error.errorCase() != ServiceError::Case::badStatus)
            throw SpotifySearchError::message(error.errorDescription());
        const qint64 status = error.statusCode();
        if (status == 400 || status == 401 || status == 403)
            throw SpotifySearchError::invalidCredentials();
        if (status == 429)
            throw SpotifySearchError::rateLimited();
        throw SpotifySearchError::badStatus(status);
    } catch (const NetError& error) {
        throw SpotifySearchError::message(error.errorDescription());
    }

    const QJsonDocument document = QJsonDocument::fromJson(body);
    // Broken JSON gives a null document, an empty object and undefined values, so these reads need
    // no check of their own before the one below.
    const QJsonObject object = document.object();
    const QJsonValue access = object.value(QStringLiteral("access_token"));
    const QJsonValue expires = object.value(QStringLiteral("expires_in"));
    // "expires_in" must be a whole number; a fraction or a string is no answer.
    const double lifetime = expires.toDouble(std::nan(""));
    if (!document.isObject() || !access.isString() || access.toString().isEmpty() ||
        !expires.isDouble() || !std::isfinite(lifetime) || lifetime != std::floor(lifetime))
        throw SpotifySearchError::invalidCredentials();

    // A lifetime of two minutes or less (also 0 or negative) is used for one minute.
    const double seconds = std::max(std::clamp(lifetime, -1e9, 1e9) - 60.0, 60.0);
    const QString token = access.toString();
    const qint64 revision = SpotifySearchSettings::revision();
    std::lock_guard lock(m_mutex);
    m_token = token;
    // The token is retired a minute early: 3600 seconds count as 3540, while 90 would leave 30 and
    // is raised to 60. The clamp keeps the milliseconds within the range of qint64.
    m_expiry = now().addMSecs(qint64(seconds * 1000.0));
    m_revision = revision;
    return token;
}

/*
 * Turns each kind of search failure into the sentence shown to the user; only the bad-status text
 * is built from a number, and the message case passes its own text through.
 */
#include "SpotifySearchError.h"

SpotifySearchError::SpotifySearchError(Case errorCase, qint64 status, QString text)
    : m_case(errorCase), m_status(status), m_text(std::move(text))
{
    // Encoded once here because what() is noexcept and returns a pointer that must outlive the
    // call.
    m_what = errorDescription().toUtf8();
}

QString SpotifySearchError::errorDescription() const
{
    switch (m_case) {
    case Case::badStatus:
        return QStringLiteral("Spotify returned ") + QString::number(m_status) + u'.';
    case Case::message:
        return m_text;
    case Case::notConfigured:
        return QStringLiteral("Add a Spotify Client ID and Secret in this widget\u2019s settings.");
    case Case::invalidCredentials:
        return QStringLiteral(
            "Spotify rejected those credentials. Check the Client ID and Secret.");
    case Case::unauthorized:
        return QStringLiteral("Spotify search needs fresh credentials.");
    case Case::rateLimited:
        return QStringLiteral("Spotify is rate-limiting searches. Try again in a minute.");
    }
    return m_text;
}

/*
 * Defines the one exception type that callers of the search catch. Errors are made through the
 * static functions, which fill in only what their case uses, and callers branch on errorCase():
 * the search, for example, retries on unauthorized alone.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The failure of a music search or of its token; the description is what the tile shows.
class SpotifySearchError : public std::exception {
public:
    enum class Case {
        badStatus,
        message,
        notConfigured,
        invalidCredentials,
        unauthorized,
        rateLimited
    };

    static SpotifySearchError badStatus(qint64 status) { return {Case::badStatus, status, {}}; }
    static SpotifySearchError message(const QString& text) { return {Case::message, 0, text}; }
    static SpotifySearchError notConfigured() { return {Case::notConfigured, 0, {}}; }
    static SpotifySearchError invalidCredentials() { return {Case::invalidCredentials, 0, {}}; }
    static SpotifySearchError unauthorized() { return {Case::unauthorized, 0, {}}; }
    static SpotifySearchError rateLimited() { return {Case::rateLimited, 0, {}}; }

    Case errorCase() const { return m_case; }
    qint64 statusCode() const { return m_status; }
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    SpotifySearchError(Case errorCase, qint64 status, QString text);

    Case m_case;
    // The HTTP status for badStatus; 0 in the other cases.
    qint64 m_status = 0;
    QString m_text;
    // UTF-8 copy of the description; it owns the bytes what() points to.
    QByteArray m_what;
};

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The failure a service throws when a fetch cannot produce a snapshot. Its message is what the
// dashboard shows the user (error placeholder, stale badge, editors); errors are never stored,
// only their message text is.
class ServiceError : public std::exception {
public:
    enum class Case {
        badStatus, // the server answered with a status outside 200 to 299
        message,   // a failure the service words itself
        empty,     // the response holds nothing to show
        parse,     // the request cannot be built or the response cannot be read
    };

    static ServiceError badStatus(qint64 statusCode);
    static ServiceError message(const QString& text);
    static ServiceError empty();
    static ServiceError parse();

    Case errorCase() const { return m_case; }
    qint64 statusCode() const { return m_status; } // 0 unless badStatus
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    ServiceError(Case errorCase, qint64 status, QString text);

    Case m_case;
    qint64 m_status = 0;
    QString m_text;
    QByteArray m_what;
};

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A transport failure of Net: no connection, name resolution, TLS, a time-out, a broken-off
// body, or a request Net refuses to send (a scheme other than http and https, a host outside
// loopback in loopback-only mode). The message is libcurl's own, or Net's for a refusal,
// ending in a full stop.
class NetError : public std::exception {
public:
    enum class Kind {
        transport, // the transfer failed
        timeout,   // the idle or the total time limit ran out
        refused,   // Net would not send the request
    };

    NetError(Kind kind, int curlCode, const QString& message);

    Kind kind() const { return m_kind; }
    bool isTimeout() const { return m_kind == Kind::timeout; }
    int curlCode() const { return m_curlCode; } // a CURLcode; 0 for a refusal Net made itself
    QString errorDescription() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    int m_curlCode;
    QString m_message;
    QByteArray m_what;
};

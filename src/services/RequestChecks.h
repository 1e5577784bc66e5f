#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Checks made before a request that carries a user's secrets leaves the computer: where the
// secrets belong (the origin they were saved for), whether plain http may carry them, and
// whether a method or header can be sent at all. Pure functions, safe on any thread.
namespace RequestChecks {

// "scheme://host:port" of an http or https address, the host in lower case and the port
// written out (80 or 443 when the address has none); nothing for any other address.
std::optional<QString> origin(const QUrl& url);
std::optional<QString> origin(const QString& urlText);

// Whether plain http may carry secrets to this host: this computer and the private network
// (private and link-local addresses, single-label and ".local" names).
bool isLocalNetworkHost(const QString& host);

// An HTTP token (a method or a header name): one or more of the characters RFC 9110 allows.
bool isToken(const QString& text);
// A header value that cannot split the request: no CR, LF or NUL.
bool isSafeHeaderValue(const QString& value);

} // namespace RequestChecks

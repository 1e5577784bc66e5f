#pragma once

#include <QByteArray>

struct in6_addr;
struct in_addr;

// What Net lets a request say and where it lets it go: header names and values that cannot
// smuggle a second header, the hosts the loopback-only mode allows, and the headers that may
// follow a redirect to another origin. Pure functions, no transfer.
namespace NetPolicy {

// Header names compare case-insensitively.
bool sameName(const QByteArray& a, const QByteArray& b);
// An HTTP token (a method or a header name): visible ASCII without separators.
bool isToken(const QByteArray& text);
// A header value without line breaks or NUL.
bool isHeaderValue(const QByteArray& value);

bool isLoopbackIPv4(const in_addr& address);
// ::1, or an IPv4 loopback address mapped into IPv6.
bool isLoopbackIPv6(const in6_addr& address);
// A host as libcurl's URL parser gives it: a name, a dotted IPv4 address or a bracketed IPv6
// address. No name is looked up: only "localhost" counts among names.
bool isLoopbackHost(QByteArray host);

// Headers that name no credential and so may follow a redirect to another origin.
bool survivesOriginChange(const QByteArray& name);

} // namespace NetPolicy

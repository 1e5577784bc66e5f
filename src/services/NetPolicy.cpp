/*
 * Stateless checks that Transfer and NetRequestOptions run before a hop is sent. The loopback rule
 * applies twice: isLoopbackHost judges the host in the URL, then the address tests judge what the
 * socket will really connect to.
 */
#include "NetPolicy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace NetPolicy {

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isToken(const QByteArray& text)
{
    static const char* separators = "()<>@,;:\\\"/[]?={} \t";
    if (text.isEmpty())
        return false;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Bytes from 127 up are refused, so UTF-8 letters fail. The NUL that strchr would match is
        // already caught by u <= 32.
        if (u <= 32 || u >= 127 || std::strchr(separators, c))
            return false;
    }
    return true;
}

bool isHeaderValue(const QByteArray& value)
{
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

bool isLoopbackIPv4(const in_addr& address)
{
    return (ntohl(address.s_addr) >> 24) == 127;
}

bool isLoopbackIPv6(const in6_addr& address)
{
    if (IN6_IS_ADDR_LOOPBACK(&address))
        return true;
    if (IN6_IS_ADDR_V4MAPPED(&address)) {
        in_addr v4;
        // The IPv4 address is the last 4 of the 16 bytes, already in network order.
        std::memcpy(&v4, address.s6_addr + 12, 4);
        return isLoopbackIPv4(v4);
    }
    return false;
}

bool isLoopbackHost(QByteArray host)
{
    host = host.toLower();
    if (host.endsWith('.'))
        host.chop(1);
    if (host == "localhost")
        return true;
    // inet_pton takes no brackets: "[::1]" becomes "::1".
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    in_addr v4;
    if (inet_pton(AF_INET, host.constData(), &v4) == 1)
        return isLoopbackIPv4(v4);
    in6_addr v6;
    if (inet_pton(AF_INET6, host.constData(), &v6) == 1)
        return isLoopbackIPv6(v6);
    return false;
}

bool survivesOriginChange(const QByteArray& name)
{
    // A header not listed, such as Authorization, is dropped when the origin changes.
    static const std::array<QByteArray, 6> safe{
        "accept", "accept-language", "content-language", "content-type", "referer", "user-agent"};
    return std::any_of(safe.begin(), safe.end(),
                       [&](const QByteArray& s) { return sameName(s, name); });
}

} // namespace NetPolicy

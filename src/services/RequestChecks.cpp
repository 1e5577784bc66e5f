/*
 * Turns addresses, hosts and header texts into answers by parsing and comparing alone, with no
 * network lookup. The origin functions give texts in one fixed form, so two origins can be
 * compared as plain strings.
 */
#include "RequestChecks.h"

#include <QHostAddress>

#include <algorithm>

namespace RequestChecks {

std::optional<QString> origin(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') +
           QString::number(port);
}

std::optional<QString> origin(const QString& urlText)
{
    return origin(QUrl(urlText.trimmed(), QUrl::StrictMode));
}

bool isLocalNetworkHost(const QString& host)
{
    const QString lowered = host.toLower();
    if (lowered == QLatin1String("localhost") || lowered.endsWith(QLatin1String(".localhost")) ||
        lowered.endsWith(QLatin1String(".local")))
        return true;
    QHostAddress address;
    if (address.setAddress(lowered)) {
        if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast())
            return true;
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8) ||
                   address.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12) ||
                   address.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16);
        // An address must end here: "2001:db8::1" has no dot and would pass the single-label test
        // below.
        return false;
    }
    return !lowered.isEmpty() && !lowered.contains(QLatin1Char('.'));
}

bool isToken(const QString& text)
{
    const auto tokenChar = [](QChar c) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            return true;
        return QStringView(u"!#$%&'*+-.^_`|~").contains(c);
    };
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), tokenChar);
}

bool isSafeHeaderValue(const QString& value)
{
    // An empty value passes, while isToken refuses an empty text.
    return std::none_of(value.begin(), value.end(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0;
    });
}

} // namespace RequestChecks

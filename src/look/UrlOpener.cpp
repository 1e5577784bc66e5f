/*
 * Decides whether a link may leave the application, then hands it to the desktop or to the
 * function that stands in for it. open() asks isAllowed() first; openSpotifyTrack() checks its own
 * pattern instead, because isAllowed() refuses that scheme. Both return false before reaching a
 * handler when the check fails.
 */
#include "UrlOpener.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

std::function<void(const QUrl&)>& testOpener()
{
    // Shared by both opening functions and empty until setOpenerForTesting() fills it; no lock
    // guards it.
    static std::function<void(const QUrl&)> opener;
    return opener;
}

// One address and at most the subject and body: a mail client also takes fields such as
// "attach" or "cc", which a link from outside must not be able to fill in.
bool isPlainMailto(const QUrl& url)
{
    // path() decodes percent escapes by default, so "%2C" reaches the loop below as a comma and is
    // refused.
    const QString address = url.path();
    if (address.trimmed().isEmpty() || address.count(QLatin1Char('@')) != 1)
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || c == u',' || c == u';')
            return false;
    }
    if (!url.hasQuery())
        return true;
    const auto items = QUrlQuery(url).queryItems();
    for (const auto& [key, value] : items) {
        const QString name = key.toLower();
        if (name != u"subject" && name != u"body")
            return false;
    }
    return true;
}

} // namespace

bool UrlOpener::isAllowed(const QUrl& url, bool allowMailto)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return allowMailto && isPlainMailto(url);
    return false;
}

bool UrlOpener::open(const QUrl& url, bool allowMailto)
{
    if (!isAllowed(url, allowMailto))
        return false;
    if (const auto& opener = testOpener()) {
        opener(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool UrlOpener::openSpotifyTrack(const QString& uri)
{
    // \z matches only at the very end, where $ would also accept a trailing line break.
    static const QRegularExpression track(QStringLiteral("\\Aspotify:track:[A-Za-z0-9]{1,64}\\z"));
    if (!track.match(uri).hasMatch())
        return false;
    const QUrl url(uri, QUrl::StrictMode);
    if (const auto& opener = testOpener()) {
        opener(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setOpenerForTesting(std::function<void(const QUrl&)> opener)
{
    testOpener() = std::move(opener);
}

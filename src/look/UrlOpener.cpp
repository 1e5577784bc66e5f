#include "UrlOpener.h"

#include <QDesktopServices>

namespace {

std::function<void(const QUrl&)>& testOpener()
{
    static std::function<void(const QUrl&)> opener;
    return opener;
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
        return allowMailto && !url.path().trimmed().isEmpty();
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

void UrlOpener::setOpenerForTesting(std::function<void(const QUrl&)> opener)
{
    testOpener() = std::move(opener);
}

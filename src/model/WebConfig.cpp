/*
 * Derives a display title and a loadable page address from the typed text, leaving the stored
 * fields unchanged.
 */
#include "WebConfig.h"

QString WebConfig::effectiveTitle() const
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Web") : trimmed;
}

std::optional<QUrl> WebConfig::effectiveURL() const
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QUrl page(trimmed, QUrl::StrictMode);
    // A bare host name parses as a relative path without a scheme, so it gives no page.
    if (!page.isValid() || page.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = page.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    page.setScheme(scheme);
    return page;
}

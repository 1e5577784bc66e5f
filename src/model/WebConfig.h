#pragma once

#include "model/JsonCoder.h"

#include <QString>
#include <QUrl>

#include <optional>

// An embedded web page. Every key is optional when read and always written.
struct WebConfig {
    QString title = QStringLiteral("Web");
    QString url;       // as typed
    double zoom = 1.0; // the tile bounds it to 0.5 ... 2
    // Below 1 turns automatic reloading off; the tile bounds other values to 30 ... 3600.
    qint64 reloadSeconds = 0;
    // Keep cookies and other website data between runs; otherwise a private store is used.
    bool rememberCookies = false;

    // The title trimmed, or "Web" when nothing is left.
    QString effectiveTitle() const;
    // The trimmed address when it parses and its scheme is http or https; no page otherwise.
    std::optional<QUrl> effectiveURL() const;

    template <class V> void codec(V& v)
    {
        v.field("title", title, json::Default);
        v.field("url", url, json::Default);
        v.field("zoom", zoom, json::Default);
        v.field("reloadSeconds", reloadSeconds, json::Default);
        v.field("rememberCookies", rememberCookies, json::Default);
    }
    bool operator==(const WebConfig&) const = default;
};

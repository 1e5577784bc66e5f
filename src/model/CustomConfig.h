#pragma once

#include "model/JsonCoder.h"

#include <QString>
#include <QUuid>

#include <vector>

// The HTTP method of a custom widget's request; the request sends the key in capitals.
enum class CustomMethod { get, post };
VANTOBEL_JSON_ENUM(CustomMethod, get, post)

// How a custom widget shows its data.
enum class CustomRenderer { stat, list, sparkline };
VANTOBEL_JSON_ENUM(CustomRenderer, stat, list, sparkline)

// The settings of a custom JSON widget. Every key is optional when read and always written.
struct CustomConfig {
    // One extra request header. Its value lives in the keychain under the header's id and the
    // origin it was saved for, and is never written to JSON; it is only held here while
    // editing, or when an older file that still stored it is read. `origin` is where the value
    // may be sent ("scheme://host:port", see RequestChecks). A value an older file holds in the
    // clear without one is bound to the origin of the widget's address when the dashboard file
    // is read; a stored value whose origin is empty or another one is sent nowhere.
    struct Header {
        QUuid id;
        QString name;
        bool hasSecret = false;
        QString value;
        QString origin = QString();

        template <class V> void codec(V& v)
        {
            if constexpr (V::decoding) {
                // A header without an id gets a fresh one; the next save writes it, so it stays.
                if (v.has("id"))
                    v.field("id", id);
                else
                    id = QUuid::createUuid();
                v.field("name", name, json::Default);
                v.field("value", value, json::Default);
                hasSecret = !value.isEmpty();
                v.field("hasSecret", hasSecret, json::Default);
                v.field("origin", origin, json::Default);
            } else {
                v.field("id", id);
                v.field("name", name);
                v.field("hasSecret", hasSecret);
                if (!origin.isEmpty())
                    v.field("origin", origin);
            }
        }
        bool operator==(const Header&) const = default;
    };

    QString title = QStringLiteral("Custom");
    QString url;
    CustomMethod method = CustomMethod::get;
    QString body;
    CustomRenderer renderer = CustomRenderer::stat;
    QString valuePath;
    QString labelPath;
    QString detailPath;
    QString itemsPath;
    QString itemTitlePath = QStringLiteral("title");
    QString itemSubtitlePath;
    QString itemLinkPath;
    QString valuesPath;
    qint64 refreshSeconds = 300; // kept as stored; the refresh interval bounds it
    std::vector<Header> headers;

    // The keychain service of header values.
    static constexpr const char* keychainService = "com.korrim.vantobel.custom-headers";
    // The keychain account of a header's value saved for `origin`: the item is named by both,
    // so a value is found only for the address it was saved with.
    static QString keychainAccount(const QUuid& headerID, const QString& origin);
    // The account that earlier versions kept a header's value under, whatever its origin: only
    // read to move the value to its origin's account, and deleted once it has moved.
    static QString legacyKeychainAccount(const QUuid& headerID);

    // The title trimmed, or "Custom" when nothing is left.
    QString effectiveTitle() const;
    // The headers that are sent: a name that is not blank and a value in the keychain.
    std::vector<Header> effectiveHeaders() const;

    template <class V> void codec(V& v)
    {
        v.field("title", title, json::Default);
        v.field("url", url, json::Default);
        v.field("method", method, json::Default);
        v.field("body", body, json::Default);
        v.field("renderer", renderer, json::Default);
        v.field("valuePath", valuePath, json::Default);
        v.field("labelPath", labelPath, json::Default);
        v.field("detailPath", detailPath, json::Default);
        v.field("itemsPath", itemsPath, json::Default);
        v.field("itemTitlePath", itemTitlePath, json::Default);
        v.field("itemSubtitlePath", itemSubtitlePath, json::Default);
        v.field("itemLinkPath", itemLinkPath, json::Default);
        v.field("valuesPath", valuesPath, json::Default);
        v.field("refreshSeconds", refreshSeconds, json::Default);
        v.field("headers", headers, json::Default);
    }
    bool operator==(const CustomConfig&) const = default;
};

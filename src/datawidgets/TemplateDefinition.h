#pragma once

#include "model/JsonCoder.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// One data-widget definition: the content of one file of the Widgets folder. It is read
// strictly: a key of the wrong JSON type makes the whole document unreadable, a missing or
// null optional key leaves its field empty, and keys the format does not name are ignored.
// No default is applied while reading; the code that uses a field applies it.
struct TemplateDefinition {
    // One colour band for a value; both bounds inclusive, absent means unbounded.
    struct Threshold {
        std::optional<double> min;
        std::optional<double> max;
        QString color; // hex text

        template <class V> void codec(V& v)
        {
            v.field("min", min);
            v.field("max", max);
            v.field("color", color);
        }
        bool operator==(const Threshold&) const = default;
    };

    struct Request {
        QString url;
        std::optional<QString> method; // absent: GET
        // Header names and values. A file the store writes holds empty values; the values
        // live in the keychain.
        std::optional<std::map<QString, QString>> headers;

        template <class V> void codec(V& v)
        {
            v.field("url", url);
            v.field("method", method);
            v.field("headers", headers);
        }
        bool operator==(const Request&) const = default;
    };

    struct Render {
        struct Column {
            QString key;
            std::optional<QString> header;
            std::optional<double> width;
            std::optional<QString> align;
            std::optional<QString> format;
            std::optional<qint64> decimals;
            std::optional<QString> prefix;
            std::optional<QString> suffix;
            std::optional<std::vector<Threshold>> thresholds;

            template <class V> void codec(V& v)
            {
                v.field("key", key);
                v.field("header", header);
                v.field("width", width);
                v.field("align", align);
                v.field("format", format);
                v.field("decimals", decimals);
                v.field("prefix", prefix);
                v.field("suffix", suffix);
                v.field("thresholds", thresholds);
            }
            bool operator==(const Column&) const = default;
        };

        QString type;
        std::optional<QString> items;
        std::optional<QString> title;
        std::optional<QString> value;
        std::optional<QString> valueKey;
        std::optional<QString> values;
        std::optional<qint64> valueDecimals;
        std::optional<QString> valuePrefix;
        std::optional<QString> valueSuffix;
        std::optional<QString> label;
        std::optional<QString> labelText;
        std::optional<QString> subtitle;
        std::optional<QString> subtitleFormat;
        std::optional<QString> detail;
        std::optional<QString> detailText;
        std::optional<QString> detailSuffix;
        std::optional<qint64> detailDecimals;
        std::optional<QString> detailFormat;
        std::optional<QString> url;
        std::optional<QString> sortBy;
        std::optional<bool> sortDescending;
        std::optional<qint64> limit;
        std::optional<std::vector<Threshold>> thresholds;
        std::optional<QString> emptyText;
        std::optional<std::vector<Column>> columns;
        std::optional<QString> image;
        std::optional<QString> imageText;
        std::optional<QString> fit;
        std::optional<std::vector<Render>> blocks; // a panel's blocks, top to bottom
        std::optional<double> weight;
        std::optional<qint64> height;

        template <class V> void codec(V& v)
        {
            v.field("type", type);
            v.field("items", items);
            v.field("title", title);
            v.field("value", value);
            v.field("valueKey", valueKey);
            v.field("values", values);
            v.field("valueDecimals", valueDecimals);
            v.field("valuePrefix", valuePrefix);
            v.field("valueSuffix", valueSuffix);
            v.field("label", label);
            v.field("labelText", labelText);
            v.field("subtitle", subtitle);
            v.field("subtitleFormat", subtitleFormat);
            v.field("detail", detail);
            v.field("detailText", detailText);
            v.field("detailSuffix", detailSuffix);
            v.field("detailDecimals", detailDecimals);
            v.field("detailFormat", detailFormat);
            v.field("url", url);
            v.field("sortBy", sortBy);
            v.field("sortDescending", sortDescending);
            v.field("limit", limit);
            v.field("thresholds", thresholds);
            v.field("emptyText", emptyText);
            v.field("columns", columns);
            v.field("image", image);
            v.field("imageText", imageText);
            v.field("fit", fit);
            v.field("blocks", blocks);
            v.field("weight", weight);
            v.field("height", height);
        }
        bool operator==(const Render&) const = default;
    };

    std::optional<qint64> version;
    QString id;
    QString title;
    std::optional<QString> icon;
    std::optional<QString> accent;
    std::optional<QString> blurb;
    std::optional<qint64> span;
    std::optional<qint64> height;
    std::optional<qint64> refresh;
    std::optional<QString> trailing;
    Request request;
    Render render;

    template <class V> void codec(V& v)
    {
        v.field("version", version);
        v.field("id", id);
        v.field("title", title);
        v.field("icon", icon);
        v.field("accent", accent);
        v.field("blurb", blurb);
        v.field("span", span);
        v.field("height", height);
        v.field("refresh", refresh);
        v.field("trailing", trailing);
        v.field("request", request);
        v.field("render", render);
    }
    bool operator==(const TemplateDefinition&) const = default;

    // The tile's height before the text offset: "height" brought into 150...720, else a
    // height by renderer.
    double effectiveHeight() const;
    // The refresh interval in seconds: "refresh" brought into 30...86,400, else 300.
    qint64 refreshInterval() const;

    // Reads one document; throws json::DecodeError naming the failing key path.
    static TemplateDefinition fromBytes(const QByteArray& bytes);
    // The form the store writes: pretty-printed, keys sorted, slashes not escaped.
    QByteArray toBytes() const;

    // Whether an identifier may name a file: lower-case ASCII letters, digits and "-", not
    // empty. Every other identifier is refused before a file name is built from it.
    static bool isSlug(const QString& id);
};

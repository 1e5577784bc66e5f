#pragma once

#include "model/JsonCoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// The renderer that built a data-widget snapshot or one block of a panel.
enum class TemplateRendererKind { list, stat, sparkline, table, image, panel };
VANTOBEL_JSON_ENUM(TemplateRendererKind, list, stat, sparkline, table, image, panel)

// Colours below ("colorHex") are six or eight hexadecimal digits, optionally after one "#";
// absent means the widget's accent colour.

// One row of a list, identified by its id.
struct TemplateRow {
    QString id;
    QString title;
    QString value;
    QString subtitle;
    std::optional<QUrl> url;
    std::optional<QString> colorHex;

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("title", title);
        v.field("value", value);
        v.field("subtitle", subtitle);
        v.field("url", url);
        v.field("colorHex", colorHex);
    }
    bool operator==(const TemplateRow&) const = default;
};

struct TemplateStat {
    QString value;
    std::optional<QString> label;
    std::optional<QString> detail;
    std::optional<QString> colorHex;

    template <class V> void codec(V& v)
    {
        v.field("value", value);
        v.field("label", label);
        v.field("detail", detail);
        v.field("colorHex", colorHex);
    }
    bool operator==(const TemplateStat&) const = default;
};

struct TemplateSpark {
    std::vector<double> values; // source order, at most 240
    std::optional<QString> value;
    std::optional<QString> label;
    std::optional<QString> detail;
    std::optional<QString> colorHex;

    template <class V> void codec(V& v)
    {
        v.field("values", values);
        v.field("value", value);
        v.field("label", label);
        v.field("detail", detail);
        v.field("colorHex", colorHex);
    }
    bool operator==(const TemplateSpark&) const = default;
};

struct TemplateTableColumn {
    QString header;
    double width = 0; // share of the table width; the widths of a table add up to 1
    QString align;    // "left", "right" or "center"

    template <class V> void codec(V& v)
    {
        v.field("header", header);
        v.field("width", width);
        v.field("align", align);
    }
    bool operator==(const TemplateTableColumn&) const = default;
};

struct TemplateTableCell {
    QString text;
    std::optional<QString> colorHex;

    template <class V> void codec(V& v)
    {
        v.field("text", text);
        v.field("colorHex", colorHex);
    }
    bool operator==(const TemplateTableCell&) const = default;
};

// One row of a table, identified by its id.
struct TemplateTableRow {
    QString id;
    std::vector<TemplateTableCell> cells; // one per column, in column order
    std::optional<QUrl> url;

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("cells", cells);
        v.field("url", url);
    }
    bool operator==(const TemplateTableRow&) const = default;
};

struct TemplateTable {
    std::vector<TemplateTableColumn> columns;
    std::vector<TemplateTableRow> rows;

    template <class V> void codec(V& v)
    {
        v.field("columns", columns);
        v.field("rows", rows);
    }
    bool operator==(const TemplateTable&) const = default;
};

struct TemplateImage {
    std::optional<QByteArray> data; // the encoded picture
    std::optional<QString> caption;
    std::optional<QString> subtitle;
    std::optional<QUrl> url;
    QString fit; // "cover" or "contain"

    template <class V> void codec(V& v)
    {
        v.field("data", data);
        v.field("caption", caption);
        v.field("subtitle", subtitle);
        v.field("url", url);
        v.field("fit", fit);
    }
    bool operator==(const TemplateImage&) const = default;
};

// One block of a panel. A panel block never has content (panels do not nest), only an error.
struct TemplateBlock {
    TemplateRendererKind kind = TemplateRendererKind::list;
    std::optional<std::vector<TemplateRow>> rows;
    std::optional<TemplateStat> stat;
    std::optional<TemplateSpark> spark;
    std::optional<TemplateTable> table;
    std::optional<TemplateImage> image;
    std::optional<double> weight; // share of the free height; the tile reads absent as 1
    std::optional<double> height; // fixed height in points
    std::optional<QString> emptyText;
    std::optional<QString> error; // set and not empty when building the block failed

    template <class V> void codec(V& v)
    {
        v.field("kind", kind);
        v.field("rows", rows);
        v.field("stat", stat);
        v.field("spark", spark);
        v.field("table", table);
        v.field("image", image);
        v.field("weight", weight);
        v.field("height", height);
        v.field("emptyText", emptyText);
        v.field("error", error);
    }
    bool operator==(const TemplateBlock&) const = default;
};

// One fetch result of a data widget. The service fills only the content field of its
// renderer; readers choose the content by `renderer`.
struct TemplateSnapshot {
    QString definitionID;
    TemplateRendererKind renderer = TemplateRendererKind::list;
    std::vector<TemplateRow> rows;
    qint64 totalCount = 0; // entries the source had, before any limit
    QDateTime updated;
    std::optional<TemplateStat> stat;
    std::optional<TemplateSpark> spark;
    std::optional<TemplateTable> table;
    std::optional<TemplateImage> image;
    std::optional<std::vector<TemplateBlock>> blocks;

    template <class V> void codec(V& v)
    {
        // Read in this order, so that a missing totalCount can count the rows read before it.
        v.field("definitionID", definitionID);
        v.field("rows", rows, json::Default);
        if constexpr (V::decoding)
            totalCount = qint64(rows.size());
        v.field("totalCount", totalCount, json::Default);
        v.field("updated", updated);
        v.field("renderer", renderer, json::Default);
        v.field("stat", stat);
        v.field("spark", spark);
        v.field("table", table);
        v.field("image", image);
        v.field("blocks", blocks);
    }
    bool operator==(const TemplateSnapshot&) const = default;
};

// The data-widget slot of a widget configuration; empty means no definition is chosen.
struct TemplateConfig {
    QString definitionID;

    template <class V> void codec(V& v) { v.field("definitionID", definitionID, json::Default); }
    bool operator==(const TemplateConfig&) const = default;
};

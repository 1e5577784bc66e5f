#pragma once

#include "model/CustomConfig.h"
#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// One fetch result of a custom widget. Every list is written even when empty and read as
// required, whatever the renderer.
struct CustomSnapshot {
    // One row of the list renderer, identified by its id (position, "-", title).
    struct Item {
        QString id;
        QString title;
        std::optional<QString> subtitle;
        std::optional<QUrl> link;

        template <class V> void codec(V& v)
        {
            v.field("id", id);
            v.field("title", title);
            v.field("subtitle", subtitle);
            v.field("link", link);
        }
    };

    CustomRenderer renderer = CustomRenderer::stat;
    std::optional<QString> value;
    std::optional<QString> label;
    std::optional<QString> detail;
    std::vector<Item> items;
    std::vector<double> spark;
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("renderer", renderer);
        v.field("value", value);
        v.field("label", label);
        v.field("detail", detail);
        v.field("items", items);
        v.field("spark", spark);
        v.field("updated", updated);
    }
};

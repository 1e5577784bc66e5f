#pragma once

#include "model/JsonCoder.h"
#include "model/WidgetConfig.h"
#include "model/WidgetKind.h"

#include <QUuid>

#include <optional>

// One widget placed on a board. Its id keys the widget's payload, load state, schedule and
// kiosk display time for its whole life.
struct WidgetSpec {
    QUuid id;
    WidgetKind kind;
    // Columns of the 12-column grid. The store's placing and resizing keep it in 2 ... 12;
    // a value read from a file stays as stored.
    qint64 span = 0;
    std::optional<WidgetConfig> config; // absent: every family uses its defaults

    // Seconds between two scheduled refreshes: from the widget's settings for the kinds whose
    // settings hold one (bounded), else the kind's own.
    double refreshInterval() const;

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("kind", kind);
        v.field("span", span);
        v.field("config", config);
    }
    bool operator==(const WidgetSpec&) const = default;
};

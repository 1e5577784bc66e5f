#pragma once

#include "model/JsonCoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// The historical events of one day.
struct OnThisDaySnapshot {
    // One event, identified by its id (year, article title and summary start, "|"-joined).
    struct Item {
        QString id;
        qint64 year = 0;
        QString title;
        QString summary;
        std::optional<QString> eventText;
        std::optional<QUrl> link;
        std::optional<QByteArray> image; // JPEG

        template <class V> void codec(V& v)
        {
            v.field("id", id);
            v.field("year", year);
            v.field("title", title);
            v.field("summary", summary);
            v.field("eventText", eventText);
            v.field("link", link);
            v.field("image", image);
        }
    };

    QDateTime date; // start of the day the events belong to
    std::vector<Item> items;
    QString credit;
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("date", date);
        v.field("items", items);
        v.field("credit", credit);
        v.field("updated", updated);
    }
};

#pragma once

#include "model/HackerNewsTypes.h"
#include "model/JsonCoder.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

// One headline of a feed or one Hacker News story. Feed items leave the Hacker News fields
// absent; stories leave imageURL absent.
struct NewsItem {
    QUuid id;
    QString title;
    QString source;
    std::optional<QDateTime> date;
    QUrl link;
    std::optional<QString> summary;
    std::optional<QUrl> imageURL;
    std::optional<qint64> points;
    std::optional<qint64> commentCount;
    std::optional<QString> author;
    std::optional<QString> domain;
    std::optional<QString> hnID;
    std::optional<std::vector<HackerNewsComment>> hnComments; // lead story only

    // The age of the item for display ("5 min. ago"), or "new" without a date.
    QString relativeTime(const QDateTime& now,
                         const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("title", title);
        v.field("source", source);
        v.field("date", date);
        v.field("link", link);
        v.field("summary", summary);
        v.field("imageURL", imageURL);
        v.field("points", points);
        v.field("commentCount", commentCount);
        v.field("author", author);
        v.field("domain", domain);
        v.field("hnID", hnID);
        v.field("hnComments", hnComments);
    }
};

// `date` relative to `now` in the largest calendar unit that is not zero, abbreviated:
// "3 days ago", "2 hr. ago", "in 5 min.", "in 0 sec.". Calendar units count in `zone`.
QString abbreviatedRelativeTime(const QDateTime& date, const QDateTime& now, const QTimeZone& zone);

#pragma once

#include "model/NewsTypes.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// Reads RSS and Atom feeds into news items. Nothing is kept between calls: every call fetches
// each feed it is given once, all of them at the same time, and blocks until the last one has
// answered or timed out. Call it on a worker thread.
//
// A feed that cannot be fetched or holds no usable item only contributes nothing; a call whose
// feeds together give nothing throws (the caller then keeps what it showed):
// ServiceError::empty, or the transport failure when a server could not be reached, or
// ServiceError::parse when a feed answered with a document that broke off before its first
// item. A document that breaks off gives the items finished before the break. Results never
// depend on which feed answered first: feeds are taken in the order given.
class NewsService {
public:
    // The items a call gives.
    struct Result {
        std::vector<NewsItem> items;
        // Every document that gave items broke off before its end: the items are only the
        // first part of the feeds, to be shown where nothing else is, never in place of a
        // list read whole.
        bool cutOff = false;

        // The failure such a list stands for: "Couldn't read the response."; none for a
        // list read whole.
        std::optional<QString> failure() const;
    };

    // One feed as the widget settings hold it: `name` becomes the source of its items, `url`
    // is used exactly as stored.
    struct Feed {
        QUuid id;
        QString name;
        QString url;
    };

    NewsService() = delete;

    // The newest `limit` items across all feeds, newest first (undated items last, each
    // feed's in document order). Repeated stories are kept.
    static Result headlines(const std::vector<Feed>& feeds, int limit);

    // A balanced front page of at most `limit` items: the newest max(perSource, 1) items of
    // each feed, taken in rounds (every feed's newest item before any feed's second), newest
    // first within a round, without two items whose titles share a titleKey. Throws
    // ServiceError::empty when nothing is left, limit 0 included.
    static Result multiSource(const std::vector<Feed>& feeds, int limit, int perSource);

    // The first `limit` items of one feed in its own order; cut off only when the document
    // broke off before that many. Any failure reads ServiceError::empty.
    static Result pulse(const Feed& feed, int limit);

    // The title lower-cased and reduced to ASCII letters, digits and single spaces; two
    // titles with the same key are the same story. Empty for a title in a non-Latin script.
    static QString titleKey(const QString& title);
};

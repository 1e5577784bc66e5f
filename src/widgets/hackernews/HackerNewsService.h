#pragma once

#include "model/HackerNewsTypes.h"
#include "model/NewsTypes.h"
#include "model/WidgetConfig.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <vector>

// The stories of one Hacker News list from the public search service, ordered for the list,
// the lead story with its first comments. Stateless: every call asks the service again. The
// fetch blocks (one search request, then at most one item request), so it belongs on a
// worker thread.
//
// Hosts: "hackerNewsSearch" (the search API) and "hackerNewsSite" (the news site, whose item
// pages are the links of text posts and the discussion of every story).
class HackerNewsService {
public:
    HackerNewsService() = delete;

    // Every story of the list that has a title and an identifier, sorted: newest first for
    // `new_`, else by points, then comments, then date. `limit` (brought into 1...50) is what
    // the search is asked for; `now` dates the "best" list's last seven days.
    // Throws what Net throws ("Server returned 503."), ServiceError::parse for an answer
    // without a list of hits, ServiceError::empty when no story is left. A failing comment
    // request only leaves the lead story with no comments.
    static std::vector<NewsItem> fetch(HackerNewsTab tab, int limit,
                                       const QDateTime& now = QDateTime::currentDateTimeUtc());

    // The parts of fetch that need no network, for the tests and the benchmarks: a search
    // answer turned into sorted stories (no comments), and an item answer into the comments.
    static std::vector<NewsItem> storiesFromSearch(const QByteArray& body, HackerNewsTab tab);
    static std::vector<HackerNewsComment> commentsFromItem(const QByteArray& body, int limit);

    // The search request of a list: path and query.
    static QUrl searchURL(HackerNewsTab tab, int limit, const QDateTime& now);

    // Whether a pulse feed is the Hacker News front page, which this service reads in place of
    // the plain feed: the default pulse feed in any letter case, or any address holding the
    // front-page feed's host followed by "/frontpage".
    static bool isDefaultFrontPage(const WidgetConfig::Feed& feed);
    // Where the feed is read when the search service fails: the built-in front-page feed at
    // its entry of the hosts table ("hackerNewsFrontPageFeed"), any other feed where it says.
    static QString feedAddress(const WidgetConfig::Feed& feed);

    // The news site: its base address, its host name, the item page of a story, and whether a
    // host belongs to the site.
    static QString siteBase();
    static QString siteHost();
    static QUrl itemPage(const QString& storyID);

    // Tags become spaces, entities are decoded, white space runs become one space, and the
    // ends are trimmed. Tags go first, so text escaped once keeps its angle brackets.
    static QString cleanText(const QString& html);
    // The named forms stories use and numeric references (decimal, or hexadecimal after a
    // lower-case "x"); a reference to a surrogate or past U+10FFFF stays as written. One pass,
    // so text escaped twice comes out decoded once.
    static QString decodeEntities(const QString& text);
};

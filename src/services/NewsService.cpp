#include "services/NewsService.h"

#include "services/Net.h"
#include "services/RSSParser.h"
#include "services/ServiceError.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>

namespace {

using Items = std::vector<NewsItem>;

std::optional<QUrl> feedURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

// The items of one downloaded document. A document without any throws ServiceError::empty,
// and so does one that breaks off: its first items are not the feed, and standing in for it
// they would replace the last good list of it.
Items itemsOf(const QByteArray& body, const QUrl& url, const QString& source)
{
    RSSParser parser(source, url);
    parser.parse(body);
    if (parser.items().empty() || parser.unfinished())
        throw ServiceError::empty();
    return parser.items();
}

struct Fetched {
    std::vector<Items> lists;
    // The first feed whose server could not be reached, if one could not.
    std::exception_ptr connectionFailure;

    // Nothing came: when a server could not be reached, that is what the user learns (being
    // offline must not look like an empty feed).
    [[noreturn]] void throwNothing() const
    {
        if (connectionFailure)
            std::rethrow_exception(connectionFailure);
        throw ServiceError::empty();
    }
};

// Each feed's items, in the order of `feeds`; a feed that fails in any way, a document that
// breaks off included, gives an empty list. All feeds are fetched at once.
Fetched fetchAll(const std::vector<NewsService::Feed>& feeds)
{
    Fetched fetched;
    auto& lists = fetched.lists;
    lists.resize(feeds.size());
    std::vector<Net::Request> requests;
    std::vector<std::size_t> owners; // index into feeds of each request
    for (std::size_t i = 0; i < feeds.size(); ++i) {
        if (const auto url = feedURL(feeds[i].url)) {
            requests.emplace_back(*url);
            owners.push_back(i);
        }
    }
    if (requests.empty())
        return fetched;

    const auto results = Net::dataAll(requests);
    for (std::size_t r = 0; r < results.size(); ++r) {
        if (!results[r].ok()) {
            if (!fetched.connectionFailure && results[r].isConnectionFailure())
                fetched.connectionFailure = results[r].error;
            continue;
        }
        try {
            lists[owners[r]] = itemsOf(results[r].body, requests[r].url, feeds[owners[r]].name);
        } catch (const ServiceError&) {
            // Contributes nothing, like a feed that could not be fetched.
        }
    }
    return fetched;
}

// Newest first; an undated item counts as older than any dated one. Stable, so equal dates
// keep their order.
void sortNewestFirst(Items& items)
{
    std::stable_sort(items.begin(), items.end(), [](const NewsItem& a, const NewsItem& b) {
        if (!b.date)
            return a.date.has_value();
        return a.date && *a.date > *b.date;
    });
}

Items firstItems(Items items, int limit)
{
    const auto count = std::size_t(std::max(limit, 0));
    if (items.size() > count)
        items.resize(count);
    return items;
}

} // namespace

std::vector<NewsItem> NewsService::headlines(const std::vector<Feed>& feeds, int limit)
{
    Items all;
    Fetched fetched = fetchAll(feeds);
    for (auto& list : fetched.lists)
        std::move(list.begin(), list.end(), std::back_inserter(all));
    if (all.empty())
        fetched.throwNothing();
    sortNewestFirst(all);
    return firstItems(std::move(all), limit);
}

std::vector<NewsItem> NewsService::multiSource(const std::vector<Feed>& feeds, int limit,
                                               int perSource)
{
    std::vector<Items> sources;
    Fetched fetched = fetchAll(feeds);
    for (auto& list : fetched.lists) {
        if (!list.empty())
            sources.push_back(std::move(list));
    }
    if (sources.empty())
        fetched.throwNothing();

    const auto perSourceCount = std::size_t(std::max(perSource, 1));
    for (auto& list : sources) {
        sortNewestFirst(list);
        if (list.size() > perSourceCount)
            list.resize(perSourceCount);
    }

    Items result;
    QSet<QString> seen;
    const auto wanted = std::size_t(std::max(limit, 0));
    for (std::size_t pass = 0; result.size() < wanted; ++pass) {
        Items round;
        for (const auto& list : sources) {
            if (pass < list.size())
                round.push_back(list[pass]);
        }
        if (round.empty())
            break;
        sortNewestFirst(round);
        for (auto& item : round) {
            const QString key = titleKey(item.title);
            if (key.isEmpty() || seen.contains(key))
                continue;
            seen.insert(key);
            result.push_back(std::move(item));
            if (result.size() >= wanted)
                break;
        }
    }
    if (result.empty())
        throw ServiceError::empty();
    return result;
}

std::vector<NewsItem> NewsService::pulse(const Feed& feed, int limit)
{
    Items items;
    try {
        const auto url = feedURL(feed.url);
        if (!url)
            throw ServiceError::parse();
        items = itemsOf(Net::data(*url), *url, feed.name);
    } catch (const std::exception&) {
        // The widget shows one message for every way the feed can fail.
        throw ServiceError::empty();
    }
    return firstItems(std::move(items), limit);
}

QString NewsService::titleKey(const QString& title)
{
    thread_local const QRegularExpression notKept(QStringLiteral("[^a-z0-9 ]"));
    thread_local const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString key = title.toLower();
    key.remove(notKept);
    key.replace(spaces, QStringLiteral(" "));
    return key.trimmed();
}

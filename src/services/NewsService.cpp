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

// The items of one downloaded document, and whether it broke off before its end. A document
// without any item throws: ServiceError::parse when it broke off (it could not be read),
// ServiceError::empty otherwise.
struct Document {
    Items items;
    bool cutOff = false;
};

Document itemsOf(const QByteArray& body, const QUrl& url, const QString& source)
{
    RSSParser parser(source, url);
    parser.parse(body);
    if (parser.items().empty())
        throw parser.unfinished() ? ServiceError::parse() : ServiceError::empty();
    return {parser.items(), parser.unfinished()};
}

struct Fetched {
    std::vector<Document> documents; // one a feed, empty for a feed that failed
    // The first feed whose server could not be reached, if one could not.
    std::exception_ptr connectionFailure;
    // A feed answered with a document that broke off before its first item.
    bool unreadable = false;

    // Nothing came: when a server could not be reached, that is what the user learns (being
    // offline must not look like an empty feed), and a feed that could not be read says so.
    [[noreturn]] void throwNothing() const
    {
        if (connectionFailure)
            std::rethrow_exception(connectionFailure);
        throw unreadable ? ServiceError::parse() : ServiceError::empty();
    }

    // The items stand only on documents that broke off: none of the feeds was read whole.
    bool onlyCutOff() const
    {
        bool cut = false;
        for (const Document& d : documents) {
            if (d.items.empty())
                continue;
            if (!d.cutOff)
                return false;
            cut = true;
        }
        return cut;
    }
};

// Each feed's document, in the order of `feeds`; a feed that fails in any way gives an empty
// one. All feeds are fetched at once.
Fetched fetchAll(const std::vector<NewsService::Feed>& feeds)
{
    Fetched fetched;
    fetched.documents.resize(feeds.size());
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
            fetched.documents[owners[r]] =
                itemsOf(results[r].body, requests[r].url, feeds[owners[r]].name);
        } catch (const ServiceError& error) {
            // Contributes nothing, like a feed that could not be fetched.
            if (error.errorCase() == ServiceError::Case::parse)
                fetched.unreadable = true;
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

NewsService::Result NewsService::headlines(const std::vector<Feed>& feeds, int limit)
{
    Items all;
    Fetched fetched = fetchAll(feeds);
    const bool cutOff = fetched.onlyCutOff();
    for (auto& document : fetched.documents)
        std::move(document.items.begin(), document.items.end(), std::back_inserter(all));
    if (all.empty())
        fetched.throwNothing();
    sortNewestFirst(all);
    return {firstItems(std::move(all), limit), cutOff};
}

NewsService::Result NewsService::multiSource(const std::vector<Feed>& feeds, int limit,
                                             int perSource)
{
    std::vector<Items> sources;
    Fetched fetched = fetchAll(feeds);
    const bool cutOff = fetched.onlyCutOff();
    for (auto& document : fetched.documents) {
        if (!document.items.empty())
            sources.push_back(std::move(document.items));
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
    return {std::move(result), cutOff};
}

NewsService::Result NewsService::pulse(const Feed& feed, int limit)
{
    Document document;
    try {
        const auto url = feedURL(feed.url);
        if (!url)
            throw ServiceError::parse();
        document = itemsOf(Net::data(*url), *url, feed.name);
    } catch (const std::exception&) {
        // The widget shows one message for every way the feed can fail.
        throw ServiceError::empty();
    }
    // The first items of a document are its first items however it goes on: one that broke
    // off after as many as are shown lacks none of them.
    const bool cutOff = document.cutOff && document.items.size() < std::size_t(std::max(limit, 0));
    return {firstItems(std::move(document.items), limit), cutOff};
}

std::optional<QString> NewsService::Result::failure() const
{
    if (!cutOff)
        return std::nullopt;
    return ServiceError::parse().errorDescription();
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

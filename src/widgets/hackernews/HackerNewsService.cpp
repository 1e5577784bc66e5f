/*
 * Fetches Hacker News stories from the search service and turns them into NewsItem records. fetch
 * builds the address with searchURL, parses the answer with storiesFromSearch, and then makes a
 * second request for the comments of the first story alone. Titles, story texts and comments pass
 * through cleanText, which leaves plain text on one line. A badly shaped record is dropped by
 * itself, whereas an unreadable answer or an empty list throws, so that the caller can turn to the
 * feed. isDefaultFrontPage and feedAddress decide which configured feeds take this route and where
 * the feed itself is read.
 */
#include "widgets/hackernews/HackerNewsService.h"

#include "platform/ShutdownFlag.h"
#include "services/Net.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"
#include "services/ShortText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString searchService = QStringLiteral("hackerNewsSearch");
const QString searchDefault = QStringLiteral("https://hn.algolia.com");
const QString siteService = QStringLiteral("hackerNewsSite");
const QString siteDefault = QStringLiteral("https://news.ycombinator.com");
// The host of the front-page feed that this service reads in its place.
const QString frontPageFeedHost = QStringLiteral("hnrss.org");
const QString frontPageFeedService = QStringLiteral("hackerNewsFrontPageFeed");
const QString frontPageFeedDefault = QStringLiteral("https://hnrss.org");

constexpr int commentLimit = 8;
constexpr int summaryLength = 220;
constexpr int commentLength = 240;
// Work budgets for outside input: hits read from one answer (the search is asked for at most
// 50), characters of one text that are cleaned, and item nodes walked for comments.
constexpr qsizetype maxHits = 60;
constexpr qsizetype maxTextChars = 20000;
constexpr int maxNodesVisited = 400;

// One field of a record: absent and null read as missing; any other type than the expected
// one makes the record unusable.
struct Reader {
    // Held by reference, so the object must outlive the reader.
    const QJsonObject& object;
    // Stays false after the first mismatch, which lets a caller read all its fields and test once
    // at the end.
    bool ok = true;

    std::optional<QString> text(const char* key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString()) {
            ok = false;
            return std::nullopt;
        }
        return value.toString();
    }
    std::optional<qint64> integer(const char* key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        const double number = value.toDouble();
        if (!value.isDouble() || number != std::floor(number) || std::abs(number) > 9.0e15) {
            ok = false;
            return std::nullopt;
        }
        return qint64(number);
    }
};

QString tabTag(HackerNewsTab tab)
{
    switch (tab) {
    case HackerNewsTab::front:
        return QStringLiteral("front_page");
    case HackerNewsTab::ask:
        return QStringLiteral("ask_hn");
    case HackerNewsTab::show:
        return QStringLiteral("show_hn");
    // These two have no tag of their own here: they share the general story tag, and searchURL
    // tells them apart by path or filter.
    case HackerNewsTab::new_:
    case HackerNewsTab::best:
        break;
    }
    return QStringLiteral("story");
}

// Accepts http and https only, so a link with another scheme reads as missing and the story falls
// back to its item page.
std::optional<QUrl> webURL(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

QDateTime fromEpoch(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

// Turns one hit into a story, or nothing when a field has the wrong type, the cleaned title is
// empty or the ID is missing. Absent points and comment counts become 0, and an absent date stays
// unset.
std::optional<NewsItem> storyOf(const QJsonObject& hit)
{
    Reader read{hit};
    const auto objectID = read.text("objectID");
    const auto rawTitle = read.text("title");
    const auto rawURL = read.text("url");
    const auto points = read.integer("points");
    const auto comments = read.integer("num_comments");
    const auto author = read.text("author");
    const auto created = read.integer("created_at_i");
    const auto storyText = read.text("story_text");
    if (!read.ok)
        return std::nullopt;

    // Tested after cleaning, because a title made only of tags or spaces is empty too.
    const QString title = HackerNewsService::cleanText(rawTitle.value_or(QString()));
    if (title.isEmpty() || !objectID || objectID->isEmpty())
        return std::nullopt;
    const QUrl page = HackerNewsService::itemPage(*objectID);
    const auto storyURL = webURL(rawURL.value_or(QString()).trimmed());
    if (!storyURL && !page.isValid())
        return std::nullopt;

    NewsItem item;
    item.id = QUuid::createUuid();
    item.title = title;
    item.source = QStringLiteral("Hacker News");
    item.link = storyURL.value_or(page);
    if (storyURL && !storyURL->host().isEmpty()) {
        QString host = storyURL->host();
        if (host.startsWith(QLatin1String("www.")))
            host.remove(0, 4);
        item.domain = host;
    } else {
        const QString lowered = title.toLower();
        if (lowered.startsWith(QLatin1String("ask hn")))
            item.domain = QStringLiteral("ask hn");
        else if (lowered.startsWith(QLatin1String("show hn")))
            item.domain = QStringLiteral("show hn");
        else
            item.domain = HackerNewsService::siteHost();
    }
    if (created)
        item.date = fromEpoch(*created);
    // Cleaned first and cut second, so the limit counts visible characters and cannot split a tag
    // or an entity.
    const QString summary =
        ShortText::cut(HackerNewsService::cleanText(storyText.value_or(QString())), summaryLength);
    if (!summary.isEmpty())
        item.summary = summary;
    item.points = points.value_or(0);
    item.commentCount = comments.value_or(0);
    item.author = author.value_or(QStringLiteral("hn"));
    item.hnID = *objectID;
    return item;
}

// The new tab goes by date, the others by points, then comments, then date, each from high to low.
// Stories that tie in everything keep the order of the answer. The first story after this sort
// becomes the lead, whose thread fetch loads.
void sortStories(std::vector<NewsItem>& items, HackerNewsTab tab)
{
    // A story without a date gets the smallest possible key and so sorts behind the dated ones.
    const auto dateKey = [](const NewsItem& item) {
        return item.date ? item.date->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    };
    if (tab == HackerNewsTab::new_) {
        std::stable_sort(items.begin(), items.end(), [&](const NewsItem& a, const NewsItem& b) {
            return dateKey(a) > dateKey(b);
        });
        return;
    }
    std::stable_sort(items.begin(), items.end(), [&](const NewsItem& a, const NewsItem& b) {
        const qint64 pa = a.points.value_or(0), pb = b.points.value_or(0);
        if (pa != pb)
            return pa > pb;
        const qint64 ca = a.commentCount.value_or(0), cb = b.commentCount.value_or(0);
        if (ca != cb)
            return ca > cb;
        return dateKey(a) > dateKey(b);
    });
}

// Depth-first over the first two levels of the item tree, parent before its replies.
class CommentWalk {
public:
    explicit CommentWalk(int limit) : m_limit(limit) {}

    // Adds one comment and, for a top-level one, its direct replies. The node is counted before
    // its shape is checked, so useless values also use up the budget.
    void visit(const QJsonValue& value, int depth)
    {
        if (full() || depth >= 2 || ++m_visited > maxNodesVisited || !value.isObject())
            return;
        const QJsonObject node = value.toObject();
        Reader read{node};
        const auto id = read.integer("id");
        const auto author = read.text("author");
        const auto text = read.text("text");
        const auto created = read.integer("created_at_i");
        const QJsonValue children = node.value(QLatin1String("children"));
        // A node of the wrong shape is left out with its replies; its siblings still count.
        if (!read.ok || !(children.isUndefined() || children.isNull() || children.isArray()))
            return;
        // A node without author or text is not listed itself, but its replies are still visited
        // below.
        if (author && text) {
            const QString cleaned =
                ShortText::cut(HackerNewsService::cleanText(*text), commentLength);
            if (!cleaned.isEmpty()) {
                HackerNewsComment comment;
                // Without an ID the comment takes its position in the list, so the fourth one
                // collected gets "3".
                comment.id = QString::number(id.value_or(qint64(m_comments.size())));
                comment.author = *author;
                comment.text = cleaned;
                if (created)
                    comment.date = fromEpoch(*created);
                comment.depth = depth;
                m_comments.push_back(std::move(comment));
            }
        }
        // Replies of replies are never entered. Replies share the limit with top-level comments:
        // with a limit of 8, a first comment with seven usable replies fills the list.
        if (depth == 0)
            visitChildren(children.toArray(), 1);
    }

    void visitChildren(const QJsonArray& children, int depth)
    {
        for (const QJsonValue& child : children) {
            // Ends the loop early, so a long array is not run through once the list is full or the
            // budget spent.
            if (full() || m_visited >= maxNodesVisited)
                return;
            visit(child, depth);
        }
    }

    // Moves the list out, so it is meant to be called once, after the walk.
    std::vector<HackerNewsComment> take() { return std::move(m_comments); }

private:
    bool full() const { return int(m_comments.size()) >= m_limit; }

    int m_limit;
    int m_visited = 0;
    std::vector<HackerNewsComment> m_comments;
};

// A named entity at `at` (just after the ampersand), with its length including the semicolon.
std::optional<std::pair<QString, qsizetype>> namedEntity(QStringView rest)
{
    // The semicolon is part of each name, so no entry can match as the prefix of a longer word,
    // and size() is the length to skip. Matching is case-sensitive.
    static const std::array<std::pair<QLatin1StringView, QStringView>, 18> forms{{
        {QLatin1StringView("quot;"), u"\""},
        {QLatin1StringView("apos;"), u"'"},
        {QLatin1StringView("#x27;"), u"'"},
        {QLatin1StringView("#39;"), u"'"},
        {QLatin1StringView("#x2F;"), u"/"},
        {QLatin1StringView("#47;"), u"/"},
        {QLatin1StringView("lt;"), u"<"},
        {QLatin1StringView("gt;"), u">"},
        {QLatin1StringView("nbsp;"), u" "},
        {QLatin1StringView("hellip;"), u"\u2026"},
        {QLatin1StringView("mdash;"), u"\u2014"},
        {QLatin1StringView("ndash;"), u"\u2013"},
        {QLatin1StringView("rsquo;"), u"\u2019"},
        {QLatin1StringView("lsquo;"), u"\u2018"},
        {QLatin1StringView("ldquo;"), u"\u201C"},
        {QLatin1StringView("rdquo;"), u"\u201D"},
        {QLatin1StringView("copy;"), u"\u00A9"},
        {QLatin1StringView("amp;"), u"&"},
    }};
    for (const auto& [name, character] : forms) {
        if (rest.startsWith(name))
            return std::pair{character.toString(), name.size()};
    }
    return std::nullopt;
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// A numeric reference "#x41;" or "#65;" after the ampersand: the character and the length,
// or nothing when it is not one or names no character.
std::optional<std::pair<QString, qsizetype>> numericEntity(QStringView rest)
{
    if (!rest.startsWith(u'#'))
        return std::nullopt;
    qsizetype i = 1;
    const bool hex = i < rest.size() && rest[i] == u'x';
    if (hex)
        ++i;
    const qsizetype digitsStart = i;
    qulonglong code = 0;
    bool readable = true;
    // Runs over hex digits in decimal references as well and marks them unreadable, so "#4a;" is
    // refused as a whole.
    while (i < rest.size() && hexValue(rest[i]) >= 0) {
        const int digit = hexValue(rest[i]);
        if (!hex && digit > 9)
            readable = false;
        // Once the code passes the highest Unicode value it is no longer extended. A very long run
        // of digits therefore cannot wrap around into a valid character.
        if (code <= 0x10FFFF)
            code = code * (hex ? 16 : 10) + qulonglong(digit);
        ++i;
    }
    if (i == digitsStart || i >= rest.size() || rest[i] != u';')
        return std::nullopt;
    // The range from D800 to DFFF holds surrogate halves, which are not characters by themselves.
    if (!readable || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    const char32_t character = char32_t(code);
    return std::pair{QString::fromUcs4(&character, 1), i + 1};
}

} // namespace

QString HackerNewsService::siteBase()
{
    return ServiceHosts::baseUrl(siteService, siteDefault);
}

QString HackerNewsService::siteHost()
{
    return QUrl(siteBase()).host();
}

// Returns an empty URL when the address is invalid; storyOf relies on that to drop a story that
// has no link either.
QUrl HackerNewsService::itemPage(const QString& storyID)
{
    QUrl url = ServiceHosts::url(siteService, siteDefault, QStringLiteral("/item"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), storyID);
    url.setQuery(query);
    return url.isValid() ? url : QUrl();
}

// Only the best tab uses the current time: it asks for stories of the last 604800 seconds, which
// is seven days, with more than 50 points.
QUrl HackerNewsService::searchURL(HackerNewsTab tab, int limit, const QDateTime& now)
{
    const QString path = tab == HackerNewsTab::new_ ? QStringLiteral("/api/v1/search_by_date")
                                                    : QStringLiteral("/api/v1/search");
    QUrl url = ServiceHosts::url(searchService, searchDefault, path);
    QUrlQuery query;
    // Keeps the page size between 1 and 50, so a limit of 0 asks for one story and 200 for fifty.
    query.addQueryItem(QStringLiteral("hitsPerPage"), QString::number(std::clamp(limit, 1, 50)));
    query.addQueryItem(QStringLiteral("tags"), tabTag(tab));
    if (tab == HackerNewsTab::best) {
        const qint64 since = now.toSecsSinceEpoch() - 604800;
        query.addQueryItem(QStringLiteral("numericFilters"),
                           QStringLiteral("created_at_i>%1,points>50").arg(since));
    }
    // The filter contains characters such as ">" that strict parsing does not accept raw, so the
    // query is encoded completely before it is set.
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

// Throws when the body is not a JSON object with a hits array. An empty array is no error here;
// fetch decides about that.
std::vector<NewsItem> HackerNewsService::storiesFromSearch(const QByteArray& body,
                                                           HackerNewsTab tab)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue hits = document.object().value(QLatin1String("hits"));
    if (!document.isObject() || !hits.isArray())
        throw ServiceError::parse();
    std::vector<NewsItem> items;
    const QJsonArray list = hits.toArray();
    // The bound applies to positions in the answer, so skipped hits count towards it.
    for (qsizetype i = 0; i < std::min(list.size(), maxHits); ++i) {
        if (!list[i].isObject())
            continue;
        if (auto item = storyOf(list[i].toObject()))
            items.push_back(std::move(*item));
    }
    sortStories(items, tab);
    return items;
}

// Unreadable JSON or a missing children array gives an empty list instead of an error, because the
// stories can be shown without a thread.
std::vector<HackerNewsComment> HackerNewsService::commentsFromItem(const QByteArray& body,
                                                                   int limit)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return {};
    const QJsonValue children = document.object().value(QLatin1String("children"));
    CommentWalk walk(limit);
    if (children.isArray())
        walk.visitChildren(children.toArray(), 0);
    return walk.take();
}

// Errors from the search request pass to the caller, while errors from the comment request are
// caught here. The result is never empty.
std::vector<NewsItem> HackerNewsService::fetch(HackerNewsTab tab, int limit, const QDateTime& now)
{
    const QUrl url = searchURL(tab, limit, now);
    if (!url.isValid())
        throw ServiceError::parse();
    std::vector<NewsItem> items = storiesFromSearch(Net::data(url), tab);
    if (items.empty())
        throw ServiceError::empty();

    // A reference into the vector, so items must not grow or shrink until the thread has been
    // stored.
    NewsItem& lead = items.front();
    // Quitting skips the thread; the stories are what counts.
    if (lead.hnID && lead.commentCount.value_or(0) > 0 && !ShutdownFlag::stopRequested()) {
        std::vector<HackerNewsComment> comments;
        // The ID comes from the answer, so it is percent-encoded to remain a single path segment.
        const QUrl itemURL =
            ServiceHosts::url(searchService, searchDefault,
                              QStringLiteral("/api/v1/items/") +
                                  QString::fromLatin1(QUrl::toPercentEncoding(*lead.hnID)));
        try {
            if (itemURL.isValid())
                comments = commentsFromItem(Net::data(itemURL), commentLimit);
        } catch (const std::exception&) {
            // The stories still show; the lead story's thread reads as unavailable.
        }
        // After a failed request this stores an empty list; when no request was made the field
        // stays unset.
        lead.hnComments = std::move(comments);
    }
    return items;
}

// The comparison ignores case, and the substring test also accepts other schemes and added
// parameters, such as hnrss.org/frontpage?count=5.
bool HackerNewsService::isDefaultFrontPage(const WidgetConfig::Feed& feed)
{
    const QString url = feed.url.toLower();
    return url.contains(frontPageFeedHost + QStringLiteral("/frontpage")) ||
           url == WidgetConfig::defaultPulseFeed().url.toLower();
}

// Only an exact match with the default address, apart from case, is rebuilt through ServiceHosts;
// any other address is returned as configured.
QString HackerNewsService::feedAddress(const WidgetConfig::Feed& feed)
{
    if (feed.url.compare(WidgetConfig::defaultPulseFeed().url, Qt::CaseInsensitive) != 0)
        return feed.url;
    return ServiceHosts::url(frontPageFeedService, frontPageFeedDefault,
                             QStringLiteral("/frontpage"))
        .toString();
}

// Makes a single pass and never reads its own output again, so "&amp;lt;" becomes "&lt;" and not
// "<".
QString HackerNewsService::decodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size()) {
        const qsizetype amp = view.indexOf(u'&', i);
        if (amp < 0) {
            out += view.mid(i);
            break;
        }
        out += view.mid(i, amp - i);
        const QStringView rest = view.mid(amp + 1);
        auto entity = namedEntity(rest);
        if (!entity)
            entity = numericEntity(rest);
        if (entity) {
            out += entity->first;
            i = amp + 1 + entity->second;
        } else {
            // An ampersand that starts no known entity is kept as text, and the scan goes on right
            // behind it, so "AT&T" passes through unchanged.
            out += u'&';
            i = amp + 1;
        }
    }
    return out;
}

// The order of steps matters. Tags are removed before entities are decoded, so an escaped "&lt;"
// survives as a visible character: "1 &lt; 2<p>Yes" becomes "1 < 2 Yes". The result is plain text
// that may contain angle brackets, not markup.
QString HackerNewsService::cleanText(const QString& html)
{
    // Each thread compiles its own pair of expressions once and reuses them for later texts.
    thread_local const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    thread_local const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString text = html.left(maxTextChars);
    // A space replaces the tag so that words on either side do not run together.
    text.replace(tags, QStringLiteral(" "));
    text = decodeEntities(text);
    // Runs after decoding, so line breaks and spaces written as entities are collapsed as well.
    text.replace(spaces, QStringLiteral(" "));
    return text.trimmed();
}

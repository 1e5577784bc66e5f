/*
 * Turns the feed's answer for one calendar day into a small snapshot of events with pictures.
 * fetch is the way through: it asks for two lists at once, reads them into candidates, drops
 * repeats, lets choose pick, and loads pictures for the chosen events alone. The candidate's id
 * ties the steps together, since unique, choose and pictures match events by it and not by
 * position. A malformed entry, a failed list or a failed picture costs just that piece; fetch
 * throws when no event is left.
 */
#include "widgets/news/OnThisDayService.h"

#include "platform/ImageTools.h"
#include "platform/ShutdownFlag.h"
#include "services/Net.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"
#include "widgets/news/NewsImageLoader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

const QString feedService = QStringLiteral("wikimediaFeed");
const QString feedDefault = QStringLiteral("https://api.wikimedia.org");
const QString feedPath = QStringLiteral("/feed/v1/wikipedia/en/onthisday");

// Work budget: entries read from one list (a day has a few hundred at most).
constexpr qsizetype maxEntries = 600;
constexpr qsizetype maxTextChars = 4000;
constexpr int keySummaryLength = 60;
constexpr int maxPicks = 4;

// A value that is no string reads as an empty one, which has no host, so it gives nothing. The
// scheme test leaves out addresses such as file:, since the result is later requested over the
// network or opened as a link.
std::optional<QUrl> webURL(const QJsonValue& value)
{
    const QUrl url(value.toString(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

// A missing key reads as undefined and a key written as null reads as null; both count as a field
// left out, not as one of the wrong shape.
bool absent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// Counts whole graphemes, so an emoji made of several code units is not cut in half.
// toNextBoundary gives -1 past the end: for "abc" and a count of 60 the fourth step does so, and
// the whole text comes back.
QString leading(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (int seen = 0; seen < count; ++seen) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        position = next;
    }
    return text.left(position);
}

// One entry, or nothing when any of its fields has the wrong shape.
std::optional<OnThisDayService::Candidate> candidateOf(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject entry = value.toObject();
    const QJsonValue year = entry.value(QLatin1String("year"));
    const QJsonValue text = entry.value(QLatin1String("text"));
    const QJsonValue pages = entry.value(QLatin1String("pages"));
    // JSON numbers arrive as doubles. The bound of 9.0e15 lies below 2^53 (about 9.007e15), so a
    // whole number that passes converts to qint64 exactly. 1969.5 or a year written as a string
    // rejects the entry; negative years pass.
    if (!year.isDouble() || year.toDouble() != std::floor(year.toDouble()) ||
        std::abs(year.toDouble()) > 9.0e15 || !text.isString() ||
        !(absent(pages) || pages.isArray()))
        return std::nullopt;

    OnThisDayService::Candidate c;
    c.year = qint64(year.toDouble());
    const QString entryText = text.toString().left(maxTextChars);

    QString title;
    std::optional<QString> extract;
    // Of several pages the first is read. An empty array counts like a missing one and leaves the
    // entry with its own text.
    if (pages.isArray() && !pages.toArray().isEmpty()) {
        const QJsonValue first = pages.toArray().first();
        if (!first.isObject())
            return std::nullopt;
        const QJsonObject page = first.toObject();
        const QJsonValue pageTitle = page.value(QLatin1String("title"));
        const QJsonValue pageExtract = page.value(QLatin1String("extract"));
        const QJsonValue thumbnail = page.value(QLatin1String("thumbnail"));
        const QJsonValue content = page.value(QLatin1String("content_urls"));
        if (!(absent(pageTitle) || pageTitle.isString()) ||
            !(absent(pageExtract) || pageExtract.isString()) ||
            !(absent(thumbnail) || thumbnail.isObject()) ||
            !(absent(content) || content.isObject()))
            return std::nullopt;
        title = pageTitle.toString().left(maxTextChars);
        if (pageExtract.isString())
            extract = pageExtract.toString().left(maxTextChars);
        if (thumbnail.isObject()) {
            const QJsonValue source = thumbnail.toObject().value(QLatin1String("source"));
            if (!source.isString())
                return std::nullopt;
            c.thumbnail = webURL(source);
        }
        if (content.isObject()) {
            const QJsonValue desktop = content.toObject().value(QLatin1String("desktop"));
            const QJsonValue pageURL = desktop.toObject().value(QLatin1String("page"));
            if (!desktop.isObject() || !pageURL.isString())
                return std::nullopt;
            c.link = webURL(pageURL);
        }
    }
    title.replace(QLatin1Char('_'), QLatin1Char(' '));
    title = title.trimmed();
    // An extract that is present wins even when it is empty; the entry's own text stands in when
    // there is none.
    c.summary = extract.value_or(entryText).trimmed();
    // Built before the summary may be cleared below, so entries without a page still differ by
    // their text. The year 1969, the title "Apollo_11" and a summary starting "Apollo 11 was" give
    // an id starting "1969|Apollo 11|Apollo 11 was".
    c.id = QString::number(c.year) + QLatin1Char('|') + title + QLatin1Char('|') +
           leading(c.summary, keySummaryLength);

    thread_local const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Taking out the marker leaves two spaces behind, which the split and join reduce to one: "The
    // crew (pictured) lands" becomes "The crew lands".
    QString event = entryText;
    event.remove(QStringLiteral("(pictured)"));
    event = event.split(spaces, Qt::SkipEmptyParts).join(QLatin1Char(' '));
    if (title.isEmpty() && !event.isEmpty()) {
        // An entry without a page has only its own sentence: that is its title, shown once
        // rather than as title, event line and summary alike.
        c.title = event;
        c.summary.clear();
        return c;
    }
    if (!event.isEmpty())
        c.eventText = event;
    c.title = title.isEmpty() ? QStringLiteral("On this day") : title;
    return c;
}

// JPEG bytes of each chosen candidate's picture that could be had, by id.
std::map<QString, QByteArray> pictures(const std::vector<OnThisDayService::Candidate>& chosen)
{
    // The two vectors grow together, so results[i] belongs to ids[i]; a candidate without a
    // thumbnail takes no slot in either.
    std::vector<Net::Request> requests;
    std::vector<QString> ids;
    for (const auto& c : chosen) {
        if (c.thumbnail) {
            requests.emplace_back(*c.thumbnail);
            ids.push_back(c.id);
        }
    }
    std::map<QString, QByteArray> out;
    if (requests.empty() || ShutdownFlag::stopRequested())
        return out;
    Net::Session session = Net::session();
    session.maxBodyBytes = NewsImageLoader::maxBodyBytes;
    const std::vector<Net::Result> results = Net::dataAll(requests, session);
    for (std::size_t i = 0; i < results.size() && i < ids.size(); ++i) {
        if (!results[i].ok() || !NewsImageLoader::withinDecodeLimit(results[i].body))
            continue;
        if (auto jpeg = ImageTools::jpeg(results[i].body, 700, 0.84))
            out.emplace(ids[i], std::move(*jpeg));
    }
    return out;
}

} // namespace

// The day is taken after the change of zone, since one moment can fall on two dates: 23:30 UTC on
// 20 July is already 21 July in a zone two hours ahead, which gives "07/21".
QString OnThisDayService::dateText(const QDateTime& now, const QTimeZone& zone)
{
    const QDate day = now.toTimeZone(zone).date();
    return QStringLiteral("%1/%2")
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

std::vector<OnThisDayService::Candidate> OnThisDayService::candidates(const QByteArray& body,
                                                                      const QString& listKey)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue list = document.object().value(listKey);
    std::vector<Candidate> out;
    if (!list.isArray())
        return out;
    const QJsonArray entries = list.toArray();
    // The limit counts entries looked at, not entries kept, so malformed ones use it up too.
    for (qsizetype i = 0; i < std::min(entries.size(), maxEntries); ++i) {
        if (auto c = candidateOf(entries[i]))
            out.push_back(std::move(*c));
    }
    return out;
}

// The first of several equal ids stays. fetch puts the "selected" list ahead of "events", so an
// event found in both keeps its earlier place, and choose looks for the lead from the front.
std::vector<OnThisDayService::Candidate> OnThisDayService::unique(std::vector<Candidate> all)
{
    std::vector<Candidate> out;
    QSet<QString> seen;
    for (auto& c : all) {
        if (seen.contains(c.id))
            continue;
        seen.insert(c.id);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<OnThisDayService::Candidate>
OnThisDayService::choose(const std::vector<Candidate>& candidates)
{
    if (candidates.empty())
        return {};
    const auto leadAt = std::find_if(candidates.begin(), candidates.end(),
                                     [](const Candidate& c) { return c.thumbnail.has_value(); });
    const Candidate lead = leadAt != candidates.end() ? *leadAt : candidates.front();

    std::vector<Candidate> rest;
    for (const auto& c : candidates) {
        if (c.id != lead.id)
            rest.push_back(c);
    }
    const auto byYear = [](const Candidate& a, const Candidate& b) { return a.year < b.year; };
    std::stable_sort(rest.begin(), rest.end(), byYear);

    std::vector<Candidate> pool;
    for (const auto& c : rest) {
        if (c.thumbnail)
            pool.push_back(c);
    }
    if (pool.empty())
        pool = rest;

    std::vector<Candidate> picks;
    const auto offer = [&picks](const Candidate& c) {
        if (int(picks.size()) >= maxPicks)
            return;
        for (const auto& p : picks) {
            if (p.id == c.id)
                return;
        }
        picks.push_back(c);
    };
    // Offers the oldest, the newest and the two at a third and two thirds of the way. With 12 in
    // the pool these are 0, 11, 3 and 7. With 2 they are 0, 1, 0 and 0, and offer turns the
    // repeats away; the pool and then the rest fill the places left, oldest first.
    const std::size_t n = pool.size();
    if (n > 0) {
        offer(pool[0]);
        offer(pool[n - 1]);
        offer(pool[std::size_t(double(n - 1) * 0.3333333333333333)]);
        offer(pool[std::size_t(double(n - 1) * 0.6666666666666666)]);
        for (const auto& c : pool)
            offer(c);
        for (const auto& c : rest)
            offer(c);
    }
    std::stable_sort(picks.begin(), picks.end(), byYear);

    std::vector<Candidate> chosen{lead};
    chosen.insert(chosen.end(), picks.begin(), picks.end());
    // The lead is placed by its year like the others, so the front of the result is the newest
    // event and need not be the lead. Within one year the lead comes first, as the sort is stable.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Candidate& a, const Candidate& b) { return a.year > b.year; });
    return chosen;
}

OnThisDaySnapshot OnThisDayService::fetch(const QDateTime& now, const QTimeZone& zone)
{
    const QString day = dateText(now, zone);
    const std::vector<Net::Request> lists{
        Net::Request(ServiceHosts::url(feedService, feedDefault,
                                       feedPath + QStringLiteral("/selected/") + day)),
        Net::Request(ServiceHosts::url(feedService, feedDefault,
                                       feedPath + QStringLiteral("/events/") + day)),
    };
    const std::vector<Net::Result> answers = Net::dataAll(lists);
    std::vector<Candidate> all;
    // The keys stand in the order of the requests above, because each answer is read under the key
    // at its own index.
    const std::array<QString, 2> keys{QStringLiteral("selected"), QStringLiteral("events")};
    for (std::size_t i = 0; i < answers.size() && i < keys.size(); ++i) {
        if (!answers[i].ok())
            continue;
        auto found = candidates(answers[i].body, keys[i]);
        all.insert(all.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
    }
    const std::vector<Candidate> chosen = choose(unique(std::move(all)));
    if (chosen.empty())
        throw ServiceError::empty();

    const std::map<QString, QByteArray> images = pictures(chosen);
    OnThisDaySnapshot snapshot;
    for (const auto& c : chosen) {
        OnThisDaySnapshot::Item item;
        item.id = c.id;
        item.year = c.year;
        item.title = c.title;
        item.summary = c.summary;
        item.eventText = c.eventText;
        item.link = c.link;
        if (const auto found = images.find(c.id); found != images.end())
            item.image = found->second;
        snapshot.items.push_back(std::move(item));
    }
    // Uses the same moment and zone as dateText did, so the date in the snapshot agrees with the
    // day that was asked for.
    const QDate date = now.toTimeZone(zone).date();
    snapshot.date = QDateTime(date, QTime(0, 0), zone);
    snapshot.credit = QStringLiteral("Wikipedia · On This Day");
    snapshot.updated = QDateTime::currentDateTimeUtc();
    return snapshot;
}

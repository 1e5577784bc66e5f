/*
 * Turns an address into an IPDetails record, either from an in-memory cache or by asking two RDAP
 * services in turn. A lookup runs from fetch through cachedDetails and the HTTP request to parse,
 * then store, so a reply is cached only after it has parsed. The parser flattens the nested
 * entities once and lets the organization and abuse contact searches share that list, while range,
 * dates and AS numbers come from the top-level object. The replies are outside data, so each
 * reader checks JSON types and gives up quietly on a field it can't read. The cache is shared by
 * all callers and is touched only under the mutex in State.
 */
#include "IPDetailsService.h"

#include "NetworkText.h"
#include "services/Freshness.h"
#include "services/Net.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

#include <exception>
#include <map>

namespace {

// The cache holds a record per looked-up address; a board looks up a handful, so the bound
// only guards against a long-running session filling memory.
constexpr std::size_t cacheLimit = 256;
// Caps on what one answer may make us walk.
constexpr int entityLimit = 500;
// Counted per vcardValue call over every property passed, not only those that match the key.
constexpr int vcardPropertyLimit = 200;

// The map key is details.ip, the address text exactly as the caller gave it. savedAt decides both
// freshness and which entry is evicted.
struct CacheEntry {
    IPDetails details;
    QDateTime savedAt;
};

// lock guards cache. It is not recursive, so code holding it must not call store, cachedDetails or
// resetCacheForTesting.
struct State {
    QMutex lock;
    std::map<QString, CacheEntry> cache;
    NetworkText::ServiceClock clock;
};

State& state()
{
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe, so worker threads may race to the first call.
    static State s;
    return s;
}

QDateTime now()
{
    return state().clock.now();
}

const QString bootstrapName = QStringLiteral("rdapBootstrap");
const QString bootstrapDefault = QStringLiteral("https://rdap.org");
const QString arinName = QStringLiteral("arinRdap");
const QString arinDefault = QStringLiteral("https://rdap.arin.net");

// An empty array passes. One item that is not an object rejects the whole list, so a mixed list
// yields no entities at all instead of a partial set.
bool isListOfObjects(const QJsonValue& value)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue& item : value.toArray())
        if (!item.isObject())
            return false;
    return true;
}

// Appends in pre-order: a parent comes before its nested entities, which come before its next
// sibling. The searches that take the first match therefore prefer outer entities. Depths 0 to 16
// are read, which bounds the recursion.
void walk(const QJsonValue& list, std::vector<QJsonObject>& out, int depth)
{
    // A member that is not a list of objects ends the branch.
    if (!isListOfObjects(list) || depth > 16)
        return;
    for (const QJsonValue& item : list.toArray()) {
        // out is shared by all levels, so 500 is a total for the answer; once it is reached, each
        // level returns at its next item.
        if (int(out.size()) >= entityLimit)
            return;
        const QJsonObject entity = item.toObject();
        out.push_back(entity);
        walk(entity.value(QStringLiteral("entities")), out, depth + 1);
    }
}

// Picks the holder's name in three passes, from strongest evidence to weakest: an entity whose
// vCard kind is "org", then a name that doesn't look like a registry handle, then the first name
// found. Entities without an "fn" value take no part.
std::optional<QString> organization(const std::vector<QJsonObject>& entities)
{
    struct Candidate {
        QString fn;
        std::optional<QString> kind;
    };
    std::vector<Candidate> candidates;
    for (const QJsonObject& entity : entities) {
        const auto fn = IPDetailsService::vcardValue(entity, QStringLiteral("fn"));
        if (fn)
            candidates.push_back(
                {*fn, IPDetailsService::vcardValue(entity, QStringLiteral("kind"))});
    }
    if (candidates.empty())
        return std::nullopt;
    for (const Candidate& c : candidates)
        if (c.kind && c.kind->toLower() == QLatin1String("org"))
            return c.fn;
    static const QStringList registrySuffixes{"-ARIN", "-RIPE", "-APNIC", "-LACNIC", "-AFRINIC"};
    for (const Candidate& c : candidates) {
        const QString upper = c.fn.toUpper();
        // Skips maintainer names such as "EXAMPLE-MNT", and below it those ending in a registry
        // suffix, such as "EXAMPLE-ARIN".
        if (upper.contains(QLatin1String("-MNT")))
            continue;
        bool handle = false;
        for (const QString& suffix : registrySuffixes)
            handle = handle || upper.endsWith(suffix);
        if (handle)
            continue;
        // A hyphen without a space still reads as a handle: "EXAMPLE-NET" is passed over, while
        // "Example-Net Ltd" and "Example" are accepted.
        if (!upper.contains(QLatin1Char('-')) || upper.contains(QLatin1Char(' ')))
            return c.fn;
    }
    // Every name looked like a handle. front() is valid because the empty list has already
    // returned.
    return candidates.front().fn;
}

// The role is the stronger sign, so entities with the "abuse" role are tried first. Only if none
// of them has an email does the second pass accept an address that itself contains "abuse",
// whatever its entity's role.
std::optional<QString> abuseEmail(const std::vector<QJsonObject>& entities)
{
    for (const QJsonObject& entity : entities) {
        const QJsonValue roles = entity.value(QStringLiteral("roles"));
        bool abuse = false;
        // toArray() gives an empty array for a missing or non-array value, so such an entity
        // simply counts as having no roles.
        for (const QJsonValue& role : roles.toArray())
            abuse = abuse || (role.isString() && role.toString() == QLatin1String("abuse"));
        if (!abuse)
            continue;
        if (const auto email = IPDetailsService::vcardValue(entity, QStringLiteral("email")))
            return email;
    }
    for (const QJsonObject& entity : entities) {
        const auto email = IPDetailsService::vcardValue(entity, QStringLiteral("email"));
        if (email && email->contains(QLatin1String("abuse"), Qt::CaseInsensitive))
            return email;
    }
    return std::nullopt;
}

// Maps the whois host in port43 to a display name by substring: "whois.ripe.net" gives "RIPE NCC".
// A host that matches nothing is returned unchanged.
std::optional<QString> registryName(const std::optional<QString>& port43)
{
    if (!port43)
        return std::nullopt;
    const QString lower = port43->toLower();
    static const std::pair<const char*, const char*> names[] = {{"arin", "ARIN"},
                                                                {"ripe", "RIPE NCC"},
                                                                {"apnic", "APNIC"},
                                                                {"lacnic", "LACNIC"},
                                                                {"afrinic", "AFRINIC"}};
    for (const auto& [needle, name] : names)
        if (lower.contains(QLatin1String(needle)))
            return QString::fromLatin1(name);
    return port43;
}

std::optional<QString> rangeOf(const QJsonObject& object)
{
    const auto start = NetworkText::string(object, QStringLiteral("startAddress"));
    const auto end = NetworkText::string(object, QStringLiteral("endAddress"));
    if (start && end && !start->isEmpty() && !end->isEmpty())
        return *start == *end ? *start : *start + QStringLiteral(" – ") + *end;
    const QJsonValue cidrs = object.value(QStringLiteral("cidr0_cidrs"));
    if (!cidrs.isArray() || cidrs.toArray().isEmpty() || !cidrs.toArray().first().isObject())
        return std::nullopt;
    const QJsonObject first = cidrs.toArray().first().toObject();
    const auto prefix = NetworkText::string(first, QStringLiteral("v4prefix"));
    const QJsonValue length = first.value(QStringLiteral("length"));
    if (!prefix || !length.isDouble())
        return std::nullopt;
    // JSON numbers arrive as doubles, so the length must prove to be whole: 24 passes, 24.5 gives
    // no range.
    const double number = length.toDouble();
    if (number != double(qint64(number)) || number < 0 || number > 128)
        return std::nullopt;
    return *prefix + QLatin1Char('/') + QString::number(qint64(number));
}

std::vector<QString> originASNs(const QJsonObject& object)
{
    std::vector<QString> out;
    const QJsonValue list = object.value(QStringLiteral("arin_originas0_originautnums"));
    if (!list.isArray())
        return out;
    for (const QJsonValue& item : list.toArray()) {
        if (out.size() >= 64)
            break;
        if (item.isDouble()) {
            const double n = item.toDouble();
            // AS numbers are 32-bit, so 4294967295 is the largest accepted. The number 64500
            // becomes "AS64500"; string items below are kept as written, with no prefix added.
            if (n >= 0 && n <= 4294967295.0 && n == double(qint64(n)))
                out.push_back(QStringLiteral("AS") + QString::number(qint64(n)));
        } else if (item.isString()) {
            out.push_back(item.toString());
        }
    }
    return out;
}

void store(const IPDetails& details)
{
    State& s = state();
    // Read before locking, so the mutex covers only the work on the map.
    const QDateTime savedAt = now();
    QMutexLocker locker(&s.lock);
    s.cache[details.ip] = {details, savedAt};
    // Each store adds at most one entry, so removing one is enough to return to the limit. The
    // scan is linear, over at most 257 entries.
    if (s.cache.size() > cacheLimit) {
        auto oldest = s.cache.begin();
        for (auto it = s.cache.begin(); it != s.cache.end(); ++it)
            if (it->second.savedAt < oldest->second.savedAt)
                oldest = it;
        s.cache.erase(oldest);
    }
}

// The colon is exempt from percent-encoding, so an IPv6 address such as 2001:db8::1 keeps its
// usual form in the path.
QUrl requestURL(const QString& service, const QString& base, const QString& path, const QString& ip)
{
    return ServiceHosts::url(service, base,
                             path + QString::fromLatin1(QUrl::toPercentEncoding(ip, ":")));
}

} // namespace

std::vector<QJsonObject> IPDetailsService::flattenedEntities(const QJsonObject& object)
{
    std::vector<QJsonObject> out;
    walk(object.value(QStringLiteral("entities")), out, 0);
    return out;
}

// A vCard in JSON is a pair: a label, then a list of properties laid out as name, parameters,
// type, value, for example ["fn", {}, "text", "Example Org"]. Hence index 1 for the list and index
// 3 for the value. The key is matched case-sensitively, and a match with an empty value doesn't
// end the search.
std::optional<QString> IPDetailsService::vcardValue(const QJsonObject& entity, const QString& key)
{
    const QJsonValue vcard = entity.value(QStringLiteral("vcardArray"));
    if (!vcard.isArray() || vcard.toArray().size() < 2 || !vcard.toArray().at(1).isArray())
        return std::nullopt;
    const QJsonArray properties = vcard.toArray().at(1).toArray();
    // One property that is not an array discards the whole card, even if the wanted property is
    // intact.
    for (const QJsonValue& item : properties)
        if (!item.isArray())
            return std::nullopt;
    int seen = 0;
    for (const QJsonValue& item : properties) {
        if (++seen > vcardPropertyLimit)
            break;
        const QJsonArray property = item.toArray();
        if (property.size() < 4)
            continue;
        if (!property.at(0).isString() || property.at(0).toString() != key)
            continue;
        const QJsonValue value = property.at(3);
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
        // A structured value is a list of parts; the first non-empty string stands for it.
        if (value.isArray()) {
            for (const QJsonValue& part : value.toArray())
                if (part.isString() && !part.toString().isEmpty())
                    return part.toString();
        }
    }
    return std::nullopt;
}

// The caller must pass the action in lower case, since only the event's name is lowered. The first
// match decides: if it has no date the result is empty, and later events with the same action are
// not tried.
std::optional<QDateTime> IPDetailsService::eventDate(const QString& action,
                                                     const QJsonArray& events)
{
    for (const QJsonValue& item : events) {
        if (!item.isObject())
            continue;
        const QJsonObject event = item.toObject();
        const auto name = NetworkText::string(event, QStringLiteral("eventAction"));
        if (!name || name->toLower() != action)
            continue;
        const auto date = NetworkText::string(event, QStringLiteral("eventDate"));
        return date ? NetworkText::internetDate(*date) : std::nullopt;
    }
    return std::nullopt;
}

IPDetails IPDetailsService::parse(const QByteArray& data, const QString& ip, const QUrl& source)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ServiceError::parse();
    const QJsonObject object = document.object();
    const std::vector<QJsonObject> entities = flattenedEntities(object);

    IPDetails details;
    // Kept as asked because store uses it as the cache key, and cachedDetails must find the record
    // under the same text.
    details.ip = ip;
    details.organization = organization(entities);
    details.abuseEmail = abuseEmail(entities);
    details.range = rangeOf(object);
    // The handle is shown only when it adds something. One that spells out a range with " - ",
    // equals the range already found or exceeds 40 characters is dropped. details.range must be
    // set before this test.
    if (auto handle = NetworkText::string(object, QStringLiteral("handle"))) {
        if (!handle->contains(QLatin1String(" - ")) && handle != details.range &&
            handle->size() <= 40)
            details.networkHandle = handle;
    }
    const QJsonArray events = object.value(QStringLiteral("events")).toArray();
    details.registered = eventDate(QStringLiteral("registration"), events);
    details.updated = eventDate(QStringLiteral("last changed"), events);
    details.networkName = NetworkText::string(object, QStringLiteral("name"));
    details.country = NetworkText::string(object, QStringLiteral("country"));
    details.registry = registryName(NetworkText::string(object, QStringLiteral("port43")));
    details.originASNs = originASNs(object);
    details.rdapURL = source;
    return details;
}

QUrl IPDetailsService::bootstrapURL(const QString& ip)
{
    return requestURL(bootstrapName, bootstrapDefault, QStringLiteral("/ip/"), ip);
}

// Keys are compared as text, so two spellings of one IPv6 address have separate records. A stale
// entry is reported as missing but stays in the map until a new store replaces or evicts it. The
// result is a copy, usable after the lock is released.
std::optional<IPDetails> IPDetailsService::cachedDetails(const QString& ip)
{
    const QDateTime at = now();
    State& s = state();
    QMutexLocker locker(&s.lock);
    const auto it = s.cache.find(ip);
    if (it == s.cache.end())
        return std::nullopt;
    if (!keptWithin(it->second.savedAt, at, cacheSeconds))
        return std::nullopt;
    return it->second.details;
}

// The lock is not held during the requests, so two threads asking for the same address may both go
// to the network; the later store replaces the earlier record.
IPDetails IPDetailsService::fetch(const QString& ip)
{
    if (auto cached = cachedDetails(ip))
        return *cached;
    // The address goes into a request path: only a literal address is ever sent.
    if (!NetworkText::isIPAddress(ip))
        throw ServiceError::message(QStringLiteral("No match for that address."));

    const QUrl urls[] = {bootstrapURL(ip),
                         requestURL(arinName, arinDefault, QStringLiteral("/registry/ip/"), ip)};
    std::exception_ptr last;
    for (const QUrl& url : urls) {
        Net::Request request(url);
        request.setHeader("Accept", "application/rdap+json, application/json");
        request.setHeader("User-Agent", "Vantobel/1.0 (Linux)");
        request.timeout = std::chrono::seconds(60);
        // Parsing is inside the try, so a reply that arrives but isn't a JSON object moves on to
        // the next service just as a failed request does.
        try {
            const IPDetails details = parse(Net::data(request), ip, url);
            store(details);
            return details;
        } catch (...) {
            last = std::current_exception();
        }
    }
    // Reached only when both attempts threw, so last is always set here.
    std::rethrow_exception(last);
}

void IPDetailsService::setClockForTesting(std::function<QDateTime()> clock)
{
    state().clock.set(std::move(clock));
}

// Drops the records only; a clock set for testing stays in place.
void IPDetailsService::resetCacheForTesting()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.cache.clear();
}

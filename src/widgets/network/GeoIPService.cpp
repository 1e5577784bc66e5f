/*
 * Answers a query for an IP address, an AS number or a domain from web services and the dig tool,
 * and keeps recent answers in memory. GeoIPService::lookup normalises the query into a cache key,
 * returns a fresh entry if there is one, and otherwise picks the kind of lookup from the query's
 * form. The three lookups block, so the shared state's lock is held only around the cache and the
 * runner, not during a request or a command. Errors leave as exceptions before anything is stored,
 * so a failed lookup is tried again the next time.
 */
#include "GeoIPService.h"

#include "services/Freshness.h"
#include "services/Net.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrlQuery>

#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace {

const QString geoName = QStringLiteral("ipWhois");
const QString geoDefault = QStringLiteral("https://ipwho.is");
const QString ripeName = QStringLiteral("ripeStat");
const QString ripeDefault = QStringLiteral("https://stat.ripe.net");
// Has no default of its own: registrationURL pairs it with ripeDefault.
const QString ripeSiteName = QStringLiteral("ripeStatSite");
const QString rdapName = QStringLiteral("rdapBootstrap");
const QString rdapDefault = QStringLiteral("https://rdap.org");

// Caps on what one answer may make us keep or walk.
constexpr int prefixScanLimit = 100'000;
// Counts the entries kept, for status lists and name servers alike.
constexpr int listLimit = 64;
// Counts the lines looked at, whether or not they hold an address.
constexpr int digLineLimit = 256;
// Applies to a single dig run; a domain lookup makes two, one after the other.
constexpr std::chrono::seconds digLimit{8};

// Two separate measures: savedAt decides whether the entry is still fresh, used decides which
// entry goes when the cache is full. A hit renews only the second, so an entry that is read often
// still expires.
struct CacheEntry {
    GeoIPResult result;
    QDateTime savedAt;
    quint64 used = 0; // the recency counter at the last read or write
};

// The lock guards the cache, the tick and the runner. The clock is called without it.
struct State {
    QMutex lock;
    std::map<QString, CacheEntry> cache;
    quint64 tick = 0;
    NetworkText::CommandRunner runner;
    NetworkText::ServiceClock clock;
};

State& state()
{
    // Made at the first call, which C++ keeps to a single initialisation even when several threads
    // arrive together.
    static State s;
    return s;
}

QDateTime now()
{
    return state().clock.now();
}

// Expects text already trimmed. An empty query means the caller's own address, just like "me" in
// either case.
bool isMe(const QString& trimmed)
{
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("me"), Qt::CaseInsensitive) == 0;
}

// QChar::isDigit would let in the digits of other scripts too. Empty text passes, which is why
// isASNQuery tests for it first.
bool allAsciiDigits(QStringView text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool cancelledNow(const std::atomic<bool>* cancelled)
{
    // A null pointer means that the caller cannot cancel.
    return cancelled && cancelled->load();
}

using NetworkText::isAbsent;
using NetworkText::requireObject;

std::optional<QString> text(const QJsonObject& object, const char* key)
{
    return NetworkText::requireString(object, key);
}

std::optional<QJsonObject> child(const QJsonObject& object, const char* key)
{
    return NetworkText::requireChild(object, key);
}

// ---- IP addresses

GeoIPIPResult lookupIP(const QString& query)
{
    // Colons are left as they are, so an IPv6 address keeps its usual form in the path; other
    // reserved characters are escaped. The bare "/" asks about the caller's own address.
    const QString path = isMe(query) ? QStringLiteral("/")
                                     : QStringLiteral("/") +
                                           QString::fromLatin1(QUrl::toPercentEncoding(query, ":"));
    const QUrl url = ServiceHosts::url(geoName, geoDefault, path);
    if (!url.isValid())
        throw ServiceError::parse();
    const QJsonObject answer = requireObject(Net::data(url));

    const auto success = NetworkText::requireBool(answer, "success");
    const auto message = text(answer, "message");
    GeoIPIPResult r;
    const auto ip = text(answer, "ip");
    r.type = text(answer, "type");
    r.continent = text(answer, "continent");
    r.country = text(answer, "country");
    r.countryCode = text(answer, "country_code");
    r.region = text(answer, "region");
    r.city = text(answer, "city");
    r.postal = text(answer, "postal");
    r.latitude = NetworkText::requireNumber(answer, "latitude");
    r.longitude = NetworkText::requireNumber(answer, "longitude");
    if (const auto connection = child(answer, "connection")) {
        const QJsonValue asn = connection->value(QStringLiteral("asn"));
        if (!isAbsent(asn)) {
            // Anything but a number becomes -1 and fails the range check. The range is tested
            // before the cast to qint64, so the cast cannot overflow, and the last test refuses
            // fractions: 64500 gives AS64500, while 64500.5 is an error.
            const double n = asn.isDouble() ? asn.toDouble() : -1;
            if (n < 0 || n > 4294967295.0 || n != double(qint64(n)))
                throw ServiceError::parse();
            r.asn = QStringLiteral("AS") + QString::number(qint64(n));
        }
        r.organization = text(*connection, "org");
        r.isp = text(*connection, "isp");
        r.domain = text(*connection, "domain");
    }
    if (const auto zone = child(answer, "timezone")) {
        r.timezoneID = text(*zone, "id");
        r.timezoneAbbreviation = text(*zone, "abbr");
    }
    if (const auto flagObject = child(answer, "flag"))
        r.flag = text(*flagObject, "emoji");

    // Only an explicit false counts as failure. An answer without the success field passes as long
    // as it has an address. The service's own message is preferred to the general one.
    if (success == false || !ip || ip->isEmpty())
        throw ServiceError::message(message.value_or(QStringLiteral("No match for that address.")));
    // The address is shown, put in the search field, kept in the history and built into
    // links: anything but an address literal is refused before any of that.
    if (!NetworkText::isIPAddress(*ip))
        throw ServiceError::message(
            QStringLiteral("The location service did not answer with an IP address."));
    r.ip = *ip;
    try {
        r.rdap = IPDetailsService::fetch(r.ip);
    } catch (...) {
        // Without registration details the result still stands.
    }
    return r;
}

// ---- AS numbers

QUrl ripeURL(const QString& path, const QString& code)
{
    QUrl url = ServiceHosts::url(ripeName, ripeDefault, path);
    // The code goes into the query unescaped. That holds because lookup comes here only after
    // isASNQuery has limited it to digits with an optional AS in front.
    url.setQuery(QStringLiteral("resource=") + code);
    return url;
}

GeoIPASNResult lookupASN(const QString& query)
{
    // Brings both spellings to one form: "as64500" and "64500" become AS64500.
    const QString upper = query.toUpper();
    const QString code =
        upper.startsWith(QLatin1String("AS")) ? upper : QStringLiteral("AS") + query;
    const QUrl overviewURL = ripeURL(QStringLiteral("/data/as-overview/data.json"), code);
    const QUrl prefixURL = ripeURL(QStringLiteral("/data/announced-prefixes/data.json"), code);
    if (!overviewURL.isValid() || !prefixURL.isValid())
        throw ServiceError::parse();

    // The results are read by position, in the order of the URLs. Nothing here catches an error
    // from the overview, so it ends the lookup, whereas the prefix answer is read inside a try and
    // may fail.
    const std::vector<Net::Result> results = Net::dataAll({overviewURL, prefixURL});
    const QJsonObject overview = requireObject(results[0].value());
    const auto status = text(overview, "status");
    const auto data = child(overview, "data");
    std::optional<QString> holder;
    std::optional<bool> announced;
    std::optional<QJsonObject> block;
    std::optional<QString> resource, description;
    if (data) {
        holder = text(*data, "holder");
        announced = NetworkText::requireBool(*data, "announced");
        block = child(*data, "block");
        if (block) {
            resource = text(*block, "resource");
            text(*block, "name");
            description = text(*block, "desc");
        }
    }

    std::vector<QString> prefixes;
    if (results[1].ok()) {
        try {
            const QJsonObject answer = requireObject(results[1].body);
            if (const auto prefixData = child(answer, "data")) {
                const QJsonValue list = prefixData->value(QStringLiteral("prefixes"));
                if (!isAbsent(list)) {
                    if (!list.isArray())
                        throw ServiceError::parse();
                    for (const QJsonValue& item : list.toArray()) {
                        // Also bounds the total shown later: a longer list counts as 100,000
                        // prefixes.
                        if (int(prefixes.size()) >= prefixScanLimit)
                            break;
                        // One malformed item throws away the whole list through the catch below,
                        // so the counts never come from half an answer.
                        if (!item.isObject())
                            throw ServiceError::parse();
                        const QJsonValue prefix = item.toObject().value(QStringLiteral("prefix"));
                        if (!prefix.isString())
                            throw ServiceError::parse();
                        prefixes.push_back(prefix.toString());
                    }
                }
            }
        } catch (const ServiceError&) {
            prefixes.clear(); // an unusable prefix answer counts as none
        }
    }

    // A missing status differs from "ok" as well, so it also ends here.
    if (status != QLatin1String("ok") || !data)
        throw ServiceError::message(QStringLiteral("No ASN found for ") + code + QLatin1Char('.'));

    GeoIPASNResult r;
    r.asn = code;
    if (holder)
        r.holder = QString(*holder).replace(QStringLiteral(" - "), QStringLiteral(" · "));
    r.announced = announced.value_or(false);
    r.block = resource;
    r.blockDescription = description;
    // The counts must be taken before the list is cut, as they describe the whole network. Of 300
    // prefixes, 40 with a colon give 260 for IPv4 and 40 for IPv6, however few are kept.
    r.totalPrefixes = qint64(prefixes.size());
    for (const QString& prefix : prefixes)
        if (!prefix.contains(QLatin1Char(':')))
            ++r.ipv4Count;
    r.ipv6Count = r.totalPrefixes - r.ipv4Count;
    // The minimum makes this a pure cut; resizing a shorter list to the limit would fill it up
    // with empty strings.
    prefixes.resize(std::min(prefixes.size(), GeoIPService::prefixLimit));
    r.prefixes = std::move(prefixes);
    return r;
}

// ---- Domains

std::vector<QString> dig(const QString& name, const QString& type,
                         const std::atomic<bool>* cancelled)
{
    // Looked at only before a run starts, so a cancel during the first run skips the second one.
    if (cancelledNow(cancelled))
        return {};
    NetworkText::CommandRunner runner;
    {
        State& s = state();
        QMutexLocker locker(&s.lock);
        // Copied so that the lock is free while the command runs; otherwise a slow dig would hold
        // up other lookups, even those answered from the cache.
        runner = s.runner;
    }
    if (!runner)
        runner = &NetworkText::runLocalCommand;
    // The name has passed the domain pattern, so it never starts with "-", "+" or "@".
    const auto output = runner(NetworkText::toolPath(QStringLiteral("dig")),
                               {QStringLiteral("+short"), type, name}, digLimit);
    // A run that gave nothing counts as no addresses, not as an error.
    if (!output)
        return {};
    return GeoIPService::digAddresses(*output, type == QLatin1String("A"));
}

std::vector<QString> stringList(const QJsonValue& value)
{
    std::vector<QString> out;
    // A value that is not an array turns into an empty one, so it gives an empty list. Items that
    // are not strings are skipped and do not count towards the limit.
    for (const QJsonValue& item : value.toArray()) {
        if (int(out.size()) >= listLimit)
            break;
        if (item.isString())
            out.push_back(item.toString());
    }
    return out;
}

bool hasRole(const QJsonObject& entity, const QString& role)
{
    const QJsonValue roles = entity.value(QStringLiteral("roles"));
    if (!roles.isArray())
        return false;
    // Checked over the whole list before the search: one item that is not a string spoils it, so
    // ["abuse", 5] has no role at all.
    for (const QJsonValue& item : roles.toArray())
        if (!item.isString())
            return false;
    for (const QJsonValue& item : roles.toArray())
        if (item.toString() == role)
            return true;
    return false;
}

GeoIPDomainResult lookupDomain(const QString& query, const std::atomic<bool>* cancelled)
{
    const QString name = query.trimmed().toLower();
    // Whatever was neither an address nor an AS number ends up here, which is why the message
    // names all three. The check has to come before the name goes into the URL and the dig
    // arguments.
    if (!GeoIPService::isDomainQuery(name))
        throw ServiceError::message(QStringLiteral("Enter an IP address, AS number, or domain."));

    const QUrl url = ServiceHosts::url(rdapName, rdapDefault, QStringLiteral("/domain/") + name);
    if (!url.isValid())
        throw ServiceError::parse();
    Net::Request request(url);
    request.setHeader("Accept", "application/rdap+json, application/json");
    request.setHeader("User-Agent", "Vantobel/1.0 (Linux)");
    request.timeout = std::chrono::seconds(60);

    // The two dig runs block for up to a few seconds each: they run beside the registration
    // request, on a thread of their own that ends with them.
    std::vector<QString> v4, v6;
    // The thread writes v4 and v6 by reference, so nobody may read them before the join. Nothing
    // may leave this function before the join either: destroying a thread that is still joinable
    // ends the program. That is why the request below catches everything.
    std::thread resolver([&] {
        v4 = dig(name, QStringLiteral("A"), cancelled);
        v6 = dig(name, QStringLiteral("AAAA"), cancelled);
    });
    std::optional<QByteArray> rdap;
    try {
        rdap = Net::data(request);
    } catch (...) {
        // No registration data: the addresses may still answer.
    }
    resolver.join();

    // Fails only if all three sources came back empty; any single one is enough for a result.
    if (!rdap && v4.empty() && v6.empty())
        throw ServiceError::message(QStringLiteral("No registration or DNS data for ") + name +
                                    QLatin1Char('.'));

    GeoIPDomainResult r;
    r.domain = name;
    r.resolvedIPv4 = std::move(v4);
    r.resolvedIPv6 = std::move(v6);
    // Set even when the request failed, so registrationURL still has a link to offer.
    r.rdapURL = url;
    if (!rdap)
        return r;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*rdap, &error);
    // An unreadable registration answer is treated like a missing one: the addresses found so far
    // are returned.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return r;
    const QJsonObject object = document.object();
    // For each role the first entity with a usable value wins. If an entity has the role but no
    // value, the field stays unset and a later entity can still fill it.
    for (const QJsonObject& entity : IPDetailsService::flattenedEntities(object)) {
        const auto fn = IPDetailsService::vcardValue(entity, QStringLiteral("fn"));
        const auto email = IPDetailsService::vcardValue(entity, QStringLiteral("email"));
        if (!r.registrar && hasRole(entity, QStringLiteral("registrar")))
            r.registrar = fn;
        if (!r.registrant && hasRole(entity, QStringLiteral("registrant")))
            r.registrant = fn;
        if (!r.abuseEmail && hasRole(entity, QStringLiteral("abuse")))
            r.abuseEmail = email;
    }
    r.statuses = stringList(object.value(QStringLiteral("status")));
    for (const QJsonValue& item : object.value(QStringLiteral("nameservers")).toArray()) {
        if (int(r.nameservers.size()) >= listLimit)
            break;
        const QJsonObject server = item.toObject();
        // The ASCII form of the name is preferred, with the Unicode form as the fallback. An entry
        // with neither, or one that is not an object, is skipped.
        if (const auto ldh = NetworkText::string(server, QStringLiteral("ldhName")))
            r.nameservers.push_back(*ldh);
        else if (const auto unicode = NetworkText::string(server, QStringLiteral("unicodeName")))
            r.nameservers.push_back(*unicode);
    }
    const QJsonArray events = object.value(QStringLiteral("events")).toArray();
    // The names are RDAP's own event actions, so they have to be spelled exactly like this.
    r.registered = IPDetailsService::eventDate(QStringLiteral("registration"), events);
    r.updated = IPDetailsService::eventDate(QStringLiteral("last changed"), events);
    r.expires = IPDetailsService::eventDate(QStringLiteral("expiration"), events);
    r.dnssecSigned = NetworkText::boolean(object.value(QStringLiteral("secureDNS")).toObject(),
                                          QStringLiteral("delegationSigned"));
    return r;
}

} // namespace

QString GeoIPResult::historyLabel() const
{
    if (const auto* ip = std::get_if<GeoIPIPResult>(&value)) {
        QStringList parts;
        // Missing or empty parts leave no stray comma: a country without a city gives just the
        // country, and neither gives an empty label.
        for (const auto& part : {ip->city, ip->country})
            if (part && !part->isEmpty())
                parts << *part;
        return parts.join(QStringLiteral(", "));
    }
    if (const auto* asn = std::get_if<GeoIPASNResult>(&value))
        return asn->holder.value_or(QString());
    // The other two kinds are ruled out above. A new kind of result would need its own branch
    // here, since std::get throws when the variant holds something else.
    return std::get<GeoIPDomainResult>(value).registrar.value_or(QStringLiteral("Domain"));
}

QString GeoIPResult::identifier() const
{
    if (const auto* ip = std::get_if<GeoIPIPResult>(&value))
        return ip->ip;
    if (const auto* asn = std::get_if<GeoIPASNResult>(&value))
        return asn->asn;
    return std::get<GeoIPDomainResult>(value).domain;
}

bool GeoIPService::isIPQuery(const QString& text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && NetworkText::isIPAddress(trimmed);
}

bool GeoIPService::isDomainQuery(const QString& text)
{
    const QString name = text.trimmed().toLower();
    // Needs a letter or digit at the start and at least two letters after the last dot:
    // "example.com" passes, "-x.com" and "example.c1" do not. The fixed start also keeps the name
    // from being taken as an option by dig. DNS names are limited to 253 characters.
    static const QRegularExpression pattern(QStringLiteral(R"(^[a-z0-9][a-z0-9.-]*\.[a-z]{2,}$)"));
    return name.contains(QLatin1Char('.')) && pattern.match(name).hasMatch() && name.size() <= 253;
}

bool GeoIPService::isASNQuery(const QString& text)
{
    const QString upper = text.trimmed().toUpper();
    if (upper.isEmpty())
        return false;
    // The prefix is optional and its case does not matter, so a bare number is taken as an AS
    // number too.
    if (upper.startsWith(QLatin1String("AS")))
        return allAsciiDigits(QStringView(upper).mid(2));
    return allAsciiDigits(upper);
}

// Spellings of one query share an entry: "as64500" and "64500" both give AS64500, "Example.COM"
// gives example.com, and an empty query gives "me".
QString GeoIPService::cacheKey(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (isMe(trimmed))
        return QStringLiteral("me");
    if (isASNQuery(trimmed)) {
        const QString upper = trimmed.toUpper();
        return QStringLiteral("AS") +
               (upper.startsWith(QLatin1String("AS")) ? upper.mid(2) : trimmed);
    }
    return trimmed.toLower();
}

GeoIPResult GeoIPService::lookup(const QString& query, const std::atomic<bool>* cancelled)
{
    const QString trimmed = query.trimmed();
    const QString key = cacheKey(trimmed);
    State& s = state();
    const QDateTime at = now();
    {
        QMutexLocker locker(&s.lock);
        const auto it = s.cache.find(key);
        if (it != s.cache.end() && keptWithin(it->second.savedAt, at, cacheSeconds)) {
            // Marks the entry as the most recently used; savedAt stays as it was, so reading does
            // not prolong its life.
            it->second.used = ++s.tick;
            return it->second.result;
        }
    }

    // The lock is free from here until the answer is stored. Two threads asking for the same
    // missing key may both fetch it, and the later one then overwrites the entry.
    GeoIPResult result;
    // The order matters: the domain lookup is the catch-all and refuses what does not look like a
    // domain, so the narrower forms have to be tried first.
    if (isMe(trimmed) || isIPQuery(trimmed))
        result.value = lookupIP(trimmed);
    else if (isASNQuery(trimmed))
        result.value = lookupASN(trimmed);
    else
        result.value = lookupDomain(trimmed, cancelled);

    // A lookup given up by its caller may hold a partial answer (dig runs skipped): it is
    // not kept for the next one.
    if (cancelledNow(cancelled))
        return result;
    // The clock is read again because the lookup may have taken long: the entry's age counts from
    // the answer, not from the question.
    const QDateTime savedAt = now();
    QMutexLocker locker(&s.lock);
    // The new entry gets the highest tick, so the loop below removes older ones first.
    s.cache[key] = {result, savedAt, ++s.tick};
    while (s.cache.size() > cacheLimit) {
        // Finds the least recently used entry by a full pass, which stays cheap as the cache is
        // bounded by cacheLimit.
        auto oldest = s.cache.begin();
        for (auto it = s.cache.begin(); it != s.cache.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        s.cache.erase(oldest);
    }
    return result;
}

QUrl GeoIPService::registrationURL(const GeoIPResult* result)
{
    // Without a result there is no page to open, and the empty URL says so.
    if (!result)
        return {};
    if (const auto* asn = std::get_if<GeoIPASNResult>(&result->value))
        return ServiceHosts::url(ripeSiteName, ripeDefault,
                                 QStringLiteral("/AS") + asn->asn.mid(2));
    if (const auto* domain = std::get_if<GeoIPDomainResult>(&result->value))
        return domain->rdapURL;
    const auto& ip = std::get<GeoIPIPResult>(result->value);
    // The link that came with the registration details is preferred; without them one is built
    // from the address.
    if (ip.rdap)
        return ip.rdap->rdapURL;
    return IPDetailsService::bootstrapURL(ip.ip);
}

// The short output of dig can also list alias names before the addresses. Testing each line for
// the wanted family drops them: an alias followed by the same IPv4 address twice gives that
// address once.
std::vector<QString> GeoIPService::digAddresses(const QByteArray& output, bool ipv4)
{
    std::vector<QString> out;
    std::set<QString> seen;
    const QString text = QString::fromUtf8(output);
    // Decoding replaces invalid bytes, so the text no longer encodes back to the same bytes.
    if (text.toUtf8() != output) // not UTF-8: nothing usable
        return out;
    const QStringList lines =
        text.split(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}\\x{85}\\v\\f]")),
                   Qt::SkipEmptyParts);
    int count = 0;
    for (QString line : lines) {
        // Rejected lines count as well, so the work is bounded even when no line is an address.
        // Empty ones were already dropped by the split.
        if (++count > digLineLimit)
            break;
        while (!line.isEmpty() &&
               (line.front() == QLatin1Char(' ') || line.front() == QLatin1Char('\t')))
            line.remove(0, 1);
        while (!line.isEmpty() &&
               (line.back() == QLatin1Char(' ') || line.back() == QLatin1Char('\t')))
            line.chop(1);
        const bool keep = ipv4 ? NetworkText::isIPv4(line) : NetworkText::isIPv6(line);
        // The insert succeeds only for an address not seen before, and the vector keeps the order
        // in which dig gave them.
        if (keep && seen.insert(line).second)
            out.push_back(line);
    }
    return out;
}

void GeoIPService::setRunnerForTesting(NetworkText::CommandRunner runner)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    // An empty runner brings back the real command, since dig falls back to runLocalCommand.
    s.runner = std::move(runner);
}

void GeoIPService::setClockForTesting(std::function<QDateTime()> clock)
{
    // Entries already stored keep the times of the former clock, so changing it can make them look
    // fresh or stale.
    state().clock.set(std::move(clock));
}

void GeoIPService::resetCacheForTesting()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    // Only the entries go; runner, clock and tick stay. The tick may run on, as only its order
    // matters.
    s.cache.clear();
}

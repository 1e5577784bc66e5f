/*
 * Finds the machine's public address, its provider and its place by asking one web service and
 * then, if that yields nothing usable, a second. info() drives it: it looks at the kept record
 * first, then downloads, and stores a good answer for the next caller. readFirst and readSecond
 * share read() and hand it just the country key and a function for the coordinates. An answer that
 * can't be used becomes an empty optional, which is what moves info() on to its next source.
 */
#include "PublicIPLookup.h"

#include "NetworkText.h"
#include "services/Freshness.h"
#include "services/Net.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QJsonDocument>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

struct State {
    // Held for each read or write of the cached record, since several worker threads may ask at
    // once.
    QMutex lock;
    std::optional<IPInfo> cached;
    NetworkText::ServiceClock clock;
};

State& state()
{
    // Built on first use; C++ makes that first construction thread-safe.
    static State s;
    return s;
}

QDateTime now()
{
    return state().clock.now();
}

std::optional<QString> countryName(const std::optional<QString>& country)
{
    // A value of two characters is taken as a country code, so "DE" becomes "Germany". A longer
    // name, an absent value or an unknown code comes back as it was given.
    if (!country || country->size() != 2)
        return country;
    const QLocale::Territory territory = QLocale::codeToTerritory(*country);
    if (territory == QLocale::AnyTerritory)
        return country;
    return QLocale::territoryToString(territory);
}

IPInfo common(const QString& ip, const std::optional<QString>& org,
              const std::optional<QString>& city, const std::optional<QString>& region,
              const QDateTime& at)
{
    IPInfo info;
    info.ip = ip;
    const QString organization = org.value_or(QString()).trimmed();
    static const QRegularExpression leadingAS(QStringLiteral("^AS\\d+"));
    static const QRegularExpression leadingASAndSpace(QStringLiteral("^AS\\d+\\s+"));
    const QRegularExpressionMatch match = leadingAS.match(organization);
    if (match.hasMatch())
        info.asn = match.captured(0);
    // "AS64500 Example Net" gives the number "AS64500" and the provider "Example Net". The pattern
    // needs a space after the number, so a bare "AS64500" stays as the provider too instead of
    // leaving it empty.
    info.isp = QString(organization).remove(leadingASAndSpace);
    QStringList place;
    // Skipping empty parts keeps a stray ", " out when only the city or the region is known.
    for (const auto& part : {city, region})
        if (part && !part->isEmpty())
            place << *part;
    info.location = place.join(QStringLiteral(", "));
    info.savedAt = at;
    return info;
}

} // namespace

// Both services answer with the address, the organisation, the place and the zone; they differ
// in how they give the country and the coordinates.
std::optional<IPInfo> PublicIPLookup::readFirst(const QByteArray& body, const QDateTime& at)
{
    return read(body, at, "country", [](const QJsonObject& json, IPInfo& info) {
        const auto loc = NetworkText::requireString(json, "loc");
        if (!loc)
            return;
        std::vector<double> numbers;
        const QStringList pieces = loc->split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Reads at most 16 pieces and passes over those that are no number; "52.5,13.4" gives
        // latitude 52.5 and longitude 13.4.
        for (int i = 0; i < pieces.size() && i < 16; ++i) {
            bool converted = false;
            const double n = pieces[i].trimmed().toDouble(&converted);
            if (converted)
                numbers.push_back(n);
        }
        if (!numbers.empty()) {
            info.latitude = numbers.front();
            info.longitude = numbers.back();
        }
    });
}

std::optional<IPInfo> PublicIPLookup::readSecond(const QByteArray& body, const QDateTime& at)
{
    return read(body, at, "country_name", [](const QJsonObject& json, IPInfo& info) {
        info.latitude = NetworkText::requireNumber(json, "latitude");
        info.longitude = NetworkText::requireNumber(json, "longitude");
    });
}

std::optional<IPInfo>
PublicIPLookup::read(const QByteArray& body, const QDateTime& at, const char* countryKey,
                     const std::function<void(const QJsonObject&, IPInfo&)>& coordinates)
{
    // The coordinates callback runs inside this try as well, so a ServiceError from it also
    // discards the whole answer.
    try {
        const QJsonObject json = NetworkText::requireObject(body);
        const auto ip = NetworkText::requireString(json, "ip");
        IPInfo info = common(ip.value_or(QString()), NetworkText::requireString(json, "org"),
                             NetworkText::requireString(json, "city"),
                             NetworkText::requireString(json, "region"), at);
        info.country = countryName(NetworkText::requireString(json, countryKey));
        info.timezone = NetworkText::requireString(json, "timezone");
        coordinates(json, info);
        // The address is shown and copied: an answer whose address is no literal is none.
        if (!NetworkText::isIPAddress(info.ip))
            return std::nullopt;
        return info;
    } catch (const ServiceError&) {
        return std::nullopt; // an unreadable answer counts as none
    }
}

PublicIPLookup::Answer PublicIPLookup::info()
{
    State& s = state();
    // Taken once, before the requests, so the freshness test and a new record's savedAt use the
    // same instant.
    const QDateTime at = now();
    std::optional<IPInfo> copy;
    {
        // Held just for the copy and not during the downloads, so a slow service doesn't block
        // other callers. Two threads that both find the record too old may both ask.
        QMutexLocker locker(&s.lock);
        copy = s.cached;
    }
    if (copy && keptWithin(copy->savedAt, at, cacheSeconds))
        return {*copy, false};

    std::optional<IPInfo> fresh;
    try {
        fresh = readFirst(Net::data(ServiceHosts::url(QStringLiteral("ipInfo"),
                                                      QStringLiteral("https://ipinfo.io"),
                                                      QStringLiteral("/json"))),
                          at);
    } catch (...) {
    }
    // Reached with nothing both when the download threw and when the answer couldn't be read.
    if (!fresh) {
        try {
            fresh = readSecond(Net::data(ServiceHosts::url(QStringLiteral("ipApi"),
                                                           QStringLiteral("https://ipapi.co"),
                                                           QStringLiteral("/json/"))),
                               at);
        } catch (...) {
        }
    }
    if (fresh) {
        QMutexLocker locker(&s.lock);
        // Only a good answer replaces the record; after a failure the old one stays for later
        // calls.
        s.cached = fresh;
        return {*fresh, false};
    }
    if (copy)
        return {*copy, true};
    // Not marked stale, so a caller recognises this case by the empty address.
    return {IPInfo{}, false};
}

void PublicIPLookup::setClockForTesting(std::function<QDateTime()> clock)
{
    state().clock.set(std::move(clock));
}

void PublicIPLookup::resetCacheForTesting()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.cached.reset();
}

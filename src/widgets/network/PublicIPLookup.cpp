#include "PublicIPLookup.h"

#include "services/Net.h"
#include "services/ServiceHosts.h"

#include <QJsonDocument>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

struct State {
    QMutex lock;
    std::optional<IPInfo> cached;
    std::function<QDateTime()> clock;
};

State& state()
{
    static State s;
    return s;
}

QDateTime now()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    return s.clock ? s.clock() : QDateTime::currentDateTimeUtc();
}

// The answer's members; a listed member of another type makes the whole answer unreadable.
struct Reader {
    QJsonObject object;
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
    std::optional<double> number(const char* key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isDouble()) {
            ok = false;
            return std::nullopt;
        }
        return value.toDouble();
    }
};

std::optional<QJsonObject> object(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QString> countryName(const std::optional<QString>& country)
{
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
    info.isp = QString(organization).remove(leadingASAndSpace);
    QStringList place;
    for (const auto& part : {city, region})
        if (part && !part->isEmpty())
            place << *part;
    info.location = place.join(QStringLiteral(", "));
    info.savedAt = at;
    return info;
}

} // namespace

std::optional<IPInfo> PublicIPLookup::readFirst(const QByteArray& body, const QDateTime& at)
{
    const auto json = object(body);
    if (!json)
        return std::nullopt;
    Reader r{*json};
    const auto ip = r.text("ip");
    const auto org = r.text("org");
    const auto city = r.text("city");
    const auto region = r.text("region");
    const auto country = r.text("country");
    const auto timezone = r.text("timezone");
    const auto loc = r.text("loc");
    if (!r.ok || !ip || ip->isEmpty())
        return std::nullopt;
    IPInfo info = common(*ip, org, city, region, at);
    info.country = countryName(country);
    info.timezone = timezone;
    if (loc) {
        std::vector<double> numbers;
        const QStringList pieces = loc->split(QLatin1Char(','), Qt::SkipEmptyParts);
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
    }
    return info;
}

std::optional<IPInfo> PublicIPLookup::readSecond(const QByteArray& body, const QDateTime& at)
{
    const auto json = object(body);
    if (!json)
        return std::nullopt;
    Reader r{*json};
    const auto ip = r.text("ip");
    const auto org = r.text("org");
    const auto city = r.text("city");
    const auto region = r.text("region");
    const auto timezone = r.text("timezone");
    const auto latitude = r.number("latitude");
    const auto longitude = r.number("longitude");
    const auto country = r.text("country_name");
    if (!r.ok || !ip || ip->isEmpty())
        return std::nullopt;
    IPInfo info = common(*ip, org, city, region, at);
    info.country = countryName(country);
    info.timezone = timezone;
    info.latitude = latitude;
    info.longitude = longitude;
    return info;
}

PublicIPLookup::Answer PublicIPLookup::info()
{
    State& s = state();
    const QDateTime at = now();
    std::optional<IPInfo> copy;
    {
        QMutexLocker locker(&s.lock);
        copy = s.cached;
    }
    if (copy && copy->savedAt.secsTo(at) < cacheSeconds)
        return {*copy, false};

    std::optional<IPInfo> fresh;
    try {
        fresh = readFirst(Net::data(ServiceHosts::url(QStringLiteral("ipInfo"),
                                                      QStringLiteral("https://ipinfo.io"),
                                                      QStringLiteral("/json"))),
                          at);
    } catch (...) {
    }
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
        s.cached = fresh;
        return {*fresh, false};
    }
    if (copy)
        return {*copy, true};
    return {IPInfo{}, false};
}

void PublicIPLookup::setClockForTesting(std::function<QDateTime()> clock)
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.clock = std::move(clock);
}

void PublicIPLookup::resetCacheForTesting()
{
    State& s = state();
    QMutexLocker locker(&s.lock);
    s.cached.reset();
}

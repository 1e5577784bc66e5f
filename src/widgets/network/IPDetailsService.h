#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// Who holds an IP address, as the registries' RDAP record says.
struct IPDetails {
    QString ip; // exactly as asked
    std::optional<QString> organization;
    std::optional<QString> networkName;
    std::optional<QString> networkHandle;
    std::optional<QString> range;
    std::optional<QString> country;
    std::optional<QString> registry;
    std::optional<QString> abuseEmail;
    std::optional<QDateTime> registered;
    std::optional<QDateTime> updated;
    std::vector<QString> originASNs;
    QUrl rdapURL; // the request that gave the answer
};

// The registration lookup of IP addresses: the public RDAP bootstrap service first, then
// ARIN's, with answers kept in memory for six hours. Blocking; worker threads only.
class IPDetailsService {
public:
    IPDetailsService() = delete;

    static constexpr qint64 cacheSeconds = 21'600;

    // Throws the last attempt's error (ServiceError, NetError) when neither registry answers
    // usably. Only an IP address literal is asked about: any other text throws
    // ServiceError::message without a request.
    static IPDetails fetch(const QString& ip);
    // A fresh cached record of the address, if any.
    static std::optional<IPDetails> cachedDetails(const QString& ip);

    // The bootstrap service's record of an address: the link shown when no record is held.
    static QUrl bootstrapURL(const QString& ip);

    // Reads one RDAP answer; throws ServiceError::parse when it is not a JSON object.
    static IPDetails parse(const QByteArray& data, const QString& ip, const QUrl& source);

    // The entities of an RDAP object, nested ones included, depth first; and the first
    // usable text of a vCard property of one entity. Shared with the domain lookup.
    static std::vector<QJsonObject> flattenedEntities(const QJsonObject& object);
    static std::optional<QString> vcardValue(const QJsonObject& entity, const QString& key);
    // The date of the first event whose action, lower-cased, is `action`.
    static std::optional<QDateTime> eventDate(const QString& action, const QJsonArray& events);

    // For tests: the clock of the cache, and an empty cache.
    static void setClockForTesting(std::function<QDateTime()> clock);
    static void resetCacheForTesting();
};

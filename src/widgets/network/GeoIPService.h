#pragma once

#include "IPDetailsService.h"
#include "NetworkText.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

// Where an IP address is and which network holds it.
struct GeoIPIPResult {
    QString ip;
    std::optional<QString> type;
    std::optional<QString> continent;
    std::optional<QString> country;
    std::optional<QString> countryCode;
    std::optional<QString> region;
    std::optional<QString> city;
    std::optional<QString> postal;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> timezoneID;
    std::optional<QString> timezoneAbbreviation;
    std::optional<QString> asn; // "AS" and the number
    std::optional<QString> organization;
    std::optional<QString> isp;
    std::optional<QString> domain;
    std::optional<QString> flag; // emoji
    std::optional<IPDetails> rdap;
};

// Who holds an autonomous system and what it announces.
struct GeoIPASNResult {
    QString asn; // "AS" and the digits
    std::optional<QString> holder;
    bool announced = false;
    std::optional<QString> block;
    std::optional<QString> blockDescription;
    std::vector<QString> prefixes; // the first few, in answer order
    qint64 totalPrefixes = 0;
    qint64 ipv4Count = 0;
    qint64 ipv6Count = 0;
};

// A domain's registration record and the addresses it resolves to.
struct GeoIPDomainResult {
    QString domain; // lower case
    std::optional<QString> registrar;
    std::optional<QString> registrant;
    std::optional<QString> abuseEmail;
    std::vector<QString> statuses;
    std::vector<QString> nameservers;
    std::vector<QString> resolvedIPv4;
    std::vector<QString> resolvedIPv6;
    std::optional<QDateTime> registered;
    std::optional<QDateTime> updated;
    std::optional<QDateTime> expires;
    std::optional<bool> dnssecSigned;
    QUrl rdapURL;
};

// The answer of one network lookup; in memory only.
struct GeoIPResult {
    std::variant<GeoIPIPResult, GeoIPASNResult, GeoIPDomainResult> value;

    // What the history chip says under its query: "City, Country", the AS holder or the
    // registrar ("Domain" without one).
    QString historyLabel() const;
    // The looked-up identifier as the result names it: the address, the AS number or the
    // domain.
    QString identifier() const;
};

// The lookup behind the network lookup widget: an IP address, an AS number or a domain (an
// empty query or "me": the caller's own address), answered from a 30-minute cache or from the
// geolocation, RIPEstat and RDAP services and `dig`. Blocking; worker threads only.
class GeoIPService {
public:
    GeoIPService() = delete;

    static constexpr qint64 cacheSeconds = 1800;
    // Least recently used entries beyond this many are dropped.
    static constexpr std::size_t cacheLimit = 300;
    // How many announced prefixes an AS result keeps.
    static constexpr std::size_t prefixLimit = 6;

    // Throws ServiceError, NetError or the branch's own message. When `cancelled` is set by
    // the time the answer is ready, the answer is returned but not cached.
    static GeoIPResult lookup(const QString& query, const std::atomic<bool>* cancelled = nullptr);

    static bool isIPQuery(const QString& text);
    static bool isASNQuery(const QString& text);
    // A name the domain lookup accepts.
    static bool isDomainQuery(const QString& text);
    static QString cacheKey(const QString& text);

    // The registration link of a result: the RDAP record of an address or a domain, the
    // RIPEstat page of an AS. None without a result.
    static QUrl registrationURL(const GeoIPResult* result);

    // The addresses of one family that `dig +short` printed, in order, each once.
    static std::vector<QString> digAddresses(const QByteArray& output, bool ipv4);

    // For tests: the runner of `dig`, the clock of the cache, an empty cache.
    static void setRunnerForTesting(NetworkText::CommandRunner runner);
    static void setClockForTesting(std::function<QDateTime()> clock);
    static void resetCacheForTesting();
};

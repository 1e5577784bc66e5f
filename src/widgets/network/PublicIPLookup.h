#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// What a public IP-information service says about the machine's public address.
struct IPInfo {
    QString ip; // empty only in the empty record
    QString isp;
    QString location; // city and region joined by ", "
    std::optional<QString> asn;
    std::optional<QString> country;
    std::optional<QString> timezone;
    std::optional<double> latitude;
    std::optional<double> longitude;
    QDateTime savedAt; // invalid in the empty record
};

// The machine's public address from two IP-information services asked in order, kept for
// 900 seconds. Blocking; worker threads only. Used by the network status service and the
// header alike.
class PublicIPLookup {
public:
    PublicIPLookup() = delete;

    static constexpr qint64 cacheSeconds = 900;

    struct Answer {
        IPInfo info;
        // The record is the last good one, older than the cache lifetime, because neither
        // service answered now.
        bool stale = false;
    };

    // Never throws: the fresh cached record, a new answer, the last good record however old
    // (marked stale), or the empty record.
    static Answer info();

    // Reads one answer of the first (ipinfo-style) or second (ipapi-style) service; none when
    // it is unreadable or names no address.
    static std::optional<IPInfo> readFirst(const QByteArray& body, const QDateTime& now);
    static std::optional<IPInfo> readSecond(const QByteArray& body, const QDateTime& now);

    static void setClockForTesting(std::function<QDateTime()> clock);
    static void resetCacheForTesting();

private:
    static std::optional<IPInfo>
    read(const QByteArray& body, const QDateTime& at, const char* countryKey,
         const std::function<void(const QJsonObject&, IPInfo&)>& coordinates);
};

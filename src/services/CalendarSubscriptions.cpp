#include "CalendarSubscriptions.h"

#include "platform/AtomicFile.h"
#include "platform/UserDefaults.h"
#include "services/Net.h"
#include "services/ServiceError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>

#include <exception>

namespace {

// A subscription list is short; a longer one in the defaults is cut here.
constexpr qsizetype maxSubscriptions = 32;

bool isLocalHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

Net::Session subscriptionSession()
{
    Net::Session session = Net::session();
    session.maxBodyBytes = CalendarSubscriptions::maxBytes;
    session.headers = {{"Accept", "text/calendar, */*"}};
    return session;
}

} // namespace

std::optional<QUrl> CalendarSubscriptions::address(const QString& text)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("webcal") || scheme == QLatin1String("webcals"))
        url.setScheme(QStringLiteral("https"));
    else if (scheme == QLatin1String("http") && !isLocalHost(url.host()))
        return std::nullopt;
    else if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    return url;
}

QStringList CalendarSubscriptions::addresses()
{
    QStringList out;
    for (const QJsonValue& value : UserDefaults::standard().value(addressesKey).toArray()) {
        if (out.size() >= maxSubscriptions)
            break;
        if (const auto url = address(value.toString()); url && !out.contains(url->toString()))
            out.append(url->toString());
    }
    return out;
}

void CalendarSubscriptions::add(const QUrl& url)
{
    QStringList list = addresses();
    if (list.contains(url.toString()))
        return;
    list.append(url.toString());
    UserDefaults::standard().setValue(addressesKey, QJsonArray::fromStringList(list));
}

void CalendarSubscriptions::remove(const QUrl& url, const QString& cacheFolder)
{
    QStringList list = addresses();
    list.removeAll(url.toString());
    UserDefaults::standard().setValue(addressesKey, QJsonArray::fromStringList(list));
    QFile::remove(cacheFile(cacheFolder, url));
}

QString CalendarSubscriptions::cacheFile(const QString& cacheFolder, const QUrl& url)
{
    // The address may name anything: the file name is its digest, never a part of it.
    const QByteArray digest =
        QCryptographicHash::hash(url.toString().toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(cacheFolder)
        .filePath(QString::fromLatin1(digest.left(32)) + QStringLiteral(".ics"));
}

void CalendarSubscriptions::fetch(const QUrl& url, const QString& cacheFolder)
{
    const QByteArray body = Net::data(Net::Request(url), subscriptionSession());
    if (!body.trimmed().startsWith("BEGIN:VCALENDAR"))
        throw ServiceError::message(QStringLiteral("The address does not lead to a calendar."));
    if (!QDir().mkpath(cacheFolder))
        throw ServiceError::message(QStringLiteral("The calendar could not be saved."));
    if (!AtomicFile::write(cacheFile(cacheFolder, url), body))
        throw ServiceError::message(QStringLiteral("The calendar could not be saved."));
}

void CalendarSubscriptions::refreshStale(const QString& cacheFolder, const QDateTime& now)
{
    for (const QString& text : addresses()) {
        const QUrl url(text);
        const QFileInfo cached(cacheFile(cacheFolder, url));
        if (cached.exists() &&
            cached.lastModified().secsTo(now) < qint64(std::chrono::seconds(maxAge).count()))
            continue;
        try {
            fetch(url, cacheFolder);
        } catch (const std::exception&) {
            // The copy there is serves until the next try.
        }
    }
}

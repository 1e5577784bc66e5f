/*
 * Gathers the plumbing the sky services have in common: a clock that can be replaced, size-capped
 * downloads, strict conversion of feed numbers and times, and the start of a forecast request.
 * Functions here keep no state between calls. Both downloads pass through session() for their cap,
 * but only picture() turns a failure into an empty result. The converters answer bad input with
 * nothing or a bound, never with an exception of their own.
 */
#include "SkyFeed.h"

#include "platform/ImageTools.h"
#include "services/DecimalText.h"
#include "services/ServiceHosts.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace SkyFeed {

QDateTime now(const Clock& clock)
{
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

Net::Session session(qint64 maxBodyBytes)
{
    Net::Session s = Net::session();
    // The smaller cap wins, so a session that is already stricter than the requested limit stays
    // strict.
    s.maxBodyBytes = std::min(s.maxBodyBytes, maxBodyBytes);
    return s;
}

QByteArray document(const QUrl& url)
{
    // Nothing is caught here, so a failed download reaches the caller as an exception.
    return Net::data(Net::Request(url), session(maxDocumentBytes));
}

std::optional<QByteArray> picture(const QUrl& url, double maxPixel, double quality)
{
    try {
        const QByteArray bytes = Net::data(Net::Request(url), session(maxPictureBytes));
        return ImageTools::jpeg(bytes, maxPixel, quality);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<qint64> wholeNumber(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return std::nullopt;
    return qint64(std::trunc(value));
}

qint64 roundedClamped(double value, qint64 lo, qint64 hi)
{
    if (std::isnan(value))
        return lo;
    const double rounded = std::round(value);
    // Both bounds are tested before the cast, because converting a double outside the qint64 range
    // is undefined. Infinities end at lo or hi the same way.
    if (rounded <= double(lo))
        return lo;
    if (rounded >= double(hi))
        return hi;
    return qint64(rounded);
}

std::optional<QDateTime> isoDate(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?"
                       "(Z|[+-]\\d{2}:\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int msec = 0;
    // Padding and cutting give milliseconds without rounding: "5" becomes "500", and "123987"
    // becomes "123".
    if (const QString fraction = m.captured(7); !fraction.isEmpty())
        msec = (fraction + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // "-05:30" gives (5 * 3600 + 30 * 60) * -1 = -19800 seconds.
        offset = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    const QDateTime result(date, time, QTimeZone(offset));
    // An offset such as "+23:59" passes the check above but lies outside what QTimeZone accepts,
    // which makes the result invalid.
    if (!result.isValid())
        return std::nullopt;
    return result.toUTC();
}

QString isoText(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

ForecastRequest openMeteoForecast(double latitude, double longitude)
{
    ForecastRequest request;
    request.url = ServiceHosts::url(QStringLiteral("openMeteoForecast"),
                                    QStringLiteral("https://api.open-meteo.com"),
                                    QStringLiteral("/v1/forecast"));
    request.query.addQueryItem(QStringLiteral("latitude"), DecimalText::shortest(latitude));
    request.query.addQueryItem(QStringLiteral("longitude"), DecimalText::shortest(longitude));
    return request;
}

std::optional<QUrl> feedUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

} // namespace SkyFeed

#pragma once

#include "services/Net.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

// What the sky services share: their clock, the limits of their downloads, and the strict
// readings of numbers and times that come from the feeds.
namespace SkyFeed {

// The current time of a fetch; the system clock when empty.
using Clock = std::function<QDateTime()>;
QDateTime now(const Clock& clock);

// JSON documents are small; the aurora grid, the largest, is about a megabyte.
constexpr qint64 maxDocumentBytes = 8 * 1024 * 1024;
// A picture as the providers publish it (the Earth disc is a few megabytes).
constexpr qint64 maxPictureBytes = 24 * 1024 * 1024;

// The process session with a cap on the body.
Net::Session session(qint64 maxBodyBytes);

// A JSON document through Net, at most maxDocumentBytes.
QByteArray document(const QUrl& url);

// A picture downloaded (at most maxPictureBytes) and re-encoded as JPEG with its longer side
// at most maxPixel. Nothing when the download fails in any way or the bytes are no image: a
// picture is never worth failing a fetch for.
std::optional<QByteArray> picture(const QUrl& url, double maxPixel, double quality);

// The whole number toward zero of a feed value, or nothing when it is not finite or lies
// beyond what an altitude, a duration or a count could mean (|value| >= 1e15), so that a
// hostile 1e300 drops the value instead of overflowing the conversion.
std::optional<qint64> wholeNumber(double value);

// Rounded to the nearest whole number, halves away from zero, and clamped to lo...hi (a value
// that is not a number gives lo).
qint64 roundedClamped(double value, qint64 lo, qint64 hi);

// An ISO 8601 internet time: "yyyy-MM-ddTHH:mm:ss", optional fractional seconds, then "Z" or
// a "+hh:mm"/"-hh:mm" offset. Anything else (no zone designator, a space for the "T", an
// offset without its colon) gives nothing.
std::optional<QDateTime> isoDate(const QString& text);
// The same form without fractional seconds, in UTC ("2024-05-10T00:31:45Z").
QString isoText(const QDateTime& date);

// The Open-Meteo forecast address with the place's coordinates as its first two query
// items; the caller adds the rest and sets the query.
struct ForecastRequest {
    QUrl url;
    QUrlQuery query;
};
ForecastRequest openMeteoForecast(double latitude, double longitude);

// A URL from feed text, or nothing when the text forms none.
std::optional<QUrl> feedUrl(const QString& text);

} // namespace SkyFeed

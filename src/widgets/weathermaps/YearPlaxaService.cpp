/*
 * Fetches a year of daily weather from the Open-Meteo archive, with the year before it on request,
 * and makes a snapshot of it. fetch settles the year, builds one URL for the whole span and reads
 * it through OpenMeteoCache, with parseDays as the reader of the body. The days are then split by
 * year in the caller's time zone, the same zone parseDays stamped them with. A malformed body
 * throws DecodeError, while an unusable request or a year without days throws ServiceError.
 */
#include "YearPlaxaService.h"

#include "model/JsonArrayCut.h"
#include "model/JsonCoder.h"
#include "services/DecimalText.h"
#include "services/OpenMeteoCache.h"
#include "services/ServiceError.h"
#include "services/ServiceHosts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

const QString archiveService = QStringLiteral("openMeteoArchive");
const QString archiveDefault = QStringLiteral("https://archive-api.open-meteo.com");
// Twelve hours, handed to the cache with each read.
constexpr std::chrono::seconds archiveFreshness{43'200};

[[noreturn]] void fail(const QString& path, const QString& message)
{
    throw json::DecodeError(path, message);
}

QJsonArray requiredArray(const QJsonObject& daily, const char* key)
{
    const QJsonValue value = daily.value(QLatin1String(key));
    if (!value.isArray())
        fail(QStringLiteral("daily.") + QLatin1String(key),
             QStringLiteral("missing or not a list"));
    return value.toArray();
}

// Element i of a list of numbers or nulls.
std::optional<double> number(const QJsonArray& list, qsizetype i, const char* key)
{
    // Null is a gap in the data and gives nullopt, while a text or an object in the same place
    // fails the whole body.
    const QJsonValue value = list[i];
    if (value.isNull())
        return std::nullopt;
    if (!value.isDouble())
        fail(QStringLiteral("daily.%1[%2]").arg(QLatin1String(key)).arg(i),
             QStringLiteral("not a number"));
    return value.toDouble();
}

} // namespace

qint64 YearPlaxaService::effectiveYear(std::optional<qint64> year, int currentYear)
{
    // An unset year means the current one. With a current year of 2025, 2030 becomes 2025, and a
    // year before firstYear becomes firstYear. The upper bound is applied last, so the result
    // never exceeds currentYear.
    return std::min<qint64>(std::max<qint64>(year.value_or(currentYear), firstYear), currentYear);
}

QUrl YearPlaxaService::requestUrl(const Place& place, bool celsius, const QDate& start,
                                  const QDate& end)
{
    // The empty URL returned here is invalid, which fetch turns into a parse error before any
    // request is made.
    if (!std::isfinite(place.latitude) || !std::isfinite(place.longitude) || !start.isValid() ||
        !end.isValid())
        return {};
    QUrl url = ServiceHosts::url(archiveService, archiveDefault, QStringLiteral("/v1/archive"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), DecimalText::shortest(place.latitude));
    query.addQueryItem(QStringLiteral("longitude"), DecimalText::shortest(place.longitude));
    query.addQueryItem(QStringLiteral("start_date"), start.toString(QStringLiteral("yyyy-MM-dd")));
    query.addQueryItem(QStringLiteral("end_date"), end.toString(QStringLiteral("yyyy-MM-dd")));
    query.addQueryItem(QStringLiteral("daily"),
                       QStringLiteral("temperature_2m_max,temperature_2m_min,precipitation_sum,"
                                      "weather_code"));
    // With auto the service cuts the days by the local time at the coordinates.
    query.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    query.addQueryItem(QStringLiteral("temperature_unit"),
                       celsius ? QStringLiteral("celsius") : QStringLiteral("fahrenheit"));
    url.setQuery(query);
    return url;
}

QByteArray YearPlaxaService::readPart(const QByteArray& body)
{
    return json::cutArrays(body, maxDays);
}

std::vector<YearPlaxaDay> YearPlaxaService::parseDays(const QByteArray& body, const QTimeZone& zone)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(readPart(body), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(QString(), QStringLiteral("The data isn't valid JSON."));
    const QJsonObject root = document.object();
    const QJsonValue timezone = root.value(QLatin1String("timezone"));
    // The time zone is checked for its type only; its value is not used, as the days are stamped
    // with the zone passed in.
    if (!timezone.isUndefined() && !timezone.isNull() && !timezone.isString())
        fail(QStringLiteral("timezone"), QStringLiteral("not a text"));
    if (!root.value(QLatin1String("daily")).isObject())
        fail(QStringLiteral("daily"), QStringLiteral("missing"));
    const QJsonObject daily = root.value(QLatin1String("daily")).toObject();
    const QJsonArray time = requiredArray(daily, "time");
    const QJsonArray highs = requiredArray(daily, "temperature_2m_max");
    const QJsonArray lows = requiredArray(daily, "temperature_2m_min");
    const QJsonArray precipitation = requiredArray(daily, "precipitation_sum");
    const QJsonArray codes = requiredArray(daily, "weather_code");
    // Runs past the shortest list on purpose of strictness: a time entry that is not a text fails
    // the body even if no row would be made from it.
    for (qsizetype i = 0; i < std::min<qsizetype>(time.size(), maxDays); ++i)
        if (!time[i].isString())
            fail(QStringLiteral("daily.time[%1]").arg(i), QStringLiteral("not a text"));

    // The lists are read side by side, so the shortest one sets the number of rows: lengths of 5,
    // 5, 4, 5 and 5 give four rows. This keeps every index below in range.
    const qsizetype n = std::min({time.size(), highs.size(), lows.size(), precipitation.size(),
                                  codes.size(), qsizetype(maxDays)});
    std::vector<YearPlaxaDay> days;
    for (qsizetype i = 0; i < n; ++i) {
        // All four values are read before any day is skipped, so a wrong type fails the body even
        // on a day that would be dropped.
        const std::optional<double> high = number(highs, i, "temperature_2m_max");
        const std::optional<double> low = number(lows, i, "temperature_2m_min");
        const std::optional<double> rain = number(precipitation, i, "precipitation_sum");
        const std::optional<double> code = number(codes, i, "weather_code");
        // JSON numbers arrive as doubles: 61.0 passes as a code, 61.5 fails. The check also makes
        // the cast to qint64 below exact for ordinary codes.
        if (code && (!std::isfinite(*code) || std::floor(*code) != *code))
            fail(QStringLiteral("daily.weather_code[%1]").arg(i), QStringLiteral("not an integer"));
        const QDate date = QDate::fromString(time[i].toString(), QStringLiteral("yyyy-MM-dd"));
        // A day needs a date, a high and a low; without one of them it is left out, so the result
        // may have gaps and an index is not a day of the year.
        if (!date.isValid() || !high || !low)
            continue;
        // Missing rain and a missing code both become 0 and can no longer be told from a real 0.
        // startOfDay gives the first valid moment of the date, even where a clock change skips
        // midnight.
        days.push_back(
            {date.startOfDay(zone), *high, *low, rain.value_or(0), code ? qint64(*code) : 0});
    }
    return days;
}

YearPlaxaSnapshot YearPlaxaService::fetch(const Place& place, bool celsius,
                                          std::optional<qint64> year, bool comparePrevious,
                                          const QDateTime& now, const QTimeZone& zone)
{
    const QDate today = now.toTimeZone(zone).date();
    const int currentYear = today.year();
    // The narrowing is harmless because effectiveYear has already bounded the value by
    // currentYear, which is an int.
    const int y = int(effectiveYear(year, currentYear));
    // In firstYear the comparison is dropped, since the year before it lies outside the range this
    // service serves.
    const bool comparing = comparePrevious && y > firstYear;
    // One request covers both years: comparing 2023 asks for 2022-01-01 to 2023-12-31. For the
    // current year the end is today, so no future days are requested.
    const QDate start(comparing ? y - 1 : y, 1, 1);
    const QDate end = y < currentYear ? QDate(y, 12, 31) : today;
    const QUrl url = requestUrl(place, celsius, start, end);
    if (!url.isValid())
        throw ServiceError::parse();

    // Set from inside the reader, where the time of the answer is passed in, and needed below for
    // the snapshot's updated time.
    QDateTime answered;
    const std::vector<YearPlaxaDay> parsed = OpenMeteoCache::readShared(
        url, archiveFreshness, [&zone, &answered](const QByteArray& body, const QDateTime& at) {
            answered = at;
            return parseDays(body, zone);
        });
    YearPlaxaSnapshot snapshot;
    snapshot.placeName = place.name;
    snapshot.celsius = celsius;
    snapshot.year = y;
    std::vector<YearPlaxaDay> previous;
    for (const YearPlaxaDay& day : parsed) {
        // The conversion has to use the zone of parseDays: in a zone further west, the start of 1
        // January would fall in the previous year.
        const int dayYear = day.date.toTimeZone(zone).date().year();
        if (dayYear == y)
            snapshot.days.push_back(day);
        else if (comparing && dayYear == y - 1)
            previous.push_back(day);
    }
    // Only the selected year counts here. On 1 January, if today's high is still null, this throws
    // even when the previous year is complete.
    if (snapshot.days.empty())
        throw ServiceError::empty();
    // Without any days from the year before, previousYear stays unset and the selected year is
    // delivered alone.
    if (comparing && !previous.empty()) {
        snapshot.previousYear = y - 1;
        snapshot.previousDays = std::move(previous);
    }
    snapshot.updated = OpenMeteoCache::answerTime(answered, now);
    return snapshot;
}

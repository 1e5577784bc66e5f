#pragma once

#include "model/Place.h"
#include "model/YearPlaxaTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

#include <optional>

// A year of daily weather for one place from the Open-Meteo archive, with the year before in
// the same request when compared. Blocks; worker threads only.
class YearPlaxaService {
public:
    YearPlaxaService() = delete;

    static constexpr int firstYear = 1940;

    // The year is held to 1940...the current year (absent: the current year). Throws what the
    // shared Open-Meteo cache throws, json::DecodeError for an answer that does not read and
    // ServiceError::empty when the year has no usable day.
    static YearPlaxaSnapshot fetch(const Place& place, bool celsius, std::optional<qint64> year,
                                   bool comparePrevious, const QDateTime& now,
                                   const QTimeZone& zone = QTimeZone::systemTimeZone());

    static qint64 effectiveYear(std::optional<qint64> year, int currentYear);
    static QUrl requestUrl(const Place& place, bool celsius, const QDate& start, const QDate& end);
    // The usable days of an answer, in its order, read from its readPart; throws
    // json::DecodeError.
    static std::vector<YearPlaxaDay> parseDays(const QByteArray& body, const QTimeZone& zone);
    // The part of an answer that is read: its lists cut to maxDays, however long it is.
    static QByteArray readPart(const QByteArray& body);

    // Two years of days with a margin; longer arrays are not read further.
    static constexpr int maxDays = 800;
};

#include "services/ICalendarSource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTimeZone zone("Europe/Berlin");
    static const QDateTime start(QDate(2025, 3, 27), QTime(8, 0), zone);
    const ICalendarSource::Query query{
        start, start.addDays(7), zone, {QStringLiteral("me@example.org")}};
    // libical reads up to a NUL; the file reader hands it the bytes as they are.
    const QByteArray ics(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ICalendarSource::occurrences(ics, QStringLiteral("Fuzz"), query);
    return 0;
}

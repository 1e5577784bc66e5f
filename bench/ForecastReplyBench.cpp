// A forecast reply of 400,000 days (about 25 MB) read into the weather snapshot, next to a
// real week; and a reply of about the same size for every other kind that reads Open-Meteo
// lists (air quality, almanac, year grid, temperature map) or the aurora's documents.
// Run: build/<preset>/bench/ForecastReplyBench
// Target: a huge reply costs about what a real one does, a few MB of peak memory over the
// body itself. Each run prints the rise of the peak resident size over its start ("peak_MB").

#include "model/JsonCoder.h"
#include "services/AirQualityService.h"
#include "services/WeatherService.h"
#include "widgets/sky/AlmanacService.h"
#include "widgets/sky/AuroraService.h"
#include "widgets/weathermaps/TemperatureMapService.h"
#include "widgets/weathermaps/YearPlaxaService.h"

#include "PeakMemory.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

using PeakMemory::peakKilobytes;
using PeakMemory::resetPeak;

// The forecast API's reply shape with `days` days.
QByteArray forecastReply(int days)
{
    QByteArray time, code, high, low, rise, set;
    const QDate first(2026, 1, 1);
    for (int d = 0; d < days; ++d) {
        const char* comma = d ? "," : "";
        const QByteArray date = first.addDays(d).toString(Qt::ISODate).toLatin1();
        time += comma + ('"' + date + '"');
        code += comma + QByteArray::number(d % 4);
        high += comma + QByteArray::number(20.5 + d % 7);
        low += comma + QByteArray::number(10.25 + d % 5);
        rise += comma + ('"' + date + "T07:51\"");
        set += comma + ('"' + date + "T17:32\"");
    }
    return "{\"latitude\":38.72,\"longitude\":-9.14,\"timezone\":\"Europe/Lisbon\","
           "\"current\":{\"temperature_2m\":18.4,\"apparent_temperature\":17.9,"
           "\"weather_code\":2,\"wind_speed_10m\":11.2,\"relative_humidity_2m\":71,"
           "\"uv_index\":3.1},\"daily\":{\"time\":[" +
           time + "],\"weather_code\":[" + code + "],\"temperature_2m_max\":[" + high +
           "],\"temperature_2m_min\":[" + low + "],\"sunrise\":[" + rise + "],\"sunset\":[" + set +
           "]}}";
}

// `read` on the body, with the peak memory it takes over the body itself.
template <class Read> void readReply(benchmark::State& state, const QByteArray& body, Read read)
{
    long peakRise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const long before = peakKilobytes();
        state.ResumeTiming();
        auto result = read(body);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        peakRise = std::max(peakRise, peakKilobytes() - before);
        state.ResumeTiming();
    }
    state.counters["body_MB"] = double(body.size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = double(peakRise) / 1024.0;
}

void decodeReply(benchmark::State& state, int days)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    readReply(state, forecastReply(days),
              [&](const QByteArray& body) { return WeatherService::snapshot(body, true, now); });
}

// A list of `count` items made by `item`, as JSON text.
template <class Item> QByteArray list(int count, Item item)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += item(i);
    }
    return text + ']';
}

QByteArray quoted(const QString& text)
{
    return '"' + text.toLatin1() + '"';
}

QByteArray hourText(int hour)
{
    const QDateTime at(QDate(2026, 1, 1).addDays(hour / 24), QTime(hour % 24, 0), QTimeZone::utc());
    return quoted(at.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm")));
}

QByteArray dayText(int day)
{
    return quoted(QDate(2026, 1, 1).addDays(day).toString(Qt::ISODate));
}

// About 25 MB of hourly air quality: a million hours.
QByteArray airQualityReply()
{
    const int hours = 1'000'000;
    return "{\"current\":{\"us_aqi\":63,\"pm2_5\":11.5,\"pm10\":19.1,\"ozone\":61,"
           "\"nitrogen_dioxide\":9.4,\"grass_pollen\":4},\"hourly\":{\"time\":" +
           list(hours, hourText) +
           ",\"us_aqi\":" + list(hours, [](int i) { return QByteArray::number(20 + i % 80); }) +
           "}}";
}

// About 25 MB of sunrise and sunset: 400,000 days.
QByteArray almanacReply()
{
    const int days = 400'000;
    const auto at = [](int day, const char* time) {
        return quoted(QDate(2026, 1, 1).addDays(day).toString(Qt::ISODate) + QLatin1String(time));
    };
    return "{\"timezone\":\"Europe/Oslo\",\"daily\":{\"time\":" + list(days, dayText) +
           ",\"sunrise\":" + list(days, [&](int d) { return at(d, "T07:51"); }) +
           ",\"sunset\":" + list(days, [&](int d) { return at(d, "T17:32"); }) +
           ",\"daylight_duration\":" +
           list(days, [](int d) { return QByteArray::number(35000 + d % 9000); }) + "}}";
}

// About 25 MB of archived days: 800,000 of them.
QByteArray yearGridReply()
{
    const int days = 800'000;
    const auto number = [](double base, int span) {
        return [=](int d) { return QByteArray::number(base + d % span); };
    };
    return "{\"timezone\":\"Europe/Berlin\",\"daily\":{\"time\":" + list(days, dayText) +
           ",\"temperature_2m_max\":" + list(days, number(8.5, 13)) +
           ",\"temperature_2m_min\":" + list(days, number(-2.25, 7)) +
           ",\"precipitation_sum\":" + list(days, number(0.5, 9)) +
           ",\"weather_code\":" + list(days, number(0, 4)) + "}}";
}

// About 25 MB of city answers: ten with 200,000 days each, then 100,000 more answers.
QByteArray temperatureMapReply()
{
    return list(100'010, [](int a) {
        const int days = a < 10 ? 200'000 : 1;
        const auto value = [a](int d) { return QByteArray::number(20.5 + a + d % 5); };
        return "{\"current\":{\"temperature_2m\":" + QByteArray::number(24.75 + a) +
               "},\"daily\":{\"temperature_2m_max\":" + list(days, value) +
               ",\"temperature_2m_min\":" + list(days, value) + "}}";
    });
}

// About 25 MB of hourly cloud cover behind the current value the aurora reads.
QByteArray cloudReply()
{
    const int hours = 1'000'000;
    return "{\"current\":{\"cloud_cover\":40},\"hourly\":{\"time\":" + list(hours, hourText) +
           ",\"cloud_cover\":" + list(hours, [](int i) { return QByteArray::number(i % 101); }) +
           "}}";
}

// An aurora grid of two million rows (about 25 MB), far beyond the real 65,160.
QByteArray auroraGridReply()
{
    return "{\"coordinates\":" +
           list(2'000'000,
                [](int i) {
                    return '[' + QByteArray::number(i % 360) + ',' +
                           QByteArray::number(i / 360 % 180 - 90) + ',' +
                           QByteArray::number(i % 7) + ']';
                }) +
           '}';
}

void BM_DecodeWeekForecast(benchmark::State& state)
{
    decodeReply(state, 7);
}
BENCHMARK(BM_DecodeWeekForecast)->Unit(benchmark::kMicrosecond);

void BM_DecodeHugeForecast(benchmark::State& state)
{
    decodeReply(state, 400'000);
}
BENCHMARK(BM_DecodeHugeForecast)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadHugeAirQuality(benchmark::State& state)
{
    const AirQualityService::Clock clock{[] { return QDateTime::currentDateTimeUtc(); },
                                         QTimeZone::utc()};
    readReply(state, airQualityReply(),
              [&](const QByteArray& body) { return AirQualityService::snapshot(body, clock); });
}
BENCHMARK(BM_ReadHugeAirQuality)->Unit(benchmark::kMillisecond)->Iterations(3);

// For comparison: the whole tree of the same reply, as it was built before the cut.
void BM_WholeTreeOfTheHugeAirQuality(benchmark::State& state)
{
    readReply(state, airQualityReply(), &json::parseBytes);
}
BENCHMARK(BM_WholeTreeOfTheHugeAirQuality)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadHugeAlmanac(benchmark::State& state)
{
    readReply(state, almanacReply(), &AlmanacService::response);
}
BENCHMARK(BM_ReadHugeAlmanac)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadHugeYearGrid(benchmark::State& state)
{
    readReply(state, yearGridReply(), [](const QByteArray& body) {
        return YearPlaxaService::parseDays(body, QTimeZone::utc());
    });
}
BENCHMARK(BM_ReadHugeYearGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadHugeTemperatureMap(benchmark::State& state)
{
    const std::vector<TemperatureMapCity> cities =
        TemperatureMapService::sampleCities(TemperatureRegion::europe);
    readReply(state, temperatureMapReply(), [&](const QByteArray& body) {
        return TemperatureMapService::parseSamples(body, cities, TemperatureMetric::high);
    });
}
BENCHMARK(BM_ReadHugeTemperatureMap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadHugeAuroraClouds(benchmark::State& state)
{
    readReply(state, cloudReply(), &AuroraService::cloudCover);
}
BENCHMARK(BM_ReadHugeAuroraClouds)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadHugeAuroraGrid(benchmark::State& state)
{
    const Place place{QString(), 60, 10};
    readReply(state, auroraGridReply(),
              [&](const QByteArray& body) { return AuroraService::gridProbability(place, body); });
}
BENCHMARK(BM_ReadHugeAuroraGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

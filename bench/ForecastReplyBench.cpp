// A forecast reply of 400,000 days (about 25 MB) read into the weather snapshot, next to a
// real week. Run: build/<preset>/bench/ForecastReplyBench
// Target: the huge reply costs about what a real one does, a few MB of peak memory over the
// body itself. Each run prints the rise of the peak resident size over its start ("peak_MB").

#include "services/WeatherService.h"

#include "PeakMemory.h"

#include <QDate>
#include <QDateTime>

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

void decodeReply(benchmark::State& state, int days)
{
    const QByteArray body = forecastReply(days);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    long peakRise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const long before = peakKilobytes();
        state.ResumeTiming();
        WeatherSnapshot snapshot = WeatherService::snapshot(body, true, now);
        benchmark::DoNotOptimize(snapshot);
        state.PauseTiming();
        peakRise = std::max(peakRise, peakKilobytes() - before);
        state.ResumeTiming();
    }
    state.counters["body_MB"] = double(body.size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = double(peakRise) / 1024.0;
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

} // namespace

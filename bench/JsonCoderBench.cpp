/*
 * Times the JSON coder in both directions on one generated forecast. The structs name their fields
 * in `codec`, and a list of hours nests inside the forecast. Input is prepared outside the timed
 * loops, and the decoder reads what the encoder wrote.
 */
#include "model/JsonCoder.h"

#include <benchmark/benchmark.h>

namespace {

struct Hour {
    QDateTime time;
    double temperature = 0;
    int code = 0;
    std::optional<double> precipitation;
    template <class V> void codec(V& v)
    {
        v.field("time", time);
        v.field("temperature", temperature);
        v.field("code", code);
        v.field("precipitation", precipitation);
    }
};

struct Forecast {
    QString city;
    std::vector<Hour> hours;
    template <class V> void codec(V& v)
    {
        v.field("city", city);
        v.field("hours", hours);
    }
};

Forecast sample()
{
    Forecast f;
    f.city = QStringLiteral("Lisbon");
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // Makes 384 hours, each with a precipitation value, zero included, so the optional is never
    // empty. Hour 8 gets 11.0 degrees, code 0 and 0.2.
    for (int i = 0; i < 24 * 16; ++i)
        f.hours.push_back({start.addSecs(3600 * i), 10.0 + i % 7, i % 4, i % 3 ? 0.2 : 0.0});
    return f;
}

// A sixteen-day hourly forecast is the largest payload most boards cache.
void encodeForecast(benchmark::State& state)
{
    const Forecast f = sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::encodeBytes(f));
}
BENCHMARK(encodeForecast);

void decodeForecast(benchmark::State& state)
{
    const QByteArray bytes = json::encodeBytes(sample());
    for (auto _ : state)
        benchmark::DoNotOptimize(json::decodeBytes<Forecast>(bytes));
}
BENCHMARK(decodeForecast);

} // namespace

/*
 * Times two ImageTools calls, the scaling to a 1200 JPEG and the average color, on the same
 * generated picture. Each benchmark encodes the picture once before its loop, so only the call
 * itself is timed.
 */
#include "platform/ImageTools.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A 4000 by 3000 JPEG with smooth gradients, about what a downloaded photo costs to decode.
QByteArray photo()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(0.5, QColor(200, 160, 90));
    gradient.setColorAt(1, QColor(20, 90, 40));
    painter.fillRect(image.rect(), gradient);
    // The remainders keep each square inside the picture: x ends at 3999 at most, y at 2999.
    // Square 50 lands at 950, 150.
    for (int i = 0; i < 200; ++i)
        painter.fillRect((i * 97) % 3900, (i * 61) % 2900, 100, 100, QColor::fromHsv(i, 180, 200));
    // Painting has to be finished before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 90);
    return bytes;
}

void BM_JpegTo1200(benchmark::State& state)
{
    const QByteArray bytes = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageTools::jpeg(bytes, 1200, 0.8));
}
BENCHMARK(BM_JpegTo1200)->Unit(benchmark::kMillisecond);

void BM_AverageColor(benchmark::State& state)
{
    const QByteArray bytes = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageTools::averageColor(bytes));
}
BENCHMARK(BM_AverageColor)->Unit(benchmark::kMillisecond);

} // namespace

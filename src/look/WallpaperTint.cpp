#include "WallpaperTint.h"

#include "look/Appearance.h"
#include "platform/DesktopPicture.h"
#include "services/WorkerPools.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent>

namespace {

struct TintCache {
    bool computed = false;
    bool reading = false;
    int generation = 0; // a reset drops a reading still under way
    std::optional<QColor> color;
};

TintCache& cache()
{
    static TintCache tint;
    return tint;
}

std::optional<QColor> compute()
{
    if (!qGuiApp || !QGuiApplication::primaryScreen())
        return std::nullopt;
    const auto picture = DesktopPicture::path();
    if (!picture)
        return std::nullopt;
    return WallpaperTint::averageColorOfFile(*picture);
}

} // namespace

// The desktop is asked without blocking and the picture decoded on a worker; once the tint
// is known every window takes it. Until then the surfaces are untinted.
static void computeLater()
{
    TintCache& tint = cache();
    if (tint.reading || !qGuiApp || !QGuiApplication::primaryScreen())
        return;
    tint.reading = true;
    const int generation = tint.generation;
    const auto settle = [generation](std::optional<QColor> color) {
        TintCache& tint = cache();
        if (tint.generation != generation)
            return;
        tint.reading = false;
        tint.computed = true;
        tint.color = color;
        if (color)
            Appearance::refreshTheme();
    };
    DesktopPicture::pathLater(qGuiApp, [settle](const std::optional<QString>& picture) {
        if (!picture) {
            settle(std::nullopt);
            return;
        }
        QtConcurrent::run(&WorkerPools::blocking(), [path = *picture] {
            return WallpaperTint::averageColorOfFile(path);
        }).then(qGuiApp, settle);
    });
}

std::optional<QColor> WallpaperTint::color()
{
    TintCache& tint = cache();
    if (!tint.computed) {
        // A picture given by the program itself (tests) needs no waiting.
        if (!DesktopPicture::hasProvider()) {
            computeLater();
            return std::nullopt;
        }
        tint.color = compute();
        tint.computed = true;
    }
    return tint.color;
}

std::optional<QColor> WallpaperTint::averageColor(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QImage bitmap(4, 4, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaling smoothly first averages every source pixel, not only a few samples.
        painter.drawImage(QRect(0, 0, 4, 4),
                          image.scaled(4, 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    double r = 0, g = 0, b = 0;
    int count = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const QColor pixel = bitmap.pixelColor(x, y);
            if (!pixel.isValid())
                continue;
            r += pixel.redF();
            g += pixel.greenF();
            b += pixel.blueF();
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return QColor::fromRgbF(float(r / count), float(g / count), float(b / count), 1.0f);
}

std::optional<QColor> WallpaperTint::averageColorOfFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // A desktop picture may be very large; a small rendition averages the same.
    const QSize size = reader.size();
    if (size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize) &&
        (size.width() > 256 || size.height() > 256))
        reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    return averageColor(image);
}

void WallpaperTint::resetForTesting()
{
    const int generation = cache().generation + 1;
    cache() = TintCache{};
    cache().generation = generation;
}

#include "WallpaperTint.h"

#include "platform/DesktopPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScreen>

namespace {

struct TintCache {
    bool computed = false;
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

std::optional<QColor> WallpaperTint::color()
{
    TintCache& tint = cache();
    if (!tint.computed) {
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
    cache() = TintCache{};
}

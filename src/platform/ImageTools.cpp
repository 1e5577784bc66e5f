#include "platform/ImageTools.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The size whose longer side is at most `maxPixel`, keeping the aspect ratio; `size` itself
// when it already fits.
QSize fitted(QSize size, double maxPixel)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= maxPixel)
        return size;
    const double scale = maxPixel / longer;
    return QSize(std::max(1, int(std::lround(size.width() * scale))),
                 std::max(1, int(std::lround(size.height() * scale))));
}

// Reads the first image of `bytes`, decoded at no more than `maxPixel` on its longer side
// where the format can decode at a reduced size (JPEG does, at a fraction of the cost of a
// full decode). The orientation tag is applied only when `upright` is set.
QImage readScaled(const QByteArray& bytes, double maxPixel, bool upright)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(upright);
    const QSize size = reader.size();
    if (size.isValid() && fitted(size, maxPixel) != size)
        reader.setScaledSize(fitted(size, maxPixel));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Formats that cannot tell their size before decoding are shrunk afterwards.
    const QSize decoded = image.size();
    if (!size.isValid() && fitted(decoded, maxPixel) != decoded)
        image = image.scaled(fitted(decoded, maxPixel), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    return image;
}

} // namespace

namespace ImageTools {

std::optional<QByteArray> jpeg(const QByteArray& bytes, double maxPixel, double quality)
{
    if (!(maxPixel >= 1))
        return std::nullopt;
    QImage image = readScaled(bytes, maxPixel, true);
    if (image.isNull())
        return std::nullopt;
    // JPEG has no alpha: the image is laid over black, rather than showing whatever colour
    // its invisible pixels happen to carry.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::black);
        flat.setColorSpace(image.colorSpace());
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }

    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(std::isfinite(quality) ? int(std::lround(std::clamp(quality, 0.0, 1.0) * 100))
                                             : -1);
    if (!writer.write(image))
        return std::nullopt;
    return out;
}

std::optional<std::array<double, 3>> averageColor(const QByteArray& bytes)
{
    QImage image = readScaled(bytes, 8, false);
    if (image.isNull())
        return std::nullopt;
    // Premultiplied, so that transparent pixels count as black, as when the image is drawn
    // into a single pixel.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);

    std::array<double, 3> sum{};
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            sum[0] += qRed(row[x]);
            sum[1] += qGreen(row[x]);
            sum[2] += qBlue(row[x]);
        }
    }
    const double count = double(image.width()) * image.height();
    std::array<double, 3> color{};
    for (int c = 0; c < 3; ++c)
        color[c] = std::round(sum[c] / count) / 255.0;
    return color;
}

} // namespace ImageTools

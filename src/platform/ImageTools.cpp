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

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

bool pngEndsWhole(const QByteArray& bytes)
{
    // Chunks: length, type, data, checksum; the picture ends with the "IEND" chunk.
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const qint64 length = bigEndian32(bytes, at);
        if (bytes.mid(at + 4, 4) == "IEND")
            return true;
        at += 12 + length;
    }
    return false;
}

bool jpegEndsWhole(const QByteArray& bytes)
{
    // Inside compressed data every 0xFF byte is followed by 0x00 or a restart marker, so the
    // last end-of-image marker after the last start-of-scan marker closes the main picture
    // (an embedded thumbnail's own markers come before the main scan).
    const qsizetype lastScan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    const qsizetype lastEnd = bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
    return lastScan >= 0 && lastEnd > lastScan;
}

bool gifEndsWhole(const QByteArray& bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == '\0')
        --end;
    return end > 6 && bytes.at(end - 1) == ';';
}

bool webpEndsWhole(const QByteArray& bytes)
{
    if (bytes.size() < 12)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 riffLength =
        qint64(p[4]) | (qint64(p[5]) << 8) | (qint64(p[6]) << 16) | (qint64(p[7]) << 24);
    return riffLength + 8 <= bytes.size();
}

// Reads the first image of `bytes`, decoded at no more than `maxPixel` on its longer side
// where the format can decode at a reduced size (JPEG does, at a fraction of the cost of a
// full decode). The orientation tag is applied only when `upright` is set.
QImage readScaled(const QByteArray& bytes, double maxPixel, bool upright)
{
    if (!ImageTools::endsWhole(bytes))
        return {};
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

bool endsWhole(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)))
        return pngEndsWhole(bytes);
    if (bytes.startsWith(QByteArrayView("\xFF\xD8", 2)))
        return jpegEndsWhole(bytes);
    if (bytes.startsWith("GIF8"))
        return gifEndsWhole(bytes);
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return webpEndsWhole(bytes);
    return true;
}

bool decodesWhole(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !endsWhole(bytes))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const QImage image = reader.read();
    return !image.isNull() && (!size.isValid() || image.size() == size);
}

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

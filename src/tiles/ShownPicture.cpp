#include "ShownPicture.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

// The reader over `bytes`, turning the picture upright as its metadata says.
void prepare(QImageReader& reader)
{
    reader.setAutoTransform(true);
    reader.setAllocationLimit(64); // megabytes
}

bool turned(const QImageReader& reader)
{
    return reader.transformation() & QImageIOHandler::TransformationRotate90;
}

} // namespace

ShownPicture::ShownPicture(const std::optional<QByteArray>& bytes, int maxPixel)
    : m_maxPixel(std::max(maxPixel, 1))
{
    if (!bytes || bytes->isEmpty())
        return;
    QBuffer buffer;
    buffer.setData(*bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return;
    QImageReader reader(&buffer);
    prepare(reader);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return;
    if (turned(reader))
        size.transpose();
    if (std::max(size.width(), size.height()) > m_maxPixel)
        size = size.scaled(m_maxPixel, m_maxPixel, Qt::KeepAspectRatio);
    m_bytes = *bytes;
    m_size = size;
}

const QImage& ShownPicture::covering(QSize pixels)
{
    if (isNull() || pixels.isEmpty())
        return m_image;
    QSize wanted = m_size.scaled(pixels, Qt::KeepAspectRatioByExpanding);
    if (wanted.width() > m_size.width() || wanted.height() > m_size.height())
        wanted = m_size;
    wanted = wanted.expandedTo(QSize(1, 1));
    const QSize kept = m_image.size();
    const bool tooSmall = kept.width() < wanted.width() || kept.height() < wanted.height();
    const bool tooLarge =
        kept.width() * 2 > wanted.width() * 3 && kept.height() * 2 > wanted.height() * 3;
    if (m_image.isNull() || tooSmall || tooLarge) {
        QImage image = decode(wanted);
        // A picture that cannot be read at all is shown as none, and never read again.
        if (image.isNull())
            m_size = QSize();
        m_image = std::move(image);
    }
    return m_image;
}

QImage ShownPicture::decode(QSize size) const
{
    QBuffer buffer;
    buffer.setData(m_bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    prepare(reader);
    const QSize own = reader.size();
    // The reader scales before it turns the picture upright.
    reader.setScaledSize(turned(reader) ? size.transposed() : size);
    if (own == (turned(reader) ? size.transposed() : size))
        reader.setScaledSize(QSize());
    QImage image = reader.read();
    if (!image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

/*
 * Turns encoded picture bytes into a decoded copy of about the size shown. The constructor reads
 * just the dimensions, prepare() may start a decode on a worker, and covering() takes that result
 * or decodes at once. Both ask wanted() for the target and keeps() whether the present copy will
 * do, so they agree on the size.
 */
#include "ShownPicture.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

// The reader over `bytes`, turning the picture upright as its metadata says.
void readUpright(QImageReader& reader)
{
    reader.setAutoTransform(true);
    reader.setAllocationLimit(64); // megabytes
}

bool turned(const QImageReader& reader)
{
    // The flag is one bit shared by the quarter turns, 90 and 270 degrees, mirrored or not; a half
    // turn leaves width and height as they are.
    return reader.transformation() & QImageIOHandler::TransformationRotate90;
}

} // namespace

void ShownPicture::loadReaders()
{
    // Telling the format of bytes that are none asks every reader in turn, which loads it.
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QImageReader reader(&nothing);
    reader.canRead();
}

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
    readUpright(reader);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return;
    if (turned(reader))
        size.transpose();
    // With a limit of 1600, a picture of 4000 by 3000 counts as 1600 by 1200 from here on.
    if (std::max(size.width(), size.height()) > m_maxPixel)
        size = size.scaled(m_maxPixel, m_maxPixel, Qt::KeepAspectRatio);
    m_bytes = *bytes;
    m_size = size;
}

QSize ShownPicture::wanted(QSize pixels) const
{
    // A 1600 by 1200 picture covering 400 by 400 gives 533 by 400.
    QSize wanted = m_size.scaled(pixels, Qt::KeepAspectRatioByExpanding);
    if (wanted.width() > m_size.width() || wanted.height() > m_size.height())
        wanted = m_size;
    return wanted.expandedTo(QSize(1, 1));
}

bool ShownPicture::keeps(QSize wanted) const
{
    const QSize kept = m_image.size();
    const bool tooSmall = kept.width() < wanted.width() || kept.height() < wanted.height();
    // Both sides must exceed one and a half times the wanted ones, so small resizes do not decode
    // again.
    const bool tooLarge =
        kept.width() * 2 > wanted.width() * 3 && kept.height() * 2 > wanted.height() * 3;
    return !m_image.isNull() && !tooSmall && !tooLarge;
}

void ShownPicture::prepare(QSize pixels)
{
    if (isNull() || pixels.isEmpty())
        return;
    const QSize size = wanted(pixels);
    if (keeps(size) || (m_pending.isPending() && m_pendingSize == size))
        return;
    m_pendingSize = size;
    // The worker gets its own QByteArray and size, and so does not touch this object.
    m_pending = PendingArt::start([bytes = m_bytes, size] { return decode(bytes, size); });
}

const QImage& ShownPicture::covering(QSize pixels)
{
    if (isNull() || pixels.isEmpty())
        return m_image;
    const QSize size = wanted(pixels);
    if (!keeps(size)) {
        QImage image = m_pending.isPending() && m_pendingSize == size ? m_pending.take()
                                                                      : decode(m_bytes, size);
        // A picture that cannot be read at all is shown as none, and never read again.
        if (image.isNull())
            m_size = QSize();
        m_image = std::move(image);
    }
    m_pending.drop();
    return m_image;
}

QImage ShownPicture::decode(const QByteArray& bytes, QSize size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    readUpright(reader);
    // This is the stored size, before the turn: a portrait shown at 300 by 400 but stored sideways
    // is asked for as 400 by 300.
    const QSize own = reader.size();
    // The reader scales before it turns the picture upright.
    reader.setScaledSize(turned(reader) ? size.transposed() : size);
    if (own == (turned(reader) ? size.transposed() : size))
        reader.setScaledSize(QSize());
    QImage image = reader.read();
    // A reader may return another size than the one asked for; keeps() would then judge the wrong
    // dimensions.
    if (!image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "look/PendingArt.h"

#include <optional>

// A picture that comes with a tile's data as encoded bytes, kept decoded only at the size it is
// shown at (in device pixels): a tile never holds a photo larger than its own rectangle. It is
// decoded again from the bytes when it must be shown larger than the copy it keeps, or at less
// than two thirds of it.
class ShownPicture {
public:
    ShownPicture() = default;
    // Loads the readers of the picture formats the system adds (JPEG, GIF and the like), which
    // the first picture read would otherwise load on the window's thread: run on another one
    // at start.
    static void loadReaders();
    // `maxPixel` bounds the long side of any decoded copy.
    explicit ShownPicture(const std::optional<QByteArray>& bytes, int maxPixel = 1600);

    // Nothing decodable: no bytes, or bytes of no known picture format.
    bool isNull() const { return m_size.isEmpty(); }
    // The picture's own size, upright, as far as `maxPixel` allows.
    QSize size() const { return m_size; }

    // The picture scaled to cover `pixels` with its aspect kept, and never beyond its own size.
    const QImage& covering(QSize pixels);
    // Starts decoding on a worker the copy that covering(pixels) will want, when the kept one
    // will not do: for a view that knows its size before it paints. A covering() of that size
    // takes it; one of another size decodes its own at once, as without it.
    void prepare(QSize pixels);
    // The copy kept now (null before the first call of covering()).
    const QImage& kept() const { return m_image; }

private:
    // The size covering(pixels) wants, and whether the kept copy serves it.
    QSize wanted(QSize pixels) const;
    bool keeps(QSize wanted) const;
    static QImage decode(const QByteArray& bytes, QSize size);

    QByteArray m_bytes;
    QSize m_size;
    int m_maxPixel = 1600;
    QImage m_image;
    PendingArt m_pending;
    QSize m_pendingSize;
};

#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

class QPainter;
class QWidget;

// What the views behind a see-through widget painted under it, read back from the window's
// backing store whenever the widget is painted the ordinary way. With it the widget can draw a
// part of itself again alone: marked opaque for that one paint, Qt paints nothing beneath it
// (not the tile's card, not the board), and the widget first puts back the pixels that lay
// there. They are the window's own pixels, so the result is what the views behind would have
// painted. Only what has been in sight is kept, which is all a paint can show. A paint that
// finds more marked than its own part, a move, a resize or a change of the window's buffer
// falls back to the ordinary way once, which reads the backdrop again.
class RadarBackdrop {
public:
    explicit RadarBackdrop(QWidget* view) : m_view(view) {}

    // Marks `area` (the view's coordinates) to be drawn again: alone when the backdrop holds
    // the part of it in sight, else the ordinary way.
    void update(const QRect& area);
    // To call first in the view's paint event, before anything is drawn.
    void beginPaint(QPainter& painter, const QRegion& region);
    // Whether the backdrop holds the part of `area` in sight.
    bool holds(const QRect& area) const;

private:
    // The window's buffer when `painter` paints into it, else null (a render elsewhere).
    QImage* windowBuffer(QPainter& painter) const;
    // Where the view lies in the window's buffer now, in device pixels; empty when it does not
    // lie on whole pixels.
    QRect deviceRect(const QPainter& painter) const;
    // Whether the pixels kept were read where the view lies now.
    bool samePlace() const;
    void read(const QImage& buffer, const QRect& place, const QRegion& region);

    QWidget* m_view;
    QImage m_pixels;                     // what lay under the view, in device pixels
    QRegion m_fresh;                     // the parts of them read since the view last moved
    QRect m_place;                       // where they were read in the buffer
    QPoint m_offset;                     // the view's place in its window then
    const uchar* m_bufferBits = nullptr; // the buffer they were read from
    QSize m_bufferSize;
    bool m_unreadable = false; // the window's buffer cannot be read
    QRect m_marked;            // marked to be drawn alone, until that paint
};

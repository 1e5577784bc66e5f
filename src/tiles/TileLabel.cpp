/*
 * Measures, shortens and paints a single line of text within its frame. The rectangles and paint()
 * all go through shownText(), so the area reported for a label follows the elided text that is
 * drawn and not the full one. Nothing is cached: a change to text, font or frame takes effect at
 * the next call.
 */
#include "TileLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

qreal textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal TileLabel::naturalHeight() const
{
    return lineHeight(font);
}

qreal TileLabel::naturalWidth() const
{
    return std::ceil(textWidth(font, text));
}

// Both widths are rounded up before comparing: a text 50.3 wide counts as fitting a frame of 50.2,
// since both become 51.
QString TileLabel::shownText() const
{
    // A text that fits within rounding keeps its last letters.
    if (naturalWidth() <= std::ceil(frame.width()))
        return text;
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, frame.width());
}

QRectF TileLabel::textRect() const
{
    if (!visible || text.isEmpty())
        return {};
    const qreal width = std::min(textWidth(font, shownText()), frame.width());
    const qreal height = std::min(naturalHeight(), frame.height());
    // Right-aligned text 40 wide in a frame from 0 to 100 starts at 60.
    const qreal x = (alignment & Qt::AlignRight) ? frame.right() - width : frame.left();
    return {x, frame.top() + (frame.height() - height) / 2, width, height};
}

QRectF TileLabel::inkRect() const
{
    const QRectF box = textRect();
    if (box.isEmpty())
        return {};
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(shownText());
    // tightBoundingRect() is relative to the baseline, so the baseline is worked out for a
    // vertically centred line: centre 20, height 15 and ascent 12 put it at 24.5.
    const qreal baseline = frame.center().y() - metrics.height() / 2 + metrics.ascent();
    return ink.translated(box.left(), baseline);
}

void TileLabel::paint(QPainter& painter) const
{
    if (!visible || text.isEmpty() || frame.width() <= 0 || frame.height() <= 0)
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(color.resolve());
    // A whole point of slack on the right keeps a text that just fits from being clipped.
    const QRectF box = frame.adjusted(alignment & Qt::AlignRight ? -1 : 0, 0,
                                      alignment & Qt::AlignRight ? 0 : 1, 0);
    painter.drawText(box, int(alignment | Qt::AlignVCenter), shownText());
    painter.restore();
}

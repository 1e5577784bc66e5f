/*
 * Paints runs of different fonts and colours end to end on one baseline, and measures them the
 * same way, by summing their advances. Text too wide for the frame is clipped, without an
 * ellipsis. Two small helpers for pixel rectangles and transparency stand beside it.
 */
#include "TileRichText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Edges are rounded, not sizes, so neighbours still meet: 0 to 10.5 and 10.5 to 21 become 0 to 11
// and 11 to 21.
QRect pixelRect(const QRectF& rect)
{
    const int left = qRound(rect.left()), top = qRound(rect.top());
    return {left, top, qRound(rect.right()) - left, qRound(rect.bottom()) - top};
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QString TileRichText::plainText() const
{
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

QRectF TileRichText::textRect() const
{
    if (runs.empty())
        return {};
    const qreal width = std::min(textWidth(), frame.width());
    const qreal x = (alignment & Qt::AlignRight) ? frame.right() - width : frame.left();
    return {x, frame.top(), width, std::min(naturalHeight(), frame.height())};
}

qreal TileRichText::naturalHeight() const
{
    qreal height = 0;
    for (const Run& run : runs)
        height = std::max(height, lineHeight(run.font));
    return height;
}

qreal TileRichText::textWidth() const
{
    qreal width = 0;
    for (const Run& run : runs)
        width += QFontMetricsF(run.font).horizontalAdvance(run.text);
    // Only the sum is rounded up: two runs of 10.3 take 21, not 22.
    return std::ceil(width);
}

void TileRichText::paint(QPainter& painter) const
{
    if (runs.empty() || frame.width() <= 0)
        return;
    // The largest ascent sets the shared baseline, so smaller runs do not sit higher than larger
    // ones.
    qreal ascent = 0;
    for (const Run& run : runs)
        ascent = std::max(ascent, QFontMetricsF(run.font).ascent());
    const qreal width = textWidth();
    qreal x = frame.left();
    // When the text is wider than the frame, it starts at the left edge, so its beginning stays
    // readable and the end is clipped.
    if (alignment & Qt::AlignRight)
        x = std::max(frame.right() - width, frame.left());
    painter.save();
    painter.setClipRect(frame);
    for (const Run& run : runs) {
        painter.setFont(run.font);
        painter.setPen(run.color.resolve());
        painter.drawText(QPointF(x, frame.top() + ascent), run.text);
        x += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
    painter.restore();
}

#include "TileLabel.h"

#include <QFontMetricsF>
#include <QPainter>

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

QString TileLabel::shownText() const
{
    // A text that fits within rounding keeps its last letters.
    if (naturalWidth() <= std::ceil(frame.width()))
        return text;
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, frame.width());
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

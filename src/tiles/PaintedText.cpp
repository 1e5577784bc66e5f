#include "PaintedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

qreal PaintedText::lineHeight() const
{
    return std::ceil(QFontMetricsF(font).height());
}

qreal PaintedText::naturalWidth() const
{
    return text.isEmpty() ? 0 : std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

QStringList PaintedText::shownLines() const
{
    const qreal width = frame.width();
    if (text.isEmpty() || width <= 0 || maxLines < 1)
        return {};
    const QFontMetricsF metrics(font);
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (maxLines == 1)
        return {metrics.elidedText(flat, Qt::ElideRight, width)};

    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line that shows takes everything left, cut to fit.
            lines.append(
                metrics.elidedText(flat.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

qreal PaintedText::lineX(const QString& line) const
{
    const qreal advance = QFontMetricsF(font).horizontalAdvance(line);
    if (alignment & Qt::AlignRight)
        return frame.right() - advance;
    if (alignment & Qt::AlignHCenter)
        return frame.left() + (frame.width() - advance) / 2;
    return frame.left();
}

qreal PaintedText::firstLineTop(int lines) const
{
    if (!(alignment & Qt::AlignVCenter))
        return frame.top();
    const QFontMetricsF metrics(font);
    const qreal block = metrics.height() + (lines - 1) * metrics.lineSpacing();
    return frame.top() + (frame.height() - block) / 2;
}

QRectF PaintedText::inkRect() const
{
    const QStringList lines = shownLines();
    const QFontMetricsF metrics(font);
    QPainterPath glyphs;
    qreal top = firstLineTop(int(lines.size()));
    for (const QString& line : lines) {
        glyphs.addText(QPointF(lineX(line), top + metrics.ascent()), font, line);
        top += metrics.lineSpacing();
    }
    return glyphs.boundingRect();
}

void PaintedText::paint(QPainter& painter) const
{
    paint(painter, color.resolve());
}

void PaintedText::paint(QPainter& painter, const QColor& colour) const
{
    const QStringList lines = shownLines();
    if (lines.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    qreal top = firstLineTop(int(lines.size()));
    for (const QString& line : lines) {
        painter.drawText(QPointF(lineX(line), top + metrics.ascent()), line);
        top += metrics.lineSpacing();
    }
    painter.restore();
}

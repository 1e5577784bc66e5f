#include "TileRichText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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
    return std::ceil(width);
}

void TileRichText::paint(QPainter& painter) const
{
    if (runs.empty() || frame.width() <= 0)
        return;
    qreal ascent = 0;
    for (const Run& run : runs)
        ascent = std::max(ascent, QFontMetricsF(run.font).ascent());
    const qreal width = textWidth();
    qreal x = frame.left();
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

QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines <= 0 || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        if (lines.size() == maxLines - 1) {
            // The last line takes the rest of the text, cut at the tail.
            const QString rest = text.mid(start).simplified();
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(start, line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void paintLines(QPainter& painter, const QStringList& lines, const QFont& font, const QColor& color,
                const QRectF& frame, qreal lineStep)
{
    if (lines.isEmpty() || frame.width() <= 0)
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    qreal y = frame.top() + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(QPointF(frame.left(), y), line);
        y += lineStep;
    }
    painter.restore();
}

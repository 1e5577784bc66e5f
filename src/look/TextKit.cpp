/*
 * Measures and draws text with QPainter, wrapped or on one line, beside small colour, font and
 * rounded-rectangle helpers. textHeight and drawText wrap through the same wrappedLines and add up
 * the height by the same formula, so a height measured at one width holds when drawing at that
 * width in the same style. One-line text with a tail break goes through elidedLine, while
 * placedPieces keeps whole leading pieces and shrinks the box to them. No state is kept between
 * calls.
 */
#include "TextKit.h"

#include "look/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace TextKit {

namespace {

QFont withKern(QFont font, qreal kern)
{
    // A zero kern leaves the letter spacing the font already has.
    if (kern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return font;
}

struct Line {
    QString text;
    qreal width = 0;
};

// The lines of a wrapped text at a width, each with the text it holds.
std::vector<Line> wrappedLines(const QString& text, const QFont& font, qreal width)
{
    std::vector<Line> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // A budget on lines: a tile never shows more than a few dozen.
    for (int n = 0; n < 400; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it is set before the line's range is
        // read and before the next line is created.
        line.setLineWidth(width);
        lines.push_back({text.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
    }
    layout.endLayout();
    return lines;
}

qreal lineStep(const QFontMetricsF& metrics, const TextStyle& style)
{
    return metrics.height() + style.lineSpacing;
}

// Text wider than the box sticks out on the left unless it is left-aligned: 120 in a box from 0 to
// 100 starts at -10 centred and at -20 right-aligned.
qreal alignedX(const QRectF& box, qreal width, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return box.right() - width;
    if (alignment & Qt::AlignHCenter)
        return box.left() + (box.width() - width) / 2;
    return box.left();
}

} // namespace

// Replaces the colour's alpha rather than multiplying it: a colour at 0.5 given 0.5 stays at 0.5.
QColor alpha(const QColor& color, qreal a)
{
    QColor out = color;
    out.setAlphaF(float(a));
    return out;
}

TextStyle styled(const QFont& font, const QColor& color, qreal kern, Qt::Alignment alignment,
                 LineBreak lineBreak, qreal lineSpacing)
{
    // The values follow the field order of TextStyle, where lineSpacing comes before alignment,
    // unlike in the parameters.
    return TextStyle{font, color, kern, lineSpacing, alignment, lineBreak};
}

QFont bold(qreal size)
{
    return Fonts::font(FontDesign::monospaced, size, QFont::Bold);
}

QFont regular(qreal size)
{
    return Fonts::font(FontDesign::monospaced, size, QFont::Normal);
}

qreal textHeight(const QString& text, qreal width, const TextStyle& style)
{
    const QFont font = withKern(style.font, style.kern);
    const QFontMetricsF metrics(font);
    if (style.lineBreak != LineBreak::wordWrap || text.isEmpty())
        return metrics.height();
    // The minimum of 10 is the same as in drawText, so both break the text at the same places.
    const auto lines = wrappedLines(text, font, std::max(width, 10.0));
    const qreal n = qreal(std::max<std::size_t>(lines.size(), 1));
    return n * metrics.height() + (n - 1) * style.lineSpacing;
}

qreal drawText(QPainter& painter, const QString& text, const QRectF& box, const TextStyle& style)
{
    const QFont font = withKern(style.font, style.kern);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(style.color);
    qreal needed = metrics.height();
    if (style.lineBreak == LineBreak::wordWrap) {
        const auto lines = wrappedLines(text, font, std::max(box.width(), 10.0));
        const qreal step = lineStep(metrics, style);
        qreal y = box.top();
        // With ascent 12, descent 4, spacing 2 and a box from 0 to 31, a second line still fits:
        // 18 + 12 + 2 = 32, within 31 + 1. The first line is drawn however low the box is.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A line fits while its glyphs do: the lower half of the descent is rarely inked,
            // and the faces here run taller than the metrics the layouts were drawn for.
            const bool nextFits =
                y + step + metrics.ascent() + metrics.descent() / 2 <= box.bottom() + 1;
            QString shown = lines[i].text;
            qreal width = lines[i].width;
            if (i + 1 < lines.size() && !nextFits) {
                // The last line that fits takes the rest of the text, cut with an ellipsis.
                QString rest;
                for (std::size_t k = i; k < lines.size(); ++k)
                    rest += lines[k].text;
                // Simplifying joins the remaining lines with single spaces, so the ellipsis cuts
                // one plain line.
                shown = metrics.elidedText(rest.simplified(), Qt::ElideRight, box.width());
                width = metrics.horizontalAdvance(shown);
            }
            painter.drawText(QPointF(alignedX(box, width, style.alignment), y + metrics.ascent()),
                             shown.trimmed() == shown ? shown : shown.trimmed());
            if (i + 1 < lines.size() && !nextFits)
                break;
            y += step;
        }
        // Counts the lines that were cut off too, so the result can exceed the box height.
        const qreal n = qreal(std::max<std::size_t>(lines.size(), 1));
        needed = n * metrics.height() + (n - 1) * style.lineSpacing;
    } else {
        QString shown = text;
        if (style.lineBreak == LineBreak::tail)
            shown = elidedLine(text, box, style).text;
        else
            painter.setClipRect(box, Qt::IntersectClip);
        const qreal width = metrics.horizontalAdvance(shown);
        painter.drawText(
            QPointF(alignedX(box, width, style.alignment), box.top() + metrics.ascent()), shown);
    }
    painter.restore();
    return needed;
}

qreal textWidth(const QString& text, const QFont& font, qreal kern)
{
    if (text.isEmpty())
        return 0;
    // Rounded up so that a box of this width holds the text; the tiny subtraction keeps
    // 42.0000000001 at 42 instead of 43.
    return std::ceil(QFontMetricsF(withKern(font, kern)).horizontalAdvance(text) - 1e-9);
}

// Stops at the first piece that does not fit, even if a later, shorter one would. The result is
// empty when the first piece is already too wide.
QString wholePieces(const QStringList& pieces, const QString& separator, const QFont& font,
                    qreal kern, qreal width)
{
    QString shown;
    for (const QString& piece : pieces) {
        const QString next = shown.isEmpty() ? piece : shown + separator + piece;
        if (textWidth(next, font, kern) > width)
            break;
        shown = next;
    }
    return shown;
}

PlacedText elidedLine(const QString& text, const QRectF& box, const TextStyle& style)
{
    const QFontMetricsF metrics(withKern(style.font, style.kern));
    PlacedText out{text, box, style};
    // Drawing the result with drawText then stays on one line, even if the given style wraps.
    out.style.lineBreak = LineBreak::tail;
    if (textWidth(text, style.font, style.kern) > box.width())
        out.text = metrics.elidedText(text, Qt::ElideRight, std::max(box.width(), 0.0));
    return out;
}

std::optional<PlacedText> placedPieces(const QStringList& pieces, const QString& separator,
                                       const QRectF& room, const TextStyle& style)
{
    const QString text = wholePieces(pieces, separator, style.font, style.kern, room.width());
    if (text.isEmpty())
        return std::nullopt;
    // The box starts at the left of the room whatever the alignment, and is just as wide as the
    // text.
    return PlacedText{
        text,
        QRectF(room.topLeft(), QSizeF(textWidth(text, style.font, style.kern), room.height())),
        style};
}

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

void strokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    painter.save();
    // The pen is centred on the rectangle's edge, so half of its width falls outside.
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

} // namespace TextKit

/*
 * Measures, wraps, cuts and paints short texts inside a frame, and works out what to repaint when
 * one changes. The main path is measuredLines: it turns text, font and frame into the lines that
 * show, with their widths. Painting uses it directly and the rectangle methods use it through
 * shownLines, so the lines they report are the lines drawn. No measurement is stored, so a changed
 * field counts from the next call on. fitWidth reads the frame, which therefore has to be set
 * first.
 */
#include "PaintedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

qreal textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

QStringList wrapLines(const QString& text, const QFont& font, qreal width, int maxLines,
                      QTextOption::WrapMode mode)
{
    QStringList lines;
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (text.isEmpty() || !(width > 0) || maxLines < 1)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line holds no laid-out text until it has a width, so this has to come before
        // textLength() is read below.
        line.setLineWidth(width);
        // With maxLines 2, the first pass appends a wrapped line and the second finds one line
        // stored, so it takes the rest of the text. With maxLines 1 this branch is taken at once
        // and nothing wraps.
        if (lines.size() == maxLines - 1) {
            // The last line that shows takes everything left, cut to fit.
            lines.append(QFontMetricsF(font).elidedText(text.mid(line.textStart()).trimmed(),
                                                        Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

qreal PaintedText::naturalHeight() const
{
    return lineHeight(font);
}

qreal PaintedText::naturalWidth() const
{
    return text.isEmpty() ? 0 : std::ceil(textWidth(font, text));
}

void PaintedText::fitWidth(const QFont& base, qreal floor)
{
    font = base;
    const qreal size = base.pointSizeF();
    const qreal room = std::ceil(frame.width());
    const auto fits = [&](int step) {
        QFont smaller = base;
        smaller.setPointSizeF(size - 0.25 * step);
        return std::ceil(textWidth(smaller, text)) <= room;
    };
    // Sizes go down in quarter points to the floor. Each size measured makes a font engine
    // that the font cache keeps for the life of the program, so the largest size that fits is
    // found by halving instead of by trying every size in turn: width grows with size.
    int last = 0;
    // For a size of 22 and a floor of 0.7 the limit is 15.4, so last is 26 (15.5 points). A font
    // sized in pixels reports a point size of -1, which leaves last at 0 and the base font
    // unchanged.
    while (size - 0.25 * (last + 1) >= size * floor)
        ++last;
    if (last == 0 || fits(0))
        return;
    // Even the smallest size is too wide: the font stays at the floor, and painting cuts the text
    // with an ellipsis.
    if (!fits(last)) {
        font.setPointSizeF(size - 0.25 * last);
        return;
    }
    int low = 1;
    int high = last; // fits
    // Step high is known to fit, and the steps below low are known not to, so the two meet at the
    // smallest step that fits. With 26 steps this takes five measurements.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (fits(middle))
            high = middle;
        else
            low = middle + 1;
    }
    font.setPointSizeF(size - 0.25 * high);
}

namespace {

struct MeasuredLine {
    QString text;
    qreal width = 0;
};

// The lines as shownLines gives them, each with its width: a paint measures each line once.
std::vector<MeasuredLine> measuredLines(const PaintedText& t)
{
    const qreal width = t.frame.width();
    if (!t.visible || t.text.isEmpty() || width <= 0 || t.maxLines < 1)
        return {};
    QString flat = t.text;
    // A line break in the text counts as a space, both when the text stays on one line and when it
    // wraps.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::vector<MeasuredLine> lines;
    if (t.maxLines > 1) {
        for (QString& line : wrapLines(flat, t.font, width, t.maxLines)) {
            // Measured before the line is moved into the vector, which would leave an unspecified
            // string to measure.
            const qreal advance = textWidth(t.font, line);
            lines.push_back({std::move(line), advance});
        }
        return lines;
    }
    // A text that fits within rounding keeps its last letters.
    if (const qreal advance = textWidth(t.font, flat); std::ceil(advance) <= std::ceil(width)) {
        lines.push_back({std::move(flat), advance});
        return lines;
    }
    QString cut = QFontMetricsF(t.font).elidedText(flat, Qt::ElideRight, width);
    const qreal advance = textWidth(t.font, cut);
    lines.push_back({std::move(cut), advance});
    return lines;
}

qreal alignedX(const PaintedText& t, qreal advance)
{
    if (t.alignment & Qt::AlignRight)
        return t.frame.right() - advance;
    if (t.alignment & Qt::AlignHCenter)
        return t.frame.left() + (t.frame.width() - advance) / 2;
    return t.frame.left();
}

} // namespace

QStringList PaintedText::shownLines() const
{
    QStringList lines;
    for (MeasuredLine& line : measuredLines(*this))
        lines.append(std::move(line.text));
    return lines;
}

QString PaintedText::shownText() const
{
    return shownLines().join(QLatin1Char(' '));
}

qreal PaintedText::step() const
{
    return lineStep > 0 ? lineStep : QFontMetricsF(font).lineSpacing();
}

qreal PaintedText::lineX(const QString& line) const
{
    return alignedX(*this, textWidth(font, line));
}

qreal PaintedText::firstLineTop(int lines) const
{
    if (fromTop)
        return frame.top();
    // Line tops are one step apart and the last line adds its full height. Two lines of height 14
    // with a step of 16 make a block of 30, which starts 5 below the top of a frame 40 high.
    const qreal block = QFontMetricsF(font).height() + (lines - 1) * step();
    return frame.top() + (frame.height() - block) / 2;
}

QRectF PaintedText::textRect() const
{
    const QStringList lines = shownLines();
    if (lines.isEmpty())
        return {};
    qreal width = 0;
    for (const QString& line : lines)
        width = std::max(width, textWidth(font, line));
    // A line accepted by rounding may be slightly wider than the frame, so the result is held to
    // the frame's width.
    width = std::min(width, frame.width());
    const qreal block = QFontMetricsF(font).height() + (lines.size() - 1) * step();
    const qreal height = std::min(std::ceil(block), frame.height());
    qreal x = frame.left();
    if (alignment & Qt::AlignRight)
        x = frame.right() - width;
    else if (alignment & Qt::AlignHCenter)
        x = frame.left() + (frame.width() - width) / 2;
    const qreal y = fromTop ? frame.top() : frame.top() + (frame.height() - height) / 2;
    return {x, y, width, height};
}

QRectF PaintedText::inkRect() const
{
    const QStringList lines = shownLines();
    const QFontMetricsF metrics(font);
    QPainterPath glyphs;
    qreal top = firstLineTop(int(lines.size()));
    for (const QString& line : lines) {
        // addText places glyphs by their baseline, hence the ascent added to the line's top. The
        // positions follow those in paint, so the bounds are where the glyphs land.
        glyphs.addText(QPointF(lineX(line), top + metrics.ascent()), font, line);
        top += step();
    }
    return glyphs.boundingRect();
}

void PaintedText::paint(QPainter& painter) const
{
    paint(painter, color.resolve());
}

void PaintedText::paint(QPainter& painter, const QColor& colour) const
{
    const std::vector<MeasuredLine> lines = measuredLines(*this);
    if (lines.empty())
        return;
    const QFontMetricsF metrics(font);
    painter.save();
    // Letters never spill out of the frame; a whole point of slack on the far side keeps a
    // line that fits within rounding whole.
    const bool right = alignment & Qt::AlignRight;
    // The slack goes on the side where a line can overrun: the left for right-aligned text, the
    // right otherwise.
    const QRectF box = frame.adjusted(right ? -1 : 0, 0, right ? 0 : 1, 0);
    qreal widest = 0;
    for (const MeasuredLine& line : lines)
        widest = std::max(widest, line.width);
    const qreal block = metrics.height() + qreal(lines.size() - 1) * step();
    // The clip is set just for texts that overrun, and it intersects any clip the painter already
    // has, so a partial repaint stays within its region.
    if (widest > box.width() || block > box.height())
        painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(colour);
    qreal top = firstLineTop(int(lines.size()));
    for (const MeasuredLine& line : lines) {
        painter.drawText(QPointF(alignedX(*this, line.width), top + metrics.ascent()), line.text);
        top += step();
    }
    painter.restore();
}

QRectF changedArea(const PaintedText& before, const PaintedText& after)
{
    const auto look = [](const PaintedText& t) {
        // Everything but the frame is compared. Colours are compared as resolved, so two tokens
        // that give the same colour count as equal.
        return std::tuple(t.visible, t.text, t.font, t.color.resolve(), int(t.alignment), t.fromTop,
                          t.maxLines, t.lineStep);
    };
    // A frame that moves around a line that stays (a right-aligned line whose room grows to
    // the left) draws the same, unless the frame cuts the line in either.
    const auto whole = [](const PaintedText& t) {
        const QStringList lines = t.shownLines();
        return t.maxLines == 1 && lines.size() == 1 &&
               textWidth(t.font, lines.front()) <= t.frame.width() &&
               QFontMetricsF(t.font).height() <= t.frame.height();
    };
    // Equal looks include equal visibility, so a hidden `before` means that both are hidden and a
    // moved frame does not matter.
    if (look(before) == look(after) &&
        (before.frame == after.frame || !before.visible ||
         (before.shownLines() == after.shownLines() && before.inkRect() == after.inkRect() &&
          whole(before) && whole(after))))
        return {};
    QRectF area;
    // Old and new places are both included, so the old glyphs are erased as well as the new ones
    // drawn. Ink is joined to the frame because glyphs can reach outside it.
    for (const PaintedText* text : {&before, &after})
        if (text->visible)
            area |= text->frame | text->inkRect();
    return area.isEmpty() ? QRectF() : area.adjusted(-2, -2, 2, 2);
}

std::vector<PaintedText> copiesOf(const std::vector<const PaintedText*>& texts)
{
    std::vector<PaintedText> copies;
    copies.reserve(texts.size());
    for (const PaintedText* text : texts)
        copies.push_back(*text);
    return copies;
}

QRegion changedArea(const std::vector<PaintedText>& before,
                    const std::vector<const PaintedText*>& after)
{
    QRegion changed;
    // Paired by index: `before` needs at least as many entries as `after`. Rectangles are rounded
    // outwards to whole pixels and added one by one, so the space between distant texts is not
    // repainted.
    for (std::size_t i = 0; i < after.size(); ++i)
        changed += changedArea(before[i], *after[i]).toAlignedRect();
    return changed;
}

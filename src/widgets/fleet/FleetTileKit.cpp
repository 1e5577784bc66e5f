/*
 * Measures, places and repaints the painted texts of the fleet tiles. A tile fills a PillBody with
 * texts and two child views, layout gives them frames, and paint draws the texts from those
 * frames, so layout has to run first. When new data comes, takeTexts moves it into the existing
 * body, and the changedArea functions work out which parts of a grid or an optional text need
 * repainting.
 */
#include "FleetTileKit.h"

#include "look/HairlineView.h"
#include "look/Typography.h"
#include "tiles/TileClock.h"
#include "widgets/fleet/StatusPill.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace FleetTileKit {

QString updatedText(const QDateTime& updated)
{
    return DateTexts::updatedText(updated);
}

QString grouped(qint64 value)
{
    return QLocale().toString(value);
}

PaintedText errorText(const QString& text)
{
    PaintedText label =
        PaintedText::atTop(text, Typography::body(10, QFont::Normal), PaletteToken::down);
    label.maxLines = 2;
    return label;
}

void placeAtBottom(PaintedText& text, const QRectF& rect, qreal gap)
{
    // Measured at the rectangle's width, so that a second line counts.
    text.frame = QRectF(rect.left(), 0, rect.width(), 1000);
    // The trial frame's height of 1000 leaves room for wrapped lines. With a bottom of 100, a
    // measured height of 25 and a gap of 14, the text runs from 61 to 86.
    const qreal h = std::ceil(text.textRect().height());
    text.frame = QRectF(rect.left(), rect.bottom() - h - gap, rect.width(), h);
}

void layoutFigures(std::vector<Figure>& figures, qreal x, qreal y, qreal width, qreal gap,
                   qreal rowGap, qreal captionGap)
{
    if (figures.empty())
        return;
    qreal factor = 1;
    // Every value returns to its own size before it is measured. Without this, a grid shrunk once
    // would be measured small and would not grow back when its column widens.
    for (Figure& figure : figures) {
        if (!figure.valueFont)
            figure.valueFont = figure.value.font;
        figure.value.font = *figure.valueFont;
        // The narrowest fit decides for all: at width 60, needs of 80 and 66 give 0.75 and 0.91,
        // so the factor is 0.75. A zero width gives a factor of 0, which the floor below turns
        // into 7 points.
        const qreal need = figure.value.naturalWidth();
        if (figure.shrinks && need > width && need > 0)
            factor = std::min(factor, width / need);
    }
    // Taken at full size, before any shrinking, so the row height does not depend on the factor.
    const qreal hv = figures.front().value.naturalHeight();
    if (factor < 1) {
        for (Figure& figure : figures) {
            if (!figure.shrinks)
                continue;
            // Starts from the unshrunk font, so repeated layouts do not add up. A 14 point value
            // at factor 0.75 becomes 14 * 0.75 * 0.98 = 10.29 points; the 0.98 leaves a little
            // slack.
            QFont smaller = *figure.valueFont;
            // Below the floor a digit is no longer readable; the text is then cut instead.
            smaller.setPointSizeF(std::max(smaller.pointSizeF() * factor * 0.98, qreal(7)));
            figure.value.font = smaller;
        }
    }
    const qreal hl = figures.front().label.naturalHeight();
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // Index 3 lands in column 1 (3 % 2) of row 1 (3 / 2).
        const qreal fx = x + qreal(i % 2) * (width + gap);
        const qreal fy = y + qreal(i / 2) * (hv + hl + rowGap);
        figures[i].value.frame = QRectF(fx, fy, width, hv);
        figures[i].label.frame = QRectF(fx, fy + hv + captionGap, width, hl);
    }
}

void paintFigures(QPainter& painter, const std::vector<Figure>& figures)
{
    for (const Figure& figure : figures) {
        figure.value.paint(painter);
        figure.label.paint(painter);
    }
}

QRectF changedArea(const std::optional<PaintedText>& before,
                   const std::optional<PaintedText>& after)
{
    // The leading "::" picks the function for two PaintedTexts outside this namespace.
    if (before && after)
        return ::changedArea(*before, *after);
    const std::optional<PaintedText>& shown = before ? before : after;
    if (!shown || !shown->visible)
        return {};
    return (shown->frame | shown->inkRect()).adjusted(-2, -2, 2, 2);
}

QRegion changedArea(const std::vector<Figure>& before, const std::vector<Figure>& after)
{
    QRegion changed;
    // Runs to the longer grid's end. A figure without a partner is paired with nothing, so its
    // whole place is repainted.
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const auto at = [i](const std::vector<Figure>& figures, PaintedText Figure::*text) {
            return i < figures.size() ? std::optional(figures[i].*text) : std::nullopt;
        };
        for (PaintedText Figure::*text : {&Figure::value, &Figure::label})
            changed += changedArea(at(before, text), at(after, text)).toAlignedRect();
    }
    return changed;
}

bool sameFigures(const std::vector<Figure>& a, const std::vector<Figure>& b)
{
    // Grids of different lengths are unequal; differing values do not matter.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Figure& x, const Figure& y) { return x.label.text == y.label.text; });
}

bool PillBody::takeTexts(const PillBody& next)
{
    // All checks come before the first write, so a refusal leaves this body untouched. They also
    // guarantee that both errors exist and that the figure indexes match below.
    if (error.has_value() != next.error.has_value() || caption.text != next.caption.text ||
        !sameFigures(figures, next.figures))
        return false;
    if (error)
        error->text = next.error->text;
    value.text = next.value.text;
    for (std::size_t i = 0; i < figures.size(); ++i)
        figures[i].value.text = next.figures[i].value.text;
    return true;
}

void PillBody::layout(const QRectF& r)
{
    // The pill and divider must be set before the first layout.
    pill->setGeometry(
        QRectF(r.left(), r.top(), pill->fittedWidth(92, r.width() * 0.5 - 6), 23).toRect());
    if (error) {
        placeAtBottom(*error, r, 14);
        return;
    }
    const qreal half = r.width() * 0.5;
    caption.frame = QRectF(r.left(), r.top() + 27, half, caption.naturalHeight());
    // Measured in its own size, which an earlier layout may have made smaller.
    value.font = valueFont;
    value.frame = QRectF(r.left(), caption.frame.bottom() + 2, half, value.naturalHeight());
    // A long count is drawn smaller rather than cut.
    value.fitWidth(valueFont);
    divider->setGeometry(QRectF(r.left() + half, r.top(), 1, r.height()).toRect());
    const qreal x = r.left() + half + 14;
    // For a rectangle from 0 to 300, half is 150, x is 164 and each column is (136 - 12) / 2 = 62
    // wide. A very narrow rectangle would go negative, hence the clamp to 0 in the call below.
    const qreal column = (std::max(r.right() - x, qreal(0)) - 12) * 0.5;
    layoutFigures(figures, x, r.top(), std::max(column, qreal(0)), 12, 10);
}

void PillBody::paint(QPainter& painter) const
{
    if (error) {
        error->paint(painter);
        return;
    }
    caption.paint(painter);
    value.paint(painter);
    paintFigures(painter, figures);
}

} // namespace FleetTileKit

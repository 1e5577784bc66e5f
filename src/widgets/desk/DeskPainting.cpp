/*
 * Holds the painting helpers the desk widgets share, and the clock for their animations. The
 * helpers build on one another: glowing text is turned into a path, given its glow and then
 * filled. The clock reads a steady timer unless a replacement is set.
 */
#include "DeskPainting.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

namespace DeskPainting {

void fillVertical(QPainter& painter, const QPainterPath& path, const QColor& top,
                  const QColor& bottom)
{
    // The gradient spans the path's own bounds, so both colours show in full wherever the path
    // lies.
    const QRectF box = path.boundingRect();
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillPath(path, gradient);
}

void paintGlow(QPainter& painter, const QPainterPath& path, const QColor& color, qreal blur,
               QPointF offset)
{
    if (blur <= 0 || color.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(offset);
    constexpr int layers = 4;
    for (int i = layers; i >= 1; --i) {
        QPainterPathStroker stroker;
        // A stroke is centred on the outline, so half its width reaches outwards: a blur of 8
        // gives layers reaching 8, 6, 4 and 2. Each has a quarter of the alpha, and their overlap
        // makes the glow densest at the shape.
        stroker.setWidth(blur * 2.0 * i / layers);
        stroker.setJoinStyle(Qt::RoundJoin);
        QColor layer = color;
        layer.setAlphaF(color.alphaF() / layers);
        painter.fillPath(stroker.createStroke(path).united(path), layer);
    }
    painter.restore();
}

void drawGlowingText(QPainter& painter, QPointF topLeft, const QString& text, const QFont& font,
                     const QColor& color, const QColor& glow, qreal blur)
{
    QPainterPath path;
    // addText places the baseline, so the ascent is added to make topLeft the top of the line.
    path.addText(topLeft + QPointF(0, QFontMetricsF(font).ascent()), font, text);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (glow.isValid())
        paintGlow(painter, path, glow, blur * 0.5);
    painter.fillPath(path, color);
    painter.restore();
}

QPainterPath rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QSizeF textSize(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

} // namespace DeskPainting

namespace {
// A static inside a function is built on first use, so the order in which files initialize does
// not matter.
std::function<double()>& clockOverride()
{
    static std::function<double()> clock;
    return clock;
}
} // namespace

double DeskAnimationClock::now()
{
    if (clockOverride())
        return clockOverride()();
    // The timer starts with the first real reading, so times count from there and only their
    // differences mean anything.
    static QElapsedTimer steady = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(steady.nsecsElapsed()) / 1e9;
}

void DeskAnimationClock::setForTesting(std::function<double()> clock)
{
    // An empty function brings the steady timer back.
    clockOverride() = std::move(clock);
}

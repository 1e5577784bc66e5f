#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// Drawing steps the desk tools' views share. Shadows and glows are painted as a few soft
// layers around the shape, never as a graphics effect.
namespace DeskPainting {
// Fills the path with a gradient from `top` at its top edge to `bottom` at its bottom edge.
void fillVertical(QPainter& painter, const QPainterPath& path, const QColor& top,
                  const QColor& bottom);
// A soft shadow or glow of the path: layers of the colour, spread over `blur`, moved by the
// offset.
void paintGlow(QPainter& painter, const QPainterPath& path, const QColor& color, qreal blur,
               QPointF offset = {});
// A text with its top-left corner at the point, with a glow of the colour around its letters.
void drawGlowingText(QPainter& painter, QPointF topLeft, const QString& text, const QFont& font,
                     const QColor& color, const QColor& glow, qreal blur);
// The rectangle as a rounded path.
QPainterPath rounded(const QRectF& rect, qreal radius);
// The size a text takes in a font (one line).
QSizeF textSize(const QFont& font, const QString& text);
} // namespace DeskPainting

// A steady clock in seconds for the desk tools' decorations (confetti, ring, check bursts);
// tests replace it.
namespace DeskAnimationClock {
double now();
// Empty: the real clock again.
void setForTesting(std::function<double()> clock);
} // namespace DeskAnimationClock

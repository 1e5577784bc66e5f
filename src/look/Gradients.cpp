/*
 * Builds a linear gradient whose axis runs through the centre of the path's bounds, then fills the
 * path with it.
 */
#include "Gradients.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

void fillLinearGradient(QPainter& painter, const QPainterPath& path, const QList<QColor>& colors,
                        qreal angle)
{
    const QRectF b = path.boundingRect();
    const qreal radians = angle * std::numbers::pi / 180;
    const QPointF d(std::cos(radians), std::sin(radians));
    // Half the bounds' extent along the direction: a 100 x 40 box gives 50 at 0 degrees and 20 at
    // -90.
    const qreal half = (std::abs(b.width() * d.x()) + std::abs(b.height() * d.y())) / 2;
    QLinearGradient gradient(b.center() - d * half, b.center() + d * half);
    const qsizetype n = colors.size();
    // A lone colour sits at 0, which avoids dividing by zero.
    for (qsizetype i = 0; i < n; ++i)
        gradient.setColorAt(n == 1 ? 0 : qreal(i) / qreal(n - 1), colors.at(i));
    painter.fillPath(path, gradient);
}

#pragma once

#include <QColor>
#include <QList>

class QPainter;
class QPainterPath;

// Fills `path` with a linear gradient of evenly spaced colours along `angle` (degrees in the
// painter's coordinates, y down: 0 runs left to right, -90 bottom to top), spanning the
// path's bounds.
void fillLinearGradient(QPainter& painter, const QPainterPath& path, const QList<QColor>& colors,
                        qreal angle);

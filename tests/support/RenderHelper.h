#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

class QWidget;

namespace RenderHelper {
// Lays the widget out at the given size (its current size when empty) and paints it,
// children included, into an image at device pixel ratio 1.
QImage render(QWidget* widget, QSize size = {});
// The colour at a point of a rendered image.
QColor colorAt(const QImage& image, int x, int y);
} // namespace RenderHelper

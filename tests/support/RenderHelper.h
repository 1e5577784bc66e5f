#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>

class QWidget;

namespace RenderHelper {
// Lays the widget out at the given size (its current size when empty) and paints it,
// children included, into an image at a device pixel ratio (1 unless given: the image then
// has size × ratio pixels, as a screen at that scale would show the widget). An effect on the
// widget itself (a card's drop shadow) is left out of that paint: QWidget::render would draw
// nothing.
QImage render(QWidget* widget, QSize size = {}, qreal devicePixelRatio = 1);
// The same over a colour in place of the widget's window background, as a translucent widget
// is seen on a board.
QImage renderOver(QWidget* widget, const QColor& background, QSize size = {},
                  qreal devicePixelRatio = 1);
// The colour at a point of a rendered image.
QColor colorAt(const QImage& image, int x, int y);
// The pixels where two images of the same size differ, as rows of runs: what a repaint must
// have covered for the screen to go from one to the other. Images of different sizes differ
// everywhere.
QRegion differingPixels(const QImage& a, const QImage& b);
} // namespace RenderHelper

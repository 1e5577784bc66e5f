/*
 * Draws widgets into images and compares such images pixel by pixel. Both render functions go
 * through paint(), which resizes, polishes and lays out the widget before drawing it; they differ
 * in the background colour and in whether the window background is drawn. The comparison takes two
 * finished images and needs no widget.
 */
#include "RenderHelper.h"

#include <QGraphicsEffect>
#include <QLayout>
#include <QWidget>

#include <vector>

namespace RenderHelper {

namespace {

QImage paint(QWidget* widget, QSize size, const QColor& background, QWidget::RenderFlags flags,
             qreal ratio)
{
    // A default QSize is invalid (-1 × -1) and keeps the current size. A new size stays on the
    // widget after the call.
    if (size.isValid())
        widget->resize(size);
    widget->ensurePolished();
    if (auto* layout = widget->layout())
        layout->activate();
    // Written as a negation so that NaN falls back to 1 along with zero and negative ratios.
    if (!(ratio > 0))
        ratio = 1;
    // A 100 × 50 widget at ratio 1.5 gets 150 × 75 pixels.
    QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    // A widget with a graphics effect of its own (a fading page) renders as nothing, so the
    // effect is off while it is drawn.
    QGraphicsEffect* effect = widget->graphicsEffect();
    const bool effectOn = effect && effect->isEnabled();
    if (effectOn)
        effect->setEnabled(false);
    widget->render(&image, QPoint(), QRegion(), flags);
    if (effectOn)
        effect->setEnabled(true);
    return image;
}

} // namespace

QImage render(QWidget* widget, QSize size, qreal devicePixelRatio)
{
    return paint(widget, size, Qt::transparent,
                 QWidget::DrawWindowBackground | QWidget::DrawChildren, devicePixelRatio);
}

QImage renderOver(QWidget* widget, const QColor& background, QSize size, qreal devicePixelRatio)
{
    return paint(widget, size, background, QWidget::DrawChildren, devicePixelRatio);
}

QColor colorAt(const QImage& image, int x, int y)
{
    // Takes image pixels, not widget coordinates: at ratio 2 the widget's point (10, 5) is pixel
    // (20, 10).
    return image.pixelColor(x, y);
}

QRegion differingPixels(const QImage& a, const QImage& b)
{
    // One shared 32-bit format lets the rows be read as QRgb and compared by value.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return QRegion(QRect(QPoint(), x.size().expandedTo(y.size())));
    // Runs gathered first and set at once: adding them one by one to a region is quadratic.
    std::vector<QRect> runs;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width();) {
            if (p[column] == q[column]) {
                ++column;
                continue;
            }
            // If only columns 3 to 5 differ, the run starts at 3 and is 3 wide.
            const int from = column;
            while (column < x.width() && p[column] != q[column])
                ++column;
            runs.emplace_back(from, row, column - from, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), int(runs.size()));
    return region;
}

} // namespace RenderHelper

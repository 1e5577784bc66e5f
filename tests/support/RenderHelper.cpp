#include "RenderHelper.h"

#include <QGraphicsEffect>
#include <QLayout>
#include <QWidget>

namespace RenderHelper {

namespace {

QImage paint(QWidget* widget, QSize size, const QColor& background, QWidget::RenderFlags flags)
{
    if (size.isValid())
        widget->resize(size);
    widget->ensurePolished();
    if (auto* layout = widget->layout())
        layout->activate();
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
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

QImage render(QWidget* widget, QSize size)
{
    return paint(widget, size, Qt::transparent,
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

QImage renderOver(QWidget* widget, const QColor& background, QSize size)
{
    return paint(widget, size, background, QWidget::DrawChildren);
}

QColor colorAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace RenderHelper

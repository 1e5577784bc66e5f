#include "RenderHelper.h"

#include <QLayout>
#include <QWidget>

namespace RenderHelper {

QImage render(QWidget* widget, QSize size)
{
    if (size.isValid())
        widget->resize(size);
    widget->ensurePolished();
    if (auto* layout = widget->layout())
        layout->activate();
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

QColor colorAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace RenderHelper

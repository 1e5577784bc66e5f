/*
 * Turns Fusion's scroll bar into an overlay by answering the style's questions differently: the
 * hint makes it transient, the metrics make its overlap equal its thickness, and the geometry
 * gives the whole length to groove and handle. Other hints, metrics and controls go on to the base
 * style.
 */
#include "TransientScrollBarStyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

TransientScrollBarStyle::TransientScrollBarStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

TransientScrollBarStyle* TransientScrollBarStyle::shared()
{
    static QPointer<TransientScrollBarStyle> style;
    // The application owns the style as its parent, and the QPointer turns null when the style is
    // deleted, so a later call makes a new one instead of returning a dangling pointer.
    if (!style) {
        style = new TransientScrollBarStyle;
        style->setParent(qApp);
    }
    return style;
}

int TransientScrollBarStyle::styleHint(StyleHint hint, const QStyleOption* option,
                                       const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_ScrollBar_Transient)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int TransientScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                         const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return extent;
    case PM_ScrollView_ScrollBarOverlap:
        return extent; // over the content, which keeps its width
    case PM_ScrollBarSliderMin:
        return 32;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect TransientScrollBarStyle::subControlRect(ComplexControl control,
                                              const QStyleOptionComplex* option,
                                              SubControl subControl, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    // The groove takes the whole length: there are no arrow buttons.
    const QRect all = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? all.width() : all.height();
    // Widened before subtracting, since the distance between two int limits may not fit an int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handle = length;
    // With nothing to scroll the handle keeps the full length.
    if (range > 0) {
        const qint64 page = std::max(bar->pageStep, 1);
        // The handle's share is the page's share of the whole content: length 200, range 300 and
        // page 100 give 200 * 100 / 400 = 50.
        handle = int(qint64(length) * page / (range + page));
        // Long content would leave a sliver: a computed 1 becomes 32. On a bar only 20 long the
        // lower bound drops to 20, because std::clamp needs it no greater than the upper one.
        handle = std::clamp(
            handle, std::min(pixelMetric(PM_ScrollBarSliderMin, bar, widget), length), length);
    }
    // The handle travels only over the length it leaves free: with 150 free, position 150 of 0 to
    // 300 starts it at 75.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - handle, bar->upsideDown);
    const auto along = [&](int from, int size) {
        return horizontal ? QRect(all.left() + from, all.top(), size, all.height())
                          : QRect(all.left(), all.top() + from, all.width(), size);
    };
    switch (subControl) {
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
        return {};
    case SC_ScrollBarGroove:
        return all;
    case SC_ScrollBarSlider:
        return along(start, handle);
    case SC_ScrollBarSubPage:
        return along(0, start);
    case SC_ScrollBarAddPage:
        return along(start + handle, length - start - handle);
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

#pragma once

#include "look/TransientScrollBarStyle.h"

// The application's style: Fusion's metrics and behaviour with the standard controls drawn
// like the tiles, from the palette tokens read at paint time, so light and dark switch with
// the theme. Fields and pop-ups are rounded and filled, buttons are flat capsules, check boxes
// and radio buttons take the highlight colour, and every scroll bar is the overlay one.
class ControlStyle : public TransientScrollBarStyle {
    Q_OBJECT
public:
    static constexpr qreal fieldRadius = 7;

    ControlStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    // The menu bar's overflow arrows are read only when the bar overflows: their pictures
    // load then, not while the bar is made.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using TransientScrollBarStyle::polish;
    using TransientScrollBarStyle::unpolish;
};

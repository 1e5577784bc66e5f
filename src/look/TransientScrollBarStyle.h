#pragma once

#include <QProxyStyle>

// A thin scroll bar that lies over the content and shows itself only while the view scrolls
// or the pointer is on it: no arrow buttons, no lane of its own. Set on a scroll area's bar
// (the area then leaves the full width to its content); the base is Fusion, as everywhere.
class TransientScrollBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int extent = 10;

    TransientScrollBarStyle();

    // One shared instance, owned by the application.
    static TransientScrollBarStyle* shared();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
};

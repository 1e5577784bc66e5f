#pragma once

#include "look/Palette.h"

#include <QPointF>
#include <QWidget>

#include <vector>

// The window's content background: a diagonal gradient between the two background tokens,
// with soft coloured glows.
class BackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundView(QWidget* parent = nullptr);

    struct Glow {
        PaletteToken token;
        qreal alpha;
        qreal radius;
        QPointF centre; // in the view's coordinates, y growing downward
        bool operator==(const Glow&) const = default;
    };
    // How strongly the glows show: 1.8 under the liquid theme, else 1.0 when dark, 0.45 when
    // light.
    static qreal intensity(bool dark, ThemeChoice theme);
    static std::vector<Glow> glows(const QSizeF& size, bool dark, ThemeChoice theme);
    // The ends of a linear gradient that crosses the whole rectangle at an angle in degrees,
    // counter-clockwise from the positive x axis with y growing upward (-55: from the top
    // left down to the bottom right).
    static std::pair<QPointF, QPointF> gradientLine(const QRectF& rect, qreal angleDegrees);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

#include "BackgroundView.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

BackgroundView::BackgroundView(QWidget* parent) : QWidget(parent) {}

qreal BackgroundView::intensity(bool dark, ThemeChoice theme)
{
    if (theme == ThemeChoice::liquid)
        return 1.8;
    return dark ? 1.0 : 0.45;
}

std::vector<BackgroundView::Glow> BackgroundView::glows(const QSizeF& size, bool dark,
                                                        ThemeChoice theme)
{
    const qreal w = size.width(), h = size.height(), m = std::min(w, h);
    const qreal i = intensity(dark, theme);
    // The design places the glows with y growing upward; here y grows downward, so a
    // distance from the top edge (maxY - d) becomes d.
    std::vector<Glow> result = {
        {PaletteToken::weather, 0.18 * i, 0.44 * m, {0.18 * w, 0.1 * h}},
        {PaletteToken::system, 0.14 * i, 0.4 * m, {w - 0.1 * w, 0.22 * h}},
        {PaletteToken::markets, 0.1 * i, 0.42 * m, {w - 0.18 * w, h - 0.1 * h}},
    };
    if (theme == ThemeChoice::liquid) {
        result.push_back({PaletteToken::air, 0.12, 0.36 * m, {0.5 * w, 0.02 * h}});
        result.push_back({PaletteToken::art, 0.1, 0.38 * m, {0.2 * w, h - 0.12 * h}});
    }
    return result;
}

std::pair<QPointF, QPointF> BackgroundView::gradientLine(const QRectF& rect, qreal angleDegrees)
{
    const qreal radians = angleDegrees * std::numbers::pi / 180.0;
    // Direction on screen, where y grows downward.
    const QPointF direction(std::cos(radians), -std::sin(radians));
    const QPointF centre = rect.center();
    // Half the extent of the rectangle along the direction, so the line covers every corner.
    const qreal half =
        (std::abs(direction.x()) * rect.width() + std::abs(direction.y()) * rect.height()) / 2;
    return {centre - direction * half, centre + direction * half};
}

void BackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    const bool dark = Palette::isDark();
    const ThemeChoice theme = ThemeChoice::current();

    const auto [start, end] = gradientLine(bounds, -55);
    QLinearGradient fill(start, end);
    fill.setColorAt(0, Palette::color(PaletteToken::bgTop, dark, theme));
    fill.setColorAt(1, Palette::color(PaletteToken::bgBottom, dark, theme));
    painter.fillRect(bounds, fill);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Glow& glow : glows(bounds.size(), dark, theme)) {
        if (!(glow.radius > 0))
            continue;
        QColor inner = Palette::color(glow.token, dark, theme);
        QColor outer = inner;
        inner.setAlphaF(float(std::clamp(glow.alpha, 0.0, 1.0)));
        outer.setAlphaF(0);
        QRadialGradient gradient(glow.centre, glow.radius);
        gradient.setColorAt(0, inner);
        gradient.setColorAt(1, outer);
        painter.setBrush(gradient);
        painter.drawEllipse(glow.centre, glow.radius, glow.radius);
    }
}

void BackgroundView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

#include "Charts.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

bool isAppearanceChange(const QEvent* event)
{
    return event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

SparklineView::SparklineView(std::vector<double> values, TintColor tint, QWidget* parent)
    : QWidget(parent), values(values.begin(), values.end()), tint(tint)
{
}

SparklineView::SparklineView(std::vector<std::optional<double>> values, TintColor tint,
                             QWidget* parent)
    : QWidget(parent), values(std::move(values)), tint(tint)
{
}

std::vector<std::vector<QPointF>>
SparklineView::runs(const std::vector<std::optional<double>>& values, const QSizeF& size)
{
    std::vector<double> present;
    for (const auto& v : values) {
        if (v && std::isnan(*v))
            return {}; // as for a plain series: nothing rather than a broken path
        if (v)
            present.push_back(*v);
    }
    if (present.size() < 2 || values.size() < 2)
        return {};
    const auto [minIt, maxIt] = std::minmax_element(present.begin(), present.end());
    const double min = *minIt, max = *maxIt;
    if (!(min < max) || !std::isfinite(max - min))
        return {};
    const qreal w = size.width(), h = size.height();
    const double last = double(values.size() - 1);
    std::vector<std::vector<QPointF>> result;
    bool open = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i]) {
            open = false;
            continue;
        }
        if (!open)
            result.emplace_back();
        open = true;
        result.back().emplace_back(w * double(i) / last,
                                   h * (1 - (*values[i] - min) / (max - min)));
    }
    return result;
}

std::vector<QPointF> SparklineView::points(const std::vector<double>& values, const QSizeF& size)
{
    if (values.size() < 2)
        return {};
    const auto [minIt, maxIt] = std::minmax_element(values.begin(), values.end());
    const double min = *minIt, max = *maxIt;
    if (!(min < max) || !std::isfinite(max - min))
        return {};
    const qreal w = size.width(), h = size.height();
    const double last = double(values.size() - 1);
    std::vector<QPointF> result;
    result.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A value that is not a number cannot be placed; drawing nothing beats a broken path.
        if (std::isnan(values[i]))
            return {};
        result.emplace_back(w * double(i) / last, h * (1 - (values[i] - min) / (max - min)));
    }
    return result;
}

void SparklineView::paintEvent(QPaintEvent*)
{
    const std::vector<std::vector<QPointF>> pieces = runs(values, size());
    if (pieces.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = tint.resolve();
    const qreal h = height();
    for (const std::vector<QPointF>& line : pieces) {
        if (line.size() == 1) {
            // A reading alone between gaps is a dot.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(line.front(), 1.5, 1.5);
            continue;
        }
        QPainterPath area(QPointF(line.front().x(), h));
        for (const QPointF& point : line)
            area.lineTo(point);
        area.lineTo(line.back().x(), h);
        area.closeSubpath();
        painter.fillPath(area, withAlpha(color, 0.16));

        QPainterPath stroke(line.front());
        for (std::size_t i = 1; i < line.size(); ++i)
            stroke.lineTo(line[i]);
        painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(stroke);
    }
}

void SparklineView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (isAppearanceChange(event))
        update();
}

RingView::RingView(TintColor tint, QWidget* parent) : QWidget(parent), tint(tint) {}

RingView::Geometry RingView::geometry(const QSizeF& size, qreal progress)
{
    Geometry result;
    result.centre = QPointF(size.width() / 2, size.height() / 2);
    result.radius = std::min(size.width(), size.height()) / 2 - 3;
    result.sweep = progress > 0 ? -360 * progress : 0;
    return result;
}

QRectF RingView::changedArea(const QSizeF& size, qreal from, qreal to)
{
    const QRectF all(QPointF(0, 0), size);
    // Growing within the first turn only adds arc; anything else may uncover the track.
    if (!(from > 0) || !(to > from) || to > 1)
        return all;
    const Geometry ring = geometry(size, 1);
    const qreal a0 = 90 - 360 * from, a1 = 90 - 360 * to; // a1 < a0
    const auto at = [&ring](qreal degrees) {
        const qreal r = qDegreesToRadians(degrees);
        return QPointF(ring.centre.x() + ring.radius * std::cos(r),
                       ring.centre.y() - ring.radius * std::sin(r));
    };
    QRectF area(at(a0), at(a1));
    area = area.normalized();
    // The arc's outermost points lie at the quarter turns it passes.
    for (qreal quarter = std::floor(a0 / 90) * 90; quarter >= a1; quarter -= 90)
        area = area.united(QRectF(at(quarter), QSizeF(0, 0)));
    // Half the pen and its round cap, and a pixel of antialiasing.
    const qreal margin = penWidth / 2 + 1.5;
    return area.adjusted(-margin, -margin, margin, margin).intersected(all);
}

void RingView::setProgress(qreal value)
{
    if (value == progress)
        return;
    const QRectF area = changedArea(size(), progress, value);
    progress = value;
    update(area.toAlignedRect());
}

void RingView::paintEvent(QPaintEvent*)
{
    const Geometry ring = geometry(size(), progress);
    if (!(ring.radius > 0))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(ring.centre.x() - ring.radius, ring.centre.y() - ring.radius,
                        2 * ring.radius, 2 * ring.radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::hairline(), penWidth));
    painter.drawEllipse(circle);
    if (ring.sweep != 0) {
        painter.setPen(QPen(tint.resolve(), penWidth, Qt::SolidLine, Qt::RoundCap));
        QPainterPath arc;
        arc.arcMoveTo(circle, ring.startAngle);
        // Within the first turn the arc is built from whole steps: the part that was there a
        // moment ago comes out the same pixels, so a change repaints only what it adds.
        qreal done = 0;
        if (ring.sweep >= -360)
            for (; done - arcStep >= ring.sweep; done -= arcStep)
                arc.arcTo(circle, ring.startAngle + done, -arcStep);
        if (ring.sweep < done)
            arc.arcTo(circle, ring.startAngle + done, ring.sweep - done);
        painter.drawPath(arc);
    }
}

void RingView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (isAppearanceChange(event))
        update();
}

StackedBarView::StackedBarView(QWidget* parent) : QWidget(parent) {}

std::vector<StackedBarView::Fill> StackedBarView::fills(const std::vector<Segment>& segments,
                                                        const QSizeF& size)
{
    std::vector<Fill> result;
    const qreal w = size.width(), h = size.height();
    qreal x = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const qreal fraction = segments[i].fraction;
        // Not-a-number fails both tests and takes no room.
        const qreal width = fraction > 1 ? w : fraction > 0 ? w * fraction : 0;
        if (!(width > 0))
            continue;
        result.push_back({i, QRectF(x, 0, width, h)});
        x += width;
    }
    return result;
}

void StackedBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(track, Palette::track());
    painter.save();
    painter.setClipPath(track);
    for (const Fill& fill : fills(segments, size())) {
        const QColor color = segments[fill.index].color.resolve();
        painter.fillRect(fill.rect, withAlpha(color, 0.88));
    }
    painter.restore();
}

void StackedBarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (isAppearanceChange(event))
        update();
}

ProgressBarView::ProgressBarView(TintColor tint, QWidget* parent) : QWidget(parent), tint(tint) {}

std::optional<QRectF> ProgressBarView::fillRect(const QSizeF& size, qreal fraction)
{
    if (!(fraction > 0))
        return std::nullopt;
    const qreal f = std::min(fraction, qreal(1));
    return QRectF(0, 0, std::max(size.width() * f, size.height()), size.height());
}

void ProgressBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(track, Palette::track());
    if (const auto fill = fillRect(size(), fraction)) {
        const QColor color = tint.resolve();
        QPainterPath bar;
        bar.addRoundedRect(*fill, radius, radius);
        painter.fillPath(bar, withAlpha(color, 0.85));
    }
}

void ProgressBarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (isAppearanceChange(event))
        update();
}

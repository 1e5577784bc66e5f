/*
 * Draws a day's temperature range as a bar with a marker for the current value. geometry() works
 * in the bar's own coordinates, with the origin at the track's top left corner; painting and
 * drawnRect() then shift the result by the overflow margins into the view. position() gives the
 * raw fraction, and geometry() limits it separately for the fill and for the marker. setValues()
 * picks the smallest repaint that covers what changed.
 */
#include "WeatherRangeBarView.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "tiles/PaintedText.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace {

// A fixed size: the bar's labels do not follow the text offset.
QFont labelFont()
{
    return Fonts::font(FontDesign::plain, 8.5, QFont::Medium);
}

} // namespace

WeatherRangeBarView::WeatherRangeBarView(qint64 low, qint64 high, qint64 now, QWidget* parent)
    : QWidget(parent), m_low(low), m_high(high), m_now(now)
{
}

void WeatherRangeBarView::setValues(qint64 low, qint64 high, qint64 now)
{
    if (low == m_low && high == m_high && now == m_now)
        return;
    // Must be worked out before the members take the new values.
    const bool labels = low != m_low || high != m_high;
    m_low = low;
    m_high = high;
    m_now = now;
    if (labels) {
        update();
        return;
    }
    // The marker and its shadow reach 15 points down from the view's top; the labels start
    // below them.
    update(QRect(0, 0, width(), int(overflow.top()) + 12));
}

qreal WeatherRangeBarView::position(qint64 low, qint64 high, qint64 now)
{
    // For a range of 10 to 20, a temperature of 25 gives 1.5 and one of 5 gives −0.5. The divisor
    // of at least 1 covers a day whose low and high are equal.
    return qreal(now - low) / qreal(std::max(high - low, qint64(1)));
}

WeatherRangeBarView::Geometry WeatherRangeBarView::geometry(qreal w, qint64 low, qint64 high,
                                                            qint64 now)
{
    const qreal f = position(low, high, now);
    Geometry g;
    g.track = QRectF(0, 0, w, 6);
    // The fill stops at the bar's end, while the marker may go on past it.
    g.fill = f > 0 ? QRectF(0, 0, w * std::min(f, qreal(1)), 6) : QRectF();
    // On a bar of 120, a fraction of 1.5 would put the centre at 180; it is held at 126. The
    // marker's edge is then 11 points past the end, within the side overflow of 12. The clamp
    // needs a width that is not negative, which barWidth() ensures.
    const qreal centre = std::clamp(w * f, -markerOvershoot, w + markerOvershoot);
    g.marker = QRectF(centre - 5, -2, 10, 10);
    g.lowLabel = QRectF(0, 11, 70, 12);
    g.highLabel = QRectF(w - 70, 11, 70, 12);
    return g;
}

QString WeatherRangeBarView::lowText() const
{
    return QStringLiteral("L ") + QString::number(m_low) + QStringLiteral("°");
}

QString WeatherRangeBarView::highText() const
{
    return QStringLiteral("H ") + QString::number(m_high) + QStringLiteral("°");
}

qreal WeatherRangeBarView::barWidth() const
{
    return std::max(width() - overflow.left() - overflow.right(), qreal(0));
}

QRectF WeatherRangeBarView::drawnRect() const
{
    const Geometry g = geometry(barWidth(), m_low, m_high, m_now);
    PaintedText low = PaintedText::atTop(lowText(), labelFont(), PaletteToken::textTertiary);
    low.frame = g.lowLabel;
    PaintedText high =
        PaintedText::atTop(highText(), labelFont(), PaletteToken::textTertiary, Qt::AlignRight);
    high.frame = g.highLabel;
    return g.track.united(g.marker)
        .united(low.inkRect())
        .united(high.inkRect())
        .translated(overflow.left(), overflow.top());
}

void WeatherRangeBarView::paintEvent(QPaintEvent*)
{
    const qreal w = barWidth();
    const Geometry g = geometry(w, m_low, m_high, m_now);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the bar's origin in by the overflow, so the marker's top at −2 lands 2 points inside
    // the view.
    painter.translate(overflow.left(), overflow.top());

    QPainterPath track;
    track.addRoundedRect(g.track, 3, 3);
    painter.fillPath(track, Palette::track());
    if (!g.fill.isEmpty()) {
        // The gradient runs over the whole bar and the fill shows its first part, so the colour at
        // the marker depends on the temperature's place in the range.
        QLinearGradient warm(0, 0, w, 0);
        warm.setColorAt(0, Palette::weather());
        warm.setColorAt(1, Palette::launch());
        painter.save();
        // The fill is a plain rectangle; the clip gives it the track's rounded ends.
        painter.setClipPath(track);
        painter.fillRect(g.fill, warm);
        painter.restore();
    }

    // A soft shadow just below the marker.
    const QPointF centre = g.marker.center() + QPointF(0, 1);
    // Full strength up to 0.6 of the radius, 4.2 points, then fading out at 7. Centred at 4 in the
    // bar's coordinates, it ends at 11, or 15 in the view, which the partial repaint in
    // setValues() has to cover.
    QRadialGradient shadow(centre, 7);
    shadow.setColorAt(0.6, QColor::fromRgbF(0, 0, 0, 0.22f));
    shadow.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(centre, 7, 7);
    painter.setBrush(Qt::white);
    painter.drawEllipse(g.marker);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::weather(), 1.5));
    painter.drawEllipse(g.marker.adjusted(2, 2, -2, -2));

    // The same texts, font and frames as in drawnRect(); a change to one must be made in the
    // other.
    PaintedText low = PaintedText::atTop(lowText(), labelFont(), PaletteToken::textTertiary);
    low.frame = g.lowLabel;
    low.paint(painter);
    PaintedText high =
        PaintedText::atTop(highText(), labelFont(), PaletteToken::textTertiary, Qt::AlignRight);
    high.frame = g.highLabel;
    high.paint(painter);
}

void WeatherRangeBarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

/*
 * Turns candles, a last price and a view size into positions with one pure function,
 * chartGeometry, and uses its result both to paint and to find what must be painted again.
 * showSnapshot computes the geometry of the old data, swaps in the new data, and lets changedParts
 * compare the two at the same size. No geometry is stored: paintEvent computes it again from the
 * members, so a resize needs no extra work here. The price line and time labels read m_price,
 * m_positive and m_candles as well, so a geometry must be drawn with the members it was computed
 * from.
 */
#include "CryptoChartView.h"

#include "look/AccessibleRole.h"
#include "look/ShortTime.h"
#include "look/Typography.h"
#include "tiles/CryptoFormat.h"
#include "tiles/NumberText.h"
#include "tiles/PaintedText.h"
#include "tiles/TileClock.h"
#include "tiles/TileRichText.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor rgb(qreal r, qreal g, qreal b, qreal a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QColor white(qreal alpha)
{
    return rgb(1, 1, 1, alpha);
}

} // namespace

// A change of exactly 0 counts as positive; showSnapshot uses the same test, and the two must
// agree or an unchanged snapshot would look like a change of direction.
CryptoChartView::CryptoChartView(const CryptoSnapshot& snapshot, QWidget* parent)
    : QWidget(parent), m_candles(snapshot.candles), m_price(snapshot.price),
      m_positive(snapshot.change >= 0)
{
    setAccessibleRole(this, QAccessible::Graphic);
    describe(snapshot);
}

void CryptoChartView::describe(const CryptoSnapshot& snapshot)
{
    setAccessibleName(snapshot.pair + QStringLiteral(" candlestick chart, ") +
                      CryptoFormat::shortTitle(snapshot.range) + QStringLiteral(", ") +
                      CryptoFormat::shortTitle(snapshot.interval) + QStringLiteral(" candles"));
    setAccessibleDescription(CryptoFormat::price(snapshot.price, true) + QStringLiteral(", ") +
                             NumberText::signedFixed(snapshot.percent, 2) +
                             QStringLiteral(" percent"));
}

void CryptoChartView::showSnapshot(const CryptoSnapshot& snapshot)
{
    // Done before the early return, since the percentage, range or interval can differ while the
    // candles, price and direction stay equal.
    describe(snapshot);
    const bool positive = snapshot.change >= 0;
    if (snapshot.candles == m_candles && snapshot.price == m_price && positive == m_positive)
        return;
    // Must come before the members are replaced: afterwards the old positions could no longer be
    // computed.
    const auto before = chartGeometry(m_candles, m_price, size());
    std::vector<CryptoCandle> candlesBefore = std::move(m_candles);
    const double priceBefore = m_price;
    const bool positiveBefore = m_positive;
    m_candles = snapshot.candles;
    m_price = snapshot.price;
    m_positive = positive;
    const std::optional<QRegion> changed =
        changedParts(before, candlesBefore, priceBefore, positiveBefore);
    // No value and an empty region mean opposite things: the first repaints the whole panel, the
    // second repaints nothing.
    if (!changed)
        update();
    else if (!changed->isEmpty())
        update(*changed);
}

std::optional<QRegion> CryptoChartView::changedParts(const std::optional<Geometry>& before,
                                                     const std::vector<CryptoCandle>& candlesBefore,
                                                     double priceBefore, bool positiveBefore) const
{
    const auto after = chartGeometry(m_candles, m_price, size());
    if (!before && !after)
        return QRegion(); // "NO DATA" either way
    // A new scale, or candles in other slots (a candle more, the window moved on), moves
    // everything: the panel is drawn anew.
    if (!before || !after || before->plot != after->plot || before->top != after->top ||
        before->span != after->span || before->slot != after->slot ||
        before->bodyWidth != after->bodyWidth || before->candles.size() != after->candles.size())
        return std::nullopt;

    // Antialiased edges and the 1-point strokes reach a little past the shapes.
    const auto padded = [](const QRectF& r) { return r.adjusted(-2, -2, 2, 2).toAlignedRect(); };
    QRegion changed;
    const auto sameShape = [](const Candle& a, const Candle& b) {
        return a.wick == b.wick && a.body == b.body && a.volume == b.volume && a.up == b.up;
    };
    // The candle counts were found equal above, so one index is valid in both geometries.
    for (std::size_t i = 0; i < after->candles.size(); ++i) {
        const Candle& was = before->candles[i];
        const Candle& now = after->candles[i];
        if (sameShape(was, now))
            continue;
        // Both shapes count: the old one has to be erased and the new one drawn.
        for (const Candle* shape : {&was, &now}) {
            // A wick is a vertical line, so its rectangle has no width until it is padded: from y
            // 20 to 60 at x 50 it becomes x 48 to 52, y 18 to 62.
            changed += padded(QRectF(shape->wick.p1(), shape->wick.p2()).normalized());
            changed += padded(shape->body);
            // Padding an empty rectangle would give it a size and mark a patch at the panel's
            // corner for nothing.
            if (!shape->volume.isEmpty())
                changed += padded(shape->volume);
        }
    }

    // The dashed line runs across the plot into the tag: its band and the tag, where they
    // were and where they are.
    const QString tagBefore = CryptoFormat::price(priceBefore, true);
    // The direction comes from the snapshot's change and can flip while the price stays, which
    // recolours the line and the tag, so comparing positions alone is not enough.
    if (before->priceY != after->priceY || before->tag != after->tag ||
        positiveBefore != m_positive || tagBefore != CryptoFormat::price(m_price, true)) {
        for (const Geometry* g : {&*before, &*after}) {
            changed += padded(QRectF(g->plot.left(), g->priceY, g->tag.left() - g->plot.left(), 0));
            changed += padded(g->tag);
        }
    }

    const QFontMetricsF metrics(timeFont());
    // A label is drawn only for a valid date, so an invalid one adds an empty rectangle.
    const auto label = [&](QPointF at, const QDateTime& date) {
        return date.isValid() ? padded(QRectF(at, QSizeF(metrics.horizontalAdvance(timeText(date)),
                                                         metrics.height())))
                              : QRect();
    };
    // front() and back() are valid here because both geometries exist, and chartGeometry gives
    // none for an empty series.
    const QDateTime firstBefore = candlesBefore.front().date,
                    lastBefore = candlesBefore.back().date;
    const QDateTime first = m_candles.front().date, last = m_candles.back().date;
    const auto shown = [](const QDateTime& date) {
        return date.isValid() ? timeText(date) : QString();
    };
    // Compares the text shown rather than the date: the same clock time on another day needs no
    // repaint.
    if (shown(firstBefore) != shown(first) || before->firstTime != after->firstTime)
        changed += QRegion(label(before->firstTime, firstBefore)) + label(after->firstTime, first);
    if (shown(lastBefore) != shown(last) || before->lastTime != after->lastTime)
        changed += QRegion(label(before->lastTime, lastBefore)) + label(after->lastTime, last);
    return changed;
}

QColor CryptoChartView::upColor()
{
    return rgb(0.24, 0.86, 0.58);
}

QColor CryptoChartView::downColor()
{
    return rgb(1.0, 0.35, 0.43);
}

QFont CryptoChartView::tagFont()
{
    return Typography::digits(8.5, QFont::DemiBold);
}

QFont CryptoChartView::timeFont()
{
    return Typography::digits(8, QFont::Medium);
}

// Keeps only the local time of day; the date itself is not shown.
QString CryptoChartView::timeText(const QDateTime& date)
{
    return ShortTime::text(TileClock::local(date).time());
}

QRectF CryptoChartView::plotRect(const QSizeF& size, qreal tagWidth)
{
    // Room at the right for the price tag (a wide price gets a wider margin, so that it is
    // never cut), below for the volume band and the times.
    const qreal right = std::max(qreal(98), tagWidth + 24);
    // With a size of 400 by 220 and a tag of 80, the right margin is max(98, 104) = 104 and the
    // plot is 296 by 150, ending at x 308 and y 160. The volume band then runs from y 166 to 194
    // and the times start at 206. The lower limits keep the plot's width and height positive in a
    // tiny view.
    return {12, 10, std::max(size.width() - right, qreal(1)),
            std::max(size.height() - 70, qreal(20))};
}

std::optional<CryptoChartView::Geometry>
CryptoChartView::chartGeometry(const std::vector<CryptoCandle>& candles, double price,
                               const QSizeF& size)
{
    // Everything below relies on at least one candle, and so do the callers that read the first
    // and last candle once they hold a geometry.
    if (candles.empty())
        return std::nullopt;
    Geometry g;
    const qreal W = size.width(), H = size.height();
    // The extra 10 points are 5 on either side of the text; drawPriceLine starts the text 5 in
    // from the tag's left edge.
    const qreal wanted =
        QFontMetricsF(tagFont()).horizontalAdvance(CryptoFormat::price(price, true)) + 10;
    g.plot = plotRect(size, wanted);
    g.volumeBand = QRectF(12, g.plot.bottom() + 6, g.plot.width(), 28);

    double hi = candles.front().high, lo = candles.front().low, vmax = candles.front().volume;
    for (const CryptoCandle& candle : candles) {
        hi = std::max(hi, candle.high);
        lo = std::min(lo, candle.low);
        vmax = std::max(vmax, candle.volume);
    }
    // A flat range still gets a little headroom, so its candles sit mid-plot.
    const double headroom = std::max((hi - lo) * 0.06, hi * 0.0005);
    // With a high of 100 and a low of 90 the headroom is 0.6, the top 100.6 and the span 11.2. If
    // all prices are 100, the headroom is 0.05 and the span 0.1, which puts 100 at half height.
    // The lower limit on the span prevents a division by zero when all prices are 0.
    g.top = hi + headroom;
    g.span = std::max(g.top - (lo - headroom), 0.0000001);
    auto y = [&](double p) { return g.plot.top() + (g.top - p) / g.span * g.plot.height(); };

    // Each candle in the slot of its time, one slot per candle length: an interval the series
    // has no candle for stays empty instead of closing up.
    const std::size_t n = candles.size();
    std::vector<qreal> place(n);
    // The shortest positive gap between neighbours is taken as the candle length. Equal or invalid
    // dates give a difference of 0 and are passed over.
    qint64 step = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const qint64 d = candles[i - 1].date.secsTo(candles[i].date);
        if (d > 0 && (step == 0 || d < step))
            step = d;
    }
    qreal slotCount = qreal(n);
    // Candles at 0, 60 and 180 seconds give a step of 60 and 180 / 60 + 1 = 4 slots; they take
    // slots 0, 1 and 3, and slot 2 stays empty.
    if (step > 0 && candles.front().date.isValid() && candles.back().date.isValid()) {
        const qreal byTime = qreal(candles.front().date.secsTo(candles.back().date) / step) + 1;
        // Fewer slots than candles would make some share a slot, and more than four per candle
        // would squeeze the series into thin strips; both cases fall back to even spacing.
        if (byTime >= qreal(n) && byTime <= qreal(4 * n)) {
            slotCount = byTime;
            for (std::size_t i = 0; i < n; ++i)
                place[i] = qreal(candles.front().date.secsTo(candles[i].date) / step);
        }
    }
    // Placement by index, also reached when the times span exactly n slots.
    if (slotCount == qreal(n)) {
        for (std::size_t i = 0; i < n; ++i)
            place[i] = qreal(i);
    }
    g.slot = g.plot.width() / slotCount;
    // A plot 296 wide with 100 slots gives slots of 2.96 and bodies of about 2.07; with 4 slots
    // the limit of 14 applies.
    g.bodyWidth = std::clamp(g.slot * 0.7, qreal(2), qreal(14));
    const QRectF& band = g.volumeBand;
    for (std::size_t i = 0; i < n; ++i) {
        const CryptoCandle& c = candles[i];
        const qreal x = g.plot.left() + (place[i] + 0.5) * g.slot;
        Candle shape;
        shape.up = c.close >= c.open;
        shape.wick = QLineF(x, y(c.high), x, y(c.low));
        const qreal open = y(c.open), close = y(c.close);
        // Equal open and close would give a body of no height, so it is at least 1 point high and
        // stays visible.
        shape.body = QRectF(x - g.bodyWidth / 2, std::min(open, close), g.bodyWidth,
                            std::max(std::abs(open - close), qreal(1)));
        // Avoids dividing by zero when no candle has volume. The rectangle then stays empty, which
        // drawVolume and changedParts both test for.
        if (vmax > 0) {
            const qreal bar = std::max(band.height() * c.volume / vmax, qreal(1));
            shape.volume = QRectF(x - g.bodyWidth / 2, band.bottom() - bar, g.bodyWidth, bar);
        }
        g.candles.push_back(shape);
    }

    g.priceY = y(price);
    // Keeps the 16-point tag inside the plot while the line stays at its price. In a plot from y
    // 10 to 160, a price at y 12 puts the tag's top at 11, and one at 158 puts it at 143.
    const qreal tagTop = std::min(g.plot.bottom() - 17, std::max(g.plot.top() + 1, g.priceY - 8));
    g.tag = QRectF(g.plot.right() + 6, tagTop, std::min(wanted, (W - g.plot.right()) - 12), 16);

    const QFontMetricsF timeMetrics(timeFont());
    g.firstTime = QPointF(g.plot.left(), H - 14);
    // The last label ends at the plot's right edge, so its left edge depends on the width of its
    // text.
    g.lastTime = QPointF(
        g.plot.right() - timeMetrics.horizontalAdvance(timeText(candles.back().date)), H - 14);
    return g;
}

void CryptoChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the 1-point outline, which is centred on its path, within the
    // widget.
    const QRectF panelRect = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath panel;
    panel.addRoundedRect(panelRect, 12, 12);
    QLinearGradient fill(0, panelRect.top(), 0, panelRect.bottom());
    fill.setColorAt(0, rgb(0.085, 0.095, 0.115));
    fill.setColorAt(1, rgb(0.025, 0.03, 0.04));
    painter.fillPath(panel, fill);
    painter.setPen(QPen(white(0.09), 1));
    painter.drawPath(panel);

    const auto g = chartGeometry(m_candles, m_price, size());
    if (!g) {
        drawCentered(painter, QStringLiteral("NO DATA"), white(0.35));
        return;
    }
    // Later drawing covers earlier drawing: the grid lies at the bottom, and the price line
    // crosses over the candles.
    drawGrid(painter, g->plot);
    drawVolume(painter, *g);
    for (const Candle& candle : g->candles) {
        const QColor color = candle.up ? upColor() : downColor();
        painter.setPen(QPen(withAlpha(color, 0.65), 1));
        painter.drawLine(candle.wick);
        // Filled after the wick, so the opaque body hides the part of the wick behind it.
        painter.fillRect(candle.body, color);
    }
    drawPriceLine(painter, *g);
    drawTimeLabels(painter, *g);
}

void CryptoChartView::drawGrid(QPainter& painter, const QRectF& plot) const
{
    painter.setPen(QPen(white(0.045), 0.5));
    // Five lines each way, at 0, 25, 50, 75 and 100 percent, so the outermost ones frame the plot.
    for (int k = 0; k <= 4; ++k) {
        const qreal y = plot.top() + plot.height() * k * 0.25;
        const qreal x = plot.left() + plot.width() * k * 0.25;
        painter.drawLine(QLineF(plot.left(), y, plot.right(), y));
        painter.drawLine(QLineF(x, plot.top(), x, plot.bottom()));
    }
}

void CryptoChartView::drawVolume(QPainter& painter, const Geometry& geometry) const
{
    for (const Candle& candle : geometry.candles) {
        if (!candle.volume.isEmpty())
            painter.fillRect(candle.volume, withAlpha(candle.up ? upColor() : downColor(), 0.28));
    }
}

void CryptoChartView::drawPriceLine(QPainter& painter, const Geometry& g) const
{
    const QColor color = m_positive ? upColor() : downColor();
    QPen dashed(withAlpha(color, 0.5), 1);
    // Dash lengths count in pen widths, here 3 on and 4 off at width 1. The line is drawn from the
    // plot's left edge each time, so a partial repaint meets the dashes already on screen.
    dashed.setDashPattern({3, 4});
    dashed.setDashOffset(0);
    painter.setPen(dashed);
    painter.drawLine(QLineF(g.plot.left(), g.priceY, g.plot.right(), g.priceY));

    painter.setPen(QPen(withAlpha(color, 0.65), 1));
    painter.drawLine(QLineF(g.plot.right(), g.priceY, g.tag.left(), g.priceY));

    QPainterPath tag;
    tag.addRoundedRect(g.tag, 4, 4);
    painter.fillPath(tag, color);
    const QFont font = tagFont();
    const QFontMetricsF metrics(font);
    // The clip must not outlive the tag, or the time labels drawn next would be cut away.
    painter.save();
    painter.setClipRect(g.tag);
    painter.setFont(font);
    painter.setPen(rgb(0.02, 0.03, 0.04));
    // Centred in the tag's height, so a larger text offset does not push the figures out.
    const qreal textTop = g.tag.top() + std::min(qreal(4), (g.tag.height() - metrics.height()) / 2);
    // drawText takes the baseline, hence the added ascent. For text 10 high in the 16-point tag,
    // the top offset is min(4, 3) = 3.
    painter.drawText(QPointF(g.tag.left() + 5, textTop + metrics.ascent()),
                     CryptoFormat::price(m_price, true));
    painter.restore();
}

void CryptoChartView::drawTimeLabels(QPainter& painter, const Geometry& g) const
{
    const QFont font = timeFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(white(0.35));
    if (m_candles.front().date.isValid())
        painter.drawText(g.firstTime + QPointF(0, metrics.ascent()),
                         timeText(m_candles.front().date));
    if (m_candles.back().date.isValid())
        painter.drawText(g.lastTime + QPointF(0, metrics.ascent()),
                         timeText(m_candles.back().date));
}

void CryptoChartView::drawCentered(QPainter& painter, const QString& text,
                                   const QColor& color) const
{
    const QFont font = Typography::digits(9, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    const qreal w = metrics.horizontalAdvance(text), h = metrics.height();
    // Centres the line box of the text in the whole widget, then goes down by the ascent to reach
    // the baseline.
    painter.drawText(QPointF((width() - w) / 2, (height() - h) / 2 + metrics.ascent()), text);
}

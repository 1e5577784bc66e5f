/*
 * Shows market quotes as rows of text and a small chart, above a picker for the time range. A
 * quote passes from the tile to its row, which fills its labels, works out the time axis and hands
 * the series to its chart view; the chart then picks candles, a dated line or an evenly spaced
 * line each time it paints. New quotes can be shown in place while their number and the requested
 * number stay the same. A picked range changes the header and is passed on through onRangeChange,
 * and the rows wait for new data.
 */
#include "StocksTile.h"

#include "look/Charts.h"
#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/NumberText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

bool isAppearanceChange(const QEvent* event)
{
    return event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
}

} // namespace

QString StockFormat::price(double value)
{
    // The digits come from the absolute value so that the sign can stand before the dollar sign:
    // -12.5 starts with "-$", not "$-".
    const QString digits = NumberText::grouped(std::abs(value), 2);
    return (value < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

// Range picker

StockRangePicker::StockRangePicker(StockRange selected, QWidget* parent)
    : SegmentedPicker(
          [] {
              // The titles follow the order of ranges(), which makes a segment's index also the
              // index of its range; selected() and picked() depend on that.
              QStringList titles;
              for (StockRange range : ranges())
                  titles << label(range);
              return titles;
          }(),
          int(std::find(ranges().begin(), ranges().end(), selected) - ranges().begin()),
          PaletteToken::markets, QStringLiteral("Chart timeframe"), parent)
{
}

StockRange StockRangePicker::selected() const
{
    // The index is valid as long as the range given to the constructor is listed in ranges(),
    // since pick() refuses indices outside the segments.
    return ranges()[std::size_t(selectedIndex())];
}

const std::array<StockRange, 5>& StockRangePicker::ranges()
{
    static const std::array<StockRange, 5> all = {
        StockRange::hour, StockRange::day, StockRange::week, StockRange::month, StockRange::year};
    return all;
}

QString StockRangePicker::label(StockRange range)
{
    switch (range) {
    case StockRange::hour:
        return QStringLiteral("1H");
    case StockRange::day:
        return QStringLiteral("1D");
    case StockRange::week:
        return QStringLiteral("1W");
    case StockRange::month:
        return QStringLiteral("1M");
    case StockRange::year:
        return QStringLiteral("1Y");
    }
    return {};
}

void StockRangePicker::picked(int index)
{
    if (onSelect)
        onSelect(ranges()[std::size_t(index)]);
}

// Chart

namespace {

// The usual distance between neighbours: the median, so that the newest point (often the
// minute that is still running) or a stretch without trades does not set it.
qint64 samplingStep(const std::vector<StockCandle>& candles)
{
    // Expects candles in time order. Equal dates give a gap of 0 and are left out, so duplicates
    // do not pull the median down.
    std::vector<qint64> gaps;
    for (std::size_t i = 1; i < candles.size(); ++i) {
        const qint64 d = candles[i - 1].date.secsTo(candles[i].date);
        if (d > 0)
            gaps.push_back(d);
    }
    // A step of 0 means that no spacing is known: lineRuns() then joins all points, and
    // candleShapes() spaces the bars evenly.
    if (gaps.empty())
        return 0;
    // Only the middle element has to be in its place, so a full sort is not needed. Gaps of 60,
    // 3600, 20 and 60 seconds give 60; with an even count the upper of the two middle values is
    // taken.
    std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
    return gaps[gaps.size() / 2];
}

// The end is exclusive, so a candle dated exactly at the session's close is left out. An axis
// without length is the exception: it arises when all dates are equal, and that single date must
// still count.
bool onAxis(const StockCandle& candle, const StockTimeAxis& axis)
{
    return candle.date.isValid() && candle.date >= axis.start &&
           (candle.date < axis.end || (axis.start == axis.end && candle.date == axis.end));
}

// A drawn candle (one bar, or neighbours merged into one) and the middle of its place.
struct Placed {
    StockCandle candle;
    qreal x = 0;
};

// Neighbours as one bar: the first open, the last close, the highest high, the lowest low.
StockCandle merged(const std::vector<StockCandle>& candles)
{
    // The list must not be empty and must be in drawing order, since the open comes from its first
    // entry and the close from its last.
    StockCandle m = candles.front();
    for (std::size_t j = 1; j < candles.size(); ++j) {
        m.high = std::max(m.high, candles[j].high);
        m.low = std::min(m.low, candles[j].low);
        m.close = candles[j].close;
    }
    return m;
}

} // namespace

StockChartView::StockChartView(std::vector<double> values, std::vector<StockCandle> candles,
                               StockChartStyle style, TintColor tint,
                               std::optional<StockTimeAxis> axis, QWidget* parent)
    : QWidget(parent), m_values(std::move(values)), m_candles(std::move(candles)), m_style(style),
      m_tint(tint), m_axis(std::move(axis))
{
}

void StockChartView::showSeries(std::vector<double> values, std::vector<StockCandle> candles,
                                TintColor tint, std::optional<StockTimeAxis> axis)
{
    // Compared before the moves below, which would leave the arguments without their contents. The
    // tint is compared by token and by resolved colour, so a difference in either one repaints.
    const bool same = values == m_values && candles == m_candles && axis == m_axis &&
                      tint.token() == m_tint.token() && tint.resolve() == m_tint.resolve();
    m_values = std::move(values);
    m_candles = std::move(candles);
    m_tint = tint;
    m_axis = std::move(axis);
    if (!same)
        update();
}

// Gives the hour and day charts an axis of real time. For the other ranges, or without a valid
// date, it returns nothing and the charts space their points evenly.
std::optional<StockTimeAxis> StockChartView::timeAxis(const std::vector<StockCandle>& candles,
                                                      const std::optional<StockSession>& session,
                                                      StockRange range)
{
    if (range != StockRange::hour && range != StockRange::day)
        return std::nullopt;
    std::vector<StockCandle> dated;
    for (const StockCandle& candle : candles) {
        if (candle.date.isValid())
            dated.push_back(candle);
    }
    if (dated.empty())
        return std::nullopt;
    // samplingStep() measures between neighbours and the axis is read from the first and last
    // entries, so the dates must ascend.
    std::sort(dated.begin(), dated.end(),
              [](const StockCandle& a, const StockCandle& b) { return a.date < b.date; });
    StockTimeAxis axis;
    // With a session the axis covers the whole trading day, even while it is running: for one from
    // 9:30 to 16:00, a chart whose last trade is at 12:45 fills half the width. A session that is
    // not in order falls through to the candles' own dates.
    if (range == StockRange::day && session && session->open.isValid() &&
        session->close.isValid() && session->open < session->close) {
        axis.start = session->open;
        axis.end = session->close;
        // Trades outside the session go before the step is measured, so their wider or irregular
        // spacing does not affect it. If none remain the step is 0, but the session's axis is
        // still returned.
        std::erase_if(dated, [&](const StockCandle& c) { return !onAxis(c, axis); });
        axis.step = samplingStep(dated);
        return axis;
    }
    axis.step = samplingStep(dated);
    // Minute bars from 10:00 to 10:59 give an axis from 10:00 to 11:00. Without the added step the
    // last bar would lie on the exclusive end and be dropped by onAxis().
    axis.start = dated.front().date;
    // The last bar gets its own width.
    axis.end = dated.back().date.addSecs(axis.step);
    return axis;
}

std::vector<std::vector<QPointF>> StockChartView::lineRuns(const std::vector<StockCandle>& candles,
                                                           const StockTimeAxis& axis,
                                                           const QSizeF& size)
{
    // Pointers into the caller's vector avoid copying candles; they are used only within this
    // call. Closes that are not finite are left out, as they would spoil the bounds and the
    // coordinates.
    std::vector<const StockCandle*> kept;
    for (const StockCandle& candle : candles) {
        if (onAxis(candle, axis) && std::isfinite(candle.close))
            kept.push_back(&candle);
    }
    if (kept.empty())
        return {};
    // Equal dates keep the order in which they were given, so the line passes through them the
    // same way on every paint.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const StockCandle* a, const StockCandle* b) { return a->date < b->date; });
    double low = kept.front()->close, high = low;
    for (const StockCandle* c : kept) {
        low = std::min(low, c->close);
        high = std::max(high, c->close);
    }
    const qreal w = size.width(), h = size.height();
    const qreal span = qreal(axis.start.secsTo(axis.end));
    // An axis without length places its points in the middle instead of dividing by zero.
    auto x = [&](const QDateTime& date) {
        return span > 0 ? qreal(axis.start.secsTo(date)) / span * w : w / 2;
    };
    // The scale runs downwards as widget coordinates do: between 90 and 110, a close of 105 lies a
    // quarter of the height from the top. A flat series runs through the middle.
    auto y = [&](double value) {
        return high > low ? (1 - (value - low) / (high - low)) * h : h / 2;
    };
    // A step and a half: the newest minute, still running, sits closer than a step; a
    // missing point leaves two steps.
    const qint64 longest = axis.step > 0 ? axis.step * 3 / 2 : 0;
    std::vector<std::vector<QPointF>> runs;
    const StockCandle* previous = nullptr;
    for (const StockCandle* c : kept) {
        // With a step of 60 seconds the limit is 90, so points 60 seconds apart are joined and
        // points 120 apart start a new run. The first point always opens a run, which makes back()
        // valid below.
        if (!previous || (longest > 0 && previous->date.secsTo(c->date) > longest))
            runs.emplace_back();
        runs.back().emplace_back(x(c->date), y(c->close));
        previous = c;
    }
    return runs;
}

// Works out the wick and body of each drawn bar. Nothing is returned for another chart style, for
// fewer than two candles on the axis or for prices without any spread; paintEvent() then goes on
// to the line.
std::optional<std::vector<StockChartView::Candle>>
StockChartView::candleShapes(const std::vector<StockCandle>& candles, StockChartStyle style,
                             const QSizeF& size, const std::optional<StockTimeAxis>& axis)
{
    if (style != StockChartStyle::candlestick)
        return std::nullopt;
    std::vector<StockCandle> drawn;
    for (const StockCandle& candle : candles) {
        if (!axis || onAxis(candle, *axis))
            drawn.push_back(candle);
    }
    if (axis)
        std::stable_sort(
            drawn.begin(), drawn.end(),
            [](const StockCandle& a, const StockCandle& b) { return a.date < b.date; });
    if (drawn.size() < 2)
        return std::nullopt;
    double high = drawn.front().high, low = drawn.front().low;
    for (const StockCandle& candle : drawn) {
        high = std::max(high, candle.high);
        low = std::min(low, candle.low);
    }
    // Written as a negation so that a bound that is not a number is refused as well.
    if (!(low < high))
        return std::nullopt;
    const qreal w = size.width(), h = size.height();
    // The margin keeps the extreme wicks off the edges. For prices from 100 to 200 the scale runs
    // from 92 to 208, so the highest price lies 8/116 of the height below the top.
    const double pad = (high - low) * 0.08;
    const double top = high + pad;
    const double span = std::max(top - (low - pad), 0.0001);
    auto y = [&](double price) { return (top - price) / span * h; };

    // Candles narrower than a few points would run together into a block of lines: neighbours
    // are merged (first open, last close, highest high, lowest low) until each has room.
    std::vector<Placed> placed;
    qreal slot = 0;
    // Without an axis, or with one that has no length, this is 0 and the bars are spaced by count
    // further down.
    const qreal seconds = axis ? qreal(axis->start.secsTo(axis->end)) : 0;
    if (axis && axis->step > 0 && seconds > 0 && w > 0) {
        // On the axis each bucket of time has its place, so an hour without trades stays an
        // empty stretch instead of closing up.
        const qreal perSecond = w / seconds;
        // The number of steps that share one bar. If a step is 1.5 points wide and the minimum
        // were 4, three steps would be merged and the bar's slot would be 4.5 points wide.
        const qint64 group = std::max<qint64>(
            1, qint64(std::ceil(minimumCandleStep / (qreal(axis->step) * perSecond))));
        const qint64 bucket = axis->step * group;
        slot = qreal(bucket) * perSecond;
        std::vector<StockCandle> pending;
        qint64 pendingIndex = -1;
        auto flush = [&] {
            if (pending.empty())
                return;
            placed.push_back({merged(pending), (qreal(pendingIndex) + 0.5) * slot});
            pending.clear();
        };
        for (const StockCandle& candle : drawn) {
            // Candles here are on the axis, so the index is not negative and cannot match the
            // initial -1. With buckets of 180 seconds, a candle 420 seconds after the start falls
            // in bucket 2 and is drawn at 2.5 slots.
            const qint64 index = axis->start.secsTo(candle.date) / bucket;
            // The candles are sorted by date, so a bucket's members follow one another and a new
            // index means that the previous bucket is complete.
            if (index != pendingIndex)
                flush();
            pendingIndex = index;
            pending.push_back(candle);
        }
        // The loop flushes a bucket only when the next one begins, so the last one is still
        // pending.
        flush();
    } else {
        // The same merging by count. If the minimum were 4, then 200 candles in 300 points would
        // go three to a bar, giving 67 bars of which the last holds two. A width below 1 counts as
        // 1, which avoids dividing by zero.
        const std::size_t group =
            std::max<std::size_t>(1, std::size_t(std::ceil(minimumCandleStep * qreal(drawn.size()) /
                                                           std::max(w, qreal(1)))));
        std::vector<StockCandle> bars;
        for (std::size_t i = 0; i < drawn.size(); i += group)
            bars.push_back(merged(std::vector<StockCandle>(
                drawn.begin() + std::ptrdiff_t(i),
                drawn.begin() + std::ptrdiff_t(std::min(drawn.size(), i + group)))));
        slot = w / qreal(bars.size());
        for (std::size_t i = 0; i < bars.size(); ++i)
            placed.push_back({bars[i], (qreal(i) + 0.5) * slot});
    }
    // The body takes 60 % of the slot within limits: a slot of 10 gives 6, a slot of 2 gives 1.5
    // and a slot of 20 gives 9.
    const qreal bodyWidth = std::min(std::max(slot * 0.6, 1.5), 9.0);
    std::vector<Candle> shapes;
    shapes.reserve(placed.size());
    for (const auto& [candle, x] : placed) {
        const qreal open = y(candle.open), close = y(candle.close);
        Candle shape;
        // A bar that closes where it opened counts as up.
        shape.up = candle.close >= candle.open;
        shape.wick = QLineF(x, y(candle.high), x, y(candle.low));
        // The smaller coordinate is the upper edge whichever way the price went. At least 1 point
        // of height keeps a bar with equal open and close visible.
        shape.body = QRectF(x - bodyWidth / 2, std::min(open, close), bodyWidth,
                            std::max(std::abs(open - close), qreal(1)));
        shapes.push_back(shape);
    }
    return shapes;
}

std::vector<std::vector<QPointF>> StockChartView::linePieces(const QSizeF& plot) const
{
    // Dated candles on an axis may yield several pieces with gaps between them; plain values carry
    // no dates and form a single one.
    if (m_axis && !m_candles.empty())
        return lineRuns(m_candles, *m_axis, plot);
    std::vector<QPointF> line = SparklineView::points(m_values, plot);
    // An empty line must not become a piece, because paintEvent() takes the first and last point
    // of each piece.
    if (line.empty())
        return {};
    return {std::move(line)};
}

bool StockChartView::isEmpty() const
{
    // A flat or single-valued line still has data: it draws nothing, but says nothing either.
    return m_candles.empty() && m_values.size() < 2;
}

void StockChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto shapes = candleShapes(m_candles, m_style, size(), m_axis)) {
        const QColor up = Palette::up(), down = Palette::down();
        for (const Candle& candle : *shapes) {
            const QColor color = candle.up ? up : down;
            painter.setPen(QPen(withAlpha(color, 0.7), 1));
            painter.drawLine(candle.wick);
            painter.fillRect(candle.body, color);
        }
        return;
    }
    // The end marker's halo (5 points) stays inside the view: the line leaves it room at the
    // right and above and below.
    constexpr qreal halo = 5;
    const bool marker = drawsEndPoint(m_style);
    // A view of 300 by 50 leaves a plot of 294 by 40. Moved down by 5 points later on, it spans 5
    // to 45, and a marker at its right edge reaches 299.
    const QSizeF plot = marker ? QSizeF(width() - halo - 1, height() - 2 * halo) : QSizeF(size());
    std::vector<std::vector<QPointF>> pieces = linePieces(plot);
    if (pieces.empty()) {
        if (!isEmpty())
            return;
        // Too small a row to say it in is left blank.
        const QFont font = Typography::body(9, QFont::Normal);
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(emptyText()) <= width() && metrics.height() <= height()) {
            painter.setFont(font);
            painter.setPen(Palette::textTertiary());
            painter.drawText(rect(), Qt::AlignCenter, emptyText());
        }
        return;
    }
    // The shift comes before anything is drawn, so the line, its filled area and the marker all
    // use the same coordinates.
    if (marker) {
        for (auto& piece : pieces)
            for (QPointF& point : piece)
                point.ry() += halo;
    }
    const QColor color = m_tint.resolve();
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto& piece : pieces) {
        if (piece.size() == 1) {
            // A price alone between gaps is a dot.
            painter.save();
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(piece.front(), 1.5, 1.5);
            painter.restore();
            continue;
        }
        // The area reaches down to the bottom of the view, not of the smaller plot, so the fill
        // leaves no strip under the line. Each piece is closed on its own, which keeps gaps
        // unfilled.
        QPainterPath area(QPointF(piece.front().x(), height()));
        for (const QPointF& point : piece)
            area.lineTo(point);
        area.lineTo(piece.back().x(), height());
        area.closeSubpath();
        painter.fillPath(area, withAlpha(color, 0.16));
        QPainterPath stroke(piece.front());
        for (std::size_t i = 1; i < piece.size(); ++i)
            stroke.lineTo(piece[i]);
        painter.drawPath(stroke);
    }
    if (marker) {
        // There is at least one piece here and each holds a point, so both calls of back() are
        // valid. The last point is the newest one on a dated line.
        const QPointF end = pieces.back().back();
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(color, 0.2));
        painter.drawEllipse(end, halo, halo);
        painter.setBrush(color);
        painter.drawEllipse(end, 2.5, 2.5);
    }
}

void StockChartView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (isAppearanceChange(event))
        update();
}

// Row

StockRowView::StockRowView(const StockQuote& quote, const StockChartConfig& chart, QWidget* parent)
    : QWidget(parent), m_chart(chart), m_priceFont(Typography::digits(13.5, QFont::DemiBold)),
      m_noPriceFont(Typography::body(11, QFont::Medium)),
      m_changeFont(Typography::digits(10, QFont::Medium)),
      m_noChangeFont(Typography::body(10, QFont::Normal))
{
    // The labels start without text and keep their alignment for good; setValues() fills them and
    // switches the fonts and colours of the price and the change.
    m_symbol = PaintedText(QString(), Typography::body(12.5, QFont::DemiBold),
                           PaletteToken::textPrimary, Qt::AlignLeft);
    m_name = PaintedText(QString(), Typography::body(9, QFont::Normal), PaletteToken::textTertiary,
                         Qt::AlignLeft);
    m_price = PaintedText(QString(), m_priceFont, PaletteToken::textPrimary, Qt::AlignRight);
    m_change = PaintedText(QString(), m_changeFont, PaletteToken::textTertiary, Qt::AlignRight);
    m_high = PaintedText(QString(), Typography::digits(8.5, QFont::Medium),
                         PaletteToken::textTertiary, Qt::AlignRight);
    // The chart must exist before setValues(), which passes the series to it.
    m_sparkline = new StockChartView({}, {}, chart.style, PaletteToken::up, std::nullopt, this);
    setValues(quote);
}

// Fills the labels and the chart but neither places the labels nor repaints them: resizeEvent()
// and showQuote() do the placing.
void StockRowView::setValues(const StockQuote& quote)
{
    const PaletteToken trend = quote.up ? PaletteToken::up : PaletteToken::down;
    m_symbol.text = quote.symbol;
    m_name.text = quote.name;
    std::vector<StockCandle> candles = quote.candles.value_or(std::vector<StockCandle>{});
    const auto axis = StockChartView::timeAxis(candles, quote.session, m_chart.range);
    // A row without a price or change says so, rather than showing a bare dash.
    auto missing = [](const QString& text) {
        const QString t = text.trimmed();
        return t.isEmpty() || t == QStringLiteral("—") || t == QLatin1String("N/A");
    };
    const bool priced = !missing(quote.price);
    // One of the two figures is enough to show the line, and both are then printed as they came.
    const bool changed = !missing(quote.change) || !missing(quote.percent);
    m_price.text = priced ? quote.price : noPriceText();
    m_price.font = priced ? m_priceFont : m_noPriceFont;
    m_price.color = priced ? PaletteToken::textPrimary : PaletteToken::textTertiary;
    if (changed) {
        m_change.text = quote.change + QStringLiteral("  ") + quote.percent;
        m_change.font = m_changeFont;
        m_change.color = trend;
    } else {
        // Without a price the second line stays blank, so the row does not report two missing
        // figures.
        m_change.text = priced ? noChangeText() : QString();
        m_change.font = m_noChangeFont;
        m_change.color = PaletteToken::textTertiary;
    }
    // The range's high is the drawn chart's: a day's session without its pre- and post-market
    // trades.
    std::optional<double> high;
    // This must come before the candles are moved into the chart below. The first candle on the
    // axis supplies the starting value, and without one the label is hidden.
    for (const StockCandle& candle : candles) {
        if (!axis || onAxis(candle, *axis))
            high = std::max(high.value_or(candle.high), candle.high);
    }
    m_high.visible = high.has_value();
    m_high.text = high ? StockRangePicker::label(m_chart.range) + QStringLiteral(" HI ") +
                             StockFormat::price(*high)
                       : QString();
    // The quote's own trend colours the line, not the direction of the series drawn.
    m_sparkline->showSeries(quote.spark, std::move(candles), trend, axis);
}

void StockRowView::showQuote(const StockQuote& quote)
{
    const PaintedText* labels[] = {&m_symbol, &m_name, &m_price, &m_change, &m_high};
    // Whole labels are copied, with their frames, so that the old and the new area can be compared
    // after the text and the layout have changed.
    std::vector<PaintedText> before;
    for (const PaintedText* label : labels)
        before.push_back(*label);
    setValues(quote);
    // The figures' column is as wide as its widest text, so the chart may move.
    placeLabels();
    // Only labels are gathered here; the chart asks for its own repaint in showSeries().
    QRegion changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += changedArea(before[i], *labels[i]).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
}

StockRowView::Frames StockRowView::frames(const QSizeF& size, qreal hS, qreal hN, qreal hP,
                                          qreal hC, qreal hH, qreal leftWidth, qreal rightWidth)
{
    const qreal W = size.width(), H = size.height();
    // A height of 0 for the high means that there is no such line, and its 1-point gap goes with
    // it.
    qreal right = hP + 1 + hC;
    if (hH > 0)
        right += 1 + hH;
    // Both columns start at the same top, set by the taller one. In a row of 64, columns of 27 and
    // 40 points give floor(24 / 2) = 12.
    const qreal block = std::max(hS + 1 + hN, right);
    // A block taller than the row (large text in the low sparkline rows) starts at the top,
    // so that only the empty space under its last line can reach past the row.
    const qreal top = std::max(std::floor((H - block) / 2), qreal(0));
    const bool wide = W > 560;
    qreal LW = wide ? 130 : 90;
    // The figures' column widens to its longest text, so a long price takes room from the chart.
    const qreal RW = std::max(wide ? qreal(140) : qreal(108), rightWidth);
    // A narrow row gives the left column's room to the chart first, then the chart goes: it
    // never runs under the figures.
    qreal chart = W - (LW + 8) - RW - 12;
    // At a width of 240 with 108 for the figures, the chart would get 240 - 98 - 108 - 12 = 22.
    // The left column gives up the missing 18, going from 90 to 72, and the chart gets exactly 40.
    // If the symbol needs 80, the column stops there, 32 is left and the chart is dropped.
    if (chart < 40) {
        LW = std::max(LW - (40 - chart), std::min(LW, std::max(leftWidth, qreal(48))));
        chart = W - (LW + 8) - RW - 12;
    }
    // With the chart gone, the left column takes what the figures leave: 240 - 108 - 8 = 124 in
    // that case.
    if (chart < 40)
        LW = std::max(W - RW - 8, qreal(0));
    Frames result;
    result.symbol = QRectF(0, top, LW, hS);
    result.name = QRectF(0, result.symbol.bottom() + 1, LW, hN);
    // The empty rectangle is the sign by which placeLabels() hides the chart.
    result.chart = chart < 40 ? QRectF() : QRectF(LW + 8, 3, chart, H - 6);
    result.price = QRectF(W - RW, top, RW, hP);
    result.change = QRectF(W - RW, result.price.bottom() + 1, RW, hC);
    result.high = QRectF(W - RW, result.change.bottom() + 1, RW, hH);
    return result;
}

void StockRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLabels();
}

void StockRowView::placeLabels()
{
    // Of the left column only the symbol's width is passed on, so a long name does not keep the
    // column wide at the chart's expense.
    const Frames parts =
        frames(size(), m_symbol.naturalHeight(), m_name.naturalHeight(), m_price.naturalHeight(),
               m_change.naturalHeight(), m_high.visible ? m_high.naturalHeight() : 0,
               m_symbol.naturalWidth(),
               std::max({m_price.naturalWidth(), m_change.naturalWidth(),
                         m_high.visible ? m_high.naturalWidth() : qreal(0)}));
    m_symbol.frame = parts.symbol;
    m_name.frame = parts.name;
    m_price.frame = parts.price;
    m_change.frame = parts.change;
    m_high.frame = parts.high;
    // Set on each placement, so the chart comes back once the row is wide enough again.
    m_sparkline->setVisible(!parts.chart.isEmpty());
    if (!parts.chart.isEmpty())
        m_sparkline->setGeometry(pixelRect(parts.chart));
}

void StockRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const PaintedText* label : {&m_symbol, &m_name, &m_price, &m_change, &m_high})
        label->paint(painter);
}

// Tile

StocksTile::StocksTile(const std::vector<StockQuote>& quotes, int requested,
                       const StockChartConfig& chart, std::function<void(StockRange)> onRangeChange,
                       QWidget* parent)
    : TileView(WidgetKind::stocks, QStringLiteral("Markets"),
               QStringLiteral("chart.line.uptrend.xyaxis"),
               trailingFor(int(quotes.size()), requested, chart.range), PaletteToken::markets,
               TileMetrics::stocksHeight(int(quotes.size()), chart.style), parent),
      onRangeChange(std::move(onRangeChange)), m_chart(chart), m_quoteCount(int(quotes.size())),
      m_requested(requested)
{
    for (const StockQuote& quote : quotes)
        m_rows.push_back(new StockRowView(quote, chart, this));
    // Counting from 1 gives one line fewer than rows, and none for an empty list, where size() - 1
    // would wrap around.
    for (std::size_t i = 1; i < quotes.size(); ++i)
        m_separators.push_back(new HairlineView(this));
    m_rangePicker = new StockRangePicker(chart.range, this);
    // The picker is a child of the tile, so it never calls back into a discarded tile.
    m_rangePicker->onSelect = [this](StockRange range) { rangeChanged(range); };
}

bool StocksTile::showQuotes(const std::vector<StockQuote>& quotes, int requested)
{
    // The number of rows and the tile's height are settled at construction, and the header names
    // both counts, so other numbers are refused before any row is touched.
    if (quotes.size() != m_rows.size() || requested != m_requested)
        return false;
    for (std::size_t i = 0; i < quotes.size(); ++i)
        m_rows[i]->showQuote(quotes[i]);
    return true;
}

QString StocksTile::trailingFor(int quoteCount, int requested, StockRange range)
{
    const QString label = StockRangePicker::label(range);
    // Three quotes out of five requested read "3 of 5 · 1D"; a full list reads "1D · delayed".
    if (quoteCount < requested)
        return QString::number(quoteCount) + QStringLiteral(" of ") + QString::number(requested) +
               QStringLiteral(" · ") + label;
    return label + QStringLiteral(" · delayed");
}

qreal StocksTile::rowHeight(StockChartStyle style)
{
    switch (style) {
    case StockChartStyle::candlestick:
        return 64;
    case StockChartStyle::line:
        return 56;
    case StockChartStyle::sparkline:
        return 50;
    }
    return 64;
}

// m_chart keeps its old range, which still matches the charts on show.
void StocksTile::rangeChanged(StockRange range)
{
    // The rows keep their charts until the reloaded quotes rebuild the tile.
    setTrailing(trailingFor(m_quoteCount, m_requested, range));
    if (onRangeChange)
        onRangeChange(range);
}

void StocksTile::layoutContent(QRect rect)
{
    const QRectF c = rect;
    // A tile made taller by its row on the board lets its charts grow (to 1.75 times the
    // row's own height) and centres what is left above the picker.
    const qreal n = qreal(m_rows.size());
    const qreal base = rowHeight(m_chart.style);
    // The height beyond what the tile asked for, or 0 when it got no more.
    const qreal extra = std::max(height() - fixedHeight(), qreal(0));
    qreal h = base, y = c.top();
    if (n > 0 && extra > 0) {
        // Three rows of 56 with 60 points to spare grow by 20 each and use it all. With 150 to
        // spare the growth stops at 42 each, and half of the remaining 24 goes above the first
        // row.
        h = base + std::min(extra / n, base * 0.75);
        y += (extra - n * (h - base)) / 2;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setGeometry(pixelRect(QRectF(c.left(), y, c.width(), h)));
        y += h;
        // A separator follows each row but the last and takes 1 point, which moves the next row
        // down.
        if (i < m_separators.size()) {
            m_separators[i]->setGeometry(pixelRect(QRectF(c.left(), y, c.width(), 1)));
            y += 1;
        }
    }
    const qreal w = std::min(c.width(), qreal(230));
    // The picker hangs from the bottom edge, independent of where the rows end, and is centred at
    // no more than 230 points wide.
    m_rangePicker->setGeometry(pixelRect(QRectF(c.center().x() - w / 2, c.bottom() - 26, w, 26)));
}

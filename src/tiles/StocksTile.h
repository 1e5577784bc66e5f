#pragma once

#include "look/TileView.h"
#include "look/TintColor.h"
#include "model/StockTypes.h"
#include "tiles/PaintedText.h"
#include "tiles/SegmentedPicker.h"
#include "tiles/TileRichText.h"

#include <QLineF>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class HairlineView;

// The price text of the markets tile: "$1,234.50", "-$3.00"; the same on every machine.
namespace StockFormat {
QString price(double value);
} // namespace StockFormat

// The time-frame control of the markets tile: 1H, 1D, 1W, 1M, 1Y.
class StockRangePicker : public SegmentedPicker {
    Q_OBJECT
public:
    explicit StockRangePicker(StockRange selected, QWidget* parent = nullptr);

    // Told of a pick of another range; nothing happens while it is empty.
    std::function<void(StockRange)> onSelect;
    StockRange selected() const;

    static const std::array<StockRange, 5>& ranges();
    // The short label of a range: "1D".
    static QString label(StockRange range);

protected:
    void picked(int index) override;
};

// Where a short range's chart puts its points in time: from the session's opening bell to its
// close, or over the span of the points when the provider named no session.
struct StockTimeAxis {
    QDateTime start;
    QDateTime end;
    qint64 step = 0; // seconds between two points in a run without gaps; 0 for one point

    bool operator==(const StockTimeAxis&) const = default;
};

// The drawn chart of one quote: candles, or the line of its prices (with an end point in
// the line style). A day's or an hour's chart is drawn on a time axis, where a missing point
// is a gap; longer ranges, whose nights and weekends hold no trading, point by point.
class StockChartView : public QWidget {
    Q_OBJECT
public:
    StockChartView(std::vector<double> values, std::vector<StockCandle> candles,
                   StockChartStyle style, TintColor tint,
                   std::optional<StockTimeAxis> axis = std::nullopt, QWidget* parent = nullptr);

    const std::vector<double>& values() const { return m_values; }
    const std::vector<StockCandle>& candles() const { return m_candles; }
    StockChartStyle style() const { return m_style; }
    const std::optional<StockTimeAxis>& axis() const { return m_axis; }
    // Draws new prices again; nothing is painted when they are the ones shown. A new price
    // rescales the line or the candles, so the chart is drawn whole.
    void showSeries(std::vector<double> values, std::vector<StockCandle> candles, TintColor tint,
                    std::optional<StockTimeAxis> axis);

    struct Candle {
        QLineF wick;
        QRectF body;
        bool up = true;
    };
    // The width one drawn candle gets at least; more candles than fit are merged.
    static constexpr qreal minimumCandleStep = 4;
    // The time axis of a range's candles: none for week, month and year, and none without
    // candles. A day's chart spans its session when there is one.
    static std::optional<StockTimeAxis> timeAxis(const std::vector<StockCandle>& candles,
                                                 const std::optional<StockSession>& session,
                                                 StockRange range);
    // The candles as drawn in a view of the size, in their place on the axis when one is
    // given, else side by side; none when the style is not candlestick, fewer than two
    // candles lie on the axis or they span no price (the line is drawn instead).
    static std::optional<std::vector<Candle>>
    candleShapes(const std::vector<StockCandle>& candles, StockChartStyle style, const QSizeF& size,
                 const std::optional<StockTimeAxis>& axis = std::nullopt);
    // The line through the closes on the axis, in pieces: a piece ends where the next point
    // is further than one step away (the provider had no trade there), and a point alone
    // between gaps is a piece of one. Points off the axis (before the bell, after the close)
    // are left out and never widen it. A flat day lies across the middle.
    static std::vector<std::vector<QPointF>> lineRuns(const std::vector<StockCandle>& candles,
                                                      const StockTimeAxis& axis,
                                                      const QSizeF& size);
    // Whether the line chart ends in a marker.
    static bool drawsEndPoint(StockChartStyle style) { return style == StockChartStyle::line; }
    // Whether the quote brought no chart at all (no candles, fewer than two prices), so that
    // the chart says so instead.
    bool isEmpty() const;
    static QString emptyText() { return QStringLiteral("No chart data"); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The line's pieces in a plot of the size: on the axis, or the values point by point.
    std::vector<std::vector<QPointF>> linePieces(const QSizeF& plot) const;

    std::vector<double> m_values;
    std::vector<StockCandle> m_candles;
    StockChartStyle m_style;
    TintColor m_tint;
    std::optional<StockTimeAxis> m_axis;
};

// One quote: symbol and name at the left, the chart in the middle, price, change and the
// range's high at the right. A click on it lands on the tile.
class StockRowView : public QWidget {
    Q_OBJECT
public:
    StockRowView(const StockQuote& quote, const StockChartConfig& chart, QWidget* parent = nullptr);

    const StockChartConfig& chart() const { return m_chart; }
    const PaintedText& symbolLabel() const { return m_symbol; }
    const PaintedText& nameLabel() const { return m_name; }
    const PaintedText& priceLabel() const { return m_price; }
    const PaintedText& changeLabel() const { return m_change; }
    const PaintedText& highLabel() const { return m_high; }
    StockChartView* sparkline() const { return m_sparkline; }
    // Shows a new quote, repainting only the texts that changed and the chart when its prices
    // did.
    void showQuote(const StockQuote& quote);

    // What the price and change lines say when the quote has no price or no change.
    static QString noPriceText() { return QStringLiteral("No price yet"); }
    static QString noChangeText() { return QStringLiteral("No change yet"); }

    struct Frames {
        QRectF symbol, name, chart, price, change, high;
    };
    // The parts in a row of the size, from the labels' natural heights (hH 0 when the high
    // label is hidden), the symbol's width and the widest of the figures on the right. The
    // chart is empty in a row too narrow for it.
    static Frames frames(const QSizeF& size, qreal hS, qreal hN, qreal hP, qreal hC, qreal hH,
                         qreal leftWidth = 0, qreal rightWidth = 0);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setValues(const StockQuote& quote);
    void placeLabels();

    StockChartConfig m_chart;
    // The figures and the words for their absence, in the fonts of the row's text size.
    QFont m_priceFont, m_noPriceFont, m_changeFont, m_noChangeFont;
    PaintedText m_symbol, m_name, m_price, m_change, m_high;
    StockChartView* m_sparkline = nullptr;
};

// The last quotes of a markets widget, one row each, with the range picker below them.
class StocksTile final : public TileView {
    Q_OBJECT
public:
    // requested: how many symbols the widget asked for.
    StocksTile(const std::vector<StockQuote>& quotes, int requested, const StockChartConfig& chart,
               std::function<void(StockRange)> onRangeChange = {}, QWidget* parent = nullptr);

    // Told of a pick of another range, after the header shows it.
    std::function<void(StockRange)> onRangeChange;

    // Shows new quotes in place, each row repainting only what changed and nothing for the
    // same values; false, changing nothing, for another number of quotes or of requested
    // symbols, which changes the tile's height or its header.
    bool showQuotes(const std::vector<StockQuote>& quotes, int requested);

    const std::vector<StockRowView*>& rows() const { return m_rows; }
    const std::vector<HairlineView*>& separators() const { return m_separators; }
    StockRangePicker* rangePicker() const { return m_rangePicker; }
    const StockChartConfig& chart() const { return m_chart; }
    int quoteCount() const { return m_quoteCount; }
    int requested() const { return m_requested; }

    // "3 of 4 · 1D" while quotes are missing, else "1D · delayed".
    static QString trailingFor(int quoteCount, int requested, StockRange range);
    // A row's height in a chart style: 64, 56 or 50.
    static qreal rowHeight(StockChartStyle style);

protected:
    bool fillsTallerCard() const override { return true; }
    void layoutContent(QRect rect) override;

private:
    void rangeChanged(StockRange range);

    StockChartConfig m_chart;
    int m_quoteCount;
    int m_requested;
    std::vector<StockRowView*> m_rows;
    std::vector<HairlineView*> m_separators;
    StockRangePicker* m_rangePicker = nullptr;
};

#pragma once

#include "model/CryptoTypes.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <optional>
#include <vector>

// The candle chart of the crypto tile on its own dark panel: a faint grid, the candles, volume
// bars under them, a dashed line at the last price with a price tag, and the times of the
// first and last candle. Its colours are fixed, the same in light and dark appearance.
class CryptoChartView : public QWidget {
    Q_OBJECT
public:
    explicit CryptoChartView(const CryptoSnapshot& snapshot, QWidget* parent = nullptr);

    const std::vector<CryptoCandle>& candles() const { return m_candles; }
    double price() const { return m_price; }
    bool isPositive() const { return m_positive; }

    // Takes a new snapshot of the pair: only the candles, bars, price line and tag, and times
    // that moved are painted again (nothing when none did); the whole panel when the scale or
    // the candles' places change.
    void showSnapshot(const CryptoSnapshot& snapshot);

    static QColor upColor();
    static QColor downColor();

    struct Candle {
        QLineF wick;
        QRectF body;
        QRectF volume; // empty when no bar is drawn
        bool up = true;
    };
    // Everything the chart draws in a view of the size, positions only.
    struct Geometry {
        QRectF plot;
        QRectF volumeBand;
        double top = 0;  // the price at the plot's top edge
        double span = 0; // the prices the plot's height covers
        qreal slot = 0;
        qreal bodyWidth = 0;
        std::vector<Candle> candles;
        qreal priceY = 0;
        QRectF tag;
        QPointF firstTime, lastTime; // top left of the time labels
    };
    // None without candles (the panel then reads "NO DATA").
    static std::optional<Geometry> chartGeometry(const std::vector<CryptoCandle>& candles,
                                                 double price, const QSizeF& size);
    static QRectF plotRect(const QSizeF& size, qreal tagWidth = 80);

    // The tag's and the time labels' texts and fonts.
    static QFont tagFont();
    static QFont timeFont();
    static QString timeText(const QDateTime& date);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe(const CryptoSnapshot& snapshot);
    // Where the drawing of `before` and the drawing now differ, the geometries being of the
    // view's size; none when they cannot be told apart part by part.
    std::optional<QRegion> changedParts(const std::optional<Geometry>& before,
                                        const std::vector<CryptoCandle>& candlesBefore,
                                        double priceBefore, bool positiveBefore) const;
    void drawGrid(QPainter& painter, const QRectF& plot) const;
    void drawVolume(QPainter& painter, const Geometry& geometry) const;
    void drawPriceLine(QPainter& painter, const Geometry& geometry) const;
    void drawTimeLabels(QPainter& painter, const Geometry& geometry) const;
    void drawCentered(QPainter& painter, const QString& text, const QColor& color) const;

    std::vector<CryptoCandle> m_candles;
    double m_price;
    bool m_positive;
};

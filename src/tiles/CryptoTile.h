#pragma once

#include "look/TileView.h"
#include "model/CryptoTypes.h"
#include "tiles/PaintedText.h"
#include "tiles/SegmentedPicker.h"
#include "tiles/TileRichText.h"

#include <array>
#include <functional>
#include <optional>

class CryptoChartView;
class CryptoWatchlistView;

// The traded pair and the coin's name on a tinted capsule. Clicks on it land on the tile.
class CryptoCoinPill : public QWidget {
    Q_OBJECT
public:
    CryptoCoinPill(const QString& symbol, const QString& name, QWidget* parent = nullptr);

    const PaintedText& pairLabel() const { return m_pair; }
    const PaintedText& nameLabel() const { return m_name; }
    // The width the pill asks for: both texts with their margins, kept within 300...380.
    qreal preferredWidth() const;
    // The height it asks for: the pair's line with 8 points above and below, at least 36.
    qreal preferredHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PaintedText m_pair, m_name;
};

// The time-range control of the crypto tile: 1H, 12H, 1D, 1W, 1M, 1Y.
class CryptoRangePicker : public SegmentedPicker {
    Q_OBJECT
public:
    explicit CryptoRangePicker(CryptoRange selected, QWidget* parent = nullptr);

    // Told of a pick of another range; nothing happens while it is empty.
    std::function<void(CryptoRange)> onSelect;
    CryptoRange selected() const;

    static const std::array<CryptoRange, 6>& ranges();

protected:
    void picked(int index) override;
};

// The market snapshot of one coin: pair pill, last price, open and change of the range, the
// candle chart, four figures, the range picker and, from 760 points of content width, a
// watchlist column at the right.
class CryptoTile final : public TileView {
    Q_OBJECT
public:
    CryptoTile(const CryptoSnapshot& snapshot, const CryptoConfig& config,
               std::function<void(CryptoRange)> onRangeChange = {}, QWidget* parent = nullptr);

    // Shows a new snapshot of the same coin and watched coins in place: only the texts, the
    // parts of the chart and the watchlist rows whose values changed are painted again, and
    // nothing for the same values. False, changing nothing, for another coin or other watched
    // coins, which need a tile of their own.
    bool showSnapshot(const CryptoSnapshot& snapshot);

    // Told the symbol of a clicked watchlist row.
    std::function<void(const QString&)> onSelectCoin;
    // Told of a pick of another range, after the header shows it.
    std::function<void(CryptoRange)> onRangeChange;

    CryptoCoinPill* coinPill() const { return m_coinPill; }
    CryptoRangePicker* rangePicker() const { return m_rangePicker; }
    const PaintedText& priceLabel() const { return m_price; }
    const TileRichText& openLabel() const { return m_open; }
    const TileRichText& changeLabel() const { return m_change; }
    QString changeToolTip() const { return m_changeToolTip; }
    CryptoChartView* chart() const { return m_chart; }
    struct Stat {
        PaintedText value, caption;
        QFont font; // the value's, before it is fitted to a narrow column
    };
    const std::array<Stat, 4>& stats() const { return m_stats; }
    CryptoWatchlistView* watchlist() const { return m_watchlist; }

    // The heights and widths the layout works from.
    struct Measures {
        qreal pillWidth = 300;
        qreal pillHeight = 36;
        qreal price = 0, open = 0, change = 0;
        qreal statValue = 0, statCaption = 0;
        qreal statWidth = 0; // the widest figure; 0: any width will do
    };
    struct Layout {
        QRectF mainColumn;
        QRectF pill, price, open, change, chart, picker;
        bool changeRightAligned = false;
        std::array<QRectF, 4> values, captions;
        std::optional<QRectF> watchlist; // none: hidden
    };
    static Layout layout(const QRectF& content, const Measures& measures);

    // "12H · 5m · Kraken".
    static QString trailingFor(CryptoRange range, CryptoInterval interval);

protected:
    bool fillsTallerCard() const override { return true; }
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    static TileRichText openText(double open);
    static TileRichText changeText(CryptoRange range, bool positive, double percent, double change);
    void rangePicked(CryptoRange range);
    void setValues(const CryptoSnapshot& snapshot);
    // The watchlist's rows: the snapshot's, or the tile's own coin alone.
    std::vector<CryptoWatchQuote> watchItems(const CryptoSnapshot& snapshot) const;

    QString m_symbol, m_coinName;

    CryptoCoinPill* m_coinPill = nullptr;
    CryptoRangePicker* m_rangePicker = nullptr;
    PaintedText m_price;
    TileRichText m_open, m_change;
    TileRichText m_changeFull; // with its caption, which a narrow tile leaves out
    QString m_changeToolTip;
    CryptoChartView* m_chart = nullptr;
    std::array<Stat, 4> m_stats;
    CryptoWatchlistView* m_watchlist = nullptr;
};

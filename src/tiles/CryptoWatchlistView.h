#pragma once

#include "model/CryptoTypes.h"
#include "tiles/LinkRowView.h"
#include "tiles/PaintedText.h"
#include "tiles/TileRichText.h"

#include <functional>
#include <vector>

class HairlineView;

// One watched coin: symbol and name at the left, last price and 24-hour change at the right.
// The tile's own coin is marked; a click asks for the row's coin.
class CryptoWatchRowView : public ClickableRow {
    Q_OBJECT
public:
    CryptoWatchRowView(const CryptoWatchQuote& item, bool selected, QWidget* parent = nullptr);

    // Run by a click released inside the row and by the accessible press.
    std::function<void()> onClick;

    const CryptoWatchQuote& item() const { return m_item; }
    bool isSelected() const { return m_selected; }
    const PaintedText& symbolLabel() const { return m_symbol; }
    const PaintedText& nameLabel() const { return m_name; }
    const PaintedText& priceLabel() const { return m_price; }
    const PaintedText& percentLabel() const { return m_percent; }

    // Runs onClick when set; reports success either way.
    bool accessibilityPerformPress() override;
    // Shows new figures of the row's coin, repainting only the texts that changed.
    void showItem(const CryptoWatchQuote& item);

    struct Frames {
        QRectF symbol, name, price, percent;
    };
    static Frames frames(const QSizeF& size, qreal hS, qreal hN, qreal hP, qreal hC);
    // The marked or hovered card, and the selection bar at the left edge.
    static QRectF cardRect(const QSizeF& size);
    static QRectF barRect(const QSizeF& size);

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setValues(const CryptoWatchQuote& item);
    void placeLabels();

    CryptoWatchQuote m_item;
    bool m_selected;
    // A price and the words for none, in the fonts of the row's text size.
    QFont m_priceFont, m_noPriceFont;
    PaintedText m_symbol, m_name, m_price, m_percent;
};

// The right-hand column of a wide crypto tile: "WATCHLIST" and "24H" over one row per coin,
// with a hairline along its left edge. It does not scroll.
class CryptoWatchlistView : public QWidget {
    Q_OBJECT
public:
    CryptoWatchlistView(const std::vector<CryptoWatchQuote>& items, const QString& selectedSymbol,
                        QWidget* parent = nullptr);

    // Told the symbol of a clicked row, the selected one included.
    std::function<void(const QString&)> onSelect;

    const std::vector<CryptoWatchQuote>& items() const { return m_items; }
    const std::vector<CryptoWatchRowView*>& rows() const { return m_rows; }
    // Shows new figures of the same coins in the same order, each row repainting only what
    // changed; false, changing nothing, for other coins.
    bool showItems(const std::vector<CryptoWatchQuote>& items);
    const PaintedText& header() const { return m_header; }
    const PaintedText& period() const { return m_period; }
    HairlineView* hairline() const { return m_hairline; }

    struct Layout {
        QRectF header, period, hairline;
        std::vector<QRectF> rows;
    };
    static Layout layout(const QSizeF& size, qreal headerHeight, std::size_t rowCount);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<CryptoWatchQuote> m_items;
    std::vector<CryptoWatchRowView*> m_rows;
    PaintedText m_header, m_period;
    HairlineView* m_hairline = nullptr;
};

/*
 * Shows a column of watched coins, each coin in its own child row widget, and keeps the figures
 * current without rebuilding the rows. The column makes its rows once, in the constructor, and new
 * figures then pass from showItems to each row, which rewrites its texts, places them again and
 * repaints the areas that differ. Clicks travel the other way: a row runs onClick, which the
 * column has set to pass the row's symbol to onSelect. The geometry comes from static functions of
 * sizes and counts, and the resize handlers apply it.
 */
#include "CryptoWatchlistView.h"

#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "tiles/CryptoFormat.h"
#include "tiles/NumberText.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

const QString emDash = QStringLiteral("—");

} // namespace

// The symbol is set here and nowhere else, since a row keeps its coin for life. The other three
// texts start empty and get their contents from setValues. Frames are first set by the resize
// event.
CryptoWatchRowView::CryptoWatchRowView(const CryptoWatchQuote& item, bool selected, QWidget* parent)
    : ClickableRow(true, true, QAccessible::Button, parent), m_item(item), m_selected(selected),
      m_priceFont(Typography::digits(13, QFont::Medium)),
      m_noPriceFont(Typography::body(11, QFont::Medium))
{
    m_symbol = PaintedText(item.symbol, Typography::body(13, QFont::DemiBold),
                           PaletteToken::textPrimary, Qt::AlignLeft);
    m_name = PaintedText(QString(), Typography::body(10, QFont::Normal), PaletteToken::textTertiary,
                         Qt::AlignLeft);
    m_price = PaintedText(QString(), m_priceFont, PaletteToken::textPrimary, Qt::AlignRight);
    m_percent = PaintedText(QString(), Typography::digits(11, QFont::Medium),
                            PaletteToken::textTertiary, Qt::AlignRight);
    setAccessibleName(QStringLiteral("Show ") + item.symbol + QStringLiteral(" chart"));
    setValues(item);
}

// Changes texts, fonts and colours only. It neither places nor repaints, so a caller on a visible
// row must do both, as showItem does.
void CryptoWatchRowView::setValues(const CryptoWatchQuote& item)
{
    m_item = item;
    const bool priced = item.price > 0;
    m_name.text = item.name;
    // A row without a price says so, rather than showing a bare dash.
    m_price.text = priced ? CryptoFormat::price(item.price, true) : QStringLiteral("No price");
    m_price.font = priced ? m_priceFont : m_noPriceFont;
    m_price.color = priced ? PaletteToken::textPrimary : PaletteToken::textTertiary;
    // The percentage is judged apart from the price, so a row reading "No price" can still show
    // one. A change of exactly zero takes the up colour. With a price but no percentage a dash
    // fills the place; with neither it stays empty beside the words.
    if (item.percent24h) {
        m_percent.text = NumberText::signedFixed(*item.percent24h, 2) + QLatin1Char('%');
        m_percent.color = *item.percent24h >= 0 ? PaletteToken::up : PaletteToken::down;
    } else {
        m_percent.text = priced ? emDash : QString();
        m_percent.color = PaletteToken::textTertiary;
    }
    setAccessibleDescription(priced ? CryptoFormat::price(item.price, true)
                                    : QStringLiteral("Unavailable"));
}

void CryptoWatchRowView::showItem(const CryptoWatchQuote& item)
{
    // Copies of the labels as last painted, taken before setValues overwrites them. The new ones
    // must be placed before the comparison, because switching between the price and no-price fonts
    // can change a text's height and so its frame.
    const PaintedText name = m_name, price = m_price, percent = m_percent;
    setValues(item);
    placeLabels();
    QRegion changed;
    // Rounding outwards to whole pixels keeps the edges of a text with a fractional frame inside
    // the repainted region.
    changed += changedArea(name, m_name).toAlignedRect();
    changed += changedArea(price, m_price).toAlignedRect();
    changed += changedArea(percent, m_percent).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
}

bool CryptoWatchRowView::accessibilityPerformPress()
{
    activate();
    return true;
}

void CryptoWatchRowView::activate()
{
    if (onClick)
        onClick();
}

// Both stacks start at one top, which centres the taller of them. With heights 16 and 12 at the
// left, 16 and 14 at the right and a row of 300 by 40, the stacks are 29 and 31 high, so top is
// floor(4.5) = 4. The right column is 300 * 0.42 = 126 wide and runs from 158 to 284; its width
// stops growing at 170.
CryptoWatchRowView::Frames CryptoWatchRowView::frames(const QSizeF& size, qreal hS, qreal hN,
                                                      qreal hP, qreal hC)
{
    const qreal W = size.width(), H = size.height();
    const qreal top = std::floor((H - std::max(hS + 1 + hN, hP + 1 + hC)) / 2);
    const qreal RW = std::min(W * 0.42, qreal(170));
    Frames result;
    result.symbol = QRectF(16, top, 100, hS);
    result.name = QRectF(16, result.symbol.bottom() + 1, 120, hN);
    result.price = QRectF(W - RW - 16, top, RW, hP);
    result.percent = QRectF(W - RW - 16, result.price.bottom() + 1, RW, hC);
    return result;
}

// The inset of 3 at the left leaves room for the selection bar, which ends at 2.5. The 2 above and
// below put 4 points between the cards of neighbouring rows.
QRectF CryptoWatchRowView::cardRect(const QSizeF& size)
{
    return QRectF(QPointF(0, 0), size).adjusted(3, 2, -3, -2);
}

QRectF CryptoWatchRowView::barRect(const QSizeF& size)
{
    return {0, 7, 2.5, size.height() - 14};
}

void CryptoWatchRowView::resizeEvent(QResizeEvent* event)
{
    ClickableRow::resizeEvent(event);
    placeLabels();
}

// Works from the measured text heights, so it has to run after a change of font as well as after a
// resize.
void CryptoWatchRowView::placeLabels()
{
    const Frames parts = frames(size(), m_symbol.naturalHeight(), m_name.naturalHeight(),
                                m_price.naturalHeight(), m_percent.naturalHeight());
    m_symbol.frame = parts.symbol;
    m_name.frame = parts.name;
    m_price.frame = parts.price;
    m_percent.frame = parts.percent;
}

void CryptoWatchRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect(size());
    QPainterPath path;
    path.addRoundedRect(card, 9, 9);
    // Selection wins over hovering: the marked row looks the same with the pointer on it.
    if (m_selected) {
        const QColor accent = Palette::crypto();
        painter.fillPath(path, withAlpha(accent, 0.13));
        painter.setPen(QPen(withAlpha(accent, 0.32), 1));
        painter.drawPath(path);
        QPainterPath bar;
        bar.addRoundedRect(barRect(size()), 1.25, 1.25);
        painter.fillPath(bar, accent);
    } else if (isHovering()) {
        painter.fillPath(path, withAlpha(Palette::textPrimary(), 0.055));
        painter.setPen(QPen(Palette::hairline(), 1));
        painter.drawPath(path);
    }
    for (const PaintedText* label : {&m_symbol, &m_name, &m_price, &m_percent})
        label->paint(painter);
}

CryptoWatchlistView::CryptoWatchlistView(const std::vector<CryptoWatchQuote>& items,
                                         const QString& selectedSymbol, QWidget* parent)
    : QWidget(parent), m_items(items)
{
    m_header = PaintedText(QStringLiteral("WATCHLIST"), Typography::body(10, QFont::DemiBold),
                           PaletteToken::textTertiary, Qt::AlignLeft);
    m_period = PaintedText(QStringLiteral("24H"), Typography::body(10, QFont::DemiBold),
                           PaletteToken::textTertiary, Qt::AlignRight);
    m_hairline = new HairlineView(this);
    // Rows are made in the order of m_items, and showItems and resizeEvent pair them by index, so
    // the two lists must keep the same length and order.
    for (const CryptoWatchQuote& item : m_items) {
        auto* row = new CryptoWatchRowView(item, item.symbol == selectedSymbol, this);
        // The rows are children, so they never call into a discarded list. The selected row
        // asks for its coin again like any other.
        const QString symbol = item.symbol;
        // The symbol is a copy of its own because item refers into m_items, which showItems
        // assigns over. onSelect is read at the click, so it may be set after construction.
        row->onClick = [this, symbol] {
            if (onSelect)
                onSelect(symbol);
        };
        m_rows.push_back(row);
    }
}

bool CryptoWatchlistView::showItems(const std::vector<CryptoWatchQuote>& items)
{
    // This form of std::equal also compares the lengths, which keeps items[i] below in range. The
    // same coins in another order count as different.
    const bool sameCoins = std::equal(
        items.begin(), items.end(), m_items.begin(), m_items.end(),
        [](const CryptoWatchQuote& a, const CryptoWatchQuote& b) { return a.symbol == b.symbol; });
    if (!sameCoins)
        return false;
    m_items = items;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->showItem(items[i]);
    return true;
}

CryptoWatchlistView::Layout CryptoWatchlistView::layout(const QSizeF& size, qreal headerHeight,
                                                        std::size_t rowCount)
{
    const qreal W = size.width(), H = size.height();
    Layout result;
    result.header = QRectF(14, 0, W - 28, headerHeight);
    result.period = QRectF(W - 14 - 36, 0, 36, headerHeight);
    result.hairline = QRectF(0, 0, 1, H);
    if (rowCount == 0)
        return result;
    // Rows share the height left under the header, within 24 to 40 each. In a column 300 high with
    // a header of 12, y0 is 26: 5 rows would get 54 and are held to 40, 10 rows get 27, and 12
    // rows would get 22.5 and are raised to 24, so the last ends at 314, below the column.
    const qreal y0 = std::max(headerHeight + 6, qreal(26));
    const qreal rowHeight =
        std::clamp((H - y0 - 4) / qreal(std::max<std::size_t>(rowCount, 1)), qreal(24), qreal(40));
    for (std::size_t i = 0; i < rowCount; ++i)
        result.rows.emplace_back(0, y0 + qreal(i) * rowHeight, W, rowHeight);
    return result;
}

void CryptoWatchlistView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const qreal headerHeight = std::max(m_header.naturalHeight(), m_period.naturalHeight());
    const Layout parts = layout(size(), headerHeight, m_rows.size());
    m_header.frame = parts.header;
    m_period.frame = parts.period;
    m_hairline->setGeometry(pixelRect(parts.hairline));
    // Resizing a row makes it place its own labels in turn.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setGeometry(pixelRect(parts.rows[i]));
}

// Paints just the two captions; the hairline and the rows are child widgets that paint themselves.
void CryptoWatchlistView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_header.paint(painter);
    m_period.paint(painter);
}

/*
 * Draws a column of equal rows and maps pointer positions back to them. rowHeight, rowRect and
 * index share the same arithmetic, and painting and partial repaints share rowLayout, so what is
 * drawn, hit and invalidated agrees. These geometry functions are static and take the quote, count
 * and size as arguments. The owner either writes quotes, period and hoveredIndex directly and then
 * calls update(), or hands over new readings through showQuotes. A click leaves through onSelect
 * as a currency code.
 */
#include "CurrencySpotlightListView.h"

#include "look/Fonts.h"
#include "look/HoverButton.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "model/CurrencyCatalog.h"
#include "tiles/CurrencyHeroView.h"
#include "tiles/PaintedText.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

CurrencySpotlightListView::CurrencySpotlightListView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, and no row would light up
    // under a passing pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

qreal CurrencySpotlightListView::spacing(int count)
{
    return count < 8 ? 6 : 3;
}

// Takes the gaps off and shares out the rest: 5 rows in 200 points get (200 - 24) / 5 = 35.2 each,
// while 6 rows get 28.3 and fall under tallRowHeight. The minimum of 1 applies when the gaps alone
// use up the height.
qreal CurrencySpotlightListView::rowHeight(int count, qreal height)
{
    if (count <= 0)
        return 0;
    return std::max((height - (count - 1) * spacing(count)) / count, qreal(1));
}

QRectF CurrencySpotlightListView::rowRect(int index, int count, const QSizeF& size)
{
    const qreal h = rowHeight(count, size.height());
    return {0, index * (h + spacing(count)), size.width(), h};
}

// Divides by the row height plus the gap, then checks the row itself to reject the gap. With 5
// rows in 200 points the step is 41.2: y = 80 gives row 1, which ends at 76.4, so the answer is
// none.
std::optional<int> CurrencySpotlightListView::index(const QPointF& point, int count,
                                                    const QSizeF& size)
{
    if (count <= 0 || !QRectF(QPointF(0, 0), size).contains(point))
        return std::nullopt;
    const qreal h = rowHeight(count, size.height());
    const int i = int(std::floor(point.y() / (h + spacing(count))));
    if (i < 0 || i >= count || !rowRect(i, count, size).contains(point))
        return std::nullopt;
    return i;
}

// Builds from both ends: sparkline, rate and change from the right edge, flag and code from the
// left. Boxes start from the ones placed before them, so the order of the assignments matters.
CurrencySpotlightListView::RowLayout
CurrencySpotlightListView::rowLayout(const CurrencyQuote& quote, const QRectF& r,
                                     CurrencyPeriod period)
{
    RowLayout out;
    const auto info = CurrencyCatalog::info(quote.code);
    out.flag = info ? info->flag : unknownCurrencyFlag();
    out.code = quote.code;
    out.name = info ? info->name : quote.code;
    out.card = r.adjusted(0.5, 0.5, -0.5, -0.5);
    const auto change = quote.change(period);
    out.rate = CurrencyFormat::rate(quote.rate);
    out.change = change ? CurrencyFormat::percent(change->percent) : QStringLiteral("—");
    out.changeColor = currencyChangeColor(change, Palette::textTertiary());
    out.sparkColor = currencySparklineColor(change);

    const qreal h = r.height();
    const qreal midY = r.center().y();
    out.tall = h >= tallRowHeight;
    // The dense form leaves nameRect unset, which drawRow and showQuotes take as no name.
    if (!out.tall) {
        const qreal sw = std::min(std::max(0.15 * r.width(), qreal(26)), qreal(46));
        const qreal sh = std::max(std::min(h - 8, qreal(13)), qreal(10));
        out.sparkRect = QRectF(r.right() - 8 - sw, midY - sh / 2, sw, sh);
        // Type follows the row height within limits: a row of 25 points gives size 15, one of 18
        // stops at 12.
        out.rateFont =
            Typography::display(std::min(std::max(0.6 * h, qreal(12)), qreal(16)), QFont::Bold);
        out.changeFont = Typography::digits(9.5, QFont::DemiBold);
        out.flagFont = Fonts::withFlags(Fonts::font(FontDesign::plain, 11.5));
        out.codeFont = Typography::display(11.5, QFont::DemiBold);
        const auto centred = [midY](qreal x, const QFont& font, const QString& text) {
            const qreal height = lineHeight(font);
            return QRectF(x, midY - height / 2, textWidth(font, text), height);
        };
        const qreal rateWidth = textWidth(out.rateFont, out.rate);
        out.rateRect = centred(out.sparkRect.left() - 7 - rateWidth, out.rateFont, out.rate);
        const qreal changeWidth = textWidth(out.changeFont, out.change);
        out.changeRect = centred(out.rateRect.left() - 6 - changeWidth, out.changeFont, out.change);
        out.flagRect = centred(r.left() + 8, out.flagFont, out.flag);
        out.codeRect = centred(out.flagRect.right() + 4, out.codeFont, out.code);
        return out;
    }

    const qreal sw = r.width() < 300 ? 44 : 54;
    const qreal sh = std::max(std::min(0.38 * h, qreal(18)), qreal(12));
    out.sparkRect = QRectF(r.right() - 11 - sw, midY - sh / 2, sw, sh);
    out.rateFont =
        Typography::display(std::min(std::max(0.46 * h, qreal(15)), qreal(21)), QFont::Bold);
    out.changeFont = Typography::digits(10.5, QFont::DemiBold);
    out.flagFont = Fonts::withFlags(Fonts::font(FontDesign::plain, 13));
    out.codeFont = Typography::display(13, QFont::DemiBold);
    out.nameFont = Typography::body(12.5, QFont::Medium);

    // Rate and change both end at this edge, so they line up on the right whatever their widths.
    const qreal right = out.sparkRect.left() - 8;
    const qreal rateWidth = textWidth(out.rateFont, out.rate);
    const qreal rateHeight = lineHeight(out.rateFont);
    const qreal changeWidth = textWidth(out.changeFont, out.change);
    const qreal changeHeight = lineHeight(out.changeFont);
    // Rate and change stand as one block, their lines overlapping by a point.
    const qreal blockTop = r.top() + (h - (rateHeight + changeHeight - 1)) / 2;
    out.rateRect = QRectF(right - rateWidth, blockTop - 0.5, rateWidth, rateHeight);
    out.changeRect =
        QRectF(right - changeWidth, blockTop + rateHeight - 1.5, changeWidth, changeHeight);

    const qreal flagHeight = lineHeight(out.flagFont);
    out.flagRect =
        QRectF(r.left() + 10, midY - flagHeight / 2, textWidth(out.flagFont, out.flag), flagHeight);
    const qreal codeHeight = lineHeight(out.codeFont);
    const qreal codeX = r.left() + 10 + out.flagRect.width() + 5;
    out.codeRect =
        QRectF(codeX, midY - codeHeight / 2 - 0.5, textWidth(out.codeFont, out.code), codeHeight);

    const qreal nameX = codeX + out.codeRect.width() + 6;
    // The name ends 10 points before the wider of the two figures. With right at 247, a rate 60
    // wide, a change 48 wide and nameX at 100 it gets 77 points; at 24 or less it is dropped.
    const qreal nameWidth = (right - std::max(rateWidth, changeWidth) - 10) - nameX;
    if (nameWidth > 24) {
        const qreal nameHeight = lineHeight(out.nameFont);
        out.nameRect = QRectF(nameX, midY - nameHeight / 2 - 0.5, nameWidth, nameHeight);
    }
    return out;
}

// Taken by value so that it can be moved into quotes. hoveredIndex is left alone, so the highlight
// stays with the position in the list.
void CurrencySpotlightListView::showQuotes(std::vector<CurrencyQuote> next)
{
    // The four-iterator form of std::equal also compares the lengths, so an index into one list is
    // valid in the other below.
    const auto sameCodes = [&] {
        return std::equal(
            quotes.begin(), quotes.end(), next.begin(), next.end(),
            [](const CurrencyQuote& a, const CurrencyQuote& b) { return a.code == b.code; });
    };
    if (!sameCodes()) {
        quotes = std::move(next);
        update();
        return;
    }
    QRegion changed;
    const int n = int(quotes.size());
    for (int i = 0; i < n; ++i) {
        const CurrencyQuote& was = quotes[std::size_t(i)];
        const CurrencyQuote& now = next[std::size_t(i)];
        if (was == now)
            continue;
        // The count has not changed, so a row keeps its rectangle and both layouts can be compared
        // within it.
        const QRectF rect = rowRect(i, n, size());
        const RowLayout b = rowLayout(was, rect, period), a = rowLayout(now, rect, period);
        const auto text =
            [&changed](const QRectF& wasBox, const QRectF& nowBox, const QFont& wasFont,
                       const QFont& nowFont, const QString& wasText, const QString& nowText,
                       const QColor& wasColor, const QColor& nowColor, bool elided = false) {
                if (wasBox == nowBox && wasFont == nowFont && wasText == nowText &&
                    wasColor == nowColor)
                    return;
                changed += (currencyTextArea(wasBox, wasFont, wasText, elided) |
                            currencyTextArea(nowBox, nowFont, nowText, elided))
                               .toAlignedRect();
            };
        // Flag and code are not compared: they depend on the code and the row's rectangle, which
        // are the same on both sides. The rate gets empty colours because it is painted in the
        // primary one either way.
        text(b.rateRect, a.rateRect, b.rateFont, a.rateFont, b.rate, a.rate, {}, {});
        text(b.changeRect, a.changeRect, b.changeFont, a.changeFont, b.change, a.change,
             b.changeColor, a.changeColor);
        // The name gives way to a wider rate or change.
        if (b.nameRect || a.nameRect)
            text(b.nameRect.value_or(QRectF()), a.nameRect.value_or(QRectF()), b.nameFont,
                 a.nameFont, b.nameRect ? b.name : QString(), a.nameRect ? a.name : QString(), {},
                 {}, true);
        // The series is compared too, as rates can move while the box and the colour stay the
        // same.
        if (b.sparkRect != a.sparkRect || b.sparkColor != a.sparkColor ||
            was.series(period) != now.series(period))
            changed += (b.sparkRect | a.sparkRect).adjusted(-2, -2, 2, 2).toAlignedRect();
    }
    // Only now, since the loop reads the old quotes by reference.
    quotes = std::move(next);
    if (!changed.isEmpty())
        update(changed);
}

void CurrencySpotlightListView::paintEvent(QPaintEvent* event)
{
    const int n = int(quotes.size());
    if (n == 0 || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < n; ++i) {
        // event->rect() bounds the whole dirty region, so untouched rows between two changed ones
        // are drawn too; Qt's clip keeps their pixels as they are.
        const QRectF row = rowRect(i, n, size());
        if (row.intersects(event->rect()))
            drawRow(painter, quotes[std::size_t(i)], row, hoveredIndex == i);
    }
}

void CurrencySpotlightListView::drawRow(QPainter& painter, const CurrencyQuote& quote,
                                        const QRectF& rect, bool hovered)
{
    // Has to be the same function and rectangle as in showQuotes, or a partial repaint would miss
    // texts that moved.
    const RowLayout row = rowLayout(quote, rect, period);
    QPainterPath card;
    card.addRoundedRect(row.card, 10, 10);
    painter.fillPath(card, hovered ? Palette::controlFillHover() : Palette::controlFill());
    painter.setPen(hovered ? QPen(withAlpha(Palette::currency(), 0.55), 1.5)
                           : QPen(Palette::controlStroke(), 1));
    painter.drawPath(card);

    const auto text = [&painter](const QRectF& box, const QFont& font, const QColor& color,
                                 const QString& string, bool elide) {
        painter.setFont(font);
        painter.setPen(color);
        const QString shown =
            elide ? QFontMetricsF(font).elidedText(string, Qt::ElideRight, box.width()) : string;
        painter.drawText(QRectF(box.topLeft(), QSizeF(box.width() + 1, box.height())),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, shown);
    };
    text(row.flagRect, row.flagFont, Palette::textPrimary(), row.flag, false);
    text(row.codeRect, row.codeFont, Palette::textPrimary(), row.code, false);
    if (row.nameRect)
        text(*row.nameRect, row.nameFont, Palette::textSecondary(), row.name, true);
    text(row.rateRect, row.rateFont, Palette::textPrimary(), row.rate, false);
    text(row.changeRect, row.changeFont, row.changeColor, row.change, false);
    drawCurrencySparkline(painter, quote.series(period), row.sparkRect, row.sparkColor);
}

// Pointer moves inside one row end at the comparison, without a repaint. A real change repaints
// the list, as one row may lose the highlight and another gain it.
void CurrencySpotlightListView::setHovered(std::optional<int> index)
{
    if (index == hoveredIndex)
        return;
    hoveredIndex = index;
    update();
}

void CurrencySpotlightListView::mouseMoveEvent(QMouseEvent* event)
{
    // While hover is off, moves are ignored and the highlight stays as it is until leaveEvent or
    // the owner clears it.
    if (!hoverIsActive(this))
        return;
    setHovered(index(event->position(), int(quotes.size()), size()));
}

void CurrencySpotlightListView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(std::nullopt);
}

// Acts on the press, not on the release. index() gives nothing for a gap, so a click between rows
// selects nothing.
void CurrencySpotlightListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto row = index(event->position(), int(quotes.size()), size());
    if (!row || !onSelect)
        return;
    // A copy: the owner replaces the rows while it handles the choice.
    const QString code = quotes[std::size_t(*row)].code;
    onSelect(code);
}

// Row colours are read from the palette during layout and painting, so there is no stored colour
// to refresh.
void CurrencySpotlightListView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

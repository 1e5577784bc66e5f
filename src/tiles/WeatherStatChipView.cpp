/*
 * Draws a whole statistic card in one paint pass, with no child widgets and no stored geometry. A
 * single static arrangement turns the size into rectangles, and both the painting and the partial
 * repaint after a new value ask it, so they agree on where the value stands. Font and colours are
 * picked anew at each paint, so resizes and palette changes need no cached state put right.
 */
#include "WeatherStatChipView.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "tiles/PaintedText.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

WeatherStatChipView::WeatherStatChipView(const QString& symbol, TintColor tint,
                                         const QString& value, const QString& caption,
                                         QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_tint(tint), m_value(value), m_caption(caption)
{
}

void WeatherStatChipView::setValue(const QString& value)
{
    if (value == m_value)
        return;
    m_value = value;
    // The frame is widened by 2 and rounded outward, so antialiased edges of the old value are
    // cleared too.
    update(arrange(size()).value.adjusted(-2, -2, 2, 2).toAlignedRect());
}

// 30 is the two lines with their gap: 17 + 2 + 11. A chip 44 high gives top 7 either way, one 40
// high gives 5.
WeatherStatChipView::Layout WeatherStatChipView::arrange(const QSizeF& size)
{
    const qreal w = size.width(), h = size.height();
    // The two lines sit 7 points down, or centred in a lower chip.
    const qreal top = std::min(qreal(7), (h - 30) / 2);
    // A narrow chip gives its symbol's place to the value.
    if (w < compactWidth)
        return {QRectF(), QRectF(10, top, w - 18, 17), QRectF(10, top + 19, w - 18, 11)};
    // 39 is the 31 points before the text plus 8 after it. neededWidth() adds the same 39, so
    // change both together.
    return {QRectF(11, (h - 14) / 2, 14, 14), QRectF(31, top, w - 39, 17),
            QRectF(31, top + 19, w - 39, 11)};
}

QFont WeatherStatChipView::valueFont()
{
    return Fonts::font(FontDesign::plain, 12.5, QFont::DemiBold);
}

QFont WeatherStatChipView::captionFont()
{
    QFont font = Fonts::font(FontDesign::plain, 7.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    return font;
}

QFont WeatherStatChipView::fittedValueFont(const QString& value, qreal width)
{
    // Smaller rather than cut, down to a floor.
    QFont font = valueFont();
    // The last step may end up to 0.25 below this floor. A value still too wide there keeps that
    // size.
    const qreal floor = font.pointSizeF() * 0.72;
    while (font.pointSizeF() > floor && textWidth(font, value) > width)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

qreal WeatherStatChipView::neededWidth() const
{
    // Rounded up so that a fraction does not shrink the font: 70.4 gives 71 + 39 = 110.
    return std::ceil(textWidth(valueFont(), m_value)) + 39;
}

QRectF WeatherStatChipView::drawnRect() const
{
    return QRectF(rect());
}

void WeatherStatChipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a point in, the 1-point outline stays whole inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    painter.fillPath(path, Palette::controlFill());
    painter.strokePath(path, QPen(Palette::controlStroke(), 1));

    const Layout parts = arrange(size());
    if (!parts.symbol.isEmpty())
        Symbols::paint(painter, parts.symbol, m_symbol, 13, QFont::DemiBold, m_tint.resolve());
    PaintedText value = PaintedText::atTop(m_value, fittedValueFont(m_value, parts.value.width()),
                                           PaletteToken::textPrimary);
    value.frame = parts.value;
    value.paint(painter);
    PaintedText caption =
        PaintedText::atTop(m_caption.toUpper(), captionFont(), PaletteToken::textTertiary);
    caption.frame = parts.caption;
    caption.paint(painter);
}

void WeatherStatChipView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

/*
 * Paints a rounded card and, when asked, an arrow over its top edge. The setters store a value and
 * schedule a repaint, and paintEvent() works out the shape anew from the stored values and the
 * current size. Colours are read from the palette at each paint, so a palette or style change
 * needs only another repaint.
 */
#include "PopoverBackgroundView.h"

#include "look/Palette.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

PopoverBackgroundView::PopoverBackgroundView(QWidget* parent) : QWidget(parent) {}

void PopoverBackgroundView::setArrowX(qreal x)
{
    m_arrowX = x;
    update();
}

void PopoverBackgroundView::setArrowHeight(qreal height)
{
    m_arrowHeight = height;
    update();
}

void PopoverBackgroundView::setShowsArrow(bool shows)
{
    m_showsArrow = shows;
    update();
}

QRectF PopoverBackgroundView::cardRect(const QSizeF& size, qreal arrowHeight, bool showsArrow)
{
    const qreal top = showsArrow ? arrowHeight : 0;
    // The half-pixel inset keeps the one-pixel outline inside the view: 200 by 100 with an arrow
    // of 10 gives a card from (0.5, 10.5) to (199.5, 99.5).
    return {0.5, top + 0.5, size.width() - 1, size.height() - top - 1};
}

// With a width of 200 the tip stays between 18 and 182; with a width of 30 it lands at 12.
qreal PopoverBackgroundView::arrowTipX(qreal arrowX, qreal width)
{
    // max before min, so that a view narrower than both corners still gets a tip.
    return std::min(std::max(arrowX, cornerRadius), width - cornerRadius);
}

void PopoverBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = Palette::window();
    const QColor stroke = Palette::tileStroke();
    QPainterPath card;
    card.addRoundedRect(cardRect(size(), m_arrowHeight, m_showsArrow), cornerRadius, cornerRadius);
    painter.fillPath(card, fill);
    painter.strokePath(card, QPen(stroke, 1));
    if (!m_showsArrow)
        return;
    const qreal t = m_arrowHeight;
    const qreal x = arrowTipX(m_arrowX, width());
    QPainterPath arrow;
    // The base reaches one pixel below the card's top, so the fill covers the outline there and
    // the two shapes join.
    arrow.moveTo(x - 10, t + 1);
    arrow.lineTo(x, 0);
    arrow.lineTo(x + 10, t + 1);
    arrow.closeSubpath();
    painter.fillPath(arrow, fill);
    painter.fillPath(arrow, Palette::tileFill());
    // Left open at the base, so that no line is drawn between arrow and card.
    QPainterPath edges;
    edges.moveTo(x - 10, t + 1);
    edges.lineTo(x, 0);
    edges.lineTo(x + 10, t + 1);
    painter.strokePath(edges, QPen(stroke, 1));
}

void PopoverBackgroundView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}

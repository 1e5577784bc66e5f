/*
 * Holds one symbol's settings and passes them to Symbols at each paint. The setters only store
 * values and schedule a repaint; setSymbol also announces a new size hint, since the hint follows
 * the point size.
 */
#include "SymbolView.h"

#include "look/Symbols.h"

#include <QPainter>

SymbolView::SymbolView(QWidget* parent) : QWidget(parent) {}

void SymbolView::setSymbol(const QString& name, qreal pointSize, QFont::Weight weight)
{
    m_name = name;
    m_pointSize = pointSize;
    m_weight = weight;
    updateGeometry();
    update();
}

void SymbolView::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

bool SymbolView::hasImage() const
{
    return Symbols::isKnown(m_name);
}

QSize SymbolView::sizeHint() const
{
    if (!hasImage())
        return {0, 0};
    return Symbols::imageSize(m_pointSize);
}

void SymbolView::paintEvent(QPaintEvent*)
{
    // An unknown name leaves the background untouched.
    if (!hasImage())
        return;
    QPainter painter(this);
    Symbols::paint(painter, QRectF(rect()), m_name, m_pointSize, m_weight, m_tint);
}

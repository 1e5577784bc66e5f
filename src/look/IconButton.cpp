/*
 * Paints a filled, outlined circle with a symbol in its middle, taking the brighter or plainer
 * fill from the base class's hover state.
 */
#include "IconButton.h"

#include "look/Palette.h"
#include "look/Symbols.h"

#include <QPainter>

IconButton::IconButton(const QString& symbol, const QString& label, QWidget* parent)
    : HoverButton(parent), m_symbol(symbol)
{
    setAccessibleName(label);
}

QRectF IconButton::iconRect(const QSizeF& size)
{
    // In an 18 x 18 button the square starts at 4.5, 4.5.
    return {(size.width() - 9) / 2, (size.height() - 9) / 2, 9, 9};
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-point pen straddles its path, so without this half-point inset its outer half would be
    // clipped.
    const QRectF oval = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Palette::overlayButtonStroke(), 1));
    painter.setBrush(isHovering() ? Palette::overlayButtonFillHover()
                                  : Palette::overlayButtonFill());
    painter.drawEllipse(oval);
    Symbols::paint(painter, iconRect(size()), m_symbol, 8, QFont::Bold, Palette::textPrimary());
}

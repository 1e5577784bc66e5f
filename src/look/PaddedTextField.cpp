/*
 * Draws a rounded fill behind a line edit whose own frame and background are switched off. The
 * fill colour is cached at construction and read again when the application palette or style
 * changes. The secure variant differs only in its echo mode.
 */
#include "PaddedTextField.h"

#include "look/Palette.h"
#include "look/TokenColours.h"

#include <QEvent>
#include <QPainter>

PaddedTextField::PaddedTextField(QWidget* parent) : QLineEdit(parent), m_fill(Palette::inputFill())
{
    setFrame(false);
    setTextMargins(horizontalPadding, 0, horizontalPadding, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Starts from the current palette so that only the base colour changes.
    QPalette colours = palette();
    // The rounded fill is painted here; the style's own panel stays clear.
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    TokenColours::set(this, {QPalette::Text}, PaletteToken::textPrimary);
    TokenColours::set(this, {QPalette::PlaceholderText}, PaletteToken::textTertiary);
}

void PaddedTextField::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // widget; two at once are not allowed. The text then lands on top of the fill.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
    QLineEdit::paintEvent(event);
}

void PaddedTextField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::StyleChange)
        m_fill = Palette::inputFill();
    QLineEdit::changeEvent(event);
}

PaddedSecureTextField::PaddedSecureTextField(QWidget* parent) : PaddedTextField(parent)
{
    setEchoMode(QLineEdit::Password);
}

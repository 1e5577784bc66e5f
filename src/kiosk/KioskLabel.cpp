/*
 * Applies the font, text colour and alignment to a FormKit::Label, adding vertical centring to
 * whatever alignment the caller passes.
 */
#include "KioskLabel.h"

KioskLabel::KioskLabel(const QString& text, const QFont& font, const QColor& color,
                       Qt::Alignment alignment, QWidget* parent)
    : FormKit::Label(text, false, parent)
{
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
    setAlignment(alignment | Qt::AlignVCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

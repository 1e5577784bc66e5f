/*
 * Paints the playlist editor's buttons and two background plates by hand with QPainter. The shared
 * base class handles the cursor, the accessible name and the press, while each subclass only draws
 * itself. Every paint reads isEnabled() or isHovering() afresh instead of storing a look, so a
 * state change needs nothing more than a repaint. The two plates at the end are plain widgets
 * without any click or hover handling.
 */
#include "KioskButtons.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/Typography.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// Sets the alpha outright instead of scaling the one the colour already has. The colour comes in
// by value, so the caller's copy stays as it was.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The kiosk accent blended 16 % toward white, as a hovered primary button shows it.
QColor lightened(const QColor& color)
{
    // Each channel moves 16 % of its remaining distance to 1, so none can overflow: 0.5 becomes
    // 0.5 + 0.5 × 0.16 = 0.58, and 1 stays 1. Alpha is carried over unchanged.
    const QColor rgb = color.toRgb();
    const auto mix = [](float c) { return c + (1 - c) * 0.16f; };
    return QColor::fromRgbF(mix(rgb.redF()), mix(rgb.greenF()), mix(rgb.blueF()), rgb.alphaF());
}

// Draws one line, left-aligned and vertically centred, cut with an ellipsis at the rectangle's
// width. A negative width counts as 0. The font and pen stay set on the painter afterwards.
void elide(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
           const QColor& color)
{
    painter.setFont(font);
    painter.setPen(color);
    const QString shown =
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(rect.width(), qreal(0)));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace

// ---------------------------------------------------------------- common

KioskButton::KioskButton(const QString& label, QWidget* parent) : HoverButton(parent)
{
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
}

// True means only that click() was called; it doesn't tell whether a callback was set or what it
// did.
bool KioskButton::press()
{
    if (!isEnabled())
        return false;
    click();
    return true;
}

void KioskButton::changeEvent(QEvent* event)
{
    // Qt also sends this event when an ancestor is enabled or disabled, so the cursor follows that
    // case too.
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    HoverButton::changeEvent(event);
}

// ---------------------------------------------------------------- primary

KioskPrimaryButton::KioskPrimaryButton(const QString& title, const QString& symbol, QWidget* parent)
    : KioskButton(title, parent), m_title(title), m_symbol(symbol)
{
}

void KioskPrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity multiplies with the fill's own alpha: a disabled button's accent ends up at 0.45
    // × 0.6 = 0.27.
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    QPainterPath path;
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole outline inside
    // the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QColor kiosk = Palette::kiosk();
    painter.fillPath(path, !isEnabled()   ? withAlpha(kiosk, 0.6)
                           : isHovering() ? lightened(kiosk)
                                          : kiosk);
    painter.setPen(QPen(withAlpha(Qt::white, 0.2), 1));
    painter.drawPath(path);

    const qreal h = height();
    // The symbol spans x 14 to 26 and the title starts at 34. The 48 taken off the width is that
    // 34 plus a right margin of 14, so a button 136 wide leaves 88 for the title.
    Symbols::paint(painter, QRectF(14, (h - 12) / 2, 12, 12), m_symbol, 11, QFont::Bold, Qt::white);
    const QFont font = Fonts::font(FontDesign::plain, 12.5, QFont::DemiBold);
    const qreal textHeight = QFontMetricsF(font).height();
    elide(painter, QRectF(34, (h - textHeight) / 2, std::max(0.0, width() - 48.0), textHeight),
          m_title, font, Qt::white);
}

// ---------------------------------------------------------------- icon

KioskIconButton::KioskIconButton(const QString& symbol, const QString& label,
                                 std::optional<QColor> tint, QWidget* parent)
    : KioskButton(label, parent), m_symbol(symbol), m_customTint(std::move(tint))
{
}

QColor KioskIconButton::iconTint() const
{
    // The order matters: disabled wins over a custom tint, and a custom tint wins over the hover
    // colours.
    if (!isEnabled())
        return Palette::textTertiary();
    if (m_customTint)
        return *m_customTint;
    return isHovering() ? Palette::textPrimary() : Palette::textSecondary();
}

void KioskIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.32);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // Both conditions are needed, so a disabled button keeps the plain fill even while
    // isHovering() is true.
    painter.fillPath(path, isHovering() && isEnabled() ? Palette::controlFillHover()
                                                       : Palette::controlFill());
    painter.setPen(QPen(Palette::controlStroke(), 1));
    painter.drawPath(path);
    Symbols::paint(painter, QRectF((width() - 12) / 2.0, (height() - 12) / 2.0, 12, 12), m_symbol,
                   10.5, QFont::DemiBold, iconTint());
}

// ---------------------------------------------------------------- add panel

KioskAddPanelButton::KioskAddPanelButton(bool isEmpty, const QColor& accent,
                                         std::function<void()> click, QWidget* parent)
    : KioskButton(isEmpty ? QStringLiteral("Add your first panel") : QStringLiteral("Add panel"),
                  parent),
      m_isEmpty(isEmpty), m_accent(accent)
{
    // onClick belongs to the base class, so it is assigned here and not in the initializer list.
    onClick = std::move(click);
}

// The constructor repeats these two texts for the accessible name, because m_isEmpty isn't set yet
// when the base class is built. Change both places together, or the shown and the spoken names
// will differ.
QString KioskAddPanelButton::title() const
{
    return m_isEmpty ? QStringLiteral("Add your first panel") : QStringLiteral("Add panel");
}

void KioskAddPanelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    painter.fillPath(path, isHovering() ? Palette::controlFillHover() : Palette::controlFill());
    QPen dashed(isHovering() ? withAlpha(m_accent, 0.55) : Palette::controlStroke(), 1);
    // Dash lengths count in pen widths; with a pen of 1 they are 6 px drawn and 4 px left open.
    dashed.setDashPattern({6, 4});
    painter.setPen(dashed);
    painter.drawPath(path);

    // Symbol and text form a block 210 wide (26 to the text, then 184 of text), and 105 is half of
    // it. At a width of 600 the block runs from 195 to 405.
    const qreal x0 = width() / 2.0 - 105;
    Symbols::paint(painter, QRectF(x0, 19, 18, 18), QStringLiteral("plus.circle.fill"), 17,
                   QFont::DemiBold, m_accent);
    elide(painter, QRectF(x0 + 26, 13, 184, 16), title(),
          Fonts::font(FontDesign::plain, Typography::size(12.5), QFont::DemiBold),
          Palette::textPrimary());
    elide(painter, QRectF(x0 + 26, 30, 184, 13), subtitle(),
          Fonts::font(FontDesign::plain, Typography::size(10)), Palette::textSecondary());
}

// ---------------------------------------------------------------- plates

void KioskIconPlate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 11, 11);
    const QColor kiosk = Palette::kiosk();
    painter.fillPath(path, withAlpha(kiosk, 0.16));
    painter.setPen(QPen(withAlpha(kiosk, 0.32), 1));
    painter.drawPath(path);
}

void KioskEmptyPlaylistView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(path, Palette::controlFill());
    painter.setPen(QPen(Palette::controlStroke(), 1));
    painter.drawPath(path);
}

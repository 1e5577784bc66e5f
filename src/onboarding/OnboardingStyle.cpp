/*
 * Decides whether a view of the assistant draws dark or light, and supplies the colours, fonts and
 * painter steps that go with the answer. The look is asked for during painting and not stored, so
 * a repaint is enough for a view to follow a changed preview. OnboardingLabel stores what its
 * setters are given and turns it into text in paintEvent. OnboardingControl leads the mouse and
 * the keyboard to the same clicked(): a left press is remembered until its release, while Space or
 * Return goes through activate().
 */
#include "OnboardingStyle.h"

#include "look/Appearance.h"
#include "look/Fonts.h"
#include "look/KeyEquivalent.h"
#include "look/Symbols.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace OnboardingStyle {

// The property is read from the top-level window, so views in one window agree. An unset property
// yields an invalid QVariant, which is not the same as a stored false: false means a light preview
// even while the app is dark. A null view gets the app's own look.
bool isDark(const QWidget* view)
{
    if (view) {
        const QVariant preview = view->window()->property(darkProperty);
        if (preview.isValid())
            return preview.toBool();
    }
    return Appearance::isDark();
}

QColor rgb(qreal r, qreal g, qreal b, qreal alpha)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(alpha));
}
QColor white(qreal alpha)
{
    return rgb(1, 1, 1, alpha);
}
QColor black(qreal alpha)
{
    return rgb(0, 0, 0, alpha);
}
QColor withAlpha(const QColor& color, qreal alpha)
{
    // The given alpha replaces the colour's own and is not multiplied with it, so 0.5 on a
    // half-transparent colour stays 0.5.
    QColor c = color.toRgb();
    c.setAlphaF(float(alpha));
    return c;
}
QColor accent()
{
    return rgb(0.04, 0.52, 1.0);
}
QColor labelColor(bool dark)
{
    return dark ? white(0.86) : black(0.85);
}
QColor secondaryLabel(bool dark)
{
    return dark ? white(0.55) : black(0.5);
}
QColor tertiaryLabel(bool dark)
{
    return dark ? white(0.3) : black(0.28);
}

QFont uiFont(qreal size, QFont::Weight weight)
{
    return Fonts::font(FontDesign::plain, size, weight);
}
QFont roundedBold(qreal size)
{
    return Fonts::font(FontDesign::rounded, size, QFont::Bold);
}
QFont monoBold(qreal size)
{
    return Fonts::font(FontDesign::monospaced, size, QFont::Bold);
}

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    // fillPath uses neither the painter's pen nor its brush, so there is no state to save here,
    // unlike in the two helpers below.
    painter.fillPath(path, color);
}

// The line is centred on the edge of rect, half of its width on either side. A caller that wants a
// 1-point line wholly inside its widget passes bounds inset by 0.5.
void strokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color,
                   qreal width)
{
    painter.save();
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void fillEllipse(QPainter& painter, const QRectF& rect, const QColor& color)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(rect);
    painter.restore();
}

void focusRing(QPainter& painter, const QRectF& bounds, qreal radius, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The inset is that of the line's centre, and the corner radius shrinks by as much to keep the
    // curves parallel, stopping at 0 for shapes with small corners. With radius 16 the two strokes
    // get 12.25 and 14.75.
    const auto stroke = [&](qreal inset, qreal width, const QColor& color) {
        const qreal r = std::max(0.0, radius - inset);
        painter.setPen(QPen(color, width));
        painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), r, r);
    };
    // This band covers 2.25 to 5.25 points inside the edge and the solid ring 0 to 2.5. They
    // overlap by a quarter point, so no gap shows between them, and the ring comes second to cover
    // the overlap.
    stroke(3.75, 3, withAlpha(accent(), dark ? 0.34 : 0.26));
    stroke(1.25, 2.5, accent());
    painter.restore();
}

void symbol(QPainter& painter, const QString& name, qreal pointSize, QFont::Weight weight,
            const QColor& tint, QPointF centre)
{
    const qreal side = Symbols::side(pointSize);
    Symbols::paint(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), name,
                   pointSize, weight, tint);
}

void drawText(QPainter& painter, const QString& string, const QRectF& rect, const QFont& font,
              const QColor& color, qreal kern, Qt::Alignment alignment,
              TextKit::LineBreak lineBreak, qreal lineSpacing)
{
    TextKit::drawText(painter, string, rect,
                      TextKit::styled(font, color, kern, alignment, lineBreak, lineSpacing));
}

} // namespace OnboardingStyle

OnboardingLabel::OnboardingLabel(const QString& text, const QFont& font, Role role, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(font), m_role(role)
{
    // Clicks on the text fall through to the widget below, so a label can lie on a control without
    // blocking it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OnboardingLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void OnboardingLabel::setKern(qreal kern)
{
    m_kern = kern;
    update();
}

void OnboardingLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void OnboardingLabel::setWrapping(bool wraps)
{
    m_wraps = wraps;
    update();
}

void OnboardingLabel::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void OnboardingLabel::paintEvent(QPaintEvent*)
{
    using namespace OnboardingStyle;
    const bool dark = isDark(this);
    QColor color;
    switch (m_role) {
    case Role::label:
        color = labelColor(dark);
        break;
    case Role::secondary:
        color = secondaryLabel(dark);
        break;
    case Role::tertiary:
        color = tertiaryLabel(dark);
        break;
    case Role::accent:
        color = accent();
        break;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    if (!m_wraps) {
        drawText(painter, m_text, rect(), m_font, color, m_kern, m_alignment,
                 TextKit::LineBreak::tail);
        return;
    }
    // A line break in the text starts a new paragraph, as the wrapping label's text asks.
    QRectF box = rect();
    for (const QString& paragraph : m_text.split(QLatin1Char('\n'))) {
        // Once the paragraphs above have used up the height, the rest of the text is left out.
        if (box.height() <= 0)
            break;
        // Measured with the same font, kern, alignment and wrapping as the drawing below. If the
        // two differed, the next paragraph would overlap this one or leave a gap.
        const qreal used = TextKit::textHeight(
            paragraph, box.width(),
            TextKit::styled(m_font, color, m_kern, m_alignment, TextKit::LineBreak::wordWrap));
        drawText(painter, paragraph, box, m_font, color, m_kern, m_alignment,
                 TextKit::LineBreak::wordWrap);
        box.setTop(box.top() + used);
    }
}

OnboardingControl::OnboardingControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

// This class calls it only when the control is shown. A subclass whose isActive() changes while it
// is visible has to call it then, or the cursor and focus policy stay as they were.
void OnboardingControl::refreshCursor()
{
    if (isActive()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        return;
    }
    unsetCursor();
    // A control that cannot act now is passed over by Tab, as a disabled one is.
    const bool focused = hasFocus();
    // Changing the policy does not take the focus away, hence the explicit step after it. The
    // policy goes first so that the search for the next widget already leaves this one out.
    setFocusPolicy(Qt::NoFocus);
    if (focused)
        focusNextPrevChild(true);
}

void OnboardingControl::activate()
{
    clicked(QPointF(width() / 2.0, height() / 2.0));
}

void OnboardingControl::paintFocus(QPainter& painter, const QRectF& shape, qreal radius) const
{
    if (hasFocus())
        OnboardingStyle::focusRing(painter, shape, radius, OnboardingStyle::isDark(this));
}

bool OnboardingControl::event(QEvent* event)
{
    // Return reaches a control that takes it before the window's primary button does.
    if (event->type() == QEvent::ShortcutOverride && takesReturn() && isActive() &&
        KeyEquivalent::isPlainReturn(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut. The action itself then happens in keyPressEvent, which tests the
        // same conditions.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void OnboardingControl::keyPressEvent(QKeyEvent* event)
{
    // Space counts only without modifiers, and its auto-repeat is left out below, so holding it
    // down acts once.
    const bool space = event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier;
    if (isActive() && ((space && !event->isAutoRepeat()) ||
                       (takesReturn() && KeyEquivalent::isPlainReturn(event)))) {
        event->accept();
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingControl::adoptChild(QWidget* child)
{
    // Sets the attribute only: the child's parent and ownership stay as they are.
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OnboardingControl::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    update();
}

void OnboardingControl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

void OnboardingControl::mousePressEvent(QMouseEvent* event)
{
    // Another button pressed while the left one is held clears the flag, which cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void OnboardingControl::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    event->accept();
    if (wasPressed && rect().contains(event->position().toPoint()))
        clicked(event->position());
}

void OnboardingControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // isActive() is virtual and would not reach a subclass's version from the base constructor, so
    // the first refresh waits until the control is shown.
    refreshCursor();
}

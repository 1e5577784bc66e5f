/*
 * Keeps one hover flag in step with the pointer and the window's activation. Enter, leave and
 * activation events all end in setHovering, while the base class's clicked signal leads to the
 * callback. The free functions take a plain widget, event or key, so views of other classes can
 * apply the same tests.
 */
#include "HoverButton.h"

#include <QEvent>

HoverButton::HoverButton(QWidget* parent) : QAbstractButton(parent)
{
    // Controls do not take keyboard focus away from the tile they sit on.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onClick)
            onClick();
    });
}

bool HoverButton::event(QEvent* event)
{
    // Deactivation clears the hover although the pointer has not left; activation sets it without
    // waiting for a new enter event.
    if (isActivationChange(event))
        setHovering(showsHover(this));
    return QAbstractButton::event(event);
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (hoverIsActive(this))
        setHovering(true);
}

void HoverButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void HoverButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void HoverButton::setHovering(bool hovering)
{
    // Repeated events with the same state cost no repaint.
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
}

bool hoverIsActive(const QWidget* widget)
{
    return widget->window()->isActiveWindow();
}

bool isActivationChange(const QEvent* event)
{
    // Qt hands a window's activation to each of its visible views as these two events.
    return event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
}

bool showsHover(const QWidget* widget)
{
    return hoverIsActive(widget) && widget->underMouse();
}

bool isPressKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

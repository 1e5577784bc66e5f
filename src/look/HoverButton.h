#pragma once

#include "look/TileInteractive.h"

#include <QAbstractButton>

#include <functional>

// The common behaviour of the clickable controls: the click is acted on at release, only
// inside the bounds; the pointer shows a hover state while the window is active; the
// accessible press action runs the same callback.
class HoverButton : public QAbstractButton, public TileInteractive {
    Q_OBJECT
public:
    // Run by a click or the accessible press; nothing happens while it is empty.
    std::function<void()> onClick;

    bool isHovering() const { return m_hovering; }

protected:
    explicit HoverButton(QWidget* parent = nullptr);

    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    bool m_hovering = false;
};

// Whether a view shows hover states now: its window is the active one.
bool hoverIsActive(const QWidget* widget);

// Whether the event tells a view that its window's activation changed. The pointer often comes
// in while another window is active (a secondary window that has just closed over it): a view
// that shows hover states takes them up, with its hover-only controls, from `showsHover` then.
bool isActivationChange(const QEvent* event);
// Whether the view shows its hover now: its window is active and the pointer is over it.
bool showsHover(const QWidget* widget);

// Whether the key presses a focused control of our own drawing: Space, Return or the keypad's
// Enter.
bool isPressKey(int key);

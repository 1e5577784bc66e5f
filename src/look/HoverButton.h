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

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    bool m_hovering = false;
};

// Whether a view shows hover states now: its window is the active one.
bool hoverIsActive(const QWidget* widget);

// Whether the key presses a focused control of our own drawing: Space, Return or the keypad's
// Enter.
bool isPressKey(int key);

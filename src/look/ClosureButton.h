#pragma once

#include <QKeySequence>
#include <QPushButton>

#include <functional>

// A small push button that runs a closure when clicked. It never stretches wider than its
// title needs (or a minimum width its owner sets).
class ClosureButton : public QPushButton {
    Q_OBJECT
public:
    ClosureButton(const QString& title, std::function<void()> handler, QWidget* parent = nullptr);

    // Clicks the button when the key is pressed anywhere in its window (Return for the
    // default button, Escape for Cancel); each call adds a key. Return also answers the
    // keypad's Enter. A key pressed while a popup is open (a list, a menu) is the popup's, and
    // never clicks the button.
    void setKeyEquivalent(const QKeySequence& key);

    void fire();

private:
    std::function<void()> m_handler;
};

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

    // Adds a key that clicks the button anywhere in its window, as KeyEquivalent::add does;
    // Return also makes it the default button.
    void setKeyEquivalent(const QKeySequence& key);

    void fire();

private:
    std::function<void()> m_handler;
};

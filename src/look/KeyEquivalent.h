#pragma once

#include <QKeySequence>

class QAbstractButton;
class QKeyEvent;

// Keys that click a button wherever they are pressed in its window: Return for the default
// button, Escape for Cancel.
namespace KeyEquivalent {

// Adds `key` to the button's keys; Return also answers the keypad's Enter. The button is
// clicked only while it is visible and enabled. A key pressed while a popup is open (a list, a
// menu) is the popup's, and never clicks the button.
void add(QAbstractButton* button, const QKeySequence& key);

// Return or the keypad's Enter without other modifiers: what a field or control that answers
// Return claims before the window's default button sees it.
bool isPlainReturn(const QKeyEvent* event);

} // namespace KeyEquivalent

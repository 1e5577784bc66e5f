#pragma once

#include <QKeySequence>

class QAbstractButton;

// Keys that click a button wherever they are pressed in its window: Return for the default
// button, Escape for Cancel.
namespace KeyEquivalent {

// Adds `key` to the button's keys; Return also answers the keypad's Enter. The button is
// clicked only while it is visible and enabled. A key pressed while a popup is open (a list, a
// menu) is the popup's, and never clicks the button.
void add(QAbstractButton* button, const QKeySequence& key);

} // namespace KeyEquivalent

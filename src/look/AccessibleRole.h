#pragma once

#include <QAccessible>

class QWidget;

// The application's accessibility factory: the roles given below, and every scroll area's
// interface. Qt's own scroll-area interface reads its child list without a range check, and
// that list changes while a self-hiding scroll bar comes and goes, so a client that asks for
// a child it counted a moment ago made Qt read past the list's end. Ours answers nothing
// there. Install before the first window: an interface once made for an object is kept.
void installAccessibleFactory();

// Gives a plain view the accessibility role it stands for (a grip reads as a button, a
// section's title row as a group). Call before the view is first shown.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

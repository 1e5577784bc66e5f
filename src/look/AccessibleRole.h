#pragma once

#include <QAccessible>

class QWidget;

// Gives a plain view the accessibility role it stands for (a grip reads as a button, a
// section's title row as a group). Call before the view is first shown.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

#pragma once

#include "look/Palette.h"

#include <QPalette>

#include <initializer_list>

class QWidget;

// Palette roles a widget takes from colour tokens, resolved again whenever the appearance
// changes: a window built in light keeps following the theme while it stays open.
namespace TokenColours {

// Sets the roles of the widget's palette to the token's colour now, and remembers them.
void set(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, PaletteToken token);

// Resolves every remembered colour of the widget and of all its descendants again, and
// repaints them.
void refresh(QWidget* root);

} // namespace TokenColours

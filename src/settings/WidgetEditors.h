#pragma once

#include "model/WidgetConfig.h"
#include "model/WidgetKind.h"
#include "model/WidgetSpecification.h"

class SettingsEditor;

// The widget editors, as each kind's look names them. An editor starts from the widget and its
// configuration (an empty one when the widget has none).
namespace WidgetEditors {

// The kind's editor, or nullptr while the kind has none.
SettingsEditor* make(const WidgetSpec& spec, const WidgetConfig& base);
bool hasEditor(WidgetKind kind);

} // namespace WidgetEditors

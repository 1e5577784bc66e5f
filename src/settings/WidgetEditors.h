#pragma once

#include "model/WidgetConfig.h"
#include "model/WidgetKind.h"
#include "model/WidgetSpecification.h"

class SettingsEditor;

// The one table of widget editors, one row per kind that has one. An editor starts from the
// widget and its configuration (an empty one when the widget has none). Editors of further
// kinds join here with a set(WidgetKind::…, &make…) row.
namespace WidgetEditors {

using Factory = SettingsEditor* (*)(const WidgetSpec& spec, const WidgetConfig& base);

// The kind's editor, or nullptr while the kind has none.
SettingsEditor* make(const WidgetSpec& spec, const WidgetConfig& base);
bool hasEditor(WidgetKind kind);

} // namespace WidgetEditors

/*
 * Finds a widget's settings editor through the factory in its kind's look, which both functions
 * read.
 */
#include "WidgetEditors.h"

#include "look/KindLooks.h"

namespace WidgetEditors {

SettingsEditor* make(const WidgetSpec& spec, const WidgetConfig& base)
{
    const KindLook::EditorFactory factory = KindLooks::of(spec.kind).editor;
    return factory ? factory(spec, base) : nullptr;
}

bool hasEditor(WidgetKind kind)
{
    return KindLooks::of(kind).editor != nullptr;
}

} // namespace WidgetEditors

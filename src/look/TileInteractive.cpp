/*
 * A widget counts as taking its own clicks through its C++ type or through a dynamic property,
 * which any QWidget can carry.
 */
#include "TileInteractive.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* interactiveProperty = "vantobelTileInteractive";
}

void TileInteractive::mark(QWidget* widget)
{
    widget->setProperty(interactiveProperty, true);
}

bool TileInteractive::isInteractive(const QWidget* widget)
{
    return dynamic_cast<const TileInteractive*>(widget) ||
           widget->property(interactiveProperty).toBool();
}

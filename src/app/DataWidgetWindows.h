#pragma once

#include "dashboard/TileFactory.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// What the dashboard window asks of the data widgets: their definitions' looks and spans from
// the shared store, and the builder window.
namespace DataWidgetWindows {

std::optional<TemplatePresentation> templateDefinition(const QString& id);
std::optional<qint64> templateSpan(const QString& id);
// A new builder window that deletes itself once closed; onSave gets the saved definition's
// identifier and whether it was new.
QWidget* templateBuilder(std::optional<QString> editingID,
                         std::function<void(QString, bool)> onSave);

} // namespace DataWidgetWindows

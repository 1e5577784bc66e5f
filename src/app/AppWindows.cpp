#include "AppWindows.h"

#include "app/DataWidgetWindows.h"

std::optional<TemplatePresentation> AppWindows::templateDefinition(const QString& id)
{
    return DataWidgetWindows::templateDefinition(id);
}

std::optional<qint64> AppWindows::templateSpan(const QString& id)
{
    return DataWidgetWindows::templateSpan(id);
}

QWidget* AppWindows::templateBuilder(std::optional<QString> editingID,
                                     std::function<void(QString, bool)> onSave)
{
    return DataWidgetWindows::templateBuilder(std::move(editingID), std::move(onSave));
}

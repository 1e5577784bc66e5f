/*
 * Answers the dashboard's questions about data widgets from the shared template store, where an
 * unknown identifier gives an empty result, and opens the builder window.
 */
#include "DataWidgetWindows.h"

#include "datawidgets/TemplateBuilderWindowController.h"
#include "datawidgets/TemplateStore.h"

namespace DataWidgetWindows {

std::optional<TemplatePresentation> templateDefinition(const QString& id)
{
    const std::optional<TemplateDefinition> definition = TemplateStore::shared().definition(id);
    if (!definition)
        return std::nullopt;
    TemplatePresentation presentation{definition->title, definition->icon, definition->accent,
                                      definition->effectiveHeight()};
    // A copy of its own, so the presentation does not depend on the local definition, which ends
    // with this call.
    presentation.definition = std::make_shared<const TemplateDefinition>(*definition);
    return presentation;
}

std::optional<qint64> templateSpan(const QString& id)
{
    const std::optional<TemplateDefinition> definition = TemplateStore::shared().definition(id);
    if (!definition)
        return std::nullopt;
    return definition->span;
}

QWidget* templateBuilder(std::optional<QString> editingID,
                         std::function<void(QString, bool)> onSave)
{
    auto* window = new TemplateBuilderWindowController(
        std::move(editingID),
        [onSave = std::move(onSave)](const TemplateDefinition& saved, bool created) {
            if (onSave)
                onSave(saved.id, created);
        });
    // The window is made without a parent. Deletion waits for the event loop, because this
    // callback lives in the window it deletes.
    window->onClose = [window] { window->deleteLater(); };
    return window;
}

} // namespace DataWidgetWindows

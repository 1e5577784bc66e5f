#include "AppWindows.h"

#include "datawidgets/TemplateStore.h"

std::optional<TemplatePresentation> AppWindows::templateDefinition(const QString& id)
{
    const std::optional<TemplateDefinition> definition = TemplateStore::shared().definition(id);
    if (!definition)
        return std::nullopt;
    TemplatePresentation presentation{definition->title, definition->icon, definition->accent,
                                      definition->effectiveHeight()};
    presentation.definition = std::make_shared<const TemplateDefinition>(*definition);
    return presentation;
}

std::optional<qint64> AppWindows::templateSpan(const QString& id)
{
    const std::optional<TemplateDefinition> definition = TemplateStore::shared().definition(id);
    if (!definition)
        return std::nullopt;
    return definition->span;
}

/*
 * Describes the custom and data widget kinds to KindRegistry: their names, their defaults and the
 * functions that fetch, report keyring use and choose a refresh interval. The functions capture
 * nothing and work from the WidgetSpec they are given. For a data widget that spec holds only a
 * definition ID, so its functions look the definition up before they can answer. Each descriptor
 * is filled completely before it is moved into the registry.
 */
#include "DataWidgetKinds.h"

#include "datawidgets/CustomService.h"
#include "datawidgets/TemplateService.h"
#include "datawidgets/TemplateStore.h"
#include "model/KindRegistry.h"
#include "model/TemplateDefinitionLookup.h"

#include <algorithm>

void registerDataWidgetKinds()
{
    {
        KindDescriptor kind(WidgetKind::custom, QStringLiteral("Custom"),
                            QStringLiteral("curlybraces"),
                            QStringLiteral("Any JSON endpoint as a stat, list, or sparkline."));
        kind.refreshInterval = 300;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Advanced");
        kind.span = 4;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            // A spec without a config becomes an empty one, so a missing config and a config
            // without custom settings end in the same notConfigured error.
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // No header values: the service reads the secrets from the keychain itself.
            if (!config.custom)
                throw CustomServiceError::notConfigured();
            return {CustomService::fetch(*config.custom)};
        };
        kind.readsKeyring = [](const WidgetSpec& spec) {
            const auto& config = spec.config;
            if (!config || !config->custom)
                return false;
            // One header marked as having a secret is enough for true; an empty header list gives
            // false. Only the flag is read here, not the keychain.
            const auto& headers = config->custom->headers;
            return std::any_of(headers.begin(), headers.end(),
                               [](const CustomConfig::Header& h) { return h.hasSecret; });
        };
        kind.widgetRefreshInterval = [](const WidgetSpec& spec) {
            const auto& config = spec.config;
            // A missing config passes no interval, with 300 as in refreshInterval above. The
            // numbers 30 and 86400 are seconds, the same limits the template builder sets for a
            // definition's refresh.
            return KindDescriptor::boundedInterval(
                config && config->custom ? std::optional(config->custom->refreshSeconds)
                                         : std::nullopt,
                300, 30, 86400);
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(
            WidgetKind::template_, QStringLiteral("Data Widget"), QStringLiteral("square.grid.2x2"),
            QStringLiteral("A widget defined by a JSON file in your Widgets folder."));
        kind.refreshInterval = 300;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            // Without a template config the ID is empty, and requireDefinition is still the one to
            // decide what happens with it.
            const QString id = config.template_ ? config.template_->definitionID : QString();
            return {TemplateService::fetch(TemplateStore::shared().requireDefinition(id))};
        };
        kind.readsKeyring = [](const WidgetSpec& spec) {
            const auto& config = spec.config;
            if (!config || !config->template_)
                return false;
            const auto definition =
                TemplateStore::shared().definition(config->template_->definitionID);
            // The definition is tested first, since it is dereferenced for the second test. An ID
            // that finds no definition therefore reports no keychain use.
            return definition && TemplateStore::readsKeychain(*definition);
        };
        kind.widgetRefreshInterval = [](const WidgetSpec& spec) {
            // Looked up on every call: the definition file may have changed since the last one.
            const QString definitionID = spec.config && spec.config->template_
                                             ? spec.config->template_->definitionID
                                             : QString();
            // An unknown ID and a definition without a refresh value both pass no interval, so
            // they are handled alike.
            const auto definition = TemplateDefinitionLookup::definition(definitionID);
            return KindDescriptor::boundedInterval(definition ? definition->refresh : std::nullopt,
                                                   300, 30, 86400);
        };
        KindRegistry::add(std::move(kind));
    }
}

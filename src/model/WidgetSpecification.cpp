#include "WidgetSpecification.h"

#include "model/TemplateDefinitionLookup.h"

#include <algorithm>

namespace {

// The kind's own fallback when the widget stores no value, else the value bounded.
double bounded(std::optional<qint64> seconds, qint64 fallback, qint64 lower, qint64 upper)
{
    return double(seconds ? std::clamp(*seconds, lower, upper) : fallback);
}

} // namespace

double WidgetSpec::refreshInterval() const
{
    switch (kind) {
    case WidgetKind::weather:
        return bounded(config ? config->weatherRefreshSeconds : std::nullopt, 900, 300, 3600);
    case WidgetKind::system:
        return bounded(config && config->system ? std::optional(config->system->refreshSeconds)
                                                : std::nullopt,
                       15, 5, 60);
    case WidgetKind::custom:
        return bounded(config && config->custom ? std::optional(config->custom->refreshSeconds)
                                                : std::nullopt,
                       300, 30, 86400);
    case WidgetKind::network:
        return bounded(config && config->network ? std::optional(config->network->refreshSeconds)
                                                 : std::nullopt,
                       30, 15, 300);
    case WidgetKind::template_: {
        // Looked up on every call: the definition file may have changed since the last one.
        const QString definitionID =
            config && config->template_ ? config->template_->definitionID : QString();
        const auto definition = TemplateDefinitionLookup::definition(definitionID);
        return bounded(definition ? definition->refresh : std::nullopt, 300, 30, 86400);
    }
    default:
        return kind.refreshInterval();
    }
}

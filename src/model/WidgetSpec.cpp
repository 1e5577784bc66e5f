#include "WidgetSpec.h"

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
    default:
        return kind.refreshInterval();
    }
}

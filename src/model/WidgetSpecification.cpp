/*
 * Looks up the kind's registry descriptor, whose per-widget function, when set, overrides its
 * fixed refresh interval.
 */
#include "WidgetSpecification.h"

#include "model/KindRegistry.h"

double WidgetSpec::refreshInterval() const
{
    const KindDescriptor& descriptor = KindRegistry::descriptor(kind);
    return descriptor.widgetRefreshInterval ? descriptor.widgetRefreshInterval(*this)
                                            : descriptor.refreshInterval;
}

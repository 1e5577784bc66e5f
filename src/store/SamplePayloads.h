#pragma once

#include "model/WidgetConfig.h"
#include "model/WidgetKind.h"
#include "model/WidgetPayload.h"
#include "model/WidgetSpecification.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// The data a preview of a kind can borrow from a widget the user already has, so that the
// gallery shows real data without fetching. Read only: answers from what the store holds and
// never starts a load.
namespace SamplePayloads {

// The settings of the widget whose data was found (empty when it has none) and that data.
struct Sample {
    WidgetConfig config;
    WidgetPayload payload;
};

// A widget's payload by identifier, or null when there is none.
using Lookup = std::function<const WidgetPayload*(const QUuid& widgetID)>;

// Among the widgets of `kind` (in the order given, normally every board's widgets, boards,
// sections and widgets in order): the first with a live payload; else the first whose cached
// payload is of `kind`; else none.
std::optional<Sample> payload(WidgetKind kind, const std::vector<WidgetSpec>& widgets,
                              const Lookup& live, const Lookup& cached);

// The same among the data widgets whose definition identifier is exactly `definitionID` (a
// widget without data-widget settings has the empty identifier); a cached payload must be a
// data-widget payload.
std::optional<Sample> templatePayload(const QString& definitionID,
                                      const std::vector<WidgetSpec>& widgets, const Lookup& live,
                                      const Lookup& cached);

} // namespace SamplePayloads

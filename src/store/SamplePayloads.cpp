/*
 * Finds existing widget data to stand as a sample for a kind or for one template definition. Both
 * public methods only build a test for which widgets qualify and leave the search to
 * firstSample(), which goes through the live lookup for all widgets before it turns to the cached
 * one. Within each pass the order of the widget list decides.
 */
#include "SamplePayloads.h"

namespace {

template <class Matches>
std::optional<SamplePayloads::Sample>
firstSample(const std::vector<WidgetSpec>& widgets, WidgetKind kind, const Matches& matches,
            const SamplePayloads::Lookup& live, const SamplePayloads::Lookup& cached)
{
    const auto sample = [](const WidgetSpec& widget, const WidgetPayload& payload) {
        return SamplePayloads::Sample{widget.config.value_or(WidgetConfig{}), payload};
    };
    // Fresh data anywhere beats cached data of an earlier widget.
    if (live)
        for (const WidgetSpec& widget : widgets)
            if (matches(widget))
                if (const WidgetPayload* payload = live(widget.id))
                    return sample(widget, *payload);
    // A lookup that is not set is skipped. A cached payload must also be of the wanted kind; one
    // of another kind is passed over and the search goes on.
    if (cached)
        for (const WidgetSpec& widget : widgets)
            if (matches(widget))
                if (const WidgetPayload* payload = cached(widget.id);
                    payload && payload->kind() == kind)
                    return sample(widget, *payload);
    return std::nullopt;
}

} // namespace

std::optional<SamplePayloads::Sample>
SamplePayloads::payload(WidgetKind kind, const std::vector<WidgetSpec>& widgets, const Lookup& live,
                        const Lookup& cached)
{
    return firstSample(
        widgets, kind, [kind](const WidgetSpec& widget) { return widget.kind == kind; }, live,
        cached);
}

std::optional<SamplePayloads::Sample>
SamplePayloads::templatePayload(const QString& definitionID, const std::vector<WidgetSpec>& widgets,
                                const Lookup& live, const Lookup& cached)
{
    const auto matches = [&definitionID](const WidgetSpec& widget) {
        if (widget.kind != WidgetKind::template_)
            return false;
        // A template widget without its settings compares as an empty ID, which also keeps the
        // optionals from being read while unset.
        const bool hasSlot = widget.config && widget.config->template_;
        return (hasSlot ? widget.config->template_->definitionID : QString()) == definitionID;
    };
    return firstSample(widgets, WidgetKind::template_, matches, live, cached);
}

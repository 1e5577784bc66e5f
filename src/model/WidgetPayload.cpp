/*
 * Finds the kind of a payload by using the position of the variant's current alternative as an
 * index into a table of kinds.
 */
#include "WidgetPayload.h"

namespace {

// The kind of each alternative, by position; fixed here rather than derived from anything.
constexpr std::array<WidgetKind::Case, std::tuple_size_v<decltype(WidgetPayload::caseNames)>>
    alternativeKinds{
        WidgetKind::weather,        WidgetKind::moon,           WidgetKind::air,
        WidgetKind::calendar,       WidgetKind::news,           WidgetKind::stocks,
        WidgetKind::crypto,         WidgetKind::currency,       WidgetKind::seismicPulse,
        WidgetKind::horoscope,      WidgetKind::tarot,          WidgetKind::system,
        WidgetKind::pulse,          WidgetKind::custom,         WidgetKind::nowPlaying,
        WidgetKind::yearPlaxa,      WidgetKind::nextLaunch,     WidgetKind::art,
        WidgetKind::animalOfDay,    WidgetKind::overhead,       WidgetKind::earth,
        WidgetKind::aurora,         WidgetKind::network,        WidgetKind::almanac,
        WidgetKind::onThisDay,      WidgetKind::temperatureMap, WidgetKind::wordOfDay,
        WidgetKind::newsTicker,     WidgetKind::fortuneCookie,  WidgetKind::brenit,
        WidgetKind::brenitCounters, WidgetKind::brenitIntel,    WidgetKind::brenitTimeline,
        WidgetKind::tamsholt,       WidgetKind::template_,
    };

// The table takes its length from caseNames, so this ties the number of names to the number of
// alternatives. Two swapped entries still compile, so a change of order has to be made in the
// variant, caseNames and this table alike.
static_assert(std::variant_size_v<decltype(WidgetPayload{}.value)> == alternativeKinds.size());

} // namespace

WidgetKind WidgetPayload::kind() const
{
    // Headlines is alternative 4 and gives news; HackerNewsStories is alternative 12 and gives
    // pulse.
    return alternativeKinds[value.index()];
}

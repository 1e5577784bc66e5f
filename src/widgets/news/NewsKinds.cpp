/*
 * Registers the two news kinds with KindRegistry, each as a descriptor holding its gallery text,
 * refresh interval and a fetch function that returns the payload its tile is later built from. The
 * fetch functions work only from their arguments and keep nothing between calls.
 */
#include "NewsKinds.h"

#include "model/KindRegistry.h"
#include "widgets/news/NewsTickerService.h"
#include "widgets/news/OnThisDayService.h"

namespace {

// How many items the wire asks for.
constexpr int newsWireLimit = 14;

} // namespace

void registerNewsKinds()
{
    {
        KindDescriptor kind(WidgetKind::onThisDay, QStringLiteral("On This Day"),
                            QStringLiteral("clock.arrow.circlepath"),
                            QStringLiteral("What happened on this date in history."));
        kind.hasSettings = false;
        // In seconds: 21600 is six hours.
        kind.refreshInterval = 21600;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 6;
        kind.fetch = [](const WidgetSpec&, const FetchContext& context) -> WidgetPayload {
            // The zone goes along with the time because one instant has different dates: 23:30 UTC
            // is already the next day in Tokyo.
            return {OnThisDayService::fetch(context.now(), context.timeZone)};
        };
        KindRegistry::add(std::move(kind));
    }
    {
        KindDescriptor kind(WidgetKind::newsTicker, QStringLiteral("News Wire"),
                            QStringLiteral("dot.radiowaves.left.and.right"),
                            QStringLiteral("A live, auto-rotating wire of tech, science, design, "
                                           "and world headlines from multiple sites."));
        // Five minutes, the figure the settings editor's hint tells the user; change both
        // together.
        kind.refreshInterval = 300;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Briefing & Sky");
        kind.span = 7;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            NewsService::Result read = NewsTickerService::fetch(
                config.newsTicker.value_or(NewsTickerConfig{}).channel, newsWireLimit);
            // Taken before the items are moved out on the next line, since failure() is asked of
            // the same result.
            const std::optional<QString> failure = read.failure();
            return {NewsWireItems{std::move(read.items), failure}};
        };
        // The failure travels in the payload beside the items, so a fetch can deliver both; this
        // names the field that holds it.
        kind.reportsFailure = carriedFailure<NewsWireItems, &NewsWireItems::failure>;
        KindRegistry::add(std::move(kind));
    }
}

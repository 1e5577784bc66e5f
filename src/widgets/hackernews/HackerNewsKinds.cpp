/*
 * Registers the Hacker News kind and the fetch that fills it. The fetch tries the search service
 * when the configured feed counts as the default front page, and otherwise, or after an error,
 * reads the feed through NewsService. Both routes return HackerNewsStories, so the tiles need not
 * know the source.
 */
#include "HackerNewsKinds.h"

#include "model/KindRegistry.h"
#include "services/NewsService.h"
#include "widgets/hackernews/HackerNewsService.h"

#include <exception>

namespace {

// How many stories the front page asks for, and how many a plain feed gives.
constexpr int hackerNewsLimit = 20;
constexpr int pulseFeedLimit = 6;

} // namespace

void registerHackerNewsKinds()
{
    {
        KindDescriptor kind(WidgetKind::pulse, QStringLiteral("Hacker News"),
                            QStringLiteral("flame.fill"),
                            QStringLiteral("Hacker News front page."));
        kind.refreshInterval = 600;
        kind.hasPayload = true;
        kind.cached = true;
        kind.sectionGroup = QStringLiteral("Desk");
        kind.span = 12;
        kind.fetch = [](const WidgetSpec& spec, const FetchContext& context) -> WidgetPayload {
            const WidgetConfig config = spec.config.value_or(WidgetConfig{});
            const WidgetConfig::Feed feed = config.effectivePulseFeed();
            // The front page comes from the search service; its own feed serves when that fails.
            if (HackerNewsService::isDefaultFrontPage(feed)) {
                // Anything derived from std::exception, including the error for an empty story
                // list, is swallowed so that control falls through to the feed read below.
                try {
                    const HackerNewsTab tab = config.hackerNews.value_or(HackerNewsConfig{}).tab;
                    return {HackerNewsStories{
                        HackerNewsService::fetch(tab, hackerNewsLimit, context.now())}};
                } catch (const std::exception&) {
                }
            }
            NewsService::Result read = NewsService::pulse(
                {feed.id, feed.name, HackerNewsService::feedAddress(feed)}, pulseFeedLimit);
            // Asked before the next line moves the items out, so that failure() still sees the
            // complete result.
            const std::optional<QString> failure = read.failure();
            return {HackerNewsStories{std::move(read.items), failure}};
        };
        // A failed feed read travels inside the payload rather than as an exception, so the kind
        // has to say where to find it.
        kind.reportsFailure = carriedFailure<HackerNewsStories, &HackerNewsStories::failure>;
        KindRegistry::add(std::move(kind));
    }
}

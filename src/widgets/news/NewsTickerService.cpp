/*
 * Supplies the news wire's stories and colours by channel. A fetch turns the channel into a list
 * of outlet indices, those into feeds with resolved addresses, lets NewsService read them under a
 * total limit and a cap per source, then cleans each item before it reaches a tile. The tables are
 * constant and no state is kept between calls.
 */
#include "widgets/news/NewsTickerService.h"

#include "services/NewsService.h"
#include "services/ServiceHosts.h"
#include "services/ShortText.h"

#include <QUuid>

#include <array>

namespace {

// The address is stored in two parts because ServiceHosts::url takes the base and the path
// separately, along with the service name.
struct Outlet {
    const char* service; // ServiceHosts name
    const char* name;
    const char* base;
    const char* path;
};

// The feeds, each once; the channels list them by index.
constexpr std::array<Outlet, 20> outlets{{
    {"newsTheVerge", "The Verge", "https://www.theverge.com", "/rss/index.xml"},
    {"newsArsTechnica", "Ars Technica", "https://feeds.arstechnica.com", "/arstechnica/index"},
    {"newsEngadget", "Engadget", "https://www.engadget.com", "/rss.xml"},
    {"newsScienceDaily", "ScienceDaily", "https://www.sciencedaily.com", "/rss/all.xml"},
    {"newsPhysOrg", "Phys.org", "https://phys.org", "/rss-feed/"},
    {"newsNASA", "NASA", "https://www.nasa.gov", "/feed/"},
    {"newsDezeen", "Dezeen", "https://www.dezeen.com", "/feed/"},
    {"newsCreativeBoom", "Creative Boom", "https://www.creativeboom.com", "/feed/"},
    {"newsColossal", "Colossal", "https://www.thisiscolossal.com", "/feed/"},
    {"newsBBCWorld", "BBC World", "https://feeds.bbci.co.uk", "/news/world/rss.xml"},
    {"newsNPR", "NPR", "https://feeds.npr.org", "/1004/rss.xml"},
    {"newsAlJazeera", "Al Jazeera", "https://www.aljazeera.com", "/xml/rss/all.xml"},
    {"newsVariety", "Variety", "https://variety.com", "/feed/"},
    {"newsStereogum", "Stereogum", "https://www.stereogum.com", "/feed/"},
    {"news9to5Mac", "9to5Mac", "https://9to5mac.com", "/feed/"},
    {"newsTheRegister", "The Register", "https://www.theregister.com", "/headlines.atom"},
    {"newsMITNews", "MIT News", "https://news.mit.edu", "/rss/feed"},
    {"newsNASAScience", "NASA Science", "https://science.nasa.gov", "/feed/"},
    {"newsDesignMilk", "Design Milk", "https://design-milk.com", "/feed/"},
    {"newsDW", "DW", "https://rss.dw.com", "/rdf/rss-en-world"},
}};

// The numbers are positions in `outlets`, so inserting or reordering rows there silently changes
// the channels; add new rows at the end. For example, tech's 14 and 15 are 9to5Mac and The
// Register. `all` takes the first fourteen rows, so rows 14 to 19 appear only under their own
// channel.
std::vector<int> outletIndices(NewsChannel channel)
{
    switch (channel) {
    case NewsChannel::all:
        return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    case NewsChannel::tech:
        return {0, 1, 2, 14, 15};
    case NewsChannel::science:
        return {3, 4, 16, 5, 17};
    case NewsChannel::design:
        return {6, 7, 18, 8};
    case NewsChannel::world:
        return {9, 10, 11, 19};
    }
    // Reached only by a value outside the cases above; sources() then returns no feeds.
    return {};
}

struct Colors {
    QColor accent, top, bottom;
};

// Each row gives a bright accent and two near-black backdrop shades, the top one slightly lighter
// than the bottom. A value outside the cases gets default, invalid QColors.
Colors colorsOf(NewsChannel channel)
{
    const auto rgb = [](double r, double g, double b) { return QColor::fromRgbF(r, g, b, 1.0); };
    switch (channel) {
    case NewsChannel::all:
        return {rgb(0.98, 0.69, 0.31), rgb(0.095, 0.07, 0.05), rgb(0.05, 0.04, 0.03)};
    case NewsChannel::tech:
        return {rgb(0.35, 0.83, 1.0), rgb(0.04, 0.07, 0.1), rgb(0.022, 0.035, 0.05)};
    case NewsChannel::science:
        return {rgb(0.74, 0.64, 1.0), rgb(0.072, 0.052, 0.11), rgb(0.038, 0.028, 0.06)};
    case NewsChannel::design:
        return {rgb(1.0, 0.58, 0.44), rgb(0.108, 0.058, 0.052), rgb(0.06, 0.032, 0.03)};
    case NewsChannel::world:
        return {rgb(0.4, 0.92, 0.82), rgb(0.032, 0.082, 0.078), rgb(0.018, 0.042, 0.042)};
    }
    return {};
}

// The host test matters as well as the scheme: "https:story" has an accepted scheme but no host,
// and a relative "/story" has neither.
bool isWebURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// What the front page shows of a story at most: a headline of a few lines, a two-line summary.
constexpr int maxTitleChars = 300;
constexpr int maxSummaryChars = 400;

} // namespace

std::vector<WidgetConfig::Feed> NewsTickerService::sources(NewsChannel channel)
{
    std::vector<WidgetConfig::Feed> feeds;
    for (const int index : outletIndices(channel)) {
        // operator[] does not check its index, so every number in outletIndices must stay below
        // the table's 20 rows.
        const Outlet& outlet = outlets[std::size_t(index)];
        WidgetConfig::Feed feed;
        // A fresh random id on each call: the same outlet has a different one at the next fetch,
        // so nothing lasting can be keyed on it.
        feed.id = QUuid::createUuid();
        feed.name = QString::fromUtf8(outlet.name);
        feed.url =
            ServiceHosts::url(QString::fromLatin1(outlet.service), QString::fromLatin1(outlet.base),
                              QString::fromLatin1(outlet.path))
                .toString();
        feeds.push_back(std::move(feed));
    }
    return feeds;
}

QColor NewsTickerService::wireAccent(NewsChannel channel)
{
    return colorsOf(channel).accent;
}

QColor NewsTickerService::backdropTop(NewsChannel channel)
{
    return colorsOf(channel).top;
}

QColor NewsTickerService::backdropBottom(NewsChannel channel)
{
    return colorsOf(channel).bottom;
}

// With one story each, the 14 feeds of `all` can just fill the 14 items the wire asks for. The
// narrower channels have four or five feeds, so two each gives at most 8 or 10.
int NewsTickerService::perSourceCap(NewsChannel channel)
{
    return channel == NewsChannel::all ? 1 : 2;
}

// Strips the parts of an item that cannot be used but never drops the item: a story with a bad
// link stays, with an empty link.
NewsItem NewsTickerService::sanitized(NewsItem item)
{
    if (!isWebURL(item.link))
        item.link = QUrl();
    // Reset to no value rather than to an empty QUrl, so that a present imageURL is one that
    // passed the web test.
    if (item.imageURL && !isWebURL(*item.imageURL))
        item.imageURL.reset();
    item.title = ShortText::cut(item.title, maxTitleChars);
    if (item.summary)
        item.summary = ShortText::cut(*item.summary, maxSummaryChars);
    return item;
}

NewsService::Result NewsTickerService::fetch(NewsChannel channel, int limit)
{
    std::vector<NewsService::Feed> feeds;
    for (const auto& feed : sources(channel))
        feeds.push_back({feed.id, feed.name, feed.url});
    NewsService::Result read = NewsService::multiSource(feeds, limit, perSourceCap(channel));
    // Runs after the limit and the cap were applied and keeps the number of items as it is. Only
    // the items are rewritten; whatever failure the result reports goes to the caller with them.
    for (auto& item : read.items)
        item = sanitized(std::move(item));
    return read;
}

/*
 * Turns the optional symbol, feed and link slots into values a widget can use, with built-in ones
 * as the fallback. The effective methods build a new result on each call and leave the slots
 * untouched. Feeds and links share one test for a blank address. Symbols and feeds fall back when
 * nothing usable is left, links only when their slot is absent.
 */
#include "WidgetConfig.h"

namespace {

// Tests for blankness only; text that is no valid address passes and is handed on as typed.
bool hasAddress(const QString& url)
{
    return !url.trimmed().isEmpty();
}

} // namespace

const std::vector<WidgetConfig::Feed>& WidgetConfig::defaultFeeds()
{
    // Fixed identifiers keep these feeds equal from run to run, since comparing two feeds includes
    // the id.
    static const std::vector<Feed> feeds{
        {QUuid(QStringLiteral("00000000-0000-0000-0000-00000000F001")), QStringLiteral("BBC World"),
         QStringLiteral("https://feeds.bbci.co.uk/news/world/rss.xml")},
        {QUuid(QStringLiteral("00000000-0000-0000-0000-00000000F002")),
         QStringLiteral("Ars Technica"),
         QStringLiteral("https://feeds.arstechnica.com/arstechnica/index")},
    };
    return feeds;
}

const WidgetConfig::Feed& WidgetConfig::defaultPulseFeed()
{
    static const Feed feed{QUuid(QStringLiteral("00000000-0000-0000-0000-00000000F003")),
                           QStringLiteral("Hacker News"),
                           QStringLiteral("https://hnrss.org/frontpage")};
    return feed;
}

const std::vector<WidgetConfig::Link>& WidgetConfig::defaultLinks()
{
    // These identifiers are random, so a link saved in one run does not equal its built-in
    // counterpart in the next.
    static const std::vector<Link> links{
        {QUuid::createUuid(), QStringLiteral("GitHub"),
         QStringLiteral("chevron.left.forwardslash.chevron.right"),
         QStringLiteral("https://github.com")},
        {QUuid::createUuid(), QStringLiteral("Hacker News"), QStringLiteral("flame.fill"),
         QStringLiteral("https://news.ycombinator.com")},
        {QUuid::createUuid(), QStringLiteral("Calendar"), QStringLiteral("calendar"),
         QStringLiteral("https://calendar.google.com")},
        {QUuid::createUuid(), QStringLiteral("Mail"), QStringLiteral("envelope.fill"),
         QStringLiteral("https://mail.google.com")},
        {QUuid::createUuid(), QStringLiteral("Linear"), QStringLiteral("square.stack.3d.up.fill"),
         QStringLiteral("https://linear.app")},
        {QUuid::createUuid(), QStringLiteral("Figma"), QStringLiteral("paintbrush.pointed.fill"),
         QStringLiteral("https://www.figma.com")},
    };
    return links;
}

std::vector<QString> WidgetConfig::effectiveSymbols() const
{
    constexpr std::size_t maximum = 12;
    std::vector<QString> out;
    if (symbols) {
        for (const QString& typed : *symbols) {
            const QString symbol = typed.trimmed().toUpper();
            if (symbol.isEmpty())
                continue;
            out.push_back(symbol);
            // The limit counts kept symbols, not typed entries: 15 entries of which 3 are blank
            // still give 12.
            if (out.size() == maximum)
                break;
        }
    }
    if (out.empty())
        return {QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("NVDA"),
                QStringLiteral("TSLA")};
    return out;
}

std::vector<WidgetConfig::Feed> WidgetConfig::effectiveFeeds() const
{
    std::vector<Feed> out;
    if (feeds)
        for (const Feed& feed : *feeds)
            if (hasAddress(feed.url))
                out.push_back(feed);
    // An absent slot, an empty list and a list of blank addresses all end here.
    if (out.empty())
        return defaultFeeds();
    return out;
}

// Picks the feed that effectiveFeeds() would put first, without building the list; only the
// fallback differs, as it is not one of defaultFeeds().
WidgetConfig::Feed WidgetConfig::effectivePulseFeed() const
{
    if (feeds)
        for (const Feed& feed : *feeds)
            if (hasAddress(feed.url))
                return feed;
    return defaultPulseFeed();
}

std::vector<WidgetConfig::Link> WidgetConfig::effectiveLinks() const
{
    // Both operands are const lvalues of one type, so the reference binds without copying either
    // list.
    const std::vector<Link>& source = links ? *links : defaultLinks();
    std::vector<Link> out;
    for (const Link& link : source)
        if (hasAddress(link.url))
            out.push_back(link);
    return out;
}

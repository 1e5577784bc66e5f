/*
 * Converts widget kinds between enum values and stored keys, and takes their other properties from
 * the registered descriptors. The key table is indexed by enum value, which makes rawValue() and
 * fromRawValue() inverses only while both keep the same order. A new kind therefore needs an
 * enumerator, a key at the same position and a higher count.
 */
#include "WidgetKind.h"

#include "model/KindRegistry.h"

namespace {

// The keys files know the kinds by, in the order of WidgetKind::Case. Everything else about a
// kind comes from the descriptor its family registers.
constexpr std::array<const char*, WidgetKind::count> keys{
    "weather",    "moon",           "horoscope",      "tarot",          "air",
    "calendar",   "news",           "stocks",         "crypto",         "currency",
    "system",     "clock",          "pulse",          "links",          "custom",
    "web",        "nowPlaying",     "spotifySearch",  "yearPlaxa",      "nextLaunch",
    "art",        "animalOfDay",    "overhead",       "earth",          "aurora",
    "network",    "almanac",        "onThisDay",      "temperatureMap", "wordOfDay",
    "newsTicker", "fortuneCookie",  "timer",          "tasks",          "geoIP",
    "radar",      "template",       "magicEightBall", "calculator",     "seismicPulse",
    "brenit",     "brenitCounters", "brenitIntel",    "brenitTimeline", "tamsholt",
};

} // namespace

const std::array<WidgetKind, WidgetKind::count>& WidgetKind::allCases()
{
    static const std::array<WidgetKind, count> all = [] {
        std::array<WidgetKind, count> out{};
        // Relies on the enumerators running from 0 without gaps, so that each index is a valid
        // case.
        for (std::size_t i = 0; i < count; ++i)
            out[i] = WidgetKind(Case(i));
        return out;
    }();
    return all;
}

std::optional<WidgetKind> WidgetKind::fromRawValue(const QString& key)
{
    for (std::size_t i = 0; i < count; ++i)
        if (key == QLatin1String(keys[i]))
            return WidgetKind(Case(i));
    return std::nullopt;
}

QString WidgetKind::rawValue() const
{
    // Needs a value below count; a default-constructed kind holds 0 and gives "weather".
    return QString::fromLatin1(keys[std::size_t(m_value)]);
}

// Like the getters below, asks the registry on each call; the kind itself stores nothing but its
// enum value.
QString WidgetKind::title() const
{
    return KindRegistry::descriptor(*this).title;
}

QString WidgetKind::symbol() const
{
    return KindRegistry::descriptor(*this).symbol;
}

QString WidgetKind::blurb() const
{
    return KindRegistry::descriptor(*this).blurb;
}

bool WidgetKind::hasSettings() const
{
    return KindRegistry::descriptor(*this).hasSettings;
}

double WidgetKind::refreshInterval() const
{
    return KindRegistry::descriptor(*this).refreshInterval;
}

bool WidgetKind::hasPayload() const
{
    return KindRegistry::descriptor(*this).hasPayload;
}

WidgetKind WidgetKind::fromJson(const QJsonValue& value, json::Path& path)
{
    const QString key = json::decodeString(value, path);
    const auto kind = fromRawValue(key);
    // An unknown key must end the decoding here, because the return below dereferences the
    // optional.
    if (!kind)
        json::fail(path, QStringLiteral("Unknown widget kind \"%1\".").arg(key));
    return *kind;
}

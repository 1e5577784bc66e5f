/*
 * Checks the fixed catalogue of widget kinds against a hand-written table, so a changed key,
 * title, symbol, blurb, refresh time or position must be changed in both places. The first test
 * walks WidgetKind::allCases() and the table in step; the others check reading and writing as
 * JSON, the refusal of near-miss keys, and hashing. The key ties these together, as it is the id,
 * the JSON text and the source of the hash. A new kind needs a row at the same index here and
 * higher counts in the hashing test.
 */
#include "model/WidgetKind.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// One row of expected values, written as plain literals so that nothing is derived from the class
// being checked. Rows are filled by position, and several neighbouring members share a type, so
// reordering key, title and symbol would still compile but compare the wrong texts.
struct KindRow {
    const char* key;
    const char* title;
    // Not unique: horoscope and aurora both use "sparkles", so a symbol cannot stand in for the
    // key.
    const char* symbol;
    // Seconds between loads, such as 900 for weather; kinds without a payload have 0.
    double refresh;
    bool payload;
    const char* description;
};

// The kinds as users and files know them, in their fixed order.
const KindRow expected[] = {
    {"weather", "Weather", "cloud.sun.fill", 900, true, "Current conditions and a 7-day forecast."},
    {"moon", "Moon", "moon.stars.fill", 1800, true,
     "Phase, illumination, and the next new/full moon."},
    {"horoscope", "Horoscope", "sparkles", 3600, true, "A daily reading for your sign."},
    {"tarot", "Tarot", "sparkles.rectangle.stack.fill", 600, true,
     "A daily card, reading, and reflection."},
    {"air", "Air Quality", "aqi.medium", 900, true, "AQI, pollutants, and pollen."},
    {"calendar", "Calendar", "calendar", 300, true, "Upcoming events from your calendars."},
    {"news", "Headlines", "newspaper.fill", 600, true, "Headlines from your RSS feeds."},
    {"stocks", "Markets", "chart.line.uptrend.xyaxis", 180, true,
     "Stock and ETF candles, 1D to 1M."},
    {"crypto", "Crypto", "bitcoinsign.circle.fill", 60, true, "A crypto watchlist with candles."},
    {"currency", "Currency", "dollarsign.circle.fill", 1800, true,
     "Convert a base currency against up to 10 currencies with day, week, and month changes."},
    {"system", "This Computer", "desktopcomputer", 15, true, "Disk, memory, uptime, and load."},
    {"clock", "Clock", "clock.fill", 0, false, "Local time and world clocks."},
    {"pulse", "Hacker News", "flame.fill", 600, true, "Hacker News front page."},
    {"links", "Quick Links", "link", 0, false, "Quick-launch buttons."},
    {"custom", "Custom", "curlybraces", 300, true,
     "Any JSON endpoint as a stat, list, or sparkline."},
    {"web", "Web", "safari", 0, false, "An embedded web page."},
    {"nowPlaying", "Now Playing", "music.note", 5, true,
     "Album art and controls for your music player."},
    {"spotifySearch", "Spotify Search", "magnifyingglass", 0, false,
     "Search Spotify and play a track in the desktop app."},
    {"yearPlaxa", "Year Plaxa", "square.grid.3x3.fill", 21600, true,
     "A year of daily highs stitched into a grid."},
    {"nextLaunch", "Next Launch", "rocket.fill", 1800, true,
     "Countdown to the next orbital launch."},
    {"art", "Art of the Day", "paintpalette.fill", 86400, true,
     "A new public-domain artwork each day."},
    {"animalOfDay", "Animal of the Day", "pawprint.fill", 21600, true,
     "A new dog or cat photo. Choose dog, cat, or surprise."},
    {"overhead", "Overhead", "airplane", 60, true, "Live aircraft above you on a mini radar."},
    {"earth", "Earth", "globe.americas.fill", 3600, true,
     "The latest full-disk Earth from DSCOVR."},
    {"aurora", "Aurora", "sparkles", 900, true,
     "Kp, solar wind, clouds, and tonight's aurora odds."},
    {"network", "Network", "network", 30, true,
     "Public IP, latency, Wi-Fi signal, DNS, and VPN state."},
    {"almanac", "Almanac", "sun.horizon.fill", 1800, true,
     "A visual daylight arc with golden and blue hours."},
    {"onThisDay", "On This Day", "clock.arrow.circlepath", 21600, true,
     "What happened on this date in history."},
    {"temperatureMap", "Temperature Map", "thermometer.sun.fill", 3600, true,
     "Highs, lows, or current temperatures across a region."},
    {"wordOfDay", "Word of the Day", "book.closed.fill", 900, true,
     "A daily English word, its meaning, and a translation in German, French, or Spanish."},
    {"newsTicker", "News Wire", "dot.radiowaves.left.and.right", 300, true,
     "A live, auto-rotating wire of tech, science, design, and world headlines from multiple "
     "sites."},
    {"fortuneCookie", "Fortune Cookie", "wand.and.stars", 900, true,
     "A daily fortune, a lucky set of numbers, and a fresh cookie when you want another."},
    {"timer", "Timer", "timer", 0, false,
     "A focused countdown timer with presets, pause, reset, and a little celebration when time "
     "is up."},
    {"tasks", "Tasks", "checklist", 0, false,
     "A small task list you can add to and check off inline."},
    {"geoIP", "Network Lookup", "mappin.and.ellipse", 0, false,
     "Look up any IP address or AS number: geolocation, ASN, network owner, range, registry, "
     "and abuse contact."},
    {"radar", "Radar", "dot.radiowaves.left.and.right", 0, false,
     "Animated precipitation radar for the past two hours, centered on your place."},
    {"template", "Data Widget", "square.grid.2x2", 300, true,
     "A widget defined by a JSON file in your Widgets folder."},
    {"magicEightBall", "Magic 8-Ball", "8.circle.fill", 0, false,
     "Ask a yes-or-no question, shake the ball, and reveal a random answer."},
    {"calculator", "Calculator", "plus.forwardslash.minus", 0, false,
     "A tactile calculator with a typewriter paper tape, plus Glass and Neon styles."},
    {"seismicPulse", "Seismic Pulse", "waveform.path.ecg", 180, true,
     "Live USGS earthquakes on a dark world map with pulsing magnitude rings."},
    {"brenit", "Brenit", "shield.fill", 300, true,
     "Brenit fleet security: blocked IPs, active nodes, distinct sources, and fleet blocks."},
    {"brenitCounters", "Brenit Counters", "chart.bar.fill", 300, true,
     "Brenit counter summary: packets and bytes per rule set across the fleet."},
    {"brenitIntel", "Brenit Intelligence", "brain.head.profile", 300, true,
     "Brenit threat intelligence: total IPs, new detections, repeat offenders, and "
     "IPv4/IPv6/event splits."},
    {"brenitTimeline", "Brenit Timeline", "chart.xyaxis.line", 300, true,
     "Brenit detection trend: new IPs per day over 7/30/90 days with a 24-hour activity "
     "strip."},
    {"tamsholt", "Tamsholt", "desktopcomputer.and.arrow.down", 300, true,
     "Tamsholt fleet posture: online hosts, pending changes, security and exposure findings."},
};

TEST(WidgetKind, EveryKindMatchesItsRowInOrder)
{
    const auto& all = WidgetKind::allCases();
    // The loop uses positions from the catalogue to index the table, so unequal lengths have to
    // stop the test here. With 46 kinds and 45 rows, expected[45] would read past the end of the
    // array.
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const KindRow& row = expected[i];
        const WidgetKind kind = all[i];
        // Adds the key to each failure message, as the checks below would otherwise not say which
        // row they belong to.
        SCOPED_TRACE(row.key);
        EXPECT_EQ(kind.rawValue(), QLatin1String(row.key));
        EXPECT_EQ(kind.id(), kind.rawValue());
        // Titles and blurbs are read as UTF-8, so rows may hold text beyond ASCII; keys and
        // symbols go through Latin-1 and must stay within it.
        EXPECT_EQ(kind.title(), QString::fromUtf8(row.title));
        EXPECT_EQ(kind.symbol(), QLatin1String(row.symbol));
        EXPECT_EQ(kind.blurb(), QString::fromUtf8(row.description));
        // Comparing doubles exactly works because the intervals are whole seconds, which a double
        // holds without rounding.
        EXPECT_EQ(kind.refreshInterval(), row.refresh);
        EXPECT_EQ(kind.hasPayload(), row.payload);
        // The kinds without data are exactly the ones the scheduler never loads.
        EXPECT_EQ(kind.hasPayload(), kind.refreshInterval() > 0);
    }
    // The loop compares keys only, so these two lines tie named constants to zero-based positions:
    // clock is the twelfth row and template the thirty-seventh.
    EXPECT_EQ(all[11], WidgetKind::clock);
    EXPECT_EQ(all[36], WidgetKind::template_);
}

TEST(WidgetKind, KeysRoundTripThroughJson)
{
    for (const WidgetKind kind : WidgetKind::allCases()) {
        // A kind is stored as the bare key string, not as an object or a position, so reordering
        // the catalogue leaves stored files readable while renaming a key does not.
        const QJsonValue encoded = json::encode(kind);
        EXPECT_EQ(encoded, QJsonValue(kind.rawValue()));
        EXPECT_EQ(json::decode<WidgetKind>(encoded), kind);
        EXPECT_EQ(WidgetKind::fromRawValue(kind.rawValue()), kind);
    }
    // "template" is a C++ keyword, so the constant carries an underscore that must not reach the
    // stored text.
    EXPECT_EQ(json::encode(WidgetKind(WidgetKind::template_)), QJsonValue("template"));
}

TEST(WidgetKind, OnlyExactKeysName)
{
    // Matching is exact: no case folding, no trimming, no empty key. "yearplaxa" differs from
    // "yearPlaxa" by one capital, "template_" is the constant's name rather than its key, and
    // "forecast" resembles no key at all.
    for (const char* text :
         {"WEATHER", "Weather", "", " weather", "weather ", "yearplaxa", "template_", "forecast"}) {
        SCOPED_TRACE(text);
        // The two ways in report failure differently: fromRawValue() gives an empty result the
        // caller can test, while decoding throws.
        EXPECT_FALSE(WidgetKind::fromRawValue(QString::fromLatin1(text)));
        EXPECT_THROW(json::decode<WidgetKind>(QJsonValue(QString::fromLatin1(text))),
                     json::DecodeError);
    }
    // Values of another JSON type fail too. A number is not taken as a position, and an array
    // holding a valid key is not unwrapped.
    EXPECT_THROW(json::decode<WidgetKind>(QJsonValue(3)), json::DecodeError);
    EXPECT_THROW(json::decode<WidgetKind>(QJsonValue(QJsonArray{"weather"})), json::DecodeError);
}

TEST(WidgetKind, HashesLikeItsKeyAndIsDistinct)
{
    QSet<WidgetKind> kinds;
    QSet<QString> keys;
    for (const WidgetKind kind : WidgetKind::allCases()) {
        // A set drops duplicates, so two kinds that compared equal would leave it short of the
        // full count checked at the end.
        kinds.insert(kind);
        keys.insert(kind.id());
        // The seed has to be passed on to the key's hash; 7 is just a nonzero seed that would
        // expose a qHash overload ignoring it.
        EXPECT_EQ(qHash(kind, 7), qHash(kind.rawValue(), 7));
        // std::hash takes no seed, so it has to agree with qHash called with its default seed.
        EXPECT_EQ(std::hash<WidgetKind>()(kind), qHash(kind.rawValue()));
    }
    // Both counts must rise with every kind added to the catalogue.
    EXPECT_EQ(kinds.size(), 45);
    EXPECT_EQ(keys.size(), 45);
}

} // namespace

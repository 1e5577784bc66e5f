/*
 * Checks the earthquake types: stored JSON forms, feed addresses, the choice of the strongest and
 * the closest event, and the wording of ages. The JSON test edits parts of one snapshot fixture,
 * while the selection tests build small event lists with the helpers at and event. In both
 * selection tests a null expected id means that no event may be returned. Times are fixed in UTC,
 * so the results do not depend on the clock or the zone of the machine.
 */
#include "model/SeismicTypes.h"

#include "TypeCaseTable.h"

#include <limits>

namespace {

using namespace typecases;

// Unlike an optional setting, both keys of the config are required: leaving out feed or sort is an
// error, not a default.
TEST(SeismicTypes, StoredForms)
{
    const QJsonValue config = parse(R"({"feed":"m45Week","sort":"strongest"})");
    const QJsonValue snapshot = fixture("seismic-snapshot.json");
    const QJsonValue origin = at(snapshot, "origin");
    // The two events play different roles: the first carries the optional keys as well, the second
    // leaves them out. Swapping them in the fixture would take away what the event cases below
    // rely on.
    const QJsonValue full = at(snapshot, "events[0]");
    const QJsonValue bare = at(snapshot, "events[1]");

    // The last case replaces the origin as a whole with a copy that has no name, and the error is
    // still expected under origin.name.
    run({
        same<SeismicConfig>("config", config),
        missing<SeismicConfig>("config without sort", without(config, "sort"), "sort"),
        missing<SeismicConfig>("config without feed", without(config, "feed"), "feed"),
        fails<SeismicConfig>("config, unknown feed", with(config, "feed", "m60Day"), "feed"),
        fails<SeismicConfig>("config, numeric sort", with(config, "sort", 1), "sort"),

        same<SeismicOrigin>("origin", origin),
        missing<SeismicOrigin>("origin without longitude", without(origin, "longitude"),
                               "longitude"),

        same<SeismicEvent>("event, every key", full),
        same<SeismicEvent>("event, optionals missing", bare),
        missing<SeismicEvent>("event without place", without(full, "place"), "place"),
        missing<SeismicEvent>("event without depth", without(bare, "depthKm"), "depthKm"),
        fails<SeismicEvent>("event, url not a URL", with(full, "url", ""), "url"),
        fails<SeismicEvent>("event, fractional felt", with(full, "felt", 2.5), "felt"),
        fails<SeismicEvent>("event, tsunami as text", with(full, "tsunami", "true"), "tsunami"),
        fails<SeismicEvent>("event, time as text", with(full, "time", "2025-01-01"), "time"),

        same<SeismicSnapshot>("snapshot", snapshot),
        same<SeismicSnapshot>("snapshot without origin", without(snapshot, "origin")),
        same<SeismicSnapshot>("snapshot without events", with(snapshot, "events", QJsonArray())),
        missing<SeismicSnapshot>("snapshot without totalCount", without(snapshot, "totalCount"),
                                 "totalCount"),
        fails<SeismicSnapshot>("snapshot, unknown feed", with(snapshot, "feed", "allHour"), "feed"),
        missing<SeismicSnapshot>("snapshot, event without magnitude",
                                 without(snapshot, "events[1].magnitude"), "events[1].magnitude"),
        missing<SeismicSnapshot>("snapshot, origin without name",
                                 with(snapshot, "origin", without(origin, "name")), "origin.name"),
    });
}

// The feed is chosen by the file name at the end of the address, and the rest of the path is the
// same for the four feeds.
TEST(SeismicTypes, FeedAddresses)
{
    const struct {
        SeismicFeed feed;
        const char* url;
    } cases[] = {
        {SeismicFeed::m25Day,
         "https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/2.5_day.geojson"},
        {SeismicFeed::m10Day,
         "https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/1.0_day.geojson"},
        {SeismicFeed::m45Week,
         "https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/4.5_week.geojson"},
        {SeismicFeed::significantWeek,
         "https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/significant_week.geojson"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(seismicFeedUrl(c.feed), QUrl(QString::fromLatin1(c.url)));
    // The base given here ends in a slash, yet the result has a single one before the path, so
    // joining must not double it.
    EXPECT_EQ(seismicFeedUrl(SeismicFeed::m10Day, "http://127.0.0.1:8080/"),
              QUrl("http://127.0.0.1:8080/earthquakes/feed/v1.0/summary/1.0_day.geojson"));
    // Listing the cases here pins their order too, and a newly added feed fails until it is
    // entered.
    EXPECT_EQ(json::allCases<SeismicFeed>(),
              (std::vector{SeismicFeed::m25Day, SeismicFeed::m10Day, SeismicFeed::m45Week,
                           SeismicFeed::significantWeek}));
    EXPECT_EQ(json::allCases<SeismicSort>(),
              (std::vector{SeismicSort::newest, SeismicSort::strongest}));
}

// Gives a full hour on one fixed day; the hour must be from 0 to 23, or QTime is invalid. It
// stands below StoredForms on purpose of lookup: that test calls the JSON helper of the same name,
// which this function would hide within the namespace if it were declared earlier.
QDateTime at(int hour)
{
    return QDateTime(QDate(2025, 3, 14), QTime(hour, 0), Qt::UTC);
}

// Builds an event with just the fields that the selection tests compare. The position defaults to
// 0, 0, which the strongest-event rows leave alone because distance plays no part there.
SeismicEvent event(const char* id, double magnitude, QDateTime time, double latitude = 0,
                   double longitude = 0)
{
    SeismicEvent e;
    e.id = QString::fromLatin1(id);
    e.magnitude = magnitude;
    e.place = QStringLiteral("Somewhere");
    e.time = std::move(time);
    e.latitude = latitude;
    e.longitude = longitude;
    return e;
}

TEST(SeismicTypes, StrongestEvent)
{
    // Magnitude decides first, then the later time, then the position in the list. Of b (5.3 at
    // 9:00) and c (5.3 at 11:00) the later c wins, and the next row swaps the times so that b
    // wins, which rules out simply taking the last one.
    const struct {
        const char* label;
        std::vector<SeismicEvent> events;
        const char* expected; // nullptr: none
    } cases[] = {
        {"no events", {}, nullptr},
        {"equal magnitudes, the later wins",
         {event("a", 4.1, at(10)), event("b", 5.3, at(9)), event("c", 5.3, at(11))},
         "c"},
        {"equal magnitudes, the later wins even when first",
         {event("a", 4.1, at(10)), event("b", 5.3, at(11)), event("c", 5.3, at(9))},
         "b"},
        {"equal in both, the first wins", {event("a", 5.0, at(10)), event("b", 5.0, at(10))}, "a"},
        {"largest magnitude regardless of time",
         {event("a", 6.0, at(1)), event("b", 5.9, at(23))},
         "a"},
    };
    for (const auto& c : cases) {
        SeismicSnapshot snapshot;
        snapshot.events = c.events;
        const auto strongest = snapshot.strongestEvent();
        // An empty result is turned into an empty id below, so an unexpected absence shows up as a
        // failed comparison instead of reading an empty optional.
        if (!c.expected)
            EXPECT_FALSE(strongest) << c.label;
        else
            EXPECT_EQ(strongest ? strongest->id : QString(), QString::fromLatin1(c.expected))
                << c.label;
    }
}

// The expected distances fit a sphere with a radius of 6371 km: one degree is 6371 · π / 180 ≈
// 111.19 km, and the antipode is half the circumference, 6371 · π ≈ 20015.09 km.
TEST(SeismicTypes, ClosestEvent)
{
    const Place zero{QStringLiteral("Null Island"), 0, 0};
    const struct {
        const char* label;
        std::optional<Place> origin;
        std::vector<SeismicEvent> events;
        const char* expected; // nullptr: none
        double distanceKm;
    } cases[] = {
        {"no origin", std::nullopt, {event("a", 5, at(1), 0, 1)}, nullptr, 0},
        {"no events", zero, {}, nullptr, 0},
        {"one degree along the equator", zero, {event("a", 5, at(1), 0, 1)}, "a", 111.19},
        {"exactly at the origin keeps the lead",
         zero,
         {event("a", 5, at(1), 0, 0), event("b", 5, at(1), 0, 0), event("c", 5, at(1), 1, 1)},
         "a",
         0},
        {"equal distances, the first wins",
         zero,
         {event("a", 5, at(1), 0, 1), event("b", 5, at(1), 0, -1)},
         "a",
         111.19},
        {"the nearer later event wins",
         zero,
         {event("a", 5, at(1), 10, 10), event("b", 5, at(1), 0, -1)},
         "b",
         111.19},
        {"antipode", zero, {event("a", 5, at(1), 0, 180)}, "a", 20015.09},
    };
    for (const auto& c : cases) {
        SeismicSnapshot snapshot;
        snapshot.origin = c.origin;
        snapshot.events = c.events;
        const auto closest = snapshot.closestEvent();
        if (!c.expected) {
            EXPECT_FALSE(closest) << c.label;
            continue;
        }
        // The lines below read the result, so an absent one has to end the test here.
        ASSERT_TRUE(closest) << c.label;
        EXPECT_EQ(closest->event.id, QString::fromLatin1(c.expected)) << c.label;
        EXPECT_NEAR(closest->distanceKm, c.distanceKm, 0.01) << c.label;
    }
}

// Ages are cut down to whole units: 3599 seconds are 59 minutes and 86399 seconds are 23 hours.
// Days are the largest unit, so 864000 seconds stay 10 days, and a time in the future counts as
// just now.
TEST(SeismicTypes, RelativeTime)
{
    const QDateTime now = at(12);
    const struct {
        qint64 ageSeconds;
        const char* text;
    } cases[] = {
        {0, "just now"},   {59, "just now"},    {-3600, "just now"}, {60, "1m ago"},
        {300, "5m ago"},   {3599, "59m ago"},   {3600, "1h ago"},    {86399, "23h ago"},
        {86400, "1d ago"}, {864000, "10d ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeismicStyle::relativeTime(now.addSecs(-c.ageSeconds), now),
                  QString::fromLatin1(c.text))
            << c.ageSeconds;

    // Ages beyond the 64-bit range of milliseconds are still counted, not wrapped.
    const QDateTime earliest = QDateTime::fromMSecsSinceEpoch(-9'000'000'000'000'000'000, Qt::UTC);
    // The two instants are 1.8e19 milliseconds apart, about twice what a signed 64-bit integer
    // holds. In seconds that is 1.8e16, and divided by 86400 it gives 208333333333 whole days.
    const QDateTime latest = QDateTime::fromMSecsSinceEpoch(9'000'000'000'000'000'000, Qt::UTC);
    ASSERT_TRUE(earliest.isValid() && latest.isValid());
    EXPECT_EQ(SeismicStyle::relativeTime(earliest, latest), QStringLiteral("208333333333d ago"));
    // With the arguments swapped the age is negative and equally large; a wrapped difference could
    // come out as a positive age here.
    EXPECT_EQ(SeismicStyle::relativeTime(latest, earliest), QStringLiteral("just now"));
    EXPECT_EQ(SeismicStyle::relativeTime(QDateTime(), now), QStringLiteral("just now"));
}

} // namespace

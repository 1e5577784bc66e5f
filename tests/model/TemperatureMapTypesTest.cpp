/*
 * Checks the stored forms of the radar, temperature map and year types, and the city logic behind
 * the temperature map. The first test runs a table of rows that alter valid samples and expect an
 * unchanged value, filled-in defaults or an error at a path. The others work on decoded or
 * hand-made values: image bytes, city identity and hashing, the choice between a user's own cities
 * and the built-in ones, and the order of enum cases. makeCity, ownCities and names are small
 * helpers for building and comparing city lists.
 */
#include "model/TemperatureMapTypes.h"
#include "model/RadarTypes.h"
#include "model/YearPlaxaTypes.h"

#include "TypeCaseTable.h"

#include <QSet>

namespace {

using namespace typecases;

// Form expected after decoding an empty radar object. It has no place key, because the place is
// optional and has no default.
const char* const radarDefaultForm =
    R"({"range":"regional","autoPlays":true,"showsLegend":true,"showsRings":true,
        "mapBrightness":"bright"})";

TEST(MapWidgetTypes, StoredForms)
{
    // All keys are present and most differ from the defaults, so a key that was ignored on reading
    // would show up as a changed value.
    const QJsonValue radar = parse(R"({"place":{"name":"Oslo","latitude":59.91,"longitude":10.75},
        "range":"wide","autoPlays":false,"showsLegend":true,"showsRings":false,
        "mapBrightness":"dim"})");
    const QJsonValue city = parse(R"({"name":"Paris","latitude":48.8566,"longitude":2.3522})");
    const QJsonValue config = parse(R"({"region":"africa","metric":"low","celsius":false,
        "mapOnly":true,"cities":[{"name":"Accra","latitude":5.6037,"longitude":-0.187}]})");
    const QJsonValue snapshot = fixture("temperature-map-snapshot.json");
    const QJsonValue year = fixture("year-plaxa-snapshot.json");
    // One day taken out of the year fixture, so the day type can be tested alone with short paths
    // such as "precip".
    const QJsonValue day = at(year, "days[1]");

    // The types differ in strictness. Radar settings fill a missing or null key with its default,
    // but an unknown name or a place lacking its latitude still fails. Map settings require region
    // and metric, and leave the optional keys out when they were absent. In a map snapshot the
    // bounds may be missing as a whole, yet not in part. The year 1e19 is a whole number but lies
    // above the 64-bit limit of about 9.22e18, so it must be refused rather than wrapped.
    run({
        same<RadarConfig>("radar, every key", radar),
        gives<RadarConfig>("radar, empty object", QJsonObject(), parse(radarDefaultForm)),
        gives<RadarConfig>("radar, all keys null",
                           parse(R"({"place":null,"range":null,"autoPlays":null,
                               "showsLegend":null,"showsRings":null,"mapBrightness":null})"),
                           parse(radarDefaultForm)),
        gives<RadarConfig>("radar, only showsRings", parse(R"({"showsRings":false})"),
                           with(parse(radarDefaultForm), "showsRings", false)),
        fails<RadarConfig>("radar, unknown range", with(radar, "range", "far"), "range"),
        fails<RadarConfig>("radar, range in capitals", with(radar, "range", "Wide"), "range"),
        fails<RadarConfig>("radar, wrong type", with(radar, "autoPlays", "yes"), "autoPlays"),
        missing<RadarConfig>("radar, place without latitude", without(radar, "place.latitude"),
                             "place.latitude"),

        same<TemperatureMapCity>("city", city),
        missing<TemperatureMapCity>("city without name", without(city, "name"), "name"),
        fails<TemperatureMapCity>("city, text latitude", with(city, "latitude", "48.8"),
                                  "latitude"),

        same<TemperatureMapConfig>("map config, every key", config),
        same<TemperatureMapConfig>("map config, optionals missing",
                                   parse(R"({"region":"usa","metric":"high"})")),
        same<TemperatureMapConfig>("map config, empty own list",
                                   with(config, "cities", QJsonArray())),
        missing<TemperatureMapConfig>("map config without metric", without(config, "metric"),
                                      "metric"),
        missing<TemperatureMapConfig>("map config without region", without(config, "region"),
                                      "region"),
        fails<TemperatureMapConfig>("map config, unknown region", with(config, "region", "asia"),
                                    "region"),
        fails<TemperatureMapConfig>("map config, numeric unit", with(config, "celsius", 1),
                                    "celsius"),
        missing<TemperatureMapConfig>("map config, city without longitude",
                                      without(config, "cities[0].longitude"),
                                      "cities[0].longitude"),

        same<TemperatureMapSnapshot>("map snapshot", snapshot),
        same<TemperatureMapSnapshot>(
            "map snapshot, optionals missing",
            without(without(without(without(snapshot, "imageData"), "bounds"), "areaTitle"),
                    "backgroundPoints")),
        missing<TemperatureMapSnapshot>("map snapshot without updated",
                                        without(snapshot, "updated"), "updated"),
        missing<TemperatureMapSnapshot>("map snapshot without points", without(snapshot, "points"),
                                        "points"),
        fails<TemperatureMapSnapshot>("map snapshot, unknown metric",
                                      with(snapshot, "metric", "average"), "metric"),
        fails<TemperatureMapSnapshot>("map snapshot, image not Base64",
                                      with(snapshot, "imageData", "not base64!"), "imageData"),
        fails<TemperatureMapSnapshot>("map snapshot, point value as text",
                                      with(snapshot, "points[1].value", "4"), "points[1].value"),
        missing<TemperatureMapSnapshot>("map snapshot, bounds without maxLon",
                                        without(snapshot, "bounds.maxLon"), "bounds.maxLon"),

        same<YearPlaxaDay>("year day", day),
        missing<YearPlaxaDay>("year day without precip", without(day, "precip"), "precip"),
        fails<YearPlaxaDay>("year day, fractional code", with(day, "code", 61.5), "code"),
        same<YearPlaxaSnapshot>("year snapshot", year),
        same<YearPlaxaSnapshot>("year snapshot without the previous year",
                                without(without(year, "previousYear"), "previousDays")),
        missing<YearPlaxaSnapshot>("year snapshot without days", without(year, "days"), "days"),
        fails<YearPlaxaSnapshot>("year snapshot, year beyond 64 bits", with(year, "year", 1e19),
                                 "year"),
        missing<YearPlaxaSnapshot>("year snapshot, previous day without date",
                                   without(year, "previousDays[0].date"), "previousDays[0].date"),
    });
}

TEST(MapWidgetTypes, RadarDefaultIsTheEmptyObject)
{
    // Ties the default built in code to the defaults the decoder fills in; changing only one of
    // them fails here.
    EXPECT_EQ(json::decode<RadarConfig>(QJsonObject()), RadarConfig::defaultConfig());
    // An unset place is left out of the written object altogether, not stored as null.
    EXPECT_FALSE(json::encode(RadarConfig::defaultConfig()).toObject().contains("place"));
}

TEST(MapWidgetTypes, MapSnapshotImageBytesComeBack)
{
    const auto snapshot =
        json::decode<TemperatureMapSnapshot>(fixture("temperature-map-snapshot.json"));
    // The field has to hold the decoded bytes. Keeping the Base64 text as it stands would pass a
    // round trip but fail this comparison.
    EXPECT_EQ(snapshot.imageData, QByteArray::fromHex("89504e470d0a1a0a"));
}

// Sets the fields by name, so the tests do not depend on their order in the struct. The name is
// taken as UTF-8.
TemperatureMapCity makeCity(const char* name, double latitude, double longitude)
{
    TemperatureMapCity c;
    c.name = QString::fromUtf8(name);
    c.latitude = latitude;
    c.longitude = longitude;
    return c;
}

TEST(MapWidgetTypes, CityIdentity)
{
    // The id joins name, latitude and longitude with bars and always writes four decimals: 52.52
    // becomes 52.5200, and -78.46783 is rounded to -78.4678. A change of this format would alter
    // the ids of cities already known.
    const struct {
        TemperatureMapCity city;
        const char* id;
    } cases[] = {
        {makeCity("Paris", 48.8566, 2.3522), "Paris|48.8566|2.3522"},
        {makeCity("Seattle", 47.6062, -122.3321), "Seattle|47.6062|-122.3321"},
        {makeCity("Berlin", 52.52, 13.405), "Berlin|52.5200|13.4050"},
        {makeCity("Quito", -0.18065, -78.46783), "Quito|-0.1807|-78.4678"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.city.id(), QString::fromUtf8(c.id));

    const auto a = makeCity("Seattle", 47.6062, -122.3321);
    const auto b = makeCity("Seattle", 47.6062, -122.3321);
    EXPECT_EQ(a, b);
    // Equal cities must hash alike, or the set below would keep both of them.
    EXPECT_EQ(qHash(a), qHash(b));
    // The longitude differs by one in the fourth decimal, the smallest step that the id can show.
    EXPECT_NE(a, makeCity("Seattle", 47.6062, -122.3322));
    EXPECT_EQ((QSet<TemperatureMapCity>{a, b}).size(), 1);
}

// Makes cities that share a name but have coordinates (0, 0), (1, -1), (2, -2) and so on, so they
// stay distinct and a wrong order is noticed. A shorter list is the beginning of a longer one,
// which lets ownCities(10) stand for ownCities(12) cut to ten.
std::vector<TemperatureMapCity> ownCities(int count)
{
    std::vector<TemperatureMapCity> out;
    for (int i = 0; i < count; ++i)
        out.push_back(makeCity("Own", i, -i));
    return out;
}

// Keeps the order of the cities, as the test of the built-in lists looks at the first and last
// names.
std::vector<QString> names(const std::vector<TemperatureMapCity>& cities)
{
    std::vector<QString> out;
    for (const auto& c : cities)
        out.push_back(c.name);
    return out;
}

TEST(MapWidgetTypes, EffectiveCities)
{
    const auto& europe = TemperatureMapConfig::builtInCities(TemperatureRegion::europe);
    // A missing and an empty own list both lead to the built-in cities of the region asked for,
    // not of the one stored in the config: with usa stored and europe asked, Europe's list is
    // expected. A list of the user's own wins whatever region is asked for and is cut to its first
    // ten cities, so 12 become 10.
    const struct {
        const char* label;
        std::optional<std::vector<TemperatureMapCity>> cities;
        TemperatureRegion configRegion;
        TemperatureRegion asked;
        std::vector<TemperatureMapCity> expected;
    } cases[] = {
        {"no own list", std::nullopt, TemperatureRegion::usa, TemperatureRegion::europe, europe},
        {"empty own list", std::vector<TemperatureMapCity>{}, TemperatureRegion::usa,
         TemperatureRegion::europe, europe},
        {"3 own cities", ownCities(3), TemperatureRegion::europe, TemperatureRegion::africa,
         ownCities(3)},
        {"10 own cities", ownCities(10), TemperatureRegion::usa, TemperatureRegion::usa,
         ownCities(10)},
        {"12 own cities", ownCities(12), TemperatureRegion::usa, TemperatureRegion::usa,
         ownCities(10)},
    };
    for (const auto& c : cases) {
        TemperatureMapConfig config;
        config.region = c.configRegion;
        // Set exactly as the case gives it, so that no list and an empty list stay two separate
        // inputs.
        config.cities = c.cities;
        EXPECT_EQ(config.effectiveCities(c.asked), c.expected) << c.label;
    }
}

TEST(MapWidgetTypes, BuiltInCityLists)
{
    const struct {
        TemperatureRegion region;
        std::size_t count;
        const char* first;
        const char* last;
    } cases[] = {
        {TemperatureRegion::usa, 10, "Seattle", "Miami"},
        {TemperatureRegion::europe, 8, "London", "Istanbul"},
        {TemperatureRegion::africa, 8, "Cairo", "Addis Ababa"},
    };
    // Collects ids across all three regions, not per region.
    QSet<QString> ids;
    for (const auto& c : cases) {
        const auto list = names(TemperatureMapConfig::builtInCities(c.region));
        // Must stop the test on a wrong count, since front() and back() below need a list that is
        // not empty.
        ASSERT_EQ(list.size(), c.count);
        EXPECT_EQ(list.front(), QString::fromUtf8(c.first));
        EXPECT_EQ(list.back(), QString::fromUtf8(c.last));
        for (const auto& city : TemperatureMapConfig::builtInCities(c.region))
            ids.insert(city.id());
    }
    // 10 + 8 + 8 cities give 26 ids only if no two cities share one, within a region or between
    // regions.
    EXPECT_EQ(ids.size(), 26);
    // Spot check of a full id: the last African city, with its latitude padded to four decimals.
    EXPECT_TRUE(ids.contains("Addis Ababa|9.0320|38.7469"));
}

TEST(MapWidgetTypes, CaseOrder)
{
    // The order of the cases is part of what is tested, so inserting or moving an enumerator fails
    // here. The element type of the vector is deduced from the listed cases.
    EXPECT_EQ(json::allCases<RadarRange>(),
              (std::vector{RadarRange::local, RadarRange::regional, RadarRange::wide}));
    EXPECT_EQ(
        json::allCases<RadarBrightness>(),
        (std::vector{RadarBrightness::dim, RadarBrightness::balanced, RadarBrightness::bright}));
    EXPECT_EQ(json::allCases<TemperatureRegion>(),
              (std::vector{TemperatureRegion::usa, TemperatureRegion::europe,
                           TemperatureRegion::africa}));
    // The metrics are listed from high through current to low, so current stands in the middle and
    // not first.
    EXPECT_EQ(
        json::allCases<TemperatureMetric>(),
        (std::vector{TemperatureMetric::high, TemperatureMetric::current, TemperatureMetric::low}));
}

} // namespace

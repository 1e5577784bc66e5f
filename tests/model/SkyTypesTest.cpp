#include "model/SkyTypes.h"
#include "TypeTable.h"
#include "model/AlmanacTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace typetable;

TEST(SkyTypes, JsonForm)
{
    const auto almanac = as<AlmanacSnapshot>();
    const auto launch = as<LaunchSnapshot>();
    const auto art = as<ArtOfDaySnapshot>();
    const auto overhead = as<OverheadSnapshot>();
    const auto earth = as<EarthSnapshot>();
    const auto aurora = as<AuroraSnapshot>();
    const char* almanacFile = "almanac_snapshot.json";
    const char* launchFile = "launch_snapshot.json";
    const char* artFile = "art_snapshot.json";
    const char* overheadFile = "overhead_snapshot.json";
    const char* earthFile = "earth_snapshot.json";
    const char* auroraFile = "aurora_snapshot.json";
    check({
        same("almanac", almanac, almanacFile),
        removed("no golden hour", almanac, almanacFile, "goldenStart", Outcome::Reads),
        replaced("null blue hour", almanac, almanacFile, "blueStart", QJsonValue(), Outcome::Reads),
        removed("almanac without moon name", almanac, almanacFile, "moonName", Outcome::Fails),
        removed("almanac without zone", almanac, almanacFile, "timeZoneIdentifier", Outcome::Fails),
        replaced("day length as text", almanac, almanacFile, "dayLength", "12h", Outcome::Fails),

        same("launch", launch, launchFile),
        removed("launch without time", launch, launchFile, "net", Outcome::Reads),
        removed("launch without mission", launch, launchFile, "mission", Outcome::Reads),
        removed("launch without patch", launch, launchFile, "patch", Outcome::Reads),
        removed("launch without webcast", launch, launchFile, "webcast", Outcome::Reads),
        removed("launch without pad", launch, launchFile, "pad", Outcome::Fails),
        removed("launch without provider", launch, launchFile, "provider", Outcome::Fails),
        replaced("patch not Base64", launch, launchFile, "patch", "not base64!", Outcome::Fails),
        replaced("webcast not a URL", launch, launchFile, "webcast", "", Outcome::Fails),

        same("art", art, artFile),
        removed("art without image", art, artFile, "image", Outcome::Reads),
        removed("art without link", art, artFile, "link", Outcome::Reads),
        removed("art without date text", art, artFile, "date", Outcome::Fails),
        replaced("art date as number", art, artFile, "date", 1873, Outcome::Fails),
        replaced("link not a URL", art, artFile, "link", "http://exa mple.org", Outcome::Fails),

        same("overhead", overhead, overheadFile),
        replaced("no aircraft", overhead, overheadFile, "aircraft", QJsonArray{}, Outcome::Reads),
        removed("aircraft without bearing", overhead, overheadFile, "aircraft[1].bearing",
                Outcome::Fails),
        replaced("fractional altitude", overhead, overheadFile, "aircraft[0].altitude", 11575.5,
                 Outcome::Fails),
        removed("overhead without range", overhead, overheadFile, "rangeNM", Outcome::Fails),
        same("bare aircraft", as<OverheadAircraft>(),
             R"({"hex": "abc123", "callsign": "ABC123", "distance": 0, "bearing": 0})"),

        same("earth", earth, earthFile),
        removed("earth without image", earth, earthFile, "image", Outcome::Reads),
        removed("earth without link", earth, earthFile, "link", Outcome::Reads),
        removed("earth without caption", earth, earthFile, "caption", Outcome::Fails),

        same("aurora", aurora, auroraFile),
        replaced("fractional probability", aurora, auroraFile, "probability", 12.5, Outcome::Fails),
        removed("aurora without Kp", aurora, auroraFile, "kp", Outcome::Fails),
        replaced("cloud cover as text", aurora, auroraFile, "cloudCover", "35", Outcome::Fails),
    });
}

TEST(SkyTypes, ImageBytesSurviveTheCache)
{
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a464946000101");
    ArtOfDaySnapshot art;
    art.title = QStringLiteral("Study");
    art.artist = QString::fromLatin1(ArtOfDaySnapshot::unknownArtist);
    art.credit = QString::fromUtf8(ArtOfDaySnapshot::sourceCredit);
    art.image = jpeg;
    art.updated = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const QJsonObject stored = json::encode(art).toObject();
    EXPECT_EQ(stored.value("image").toString(), QString::fromLatin1(jpeg.toBase64()));
    EXPECT_EQ(json::decode<ArtOfDaySnapshot>(stored).image, jpeg);
}

TEST(SkyTypes, DerivedValues)
{
    const struct {
        double today;
        std::optional<double> yesterday;
        double delta;
    } lengths[] = {{43200, 43080, 120}, {43080, 43200, -120}, {43200, std::nullopt, 0}};
    for (const auto& c : lengths)
        EXPECT_EQ(AlmanacSnapshot::dayLengthDeltaFor(c.today, c.yesterday), c.delta);

    const struct {
        double latitude;
        const char* direction;
    } places[] = {{0, "north"}, {69.65, "north"}, {-0.1, "south"}, {-45.9, "south"}};
    for (const auto& c : places)
        EXPECT_EQ(AuroraSnapshot::lookDirectionFor(c.latitude), QString::fromLatin1(c.direction))
            << c.latitude;
}

} // namespace

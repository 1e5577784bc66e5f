/*
 * Checks the almanac, launch, art, overhead, earth and aurora snapshots. A table of edited
 * fixtures covers their JSON forms, a second test follows picture bytes through encoding and
 * decoding, and a third covers two small derived values. Each test builds its own data, so they
 * can run in any order.
 */
#include "model/SkyTypes.h"
#include "TypeCaseTable.h"
#include "model/AlmanacTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace typecases;

// The table fixes which gaps a reader of these snapshots has to expect. A launch may lack its
// time, mission, patch or webcast but not its pad or provider; art and earth may lack picture and
// link; the almanac may lack the start of the golden or blue hour.
TEST(SkyTypes, JsonForm)
{
    const QJsonValue almanac = fixture("almanac_snapshot.json");
    const QJsonValue launch = fixture("launch_snapshot.json");
    const QJsonValue art = fixture("art_snapshot.json");
    const QJsonValue overhead = fixture("overhead_snapshot.json");
    const QJsonValue earth = fixture("earth_snapshot.json");
    const QJsonValue aurora = fixture("aurora_snapshot.json");
    // A null is read like an absent key and is not written back, so the blue hour case expects a
    // result without blueStart. Text that holds a number is still text: a cloud cover of "35" is
    // refused. The art date works the other way round, as a text field that refuses the number
    // 1873.
    run({
        same<AlmanacSnapshot>("almanac", almanac),
        same<AlmanacSnapshot>("no golden hour", without(almanac, "goldenStart")),
        gives<AlmanacSnapshot>("null blue hour", with(almanac, "blueStart", QJsonValue()),
                               without(almanac, "blueStart")),
        missing<AlmanacSnapshot>("almanac without moon name", without(almanac, "moonName"),
                                 "moonName"),
        missing<AlmanacSnapshot>("almanac without zone", without(almanac, "timeZoneIdentifier"),
                                 "timeZoneIdentifier"),
        fails<AlmanacSnapshot>("day length as text", with(almanac, "dayLength", "12h"),
                               "dayLength"),

        same<LaunchSnapshot>("launch", launch),
        same<LaunchSnapshot>("launch without time", without(launch, "net")),
        same<LaunchSnapshot>("launch without mission", without(launch, "mission")),
        same<LaunchSnapshot>("launch without patch", without(launch, "patch")),
        same<LaunchSnapshot>("launch without webcast", without(launch, "webcast")),
        missing<LaunchSnapshot>("launch without pad", without(launch, "pad"), "pad"),
        missing<LaunchSnapshot>("launch without provider", without(launch, "provider"), "provider"),
        fails<LaunchSnapshot>("patch not Base64", with(launch, "patch", "not base64!"), "patch"),
        fails<LaunchSnapshot>("webcast not a URL", with(launch, "webcast", ""), "webcast"),

        same<ArtOfDaySnapshot>("art", art),
        same<ArtOfDaySnapshot>("art without image", without(art, "image")),
        same<ArtOfDaySnapshot>("art without link", without(art, "link")),
        missing<ArtOfDaySnapshot>("art without date text", without(art, "date"), "date"),
        fails<ArtOfDaySnapshot>("art date as number", with(art, "date", 1873), "date"),
        fails<ArtOfDaySnapshot>("link not a URL", with(art, "link", "http://exa mple.org"), "link"),

        same<OverheadSnapshot>("overhead", overhead),
        same<OverheadSnapshot>("no aircraft", with(overhead, "aircraft", QJsonArray{})),
        missing<OverheadSnapshot>("aircraft without bearing",
                                  without(overhead, "aircraft[1].bearing"), "aircraft[1].bearing"),
        fails<OverheadSnapshot>("fractional altitude",
                                with(overhead, "aircraft[0].altitude", 11575.5),
                                "aircraft[0].altitude"),
        missing<OverheadSnapshot>("overhead without range", without(overhead, "rangeNM"),
                                  "rangeNM"),
        same<OverheadAircraft>(
            "bare aircraft",
            parse(R"({"hex": "abc123", "callsign": "ABC123", "distance": 0, "bearing": 0})")),

        same<EarthSnapshot>("earth", earth),
        same<EarthSnapshot>("earth without image", without(earth, "image")),
        same<EarthSnapshot>("earth without link", without(earth, "link")),
        missing<EarthSnapshot>("earth without caption", without(earth, "caption"), "caption"),

        same<AuroraSnapshot>("aurora", aurora),
        fails<AuroraSnapshot>("fractional probability", with(aurora, "probability", 12.5),
                              "probability"),
        missing<AuroraSnapshot>("aurora without Kp", without(aurora, "kp"), "kp"),
        fails<AuroraSnapshot>("cloud cover as text", with(aurora, "cloudCover", "35"),
                              "cloudCover"),
    });
}

// JSON has no type for raw bytes, so the picture is stored as Base64 text. The test checks both
// halves: the text that is written, and the bytes that come back from it.
TEST(SkyTypes, ImageBytesSurviveTheCache)
{
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a464946000101");
    // Date is left unset although the table above treats it as a required key. Decoding at the end
    // therefore works only if the encoder writes the empty text instead of dropping the key.
    ArtOfDaySnapshot art;
    art.title = QStringLiteral("Study");
    art.artist = QString::fromLatin1(ArtOfDaySnapshot::unknownArtist);
    art.credit = QString::fromUtf8(ArtOfDaySnapshot::sourceCredit);
    art.image = jpeg;
    art.updated = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const QJsonObject stored = json::encode(art).toObject();
    // Comparing with the text that Qt itself produces pins the stored format; a round trip alone
    // would also pass with some other encoding that both sides share.
    EXPECT_EQ(stored.value("image").toString(), QString::fromLatin1(jpeg.toBase64()));
    EXPECT_EQ(json::decode<ArtOfDaySnapshot>(stored).image, jpeg);
}

TEST(SkyTypes, DerivedValues)
{
    // The difference is today minus yesterday, so 43200 after 43080 gives 120 and the reverse
    // gives -120. Without a value for yesterday the result is 0, the same as for two equal days.
    const struct {
        double today;
        std::optional<double> yesterday;
        double delta;
    } lengths[] = {{43200, 43080, 120}, {43080, 43200, -120}, {43200, std::nullopt, 0}};
    for (const auto& c : lengths)
        EXPECT_EQ(AlmanacSnapshot::dayLengthDeltaFor(c.today, c.yesterday), c.delta);

    // The equator counts as north, and the direction changes as soon as the latitude is negative,
    // as the row with -0.1 shows.
    const struct {
        double latitude;
        const char* direction;
    } places[] = {{0, "north"}, {69.65, "north"}, {-0.1, "south"}, {-45.9, "south"}};
    for (const auto& c : places)
        EXPECT_EQ(AuroraSnapshot::lookDirectionFor(c.latitude), QString::fromLatin1(c.direction))
            << c.latitude;
}

} // namespace

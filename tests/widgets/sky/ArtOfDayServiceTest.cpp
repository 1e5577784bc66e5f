/*
 * Checks how the day's artwork is chosen, requested and decoded. The date in the user's zone
 * becomes an offset into the collection, fetch() asks for the single artwork there and then for
 * its picture, and choose() is tested alone with small JSON answers. Missing details and a failed
 * picture leave a usable result, while an empty list or a missing required field throws.
 */
#include "widgets/sky/ArtOfDayService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"

#include "SkyTesting.h"

#include <gtest/gtest.h>

using SkyTesting::utc;

TEST(ArtOfDayService, TheDayOfTheYearPicksTheOffset)
{
    // The offset is the day of the year times 53, modulo 3000; day 366 gives 19398 and so 1398.
    EXPECT_EQ(ArtOfDayService::dayOffset(QDate(2025, 1, 1)), 53);
    EXPECT_EQ(ArtOfDayService::dayOffset(QDate(2025, 2, 26)), 21); // day 57: 3021 mod 3000
    EXPECT_EQ(ArtOfDayService::dayOffset(QDate(2024, 12, 31)), 1398);
    // An invalid date has 0 as its day of the year, yet it gets the offset of day 1.
    EXPECT_EQ(ArtOfDayService::dayOffset(QDate()), 53);
}

TEST(ArtOfDayService, RecordedAnswerWithItsPictureOnTheUsersDay)
{
    SkyTesting::Services s;
    s.routeWithImage("/api/artworks/", "sky/artworks.json", "/web.jpg");
    s.routePicture("/web.jpg", SkyTesting::jpeg(893, 716));
    // 23:30 UTC on 31 December is already 1 January in Tokyo.
    const auto clock = [] { return utc(2024, 12, 31, 23, 30); };
    const ArtOfDaySnapshot art = ArtOfDayService::fetch(clock, QTimeZone("Asia/Tokyo"));
    // The second fetch must send the same request again, so the same day leads to the same
    // artwork.
    ArtOfDayService::fetch(clock, QTimeZone("Asia/Tokyo"));

    const auto requests = s.server.requests("/api/artworks/");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/api/artworks/?cc0=1&has_image=1&type=Painting&limit=1&skip=53");
    EXPECT_EQ(requests[1].target, requests[0].target);
    EXPECT_EQ(art.title, QStringLiteral("The Large Plane Trees (Road Menders at Saint-Rémy)"));
    EXPECT_EQ(art.artist, QStringLiteral("Vincent van Gogh (Dutch, 1853–1890)"));
    EXPECT_EQ(art.date, QStringLiteral("1889"));
    EXPECT_EQ(art.credit, QStringLiteral("Cleveland Museum of Art · CC0"));
    EXPECT_EQ(art.link, QUrl(QStringLiteral("https://clevelandart.org/art/1958.47")));
    ASSERT_TRUE(art.image);
    EXPECT_FALSE(QImage::fromData(*art.image, "JPEG").isNull());

    // A picture that cannot be loaded does not fail the fetch. The same moment is still 31
    // December in UTC, hence the other offset.
    s.routePicture("/web.jpg", "gone", 404);
    const ArtOfDaySnapshot without = ArtOfDayService::fetch(clock, QTimeZone::utc());
    EXPECT_FALSE(without.image);
    EXPECT_EQ(s.server.requests("/api/artworks/").back().param("skip"),
              "1398"); // day 366 of a leap year
}

TEST(ArtOfDayService, FallbacksAndFailures)
{
    const auto one = [](const char* artwork) {
        return QByteArray(R"({"data":[)") + artwork + "]}";
    };
    // Only the first creator counts: it has no description, and the later one is not used in its
    // place.
    const auto plain = ArtOfDayService::choose(one(
        R"({"id":1,"title":"T","creators":[{"role":"x"},{"description":"Later"}],"images":{}})"));
    EXPECT_EQ(plain.art.artist, QStringLiteral("Unknown artist"));
    EXPECT_EQ(plain.art.date, QString());
    EXPECT_FALSE(plain.art.link);
    EXPECT_FALSE(plain.image); // no second request without a web image
    EXPECT_EQ(ArtOfDayService::choose(one(R"({"id":1,"title":"T","creators":[]})")).art.artist,
              QStringLiteral("Unknown artist"));

    try {
        ArtOfDayService::choose(R"({"data":[]})");
        ADD_FAILURE();
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.errorCase(), ServiceError::Case::empty);
    }
    // The id and the title are required. A web image may be absent, but an empty web object is an
    // error.
    EXPECT_THROW(ArtOfDayService::choose(one(R"({"title":"T"})")), json::DecodeError);
    EXPECT_THROW(ArtOfDayService::choose(one(R"({"id":1})")), json::DecodeError);
    EXPECT_THROW(ArtOfDayService::choose(one(R"({"id":1,"title":"T","images":{"web":{}}})")),
                 json::DecodeError);
}

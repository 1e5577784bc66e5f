/*
 * Checks how the Earth service turns the feed's list of images into one snapshot, using a loopback
 * server for whole fetches and literal JSON for the choice rules. A fetch asks for the list first,
 * builds the picture's archive path from the chosen entry's date and name, then loads and shrinks
 * that picture. The two kinds of failure are kept apart: a picture that cannot be had costs only
 * the image, while a list without a usable entry throws.
 */
#include "widgets/sky/EarthService.h"

#include "model/JsonCoder.h"
#include "services/ServiceError.h"

#include "SkyTesting.h"

#include <QImage>

#include <gtest/gtest.h>

using SkyTesting::utc;

TEST(EarthService, TheLatestEntryOfTheDayComesFromItsArchiveFolder)
{
    SkyTesting::Services s;
    s.server.routeFixture("/api/natural", "sky/epic-natural.json");
    s.routePicture("/archive/natural/2024/05/10/jpg/epic_1b_20240510022006.jpg",
                   SkyTesting::jpeg(2048, 2048));
    // The injected clock feeds only the updated field; the capture date comes from the chosen
    // entry, so the two differ by almost a day here.
    const EarthSnapshot snapshot = EarthService::fetch([] { return utc(2024, 5, 11); });

    EXPECT_EQ(snapshot.date, utc(2024, 5, 10, 2, 20, 6));
    EXPECT_EQ(snapshot.caption, QStringLiteral("This image was taken by NASA's EPIC camera "
                                               "onboard the NOAA DSCOVR spacecraft"));
    EXPECT_EQ(snapshot.credit, QStringLiteral("NASA · DSCOVR EPIC"));
    ASSERT_TRUE(snapshot.link);
    EXPECT_EQ(snapshot.link->path(), QStringLiteral("/"));
    ASSERT_TRUE(snapshot.image);
    const QImage picture = QImage::fromData(*snapshot.image, "JPEG");
    EXPECT_EQ(picture.width(), 1400); // shrunk to the longest side allowed
    EXPECT_EQ(snapshot.updated, utc(2024, 5, 11));
}

TEST(EarthService, APictureThatFailsStillGivesASnapshot)
{
    SkyTesting::Services s;
    s.server.routeFixture("/api/natural", "sky/epic-natural.json");
    s.routePicture("/archive/natural/2024/05/10/jpg/epic_1b_20240510022006.jpg", "gone", 404);
    const EarthSnapshot missing = EarthService::fetch();
    EXPECT_FALSE(missing.image);
    EXPECT_EQ(missing.date, utc(2024, 5, 10, 2, 20, 6));

    // Served with the default status 200, so this time the bytes are at fault and not the answer's
    // status.
    s.routePicture("/archive/natural/2024/05/10/jpg/epic_1b_20240510022006.jpg", "not a jpeg");
    EXPECT_FALSE(EarthService::fetch().image);
}

TEST(EarthService, ChoosingAmongEntries)
{
    // Equal dates: the first; the default caption without the key, an empty one kept.
    const auto same = EarthService::choose(
        R"([{"image":"a","date":"2024-05-10 00:31:45"},{"image":"b","date":"2024-05-10 00:31:45","caption":""}])");
    // Both entries carry the same date, so list order alone decides and a later equal entry must
    // not replace the first.
    EXPECT_EQ(same.image, QStringLiteral("a"));
    EXPECT_EQ(same.caption, QStringLiteral("Full-disk Earth from the DSCOVR spacecraft."));
    EXPECT_EQ(EarthService::choose(R"([{"image":"b","date":"2024-05-10 00:31:45","caption":""}])")
                  .caption,
              QString());
    // A name from the feed cannot climb out of the archive folder.
    EXPECT_EQ(
        EarthService::choose(R"([{"image":"../../x","date":"2024-05-10 00:31:45"}])").archivePath,
        QStringLiteral("/archive/natural/2024/05/10/jpg/..%2F..%2Fx.jpg"));

    struct Failure {
        const char* body;
        ServiceError::Case error;
    } failures[] = {
        {"[]", ServiceError::Case::empty},
        {R"([{"image":"a","date":"May 10"},{"image":"b","date":"yesterday"}])",
         ServiceError::Case::empty},
    };
    for (const Failure& f : failures) {
        // Caught by hand because EXPECT_THROW cannot look at the error case; reaching ADD_FAILURE
        // means that nothing was thrown.
        try {
            EarthService::choose(f.body);
            ADD_FAILURE() << f.body;
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.errorCase(), f.error) << f.body;
        }
    }
    // An unreadable date only drops its entry, which ends in the empty case above, but an entry
    // without its image name fails the decoding as a whole.
    EXPECT_THROW(EarthService::choose(R"([{"date":"2024-05-10 00:31:45"}])"), json::DecodeError);
}

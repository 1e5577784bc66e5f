/*
 * Pins down the two conversions that the sky services share: ISO text to a moment, and a feed's
 * doubles to whole numbers. Input that does not fit gives no value or a clamped one, never an
 * exception or an overflow.
 */
#include "widgets/sky/SkyFeed.h"

#include "SkyTesting.h"

#include <gtest/gtest.h>

#include <limits>

using SkyTesting::utc;

TEST(SkyFeed, IsoDatesNeedAZoneAndTakeFractionsOrNone)
{
    // Dates are compared as moments, so an offset is worked in: 08:31:45 at +08:00 is 00:31:45
    // UTC, and 20:31:45.5 at -04:00 on the 9th falls on the 10th in UTC.
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"2024-05-10T00:31:45Z", utc(2024, 5, 10, 0, 31, 45)},
        {"2024-05-10T00:31:45.120Z", utc(2024, 5, 10, 0, 31, 45).addMSecs(120)},
        {"2024-05-10T08:31:45+08:00", utc(2024, 5, 10, 0, 31, 45)},
        {"2024-05-09T20:31:45.5-04:00", utc(2024, 5, 10, 0, 31, 45).addMSecs(500)},
        {"2024-05-10T00:31:45", std::nullopt},      // no zone designator
        {"2024-05-10 00:31:45Z", std::nullopt},     // no "T"
        {"2024-05-10T00:31:45+0800", std::nullopt}, // offset without its colon
        {"2024-05-10T00:31Z", std::nullopt},        // no seconds
        {"2024-02-30T00:00:00Z", std::nullopt},     // no such day
        {"2024-05-10T00:31:45.Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkyFeed::isoDate(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(SkyFeed, FeedNumbersOutOfRangeAreDroppedNotOverflowed)
{
    // The fraction is cut off towards zero on both sides, not rounded: -120.9 gives -120.
    EXPECT_EQ(SkyFeed::wholeNumber(35000.7), 35000);
    EXPECT_EQ(SkyFeed::wholeNumber(-120.9), -120);
    EXPECT_EQ(SkyFeed::wholeNumber(1e300), std::nullopt);
    EXPECT_EQ(SkyFeed::wholeNumber(-1e300), std::nullopt);
    EXPECT_EQ(SkyFeed::wholeNumber(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(SkyFeed::wholeNumber(std::numeric_limits<double>::quiet_NaN()), std::nullopt);

    // Halves round away from zero, so 12.5 gives 13 and -2.5 gives -3. Values beyond the bounds
    // take the nearer bound, and NaN, which has none, gives 0 here.
    EXPECT_EQ(SkyFeed::roundedClamped(12.5, 0, 100), 13);
    EXPECT_EQ(SkyFeed::roundedClamped(-2.5, -10, 100), -3);
    EXPECT_EQ(SkyFeed::roundedClamped(1e300, 0, 100), 100);
    EXPECT_EQ(SkyFeed::roundedClamped(-1e300, 0, 100), 0);
    EXPECT_EQ(SkyFeed::roundedClamped(std::numeric_limits<double>::quiet_NaN(), 0, 100), 0);
}

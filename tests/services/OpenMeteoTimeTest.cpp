/*
 * Checks that forecast time text is read as minutes on a given zone's clock, and that text of
 * another shape yields no value.
 */
#include "services/OpenMeteoTime.h"

#include <gtest/gtest.h>

TEST(OpenMeteoTimeTest, ReadsWallClockMinutesInTheGivenZone)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const auto summer = OpenMeteoTime::wallClock("2024-06-12T13:00", berlin);
    ASSERT_TRUE(summer);
    // Berlin is two hours ahead of UTC in June and one in January, so a fixed offset would fail
    // one half.
    EXPECT_EQ(summer->toUTC(), QDateTime(QDate(2024, 6, 12), QTime(11, 0), Qt::UTC));
    const auto winter = OpenMeteoTime::wallClock("2024-01-05T23:59", berlin);
    ASSERT_TRUE(winter);
    EXPECT_EQ(winter->toUTC(), QDateTime(QDate(2024, 1, 5), QTime(22, 59), Qt::UTC));
}

TEST(OpenMeteoTimeTest, AnythingButTheForecastsShapeIsNothing)
{
    // UTC skips no hours, so only the text can cause a refusal.
    const QTimeZone utc = QTimeZone::utc();
    for (const char* text : {"", "2024-06-12", "2024-06-12 13:00", "2024-06-12T13:00:00",
                             "2024-06-12T1300", "2024-02-30T10:00", "2024-06-12T24:00",
                             "2024-13-01T10:00", "20x4-06-12T13:00", "2024-06-12T13:6x"})
        EXPECT_FALSE(OpenMeteoTime::wallClock(QString::fromLatin1(text), utc)) << text;
}

/*
 * Checks that a stored word offset is wrapped into the range of the chosen level's deck, whatever
 * its sign or size.
 */
#include "model/WordOfDayTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(DerivedValues, WordOffsetWrapsIntoTheLevelsDeck)
{
    // For the beginner level 364 gives 364 - 320 = 44. Negative offsets count back from the end:
    // -111 in a deck of 110 gives 109, where the C++ remainder alone would be -1.
    const struct {
        WordLevel level;
        qint64 offset;
        qint64 expected;
    } cases[] = {
        {WordLevel::advanced, -1, 364},   {WordLevel::advanced, 365, 0},
        {WordLevel::advanced, 730, 0},    {WordLevel::advanced, 3, 3},
        {WordLevel::beginner, 320, 0},    {WordLevel::beginner, -1, 319},
        {WordLevel::level101, 100, 0},    {WordLevel::level101, 150, 50},
        {WordLevel::level102, 109, 109},  {WordLevel::level102, 110, 0},
        {WordLevel::level103, -111, 109}, {WordLevel::beginner, 364, 44},
    };
    for (const auto& c : cases) {
        WordOfDayConfig config;
        config.level = c.level;
        config.wordOffset = c.offset;
        EXPECT_EQ(config.effectiveWordOffset(), c.expected)
            << json::enumName(c.level).toStdString() << " " << c.offset;
    }
}

} // namespace

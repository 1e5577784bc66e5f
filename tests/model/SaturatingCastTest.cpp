/*
 * Checks the conversions from double to qint64, which stop at the ends of the range, since a plain
 * cast of a value outside it is undefined.
 */
#include "model/SaturatingCast.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(SaturatingCast, ClampsInsteadOfOverflowing)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const double inf = std::numeric_limits<double>::infinity();
    // Halves round away from zero, so -2.5 gives -3. The value 9223372036854774784 is the largest
    // double below 2^63 and must pass unchanged; 2^63 itself already clamps. NaN gives 0.
    const struct {
        double value;
        qint64 truncated;
        qint64 rounded;
    } cases[] = {
        {2.7, 2, 3},
        {-2.7, -2, -3},
        {2.5, 2, 3},
        {-2.5, -2, -3},
        {0.49, 0, 0},
        {9223372036854774784.0, 9223372036854774784LL, 9223372036854774784LL},
        {9223372036854775808.0, max, max},
        {-9223372036854775808.0, min, min},
        {1e300, max, max},
        {-1e300, min, min},
        {inf, max, max},
        {-inf, min, min},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saturating::toInt64(c.value), c.truncated) << c.value;
        EXPECT_EQ(saturating::roundToInt64(c.value), c.rounded) << c.value;
    }
}

} // namespace

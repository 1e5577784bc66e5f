#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

// Remote numbers become integers through these: a value beyond the 64-bit range clamps to
// the nearest end instead of overflowing, and a value that is not a number gives 0.
namespace saturating {

// Drops the fraction (towards zero).
inline qint64 toInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is the first double beyond the range; the double below it still fits.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

// Rounds to the nearest whole number, halves away from zero (2.5 gives 3, -2.5 gives -3).
inline qint64 roundToInt64(double value)
{
    return toInt64(std::round(value));
}

} // namespace saturating

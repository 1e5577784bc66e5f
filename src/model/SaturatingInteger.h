#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

// A remote number as a whole qint64, fraction dropped: values beyond the range stop at its
// ends and NaN gives 0, where a plain cast would be undefined behaviour.
inline qint64 saturatingInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; every double below it converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

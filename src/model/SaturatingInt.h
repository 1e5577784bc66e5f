#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

// 64-bit integer arithmetic on numbers that come from outside (feeds, servers, clocks):
// results stop at the limits instead of overflowing, which C++ leaves undefined.
namespace saturating {

inline qint64 add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// Truncates toward zero; values beyond the range (infinities included) stop at its ends and
// NaN gives 0.
inline qint64 fromDouble(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is the first double above the range; -2^63 is its lower end and exact.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

} // namespace saturating

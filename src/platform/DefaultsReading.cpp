#include "DefaultsReading.h"

#include <cmath>
#include <limits>

namespace DefaultsReading {

qint64 integer(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        const double d = std::trunc(value.toDouble());
        // 2^63 is exactly representable; anything at or beyond it saturates.
        constexpr double limit = 9223372036854775808.0;
        if (d >= limit)
            return std::numeric_limits<qint64>::max();
        if (d < -limit)
            return std::numeric_limits<qint64>::min();
        // A whole number that fits is read exactly (a double would lose digits above 2^53).
        return value.toInteger(qint64(d));
    }
    case QJsonValue::String: {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    default:
        return 0;
    }
}

qint64 integer(const UserDefaults& defaults, const QString& key)
{
    return integer(defaults.value(key));
}

} // namespace DefaultsReading

#pragma once

#include "platform/UserDefaults.h"

#include <QJsonValue>

// The lenient integer reading of a stored preference that the desktop conventions expect:
// a whole number reads as itself, a fractional one is truncated toward zero (saturating at
// the 64-bit range), a Bool reads 1 or 0, text that parses as an integer (surrounding
// spaces allowed) reads that number, and anything else, absence included, reads 0.
namespace DefaultsReading {

qint64 integer(const QJsonValue& value);
qint64 integer(const UserDefaults& defaults, const QString& key);

} // namespace DefaultsReading

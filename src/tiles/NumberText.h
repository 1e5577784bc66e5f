#pragma once

#include <QString>

// Locale-free number texts for the market tiles: the figures read the same on every machine.
namespace NumberText {

// The value with exactly this many fraction digits, no grouping ("%.2f" without the locale).
QString fixed(double value, int fractionDigits);
// The same with "," between groups of thousands: 64,123.40. Not-a-number reads "NaN" and an
// infinity "+∞" or "-∞".
QString grouped(double value, int fractionDigits);
// "%+.2f": a "+" or "-" (ASCII) by the value's sign, then the magnitude.
QString signedFixed(double value, int fractionDigits);

} // namespace NumberText

#include "DecimalText.h"

#include <charconv>
#include <cmath>

namespace DecimalText {

QString shortest(double value)
{
    // Fixed notation with no precision asked is the shortest round-trip form.
    char buffer[400]; // the longest finite double in fixed notation fits
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

} // namespace DecimalText

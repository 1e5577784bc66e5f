/*
 * Turns numbers into text with QString::number, which ignores the system locale, and adds grouping
 * commas and signs by hand.
 */
#include "NumberText.h"

#include <cmath>

namespace NumberText {

QString fixed(double value, int fractionDigits)
{
    return QString::number(value, 'f', fractionDigits);
}

QString grouped(double value, int fractionDigits)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+∞") : QStringLiteral("-∞");
    const QString digits = QString::number(std::abs(value), 'f', fractionDigits);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    QString text;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 64123 gets one before
        // index 2, and i > 0 keeps 123 from starting with one.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            text += QLatin1Char(',');
        text += whole[i];
    }
    if (point >= 0)
        text += digits.mid(point);
    // Negative zero compares equal to 0, so it takes no minus.
    return std::signbit(value) && value != 0 ? QLatin1Char('-') + text : text;
}

QString signedFixed(double value, int fractionDigits)
{
    const QString magnitude = QString::number(std::abs(value), 'f', fractionDigits);
    return (std::signbit(value) ? QLatin1Char('-') : QLatin1Char('+')) + magnitude;
}

} // namespace NumberText

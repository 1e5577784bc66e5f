/*
 * Gives each calculator style its display title, and a null string for a value outside the
 * enumerators.
 */
#include "CalculatorTypes.h"

QString calculatorStyleTitle(CalculatorStyle style)
{
    switch (style) {
    case CalculatorStyle::tapeDesk:
        return QStringLiteral("Tape Desk");
    case CalculatorStyle::glass:
        return QStringLiteral("Glass Keypad");
    case CalculatorStyle::neon:
        return QStringLiteral("Neon Arcade");
    }
    return {};
}

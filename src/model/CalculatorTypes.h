#pragma once

#include "model/JsonCoder.h"

#include <QString>

// The look of a calculator widget, in the order the editor offers them.
enum class CalculatorStyle { tapeDesk, glass, neon };
VANTOBEL_JSON_ENUM(CalculatorStyle, tapeDesk, glass, neon)

// "Tape Desk", "Glass Keypad", "Neon Arcade".
QString calculatorStyleTitle(CalculatorStyle style);

// The settings of one calculator widget; a widget without one uses tapeDesk.
struct CalculatorConfig {
    CalculatorStyle style = CalculatorStyle::tapeDesk;

    template <class V> void codec(V& v) { v.field("style", style); }
    bool operator==(const CalculatorConfig&) const = default;
};

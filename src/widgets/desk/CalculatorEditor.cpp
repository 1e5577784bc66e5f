/*
 * Lets the user pick the calculator's style from a popup and writes the choice back to the
 * configuration on apply.
 */
#include "CalculatorEditor.h"

#include "look/EditorKit.h"

#include <QComboBox>

using namespace EditorKit;

namespace {

// Must keep the order of the names given to popup() below, because the list ties each item to its
// style by position. A new style needs an entry in both.
const std::vector<CalculatorStyle> calculatorStyles{CalculatorStyle::tapeDesk,
                                                    CalculatorStyle::glass, CalculatorStyle::neon};

} // namespace

CalculatorEditor::CalculatorEditor(const CalculatorConfig& config)
{
    m_style = popup({"Tape Desk", "Glass Keypad", "Neon Arcade"}, 240);
    select(m_style, calculatorStyles, config.style);
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Style"));
    add(stack, m_style);
    addWidthHint(stack,
                 QStringLiteral("Tape Desk uses the typewriter paper tape. Glass Keypad is a clean "
                                "translucent layout. Neon Arcade adds √, π, x², 1/x, and ANS "
                                "chips."),
                 392);
}

void CalculatorEditor::apply(WidgetConfig& config)
{
    config.calculator = CalculatorConfig{selected(m_style, calculatorStyles)};
}

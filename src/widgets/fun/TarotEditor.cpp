/*
 * Shows the one tarot option as a checkbox, filled from the stored config, and writes it back on
 * apply.
 */
#include "TarotEditor.h"

#include "look/EditorKit.h"

#include <QCheckBox>

using namespace EditorKit;

TarotEditor::TarotEditor(const TarotConfig& config)
{
    m_reverse = checkbox(QStringLiteral("Allow reversed cards"), config.allowReversed);
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Daily draw"));
    add(stack, m_reverse);
    addHint(stack, QStringLiteral("The deck is local and the draw is deterministic: the same card "
                                  "stays all day and changes at midnight. Card art comes from a "
                                  "public-domain tarot deck of 1909. For entertainment."));
}

void TarotEditor::apply(WidgetConfig& config)
{
    // Starts from a default TarotConfig, not the stored one, so any field other than allowReversed
    // would return to its default.
    TarotConfig value;
    value.allowReversed = m_reverse->isChecked();
    config.tarot = value;
}

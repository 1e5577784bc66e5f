/*
 * Shows the fortune options and writes them back on apply. The reset button just raises a flag
 * that apply reads, so the stored offset stays until then and a second press changes nothing.
 */
#include "FortuneCookieEditor.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"

#include <QCheckBox>
#include <QPointer>

using namespace EditorKit;

FortuneCookieEditor::FortuneCookieEditor(const FortuneCookieConfig& config)
{
    m_lucky = checkbox(QStringLiteral("Show lucky numbers"), config.showsLuckyNumbers);
    QPointer<FortuneCookieEditor> self = this;
    m_reset = new ClosureButton(QStringLiteral("Start from today's fortune"), [self] {
        if (self)
            self->m_resetOffset = true;
    });
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Fortune"));
    add(stack, m_lucky);
    addHint(stack, QStringLiteral("The fortune changes daily and is stored locally. “Crack "
                                  "another” steps through the deck; lucky numbers are for fun."));
    add(stack, m_reset);
}

void FortuneCookieEditor::apply(WidgetConfig& config)
{
    FortuneCookieConfig value;
    value.showsLuckyNumbers = m_lucky->isChecked();
    // The offset to keep is read from the configuration being written, not from the one the editor
    // was opened with. An empty slot counts as 0.
    value.offset = m_resetOffset ? 0 : (config.fortune ? config.fortune->offset : qint64(0));
    config.fortune = value;
}

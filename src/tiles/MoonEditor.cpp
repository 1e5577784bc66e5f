/*
 * Offers the moon tile's optional parts as six checkboxes. The constructor fills them from the
 * given configuration and apply reads them back by position, so both must keep the same order.
 */
#include "MoonEditor.h"

#include "look/EditorKit.h"

#include <QCheckBox>

using namespace EditorKit;

MoonEditor::MoonEditor(const MoonConfig& config)
{
    m_checks = {
        checkbox(QStringLiteral("Show the seven-night strip"), config.showsWeekStrip),
        checkbox(QStringLiteral("Show the cycle ring around the disc"), config.showsCycleRing),
        checkbox(QStringLiteral("Show the moon age"), config.showsAge),
        checkbox(QStringLiteral("Show next full and next new"), config.showsNextEvents),
        checkbox(QStringLiteral("Use countdowns (In 11d) instead of dates"),
                 config.showsCountdowns),
        checkbox(QStringLiteral("Show waxing / waning"), config.showsTrend),
    };
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Moon display"));
    // The boxes appear in index order, so moving one on screen also means changing its index in
    // apply.
    for (QCheckBox* check : m_checks)
        add(stack, check);
    // No width of its own: as wide as its text, up to the stack's.
    addWidthHint(stack,
                 QStringLiteral("The disc, phase name, and illumination are always shown. "
                                "Everything else is optional."),
                 QWIDGETSIZE_MAX);
}

void MoonEditor::apply(WidgetConfig& config)
{
    // Starts from a fresh MoonConfig, so a field without a box here would go back to its default
    // instead of keeping the value already in config.
    MoonConfig value;
    value.showsWeekStrip = m_checks[0]->isChecked();
    value.showsCycleRing = m_checks[1]->isChecked();
    value.showsAge = m_checks[2]->isChecked();
    value.showsNextEvents = m_checks[3]->isChecked();
    value.showsCountdowns = m_checks[4]->isChecked();
    value.showsTrend = m_checks[5]->isChecked();
    config.moon = value;
}

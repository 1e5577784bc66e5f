/*
 * Wraps the shared weather editor and adds the comparison check box; apply lets the weather editor
 * write its fields first and then stores the check box.
 */
#include "YearPlaxaEditor.h"

#include "look/EditorKit.h"
#include "tiles/WeatherEditor.h"

#include <QCheckBox>

using namespace EditorKit;

YearPlaxaEditor::YearPlaxaEditor(const WidgetConfig& config)
{
    m_weather = new WeatherEditor(config, true, false, false);
    m_compare = checkbox(QStringLiteral("Compare with previous year"),
                         config.compareWithPreviousYear.value_or(false));
    QVBoxLayout* stack = formStack(this, 12);
    addFull(stack, m_weather);
    add(stack, m_compare);
    FormKit::Label* hint = FormKit::hint(QStringLiteral(
        "Stacks the previous year above the selected year. Use the chevrons on the tile to "
        "choose the year."));
    hint->setFixedWidth(520);
    add(stack, hint);
}

void YearPlaxaEditor::apply(WidgetConfig& config)
{
    m_weather->apply(config);
    // The box writes true or false, so a comparison that was unset becomes an explicit false once
    // applied.
    config.compareWithPreviousYear = m_compare->isChecked();
}

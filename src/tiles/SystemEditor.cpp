/*
 * Fills a settings form with two popups from the stored system config and, on apply, writes both
 * choices back as a whole new SystemConfig. refreshSeconds() links the two directions: its
 * positions turn seconds into a popup index and the index back into seconds.
 */
#include "SystemEditor.h"

#include "look/EditorKit.h"

#include <QComboBox>

using namespace EditorKit;

const std::vector<qint64>& SystemEditor::refreshSeconds()
{
    static const std::vector<qint64> values{5, 15, 30, 60};
    return values;
}

SystemEditor::SystemEditor(const SystemConfig& config)
{
    // The items stand in the order of refreshSeconds(), because only the index is read back. A new
    // interval has to go into both lists at the same place.
    m_refresh = popup({"5 seconds", "15 seconds", "30 seconds", "1 minute"});
    m_refresh->setCurrentIndex(presetIndex(refreshSeconds(), config.refreshSeconds));
    m_process = popup({"4 processes", "6 processes"});
    // A stored 5 opens on the first item and so becomes 4 once applied.
    m_process->setCurrentIndex(config.processCount >= 6 ? 1 : 0);

    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Refresh"));
    addFull(stack, m_refresh);
    addHint(stack, QStringLiteral("CPU, memory, disk, and processes are sampled locally. The first "
                                  "CPU reading uses the system load average while two samples "
                                  "are collected."));
    addCaption(stack, QStringLiteral("Top processes"));
    addFull(stack, m_process);
    addHint(stack, QStringLiteral("Show the four or six heaviest CPU consumers. More rows use the "
                                  "available vertical space in the tile."));
}

void SystemEditor::apply(WidgetConfig& config)
{
    SystemConfig value;
    value.refreshSeconds = selected(m_refresh, refreshSeconds());
    value.processCount = FormKit::selectedIndex(m_process) == 1 ? 6 : 4;
    config.system = value;
}

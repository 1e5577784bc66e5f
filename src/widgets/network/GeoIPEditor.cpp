/*
 * Edits the two switches of a GeoIPConfig: the constructor fills the checkboxes from the given
 * config, and apply() writes their state into a WidgetConfig.
 */
#include "GeoIPEditor.h"

#include "look/EditorKit.h"

#include <QCheckBox>

using namespace EditorKit;

GeoIPEditor::GeoIPEditor(const GeoIPConfig& config)
{
    m_map = checkbox(QStringLiteral("Show map and network visual"), config.showsMap);
    m_history = checkbox(QStringLiteral("Remember recent lookups"), config.remembersHistory);
    QVBoxLayout* stack = formStack(this, 9);
    addCaption(stack, QStringLiteral("Lookup"));
    add(stack, m_map);
    addHint(stack, QStringLiteral("The visual panel shows a location map for IP addresses and a "
                                  "network footprint for ASNs and domains."));
    add(stack, m_history);
    addHint(stack, QStringLiteral("Recent searches stay on this computer. Turn this off to clear "
                                  "the list and stop saving new searches."));
}

void GeoIPEditor::apply(WidgetConfig& config)
{
    GeoIPConfig value;
    value.showsMap = m_map->isChecked();
    value.remembersHistory = m_history->isChecked();
    // The lookups are carried over from the config being replaced, so this must run before the
    // assignment below. With the box unchecked nothing is copied, and the earlier list is dropped.
    if (value.remembersHistory)
        value.history = config.geoIP ? config.geoIP->history : GeoIPConfig::defaults().history;
    config.geoIP = value;
}

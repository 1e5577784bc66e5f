#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class QCheckBox;

// The IP lookup's map and history options. Save writes more than it shows: it keeps the stored
// lookups, or erases them.
class GeoIPEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit GeoIPEditor(const GeoIPConfig& config);
    // Switching history off erases the stored lookups.
    void apply(WidgetConfig& config) override;
    QCheckBox* mapCheck() const { return m_map; }
    QCheckBox* historyCheck() const { return m_history; }

private:
    QCheckBox* m_map;
    QCheckBox* m_history;
};

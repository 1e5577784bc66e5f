#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class QCheckBox;

// The moon widget's display options. It replaces its slot whole on apply; a stored value without an
// item opens on the first item.
class MoonEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit MoonEditor(const MoonConfig& config);
    void apply(WidgetConfig& config) override;
    // Week strip, cycle ring, age, next events, countdowns, trend.
    const std::vector<QCheckBox*>& checks() const { return m_checks; }

private:
    std::vector<QCheckBox*> m_checks;
};

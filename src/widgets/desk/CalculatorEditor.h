#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class QComboBox;

// The calculator's style. It replaces its slot whole on apply; a stored value without an item opens
// on the first item.
class CalculatorEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit CalculatorEditor(const CalculatorConfig& config);
    void apply(WidgetConfig& config) override;
    QComboBox* stylePopup() const { return m_style; }

private:
    QComboBox* m_style;
};

#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class QComboBox;

// The animal of the day's choice and framing. It replaces its slot whole on apply; a stored value
// without an item opens on the first item.
class AnimalEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit AnimalEditor(const AnimalConfig& config);
    void apply(WidgetConfig& config) override;
    QComboBox* choicePopup() const { return m_choice; }
    QComboBox* fitPopup() const { return m_fit; }

private:
    QComboBox* m_choice;
    QComboBox* m_fit;
};

#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class QComboBox;

// The system widget's sampling choices. It replaces its slot whole on apply; a stored value without
// an item opens on the first item, and a stored number between presets on the nearest preset above
// it.
class SystemEditor : public SettingsEditor {
    Q_OBJECT
public:
    static const std::vector<qint64>& refreshSeconds();

    explicit SystemEditor(const SystemConfig& config);
    void apply(WidgetConfig& config) override;
    QComboBox* refreshPopup() const { return m_refresh; }
    QComboBox* processPopup() const { return m_process; }

private:
    QComboBox* m_refresh;
    QComboBox* m_process;
};

#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class QComboBox;

// The horoscope's sign. It replaces its slot whole on apply; a stored value without an item opens
// on the first item.
class HoroscopeEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit HoroscopeEditor(const HoroscopeConfig& config);
    void apply(WidgetConfig& config) override;
    QComboBox* signPopup() const { return m_sign; }

private:
    QComboBox* m_sign;
};

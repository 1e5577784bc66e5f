#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class ClosureButton;
class QCheckBox;

// The fortune cookie's options. Save writes more than it shows: it keeps the fortune the tile has
// stepped to, or resets it.
class FortuneCookieEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit FortuneCookieEditor(const FortuneCookieConfig& config);
    void apply(WidgetConfig& config) override;
    QCheckBox* luckyCheck() const { return m_lucky; }
    ClosureButton* resetButton() const { return m_reset; }

private:
    QCheckBox* m_lucky;
    ClosureButton* m_reset;
    bool m_resetOffset = false;
};

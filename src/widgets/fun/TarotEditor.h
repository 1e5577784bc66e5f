#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class QCheckBox;

// The tarot draw's options. It replaces its slot whole on apply; a stored value without an item
// opens on the first item.
class TarotEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit TarotEditor(const TarotConfig& config);
    void apply(WidgetConfig& config) override;
    QCheckBox* reverseCheck() const { return m_reverse; }

private:
    QCheckBox* m_reverse;
};

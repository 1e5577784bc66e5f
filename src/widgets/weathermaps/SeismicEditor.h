#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class QComboBox;

// The seismic widget's feed and order. It replaces its slot whole on apply; a stored value without
// an item opens on the first item.
class SeismicEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit SeismicEditor(const SeismicConfig& config);
    void apply(WidgetConfig& config) override;
    QComboBox* feedPopup() const { return m_feed; }
    QComboBox* sortPopup() const { return m_sort; }

private:
    QComboBox* m_feed;
    QComboBox* m_sort;
};

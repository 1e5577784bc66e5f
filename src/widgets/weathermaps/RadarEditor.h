#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class PlaceSearch;
class QCheckBox;
class QComboBox;

// The rain radar's place, range, brightness and playback.
class RadarEditor : public SettingsEditor {
    Q_OBJECT
public:
    RadarEditor(const RadarConfig& config, const Place& fallbackPlace);
    // Replaces the radar slot whole, always with a place.
    void apply(WidgetConfig& config) override;

    PlaceSearch* search() const { return m_search; }
    QComboBox* rangePopup() const { return m_range; }
    QComboBox* brightnessPopup() const { return m_brightness; }

private:
    PlaceSearch* m_search;
    QComboBox* m_range;
    QComboBox* m_brightness;
    QCheckBox* m_animation;
    QCheckBox* m_legend;
    QCheckBox* m_rings;
};

#pragma once

#include "look/EditorKit.h"
#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

#include <optional>

class PlaceSearch;
class QComboBox;

// The place and options of the weather, air quality, aircraft, aurora and almanac widgets
// (and the year grid's place and unit).
class WeatherEditor : public SettingsEditor {
    Q_OBJECT
public:
    WeatherEditor(const WidgetConfig& config, bool showsUnits, bool showsLayout, bool showsRefresh);
    // Writes the place and the unit, and the layout and interval when shown.
    void apply(WidgetConfig& config) override;

    PlaceSearch* search() const { return m_search; }
    QComboBox* unitPopup() const { return m_unit; }
    QComboBox* layoutPopup() const { return m_layout; }
    QComboBox* refreshPopup() const { return m_refresh; }

    static const Place& defaultPlace();

private:
    PlaceSearch* m_search;
    QComboBox* m_unit;
    QComboBox* m_layout;
    QComboBox* m_refresh = nullptr;
    // The interval it opened on (15 minutes when none is stored).
    EditorKit::StoredPreset m_storedRefresh;
    bool m_showsLayout;
    bool m_showsRefresh;
};

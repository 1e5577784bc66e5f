#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class QCheckBox;
class WeatherEditor;

// The year grid's place, unit and comparison, around an embedded weather editor.
class YearPlaxaEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit YearPlaxaEditor(const WidgetConfig& config);
    // The place, the unit and the comparison; the year shown is the tile's.
    void apply(WidgetConfig& config) override;
    WeatherEditor* weather() const { return m_weather; }
    QCheckBox* compareCheck() const { return m_compare; }

private:
    WeatherEditor* m_weather;
    QCheckBox* m_compare;
};

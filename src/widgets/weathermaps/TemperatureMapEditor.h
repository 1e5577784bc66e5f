#pragma once

#include "look/ListRows.h"
#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

#include <functional>

class ClosureButton;
class QComboBox;
class QLabel;

class TemperatureMapCityRow : public PopupRow {
    Q_OBJECT
public:
    TemperatureMapCityRow(const TemperatureMapCity& city,
                          const std::vector<TemperatureMapCity>& catalog,
                          std::function<void(TemperatureMapCityRow*, TemperatureMapCity)> onChange,
                          std::function<void()> onUp, std::function<void()> onDown,
                          std::function<void()> onDelete);
    const TemperatureMapCity& city() const { return m_city; }
    const std::vector<TemperatureMapCity>& options() const { return m_options; }
    void setCity(const TemperatureMapCity& city);

private:
    TemperatureMapCity m_city;
    std::vector<TemperatureMapCity> m_options;
};

// The temperature map's region, units, display and cities. Its rows pick from a fixed list, and it
// never lets the list become invalid: a refused pick or delete beeps and changes nothing.
class TemperatureMapEditor : public SettingsEditor {
    Q_OBJECT
public:
    static constexpr int maxCities = 10;

    // The cities a row may pick, sorted by name.
    TemperatureMapEditor(const TemperatureMapConfig& config,
                         std::vector<TemperatureMapCity> catalog);
    void apply(WidgetConfig& config) override;

    QComboBox* regionPopup() const { return m_region; }
    QComboBox* unitsPopup() const { return m_units; }
    QComboBox* displayPopup() const { return m_display; }
    ClosureButton* addButton() const { return m_add; }
    QLabel* countLabel() const { return m_count; }
    std::vector<TemperatureMapCityRow*> rows() const
    {
        return m_rows->rowsAs<TemperatureMapCityRow>();
    }
    std::vector<TemperatureMapCity> cities() const;

    void addCity();
    void regionChanged();
    void remove(TemperatureMapCityRow* row);

    // Sorted by name, compared case-insensitively in the user's locale; a stable sort.
    static void sortByName(std::vector<TemperatureMapCity>& cities);

private:
    void append(const TemperatureMapCity& city);
    void accept(TemperatureMapCityRow* row, const TemperatureMapCity& city);
    void updateControls();

    std::vector<TemperatureMapCity> m_catalog;
    QComboBox* m_region;
    QComboBox* m_metric;
    QComboBox* m_units;
    QComboBox* m_display;
    RowStack* m_rows;
    ClosureButton* m_add;
    QLabel* m_count;
    TemperatureRegion m_previousRegion;
};

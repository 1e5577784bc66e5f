#pragma once

#include "look/ListRows.h"
#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

#include <QUuid>

#include <functional>

class ClosureButton;

class ClockCityRow : public PopupRow {
    Q_OBJECT
public:
    ClockCityRow(const ClockConfig::Zone& zone, std::function<void()> onUp,
                 std::function<void()> onDown, std::function<void()> onDelete);
    // The zone shown now, under the row's own id.
    ClockConfig::Zone zone() const;

private:
    QUuid m_rowID;
};

// The world clock's cities. Its rows pick from a fixed list, and it never lets the list become
// invalid: a refused pick or delete beeps and changes nothing.
class ClockEditor : public SettingsEditor {
    Q_OBJECT
public:
    static constexpr int maxCities = 4;

    explicit ClockEditor(const ClockConfig& config);
    void apply(WidgetConfig& config) override;

    ClosureButton* addButton() const { return m_add; }
    std::vector<ClockCityRow*> rows() const { return m_rows->rowsAs<ClockCityRow>(); }
    void addCity();
    void remove(ClockCityRow* row);

private:
    void append(const ClockConfig::Zone& zone);
    void updateControls();

    RowStack* m_rows;
    ClosureButton* m_add;
};

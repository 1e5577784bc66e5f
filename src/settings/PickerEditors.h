/*
 * Declares three editors that each keep a stack of pop-up rows with an add button and write their
 * result into the caller's configuration through apply(). A row knows its own value and gets its
 * actions (up, down, delete and, for two row types, a change handler) as closures. The order of
 * the list lives in the RowStack alone, and the rows() accessors read it afresh at each call.
 */
#pragma once

#include "look/ListRows.h"
#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

#include <QUuid>

#include <functional>
#include <optional>

class ClosureButton;
class QComboBox;
class QLabel;

// The list editors whose rows pick from a fixed list: currencies, world-clock cities and
// temperature-map cities. They never let the list become invalid: a refused pick or delete
// beeps and changes nothing.

class CurrencyRow : public PopupRow {
    Q_OBJECT
public:
    // onChange receives the row along with the new code, so one handler such as currencyChanged
    // can serve the rows and still tell which one was used.
    CurrencyRow(const QString& code, std::function<void(CurrencyRow*, QString)> onChange,
                std::function<void()> onUp, std::function<void()> onDown,
                std::function<void()> onDelete);
    QString code() const { return m_code; }
    void setCode(const QString& code);

private:
    QString m_code;
};

class CurrencyEditor : public SettingsEditor {
    Q_OBJECT
public:
    static constexpr int maxTargets = 10;

    explicit CurrencyEditor(const CurrencyConfig& config);
    void apply(WidgetConfig& config) override;

    QComboBox* basePopup() const { return m_base; }
    QComboBox* periodPopup() const { return m_period; }
    ClosureButton* addButton() const { return m_add; }
    QLabel* countLabel() const { return m_count; }
    // The vector is a snapshot: rows added or removed later do not show up in it, so call this
    // again after an edit.
    std::vector<CurrencyRow*> rows() const { return m_rows->rowsAs<CurrencyRow>(); }
    QString baseCode() const { return m_baseCode; }

    void addCurrency();
    void baseChanged();
    void currencyChanged(CurrencyRow* row, const QString& code);
    void remove(CurrencyRow* row);

private:
    void append(const QString& code);
    // An empty result stands for a list with no code left to offer; test it before use.
    std::optional<QString> firstUnusedCode() const;
    void updateControls();

    QComboBox* m_base;
    QComboBox* m_period;
    RowStack* m_rows;
    ClosureButton* m_add;
    QLabel* m_count;
    // When a combo box reports a change it already holds the new entry, so the former base can
    // only be had from a copy kept apart from the pop-up.
    QString m_baseCode;
    std::optional<QString> m_spotlight;
};

class ClockCityRow : public PopupRow {
    Q_OBJECT
public:
    ClockCityRow(const ClockConfig::Zone& zone, std::function<void()> onUp,
                 std::function<void()> onDown, std::function<void()> onDelete);
    // The zone shown now, under the row's own id.
    ClockConfig::Zone zone() const;

private:
    // Identity of the row, apart from the city picked: zone() reports the current pick under this
    // id, so a new pick does not make it a new zone.
    QUuid m_rowID;
};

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

class TemperatureMapCityRow : public PopupRow {
    Q_OBJECT
public:
    TemperatureMapCityRow(const TemperatureMapCity& city,
                          const std::vector<TemperatureMapCity>& catalog,
                          std::function<void(TemperatureMapCityRow*, TemperatureMapCity)> onChange,
                          std::function<void()> onUp, std::function<void()> onDown,
                          std::function<void()> onDelete);
    // Refers into the row, so the value changes with setCity() and ends with the row. Copy it if
    // it is needed past either.
    const TemperatureMapCity& city() const { return m_city; }
    const std::vector<TemperatureMapCity>& options() const { return m_options; }
    void setCity(const TemperatureMapCity& city);

private:
    TemperatureMapCity m_city;
    // A vector of the row's own, not a reference to the editor's catalog.
    std::vector<TemperatureMapCity> m_options;
};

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
    // Takes the row and its pick, the same pair that the row's onChange delivers.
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
    // Kept for the same reason as the currency editor's base code: once the region pop-up reports
    // a change, it no longer tells the region it showed before.
    TemperatureRegion m_previousRegion;
};

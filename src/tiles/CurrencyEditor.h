#pragma once

#include "look/ListRows.h"
#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

#include <functional>
#include <optional>

class ClosureButton;
class QComboBox;
class QLabel;

class CurrencyRow : public PopupRow {
    Q_OBJECT
public:
    CurrencyRow(const QString& code, std::function<void(CurrencyRow*, QString)> onChange,
                std::function<void()> onUp, std::function<void()> onDown,
                std::function<void()> onDelete);
    QString code() const { return m_code; }
    void setCode(const QString& code);

private:
    QString m_code;
};

// The currency widget's base, period and target currencies. Its rows pick from a fixed list, and it
// never lets the list become invalid: a refused pick or delete beeps and changes nothing.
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
    std::vector<CurrencyRow*> rows() const { return m_rows->rowsAs<CurrencyRow>(); }
    QString baseCode() const { return m_baseCode; }

    void addCurrency();
    void baseChanged();
    void currencyChanged(CurrencyRow* row, const QString& code);
    void remove(CurrencyRow* row);

private:
    void append(const QString& code);
    std::optional<QString> firstUnusedCode() const;
    void updateControls();

    QComboBox* m_base;
    QComboBox* m_period;
    RowStack* m_rows;
    ClosureButton* m_add;
    QLabel* m_count;
    QString m_baseCode;
    std::optional<QString> m_spotlight;
};

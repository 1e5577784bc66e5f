/*
 * Declares settings forms that start from one widget's stored config, keep the user's choices in
 * Qt controls, and write them out when apply is called. Each class is built from its own config
 * type but receives the whole WidgetConfig on apply, so a caller can handle the forms alike
 * through SettingsEditor. Between those two calls the controls are the state, and the accessors
 * hand out the same pointers the form itself uses.
 */
#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

// Forward declarations are enough while this header just stores and returns pointers; a file that
// calls into a control has to include its Qt header.
class QCheckBox;
class QComboBox;

// The editors of the widgets whose settings are a handful of choices. Each edits one slot and
// replaces it whole on apply; a stored value without an item opens on the first item, and a
// stored number between presets on the nearest preset above it.

class CalculatorEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit CalculatorEditor(const CalculatorConfig& config);
    void apply(WidgetConfig& config) override;
    QComboBox* stylePopup() const { return m_style; }

private:
    QComboBox* m_style;
};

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

class HoroscopeEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit HoroscopeEditor(const HoroscopeConfig& config);
    void apply(WidgetConfig& config) override;
    QComboBox* signPopup() const { return m_sign; }

private:
    QComboBox* m_sign;
};

class TarotEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit TarotEditor(const TarotConfig& config);
    void apply(WidgetConfig& config) override;
    QCheckBox* reverseCheck() const { return m_reverse; }

private:
    QCheckBox* m_reverse;
};

class MoonEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit MoonEditor(const MoonConfig& config);
    void apply(WidgetConfig& config) override;
    // Week strip, cycle ring, age, next events, countdowns, trend.
    const std::vector<QCheckBox*>& checks() const { return m_checks; }

private:
    // Position carries the meaning, in the order given at the accessor. Inserting a box anywhere
    // but at the end shifts the index of those after it for code that reads them by number.
    std::vector<QCheckBox*> m_checks;
};

class NewsTickerEditor : public SettingsEditor {
    Q_OBJECT
public:
    // Static and returned by reference, so the presets can be read without building an editor and
    // without copying the list.
    static const std::vector<qint64>& rotationSeconds();

    explicit NewsTickerEditor(const NewsTickerConfig& config);
    void apply(WidgetConfig& config) override;
    QComboBox* channelPopup() const { return m_channel; }
    QComboBox* rotationPopup() const { return m_rotation; }
    QCheckBox* summaryCheck() const { return m_summary; }

private:
    QComboBox* m_channel;
    QComboBox* m_rotation;
    QCheckBox* m_summary;
};

class SystemEditor : public SettingsEditor {
    Q_OBJECT
public:
    static const std::vector<qint64>& refreshSeconds();

    explicit SystemEditor(const SystemConfig& config);
    void apply(WidgetConfig& config) override;
    QComboBox* refreshPopup() const { return m_refresh; }
    QComboBox* processPopup() const { return m_process; }

private:
    QComboBox* m_refresh;
    QComboBox* m_process;
};

class AnimalEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit AnimalEditor(const AnimalConfig& config);
    void apply(WidgetConfig& config) override;
    QComboBox* choicePopup() const { return m_choice; }
    QComboBox* fitPopup() const { return m_fit; }

private:
    QComboBox* m_choice;
    QComboBox* m_fit;
};

#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class ClosureButton;
class FeedEditor;
class QCheckBox;
class QComboBox;
class WeatherEditor;

// Option editors whose Save writes more than they show: they keep (or reset, or erase) what
// the tile stores in the slot, taken from the configuration being saved, or embed another
// editor.

class WordOfDayEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit WordOfDayEditor(const WordOfDayConfig& config);
    void apply(WidgetConfig& config) override;

    QComboBox* levelPopup() const { return m_level; }
    QComboBox* languagePopup() const { return m_language; }
    ClosureButton* resetButton() const { return m_reset; }

private:
    QComboBox* m_level;
    QComboBox* m_language;
    QCheckBox* m_quiz;
    QCheckBox* m_example;
    QCheckBox* m_synonyms;
    ClosureButton* m_reset;
    bool m_resetOffset = false;
};

class FortuneCookieEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit FortuneCookieEditor(const FortuneCookieConfig& config);
    void apply(WidgetConfig& config) override;
    QCheckBox* luckyCheck() const { return m_lucky; }
    ClosureButton* resetButton() const { return m_reset; }

private:
    QCheckBox* m_lucky;
    ClosureButton* m_reset;
    bool m_resetOffset = false;
};

class GeoIPEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit GeoIPEditor(const GeoIPConfig& config);
    // Switching history off erases the stored lookups.
    void apply(WidgetConfig& config) override;
    QCheckBox* mapCheck() const { return m_map; }
    QCheckBox* historyCheck() const { return m_history; }

private:
    QCheckBox* m_map;
    QCheckBox* m_history;
};

class HackerNewsEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit HackerNewsEditor(const WidgetConfig& config);
    // The style here, the tab as the tile left it, and the front-page feed.
    void apply(WidgetConfig& config) override;
    QComboBox* stylePopup() const { return m_style; }
    FeedEditor* feedEditor() const { return m_feed; }

private:
    QComboBox* m_style;
    FeedEditor* m_feed;
};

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

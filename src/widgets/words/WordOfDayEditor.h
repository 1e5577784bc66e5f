#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class ClosureButton;
class QCheckBox;
class QComboBox;

// The word of the day's level, language and learning options. Save writes more than it shows: it
// keeps the word the tile has stepped to, or resets it.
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

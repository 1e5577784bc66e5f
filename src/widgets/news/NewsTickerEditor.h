#pragma once

#include "look/SettingsEditor.h"
#include "model/WidgetConfig.h"

class QCheckBox;
class QComboBox;

// The news wire's channel, rotation and story options. It replaces its slot whole on apply; a
// stored value without an item opens on the first item, and a stored number between presets on the
// nearest preset above it.
class NewsTickerEditor : public SettingsEditor {
    Q_OBJECT
public:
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

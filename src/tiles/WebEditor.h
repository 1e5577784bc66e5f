/*
 * Declares a settings form that takes its starting values from a WebConfig and hands the edited
 * ones back through apply().
 */
#pragma once

#include "look/SettingsEditor.h"
#include "model/WebConfig.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The web panel's title, address, zoom, automatic reload and cookie choice.
class WebEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit WebEditor(const WebConfig& config);
    void apply(WidgetConfig& config) override;

    // The factors behind the zoom popup, matched by index, so both lists must keep the same order
    // and length.
    static const std::vector<double>& zoomValues();

    QLineEdit* titleField() const { return m_title; }
    QLineEdit* urlField() const { return m_url; }
    QComboBox* zoomPopup() const { return m_zoom; }
    QLineEdit* reloadField() const { return m_reload; }
    QCheckBox* cookiesCheck() const { return m_cookies; }

private:
    QLineEdit* m_title;
    QLineEdit* m_url;
    QComboBox* m_zoom;
    QLineEdit* m_reload;
    QCheckBox* m_cookies;
};

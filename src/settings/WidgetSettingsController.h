#pragma once

#include "look/SettingsWindow.h"
#include "model/WidgetConfig.h"
#include "model/WidgetSpecification.h"

#include <functional>
#include <optional>

class ClosureButton;
class QLabel;
class SettingsEditor;

// The settings window of one widget: a heading, a hint about the kind, the kind's editor in a
// scrolling body, and Cancel and Save. Save hands the new configuration to onSave once, when
// the editor's secrets are stored: while the keyring asks (a prompt of its own), the window
// stays open and answering and says that it waits. Cancel, Escape and the close button drop
// every change, a save still waiting included.
class WidgetSettingsController : public SettingsWindow {
    Q_OBJECT
public:
    // The widget's configuration as stored now, so that Save writes the editor's slots over
    // what the tile kept meanwhile (a history, an offset, a tab). Without one, or when it
    // answers nothing, Save starts from the configuration the window opened with.
    using ConfigReader = std::function<std::optional<WidgetConfig>()>;
    // A data-widget definition's title by identifier.
    using DefinitionTitle = std::function<std::optional<QString>(const QString& definitionID)>;

    WidgetSettingsController(const WidgetSpec& spec,
                             std::function<void(const WidgetConfig&)> onSave,
                             ConfigReader current = {}, QWidget* parent = nullptr);

    QString kindTitle() const { return m_kindTitle; }
    bool isTemplate() const { return m_isTemplate; }
    const WidgetConfig& baseConfig() const { return m_baseConfig; }
    SettingsEditor* editor() const { return m_editor; }
    QString subtitle() const;
    ClosureButton* saveButton() const { return m_save; }
    ClosureButton* cancelButton() const { return m_cancel; }
    // Whether a save waits for the keyring, and what the footer says meanwhile.
    bool isSaving() const { return m_saving; }
    QString saveStatus() const;

    static QSize windowSize(WidgetKind kind);
    // The hint under the heading for the kind; empty for the kinds without one.
    static QString hint(WidgetKind kind);
    static void setDefinitionTitleLookup(DefinitionTitle lookup);

    void save();

protected:
    void windowWillClose() override;

private:
    void build();
    void finishSave(bool saved);
    void endSaving();

    WidgetKind m_kind;
    QString m_kindTitle;
    bool m_isTemplate = false;
    WidgetConfig m_baseConfig;
    SettingsEditor* m_editor = nullptr;
    std::function<void(const WidgetConfig&)> m_onSave;
    ConfigReader m_current;
    ClosureButton* m_save = nullptr;
    ClosureButton* m_cancel = nullptr;
    QLabel* m_saveStatus = nullptr;
    bool m_saving = false;
};

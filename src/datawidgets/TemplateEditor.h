#pragma once

#include "datawidgets/TemplateDefinition.h"
#include "look/SettingsEditor.h"
#include "model/TemplateSnapshot.h"

#include <functional>
#include <optional>

class ClosureButton;

// What the settings window shows for a data widget: the definition it uses, where its file
// lives and buttons to open the folder and reload the definitions. Save keeps the widget's
// settings exactly as they were; the definition's file is edited elsewhere.
class TemplateEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit TemplateEditor(const TemplateConfig& config);
    void apply(WidgetConfig& config) override;

    static QString refreshText(const TemplateDefinition& definition);
    static QString rendererText(const TemplateDefinition& definition);
    // The summary line: the title (or that it is missing), " · ", the identifier.
    QString summaryText() const;

    ClosureButton* openFolderButton() const { return m_openFolder; }
    ClosureButton* reloadButton() const { return m_reload; }

    // For tests: what "Open Widgets Folder" opens the folder with.
    static void setFolderOpenerForTesting(std::function<void(const QString&)> opener);

private:
    TemplateConfig m_config;
    std::optional<TemplateDefinition> m_definition;
    ClosureButton* m_openFolder;
    ClosureButton* m_reload;
};

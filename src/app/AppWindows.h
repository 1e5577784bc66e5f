#pragma once

#include "dashboard/DashboardWindows.h"

class BoardStore;

// The windows the shell offers the dashboard: the settings windows and the data-widget
// builder. Every window
// deletes itself once it has closed, which is when the dashboard forgets it.
class AppWindows : public DashboardWindows {
public:
    // The store whose widgets the settings windows re-read on Save; set once the dashboard
    // exists.
    void setStore(const BoardStore* store) { m_store = store; }

    QWidget* widgetSettings(const WidgetSpec& spec,
                            std::function<void(const WidgetConfig&)> onSave) override;
    QWidget* sectionsWindow(BoardStore& store) override;
    QWidget* boardsWindow(BoardStore& store) override;
    QWidget* headerSettings(const HeaderSettingsValues& values,
                            std::function<void(HeaderSettingsValues)> onSave) override;
    std::optional<TemplatePresentation> templateDefinition(const QString& id) override;
    std::optional<qint64> templateSpan(const QString& id) override;
    QWidget* templateBuilder(std::optional<QString> editingID,
                             std::function<void(QString, bool)> onSave) override;

private:
    const BoardStore* m_store = nullptr;
};

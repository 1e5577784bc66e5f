#pragma once

#include "dashboard/DashboardWindows.h"

// The windows and lookups of the subsystems the dashboard window opens, as this build has
// them. Whatever is not overridden here keeps the defaults (no window).
class AppWindows : public DashboardWindows {
public:
    std::optional<TemplatePresentation> templateDefinition(const QString& id) override;
    std::optional<qint64> templateSpan(const QString& id) override;
    QWidget* templateBuilder(std::optional<QString> editingID,
                             std::function<void(QString, bool)> onSave) override;
};

#pragma once

#include "model/Dashboard.h"
#include "model/WidgetKind.h"

#include <QString>
#include <QUuid>

#include <optional>

class DashboardViewController;

// The menu, keyboard and tile actions that edit the dashboard through the store: boards,
// sections, widgets and ready-made template widgets, asking first where one click could lose
// work. Main thread only.
class DashboardCommands {
public:
    explicit DashboardCommands(DashboardViewController& owner);

    void switchBoard(const QUuid& id);
    void createBoard();
    void addWidget(WidgetKind kind);
    void addTemplateWidget(const QString& definitionID);
    void reloadTemplateWidgets(const QString& definitionID);
    void resetLayout();
    void presentRenameSection(const QUuid& id);
    void presentDeleteSection(const QUuid& id);
    // Asks first; one click must not wipe a panel.
    void removeKioskPanel(const QUuid& id);
    // Shows the timer's tile, on its own board.
    void revealTimer(const QUuid& widgetID, const std::optional<QUuid>& boardID);
    void adoptBrenitCredentialsIfNeeded();
    void refreshBrenitWidgets(const std::optional<QUuid>& excluding);

private:
    // The main window comes forward before it asks.
    void raiseWindow();
    std::optional<DashboardSection> activeSection(const QUuid& id) const;

    DashboardViewController& m_owner;
};

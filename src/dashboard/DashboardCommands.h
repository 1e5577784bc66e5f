#pragma once

#include "model/Dashboard.h"
#include "model/WidgetKind.h"

#include <QString>
#include <QUuid>

#include <optional>

class DashboardViewController;
class QThreadPool;

// The menu, keyboard and tile actions that edit the dashboard through the store: boards,
// sections, widgets and ready-made template widgets, asking first where one click could lose
// work. Main thread only.
class DashboardCommands {
public:
    explicit DashboardCommands(DashboardViewController& owner);
    ~DashboardCommands();
    DashboardCommands(const DashboardCommands&) = delete;
    DashboardCommands& operator=(const DashboardCommands&) = delete;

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
    // Fills what is missing of the shared fleet-server host and key from the board's fleet
    // widgets. It runs on a worker, as the keyring may be slow or never answer and the window
    // never waits for it; when it filled anything, the widgets that read the shared key load
    // again with it. One adoption at a time: a request meanwhile runs once it has ended. The
    // first one waits until a board has been painted: asking the keyring starts the keychain's
    // thread and, on the desktop, may start the keyring itself, and nothing the first board
    // shows needs the adopted key.
    void adoptBrenitCredentialsIfNeeded();
    void refreshBrenitWidgets(const std::optional<QUuid>& excluding);

private:
    // The main window comes forward before it asks.
    void raiseWindow();
    std::optional<DashboardSection> activeSection(const QUuid& id) const;
    void adoptOnceBoardPainted();
    void finishAdoption(bool filled);

    DashboardViewController& m_owner;
    QThreadPool* m_adoptionPool = nullptr;
    bool m_adopting = false;
    bool m_adoptAgain = false;
    bool m_boardPainted = false;
    bool m_waitingForPaint = false;
};

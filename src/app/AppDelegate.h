#pragma once

#include "app/AboutPanel.h"
#include "app/MainMenu.h"
#include "platform/WindowActivation.h"
#include "platform/WindowSystem.h"

#include <QAction>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <memory>

class DashboardViewController;
class MainWindow;
class StatusItemController;

// The application's spine: runs the launch sequence, owns the one main window, keeps the
// window-level preferences and answers reopen requests. Lives as long as the process.
class AppDelegate : public QObject, private MainMenuActions {
    Q_OBJECT
public:
    // How long after launch the "PLAXA_SNAPSHOT" hook captures the window.
    static constexpr int snapshotDelayMs = 7000;

    // How long a window brought forward has to become the active one before it asks for the
    // user's attention instead.
    static constexpr int activationWaitMs = 1000;

    explicit AppDelegate(QObject* parent = nullptr);
    // On a window system of the given abilities, which decide the window preferences it offers
    // and what of the window's frame it keeps.
    explicit AppDelegate(const WindowSystem::Abilities& windowSystem, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; run once the event loop has started.
    void applicationDidFinishLaunching();

    // Shows and raises the main window again (a second launch, the status item) on the desktop
    // the user is on, activated with the launch's tokens where it brought any. A window the
    // desktop does not let come forward asks for the user's attention instead. Always answers
    // true.
    bool applicationShouldHandleReopen(
        bool hasVisibleWindows, const WindowActivation::Tokens& launch = {},
        WindowActivation::Asker asker = WindowActivation::Asker::anotherLaunch);
    // Closing the main window never quits.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }

    // Menu actions: flip the stored preference and apply it to the window. Where the window
    // system cannot give the preference's effect, nothing is flipped: a stored "on" from
    // another desktop is kept for it, untouched.
    void toggleFloat();
    void toggleAllSpaces();

    // Quits once every edit and preference is on disk. An edit that still cannot be written is said in a
    // prompt on the window, which quits anyway or stays; the prompt never waits in a loop of
    // its own, and a second request while it shows only raises it.
    void requestQuit();
    // Quits at the system's request (a stopped service, a logout, Ctrl+C in the terminal):
    // every window is closed as by Quit, what is not yet on disk is written, and the app ends
    // without asking, also from inside a dialog or another loop of its own. What still cannot
    // be written is said on the error output.
    void quitWithoutAsking();
    // Writes now what waits for its moment (the window's frame, the layout, the cache, the
    // preferences); the desktop asks for this before it ends the session.
    void makePendingWrites();
    // Brings the prompt's text up to date with what is saved now.
    void updateQuitPrompt();
    // That prompt while it shows.
    QMessageBox* quitPrompt() const { return m_quitPrompt; }

    MainWindow* window() const { return m_window.get(); }
    // The window's content; exists from launch on.
    DashboardViewController* dashboard() const { return m_dashboard.get(); }
    MainMenu* mainMenu() const { return m_menu; }
    // The status-bar item; created once the window is up.
    StatusItemController* statusItem() const { return m_statusItem.get(); }
    // The About panel while it is open.
    AboutPanel* aboutPanel() const { return m_aboutPanel; }

protected:
    // Gives every showing of the main window the all-workspaces hints: closing the window
    // ends its native window, and the one a reopen shows is new.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool allSpacesWanted() const;
    void startUpdaterIfConfigured();
    void buildMenu();
    void rebuildBoardsMenu();
    void applyWindowPreferences();
    void showMainWindowIfNeeded();
    void createStatusItem();
    void observePreferenceNotifications();
    void headerStatusPreferencesChanged();
    void widgetTextPreferencesChanged();
    void appearancePreferencesChanged();
    void writeSnapshot(const QString& path);
    static int snapshotDelay();
    // The boards the boards menu lists, in the collection's order.
    std::vector<BoardMenuEntry> boardMenuItems() const;

    // The menu's actions.
    void showAbout(QAction* sender) override;
    void selectTheme(QAction* sender) override;
    void selectSurface(QAction* sender) override;
    void selectFont(QAction* sender) override;
    void selectPopoverTextSize(QAction* sender) override;
    void toggleHeaderStatus(QAction* sender) override;
    void toggleFloat(QAction* sender) override;
    void toggleAllSpaces(QAction* sender) override;
    // These hand over to the dashboard, its store, the settings windows and the header; their
    // items stay disabled until the dashboard is attached.
    void refreshAll(QAction* sender) override;
    void scrollToTop(QAction* sender) override;
    void smallerWidgetText(QAction* sender) override;
    void largerWidgetText(QAction* sender) override;
    void selectWidgetTextOffset(QAction* sender) override;
    void customizeHeader(QAction* sender) override;
    void selectBoard(QAction* sender) override;
    void newBoard(QAction* sender) override;
    void duplicateBoard(QAction* sender) override;
    void manageBoards(QAction* sender) override;
    void manageSectionsMenu(QAction* sender) override;
    void showWelcome(QAction* sender) override;
    void showDataWidgetsGuide(QAction* sender) override;
    void quit(QAction* sender) override;

    WindowSystem::Abilities m_windowSystem;
    std::unique_ptr<MainWindow> m_window;
    // The all-workspaces hint was given and must be taken back when the preference goes.
    bool m_allSpacesApplied = false;
    // Declared after the window: goes first, while the window still holds its view.
    std::unique_ptr<DashboardViewController> m_dashboard;
    std::unique_ptr<StatusItemController> m_statusItem;
    MainMenu* m_menu = nullptr;
    QPointer<AboutPanel> m_aboutPanel;
    QPointer<QMessageBox> m_quitPrompt;
    QPointer<QPushButton> m_quitPromptButton; // its "Quit Anyway"
    // The menu items that show the window-level preferences; set once the menu exists.
    QPointer<QAction> m_floatItem;
    QPointer<QAction> m_allSpacesItem;
};

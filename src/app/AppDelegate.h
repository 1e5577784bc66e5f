#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class MainWindow;

// The application's spine: runs the launch sequence, owns the one main window, keeps the
// window-level preferences and answers reopen requests. Lives as long as the process.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // How long after launch the "PLAXA_SNAPSHOT" hook captures the window.
    static constexpr int snapshotDelayMs = 7000;

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; run once the event loop has started.
    void applicationDidFinishLaunching();

    // Shows and raises the main window again (a second launch, the status item); always
    // answers true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // Closing the main window never quits.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }

    // Menu actions: flip the stored preference and apply it to the window.
    void toggleFloat();
    void toggleAllSpaces();

    MainWindow* window() const { return m_window.get(); }

private:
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

    std::unique_ptr<MainWindow> m_window;
    // The menu items that show the window-level preferences; set once the menu exists.
    QPointer<QAction> m_floatItem;
    QPointer<QAction> m_allSpacesItem;
};

#pragma once

#include "dashboard/DashboardWindows.h"
#include "model/WidgetSpecification.h"

#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class DashboardViewController;
class QWidget;

// The secondary windows the dashboard opens and keeps until they close (widget settings,
// gallery, template builder, boards and sections, header settings, setup assistant, guide,
// calendar access), each transient for the main window and centred on it, and the appearance
// changes that reach every open window. Main thread only.
class DashboardWindowServices {
public:
    explicit DashboardWindowServices(DashboardViewController& owner);

    // Keeps the window until it closes, then runs onClose.
    void presentWindow(QWidget* window, std::function<void()> onClose = {});
    // Shows a window in front of the main window, transient for it.
    void showWindow(QWidget* window);
    // Deletes every open window without running its close handler (the dashboard goes).
    void closeAll();
    // The boards and sections windows show what changed elsewhere too.
    void followStore();

    void showBoards();
    void presentSettings(const QUuid& id);
    void presentSettings(const WidgetSpec& spec);
    void presentTemplateBuilder(const std::optional<QString>& editingID,
                                const std::optional<QUuid>& widgetID);
    void showWidgetGallery();
    void manageSections();
    void applyStyleChange();
    void setWidgetTextOffset(int offset);
    // Opens once the pollen key has been read from the keyring.
    void showHeaderSettings();
    QFuture<void> pendingKeyWrite() const { return m_pendingKeyWrite; }
    void showWelcome();
    OnboardingChoice currentOnboardingSelection() const;
    void applyOnboarding(const OnboardingChoice& result);
    void showDataWidgetsGuide();
    void showCalendarAccess(std::function<void(std::optional<bool>)> then);
    QWidget* calendarAccessWindow() const { return m_calendarAccessWindow; }
    void openDebugWindowIfRequested();
    void openDebugWindow(const QString& name);

    const std::vector<QPointer<QWidget>>& openWindows() const { return m_openWindows; }

private:
    void openHeaderSettings(const QString& ambeeKey);
    // One settings window per widget: a second request brings the open one forward.
    bool raiseSettings(const QUuid& widgetID);
    void presentSettingsWindow(const QUuid& widgetID, QWidget* window);

    DashboardViewController& m_owner;
    QPointer<QWidget> m_headerSettingsWindow;
    bool m_headerSettingsLoading = false;
    QFuture<void> m_pendingKeyWrite;
    QPointer<QWidget> m_onboardingController;
    QPointer<QWidget> m_dataWidgetsGuide;
    QPointer<QWidget> m_calendarAccessWindow;
    std::vector<std::function<void(std::optional<bool>)>> m_calendarAnswers;
    QPointer<QWidget> m_widgetGallery;
    bool m_galleryIsKiosk = false;
    QPointer<QWidget> m_manageBoardsWindow;
    QHash<QUuid, QPointer<QWidget>> m_settingsWindows;
    std::vector<QPointer<QWidget>> m_openWindows;
};

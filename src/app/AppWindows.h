#pragma once

#include "dashboard/DashboardWindows.h"

#include <QPointer>

class BoardStore;

// The windows the shell offers the dashboard: the settings windows, the widget gallery, the
// data-widget builder and guide, the kiosk editor and players, and the setup assistant. Every
// window deletes itself once it has closed, which is when the dashboard forgets it.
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
    QWidget* widgetGallery(BoardStore& store, bool kioskContext,
                           GalleryCallbacks callbacks) override;
    QWidget* dataWidgetsGuide() override;
    void reloadDataWidgetsGuide(QWidget* guide) override;
    bool offersWidgetGallery() const override { return true; }
    bool offersDataWidgetsGuide() const override { return true; }
    QWidget* onboarding(const OnboardingChoice& selection,
                        std::function<void(OnboardingChoice)> onFinish) override;

    QWidget* kioskEditor(const std::vector<WidgetSpec>& panels, const KioskConfig& config,
                         KioskEditorCallbacks callbacks) override;
    QWidget* kioskPlayer(const std::vector<WidgetSpec>& panels, const KioskConfig& config,
                         TileProvider tiles, std::function<void()> onClose) override;
    QWidget* inlineKioskPlayer(const std::vector<WidgetSpec>& panels, const KioskConfig& config,
                               TileProvider tiles, std::function<void()> onClose) override;
    bool offersKioskPlayer() const override { return true; }
    void startKioskPlayer(QWidget* player) override;
    void stopKioskPlayer(QWidget* player) override;
    void refreshKioskPlayer(QWidget* player, const QSet<QUuid>& ids) override;

    // The players' clock, in seconds; the steady clock when empty. Tests step their own.
    std::function<double()> kioskClock;

private:
    const BoardStore* m_store = nullptr;
    // One sections window at a time: asking again brings the open one forward.
    QPointer<QWidget> m_sectionsWindow;
};

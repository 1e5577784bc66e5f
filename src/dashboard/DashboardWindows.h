#pragma once

#include "dashboard/TileFactory.h"
#include "dashboard/TimerStatusPill.h"
#include "kiosk/KioskEditorCallbacks.h"
#include "model/ClockConfig.h"
#include "model/KioskConfig.h"
#include "model/MoonConfig.h"
#include "model/Place.h"
#include "model/StarterBoard.h"
#include "model/TimerTypes.h"
#include "model/WidgetConfig.h"
#include "model/WidgetSpecification.h"
#include "platform/AppTheme.h"
#include "platform/HeaderStatusSettings.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class BoardStore;

// What the setup assistant starts from and what it hands back.
struct OnboardingChoice {
    Place place;
    QString detail;
    bool celsius = true;
    AppTheme mode = AppTheme::light;
    ThemeChoice variant = ThemeChoice::slate;
    bool headerEnabled = true;
    HeaderStatusDisplay headerDisplay;
    std::vector<StarterBoard> starterBoards;
    std::vector<StarterBoard> existingStarterBoards;
};

// The header settings window's values.
struct HeaderSettingsValues {
    bool enabled = true;
    HeaderStatusDisplay display;
    int refreshSeconds = HeaderStatusSettings::defaultRefreshSeconds;
    QString pollenZIP;
    QString ambeeKey;
    bool removeAmbeeKey = false; // the user removed the stored key
};

// The windows and services of the subsystems the dashboard window opens but does not own:
// settings, gallery, data-widget builder and guide, kiosk editor and players, the setup
// assistant and the desk tools' timer status. Each factory returns a new top-level window that
// the dashboard shows and keeps until it closes (deleting itself on close), or nullptr while
// its subsystem is not part of the build; every default does nothing.
class DashboardWindows {
public:
    virtual ~DashboardWindows() = default;

    virtual QWidget* widgetSettings(const WidgetSpec& spec,
                                    std::function<void(const WidgetConfig&)> onSave)
    {
        Q_UNUSED(spec);
        Q_UNUSED(onSave);
        return nullptr;
    }
    virtual QWidget* sectionsWindow(BoardStore& store)
    {
        Q_UNUSED(store);
        return nullptr;
    }
    virtual QWidget* boardsWindow(BoardStore& store)
    {
        Q_UNUSED(store);
        return nullptr;
    }
    struct GalleryCallbacks {
        std::function<void(WidgetKind)> onAdd;
        std::function<void(QString)> onAddTemplate;
        std::function<void()> onNewTemplate;
        std::function<void()> onManageSections;
        std::function<void()> onResetLayout;
    };
    virtual QWidget* widgetGallery(BoardStore& store, bool kioskContext, GalleryCallbacks callbacks)
    {
        Q_UNUSED(store);
        Q_UNUSED(kioskContext);
        Q_UNUSED(callbacks);
        return nullptr;
    }
    // onSave: the saved definition's id and whether it was newly created.
    virtual QWidget* templateBuilder(std::optional<QString> editingID,
                                     std::function<void(QString, bool)> onSave)
    {
        Q_UNUSED(editingID);
        Q_UNUSED(onSave);
        return nullptr;
    }
    virtual QWidget* headerSettings(const HeaderSettingsValues& values,
                                    std::function<void(HeaderSettingsValues)> onSave)
    {
        Q_UNUSED(values);
        Q_UNUSED(onSave);
        return nullptr;
    }
    virtual QWidget* onboarding(const OnboardingChoice& selection,
                                std::function<void(OnboardingChoice)> onFinish)
    {
        Q_UNUSED(selection);
        Q_UNUSED(onFinish);
        return nullptr;
    }
    virtual QWidget* dataWidgetsGuide() { return nullptr; }
    // Reads the open guide's text again and reloads its page.
    virtual void reloadDataWidgetsGuide(QWidget* guide) { Q_UNUSED(guide); }
    // Whether the gallery and the guide exist in this build; their buttons and menu items
    // are disabled until they do.
    virtual bool offersWidgetGallery() const { return false; }
    virtual bool offersDataWidgetsGuide() const { return false; }

    // ---- kiosk
    using TileProvider = std::function<TileView*(const WidgetSpec&)>;
    // The playlist editor shown as a kiosk board's content.
    virtual QWidget* kioskEditor(const std::vector<WidgetSpec>& panels, const KioskConfig& config,
                                 KioskEditorCallbacks callbacks)
    {
        Q_UNUSED(panels);
        Q_UNUSED(config);
        Q_UNUSED(callbacks);
        return nullptr;
    }
    // The full-screen player window; shown and started by the factory.
    virtual QWidget* kioskPlayer(const std::vector<WidgetSpec>& panels, const KioskConfig& config,
                                 TileProvider tiles, std::function<void()> onClose)
    {
        Q_UNUSED(panels);
        Q_UNUSED(config);
        Q_UNUSED(tiles);
        Q_UNUSED(onClose);
        return nullptr;
    }
    // The player shown inside the window; onClose runs when the user leaves it.
    virtual QWidget* inlineKioskPlayer(const std::vector<WidgetSpec>& panels,
                                       const KioskConfig& config, TileProvider tiles,
                                       std::function<void()> onClose)
    {
        Q_UNUSED(panels);
        Q_UNUSED(config);
        Q_UNUSED(tiles);
        Q_UNUSED(onClose);
        return nullptr;
    }
    // Whether both players exist in this build; the editor's play buttons are disabled until
    // they do.
    virtual bool offersKioskPlayer() const { return false; }
    virtual void startKioskPlayer(QWidget* player) { Q_UNUSED(player); }
    virtual void stopKioskPlayer(QWidget* player) { Q_UNUSED(player); }
    // New data for some widgets: the panel on show is built anew when it is among them.
    virtual void refreshKioskPlayer(QWidget* player, const QSet<QUuid>& ids)
    {
        Q_UNUSED(player);
        Q_UNUSED(ids);
    }

    // ---- data widgets
    virtual std::optional<TemplatePresentation> templateDefinition(const QString& id)
    {
        Q_UNUSED(id);
        return std::nullopt;
    }
    virtual std::optional<qint64> templateSpan(const QString& id)
    {
        Q_UNUSED(id);
        return std::nullopt;
    }

    // ---- the desk tools' timer status (the application-wide timer status centre)
    virtual void syncTimer(const QUuid& widgetID, const std::optional<QUuid>& boardID,
                           const TimerConfig& config);
    virtual void clearTimer(const QUuid& widgetID);
    // The widget of the timer the status shows, when one is active.
    virtual std::optional<QUuid> timerStatusWidget();
    // What the board strip's timer pill shows; none while no timer is active.
    virtual std::optional<TimerStatusPill::Status> timerStatus();
};

// The modal questions of the window; tests answer them.
class DashboardPrompts {
public:
    virtual ~DashboardPrompts() = default;

    struct TextQuestion {
        QString message;
        QString informative;
        QString acceptTitle;
        QString placeholder;
        QString text;
    };
    // The field's text when the acting button was chosen.
    virtual std::optional<QString> askText(QWidget* parent, const TextQuestion& question);
    virtual bool confirm(QWidget* parent, const QString& message, const QString& informative,
                         const QString& acceptTitle);
    virtual void beep();
};

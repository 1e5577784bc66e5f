#pragma once

#include "kiosk/KioskPlayerView.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class DisplaySleepInhibitor;
class KioskPlayerWindowController;

// The frameless full-screen window of the player, above other windows. Closing it any way
// (the window manager included) closes its controller.
class KioskWindow : public QWidget {
    Q_OBJECT
public:
    KioskWindow();

    KioskPlayerWindowController* controller() const { return m_controller; }
    void setController(KioskPlayerWindowController* controller) { m_controller = controller; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<KioskPlayerWindowController> m_controller;
};

// The full-screen presentation of a kiosk board: the player as the only content of a window
// covering the screen of the active window, the kiosk keys and mouse moves caught for the
// whole window, and the display kept awake while it plays. Whenever it does not cover the
// screen (the window manager took it out of full screen) it is transient for the window it was
// started from, like every secondary window. The window deletes itself once closed, and the
// controller with it.
class KioskPlayerWindowController : public QObject {
    Q_OBJECT
public:
    KioskPlayerWindowController(std::vector<WidgetSpec> panels, KioskConfig config,
                                KioskPlayerView::TileProvider tileProvider,
                                std::function<void()> onClose,
                                std::unique_ptr<DisplaySleepInhibitor> inhibitor,
                                KioskPlayerView::Clock clock = KioskPlayerView::steadyClock());
    ~KioskPlayerWindowController() override;

    KioskWindow* window() const { return m_window; }
    KioskPlayerView* playerView() const { return m_playerView; }
    bool didClose() const { return m_didClose; }
    // The keys and mouse moves of the window are being watched.
    bool isMonitoring() const { return m_monitoring; }

    // Covers the screen, starts playing, watches the keys and keeps the display awake.
    void show();
    // Stops and tears down once, then runs onClose once; a later call only closes the window.
    void close();

    // The main window the player was started from: the active window's own top window then.
    QWidget* owner() const { return m_owner; }
    // Transient for the owner unless full screen; called on every change of the window state.
    void updateTransientParent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<KioskWindow> m_window;
    QPointer<KioskPlayerView> m_playerView;
    QPointer<QWidget> m_owner;
    std::unique_ptr<DisplaySleepInhibitor> m_inhibitor;
    std::function<void()> m_onClose;
    bool m_monitoring = false;
    bool m_inhibiting = false;
    bool m_didClose = false;
};

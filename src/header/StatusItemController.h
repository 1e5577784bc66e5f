#pragma once

#include "header/MenuSummary.h"
#include "platform/WindowSystem.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QSystemTrayIcon;
class TrayWatch;

// The item in the desktop's tray: a symbol whose menu sums up the dashboard (asked for afresh
// each time the menu opens) and offers to open the window, refresh everything and quit. Where
// the desktop has no tray the item is absent, and made once a tray appears (a panel often
// starts after the apps of a login); the menu exists all along. The menu is handed
// to the tray, which shows it itself (a StatusNotifierItem host draws it from its D-Bus
// export); a plain click opens it at the pointer only where the pointer's place on the screen
// is known.
class StatusItemController : public QObject {
    Q_OBJECT
public:
    explicit StatusItemController(QObject* parent = nullptr);
    explicit StatusItemController(const WindowSystem::Abilities& windowSystem,
                                  QObject* parent = nullptr);
    ~StatusItemController() override;

    std::function<std::optional<MenuSummary>()> summaryProvider;
    std::function<void()> onOpen;
    std::function<void()> onRefresh;
    std::function<void()> onQuit;

    // Tray menus drop rich text, so coloured lines carry a dot of their colour as icon.
    static QColor upColor() { return QColor(0x34, 0xC7, 0x59); }
    static QColor downColor() { return QColor(0xFF, 0x3B, 0x30); }
    static QColor staleColor() { return QColor(0xFF, 0x95, 0x00); }
    static QString quitTitle() { return QStringLiteral("Quit Vantobel"); }

    QMenu* menu() const { return m_menu.get(); }
    // Present only once the desktop has a tray.
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    // Fills the menu from a fresh summary; runs each time it is about to show.
    void rebuildMenu();

private:
    void addInfo(const QString& text, const std::optional<QColor>& color);
    // Makes the item where the desktop now has a tray and there is none yet.
    void makeTrayIcon();

    WindowSystem::Abilities m_windowSystem;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_tray = nullptr;
    // Until the item is made; once it is, Qt follows a tray that restarts itself.
    TrayWatch* m_trayWatch = nullptr;
};

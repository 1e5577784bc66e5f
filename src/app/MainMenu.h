#pragma once

#include "platform/WindowSystem.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

// One board as the boards menu lists it.
struct BoardMenuEntry {
    QUuid id;
    QString name;
    bool active = false;
};

// What the main menu's items do. Each handler gets the item that was chosen; a choice item
// carries the raw value it stands for as its data.
class MainMenuActions {
public:
    virtual ~MainMenuActions() = default;

    virtual void showAbout(QAction* sender) = 0;
    virtual void refreshAll(QAction* sender) = 0;
    virtual void scrollToTop(QAction* sender) = 0;
    virtual void selectTheme(QAction* sender) = 0;
    virtual void selectSurface(QAction* sender) = 0;
    virtual void selectFont(QAction* sender) = 0;
    virtual void selectPopoverTextSize(QAction* sender) = 0;
    virtual void smallerWidgetText(QAction* sender) = 0;
    virtual void largerWidgetText(QAction* sender) = 0;
    virtual void selectWidgetTextOffset(QAction* sender) = 0;
    virtual void toggleHeaderStatus(QAction* sender) = 0;
    virtual void customizeHeader(QAction* sender) = 0;
    virtual void toggleFloat(QAction* sender) = 0;
    virtual void toggleAllSpaces(QAction* sender) = 0;
    virtual void selectBoard(QAction* sender) = 0;
    virtual void newBoard(QAction* sender) = 0;
    virtual void duplicateBoard(QAction* sender) = 0;
    virtual void manageBoards(QAction* sender) = 0;
    virtual void manageSectionsMenu(QAction* sender) = 0;
    virtual void showWelcome(QAction* sender) = 0;
    virtual void showDataWidgetsGuide(QAction* sender) = 0;
    // Quits the application at once.
    virtual void quit(QAction* sender);
};

// The application's menu bar: the application, Edit, View, Boards and Help menus. The check
// marks of the preference submenus follow the stored preferences when asked to. Items whose
// work belongs to the dashboard stay disabled until a dashboard is attached; those whose effect
// the window system cannot give stay disabled and say why in their tooltip.
class MainMenu : public QObject {
    Q_OBJECT
public:
    // At most this many boards are listed, with Ctrl+1 to Ctrl+9.
    static constexpr int listedBoards = 9;

    explicit MainMenu(MainMenuActions& actions, QObject* parent = nullptr,
                      const WindowSystem::Abilities& windowSystem = WindowSystem::current());
    ~MainMenu() override;

    // The bar; whoever installs it (the main window) takes ownership.
    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* boardsMenu() const { return m_boardsMenu; }

    // Refills the boards menu: the first nine boards, a separator and the four board commands.
    void rebuildBoardsMenu(const std::vector<BoardMenuEntry>& boards);

    void updateThemeChecks();
    void updateSurfaceChecks();
    void updateFontChecks();
    void updatePopoverTextChecks();
    void updateWidgetTextChecks();
    void updateHeaderStatusCheck();
    // The "Move Widget" items are enabled only while keyboard focus is in a tile.
    void updateMoveItems();

    // Enables the items that hand over to the dashboard, its store and its windows.
    void setDashboardAvailable(bool available);
    // Whether the guide window exists; its item stays disabled until it does.
    void setGuideAvailable(bool available);
    QAction* guideItem() const { return m_guideItem; }
    bool isDashboardAvailable() const { return m_dashboardAvailable; }

    // Choice items by the raw value they stand for.
    const QHash<QString, QAction*>& themeItems() const { return m_themeItems; }
    const QHash<QString, QAction*>& surfaceItems() const { return m_surfaceItems; }
    const QHash<QString, QAction*>& fontItems() const { return m_fontItems; }
    const QHash<QString, QAction*>& popoverTextItems() const { return m_popoverTextItems; }
    const QHash<QString, QAction*>& widgetTextItems() const { return m_widgetTextItems; }
    QAction* headerStatusItem() const { return m_headerStatusItem; }
    QAction* floatItem() const { return m_floatItem; }
    QAction* allSpacesItem() const { return m_allSpacesItem; }
    QAction* checkForUpdatesItem() const { return m_checkForUpdatesItem; }

private:
    using Handler = void (MainMenuActions::*)(QAction*);

    // What an item that asks the user first runs: its prompt opens once the menu has closed,
    // and the handler gets no item (the list may have been rebuilt by then).
    enum class Asks { no, first };
    QAction* addItem(QMenu* menu, const QString& title, Handler handler,
                     const QKeySequence& key = {}, Asks asks = Asks::no);
    QAction* addHandover(QMenu* menu, const QString& title, Handler handler,
                         const QKeySequence& key = {}, Asks asks = Asks::no);
    QMenu* buildApplicationMenu();
    QMenu* buildEditMenu();
    QMenu* buildViewMenu();
    QMenu* buildHelpMenu();
    void addChoiceMenu(QMenu* parent, const QString& title, QHash<QString, QAction*>& items,
                       const std::vector<std::pair<QString, QString>>& choices, Handler handler);
    static void setChecks(const QHash<QString, QAction*>& items, const QString& value);
    void markUnavailable(QAction* item) const;

    MainMenuActions& m_actions;
    WindowSystem::Abilities m_windowSystem;
    QPointer<QMenuBar> m_menuBar;
    QMenu* m_boardsMenu = nullptr;
    QHash<QString, QAction*> m_themeItems;
    QHash<QString, QAction*> m_surfaceItems;
    QHash<QString, QAction*> m_fontItems;
    QHash<QString, QAction*> m_popoverTextItems;
    QHash<QString, QAction*> m_widgetTextItems;
    QAction* m_headerStatusItem = nullptr;
    QAction* m_floatItem = nullptr;
    QAction* m_allSpacesItem = nullptr;
    QAction* m_checkForUpdatesItem = nullptr;
    QAction* m_guideItem = nullptr;
    bool m_guideAvailable = false;
    std::vector<QPointer<QAction>> m_handoverItems;
    std::vector<QAction*> m_moveItems;
    QActionGroup* m_boardsGroup = nullptr;
    bool m_dashboardAvailable = false;
};

/*
 * Builds the menu bar and keeps its items' marks and enabled states in step with the rest of the
 * application. Most choices go through a member-function pointer to the MainMenuActions object;
 * the text commands and tile moves act on the focused widget instead. Items that need the
 * dashboard are recorded as they are created, so one call can switch them together. The boards
 * menu starts empty and is refilled on demand, while the other menus are built once in the
 * constructor.
 */
#include "MainMenu.h"

#include "look/PopupMenus.h"
#include "look/TileView.h"
#include "platform/AppPreferences.h"
#include "platform/AppTheme.h"
#include "platform/FontPreset.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QWidget>

namespace {

// The focused tile, if keyboard focus is in one (the first responder of the move items).
TileView* focusedTile()
{
    // Climbs from the focused widget through its parents, so focus in a control inside a tile
    // counts as focus in that tile. With no focus the loop does not run and the result is null.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* tile = qobject_cast<TileView*>(widget))
            return tile;
    }
    return nullptr;
}

// Sends a text command (cut, copy, paste, selectAll) to the focused text field, if it has one.
void sendToFocus(const char* slot)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    // The lookup needs the full signature, such as "selectAll()", while invokeMethod takes the
    // bare name. Checking first means a focused widget without that slot is passed over quietly;
    // inherited slots are found too.
    const QByteArray signature = QByteArray(slot) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

} // namespace

void MainMenuActions::quit(QAction* /*sender*/)
{
    QCoreApplication::quit();
}

// Keeps a reference to the actions object, which must therefore outlive the menu's use. A
// QApplication must already exist, since widgets are created and its focus signal is connected
// here.
MainMenu::MainMenu(MainMenuActions& actions, QObject* parent,
                   const WindowSystem::Abilities& windowSystem)
    : QObject(parent), m_actions(actions), m_windowSystem(windowSystem), m_menuBar(new QMenuBar)
{
    // Created before the other menus but added fourth, which sets its place in the bar. It has no
    // items until rebuildBoardsMenu runs.
    m_boardsMenu = new QMenu(QStringLiteral("Boards"), m_menuBar);
    m_menuBar->addMenu(buildApplicationMenu());
    m_menuBar->addMenu(buildEditMenu());
    m_menuBar->addMenu(buildViewMenu());
    m_menuBar->addMenu(m_boardsMenu);
    m_menuBar->addMenu(buildHelpMenu());
}

// The bar is held through a QPointer, so it reads null here if the window that took it over has
// already deleted it. The menus are children of the bar and go with it.
MainMenu::~MainMenu()
{
    // A bar that no window took over is still ours.
    if (m_menuBar && !m_menuBar->parent())
        delete m_menuBar;
}

// The menu owns the new action. The handler is called through m_actions, so an override in the
// implementing class is what runs. With Asks::first it gets a null sender and must not read data
// from it.
QAction* MainMenu::addItem(QMenu* menu, const QString& title, Handler handler,
                           const QKeySequence& key, Asks asks)
{
    QAction* action = menu->addAction(title);
    action->setShortcut(key);
    if (asks == Asks::first)
        PopupMenus::whenChosen(action, this, [this, handler] { (m_actions.*handler)(nullptr); });
    else
        connect(action, &QAction::triggered, this,
                [this, action, handler] { (m_actions.*handler)(action); });
    return action;
}

// Starts in the current dashboard state, so items made by a later boards rebuild match those
// already there. The list holds QPointers because board items are deleted while the menu lives on.
QAction* MainMenu::addHandover(QMenu* menu, const QString& title, Handler handler,
                               const QKeySequence& key, Asks asks)
{
    QAction* action = addItem(menu, title, handler, key, asks);
    action->setEnabled(m_dashboardAvailable);
    m_handoverItems.emplace_back(action);
    return action;
}

QMenu* MainMenu::buildApplicationMenu()
{
    // The desktop shows a menu without a title as nothing, so it carries the name.
    auto* menu = new QMenu(QStringLiteral("Vantobel"), m_menuBar);
    addItem(menu, QStringLiteral("About Vantobel"), &MainMenuActions::showAbout);
    // No update framework runs in this build, so the item has nothing to ask.
    m_checkForUpdatesItem = menu->addAction(QStringLiteral("Check for Updates…"));
    m_checkForUpdatesItem->setEnabled(false);
    menu->addSeparator();
    QAction* hide = menu->addAction(QStringLiteral("Hide Vantobel"));
    hide->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // The type check leaves out popups, tooltips and tool windows, which are top-level widgets
    // too.
    connect(hide, &QAction::triggered, this, [] {
        // The nearest to hiding an application: every window goes to the task bar.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = window->windowType();
            if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog))
                window->showMinimized();
        }
    });
    menu->addSeparator();
    QAction* quit = menu->addAction(QStringLiteral("Quit Vantobel"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // From every window of the app, not only the main one.
    quit->setShortcutContext(Qt::ApplicationShortcut);
    quit->setMenuRole(QAction::QuitRole);
    // Connected directly and kept out of the handover list, so quitting works with or without a
    // dashboard.
    connect(quit, &QAction::triggered, this, [this, quit] { m_actions.quit(quit); });
    return menu;
}

QMenu* MainMenu::buildEditMenu()
{
    auto* menu = new QMenu(QStringLiteral("Edit"), m_menuBar);
    const struct {
        const char* title;
        QKeyCombination key;
        const char* slot;
    } items[] = {
        {"Cut", Qt::CTRL | Qt::Key_X, "cut"},
        {"Copy", Qt::CTRL | Qt::Key_C, "copy"},
        {"Paste", Qt::CTRL | Qt::Key_V, "paste"},
        {"Select All", Qt::CTRL | Qt::Key_A, "selectAll"},
    };
    for (const auto& item : items) {
        QAction* action = menu->addAction(QString::fromLatin1(item.title));
        action->setShortcut(QKeySequence(item.key));
        // The array is local to this function, so the lambda copies the pointer rather than
        // referring to the entry. The string literal it points to lasts as long as the program.
        const char* slot = item.slot;
        connect(action, &QAction::triggered, this, [slot] { sendToFocus(slot); });
    }
    return menu;
}

// Each choice is a raw value and its title. The raw value is stored twice: as the action's data,
// for the handler to read, and as the key in items, for setChecks to find. No mark is set here, so
// the caller runs the matching update method afterwards.
void MainMenu::addChoiceMenu(QMenu* parent, const QString& title, QHash<QString, QAction*>& items,
                             const std::vector<std::pair<QString, QString>>& choices,
                             Handler handler)
{
    auto* menu = new QMenu(title, parent);
    // One of many: the group draws its items as radio items.
    auto* group = new QActionGroup(menu);
    for (const auto& [raw, itemTitle] : choices) {
        QAction* action = addItem(menu, itemTitle, handler);
        action->setCheckable(true);
        action->setActionGroup(group);
        action->setData(raw);
        items.insert(raw, action);
    }
    parent->addMenu(menu);
}

QMenu* MainMenu::buildViewMenu()
{
    auto* menu = new QMenu(QStringLiteral("View"), m_menuBar);
    addHandover(menu, QStringLiteral("Refresh"), &MainMenuActions::refreshAll,
                QKeySequence(Qt::CTRL | Qt::Key_R));
    addHandover(menu, QStringLiteral("Scroll to Top"), &MainMenuActions::scrollToTop);

    std::vector<std::pair<QString, QString>> choices;
    for (const AppTheme theme : AppTheme::allCases())
        choices.emplace_back(theme.rawValue(), theme.menuTitle());
    addChoiceMenu(menu, QStringLiteral("Appearance"), m_themeItems, choices,
                  &MainMenuActions::selectTheme);
    // Must follow addChoiceMenu: setChecks only reaches items already in the hash. The same order
    // holds for the choice menus below.
    updateThemeChecks();

    choices.clear();
    for (const ThemeChoice theme : ThemeChoice::allCases())
        choices.emplace_back(theme.rawValue(), theme.menuTitle());
    addChoiceMenu(menu, QStringLiteral("Theme"), m_surfaceItems, choices,
                  &MainMenuActions::selectSurface);
    updateSurfaceChecks();

    choices.clear();
    for (const FontPreset preset : FontPreset::allCases())
        choices.emplace_back(preset.rawValue(), preset.menuTitle());
    addChoiceMenu(menu, QStringLiteral("Typography"), m_fontItems, choices,
                  &MainMenuActions::selectFont);
    updateFontChecks();

    choices.clear();
    for (const PopoverTextSize size : PopoverTextSize::allCases())
        choices.emplace_back(size.rawValue(), size.menuTitle());
    addChoiceMenu(menu, QStringLiteral("Popover Text Size"), m_popoverTextItems, choices,
                  &MainMenuActions::selectPopoverTextSize);
    updatePopoverTextChecks();

    auto* widgetText = new QMenu(QStringLiteral("Widget Text Size"), menu);
    addHandover(widgetText, QStringLiteral("A\u2212 Smaller"), &MainMenuActions::smallerWidgetText,
                QKeySequence(Qt::CTRL | Qt::Key_Minus));
    addHandover(widgetText, QStringLiteral("A+ Larger"), &MainMenuActions::largerWidgetText,
                QKeySequence(Qt::CTRL | Qt::Key_Equal));
    widgetText->addSeparator();
    // Indexed by the offset itself, from 0 to 2. These choices are handover items, so they are
    // built here rather than by addChoiceMenu.
    const char* offsetTitles[] = {"Standard", "+1", "+2"};
    auto* offsets = new QActionGroup(widgetText);
    for (int offset = 0; offset <= 2; ++offset) {
        QAction* action = addHandover(widgetText, QString::fromLatin1(offsetTitles[offset]),
                                      &MainMenuActions::selectWidgetTextOffset);
        action->setCheckable(true);
        action->setActionGroup(offsets);
        action->setData(offset);
        // Keyed by the number as text, because updateWidgetTextChecks compares text: a stored
        // offset of 2 marks the item under "2", titled "+2".
        m_widgetTextItems.insert(QString::number(offset), action);
    }
    updateWidgetTextChecks();
    menu->addMenu(widgetText);

    m_headerStatusItem =
        addItem(menu, QStringLiteral("Show Header Status"), &MainMenuActions::toggleHeaderStatus);
    // Qt flips a checkable item's mark before it sends triggered, so the handler finds the item
    // already in its new state.
    m_headerStatusItem->setCheckable(true);
    updateHeaderStatusCheck();
    addHandover(menu, QStringLiteral("Customize Header…"), &MainMenuActions::customizeHeader);
    menu->addSeparator();

    // Their marks are set by the window preferences once the window exists.
    m_floatItem =
        addItem(menu, QStringLiteral("Float Above Other Windows"), &MainMenuActions::toggleFloat);
    m_floatItem->setCheckable(true);
    // The item is not in the handover list, so setDashboardAvailable cannot enable it again later.
    if (!m_windowSystem.keepsAbove)
        markUnavailable(m_floatItem);
    m_allSpacesItem =
        addItem(menu, QStringLiteral("Show on All Workspaces"), &MainMenuActions::toggleAllSpaces);
    m_allSpacesItem->setCheckable(true);
    if (!m_windowSystem.allWorkspaces)
        markUnavailable(m_allSpacesItem);
    // Only the items that set one show a tooltip: the reason they are disabled.
    menu->setToolTipsVisible(true);
    menu->addSeparator();

    // The moves go to the focused tile, and are enabled only while one has focus.
    const struct {
        const char* title;
        Qt::Key key;
        void (TileView::*move)();
    } moves[] = {
        {"Move Widget Left", Qt::Key_Left, &TileView::moveWidgetLeft},
        {"Move Widget Right", Qt::Key_Right, &TileView::moveWidgetRight},
        {"Move Widget Up", Qt::Key_Up, &TileView::moveWidgetUp},
        {"Move Widget Down", Qt::Key_Down, &TileView::moveWidgetDown},
    };
    for (const auto& item : moves) {
        QAction* action = menu->addAction(QString::fromLatin1(item.title));
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | item.key));
        // Copied out of the local array for the lambda. The tile, by contrast, is looked up when
        // the item is chosen, so the move goes to whichever tile has focus then.
        const auto move = item.move;
        connect(action, &QAction::triggered, this, [move] {
            if (TileView* tile = focusedTile())
                (tile->*move)();
        });
        m_moveItems.push_back(action);
    }
    connect(qApp, &QApplication::focusChanged, this, &MainMenu::updateMoveItems);
    // Sets the starting state, since new actions are enabled and the signal only reports later
    // focus changes.
    updateMoveItems();
    return menu;
}

QMenu* MainMenu::buildHelpMenu()
{
    auto* menu = new QMenu(QStringLiteral("Help"), m_menuBar);
    addHandover(menu, QStringLiteral("Setup Assistant…"), &MainMenuActions::showWelcome);
    m_guideItem = addHandover(menu, QStringLiteral("Data Widgets Guide…"),
                              &MainMenuActions::showDataWidgetsGuide);
    // addHandover looked at the dashboard alone; this item also needs the guide to be available.
    m_guideItem->setEnabled(m_dashboardAvailable && m_guideAvailable);
    return menu;
}

// Replaces the whole content, so it can be called again whenever the boards change. The loop runs
// over the copy of the list that actions() returns, which makes removing items inside it possible.
void MainMenu::rebuildBoardsMenu(const std::vector<BoardMenuEntry>& boards)
{
    // Items of the old list go with it.
    for (QAction* action : m_boardsMenu->actions()) {
        // Removal is immediate, so an old item's Ctrl+1 does not compete with the new one.
        // Deletion waits for the event loop, because the rebuild may run inside the triggered
        // signal of one of these items.
        m_boardsMenu->removeAction(action);
        if (action->parent() == m_boardsMenu)
            action->deleteLater();
    }
    // The active board is one of many: radio items, and no empty box beside the others.
    delete m_boardsGroup;
    m_boardsGroup = new QActionGroup(m_boardsMenu);
    // With twelve boards, the first nine are listed. Index 0 gets Ctrl+1 and index 8 gets Ctrl+9;
    // a tenth would run past the digit keys.
    const int listed = std::min(int(boards.size()), listedBoards);
    for (int i = 0; i < listed; ++i) {
        const BoardMenuEntry& board = boards[std::size_t(i)];
        QAction* action = addHandover(m_boardsMenu, board.name, &MainMenuActions::selectBoard,
                                      QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        action->setData(board.id.toString(QUuid::WithoutBraces).toUpper());
        action->setCheckable(true);
        action->setActionGroup(m_boardsGroup);
        action->setChecked(board.active);
    }
    m_boardsMenu->addSeparator();
    addHandover(m_boardsMenu, QStringLiteral("New Board…"), &MainMenuActions::newBoard,
                QKeySequence(Qt::CTRL | Qt::Key_N), Asks::first);
    addHandover(m_boardsMenu, QStringLiteral("Duplicate Current Board"),
                &MainMenuActions::duplicateBoard, QKeySequence(Qt::CTRL | Qt::Key_D));
    addHandover(m_boardsMenu, QStringLiteral("Manage Boards…"), &MainMenuActions::manageBoards,
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    addHandover(m_boardsMenu, QStringLiteral("Manage Sections…"),
                &MainMenuActions::manageSectionsMenu,
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Drop the pointers of items that are gone.
    std::erase_if(m_handoverItems, [](const QPointer<QAction>& item) { return item.isNull(); });
}

void MainMenu::markUnavailable(QAction* item) const
{
    item->setEnabled(false);
    item->setToolTip(m_windowSystem.unavailableNote);
}

// Marks the item whose key equals the value and clears the others; a value with no matching key
// leaves none marked. setChecked sends toggled but not triggered, so updating the marks does not
// run the choice handlers again.
void MainMenu::setChecks(const QHash<QString, QAction*>& items, const QString& value)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        it.value()->setChecked(it.key() == value);
}

void MainMenu::updateThemeChecks()
{
    setChecks(m_themeItems, AppTheme::current().rawValue());
}

void MainMenu::updateSurfaceChecks()
{
    setChecks(m_surfaceItems, ThemeChoice::current().rawValue());
}

void MainMenu::updateFontChecks()
{
    setChecks(m_fontItems, FontPreset::current().rawValue());
}

void MainMenu::updatePopoverTextChecks()
{
    setChecks(m_popoverTextItems, AppPreferences::popoverTextSize().rawValue());
}

// Reads the stored preference, not the chosen item, so call it after the preference is written. An
// offset outside 0 to 2 leaves the three items unmarked.
void MainMenu::updateWidgetTextChecks()
{
    setChecks(m_widgetTextItems, QString::number(AppPreferences::widgetTextOffset()));
}

void MainMenu::updateHeaderStatusCheck()
{
    m_headerStatusItem->setChecked(AppPreferences::showHeaderStatus());
}

// Runs at every focus change. The dashboard state plays no part: without a focused tile there is
// nothing to move.
void MainMenu::updateMoveItems()
{
    const bool tileFocused = focusedTile() != nullptr;
    for (QAction* item : m_moveItems)
        item->setEnabled(tileFocused);
}

void MainMenu::setDashboardAvailable(bool available)
{
    m_dashboardAvailable = available;
    // Board items deleted since the last rebuild leave null pointers here until the next rebuild
    // drops them.
    for (const QPointer<QAction>& item : m_handoverItems) {
        if (item)
            item->setEnabled(available);
    }
    // The loop has just treated the guide item like the others. Applying the guide's own condition
    // again turns it back off when the dashboard is available but the guide is not.
    setGuideAvailable(m_guideAvailable);
}

void MainMenu::setGuideAvailable(bool available)
{
    // Remembered even while no dashboard is available, so that setDashboardAvailable can apply it
    // later.
    m_guideAvailable = available;
    if (m_guideItem)
        m_guideItem->setEnabled(m_dashboardAvailable && available);
}

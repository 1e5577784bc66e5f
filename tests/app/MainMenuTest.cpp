/*
 * Checks the main menu in two settings. MainMenuTest builds a bare menu over a recorder, so the
 * tests can read its text and see which action an item calls. DelegateMenuTest starts the real
 * AppDelegate and follows a choice from the item through the stored preference or the dashboard
 * back to the check mark. Both find items by their visible titles, and the fixtures hold a
 * TempHome. Some effects arrive through the event loop, and the tests wait for those instead of
 * reading them at once.
 */
#include "app/MainMenu.h"
#include "app/AboutPanel.h"
#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "look/Palette.h"
#include "look/TileView.h"
#include "platform/AppInfo.h"
#include "platform/AppPreferences.h"
#include "platform/AppTheme.h"
#include "platform/FontPreset.h"
#include "platform/PreferenceKeys.h"
#include "platform/PreferenceSignals.h"
#include "platform/UserDefaults.h"
#include "platform/WindowSystem.h"

#include "TempHome.h"
#include "UiEvents.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes down every action with the data of the item that sent it.
class RecordingActions : public MainMenuActions {
public:
    // In order of arrival; the tests read it by position.
    std::vector<std::string> calls;

    // Adds the item's data after a space when there is some, so choosing Technical gives
    // "selectFont technical" and a numeric 1 becomes "selectWidgetTextOffset 1". A null sender or
    // empty data leaves the bare name.
    void record(const char* name, QAction* sender)
    {
        const QString data = sender ? sender->data().toString() : QString();
        calls.push_back(data.isEmpty() ? std::string(name)
                                       : std::string(name) + " " + data.toStdString());
    }
    void showAbout(QAction* s) override { record("showAbout", s); }
    void refreshAll(QAction* s) override { record("refreshAll", s); }
    void scrollToTop(QAction* s) override { record("scrollToTop", s); }
    void selectTheme(QAction* s) override { record("selectTheme", s); }
    void selectSurface(QAction* s) override { record("selectSurface", s); }
    void selectFont(QAction* s) override { record("selectFont", s); }
    void selectPopoverTextSize(QAction* s) override { record("selectPopoverTextSize", s); }
    void smallerWidgetText(QAction* s) override { record("smallerWidgetText", s); }
    void largerWidgetText(QAction* s) override { record("largerWidgetText", s); }
    void selectWidgetTextOffset(QAction* s) override { record("selectWidgetTextOffset", s); }
    void toggleHeaderStatus(QAction* s) override { record("toggleHeaderStatus", s); }
    void customizeHeader(QAction* s) override { record("customizeHeader", s); }
    void toggleFloat(QAction* s) override { record("toggleFloat", s); }
    void toggleAllSpaces(QAction* s) override { record("toggleAllSpaces", s); }
    void selectBoard(QAction* s) override { record("selectBoard", s); }
    void newBoard(QAction* s) override { record("newBoard", s); }
    void duplicateBoard(QAction* s) override { record("duplicateBoard", s); }
    void manageBoards(QAction* s) override { record("manageBoards", s); }
    void manageSectionsMenu(QAction* s) override { record("manageSectionsMenu", s); }
    void showWelcome(QAction* s) override { record("showWelcome", s); }
    void showDataWidgetsGuide(QAction* s) override { record("showDataWidgetsGuide", s); }
};

// One line per item: its title, then its key, "[x]"/"[ ]" for a check mark, "(x)"/"( )" for
// a radio item (one of an exclusive group), "(off)" when disabled and ">" for a submenu; "-"
// for a separator.
QStringList describe(const QMenu* menu)
{
    // The parts are appended in a fixed order, because the tests compare whole lines. An active
    // second board without a dashboard reads "Board 2 Ctrl+2 (x) (off)".
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        QString line = action->text();
        // PortableText spells the keys the same way under any locale or platform, as the expected
        // lines need.
        if (!action->shortcut().isEmpty())
            line += QLatin1Char(' ') + action->shortcut().toString(QKeySequence::PortableText);
        // A checkable item in a group that is not exclusive is still written as a check mark.
        const bool radio = action->actionGroup() && action->actionGroup()->isExclusive();
        if (action->isCheckable() && radio)
            line += action->isChecked() ? QStringLiteral(" (x)") : QStringLiteral(" ( )");
        else if (action->isCheckable())
            line += action->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        if (!action->isEnabled())
            line += QStringLiteral(" (off)");
        if (action->menu())
            line += QStringLiteral(" >");
        lines << line;
    }
    return lines;
}

// Compares the whole title and returns null when no top-level entry has it.
QMenu* topMenu(const MainMenu& menu, const QString& title)
{
    for (QAction* action : menu.menuBar()->actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Looks one level down and does not search nested menus. An item with that title but no submenu
// also gives null.
QMenu* submenu(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Returns the first item whose title matches in full, so the ellipsis character has to be part of
// the title asked for. Without a match the result is null.
QAction* item(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// Names count from 1 while the active position counts from 0, so boards(3, 1) marks "Board 2". A
// position outside the range marks none. The identifiers are new on each call, so a test that
// compares them must keep the returned list.
std::vector<BoardMenuEntry> boards(int count, int active)
{
    std::vector<BoardMenuEntry> result;
    for (int i = 0; i < count; ++i)
        result.push_back(
            {QUuid::createUuid(), QStringLiteral("Board ") + QString::number(i + 1), i == active});
    return result;
}

// The recorder is a member and the menus are locals of the test bodies, so it outlives the menu
// that refers to it. Each test gets a new fixture and starts with an empty list of calls.
class MainMenuTest : public ::testing::Test {
protected:
    TempHome home;
    RecordingActions actions;
};

} // namespace

TEST_F(MainMenuTest, TopLevelMenusInOrder)
{
    MainMenu menu(actions);
    QStringList titles;
    for (const QAction* action : menu.menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Vantobel", "Edit", "View", "Boards", "Help"}));
    // Compares pointers: the accessor and the menu bar must give the same menu object.
    EXPECT_EQ(topMenu(menu, "Boards"), menu.boardsMenu());
}

TEST_F(MainMenuTest, ItemsKeysAndMarksOfEveryMenu)
{
    // No dashboard has been announced to this menu, which is why many lines below end in "(off)".
    // The marks are those of a home without stored preferences.
    MainMenu menu(actions);
    EXPECT_EQ(describe(topMenu(menu, "Vantobel")),
              (QStringList{"About Vantobel", "Check for Updates… (off)", "-",
                           "Hide Vantobel Ctrl+H", "-", "Quit Vantobel Ctrl+Q"}));
    EXPECT_EQ(describe(topMenu(menu, "Edit")),
              (QStringList{"Cut Ctrl+X", "Copy Ctrl+C", "Paste Ctrl+V", "Select All Ctrl+A"}));
    const QMenu* view = topMenu(menu, "View");
    EXPECT_EQ(describe(view), (QStringList{
                                  "Refresh Ctrl+R (off)",
                                  "Scroll to Top (off)",
                                  "Appearance >",
                                  "Theme >",
                                  "Typography >",
                                  "Popover Text Size >",
                                  "Widget Text Size >",
                                  "Show Header Status [x]",
                                  "Customize Header… (off)",
                                  "-",
                                  "Float Above Other Windows [ ]",
                                  "Show on All Workspaces [ ]",
                                  "-",
                                  "Move Widget Left Ctrl+Alt+Left (off)",
                                  "Move Widget Right Ctrl+Alt+Right (off)",
                                  "Move Widget Up Ctrl+Alt+Up (off)",
                                  "Move Widget Down Ctrl+Alt+Down (off)",
                              }));
    EXPECT_EQ(describe(submenu(view, "Appearance")),
              (QStringList{"System (x)", "Light ( )", "Dark ( )"}));
    EXPECT_EQ(describe(submenu(view, "Theme")),
              (QStringList{"Slate (x)", "Paper ( )", "Graphite ( )", "Glacier ( )", "Ember ( )",
                           "Liquid Glass ( )", "Match Wallpaper ( )"}));
    EXPECT_EQ(describe(submenu(view, "Typography")),
              (QStringList{"Classic (x)", "Editorial ( )", "Technical ( )"}));
    EXPECT_EQ(describe(submenu(view, "Popover Text Size")),
              (QStringList{"Standard (x)", "Large ( )", "Extra Large ( )"}));
    // The title uses the minus sign U+2212, while the key after it uses a plain hyphen. A lookup
    // by title has to use the same character.
    EXPECT_EQ(describe(submenu(view, "Widget Text Size")),
              (QStringList{"A\u2212 Smaller Ctrl+- (off)", "A+ Larger Ctrl+= (off)", "-",
                           "Standard (x) (off)", "+1 ( ) (off)", "+2 ( ) (off)"}));
    EXPECT_EQ(describe(topMenu(menu, "Help")),
              (QStringList{"Setup Assistant… (off)", "Data Widgets Guide… (off)"}));

    // The choice items carry their raw values.
    EXPECT_EQ(menu.surfaceItems().value("liquid")->text(), QStringLiteral("Liquid Glass"));
    EXPECT_EQ(menu.themeItems().value("dark")->data(), QVariant(QStringLiteral("dark")));
    EXPECT_EQ(menu.fontItems().value("editorial")->text(), QStringLiteral("Editorial"));
    EXPECT_EQ(menu.popoverTextItems().value("extraLarge")->text(), QStringLiteral("Extra Large"));
    // The map's key is the text "2", but the item carries the number 2.
    EXPECT_EQ(menu.widgetTextItems().value("2")->data(), QVariant(2));
}

// On a window system that can neither keep a window above the others nor show it on every
// workspace, the two items are off, the menu shows why when the pointer rests on them, and
// choosing them runs nothing; the other items are as on any desktop.
TEST_F(MainMenuTest, WindowItemsTheWindowSystemCannotHonourAreOffAndSayWhy)
{
    MainMenu menu(actions, nullptr, WindowSystem::forPlatform(u"wayland"));
    QMenu* view = topMenu(menu, "View");
    const QStringList lines = describe(view);
    EXPECT_EQ(lines.mid(9, 4), (QStringList{"-", "Float Above Other Windows [ ] (off)",
                                            "Show on All Workspaces [ ] (off)", "-"}));
    EXPECT_EQ(lines.size(), 17);

    // The menu is really opened, so that its items have been laid out and the hover can be aimed
    // at the centre of one.
    view->popup(QPoint(0, 0));
    ASSERT_TRUE(UiEvents::waitFor([&] { return view->isVisible(); }));
    for (QAction* off : {menu.floatItem(), menu.allSpacesItem()}) {
        SCOPED_TRACE(off->text().toStdString());
        const QPoint at = view->actionGeometry(off).center();
        // Sending the tooltip event directly avoids waiting for the hover delay. sendEvent returns
        // after the event has been handled, so the text can be read on the next line.
        QHelpEvent hover(QEvent::ToolTip, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &hover);
        EXPECT_EQ(QToolTip::text(), QStringLiteral("Not available on Wayland"));
        // Triggered in spite of being off, to show that no action comes through by this way
        // either.
        off->trigger();
    }
    view->hide();
    // A call that had been put off to the event loop would arrive here, before the list is found
    // empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(actions.calls.empty());
}

TEST_F(MainMenuTest, CheckMarksFollowTheStoredPreferences)
{
    MainMenu menu(actions);
    // Collects the keys of the checked items. A QHash has no fixed order, which does no harm here
    // because the expected lists hold a single key.
    const auto checked = [](const QHash<QString, QAction*>& items) {
        QStringList keys;
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it.value()->isChecked())
                keys << it.key();
        }
        return keys;
    };
    const UserDefaults& defaults = UserDefaults::standard();
    // Each row stores a value, runs one update method and names the key that must then be checked.
    // The fallback rows follow a row that moved the mark elsewhere, so the mark has to come back:
    // after "dark", the unknown "neon" must give "system". Matching is by exact case, as "Liquid"
    // falls to "slate", and a number where text belongs gives the default. Text offsets are held
    // between 0 and 2, so 7 gives "2" and -3 gives "0".
    const struct {
        QString key;
        QJsonValue stored;
        const QHash<QString, QAction*>& items;
        void (MainMenu::*update)();
        QStringList expected;
    } cases[] = {
        {PreferenceKeys::theme, "dark", menu.themeItems(), &MainMenu::updateThemeChecks, {"dark"}},
        {PreferenceKeys::theme,
         "neon",
         menu.themeItems(),
         &MainMenu::updateThemeChecks,
         {"system"}},
        {PreferenceKeys::themeChoice,
         "liquid",
         menu.surfaceItems(),
         &MainMenu::updateSurfaceChecks,
         {"liquid"}},
        {PreferenceKeys::themeChoice,
         "Liquid",
         menu.surfaceItems(),
         &MainMenu::updateSurfaceChecks,
         {"slate"}},
        {PreferenceKeys::font,
         "technical",
         menu.fontItems(),
         &MainMenu::updateFontChecks,
         {"technical"}},
        {PreferenceKeys::font, 3, menu.fontItems(), &MainMenu::updateFontChecks, {"classic"}},
        {PreferenceKeys::popoverTextSize,
         "large",
         menu.popoverTextItems(),
         &MainMenu::updatePopoverTextChecks,
         {"large"}},
        {PreferenceKeys::popoverTextSize,
         "huge",
         menu.popoverTextItems(),
         &MainMenu::updatePopoverTextChecks,
         {"standard"}},
        {PreferenceKeys::widgetTextOffset,
         1,
         menu.widgetTextItems(),
         &MainMenu::updateWidgetTextChecks,
         {"1"}},
        {PreferenceKeys::widgetTextOffset,
         7,
         menu.widgetTextItems(),
         &MainMenu::updateWidgetTextChecks,
         {"2"}},
        {PreferenceKeys::widgetTextOffset,
         -3,
         menu.widgetTextItems(),
         &MainMenu::updateWidgetTextChecks,
         {"0"}},
    };
    for (const auto& c : cases) {
        // The value is written first, because the update method takes the mark from the store.
        defaults.setValue(c.key, c.stored);
        (menu.*c.update)();
        EXPECT_EQ(checked(c.items), c.expected)
            << c.key.toStdString() << " " << c.stored.toVariant().toString().toStdString();
    }

    // The legacy monochrome flag stands for graphite when no theme is chosen.
    defaults.remove(PreferenceKeys::themeChoice);
    // The theme key had to be removed first, since the loop above left "Liquid" stored under it.
    defaults.setBool(PreferenceKeys::monochrome, true);
    menu.updateSurfaceChecks();
    EXPECT_EQ(checked(menu.surfaceItems()), QStringList{"graphite"});

    defaults.setBool(PreferenceKeys::showHeaderStatus, false);
    menu.updateHeaderStatusCheck();
    EXPECT_FALSE(menu.headerStatusItem()->isChecked());
}

TEST_F(MainMenuTest, ItemsCallTheirActionsWithTheirValues)
{
    MainMenu menu(actions);
    // Without these two calls, the refresh, widget text, board and guide items below would be
    // disabled and record nothing.
    menu.setDashboardAvailable(true);
    menu.setGuideAvailable(true);
    menu.rebuildBoardsMenu(boards(1, 0));
    const QMenu* view = topMenu(menu, "View");
    item(topMenu(menu, "Vantobel"), "About Vantobel")->trigger();
    item(view, "Refresh")->trigger();
    item(submenu(view, "Theme"), "Liquid Glass")->trigger();
    item(submenu(view, "Typography"), "Technical")->trigger();
    item(submenu(view, "Widget Text Size"), "+1")->trigger();
    item(submenu(view, "Widget Text Size"), "A+ Larger")->trigger();
    item(view, "Show on All Workspaces")->trigger();
    // With a single board, position 0 is that board's item and the separator follows it.
    menu.boardsMenu()->actions()[0]->trigger();
    item(menu.boardsMenu(), "Manage Sections…")->trigger();
    item(topMenu(menu, "Help"), "Data Widgets Guide…")->trigger();
    ASSERT_EQ(actions.calls.size(), 10u);
    EXPECT_EQ(actions.calls[0], "showAbout");
    EXPECT_EQ(actions.calls[1], "refreshAll");
    // The submenu titled "Theme" sets the surface, while the themes light and dark are under
    // "Appearance". The item passes its raw value "liquid", not its title.
    EXPECT_EQ(actions.calls[2], "selectSurface liquid");
    EXPECT_EQ(actions.calls[3], "selectFont technical");
    EXPECT_EQ(actions.calls[4], "selectWidgetTextOffset 1");
    EXPECT_EQ(actions.calls[5], "largerWidgetText");
    EXPECT_EQ(actions.calls[6], "toggleAllSpaces");
    // The identifier is random, so only the start is compared. rfind with position 0 can match
    // nowhere but at the beginning.
    EXPECT_EQ(actions.calls[7].rfind("selectBoard ", 0), 0u);
    EXPECT_EQ(actions.calls[8], "manageSectionsMenu");
    EXPECT_EQ(actions.calls[9], "showDataWidgetsGuide");

    // "New Board…" asks for a name: its prompt waits until the menu has closed and returned,
    // and is handed no item (the list may be rebuilt by then).
    item(menu.boardsMenu(), "New Board…")->trigger();
    // Still ten straight after the trigger, which shows that the call was put off and not made
    // from inside the menu.
    EXPECT_EQ(actions.calls.size(), 10u);
    ASSERT_TRUE(UiEvents::waitFor([&] { return actions.calls.size() == 11u; }));
    // A bare name, without a space and data, is the sign that no item was handed over.
    EXPECT_EQ(actions.calls[10], "newBoard");
}

TEST_F(MainMenuTest, BoardsMenuForNoneThreeAndTwelveBoards)
{
    MainMenu menu(actions);
    const QStringList commands = {
        "-", "New Board… Ctrl+N (off)", "Duplicate Current Board Ctrl+D (off)",
        "Manage Boards… Ctrl+Shift+B (off)", "Manage Sections… Ctrl+Shift+S (off)"};

    // An empty list still leaves the separator and the four commands.
    menu.rebuildBoardsMenu({});
    EXPECT_EQ(describe(menu.boardsMenu()), commands);

    const std::vector<BoardMenuEntry> three = boards(3, 1);
    menu.rebuildBoardsMenu(three);
    const QStringList listedThree = {"Board 1 Ctrl+1 ( ) (off)", "Board 2 Ctrl+2 (x) (off)",
                                     "Board 3 Ctrl+3 ( ) (off)"};
    EXPECT_EQ(describe(menu.boardsMenu()), listedThree + commands);
    // Each board item carries its identifier in upper case.
    const QString id = menu.boardsMenu()->actions()[1]->data().toString();
    // The second item must carry the second board's identifier, so the menu keeps the order of the
    // list it was given.
    EXPECT_EQ(id, three[1].id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(id, id.toUpper());

    // Twelve boards: the first nine are listed; the active tenth shows no mark at all.
    menu.setDashboardAvailable(true);
    // Position 9 is the tenth board, one past the last that is listed. Position 8, used further
    // down, is the ninth and does get the mark.
    menu.rebuildBoardsMenu(boards(12, 9));
    QStringList nine;
    // arg() replaces both places of %1 at once, so 3 gives "Board 3 Ctrl+3 ( )".
    for (int i = 1; i <= 9; ++i)
        nine << QStringLiteral("Board %1 Ctrl+%1 ( )").arg(i);
    const QStringList enabledCommands = {"-", "New Board… Ctrl+N", "Duplicate Current Board Ctrl+D",
                                         "Manage Boards… Ctrl+Shift+B",
                                         "Manage Sections… Ctrl+Shift+S"};
    EXPECT_EQ(describe(menu.boardsMenu()), nine + enabledCommands);
    menu.rebuildBoardsMenu(boards(12, 8));
    EXPECT_TRUE(menu.boardsMenu()->actions()[8]->isChecked());

    // Rebuilding replaces the list rather than adding to it.
    menu.rebuildBoardsMenu({});
    // Nine boards, the separator and four commands made 14 entries before; 5 means that the nine
    // are gone and the commands were not added twice.
    EXPECT_EQ(menu.boardsMenu()->actions().size(), 5);
}

TEST_F(MainMenuTest, DashboardItemsWaitForTheDashboard)
{
    MainMenu menu(actions);
    const QMenu* view = topMenu(menu, "View");
    EXPECT_FALSE(menu.isDashboardAvailable());
    // The same item is asked again after the dashboard is announced, so the change comes from that
    // one call.
    EXPECT_FALSE(item(view, "Refresh")->isEnabled());
    // What works without it: the preferences and the window.
    EXPECT_TRUE(item(submenu(view, "Appearance"), "Dark")->isEnabled());
    EXPECT_TRUE(menu.headerStatusItem()->isEnabled());
    EXPECT_TRUE(menu.floatItem()->isEnabled());
    menu.setDashboardAvailable(true);
    EXPECT_TRUE(item(view, "Refresh")->isEnabled());
    EXPECT_TRUE(item(topMenu(menu, "Help"), "Setup Assistant…")->isEnabled());
    EXPECT_FALSE(menu.checkForUpdatesItem()->isEnabled()); // no updater in this build
}

TEST_F(MainMenuTest, MoveAndEditItemsGoToTheFocusedView)
{
    // Writes down what the tile passes on. Left and right arrive as a shift of -1 and 1, up and
    // down as a move within the board of -1 and 1. It is declared before the window, so it
    // outlives the tile that is given its address.
    struct Grid : TileDragDelegate {
        std::vector<std::string> calls;
        void tileBeginDrag(TileView*, QMouseEvent*) override {}
        void tileShift(TileView*, int d) override { calls.push_back("shift " + std::to_string(d)); }
        void tileMoveInBoard(TileView*, int d) override
        {
            calls.push_back("move " + std::to_string(d));
        }
        void tileResize(TileView*, qreal, bool) override {}
        void tileDidFocus(TileView*) override {}
    } grid;

    MainMenu menu(actions);
    const QMenu* view = topMenu(menu, "View");
    QWidget window;
    // The window is the parent of the tile and the text field and deletes them with itself, so
    // they are not deleted here.
    auto* tile =
        new TileView(WidgetKind::clock, QStringLiteral("Now"), QStringLiteral("clock.fill"),
                     std::nullopt, Palette::token(PaletteToken::news), 236, &window);
    auto* inside = new QLabel(QStringLiteral("12:30"), tile);
    // A label takes no focus by default, and this one has to take it later to stand for a control
    // inside a tile.
    inside->setFocusPolicy(Qt::StrongFocus);
    auto* field = new QLineEdit(QStringLiteral("some text"), &window);
    tile->setDragDelegate(&grid);
    tile->dragIdentifier = QUuid::createUuid();
    ASSERT_TRUE(UiEvents::showActive(&window));

    // Looks the items up on each call and gives their states in the order left, right, up, down.
    const auto movesEnabled = [&] {
        std::vector<bool> enabled;
        for (const char* title :
             {"Move Widget Left", "Move Widget Right", "Move Widget Up", "Move Widget Down"})
            enabled.push_back(item(view, QString::fromLatin1(title))->isEnabled());
        return enabled;
    };
    const std::vector<bool> on(4, true), off(4, false);

    // Without a focused tile the moves are disabled.
    field->setFocus();
    // The states below depend on where the focus is, so the test goes on only once it has arrived.
    ASSERT_TRUE(UiEvents::waitFor([&] { return field->hasFocus(); }));
    EXPECT_EQ(movesEnabled(), off);
    // Triggering the disabled item must not reach the tile, although the tile is there and has its
    // delegate.
    item(view, "Move Widget Left")->trigger();
    EXPECT_TRUE(grid.calls.empty());
    // The edit items reach the focused text field.
    item(topMenu(menu, "Edit"), "Select All")->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("some text"));

    tile->setFocus();
    ASSERT_TRUE(UiEvents::waitFor([&] { return tile->hasFocus(); }));
    EXPECT_EQ(movesEnabled(), on);
    item(view, "Move Widget Left")->trigger();
    item(view, "Move Widget Right")->trigger();
    item(view, "Move Widget Up")->trigger();
    item(view, "Move Widget Down")->trigger();
    // Focus inside the tile counts as the tile's.
    inside->setFocus();
    ASSERT_TRUE(UiEvents::waitFor([&] { return inside->hasFocus(); }));
    item(view, "Move Widget Left")->trigger();
    // The first four entries come from the focused tile, and the fifth from the label inside it.
    EXPECT_EQ(grid.calls,
              (std::vector<std::string>{"shift -1", "shift 1", "move -1", "move 1", "shift -1"}));
    // Focus leaving the tiles disables them again.
    field->setFocus();
    ASSERT_TRUE(UiEvents::waitFor([&] { return field->hasFocus(); }));
    EXPECT_EQ(movesEnabled(), off);
    item(topMenu(menu, "Edit"), "Copy")->trigger(); // a label has nothing to copy: nothing happens
}

// The delegate's side: the menu goes into the window and its actions change the preferences.
class DelegateMenuTest : public ::testing::Test {
protected:
    // Goes through the application's own start, so the menu under test is the one wired to the
    // delegate, the window and the dashboard.
    void SetUp() override
    {
        delegate = std::make_unique<AppDelegate>();
        delegate->applicationDidFinishLaunching();
        menu = delegate->mainMenu();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the menu
        // without checking it again.
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override
    {
        // The delegate goes first, while the fixture's TempHome still exists. The palette's
        // provider is global, so it is emptied afterwards and does not carry over to the next
        // test.
        delegate.reset();
        Palette::setDarkProvider({});
    }

    TempHome home;
    std::unique_ptr<AppDelegate> delegate;
    // Taken from the delegate in SetUp and not deleted here; it is used only while the delegate
    // lives.
    MainMenu* menu = nullptr;
};

TEST_F(DelegateMenuTest, TheMenuBarSitsInTheWindowAboveContentOfTheDefaultSize)
{
    MainWindow* window = delegate->window();
    EXPECT_EQ(window->menuBar(), menu->menuBar());
    // The content keeps the full default size, so the menu bar must add to the window's height and
    // not take its own from the content.
    EXPECT_EQ(window->contentView()->size(), MainWindow::defaultSize);
    EXPECT_FALSE(menu->floatItem()->isChecked());
    // Floating is switched through the delegate and the workspace setting through its item. The
    // mark has to follow on either way.
    delegate->toggleFloat();
    EXPECT_TRUE(menu->floatItem()->isChecked());
    menu->allSpacesItem()->trigger();
    EXPECT_TRUE(menu->allSpacesItem()->isChecked());
    EXPECT_EQ(UserDefaults::standard().boolValue(QStringLiteral("PlaxaAllSpaces")), true);
    // The dashboard is attached: its one board, a separator and the four commands, enabled.
    EXPECT_EQ(menu->boardsMenu()->actions().size(), 6);
    EXPECT_EQ(menu->boardsMenu()->actions()[0]->text(), QStringLiteral("Today"));
    // Position 0 is the board and 1 the separator, so 2 is the first command.
    EXPECT_TRUE(menu->boardsMenu()->actions()[2]->isEnabled());
}

TEST_F(DelegateMenuTest, ChoosingAThemeStoresItAndMovesTheMark)
{
    menu->surfaceItems().value("liquid")->trigger();
    EXPECT_EQ(UserDefaults::standard().stringValue(PreferenceKeys::themeChoice),
              QStringLiteral("liquid"));
    // The surface items exclude one another, so the mark must also leave "slate", where it stands
    // by default.
    EXPECT_TRUE(menu->surfaceItems().value("liquid")->isChecked());
    EXPECT_FALSE(menu->surfaceItems().value("slate")->isChecked());

    menu->themeItems().value("dark")->trigger();
    EXPECT_EQ(AppTheme::current(), AppTheme::dark);
    EXPECT_TRUE(menu->themeItems().value("dark")->isChecked());

    menu->fontItems().value("editorial")->trigger();
    EXPECT_EQ(FontPreset::current(), FontPreset::editorial);
    EXPECT_TRUE(menu->fontItems().value("editorial")->isChecked());

    menu->popoverTextItems().value("large")->trigger();
    EXPECT_EQ(AppPreferences::popoverTextSize(), PopoverTextSize::large);
    EXPECT_TRUE(menu->popoverTextItems().value("large")->isChecked());

    // An item whose value names no case changes nothing.
    menu->themeItems().value("light")->setData(QStringLiteral("neon"));
    // The item now carries "neon", and the delegate goes by this value and not by the title. The
    // theme chosen before, dark, has to stay.
    menu->themeItems().value("light")->trigger();
    EXPECT_EQ(AppTheme::current(), AppTheme::dark);
    // Puts the theme back to system, since dark is still the current one at this point.
    AppTheme::setCurrent(AppTheme::system);
}

TEST_F(DelegateMenuTest, AnnouncedChangesMoveTheAppearanceMarksButNotTheTypography)
{
    // What the setup assistant does: store, then announce.
    UserDefaults::standard().setString(PreferenceKeys::theme, QStringLiteral("light"));
    UserDefaults::standard().setString(PreferenceKeys::themeChoice, QStringLiteral("ember"));
    UserDefaults::standard().setString(PreferenceKeys::font, QStringLiteral("technical"));
    // Writing the three values is not enough for the marks to be expected to move; they are read
    // after this signal.
    emit PreferenceSignals::instance().appearancePreferencesChanged();
    EXPECT_TRUE(menu->themeItems().value("light")->isChecked());
    EXPECT_TRUE(menu->surfaceItems().value("ember")->isChecked());
    // "technical" was stored as well, yet the mark stays on the default, because this signal does
    // not update the Typography menu.
    EXPECT_TRUE(menu->fontItems().value("classic")->isChecked());

    UserDefaults::standard().setInteger(PreferenceKeys::widgetTextOffset, 1);
    // Widget text has a signal of its own, and so does the header status below, each sent after
    // its value has been stored.
    emit PreferenceSignals::instance().widgetTextPreferencesChanged();
    EXPECT_TRUE(menu->widgetTextItems().value("1")->isChecked());
    EXPECT_FALSE(menu->widgetTextItems().value("0")->isChecked());

    UserDefaults::standard().setBool(PreferenceKeys::showHeaderStatus, false);
    emit PreferenceSignals::instance().headerStatusPreferencesChanged();
    EXPECT_FALSE(menu->headerStatusItem()->isChecked());
}

TEST_F(DelegateMenuTest, ShowHeaderStatusTogglesTheStoredValue)
{
    EXPECT_TRUE(menu->headerStatusItem()->isChecked()); // the default is true
    // Two triggers go from true to false and back. The stored value and the mark are compared
    // after each, so they cannot drift apart unnoticed.
    menu->headerStatusItem()->trigger();
    EXPECT_EQ(UserDefaults::standard().boolValue(PreferenceKeys::showHeaderStatus), false);
    EXPECT_FALSE(menu->headerStatusItem()->isChecked());
    menu->headerStatusItem()->trigger();
    EXPECT_EQ(UserDefaults::standard().boolValue(PreferenceKeys::showHeaderStatus), true);
    EXPECT_TRUE(menu->headerStatusItem()->isChecked());
}

TEST_F(DelegateMenuTest, AboutPanelShowsTheBuildInformation)
{
    // The panel is created on first use, so there is none until the item has been chosen.
    EXPECT_EQ(delegate->aboutPanel(), nullptr);
    item(topMenu(*menu, "Vantobel"), "About Vantobel")->trigger();
    AboutPanel* panel = delegate->aboutPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The labels are found by object name, so renaming them in the panel would make findChild
    // return null here.
    EXPECT_EQ(panel->findChild<QLabel*>("name")->text(), QStringLiteral("Vantobel"));
    // The release name comes first and the build number follows in brackets.
    EXPECT_EQ(panel->findChild<QLabel*>("version")->text(),
              QStringLiteral("Version ") + AppInfo::releaseName() + QStringLiteral(" (") +
                  AppInfo::buildNumber() + QStringLiteral(")"));
    EXPECT_EQ(panel->findChild<QLabel*>("copyright")->text(), AppInfo::copyright());
    // Asked again, the same panel comes forward.
    item(topMenu(*menu, "Vantobel"), "About Vantobel")->trigger();
    EXPECT_EQ(delegate->aboutPanel(), panel);
    panel->close();
    // Closing must also make the delegate forget the panel. That may take a turn of the event
    // loop, so it is waited for.
    EXPECT_TRUE(UiEvents::waitFor([&] { return delegate->aboutPanel() == nullptr; }));
}

// The guide's item does nothing without its window, so it is off until both exist.
TEST_F(MainMenuTest, TheGuideItemWaitsForTheDashboardAndTheGuide)
{
    MainMenu menu(actions);
    QAction* guide = item(topMenu(menu, "Help"), "Data Widgets Guide…");
    // Goes through the guide alone, the dashboard alone, both, and then the dashboard lost again.
    // The guide is withdrawn before the second case, so that the dashboard really stands alone
    // there.
    menu.setGuideAvailable(true);
    EXPECT_FALSE(guide->isEnabled());
    menu.setGuideAvailable(false);
    menu.setDashboardAvailable(true);
    EXPECT_FALSE(guide->isEnabled());
    menu.setGuideAvailable(true);
    EXPECT_TRUE(guide->isEnabled());
    // Availability is not a one-time step: losing the dashboard must switch the item off again.
    menu.setDashboardAvailable(false);
    EXPECT_FALSE(guide->isEnabled());
}

TEST_F(DelegateMenuTest, HandOverItemsReachTheDashboardOnItsStore)
{
    DashboardViewController* dashboard = delegate->dashboard();
    ASSERT_NE(dashboard, nullptr);
    QMenu* view = topMenu(*menu, "View");
    QMenu* textSize = submenu(view, "Widget Text Size");

    // The offset goes 0, 1, 2, 2, 1, 0 through the steps that follow. The second "A+ Larger" finds
    // it at 2 already and leaves it there.
    item(textSize, "A+ Larger")->trigger();
    EXPECT_EQ(AppPreferences::widgetTextOffset(), 1);
    item(textSize, "+2")->trigger();
    item(textSize, "A+ Larger")->trigger(); // held at the largest step
    EXPECT_EQ(AppPreferences::widgetTextOffset(), 2);
    item(textSize, QStringLiteral("A\u2212 Smaller"))->trigger();
    EXPECT_EQ(AppPreferences::widgetTextOffset(), 1);
    item(textSize, "Standard")->trigger();
    EXPECT_EQ(AppPreferences::widgetTextOffset(), 0);

    // Refresh loads every widget of the board, seen or not.
    item(view, "Refresh")->trigger();
    // The cast on a pointer gives null instead of throwing when the store is of another type, and
    // the next line reports that as a failure.
    auto* adapter = dynamic_cast<DashboardStoreAdapter*>(&dashboard->store());
    ASSERT_NE(adapter, nullptr);
    // Asked straight after the trigger with no events run in between, so the loading has had no
    // turn of the event loop in which to finish.
    EXPECT_TRUE(adapter->dashboardStore().isRefreshingAll());

    // Goes to the bottom first, so that on a board taller than the view the final 0 is the result
    // of the command.
    dashboard->scrollArea()->verticalScrollBar()->setValue(
        dashboard->scrollArea()->verticalScrollBar()->maximum());
    item(view, "Scroll to Top")->trigger();
    EXPECT_EQ(dashboard->scrollArea()->verticalScrollBar()->value(), 0);

    // The board commands: a copy of the board, listed in the menu, then chosen from it.
    QMenu* boards = menu->boardsMenu();
    item(boards, "Duplicate Current Board")->trigger();
    // The store holds the copy as soon as the item has run, but the menu follows later.
    ASSERT_EQ(dashboard->store().collection().boards.size(), 2u);
    const QUuid copy = dashboard->store().collection().boards[1].id;
    // Two boards, the separator and four commands make 7 entries. Reading position 1 before that
    // would still find the separator.
    ASSERT_TRUE(UiEvents::waitFor([&] { return menu->boardsMenu()->actions().size() == 7; }));
    QAction* copyItem = menu->boardsMenu()->actions()[1];
    EXPECT_EQ(copyItem->text(), dashboard->store().collection().boards[1].name);
    copyItem->trigger();
    EXPECT_EQ(dashboard->store().collection().activeBoardID, copy);
    // Goes back to the first board, so the active board is seen to change in both directions.
    item(menu->boardsMenu(), dashboard->store().collection().boards[0].name)->trigger();
    EXPECT_EQ(dashboard->store().collection().activeBoardID,
              dashboard->store().collection().boards[0].id);
}

// Ctrl+Q quits from every window of the app, not only while the main window has focus.
TEST_F(MainMenuTest, QuitAnswersCtrlQFromAnotherWindow)
{
    MainMenu menu(actions);
    QAction* quit = item(topMenu(menu, "Vantobel"), QStringLiteral("Quit Vantobel"));
    ASSERT_NE(quit, nullptr);
    int triggered = 0;
    // The action itself is the context object, so the connection ends together with it.
    QObject::connect(quit, &QAction::triggered, quit, [&] { ++triggered; });
    // The menu bar lives in the main window; another window has the focus.
    QWidget main;
    menu.menuBar()->setParent(&main);
    main.show();
    QWidget guide;
    guide.resize(300, 200);
    ASSERT_TRUE(UiEvents::showActive(&guide));
    // The key goes to a separate top-level window that has no menu bar. It can reach the item only
    // if the shortcut holds for the whole application and not just for the window of its menu bar.
    QTest::keyClick(&guide, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
}

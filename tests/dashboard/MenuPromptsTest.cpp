// The window's popup menus chosen with the pointer, the prompts they open answered as a user
// would, on the real store. Qt's menu code still runs after an item's trigger: a prompt (a
// nested event loop) opened from inside it lets the menu be deleted under that code.

#include "dashboard/DashboardStoreAdapter.h"

#include "FakeKeychain.h"
#include "TempHome.h"
#include "UiEvents.h"
#include "dashboard/BoardSwitcherView.h"
#include "dashboard/DashboardViewController.h"
#include "look/IconButton.h"
#include "look/SectionHeaderView.h"
#include "look/TileView.h"
#include "services/ServiceError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

WidgetSpec widget(WidgetKind kind)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::nullopt};
}

// The settings window of a widget is a plain window here; it records when it was asked for.
class Windows final : public DashboardWindows {
public:
    // The window takes them as its children, and may delete them first.
    ~Windows() override
    {
        for (const QPointer<QWidget>& window : opened)
            delete window.data();
    }
    std::function<void()> onSettings;
    std::vector<QPointer<QWidget>> opened;
    QWidget* widgetSettings(const WidgetSpec&, std::function<void(const WidgetConfig&)>) override
    {
        if (onSettings)
            onSettings();
        opened.push_back(new QWidget);
        return opened.back();
    }
};

struct Window {
    TempHome home;
    FakeKeychain keychain;
    Windows* windows = nullptr;
    std::unique_ptr<DashboardViewController> controller;
    DashboardBoard board;

    Window()
    {
        DashboardSection section{QUuid::createUuid(),
                                 QStringLiteral("Main"),
                                 {widget(WidgetKind::clock), widget(WidgetKind::moon)}};
        board = DashboardBoard{QUuid::createUuid(), QStringLiteral("Home"),
                               DashboardLayout{{section}}, BoardKind::grid, std::nullopt};
        const DashboardCollection collection{
            {board}, board.id, DashboardCollection::currentVersion};
        QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DashboardDocument::fileBytes(collection));
        file.close();

        DashboardStore::Dependencies deps;
        deps.context = [] { return FetchContext{}; };
        deps.dispatcher = [](const WidgetSpec&, const FetchContext&) -> WidgetPayload {
            throw ServiceError::empty();
        };
        auto recording = std::make_unique<Windows>();
        windows = recording.get();
        // The prompts are the real modal ones.
        controller = std::make_unique<DashboardViewController>(
            std::make_unique<DashboardStoreAdapter>(std::move(deps)), std::move(recording),
            std::make_unique<DashboardPrompts>());
        controller->windowState = [] { return std::optional(Visibility::WindowState{}); };
        controller->brenitStorage = {[] { return QString(); }, [](const QString&) {},
                                     [](const QString&) { return std::optional<QString>(); },
                                     [](const QString&, const QString&) {}};
        controller->view()->resize(1320, 900);
        EXPECT_TRUE(UiEvents::showActive(controller->view()));
    }

    const DashboardCollection& collection() { return controller->store().collection(); }
    template <class View> View* find() { return controller->view()->findChild<View*>(); }
};

// Whether a prompt or window opened, and whether the menu's handling of the click had
// returned by then.
struct Moment {
    bool seen = false;
    bool clickReturned = false;
};

// Answers the first modal prompt that opens: types the text, if any, and presses the button.
class Answerer : public QObject {
public:
    Answerer(QString button, QString text, const bool& clickReturned)
        : m_button(std::move(button)), m_text(std::move(text)), m_clickReturned(clickReturned)
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { answer(); });
        m_poll.start(0);
    }
    Moment moment;

private:
    void answer()
    {
        QWidget* prompt = QApplication::activeModalWidget();
        if (!prompt)
            return;
        m_poll.stop();
        moment = {true, m_clickReturned};
        if (auto* field = prompt->findChild<QLineEdit*>())
            field->setText(m_text);
        for (QAbstractButton* button : prompt->findChildren<QAbstractButton*>()) {
            if (button->text() == m_button) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << m_button.toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(prompt))
            dialog->reject();
    }

    QTimer m_poll;
    QString m_button, m_text;
    const bool& m_clickReturned;
};

// The popup menu that is open now.
QMenu* openMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Chooses the item with the pointer, as the user does; clickReturned is set once the menu's
// own handling of the release has returned.
void choose(QMenu* menu, const QString& title, bool& clickReturned)
{
    QAction* item = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            item = action;
    }
    ASSERT_TRUE(item) << title.toStdString();
    const QPointF at = menu->actionGeometry(item).center();
    UiEvents::press(menu, at);
    UiEvents::release(menu, at);
    clickReturned = true;
}

struct Case {
    const char* name;
    // Opens the menu through the view, as a click or a right click does.
    std::function<void(Window&)> open;
    const char* item;
    enum Opens { prompt, window, nothing } opens;
    const char* button; // the prompt's button and what is typed into its field
    const char* text;
    std::function<bool(Window&)> done;
};

TEST(MenuPrompts, AnItemThatAsksFirstOpensItsPromptOnceTheMenuHasReturned)
{
    const auto sectionMenu = [](Window& w) {
        auto* header = w.find<SectionHeaderView>();
        ASSERT_TRUE(header);
        const QPointF options = SectionHeaderView::optionsRect(header->size()).center();
        UiEvents::click(header, options);
    };
    const auto tileMenu = [](Window& w) {
        TileView* tile = w.controller->tileView(w.board.layout.sections[0].widgets[0].id);
        ASSERT_TRUE(tile);
        QContextMenuEvent event(QContextMenuEvent::Mouse, {40, 40},
                                tile->mapToGlobal(QPoint(40, 40)));
        QCoreApplication::sendEvent(tile, &event);
    };
    const auto boardsMenu = [](Window& w) {
        auto* strip = w.find<BoardSwitcherView>();
        ASSERT_TRUE(strip);
        UiEvents::click(strip->menuButton(), {5, 5});
    };
    const Case cases[] = {
        {"delete a section with widgets", sectionMenu, "Delete Section…", Case::prompt, "Delete",
         "", [](Window& w) { return w.collection().boards[0].layout.sections.empty(); }},
        {"rename a section", sectionMenu, "Rename Section…", Case::prompt, "Rename", "Clocks",
         [](Window& w) {
             return w.collection().boards[0].layout.sections.at(0).title ==
                    QStringLiteral("Clocks");
         }},
        {"a new board from the tabs' menu", boardsMenu, "New Board…", Case::prompt, "Create",
         "Travel",
         [](Window& w) {
             return w.collection().boards.size() == 2 &&
                    w.collection().boards[1].name == QStringLiteral("Travel");
         }},
        {"a widget's settings from its tile", tileMenu, "Widget settings…", Case::window, "", "",
         [](Window& w) { return w.windows->opened.size() == 1; }},
        {"remove a widget from its tile", tileMenu, "Remove widget", Case::nothing, "", "",
         [](Window& w) {
             return w.collection().boards[0].layout.sections.at(0).widgets.size() == 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        c.open(w);
        QPointer<QMenu> menu = openMenu();
        ASSERT_TRUE(menu);
        bool clickReturned = false;
        std::unique_ptr<Answerer> answerer;
        Moment window;
        if (c.opens == Case::prompt)
            answerer = std::make_unique<Answerer>(QString::fromUtf8(c.button),
                                                  QString::fromUtf8(c.text), clickReturned);
        w.windows->onSettings = [&] { window = {true, clickReturned}; };
        choose(menu, QString::fromUtf8(c.item), clickReturned);
        // The menu outlives its own handling of the click.
        EXPECT_TRUE(menu);
        ASSERT_TRUE(UiEvents::waitFor([&] { return c.done(w); }, 5000));
        if (c.opens != Case::nothing) {
            const Moment seen = answerer ? answerer->moment : window;
            EXPECT_TRUE(seen.seen);
            EXPECT_TRUE(seen.clickReturned) << "opened inside the menu's handling of the click";
        }
        // Made for one showing, the menu goes once it has closed.
        EXPECT_TRUE(UiEvents::waitFor([&] { return menu.isNull(); }));
    }
}

} // namespace

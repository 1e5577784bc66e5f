#include "app/AppWindows.h"
#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/HeaderView.h"
#include "dashboard/MemoryBoardStore.h"
#include "gallery/DataWidgetsGuideWindowController.h"
#include "gallery/WidgetGalleryCard.h"
#include "gallery/WidgetGalleryWindowController.h"
#include "look/ChromeButton.h"
#include "look/SettingsEditor.h"
#include "model/WidgetKind.h"
#include "settings/HeaderStatusSettingsWindowController.h"
#include "settings/ManageBoardsWindowController.h"
#include "settings/SectionsWindowController.h"
#include "settings/WidgetEditors.h"
#include "settings/WidgetSettingsController.h"

#include "EditorSave.h"
#include "FakeKeychain.h"
#include "ShownDashboard.h"
#include "TempHome.h"
#include "UiEvents.h"
#include "Waiting.h"
#include "services/WorkerPools.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

QJsonObject dashboardFile(const TempHome& home)
{
    QFile file(home.dataDir() + QStringLiteral("/dashboard.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every widget object in the file by id, wherever it sits.
void collectWidgets(const QJsonValue& value, std::map<QString, QJsonObject>& found)
{
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            collectWidgets(item, found);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.contains(QStringLiteral("kind")) && object.contains(QStringLiteral("id")))
            found[object.value(QStringLiteral("id")).toString()] = object;
        for (const QJsonValue& child : object)
            collectWidgets(child, found);
    }
}

// The file with one widget's settings left out.
QByteArray withoutConfig(QJsonObject file, const QString& id)
{
    std::map<QString, QJsonObject> widgets;
    collectWidgets(file, widgets);
    QByteArray text = QJsonDocument(file).toJson(QJsonDocument::Compact);
    const auto it = widgets.find(id);
    if (it != widgets.end()) {
        QJsonObject bare = it->second;
        bare.remove(QStringLiteral("config"));
        text.replace(QJsonDocument(it->second).toJson(QJsonDocument::Compact),
                     QJsonDocument(bare).toJson(QJsonDocument::Compact));
    }
    return text;
}

} // namespace

// Every editor opened from a widget on a board of the real store: Save changes that widget's
// settings in "dashboard.json" and nothing else, and keeps what the tile stored meanwhile.
TEST(AppWindowsTest, SaveOnTheRealStoreChangesOnlyThatWidgetsSettings)
{
    TempHome home;
    FakeKeychain keychain;
    DashboardStoreAdapter store;
    AppWindows windows;
    windows.setStore(&store);

    for (WidgetKind kind : WidgetKind::allCases()) {
        if (!WidgetEditors::hasEditor(kind))
            continue;
        SCOPED_TRACE(kind.rawValue().toStdString());
        const std::optional<QUuid> id = store.add(kind, std::nullopt, std::nullopt);
        ASSERT_TRUE(id);
        const QString key = id->toString(QUuid::WithoutBraces).toUpper();
        store.dashboardStore().flushWrites();
        const QJsonObject before = dashboardFile(home);
        int saves = 0;
        QPointer<QWidget> window =
            windows.widgetSettings(*store.widget(*id), [&](const WidgetConfig& config) {
                ++saves;
                store.updateConfig(*id, config);
            });
        ASSERT_TRUE(window);
        auto* settings = qobject_cast<WidgetSettingsController*>(window.data());
        ASSERT_NE(settings, nullptr);
        // The editors that show a stored key have it once the keychain has answered (the
        // fleet server's takes two reads in turn); their save waits for it too.
        ASSERT_TRUE(keychainSettled());
        ASSERT_TRUE(keychainSettled());
        settings->save();
        EXPECT_TRUE(Waiting::until([&] { return !settings->isSaving(); }));
        EXPECT_EQ(saves, 1);
        store.dashboardStore().flushWrites();
        const QJsonObject after = dashboardFile(home);
        EXPECT_EQ(withoutConfig(before, key), withoutConfig(after, key));
        std::map<QString, QJsonObject> widgets;
        collectWidgets(after, widgets);
        EXPECT_TRUE(widgets[key].contains(QStringLiteral("config")));
        delete window;
    }
}

// The tile picks the spotlight currency and the hero coin; a Save while the window was open
// keeps the tile's latest choice.
TEST(AppWindowsTest, SaveKeepsWhatTheTileChoseWhileTheWindowWasOpen)
{
    TempHome home;
    DashboardStoreAdapter store;
    AppWindows windows;
    windows.setStore(&store);
    const std::optional<QUuid> currency = store.add(WidgetKind::currency, std::nullopt, {});
    const std::optional<QUuid> crypto = store.add(WidgetKind::crypto, std::nullopt, {});
    ASSERT_TRUE(currency && crypto);
    const auto open = [&](const QUuid& id) {
        return std::unique_ptr<QWidget>(windows.widgetSettings(
            *store.widget(id), [&store, id](const WidgetConfig& c) { store.updateConfig(id, c); }));
    };
    std::unique_ptr<QWidget> currencyWindow = open(*currency);
    std::unique_ptr<QWidget> cryptoWindow = open(*crypto);
    store.setCurrencySpotlight(*currency, QStringLiteral("GBP"));
    store.selectCryptoSymbol(*crypto, QStringLiteral("ETH"));
    qobject_cast<WidgetSettingsController*>(currencyWindow.get())->save();
    qobject_cast<WidgetSettingsController*>(cryptoWindow.get())->save();
    EXPECT_EQ(store.widget(*currency)->config->currency->spotlight, QStringLiteral("GBP"));
    EXPECT_EQ(store.widget(*crypto)->config->crypto->symbol, QStringLiteral("ETH"));
}

TEST(AppWindowsTest, ClosedWindowsDeleteThemselves)
{
    TempHome home;
    FakeKeychain keychain; // the header settings read the pollen key
    DashboardStoreAdapter store;
    AppWindows windows;
    QPointer<QWidget> sections = windows.sectionsWindow(store);
    QPointer<QWidget> boards = windows.boardsWindow(store);
    QPointer<QWidget> header = windows.headerSettings({}, {});
    for (QWidget* window : {sections.data(), boards.data(), header.data()}) {
        ASSERT_NE(window, nullptr);
        window->show();
        window->close();
    }
    for (int i = 0; i < 5 && (sections || boards || header); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(sections.isNull());
    EXPECT_TRUE(boards.isNull());
    EXPECT_TRUE(header.isNull());
    // The key's look-up has asked the fake before it goes.
    WorkerPools::blocking().waitForDone();
}

namespace {

template <class Window> Window* shown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

template <class Window> int opened()
{
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows += qobject_cast<Window*>(widget) ? 1 : 0;
    return windows;
}

} // namespace

// The dashboard's entry points open the real windows, each once, and forget them on close.
TEST(AppWindowsTest, TheDashboardOpensTheSettingsWindows)
{
    TempHome home;
    FakeKeychain keychain; // the header settings read the pollen key
    auto windows = std::make_unique<AppWindows>();
    AppWindows* factory = windows.get();
    DashboardViewController dashboard(std::make_unique<MemoryBoardStore>(), std::move(windows));
    factory->setStore(&dashboard.store());
    dashboard.view()->show();

    dashboard.manageSections();
    dashboard.showBoards();
    dashboard.showHeaderSettings();
    // It opens once the key has been read off the main thread.
    ASSERT_TRUE(UiEvents::waitFor([] { return shown<HeaderStatusSettingsWindowController>(); }));
    const std::vector<WidgetSpec> widgets = dashboard.store().activeWidgets();
    const auto configurable = std::find_if(widgets.begin(), widgets.end(), [](const WidgetSpec& w) {
        return WidgetEditors::hasEditor(w.kind);
    });
    ASSERT_NE(configurable, widgets.end());
    dashboard.presentSettings(configurable->id);

    auto* sections = shown<SectionsWindowController>();
    auto* boards = shown<ManageBoardsWindowController>();
    auto* header = shown<HeaderStatusSettingsWindowController>();
    auto* settings = shown<WidgetSettingsController>();
    ASSERT_TRUE(sections && boards && header && settings);
    EXPECT_EQ(settings->windowTitle(), configurable->kind.title() + QStringLiteral(" settings"));

    // The boards and sections windows are single ones: asking again brings the open one
    // forward, and once it has closed a new one opens.
    dashboard.showBoards();
    dashboard.manageSections();
    EXPECT_EQ(opened<ManageBoardsWindowController>(), 1) << "the boards window is a single one";
    EXPECT_EQ(opened<SectionsWindowController>(), 1) << "the sections window is a single one";
    EXPECT_EQ(shown<SectionsWindowController>(), sections);

    QPointer<QWidget> closingBoards = boards;
    QPointer<QWidget> closingSections = sections;
    boards->close();
    sections->close();
    dashboard.manageSections(); // before the closed one is deleted
    EXPECT_TRUE(
        UiEvents::waitFor([&] { return closingBoards.isNull() && closingSections.isNull(); }));
    sections = shown<SectionsWindowController>();
    ASSERT_NE(sections, nullptr) << "a new sections window opened";
    for (QWidget* window : std::initializer_list<QWidget*>{sections, header, settings})
        window->close();
}

// "Add widget" in the running app: the gallery opens once, and a card puts the widget on the
// active board of the real store and in its file.
TEST(AppWindowsTest, AddingFromTheGalleryPutsTheWidgetOnTheBoard)
{
    TempHome home;
    auto windows = std::make_unique<AppWindows>();
    AppWindows* factory = windows.get();
    DashboardViewController dashboard(std::make_unique<DashboardStoreAdapter>(),
                                      std::move(windows));
    factory->setStore(&dashboard.store());
    dashboard.view()->show();
    ASSERT_TRUE(factory->offersWidgetGallery());
    for (HeaderView* header : dashboard.view()->findChildren<HeaderView*>())
        EXPECT_TRUE(header->addButton()->isEnabled());

    dashboard.showWidgetGallery();
    auto* gallery = shown<WidgetGalleryWindowController>();
    ASSERT_NE(gallery, nullptr);
    dashboard.showWidgetGallery();
    int galleries = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        galleries += qobject_cast<WidgetGalleryWindowController*>(widget) ? 1 : 0;
    EXPECT_EQ(galleries, 1);

    const auto countOf = [&](WidgetKind kind) {
        const std::vector<WidgetSpec> widgets = dashboard.store().activeWidgets();
        return std::count_if(widgets.begin(), widgets.end(),
                             [kind](const WidgetSpec& w) { return w.kind == kind; });
    };
    const auto before = countOf(WidgetKind::calculator);
    WidgetGalleryCard* card = gallery->card(WidgetKind(WidgetKind::calculator).title());
    ASSERT_NE(card, nullptr);
    QPointer<WidgetGalleryWindowController> closing = gallery;
    UiEvents::click(card, QPointF(20, 20));
    EXPECT_EQ(countOf(WidgetKind::calculator), before + 1);
    EXPECT_TRUE(UiEvents::waitFor([&] { return closing.isNull(); }));

    std::map<QString, QJsonObject> stored;
    static_cast<DashboardStoreAdapter&>(dashboard.store()).dashboardStore().flushWrites();
    collectWidgets(dashboardFile(home), stored);
    const auto calculators = std::count_if(stored.begin(), stored.end(), [](const auto& entry) {
        return entry.second.value(QStringLiteral("kind")).toString() == QLatin1String("calculator");
    });
    EXPECT_EQ(calculators, before + 1);
}

// "Reset layout" in the gallery asks before it replaces a grid board, naming how many widgets
// go. Escape keeps the board as it is; only "Reset" puts the samples in its place.
TEST(AppWindowsTest, ResetLayoutAsksFirstAndEscapeKeepsTheBoard)
{
    ShownDashboard app;
    DashboardViewController& dashboard = app.dashboard;
    dashboard.addWidget(WidgetKind::calculator);
    const auto ids = [&] {
        std::vector<QUuid> out;
        for (const WidgetSpec& spec : dashboard.store().activeWidgets())
            out.push_back(spec.id);
        return out;
    };
    const std::vector<QUuid> before = ids();
    ASSERT_GT(before.size(), 1u);

    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "Reset" : "Escape");
        dashboard.showWidgetGallery();
        auto* gallery = shown<WidgetGalleryWindowController>();
        ASSERT_NE(gallery, nullptr);
        QString asked, informative;
        QWidget* parent = nullptr;
        // The question runs its own loop: it is answered from within it.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            answer.stop();
            asked = box->text();
            informative = box->informativeText();
            parent = box->parentWidget();
            if (!accept) {
                UiEvents::key(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QStringLiteral("Reset"))
                    button->click();
            }
        });
        answer.start(10);
        QWidget* reset = gallery->resetButton();
        UiEvents::click(reset, QPointF(reset->width() / 2.0, reset->height() / 2.0));
        ASSERT_TRUE(UiEvents::waitFor(
            [&] { return !asked.isEmpty() && !QApplication::activeModalWidget(); }, 3000));
        EXPECT_EQ(asked, QStringLiteral("Reset the layout?"));
        EXPECT_EQ(informative, QStringLiteral("This removes the board's ") +
                                   QString::number(before.size()) +
                                   QStringLiteral(" widgets and their settings. The sample "
                                                  "widgets take their place."));
        EXPECT_EQ(parent ? parent->window() : nullptr, app.main);
        if (!accept) {
            EXPECT_EQ(ids(), before) << "Escape keeps the board";
        } else {
            std::size_t samples = 0;
            for (const DashboardSection& section : DashboardLayout::sample().sections)
                samples += section.widgets.size();
            EXPECT_EQ(ids().size(), samples);
            EXPECT_NE(ids().front(), before.front());
        }
    }
}

// Without a gallery in the build, the buttons that would open it are off.
TEST(AppWindowsTest, AddWidgetIsOffWithoutAGallery)
{
    TempHome home;
    DashboardViewController dashboard(std::make_unique<MemoryBoardStore>(),
                                      std::make_unique<DashboardWindows>());
    dashboard.view()->show();
    const auto headers = dashboard.view()->findChildren<HeaderView*>();
    ASSERT_FALSE(headers.isEmpty());
    for (HeaderView* header : headers)
        EXPECT_FALSE(header->addButton()->isEnabled());
}

// The guide opens once; asking again reloads it in place.
TEST(AppWindowsTest, TheGuideOpensOnceFromTheDashboard)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    TempHome home;
    auto windows = std::make_unique<AppWindows>();
    DashboardViewController dashboard(std::make_unique<MemoryBoardStore>(), std::move(windows));
    dashboard.view()->show();
    dashboard.showDataWidgetsGuide();
    auto* guide = shown<DataWidgetsGuideWindowController>();
    ASSERT_NE(guide, nullptr);
    guide->move(40, 40);
    dashboard.showDataWidgetsGuide();
    int guides = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        guides += qobject_cast<DataWidgetsGuideWindowController*>(widget) ? 1 : 0;
    EXPECT_EQ(guides, 1);
    EXPECT_EQ(guide->pos(), QPoint(40, 40)) << "the open guide keeps its place";
    QPointer<QWidget> closing = guide;
    guide->close();
    EXPECT_TRUE(UiEvents::waitFor([&] { return closing.isNull(); }));
}

// Every secondary window the dashboard opens is transient for the main window, so the window
// manager keeps it above the main window, and centred on it.
TEST(AppWindowsTest, SecondaryWindowsAreTransientForTheMainWindow)
{
    ShownDashboard app;
    DashboardViewController& dashboard = app.dashboard;
    QWidget* main = app.main;

    // Escape closes the gallery, which holds no edits.
    dashboard.showWidgetGallery();
    QPointer<QWidget> gallery = shown<WidgetGalleryWindowController>();
    ASSERT_NE(gallery, nullptr);
    UiEvents::key(gallery, Qt::Key_Escape);
    EXPECT_TRUE(UiEvents::waitFor([&] { return gallery.isNull() || !gallery->isVisible(); }));

    dashboard.manageSections();
    dashboard.showBoards();
    dashboard.showHeaderSettings();
    ASSERT_TRUE(UiEvents::waitFor([] { return shown<HeaderStatusSettingsWindowController>(); }));
    const std::optional<QUuid> configurable = app.configurableWidget();
    ASSERT_TRUE(configurable);
    dashboard.presentSettings(*configurable);
    dashboard.showWidgetGallery();
    dashboard.showDataWidgetsGuide();
    dashboard.showCalendarAccess();
    // Some windows come up on a later turn of the event loop (the guide loads its page engine).
    ASSERT_TRUE(UiEvents::waitFor(
        [&] {
            return shown<SectionsWindowController>() && shown<ManageBoardsWindowController>() &&
                   shown<WidgetSettingsController>() && shown<WidgetGalleryWindowController>() &&
                   shown<DataWidgetsGuideWindowController>() && dashboard.calendarAccessWindow() &&
                   dashboard.calendarAccessWindow()->isVisible();
        },
        5000));

    const std::pair<const char*, QWidget*> opened[] = {
        {"sections", shown<SectionsWindowController>()},
        {"boards", shown<ManageBoardsWindowController>()},
        {"header settings", shown<HeaderStatusSettingsWindowController>()},
        {"widget settings", shown<WidgetSettingsController>()},
        {"gallery", shown<WidgetGalleryWindowController>()},
        {"guide", shown<DataWidgetsGuideWindowController>()},
        {"calendar access", dashboard.calendarAccessWindow()},
    };
    for (const auto& [name, window] : opened) {
        ASSERT_NE(window, nullptr) << name;
        ASSERT_NE(window->windowHandle(), nullptr) << name;
        EXPECT_EQ(window->windowHandle()->transientParent(), main->windowHandle()) << name;
        EXPECT_TRUE(window->isWindow()) << name;
        // Qt's X11 backend tells the window manager the owner of dialog-like windows only.
        EXPECT_EQ(window->windowType(), Qt::Dialog) << name;
        // Centred on the main window, unless the screen's edge holds it back.
        const QPoint offset = window->frameGeometry().center() - main->frameGeometry().center();
        const QRect screen = main->screen()->availableGeometry();
        if (screen.contains(window->frameGeometry().adjusted(-8, -8, 8, 8))) {
            EXPECT_LE(offset.manhattanLength(), 2) << name;
        }
    }

    for (const auto& [name, window] : opened)
        window->close();
}

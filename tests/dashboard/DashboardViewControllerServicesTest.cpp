// The window's commands and services on the real store: files, keyring and preferences as the
// application has them, with fakes only for the fetches and the windows of other subsystems.

#include "dashboard/DashboardStoreAdapter.h"

#include "FakeKeychain.h"
#include "TempHome.h"
#include "Waiting.h"
#include "dashboard/DashboardViewController.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"
#include "services/PollenSettings.h"
#include "services/ServiceError.h"
#include "tiles/CryptoTile.h"
#include "tiles/CurrencyTile.h"
#include "tiles/StocksTile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

namespace {

// Gives up after three seconds and returns false, so a condition that is not met fails the test
// instead of hanging it.
bool waitFor(const std::function<bool()>& done)
{
    return Waiting::until(done, 3000);
}

// Each call draws a new id, so two widgets of the same kind stay distinct. The configuration is
// left unset.
WidgetSpec widget(WidgetKind kind)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::nullopt};
}

// Puts all the widgets in one section named Main. The section exists even when the list is empty,
// so a test that needs a board without sections clears them itself.
DashboardBoard board(const QString& name, std::vector<WidgetSpec> widgets)
{
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Main"), std::move(widgets)};
    return DashboardBoard{QUuid::createUuid(), name, DashboardLayout{{section}}, BoardKind::grid,
                          std::nullopt};
}

// Records what the dashboard asks of the other subsystems' windows; each one it opens is a
// plain widget, which the dashboard may delete once it closes.
class RecordingWindows final : public DashboardWindows {
public:
    // The pointers are QPointers, which become null when the dashboard has already deleted a
    // window. Deleting null does nothing, so each window is destroyed once, whoever gets to it
    // first.
    ~RecordingWindows() override
    {
        for (const QPointer<QWidget>& w : m_windows)
            delete w.data();
    }

    // When false, each request is still recorded but gets a null window back, as if it could not
    // be opened.
    bool opensWindows = true;
    std::vector<WidgetSpec> settingsOpened;
    // Kept so that a test can play the user pressing Save by calling it. It belongs to the
    // settings window requested last, since each request replaces it.
    std::function<void(const WidgetConfig&)> settingsSave;
    // Empty until the dashboard has asked for the header window, which lets a test wait for that
    // moment.
    std::optional<HeaderSettingsValues> headerValues;
    std::function<void(HeaderSettingsValues)> headerSave;
    int onboardingOpened = 0;
    std::vector<WidgetSpec> kioskPanels;

    QWidget* widgetSettings(const WidgetSpec& spec,
                            std::function<void(const WidgetConfig&)> onSave) override
    {
        settingsOpened.push_back(spec);
        settingsSave = std::move(onSave);
        return window();
    }
    QWidget* headerSettings(const HeaderSettingsValues& values,
                            std::function<void(HeaderSettingsValues)> onSave) override
    {
        headerValues = values;
        headerSave = std::move(onSave);
        return window();
    }
    // Records the panels alone; the tile provider and the closing callback are dropped, so a test
    // cannot end this player from inside as it can the inline one.
    QWidget* kioskPlayer(const std::vector<WidgetSpec>& panels, const KioskConfig&, TileProvider,
                         std::function<void()>) override
    {
        kioskPanels = panels;
        return window();
    }
    std::vector<WidgetSpec> inlinePanels;
    std::function<void()> inlineClose;
    // Plain pointers kept for comparing identities. A stopped player may already have been
    // deleted, so they must not be dereferenced without another check.
    std::vector<QWidget*> started, stopped;
    QWidget* inlineKioskPlayer(const std::vector<WidgetSpec>& panels, const KioskConfig&,
                               TileProvider, std::function<void()> onClose) override
    {
        inlinePanels = panels;
        inlineClose = std::move(onClose);
        return window();
    }
    void startKioskPlayer(QWidget* player) override { started.push_back(player); }
    void stopKioskPlayer(QWidget* player) override { stopped.push_back(player); }
    // Decides whether the dashboard hands the editor its start and inline callbacks. A change
    // takes effect for a test once the editor is built again.
    bool offersKiosk = false;
    std::vector<WidgetSpec> editorPanels;
    std::optional<KioskEditorCallbacks> editorCallbacks;
    QWidget* kioskEditor(const std::vector<WidgetSpec>& panels, const KioskConfig&,
                         KioskEditorCallbacks callbacks) override
    {
        editorPanels = panels;
        editorCallbacks = std::move(callbacks);
        return window();
    }
    bool offersKioskPlayer() const override { return offersKiosk; }
    QWidget* onboarding(const OnboardingChoice&, std::function<void(OnboardingChoice)>) override
    {
        // Counted before window() decides whether there is anything to return, so a request that
        // opened nothing is included.
        ++onboardingOpened;
        return window();
    }

private:
    // The widget has no parent here. The list watches it through a QPointer, so the dashboard is
    // free to delete it without leaving a dangling entry.
    QWidget* window()
    {
        if (!opensWindows)
            return nullptr;
        m_windows.push_back(new QWidget);
        return m_windows.back();
    }
    std::vector<QPointer<QWidget>> m_windows;
};

// Answers the dashboard's questions as the test says.
class ScriptedPrompts final : public DashboardPrompts {
public:
    // What the user types; no value means the question was dismissed, which is different from an
    // empty answer.
    std::optional<QString> text;
    bool confirms = true;
    int beeps = 0;
    // The messages of both kinds of question in the order they came, so a test can check that
    // something was asked and how it was worded.
    std::vector<QString> asked;

    std::optional<QString> askText(QWidget*, const TextQuestion& question) override
    {
        asked.push_back(question.message);
        return text;
    }
    bool confirm(QWidget*, const QString& message, const QString&, const QString&) override
    {
        asked.push_back(message);
        return confirms;
    }
    void beep() override { ++beeps; }
};

// A complete window with its store, a temporary home and a fake keyring. The controller is
// declared last and so destroyed first, while the home and the keyring are still there. It owns
// the two recorders, so windows and prompts are borrowed pointers that are valid for as long as it
// lives.
struct Fixture {
    TempHome home;
    FakeKeychain keychain;
    RecordingWindows* windows = nullptr;
    ScriptedPrompts* prompts = nullptr;
    std::unique_ptr<DashboardViewController> controller;

    // With no collection no file is written, and the store starts on an empty home. With no
    // dispatcher each load fails with ServiceError::empty().
    explicit Fixture(std::optional<DashboardCollection> collection = std::nullopt,
                     DashboardStore::Dispatcher dispatcher = {})
    {
        if (collection) {
            QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
            // EXPECT rather than ASSERT, because a constructor cannot use the return statement
            // inside ASSERT.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(DashboardDocument::fileBytes(*collection));
        }
        DashboardStore::Dependencies deps;
        deps.context = [] { return FetchContext{}; };
        deps.dispatcher =
            dispatcher ? dispatcher : [](const WidgetSpec&, const FetchContext&) -> WidgetPayload {
            throw ServiceError::empty();
        };
        // Short, so that loads which are due start well within the three seconds that waitFor
        // allows.
        deps.tickInterval = std::chrono::milliseconds(10);
        auto recording = std::make_unique<RecordingWindows>();
        // The plain pointer is taken before the unique_ptr is moved into the controller, after
        // which recording is empty.
        windows = recording.get();
        auto scripted = std::make_unique<ScriptedPrompts>();
        prompts = scripted.get();
        controller = std::make_unique<DashboardViewController>(
            std::make_unique<DashboardStoreAdapter>(std::move(deps)), std::move(recording),
            std::move(scripted));
        controller->windowState = [] { return std::optional(Visibility::WindowState{}); };
        // The four functions read the host, write the host, read a key by account and write a key
        // for an account. These versions find nothing and store nothing; a test of the adoption
        // installs its own.
        controller->brenitStorage = {[] { return QString(); }, [](const QString&) {},
                                     [](const QString&) { return std::optional<QString>(); },
                                     [](const QString&, const QString&) {}};
        controller->view()->resize(1320, 900);
    }

    DashboardStore& store()
    {
        // The constructor put a DashboardStoreAdapter into the controller, which is what makes
        // this downcast valid. It reaches past the adapter to the store's own methods, such as
        // flushWrites.
        return static_cast<DashboardStoreAdapter&>(controller->store()).dashboardStore();
    }
    // What "dashboard.json" holds once the store has written every edit made so far.
    DashboardCollection onDisk()
    {
        // Without the flush the file could still hold the state from before the latest edit.
        store().flushWrites();
        QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // std::get throws if the document could not be read as a collection, so a damaged file
        // fails the test here and does not pass for an empty one.
        return std::get<DashboardCollection>(DashboardDocument::fromBytes(file.readAll()).content);
    }
};

std::vector<QString> boardNames(const DashboardCollection& c)
{
    std::vector<QString> out;
    for (const auto& b : c.boards)
        out.push_back(b.name);
    return out;
}

const QString pollenService = QString(PollenSettings::keychainService);
const QString pollenAccount = QString(PollenSettings::ambeeAccount);

// Takes the ZIP from the preferences and the key from the keyring to the settings window and back,
// first unchanged and then with new values.
TEST(DashboardWindowServices, HeaderSettingsShowAndKeepThePollenZipAndKey)
{
    Fixture f;
    PollenSettings::setZip(QStringLiteral("94110"));
    f.keychain.store->put(pollenService, pollenAccount, "key-one");

    f.controller->showHeaderSettings();
    // Waited for, so the test does not rely on the window being requested before
    // showHeaderSettings returns.
    ASSERT_TRUE(waitFor([&] { return f.windows->headerValues.has_value(); }));
    EXPECT_EQ(f.windows->headerValues->pollenZIP, QStringLiteral("94110"));
    EXPECT_EQ(f.windows->headerValues->ambeeKey, QStringLiteral("key-one"));

    // Saving what was shown keeps both; a new ZIP and key replace them.
    HeaderSettingsValues saved = *f.windows->headerValues;
    // Far above the accepted range: 99999 seconds has to be stored as 3600.
    saved.refreshSeconds = 99999;
    f.windows->headerSave(saved);
    EXPECT_EQ(PollenSettings::zip(), QStringLiteral("94110"));
    EXPECT_EQ(f.keychain.store->item(pollenService, pollenAccount), "key-one");
    EXPECT_EQ(UserDefaults::standard().integerValue(PreferenceKeys::headerRefreshSeconds), 3600);

    f.controller->showHeaderSettings();
    ASSERT_TRUE(waitFor([&] { return f.windows->headerSave != nullptr; }));
    // The spaces have to be gone from the stored ZIP, which is read back below as 10001.
    saved.pollenZIP = QStringLiteral(" 10001 ");
    saved.ambeeKey = QStringLiteral("key-two");
    f.windows->headerSave(saved);
    // The key is written in the background, so the keyring can be read reliably only after this
    // has finished.
    f.controller->pendingKeyWrite().waitForFinished();
    EXPECT_EQ(PollenSettings::zip(), QStringLiteral("10001"));
    EXPECT_EQ(f.keychain.store->item(pollenService, pollenAccount), "key-two");
}

TEST(DashboardWindowServices, AKeyThatCouldNotBeReadIsNotOverwrittenByTheEmptyField)
{
    Fixture f;
    f.keychain.store->put(pollenService, pollenAccount, "kept");
    // Set before the window is requested, so that the read fails and the field comes up empty
    // although a key is stored.
    f.keychain.store->setFailing(true);
    f.controller->showHeaderSettings();
    ASSERT_TRUE(waitFor([&] { return f.windows->headerValues.has_value(); }));
    EXPECT_EQ(f.windows->headerValues->ambeeKey, QString());

    // The keyring works again before the save. Otherwise a wrong overwrite would fail as well, and
    // the old key would survive for the wrong reason.
    f.keychain.store->setFailing(false);
    f.windows->headerSave(*f.windows->headerValues);
    f.controller->pendingKeyWrite().waitForFinished();
    EXPECT_EQ(f.keychain.store->item(pollenService, pollenAccount), "kept");
}

TEST(DashboardWindowServices, RemovingTheStoredKeyDeletesItFromTheKeyring)
{
    // Whether or not the key could be read when the window opened, Remove deletes it.
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable);
        Fixture f;
        f.keychain.store->put(pollenService, pollenAccount, "old-key");
        // In the second round the read fails, so the window shows no key while old-key is still
        // stored.
        f.keychain.store->setFailing(!readable);
        f.controller->showHeaderSettings();
        ASSERT_TRUE(waitFor([&] { return f.windows->headerValues.has_value(); }));
        f.keychain.store->setFailing(false);
        HeaderSettingsValues saved = *f.windows->headerValues;
        saved.ambeeKey.clear();
        // The flag is what asks for the deletion. An empty field alone must not, as the test
        // before this one shows for a key that could not be read.
        saved.removeAmbeeKey = true;
        f.windows->headerSave(saved);
        f.controller->pendingKeyWrite().waitForFinished();
        EXPECT_FALSE(f.keychain.store->item(pollenService, pollenAccount).has_value());
    }
}

// The flag is written when the assistant finishes or closes (see the onboarding wiring
// test), so a crash while it is open shows it again.
TEST(DashboardWindowServices, TheFirstRunFlagIsNotSetWhileTheAssistantOpens)
{
    Fixture f;
    const QString key(PreferenceKeys::hasOnboarded);
    f.windows->opensWindows = false;
    f.controller->showWelcome();
    EXPECT_EQ(f.windows->onboardingOpened, 1);
    // has_value() tells a flag that was not written from one written as false; both would read as
    // not onboarded, but here nothing may be written at all.
    EXPECT_FALSE(UserDefaults::standard().boolValue(key).has_value());

    f.windows->opensWindows = true;
    f.controller->showWelcome();
    EXPECT_EQ(f.windows->onboardingOpened, 2);
    EXPECT_FALSE(UserDefaults::standard().boolValue(key).has_value());
}

TEST(DashboardWindowServices, TheDebugWindowFindsAWidgetOfItsKindOnAnotherBoardOrTheSample)
{
    const WidgetSpec news = widget(WidgetKind::news);
    DashboardBoard first = board(QStringLiteral("First"), {news});
    DashboardBoard active = board(QStringLiteral("Active"), {widget(WidgetKind::clock)});
    // The second board is active and the news widget sits on the first, so a search of the active
    // board alone would miss it.
    Fixture f(DashboardCollection{{first, active}, active.id, DashboardCollection::currentVersion});

    f.controller->openDebugWindow(QStringLiteral("news"));
    ASSERT_EQ(f.windows->settingsOpened.size(), 1u);
    EXPECT_EQ(f.windows->settingsOpened[0].id, news.id);

    // No weather widget on any board: the sample layout's.
    f.controller->openDebugWindow(QStringLiteral("weather"));
    ASSERT_EQ(f.windows->settingsOpened.size(), 2u);
    EXPECT_EQ(f.windows->settingsOpened[1].kind, WidgetKind::weather);
    // The widget handed to the window came from the sample and was not added to the store by
    // opening it.
    EXPECT_FALSE(f.store().widget(f.windows->settingsOpened[1].id));

    // An unknown name is ignored: the count stays at the two windows opened before.
    f.controller->openDebugWindow(QStringLiteral("noSuchKind"));
    EXPECT_EQ(f.windows->settingsOpened.size(), 2u);
}

// Uses the controls inside three tiles through the callbacks the dashboard attached to them, and
// reads each choice back from the file, so the whole way from the tile to the disk is covered.
TEST(DashboardWindowServices, TileControlsReachTheStoreAndItsFile)
{
    const WidgetSpec stocks = widget(WidgetKind::stocks);
    const WidgetSpec crypto = widget(WidgetKind::crypto);
    const WidgetSpec currency = widget(WidgetKind::currency);
    DashboardBoard home = board(QStringLiteral("Home"), {stocks, crypto, currency});
    auto dispatcher = [](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
        switch (spec.kind) {
        case WidgetKind::stocks:
            return {std::vector<StockQuote>{
                StockQuote{"AAPL", "Apple", "$1.00", "+1", "+1%", true, {1, 2, 3}, {}, {}}}};
        case WidgetKind::crypto: {
            CryptoSnapshot snapshot;
            snapshot.symbol = QStringLiteral("BTC");
            snapshot.pair = QStringLiteral("BTC / USD");
            snapshot.updated = QDateTime::currentDateTimeUtc();
            return {snapshot};
        }
        // The board holds three kinds, so what reaches this branch is the currency widget.
        default: {
            CurrencySnapshot snapshot;
            snapshot.base = QStringLiteral("USD");
            // One quote for each default target, so the code chosen as spotlight at the end is
            // among the data shown.
            for (const QString& code : CurrencyConfig::defaultConfig().effectiveTargets())
                snapshot.quotes.push_back(CurrencyQuote{code, 1.5, {}});
            snapshot.updated = QDateTime::currentDateTimeUtc();
            return {snapshot};
        }
        }
    };
    Fixture f(DashboardCollection{{home}, home.id, DashboardCollection::currentVersion},
              dispatcher);
    f.controller->view()->show();
    f.controller->rebuild();
    f.controller->updateVisibility();
    // Finds the current tile by id each time, because a tile is replaced when its widget gets new
    // content.
    auto tile = [&](const WidgetSpec& spec) { return f.controller->tileView(spec.id); };
    // The pickers belong to the content tiles, so nothing can be pressed until all three loads
    // have arrived.
    ASSERT_TRUE(waitFor([&] {
        return dynamic_cast<StocksTile*>(tile(stocks)) && dynamic_cast<CryptoTile*>(tile(crypto)) &&
               dynamic_cast<CurrencyTile*>(tile(currency));
    }));
    // Flushes the pending writes and returns one widget's saved configuration. A widget that is
    // missing or has no configuration gives an empty WidgetConfig, so the checks on its optional
    // parts fail instead of reading something absent.
    auto onDisk = [&](const WidgetSpec& spec) {
        f.store().flushWrites();
        QFile file(QDir(f.home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const auto saved = DashboardDocument::fromBytes(file.readAll());
        const auto& c = std::get<DashboardCollection>(saved.content);
        for (const auto& section : c.boards.at(0).layout.sections)
            for (const auto& w : section.widgets)
                if (w.id == spec.id)
                    return w.config.value_or(WidgetConfig{});
        return WidgetConfig{};
    };

    auto* stocksTile = dynamic_cast<StocksTile*>(tile(stocks));
    // The picker and its callback are both checked first, since calling an empty std::function
    // would throw and hide which part was not connected.
    ASSERT_TRUE(stocksTile->rangePicker() && stocksTile->rangePicker()->onSelect);
    stocksTile->rangePicker()->onSelect(StockRange::week);
    ASSERT_TRUE(onDisk(stocks).stockChart);
    EXPECT_EQ(onDisk(stocks).stockChart->range, StockRange::week);

    auto* cryptoTile = dynamic_cast<CryptoTile*>(tile(crypto));
    ASSERT_TRUE(cryptoTile->onSelectCoin);
    cryptoTile->onSelectCoin(QStringLiteral("ETH"));
    ASSERT_TRUE(onDisk(crypto).crypto);
    EXPECT_EQ(onDisk(crypto).crypto->symbol, QStringLiteral("ETH"));
    // Choosing another coin can replace the tile, so the old pointer is given up and the tile is
    // looked up again before its range picker is used.
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<CryptoTile*>(tile(crypto)); }));
    cryptoTile = dynamic_cast<CryptoTile*>(tile(crypto));
    ASSERT_TRUE(cryptoTile->rangePicker() && cryptoTile->rangePicker()->onSelect);
    cryptoTile->rangePicker()->onSelect(CryptoRange::week);
    // Saved as a second choice on the same widget, after the coin.
    EXPECT_EQ(onDisk(crypto).crypto->range, CryptoRange::week);

    auto* currencyTile = dynamic_cast<CurrencyTile*>(tile(currency));
    ASSERT_TRUE(currencyTile->periodPicker() && currencyTile->periodPicker()->onSelect);
    currencyTile->periodPicker()->onSelect(CurrencyPeriod::month);
    ASSERT_TRUE(onDisk(currency).currency);
    EXPECT_EQ(onDisk(currency).currency->period, CurrencyPeriod::month);
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<CurrencyTile*>(tile(currency)); }));
    currencyTile = dynamic_cast<CurrencyTile*>(tile(currency));
    // The last default target, taken from the configuration so that the test does not repeat the
    // list of codes.
    const QString other = CurrencyConfig::defaultConfig().effectiveTargets().back();
    ASSERT_TRUE(currencyTile->onSpotlightChange);
    currencyTile->onSpotlightChange(other);
    EXPECT_EQ(onDisk(currency).currency->spotlight, other);
}

// Two clicks on a tile's gear (or the gear, then its menu item) before the first window has
// taken the pointer bring the same window forward, never a second one for the widget.
TEST(DashboardWindowServices, AWidgetHasOneSettingsWindowAtATime)
{
    const WidgetSpec clock = widget(WidgetKind::clock);
    const WidgetSpec weather = widget(WidgetKind::weather);
    DashboardBoard home = board(QStringLiteral("Home"), {clock, weather});
    Fixture f(DashboardCollection{{home}, home.id, DashboardCollection::currentVersion});
    f.controller->view()->show();
    // The number of requests for a settings window. A window brought forward is not requested
    // again, so it leaves this unchanged.
    const auto opened = [&] { return f.windows->settingsOpened.size(); };

    f.controller->presentSettings(clock.id);
    ASSERT_EQ(opened(), 1u);
    // A QPointer, because the dashboard may delete the window after it closes.
    QPointer<QWidget> first = f.controller->openWindows().back();
    f.controller->presentSettings(clock.id);
    EXPECT_EQ(opened(), 1u);
    EXPECT_TRUE(first->isVisible());
    // Another widget has its own.
    f.controller->presentSettings(weather.id);
    EXPECT_EQ(opened(), 2u);

    // Once the window has closed (and waits to be deleted), the next request opens a new one.
    first->hide();
    // The first window is hidden but may still exist, so being visible, and not merely being
    // alive, decides whether it is reused.
    f.controller->presentSettings(clock.id);
    EXPECT_EQ(opened(), 3u);
    f.controller->presentSettings(clock.id);
    // The rule holds for the reopened window too: the count goes 1, 1, 2, 3 and stays at 3.
    EXPECT_EQ(opened(), 3u);
}

// Runs the commands in a row on one store, each step building on the board left by the one before,
// so the order of the steps matters. After most of them the file is read back and not just the
// state in memory.
TEST(DashboardWindowServices, BoardSectionAndWidgetCommandsOnTheRealStore)
{
    const WidgetSpec clock = widget(WidgetKind::clock);
    DashboardBoard home = board(QStringLiteral("Home"), {clock});
    Fixture f(DashboardCollection{{home}, home.id, DashboardCollection::currentVersion});
    f.controller->view()->show();

    // A new board takes the typed name, trimmed; a blank one is "New Board"; no answer, none.
    f.prompts->text = QStringLiteral("  Travel ");
    f.controller->createBoard();
    f.prompts->text = QStringLiteral("   ");
    f.controller->createBoard();
    f.prompts->text.reset();
    f.controller->createBoard();
    // Three calls, two new boards: the trimmed name, the fallback for blanks, and nothing for the
    // dismissed question.
    EXPECT_EQ(boardNames(f.onDisk()), (std::vector<QString>{"Home", "Travel", "New Board"}));
    ASSERT_EQ(f.controller->boardMenuItems().size(), 3u);
    EXPECT_EQ(f.controller->boardMenuItems()[1].name, QStringLiteral("Travel"));

    // Index 1 is Travel, the first board created; its id is used from here on, so the switch does
    // not depend on the name.
    const QUuid travel = f.store().collection().boards[1].id;
    f.controller->switchBoard(travel);
    EXPECT_EQ(f.onDisk().activeBoardID, travel);
    f.controller->switchBoard(QUuid::createUuid()); // no such board
    EXPECT_EQ(f.store().collection().activeBoardID, travel);

    // A widget added on the empty board lands in a section of its own and is saved.
    f.controller->addWidget(WidgetKind::clock);
    ASSERT_EQ(f.store().activeWidgets().size(), 1u);
    const DashboardCollection saved = f.onDisk();
    ASSERT_EQ(saved.boards[1].layout.sections.size(), 1u);
    EXPECT_EQ(saved.boards[1].layout.sections[0].widgets.at(0).kind, WidgetKind::clock);

    // Sections: renamed as typed; deleted with their widgets only when confirmed.
    const QUuid section = saved.boards[1].layout.sections[0].id;
    f.prompts->text = QStringLiteral("Clocks");
    f.controller->presentRenameSection(section);
    EXPECT_EQ(f.onDisk().boards[1].layout.sections[0].title, QStringLiteral("Clocks"));
    // The refusal comes first: had the section been deleted anyway, the count of one read from the
    // file would show it.
    f.prompts->confirms = false;
    f.controller->presentDeleteSection(section);
    EXPECT_EQ(f.onDisk().boards[1].layout.sections.size(), 1u);
    f.prompts->confirms = true;
    f.controller->presentDeleteSection(section);
    EXPECT_TRUE(f.onDisk().boards[1].layout.sections.empty());

    // Reset gives the active board the ready-made layout; the other boards stay.
    f.controller->resetLayout();
    // Compared with the sample itself, so a change to the ready-made layout does not break this
    // test.
    EXPECT_EQ(f.onDisk().boards[1].layout.sections.size(),
              DashboardLayout::sample().sections.size());
    EXPECT_EQ(f.onDisk().boards[0].layout.sections[0].widgets.at(0).id, clock.id);
}

TEST(DashboardWindowServices, TheKioskPlayerPlaysTheActiveKioskBoard)
{
    DashboardBoard kiosk = DashboardBoard::kioskSample(std::nullopt, std::nullopt);
    // board() adds an empty Main section, which is cleared below so that this kiosk has no section
    // at all and so nothing to play.
    DashboardBoard empty = board(QStringLiteral("Wall"), {});
    empty.kind = BoardKind::kiosk;
    empty.layout.sections.clear();
    DashboardBoard grid = board(QStringLiteral("Home"), {widget(WidgetKind::clock)});
    Fixture f(
        DashboardCollection{{grid, kiosk, empty}, grid.id, DashboardCollection::currentVersion});
    f.controller->view()->show();

    f.controller->startKioskPlayer(); // a grid board: nothing to play
    EXPECT_TRUE(f.windows->kioskPanels.empty());
    EXPECT_EQ(f.prompts->beeps, 0);

    f.controller->switchBoard(kiosk.id);
    f.controller->startKioskPlayer();
    // The sample keeps its panels in one section, so the first section is the whole playlist.
    ASSERT_EQ(f.windows->kioskPanels.size(), kiosk.layout.sections[0].widgets.size());
    EXPECT_EQ(f.windows->kioskPanels[0].id, kiosk.layout.sections[0].widgets[0].id);

    // Cleared so that the panels of the previous start cannot be taken for those of this one.
    f.windows->kioskPanels.clear();
    f.controller->switchBoard(empty.id);
    f.controller->startKioskPlayer();
    EXPECT_TRUE(f.windows->kioskPanels.empty());
    // The empty kiosk answers with a beep, while the grid board above was ignored in silence.
    EXPECT_EQ(f.prompts->beeps, 1);
}

// The inline player takes the editor's place in the board and keeps it through rebuilds; the
// user leaving it, or another board, stops it and brings the editor back.
TEST(DashboardWindowServices, TheInlinePlayerPlaysInsideTheBoardUntilItIsLeft)
{
    DashboardBoard kiosk = DashboardBoard::kioskSample(std::nullopt, std::nullopt);
    DashboardBoard empty = board(QStringLiteral("Wall"), {});
    empty.kind = BoardKind::kiosk;
    empty.layout.sections.clear();
    DashboardBoard grid = board(QStringLiteral("Home"), {widget(WidgetKind::clock)});
    Fixture f(
        DashboardCollection{{kiosk, grid, empty}, kiosk.id, DashboardCollection::currentVersion});
    f.controller->view()->show();
    // True when the widget lies inside the scrolling document and is shown, which separates the
    // inline player from one in a window of its own. A null pointer gives false.
    const auto inBoard = [&](QWidget* w) {
        return w && f.controller->document()->isAncestorOf(w) && w->isVisible();
    };

    f.controller->startInlineKiosk();
    ASSERT_EQ(f.windows->inlinePanels.size(), kiosk.layout.sections[0].widgets.size());
    // back() on an empty vector is undefined, so a player that was not started becomes null here
    // and the assertion below reports it.
    QPointer<QWidget> player = f.windows->started.empty() ? nullptr : f.windows->started.back();
    ASSERT_TRUE(player);
    EXPECT_TRUE(inBoard(player));
    EXPECT_EQ(player->height(),
              DashboardViewController::inlineKioskHeight(f.controller->view()->height()));

    // A rebuild (new data, a text size) keeps the running player where it is.
    f.windows->editorPanels.clear();
    f.controller->rebuild();
    // Had the rebuild scheduled the player for deletion, it would be destroyed at this point. That
    // makes the check that it is still in the board mean something.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(inBoard(player));
    EXPECT_TRUE(f.windows->stopped.empty());
    // The list was cleared before the rebuild, so an empty one shows that the editor was not built
    // behind the running player.
    EXPECT_TRUE(f.windows->editorPanels.empty());

    // Leaving it: stopped, gone, the editor back.
    QWidget* const first = player.data();
    // This is the callback the dashboard passed along with the player. The player's address was
    // saved first, because the QPointer turns null on deletion while the record in stopped still
    // needs something to be compared with.
    f.windows->inlineClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.windows->stopped, std::vector<QWidget*>{first});
    EXPECT_FALSE(player);
    EXPECT_EQ(f.windows->editorPanels.size(), kiosk.layout.sections[0].widgets.size());

    // Another board stops a running one.
    f.windows->stopped.clear();
    f.controller->startInlineKiosk();
    player = f.windows->started.back();
    f.controller->switchBoard(grid.id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Exactly one stop, for the player just started; the earlier record was cleared.
    EXPECT_EQ(f.windows->stopped.size(), 1u);
    EXPECT_FALSE(player);

    // An empty playlist plays nothing.
    f.windows->inlinePanels.clear();
    f.controller->startInlineKiosk(); // a grid board
    f.controller->switchBoard(empty.id);
    f.controller->startInlineKiosk();
    EXPECT_TRUE(f.windows->inlinePanels.empty());
    // Of the two attempts only the one on the empty kiosk beeps; the one on the grid board passes
    // without a sound.
    EXPECT_EQ(f.prompts->beeps, 1);
}

TEST(DashboardWindowServices, TheKioskEditorActsThroughTheStoreAndAsksBeforeRemovingPanels)
{
    DashboardBoard kiosk = DashboardBoard::kioskSample(std::nullopt, std::nullopt);
    const WidgetSpec extra = widget(WidgetKind::moon);
    // A second section, so that a playlist built from the first section alone would be one panel
    // short.
    kiosk.layout.sections.push_back({QUuid::createUuid(), QStringLiteral("More"), {extra}});
    Fixture f(DashboardCollection{{kiosk}, kiosk.id, DashboardCollection::currentVersion});
    f.controller->view()->show();
    // Goes through onDisk(), so each check flushes the store first and sees the edit made just
    // before it.
    const auto kioskOnDisk = [&] { return f.onDisk().boards.at(0); };

    // The playlist is every section's widgets in order.
    std::vector<QUuid> expected;
    for (const DashboardSection& section : kiosk.layout.sections)
        for (const WidgetSpec& spec : section.widgets)
            expected.push_back(spec.id);
    std::vector<QUuid> shown;
    for (const WidgetSpec& spec : f.windows->editorPanels)
        shown.push_back(spec.id);
    EXPECT_EQ(shown, expected);

    // Without players or a gallery in the build, their buttons have nothing to run.
    ASSERT_TRUE(f.windows->editorCallbacks);
    EXPECT_FALSE(f.windows->editorCallbacks->onStart);
    EXPECT_FALSE(f.windows->editorCallbacks->onPlayInline);
    EXPECT_FALSE(f.windows->editorCallbacks->onAddPanel);
    f.windows->offersKiosk = true;
    // The callbacks are handed over when the editor is built, so the new setting shows only after
    // a rebuild.
    f.controller->rebuild();
    EXPECT_TRUE(f.windows->editorCallbacks->onStart);
    EXPECT_TRUE(f.windows->editorCallbacks->onPlayInline);

    // The settings go to the store, bounded.
    const QUuid first = expected[0], second = expected[1];
    // Both ends of the range are tried: 1000 seconds is cut to 600, and 2 seconds for a single
    // panel is raised to 3.
    f.windows->editorCallbacks->onDefaultDuration(1000);
    EXPECT_EQ(kioskOnDisk().kiosk->defaultDurationSeconds, 600);
    f.windows->editorCallbacks->onDuration(first, 2);
    EXPECT_EQ(kioskOnDisk().kiosk->durations.at(json::uuidText(first)), 3);
    // No value takes the panel's own entry out of the map, so it falls back to the default
    // duration instead of keeping a copy of it.
    f.windows->editorCallbacks->onDuration(first, std::nullopt);
    EXPECT_EQ(kioskOnDisk().kiosk->durations.count(json::uuidText(first)), 0u);
    // Moving the first panel to index 1 puts the second in front, so the order starts second,
    // first.
    f.windows->editorCallbacks->onMove(first, 1);
    EXPECT_EQ(kioskOnDisk().layout.sections[0].widgets[0].id, second);

    // Removing a panel asks first; declined, nothing changes.
    f.prompts->confirms = false;
    f.windows->editorCallbacks->onRemove(second);
    EXPECT_EQ(kioskOnDisk().layout.sections[0].widgets[0].id, second);
    ASSERT_FALSE(f.prompts->asked.empty());
    // The name in the question comes from index 1 of the original layout, which is the panel
    // called second here; the move above changed the store and not this local copy.
    EXPECT_EQ(f.prompts->asked.back(), QStringLiteral("Remove “") +
                                           kiosk.layout.sections[0].widgets[1].kind.title() +
                                           QStringLiteral("” from the playlist?"));
    f.prompts->confirms = true;
    f.windows->editorCallbacks->onRemove(second);
    // With second removed, first is back at index 0.
    EXPECT_EQ(kioskOnDisk().layout.sections[0].widgets[0].id, first);

    // So does resetting the playlist.
    const std::size_t asked = f.prompts->asked.size();
    // The number of questions so far was noted just before, so exactly one new question can be
    // checked.
    f.prompts->confirms = false;
    f.controller->resetLayout();
    EXPECT_EQ(f.prompts->asked.size(), asked + 1);
    // Declined, both sections stay: the sample's own and More. Once confirmed, the single section
    // of the sample is left.
    EXPECT_EQ(kioskOnDisk().layout.sections.size(), 2u);
    f.prompts->confirms = true;
    f.controller->resetLayout();
    EXPECT_EQ(kioskOnDisk().layout.sections.size(), 1u);
    // The default duration of 600 set earlier has to go too, so the reset covers the settings as
    // well as the panels.
    EXPECT_EQ(kioskOnDisk().kiosk, KioskConfig{});
}

TEST(DashboardWindowServices, TheMenuSummaryAndTextSizeFollowTheStore)
{
    const WidgetSpec weather = widget(WidgetKind::weather);
    DashboardBoard home = board(QStringLiteral("Home"), {weather});
    auto dispatcher = [](const WidgetSpec&, const FetchContext&) -> WidgetPayload {
        WeatherSnapshot snapshot;
        snapshot.temp = 18;
        snapshot.code = 0;
        snapshot.updated = QDateTime::currentDateTimeUtc();
        return {snapshot};
    };
    Fixture f(DashboardCollection{{home}, home.id, DashboardCollection::currentVersion},
              dispatcher);
    f.controller->view()->show();
    f.controller->rebuild();
    f.controller->updateVisibility();
    // Before the load has arrived there is no weather line at all, rather than one with a made-up
    // value.
    EXPECT_EQ(f.controller->menuSummary().weather, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return f.controller->menuSummary().weather.has_value(); }));
    // The temperature of 18 from the dispatcher leads the text; what follows it is left open.
    EXPECT_TRUE(f.controller->menuSummary().weather->startsWith(QStringLiteral("18°")));

    // Noted so that the change of text size can be shown to rebuild the board, whatever number of
    // rebuilds came before.
    const int before = f.controller->rebuildCount();
    f.controller->setWidgetTextOffset(5); // held to the largest step
    EXPECT_EQ(UserDefaults::standard().integerValue(PreferenceKeys::widgetTextOffset), 2);
    EXPECT_GT(f.controller->rebuildCount(), before);
}

// A dispatcher whose every load fails, counting the loads of each widget.
class FailingLoads {
public:
    DashboardStore::Dispatcher dispatcher() const
    {
        // The lambda copies the shared pointer and not this, so the counters live as long as the
        // store keeps the dispatcher, even beyond this object.
        return [counts = m_counts](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
            {
                // Loads can run on several threads at once, and the map must not be changed by two
                // of them together. The inner block releases the lock before the exception is
                // thrown.
                const QMutexLocker locker(&counts->lock);
                ++counts->count[spec.id];
            }
            throw ServiceError::empty();
        };
    }
    int countOf(const WidgetSpec& spec) const
    {
        const QMutexLocker locker(&m_counts->lock);
        // Looking up a widget that has not been loaded adds an entry with 0, which is why reading
        // needs the lock as well.
        return m_counts->count[spec.id];
    }

private:
    struct Counts {
        QMutex lock;
        std::map<QUuid, int> count;
    };
    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
};

// Saving any Brenit widget saves the shared key, so every other widget that reads it loads
// again at once, the timeline included.
TEST(DashboardWindowServices, SavingABrenitWidgetReloadsEveryWidgetOfTheSharedKey)
{
    WidgetConfig fleet;
    fleet.brenit = BrenitConfig{QStringLiteral("https://brenit.example.lan"), 300, std::nullopt};
    std::vector<WidgetSpec> widgets;
    // All four share one configuration, and so one host, but have ids of their own, so their loads
    // are counted separately.
    for (const WidgetKind kind : {WidgetKind::brenit, WidgetKind::brenitCounters,
                                  WidgetKind::brenitIntel, WidgetKind::brenitTimeline})
        widgets.push_back(WidgetSpec{QUuid::createUuid(), kind, 6, fleet});
    DashboardBoard home = board(QStringLiteral("Home"), widgets);

    const FailingLoads loads;
    const auto countOf = [&](const WidgetSpec& spec) { return loads.countOf(spec); };
    Fixture f(DashboardCollection{{home}, home.id, DashboardCollection::currentVersion},
              loads.dispatcher());
    f.controller->view()->show();
    f.controller->rebuild();
    f.controller->updateVisibility();
    // Every load has ended (in failure), so none is still running when the save comes.
    const auto allEnded = [&] {
        return std::all_of(widgets.begin(), widgets.end(), [&](const WidgetSpec& w) {
            return f.store().state(w.id).failedState() != nullptr;
        });
    };
    ASSERT_TRUE(waitFor(allEnded));

    // One save from the first widget and one from the timeline, to show that the reload does not
    // depend on which of them is saved.
    for (const WidgetSpec& saved : {widgets[0], widgets[3]}) {
        ASSERT_TRUE(waitFor(allEnded));
        std::map<QUuid, int> before;
        // The counts are noted just before the save, so the comparison below is about loads that
        // came after this point.
        for (const WidgetSpec& w : widgets)
            before[w.id] = countOf(w);
        f.controller->presentSettings(saved.id);
        ASSERT_TRUE(f.windows->settingsSave);
        // The configuration is saved unchanged, so the reload of the others has to follow from the
        // save itself and not from a difference in it.
        f.windows->settingsSave(fleet);
        EXPECT_TRUE(waitFor([&] {
            return std::all_of(widgets.begin(), widgets.end(), [&](const WidgetSpec& w) {
                // The saved widget is left out of the comparison; the test is about the other
                // three.
                return w.id == saved.id || countOf(w) > before[w.id];
            });
        })) << saved.kind.rawValue().toStdString();
    }
}

// The keyring may be slow or never answer: a rebuild (the start's first one included) never
// waits for it, and what the adoption fills in still reaches the fleet widgets, which load
// again with it.
TEST(DashboardWindowServices, FleetCredentialsAreAdoptedWithoutTheWindowWaitingForTheKeyring)
{
    WidgetConfig fleet;
    // The host ends in a slash here, and the adopted one is expected without it.
    fleet.brenit = BrenitConfig{QStringLiteral("https://brenit.example.lan/"), 300, std::nullopt};
    const WidgetSpec status{QUuid::createUuid(), WidgetKind::brenit, 6, fleet};
    const WidgetSpec timeline{QUuid::createUuid(), WidgetKind::brenitTimeline, 6, fleet};
    DashboardBoard home = board(QStringLiteral("Home"), {status, timeline});

    const FailingLoads loads;
    const auto countOf = [&](const WidgetSpec& spec) { return loads.countOf(spec); };
    Fixture f(DashboardCollection{{home}, home.id, DashboardCollection::currentVersion},
              loads.dispatcher());
    f.controller->view()->show();
    f.controller->updateVisibility();
    const auto allEnded = [&] {
        return f.store().state(status.id).failedState() &&
               f.store().state(timeline.id).failedState();
    };
    // The first loads have to be over before the counts are taken, so that later ones can be put
    // down to the adoption.
    ASSERT_TRUE(waitFor(allEnded));

    // Answers only once the test lets it, or gives up after a while.
    struct Keyring {
        // Starts at zero, so key reads wait until the test releases it.
        QSemaphore answer;
        std::atomic<bool> askedOnMainThread{false};
        std::atomic<bool> gaveUp{false};
        QMutex lock;
        QString host;
        std::map<QString, QString> written;
    };
    auto keyring = std::make_shared<Keyring>();
    // The account under which a widget's own key is kept: its id without braces, in capitals. In
    // this test only the status widget has such a key.
    const QString ownAccount = status.id.toString(QUuid::WithoutBraces).toUpper();
    f.controller->brenitStorage = {
        [keyring] {
            const QMutexLocker locker(&keyring->lock);
            return keyring->host;
        },
        [keyring](const QString& host) {
            const QMutexLocker locker(&keyring->lock);
            keyring->host = host;
        },
        [keyring, ownAccount](const QString& account) -> std::optional<QString> {
            // Recorded before the wait, so a read on the main thread is noticed even if it times
            // out later.
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                keyring->askedOnMainThread = true;
            // A successful acquire is given straight back, so one release opens the way for all
            // key reads and not just for one. After five seconds the read goes on regardless,
            // which keeps a failing test from hanging.
            if (keyring->answer.tryAcquire(1, 5000))
                keyring->answer.release();
            else
                keyring->gaveUp = true;
            return account == ownAccount ? std::optional<QString>(QStringLiteral("key-1"))
                                         : std::nullopt;
        },
        [keyring](const QString& value, const QString& account) {
            const QMutexLocker locker(&keyring->lock);
            keyring->written[account] = value;
        }};
    // Taken before the rebuild, because the adoption it starts is what should cause the further
    // loads.
    const int statusLoads = countOf(status);
    const int timelineLoads = countOf(timeline);

    f.controller->rebuild();
    // The rebuild has returned while the semaphore is still at zero, so it did not wait for a key.
    // The same check is repeated at the end, when the reads have had time to happen.
    EXPECT_FALSE(keyring->askedOnMainThread);
    keyring->answer.release();
    // The map is filled from another thread, so even this look at it takes the lock.
    ASSERT_TRUE(waitFor([&] {
        const QMutexLocker locker(&keyring->lock);
        return keyring->written.count(QStringLiteral("shared")) > 0;
    }));
    {
        const QMutexLocker locker(&keyring->lock);
        // The status widget's own key has become the shared one, and the host has lost its final
        // slash on the way.
        EXPECT_EQ(keyring->written[QStringLiteral("shared")], QStringLiteral("key-1"));
        EXPECT_EQ(keyring->host, QStringLiteral("https://brenit.example.lan"));
    }
    EXPECT_FALSE(keyring->askedOnMainThread);
    // Shows that the key was read because the test allowed it, and not because the five seconds
    // ran out.
    EXPECT_FALSE(keyring->gaveUp);
    // Both must load again, including the timeline, which had no key of its own.
    EXPECT_TRUE(waitFor(
        [&] { return countOf(status) > statusLoads && countOf(timeline) > timelineLoads; }));
}

} // namespace

// The window's commands and services on the real store: files, keyring and preferences as the
// application has them, with fakes only for the fetches and the windows of other subsystems.

#include "dashboard/DashboardStoreAdapter.h"

#include "FakeKeychain.h"
#include "TempHome.h"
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
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(500);
    }
    return done();
}

WidgetSpec widget(WidgetKind kind)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::nullopt};
}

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
    ~RecordingWindows() override
    {
        for (const QPointer<QWidget>& w : m_windows)
            delete w.data();
    }

    bool opensWindows = true;
    std::vector<WidgetSpec> settingsOpened;
    std::function<void(const WidgetConfig&)> settingsSave;
    std::optional<HeaderSettingsValues> headerValues;
    std::function<void(HeaderSettingsValues)> headerSave;
    int onboardingOpened = 0;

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
    QWidget* onboarding(const OnboardingChoice&, std::function<void(OnboardingChoice)>) override
    {
        ++onboardingOpened;
        return window();
    }

private:
    QWidget* window()
    {
        if (!opensWindows)
            return nullptr;
        m_windows.push_back(new QWidget);
        return m_windows.back();
    }
    std::vector<QPointer<QWidget>> m_windows;
};

struct Fixture {
    TempHome home;
    FakeKeychain keychain;
    RecordingWindows* windows = nullptr;
    std::unique_ptr<DashboardViewController> controller;

    explicit Fixture(std::optional<DashboardCollection> collection = std::nullopt,
                     DashboardStore::Dispatcher dispatcher = {})
    {
        if (collection) {
            QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(DashboardDocument::fileBytes(*collection));
        }
        DashboardStore::Dependencies deps;
        deps.context = [] { return FetchContext{}; };
        deps.dispatcher = dispatcher ? dispatcher
                                     : [](const WidgetSpec&, const FetchContext&) -> WidgetPayload {
                                           throw ServiceError::empty();
                                       };
        deps.tickInterval = std::chrono::milliseconds(10);
        auto recording = std::make_unique<RecordingWindows>();
        windows = recording.get();
        controller = std::make_unique<DashboardViewController>(
            std::make_unique<DashboardStoreAdapter>(std::move(deps)), std::move(recording));
        controller->windowState = [] { return std::optional(Visibility::WindowState{}); };
        controller->brenitStorage = {[] { return QString(); }, [](const QString&) {},
                                     [](const QString&) { return std::optional<QString>(); },
                                     [](const QString&, const QString&) {}};
        controller->view()->resize(1320, 900);
    }

    DashboardStore& store()
    {
        return static_cast<DashboardStoreAdapter&>(controller->store()).dashboardStore();
    }
};

const QString pollenService = QString(PollenSettings::keychainService);
const QString pollenAccount = QString(PollenSettings::ambeeAccount);

} // namespace

TEST(DashboardWindowServices, HeaderSettingsShowAndKeepThePollenZipAndKey)
{
    Fixture f;
    PollenSettings::setZip(QStringLiteral("94110"));
    f.keychain.store->put(pollenService, pollenAccount, "key-one");

    f.controller->showHeaderSettings();
    ASSERT_TRUE(waitFor([&] { return f.windows->headerValues.has_value(); }));
    EXPECT_EQ(f.windows->headerValues->pollenZIP, QStringLiteral("94110"));
    EXPECT_EQ(f.windows->headerValues->ambeeKey, QStringLiteral("key-one"));

    // Saving what was shown keeps both; a new ZIP and key replace them.
    HeaderSettingsValues saved = *f.windows->headerValues;
    saved.refreshSeconds = 99999;
    f.windows->headerSave(saved);
    EXPECT_EQ(PollenSettings::zip(), QStringLiteral("94110"));
    EXPECT_EQ(f.keychain.store->item(pollenService, pollenAccount), "key-one");
    EXPECT_EQ(UserDefaults::standard().integerValue(PreferenceKeys::headerRefreshSeconds), 3600);

    f.controller->showHeaderSettings();
    ASSERT_TRUE(waitFor([&] { return f.windows->headerSave != nullptr; }));
    saved.pollenZIP = QStringLiteral(" 10001 ");
    saved.ambeeKey = QStringLiteral("key-two");
    f.windows->headerSave(saved);
    f.controller->pendingKeyWrite().waitForFinished();
    EXPECT_EQ(PollenSettings::zip(), QStringLiteral("10001"));
    EXPECT_EQ(f.keychain.store->item(pollenService, pollenAccount), "key-two");
}

TEST(DashboardWindowServices, AKeyThatCouldNotBeReadIsNotOverwrittenByTheEmptyField)
{
    Fixture f;
    f.keychain.store->put(pollenService, pollenAccount, "kept");
    f.keychain.store->setFailing(true);
    f.controller->showHeaderSettings();
    ASSERT_TRUE(waitFor([&] { return f.windows->headerValues.has_value(); }));
    EXPECT_EQ(f.windows->headerValues->ambeeKey, QString());

    f.keychain.store->setFailing(false);
    f.windows->headerSave(*f.windows->headerValues);
    f.controller->pendingKeyWrite().waitForFinished();
    EXPECT_EQ(f.keychain.store->item(pollenService, pollenAccount), "kept");
}

TEST(DashboardWindowServices, TheFirstRunFlagIsSetOnlyWhenTheAssistantIsShown)
{
    Fixture f;
    const QString key(PreferenceKeys::hasOnboarded);
    f.windows->opensWindows = false;
    f.controller->showWelcome();
    EXPECT_EQ(f.windows->onboardingOpened, 1);
    EXPECT_FALSE(UserDefaults::standard().boolValue(key).has_value());

    f.windows->opensWindows = true;
    f.controller->showWelcome();
    EXPECT_EQ(UserDefaults::standard().boolValue(key), true);
}

TEST(DashboardWindowServices, TheDebugWindowFindsAWidgetOfItsKindOnAnotherBoardOrTheSample)
{
    const WidgetSpec news = widget(WidgetKind::news);
    DashboardBoard first = board(QStringLiteral("First"), {news});
    DashboardBoard active = board(QStringLiteral("Active"), {widget(WidgetKind::clock)});
    Fixture f(DashboardCollection{{first, active}, active.id, DashboardCollection::currentVersion});

    f.controller->openDebugWindow(QStringLiteral("news"));
    ASSERT_EQ(f.windows->settingsOpened.size(), 1u);
    EXPECT_EQ(f.windows->settingsOpened[0].id, news.id);

    // No weather widget on any board: the sample layout's.
    f.controller->openDebugWindow(QStringLiteral("weather"));
    ASSERT_EQ(f.windows->settingsOpened.size(), 2u);
    EXPECT_EQ(f.windows->settingsOpened[1].kind, WidgetKind::weather);
    EXPECT_FALSE(f.store().widget(f.windows->settingsOpened[1].id));

    f.controller->openDebugWindow(QStringLiteral("noSuchKind"));
    EXPECT_EQ(f.windows->settingsOpened.size(), 2u);
}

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
                StockQuote{"AAPL", "Apple", "$1.00", "+1", "+1%", true, {1, 2, 3}, {}}}};
        case WidgetKind::crypto: {
            CryptoSnapshot snapshot;
            snapshot.symbol = QStringLiteral("BTC");
            snapshot.pair = QStringLiteral("BTC / USD");
            snapshot.updated = QDateTime::currentDateTimeUtc();
            return {snapshot};
        }
        default: {
            CurrencySnapshot snapshot;
            snapshot.base = QStringLiteral("USD");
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
    auto tile = [&](const WidgetSpec& spec) { return f.controller->tileView(spec.id); };
    ASSERT_TRUE(waitFor([&] {
        return dynamic_cast<StocksTile*>(tile(stocks)) && dynamic_cast<CryptoTile*>(tile(crypto)) &&
               dynamic_cast<CurrencyTile*>(tile(currency));
    }));
    auto onDisk = [&](const WidgetSpec& spec) {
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
    ASSERT_TRUE(stocksTile->rangePicker() && stocksTile->rangePicker()->onSelect);
    stocksTile->rangePicker()->onSelect(StockRange::week);
    ASSERT_TRUE(onDisk(stocks).stockChart);
    EXPECT_EQ(onDisk(stocks).stockChart->range, StockRange::week);

    auto* cryptoTile = dynamic_cast<CryptoTile*>(tile(crypto));
    ASSERT_TRUE(cryptoTile->onSelectCoin);
    cryptoTile->onSelectCoin(QStringLiteral("ETH"));
    ASSERT_TRUE(onDisk(crypto).crypto);
    EXPECT_EQ(onDisk(crypto).crypto->symbol, QStringLiteral("ETH"));
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<CryptoTile*>(tile(crypto)); }));
    cryptoTile = dynamic_cast<CryptoTile*>(tile(crypto));
    ASSERT_TRUE(cryptoTile->rangePicker() && cryptoTile->rangePicker()->onSelect);
    cryptoTile->rangePicker()->onSelect(CryptoRange::week);
    EXPECT_EQ(onDisk(crypto).crypto->range, CryptoRange::week);

    auto* currencyTile = dynamic_cast<CurrencyTile*>(tile(currency));
    ASSERT_TRUE(currencyTile->periodPicker() && currencyTile->periodPicker()->onSelect);
    currencyTile->periodPicker()->onSelect(CurrencyPeriod::month);
    ASSERT_TRUE(onDisk(currency).currency);
    EXPECT_EQ(onDisk(currency).currency->period, CurrencyPeriod::month);
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<CurrencyTile*>(tile(currency)); }));
    currencyTile = dynamic_cast<CurrencyTile*>(tile(currency));
    const QString other = CurrencyConfig::defaultConfig().effectiveTargets().back();
    ASSERT_TRUE(currencyTile->onSpotlightChange);
    currencyTile->onSpotlightChange(other);
    EXPECT_EQ(onDisk(currency).currency->spotlight, other);
}

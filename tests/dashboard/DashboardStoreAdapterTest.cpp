#include "dashboard/DashboardStoreAdapter.h"

#include "TempHome.h"
#include "platform/Keychain.h"
#include "dashboard/DashboardViewController.h"
#include "tiles/NewsTile.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Counts every use of the keyring; the sample and plain boards have no secrets to move.
class CountingKeyring final : public Keychain::Store {
public:
    std::atomic<int> calls = 0;
    void read(const QString&, const QString&, Done done) override
    {
        ++calls;
        done(Outcome::NotFound, {});
    }
    void write(const QString&, const QString&, const QByteArray&, Done done) override
    {
        ++calls;
        done(Outcome::Done, {});
    }
    void remove(const QString&, const QString&, Done done) override
    {
        ++calls;
        done(Outcome::Done, {});
    }
};

struct KeyringScope {
    std::shared_ptr<CountingKeyring> keyring = std::make_shared<CountingKeyring>();
    KeyringScope() { Keychain::replaceStoreForTesting(keyring); }
    ~KeyringScope() { Keychain::replaceStoreForTesting(nullptr); }
};

bool waitFor(const std::function<bool()>& done)
{
    return Waiting::until(done, 2000);
}

} // namespace

TEST(DashboardStoreAdapter, AControllerOnTheRealStoreShowsATileOnceItsLoadCompletes)
{
    TempHome home;
    KeyringScope keyring;
    const WidgetSpec news{QUuid::createUuid(), WidgetKind::news, 6, std::nullopt};
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Main"), {news}};
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Home"), DashboardLayout{{section}},
                         BoardKind::grid, std::nullopt};
    const DashboardCollection collection{{board}, board.id, DashboardCollection::currentVersion};
    {
        QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DashboardDocument::fileBytes(collection));
    }

    // The store's clock moves only when the test says, so the staggered first load waits
    // until then.
    auto now = std::make_shared<std::atomic<qint64>>(
        QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    auto fetches = std::make_shared<std::atomic<int>>(0);
    DashboardStore::Dependencies deps;
    deps.clock = [now] { return QDateTime::fromMSecsSinceEpoch(*now, QTimeZone::utc()); };
    deps.random = [](double low, double) { return low; };
    deps.context = [] { return FetchContext{}; };
    deps.dispatcher = [fetches](const WidgetSpec& spec, const FetchContext&) -> WidgetPayload {
        ++*fetches;
        EXPECT_EQ(spec.kind, WidgetKind::news);
        NewsItem item;
        item.id = QUuid::createUuid();
        item.title = QStringLiteral("Loaded through the adapter");
        item.source = QStringLiteral("Wire");
        return WidgetPayload{Headlines{{item}}};
    };
    deps.tickInterval = std::chrono::milliseconds(10);

    DashboardViewController controller(std::make_unique<DashboardStoreAdapter>(std::move(deps)));
    controller.windowState = [] { return std::optional(Visibility::WindowState{}); };
    controller.view()->resize(1320, 900);
    controller.view()->show();
    controller.rebuild();
    controller.updateVisibility();

    ASSERT_NE(controller.tileView(news.id), nullptr);
    EXPECT_EQ(dynamic_cast<NewsTile*>(controller.tileView(news.id)), nullptr);
    EXPECT_EQ(controller.store().payload(news.id), nullptr);

    *now += 1000;
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<NewsTile*>(controller.tileView(news.id)); }));
    const auto* tile = dynamic_cast<NewsTile*>(controller.tileView(news.id));
    ASSERT_EQ(tile->rows().size(), 1u);
    EXPECT_EQ(*fetches, 1);
    const WidgetPayload* held = controller.store().payload(news.id);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(std::get<Headlines>(held->value).items.front().title,
              QStringLiteral("Loaded through the adapter"));
    EXPECT_FALSE(controller.store().state(news.id).isLoading());
    EXPECT_EQ(keyring.keyring->calls, 0);
}

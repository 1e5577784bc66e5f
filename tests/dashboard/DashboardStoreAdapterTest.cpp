#include "dashboard/DashboardStoreAdapter.h"

#include "TempHome.h"
#include "Waiting.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/FileNoticeBanner.h"
#include "look/ChromeButton.h"
#include "platform/Keychain.h"
#include "tiles/NewsTile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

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

// A dashboard file with one widget that cannot be read: the others are on the board, and a
// quiet banner above it names the backup once; dismissed, it stays away across rebuilds.
TEST(DashboardStoreAdapter, AWidgetLeftOutOfTheFileIsNamedOnceInABanner)
{
    TempHome home;
    KeyringScope keyring;
    const WidgetSpec kept{QUuid::createUuid(), WidgetKind::news, 6, std::nullopt};
    const WidgetSpec broken{QUuid::createUuid(), WidgetKind::clock, 6, std::nullopt};
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Main"), {kept, broken}};
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Home"), DashboardLayout{{section}},
                         BoardKind::grid, std::nullopt};
    QByteArray bytes = DashboardDocument::fileBytes(
        DashboardCollection{{board}, board.id, DashboardCollection::currentVersion});
    ASSERT_TRUE(bytes.contains("\"kind\": \"clock\""));
    bytes.replace("\"kind\": \"clock\"", "\"kind\": \"sundial\"");
    {
        QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    DashboardStore::Dependencies deps;
    deps.clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc()); };
    deps.random = [](double low, double) { return low; };
    deps.context = [] { return FetchContext{}; };
    deps.dispatcher = [](const WidgetSpec&, const FetchContext&) -> WidgetPayload {
        throw std::runtime_error("offline");
    };
    deps.tickInterval = std::chrono::hours(1);

    DashboardViewController controller(std::make_unique<DashboardStoreAdapter>(std::move(deps)));
    controller.windowState = [] { return std::optional(Visibility::WindowState{}); };
    controller.view()->resize(1320, 900);
    controller.view()->show();
    controller.rebuild();

    EXPECT_NE(controller.tileView(kept.id), nullptr);
    EXPECT_EQ(controller.tileView(broken.id), nullptr);
    auto* banner = qobject_cast<FileNoticeBanner*>(controller.fileNoticeBanner());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisibleTo(controller.view()));
    const QStringList backups = QDir(home.dataDir()).entryList({"dashboard-backup-*.json"});
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(banner->text().startsWith(QStringLiteral("One widget couldn't be read")));
    EXPECT_TRUE(banner->text().contains(backups[0])) << banner->text().toStdString();
    // The whole text fits beside the button at the narrow window's width.
    banner->resize(1040 - 52, banner->heightForWidth(1040 - 52));
    EXPECT_LE(banner->textRect(banner->width()).right(),
              banner->dismissButton()->geometry().left());
    EXPECT_GE(banner->height(), banner->textRect(banner->width()).bottom());

    controller.rebuild();
    ASSERT_NE(controller.fileNoticeBanner(), nullptr);
    banner = qobject_cast<FileNoticeBanner*>(controller.fileNoticeBanner());
    banner->dismissButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.fileNoticeBanner(), nullptr);
    controller.rebuild();
    EXPECT_EQ(controller.fileNoticeBanner(), nullptr);
}

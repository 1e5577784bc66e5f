#include "../store/StoreTestSupport.h"

#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "look/ShortTime.h"
#include "look/TileView.h"
#include "store/PayloadCache.h"

using namespace storetest;

namespace {

// The app after a restart: the board and its cached data on disk, every service down.
class CachedTileAge : public StoreFixture {
protected:
    std::unique_ptr<DashboardViewController> controller;
    std::optional<Visibility::WindowState> window = Visibility::WindowState{};

    void writeCache(const QUuid& id, const QDateTime& savedAt, WidgetPayload payload)
    {
        PayloadCacheFile::Entries entries;
        entries.emplace(json::uuidText(id), PayloadCacheEntry{savedAt, std::move(payload)});
        writeFile(QStringLiteral("cache.json"), PayloadCacheFile::encode(entries));
    }

    void open()
    {
        makeStore();
        controller = std::make_unique<DashboardViewController>(
            std::make_unique<DashboardStoreAdapter>(std::move(store)));
        controller->windowState = [this] { return window; };
        controller->brenitStorage = {[] { return QString(); }, [](const QString&) {},
                                     [](const QString&) { return std::optional<QString>(); },
                                     [](const QString&, const QString&) {}};
        controller->view()->resize(1320, 900);
        controller->view()->show();
        controller->rebuild();
    }

    ~CachedTileAge() override { controller.reset(); }
};

} // namespace

// Data fetched at 23:54 and shown again after a restart with the server down: the tile says
// 23:54, not the moment the cached data was read or shown, and carries the stale mark and
// the failure once the refresh has failed; the failed retries move neither.
TEST_F(CachedTileAge, TheCachedWeatherTileSaysWhenItsDataWasFetchedAndThatItIsStale)
{
    const QDateTime fetched = QDateTime(QDate(2026, 3, 1), QTime(23, 54), QTimeZone::utc());
    clock = fetched.addSecs(12 * 60);
    const WidgetSpec weather = widget(WidgetKind::weather);
    writeCollection(collection({board("Home", {weather})}));
    // The snapshot's own stamp is when its bytes were last read, as a service that re-reads a
    // stored answer gives it; only the store knows when the data was fetched.
    writeCache(weather.id, fetched, WidgetPayload{weatherAt(12, clock)});
    dispatcher->respond = [](const WidgetSpec&) -> WidgetPayload { throw ServiceError::empty(); };
    open();
    const QString expected =
        QStringLiteral("Updated ") + ShortTime::text(fetched.toLocalTime().time());

    for (int retry = 0; retry < 3; ++retry) {
        controller->store().loadNow(weather);
        ASSERT_TRUE(waitFor([&] { return controller->store().state(weather.id).failedState(); }));
        TileView* tile = controller->tileView(weather.id);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->trailingText().toStdString(), expected.toStdString()) << retry;
        EXPECT_TRUE(tile->staleBadgeText().startsWith(QStringLiteral("STALE "))) << retry;
        // The badge says why the data is not newer.
        EXPECT_TRUE(
            tile->staleBadgeToolTip().endsWith(QStringLiteral("\nNo data available right now.")))
            << tile->staleBadgeToolTip().toStdString();
        advance(60);
    }
}

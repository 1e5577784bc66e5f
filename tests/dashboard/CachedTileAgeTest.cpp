#include "../store/StoreTestSupport.h"

#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "look/ShortTime.h"
#include "look/TileView.h"
#include "store/PayloadCache.h"

#include "UiEvents.h"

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

// Radar data cached ten minutes ago, past the point where it counts as stale: the tile
// starts with the stale mark, and the first load that succeeds takes it away, from the tile's
// state and from the screen.
TEST_F(CachedTileAge, TheStaleMarkGoesWithTheLoadThatSucceeds)
{
    const WidgetSpec overhead = widget(WidgetKind::overhead);
    writeCollection(collection({board("Home", {overhead})}));
    OverheadSnapshot cached;
    cached.placeName = QStringLiteral("Oslo");
    cached.rangeNM = 25;
    cached.updated = clock.addSecs(-600);
    writeCache(overhead.id, clock.addSecs(-600), WidgetPayload{cached});
    dispatcher->hold();
    dispatcher->respond = [&](const WidgetSpec&) -> WidgetPayload {
        OverheadSnapshot fresh = cached;
        fresh.updated = clock;
        return {fresh};
    };
    open();
    TileView* tile = controller->tileView(overhead.id);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->staleBadgeText().startsWith(QStringLiteral("STALE ")))
        << tile->staleBadgeText().toStdString();
    const std::optional<QRectF> badge = tile->currentLayout().badge;
    ASSERT_TRUE(badge);

    // The scheduler's ticks, once the board has told the store what is in sight.
    ASSERT_TRUE(waitFor([&] {
        controller->store().tick();
        return dispatcher->calls() == 1;
    }));
    QCoreApplication::processEvents();
    UiEvents::PaintCounter paints(tile);
    dispatcher->releaseAll();
    ASSERT_TRUE(waitFor([&] { return controller->store().lastUpdated(overhead.id) == clock; }));
    EXPECT_EQ(controller->store().staleSince(overhead.id), std::nullopt);
    ASSERT_EQ(controller->tileView(overhead.id), tile); // the same tile, new data in place
    EXPECT_EQ(tile->staleBadgeText().toStdString(), "");
    ASSERT_TRUE(waitFor([&] { return !paints.painted.isEmpty(); }));
    EXPECT_TRUE(QRegion(badge->toAlignedRect()).subtracted(paints.painted).isEmpty());
}

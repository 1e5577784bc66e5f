// Feeds that answer with a document that breaks off, through the real news services against
// the loopback server and the tiles the window builds: the finished items show when nothing
// else is there, a list shown before stays, and a server that answered is never "Offline".
#include "../store/StoreTestSupport.h"

#include "FixtureServer.h"
#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "look/TileView.h"
#include "store/FetchDispatcher.h"
#include "store/PayloadCache.h"
#include "tiles/ErrorTile.h"
#include "tiles/NewsTile.h"

#include <QJsonObject>

using namespace storetest;

namespace {

class CutOffFeed : public StoreFixture {
protected:
    FixtureServer server;
    std::unique_ptr<DashboardViewController> controller;

    CutOffFeed()
    {
        FixtureServer::Response cut;
        cut.body = FixtureServer::fixture("news/truncated.xml").toStdString();
        cut.contentType = "application/rss+xml";
        server.route("/cut", cut);
        // The news wire's design outlets: one breaks off, the others are gone.
        server.route("/dezeen/feed/", cut);
        home.setHosts(QJsonObject{{"newsDezeen", server.baseUrl() + "/dezeen"},
                                  {"newsCreativeBoom", server.baseUrl() + "/gone"},
                                  {"newsDesignMilk", server.baseUrl() + "/gone"},
                                  {"newsColossal", server.baseUrl() + "/gone"}});
        dispatcher->respond = [](const WidgetSpec& spec) {
            return FetchDispatcher::fetch(spec, FetchContext{});
        };
    }

    ~CutOffFeed() override { controller.reset(); }

    void writeCache(const QUuid& id, WidgetPayload payload)
    {
        PayloadCacheFile::Entries entries;
        entries.emplace(json::uuidText(id), PayloadCacheEntry{clock, std::move(payload)});
        writeFile(QStringLiteral("cache.json"), PayloadCacheFile::encode(entries));
    }

    // The window on the board of one widget, once its first load has ended.
    TileView* openAndLoad(const WidgetSpec& spec)
    {
        writeCollection(collection({board("Home", {spec})}));
        makeStore();
        controller = std::make_unique<DashboardViewController>(
            std::make_unique<DashboardStoreAdapter>(std::move(store)));
        controller->windowState = [] { return std::optional(Visibility::WindowState{}); };
        controller->view()->resize(1320, 900);
        controller->view()->show();
        controller->rebuild();
        controller->store().loadNow(spec);
        // Every load here fails in the end: none brings the whole feed.
        EXPECT_TRUE(waitFor(
            [&] { return controller->store().state(spec.id).failedState() != nullptr; }, 10000));
        QCoreApplication::processEvents();
        return controller->tileView(spec.id);
    }

    std::vector<QString> shownTitles(const QUuid& id) const
    {
        std::vector<QString> titles;
        const WidgetPayload* payload = controller->store().payload(id);
        if (!payload)
            return titles;
        std::visit(
            [&](const auto& value) {
                if constexpr (requires { value.failure; })
                    for (const NewsItem& item : value.items)
                        titles.push_back(item.title);
            },
            payload->value);
        return titles;
    }
};

WidgetConfig feedConfig(const QString& url)
{
    WidgetConfig config;
    config.feeds =
        std::vector<WidgetConfig::Feed>{{QUuid::createUuid(), QStringLiteral("Wire"), url}};
    return config;
}

NewsItem story(const QString& title)
{
    NewsItem item;
    item.id = QUuid::createUuid();
    item.title = title;
    item.source = QStringLiteral("Wire");
    item.link = QUrl(QStringLiteral("https://wire.example/") + title.toLower());
    return item;
}

} // namespace

// Headlines, Hacker News on a feed of its own and the news wire, with nothing cached: the two
// stories the document finished before it broke off, on the kind's own tile.
TEST_F(CutOffFeed, WithNothingCachedTheFinishedItemsShow)
{
    WidgetConfig wire;
    wire.newsTicker = NewsTickerConfig{};
    wire.newsTicker->channel = NewsChannel::design;
    const std::vector<WidgetSpec> widgets{
        widget(WidgetKind::news, feedConfig(server.url("/cut"))),
        widget(WidgetKind::pulse, feedConfig(server.url("/cut"))),
        widget(WidgetKind::newsTicker, wire),
    };
    for (const WidgetSpec& spec : widgets) {
        SCOPED_TRACE(spec.kind.rawValue().toStdString());
        TileView* tile = openAndLoad(spec);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(qobject_cast<ErrorTile*>(tile), nullptr);
        EXPECT_NE(tile->trailingText(), QStringLiteral("Offline"));
        EXPECT_EQ(shownTitles(spec.id), (std::vector<QString>{"One", "Two"}));
        if (const auto* news = qobject_cast<NewsTile*>(tile)) {
            ASSERT_EQ(news->rows().size(), 2u);
            EXPECT_EQ(news->rows()[0]->item().title, QStringLiteral("One"));
            EXPECT_EQ(news->rows()[1]->item().title, QStringLiteral("Two"));
        } else {
            EXPECT_NE(spec.kind, WidgetKind::news);
        }
        // Not the whole feed: it is asked for again soon, and not kept for the next start.
        EXPECT_TRUE(controller->store().state(spec.id).failedState());
        EXPECT_FALSE(fileBytes(QStringLiteral("cache.json")).contains("\"One\""));
        controller.reset();
    }
}

// A list shown before (here from the cache) stays, marked stale with the reason.
TEST_F(CutOffFeed, AListShownBeforeStays)
{
    const WidgetSpec spec = widget(WidgetKind::news, feedConfig(server.url("/cut")));
    writeCache(spec.id,
               WidgetPayload{Headlines{{story("Earlier"), story("Kept"), story("Three")}}});
    TileView* tile = openAndLoad(spec);
    auto* news = qobject_cast<NewsTile*>(tile);
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(shownTitles(spec.id), (std::vector<QString>{"Earlier", "Kept", "Three"}));
    ASSERT_EQ(news->rows().size(), 3u);
    EXPECT_EQ(news->rows()[0]->item().title, QStringLiteral("Earlier"));
    EXPECT_TRUE(tile->staleBadgeText().startsWith(QStringLiteral("STALE ")));
    EXPECT_TRUE(tile->staleBadgeToolTip().endsWith(QStringLiteral("\nCouldn't read the response.")))
        << tile->staleBadgeToolTip().toStdString();
}

// Without anything to show, the error tile says "Offline" only when no server could be
// reached; a server that answered, whatever it answered, is "Unavailable".
TEST_F(CutOffFeed, OnlyAServerThatCannotBeReachedIsOffline)
{
    FixtureServer::Response early;
    early.body = "<?xml version=\"1.0\"?><rss><channel><item><title>Never finished</title>";
    early.contentType = "application/rss+xml";
    server.route("/early", early);
    FixtureServer::Response page;
    page.body = "<html><body>Not a feed</body></html>";
    page.contentType = "text/html";
    server.route("/page", page);
    FixtureServer::Response gone;
    gone.status = 404;
    server.route("/gone", gone);
    FixtureServer::Response stopped = page;
    stopped.truncate = true; // the answer's head, then the connection closes
    server.route("/stopped", stopped);

    const struct {
        const char* name;
        QString url;
        const char* trailing;
        const char* message;
    } cases[] = {
        {"broken off before its first item", server.url("/early"), "Unavailable",
         "Couldn't read the response."},
        {"a page that is no feed", server.url("/page"), "Unavailable",
         "No data available right now."},
        {"404", server.url("/gone"), "Unavailable", "No data available right now."},
        {"a connection closed halfway through the answer", server.url("/stopped"), "Unavailable",
         "The connection closed before the whole answer arrived."},
        {"nothing listens", QStringLiteral("http://127.0.0.1:1/feed"), "Offline", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WidgetSpec spec = widget(WidgetKind::news, feedConfig(c.url));
        auto* error = qobject_cast<ErrorTile*>(openAndLoad(spec));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->trailingText(), QString::fromLatin1(c.trailing));
        if (c.message) {
            EXPECT_EQ(error->messageLabel().text,
                      ErrorTile::messageText(QStringLiteral("Headlines"), c.message));
        }
        controller.reset();
    }
}

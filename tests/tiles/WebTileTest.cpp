#include "TileTesting.h"

#include "BoardWidths.h"
#include "FixtureServer.h"
#include "RenderHelper.h"
#include "ScrolledHost.h"
#include "TempHome.h"
#include "WebEngineSandbox.h"
#include "look/ChromeButton.h"
#include "tiles/WebTile.h"
#include "web/WebEngineModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace TileTesting;

namespace {

WebConfig web(const QString& url, qint64 reload = 0, bool cookies = false, double zoom = 1.0)
{
    WebConfig config;
    config.url = url;
    config.reloadSeconds = reload;
    config.rememberCookies = cookies;
    config.zoom = zoom;
    return config;
}

// The engine's own profile behind a tile's page.
QWebEngineProfile* profileOf(const WebTile& tile)
{
    auto* view = qobject_cast<QWebEngineView*>(tile.webView());
    return view ? view->page()->profile() : nullptr;
}

// Runs the event loop until the condition holds or a few seconds have passed.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class WebTileTest : public ::testing::Test {
protected:
    TempHome home;
    Appearance appearance{false, 0};
};

} // namespace

TEST_F(WebTileTest, TrailingTextIsTheHostWithoutWww)
{
    const struct {
        QString url, expected;
    } cases[] = {
        {"https://www.example.com/news", "example.com"},
        {"  http://news.www.example.com  ", "news.example.com"},
        {"https://WWW.EXAMPLE.COM", "WWW.EXAMPLE.COM"},
        {"HTTPS://Example.org:8443/a", "Example.org"},
        {"", "Not configured"},
        {"ftp://www.example.com", "Not configured"},
        {"example.com", "Not configured"},
        {"http:relative", "Not configured"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebTile::hostText(web(c.url)), c.expected) << c.url.toStdString();
}

TEST_F(WebTileTest, ReloadIsHeldBetweenThirtySecondsAndAnHour)
{
    const struct {
        qint64 seconds;
        std::optional<int> interval;
    } cases[] = {{0, std::nullopt}, {-5, std::nullopt}, {1, 30},      {10, 30},
                 {30, 30},          {45, 45},           {3600, 3600}, {5000, 3600}};
    for (const auto& c : cases)
        EXPECT_EQ(WebTile::reloadInterval(c.seconds), c.interval) << c.seconds;

    EXPECT_EQ(WebTile::pageZoom(0.25), 0.5);
    EXPECT_EQ(WebTile::pageZoom(3), 2);
    EXPECT_EQ(WebTile::pageZoom(1.25), 1.25);
}

TEST_F(WebTileTest, OnlyWebNavigationsAreAccepted)
{
    const struct {
        QString url;
        bool mainFrame, accepted;
    } cases[] = {
        {"https://example.com/", true, true},
        {"HTTP://example.com/", true, true},
        {"file:///etc/passwd", true, false},
        {"file:///etc/passwd", false, false},
        {"mailto:me@example.com", true, false},
        {"javascript:alert(1)", true, false},
        {"vantobel-custom:open", true, false},
        {"about:blank", true, false},
        {"about:blank", false, true},
        {"data:text/html,hi", false, true},
        {"blob:https://example.com/1234", false, true},
        {"ftp://example.com/", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebTile::acceptsNavigation(QUrl(c.url), c.mainFrame), c.accepted)
            << c.url.toStdString() << (c.mainFrame ? " main" : " frame");
}

TEST_F(WebTileTest, WithoutAWebAddressItAsksForOne)
{
    for (const QString& url :
         {QString(), QStringLiteral("ftp://example.org/file"), QStringLiteral("not a url")}) {
        WebTile tile(web(url));
        EXPECT_FALSE(tile.isConfigured());
        EXPECT_EQ(tile.webView(), nullptr);
        EXPECT_EQ(tile.reloadTimer(), nullptr);
        EXPECT_EQ(tile.trailingText(), QStringLiteral("Not configured"));
        EXPECT_EQ(tile.messageLabel().text, QStringLiteral("Web panel"));
        EXPECT_EQ(tile.detailLabel().text, QStringLiteral("Set a URL in widget settings."));
        EXPECT_EQ(tile.configureButton()->title(), QStringLiteral("Set URL"));
        EXPECT_FALSE(tile.configureButton()->isHidden());
    }

    WebTile tile(web(QStringLiteral("ftp://example.org")));
    layOut(&tile, QSize(360, int(tile.fixedHeight())));
    const QPointF middle = QRectF(tile.configureButton()->rect()).center();
    click(tile.configureButton(), middle); // no callback: nothing happens
    int opened = 0;
    tile.onOpenSettings = [&] { ++opened; };
    click(tile.configureButton(), middle);
    EXPECT_EQ(opened, 1);

    WebConfig blank = web(QString());
    blank.title = QStringLiteral("   ");
    EXPECT_EQ(WebTile(blank).title(), QStringLiteral("Web"));
}

TEST_F(WebTileTest, PlaceholderIsCentredButNeverStartsAboveTheContent)
{
    const WebTile tile(web(QString()));
    const auto low = tile.placeholderLayout(QRectF(18, 44, 300, 80));
    EXPECT_EQ(low.message.top(), 44);
    EXPECT_EQ(low.detail.top(), 68);
    EXPECT_EQ(low.button.top(), 96);
    EXPECT_EQ(low.button.height(), 28);
    EXPECT_EQ(low.button.width(), tile.configureButton()->sizeHint().width());
    EXPECT_EQ(tile.placeholderLayout(QRectF(18, 44, 300, 200)).message.top(), 94);
    EXPECT_EQ(WebTile::errorRect(QRectF(18, 44, 300, 200)), QRectF(18, 44, 300, 38));
}

TEST_F(WebTileTest, ProfilesTimerAndZoomOfAConfiguredTile)
{
    FixtureServer server;
    FixtureServer::Response page;
    page.body = "<html><body>Hi</body></html>";
    page.contentType = "text/html";
    server.route("/page", page);
    WebTile forgetful(web(server.url("/page"), 45, false, 3));
    ASSERT_TRUE(forgetful.isConfigured());
    // Nothing of the page exists before the tile is seen.
    EXPECT_EQ(forgetful.page(), nullptr);
    EXPECT_EQ(forgetful.container(), nullptr);
    EXPECT_EQ(forgetful.reloadTimer(), nullptr);
    forgetful.loadPage();
    ASSERT_NE(profileOf(forgetful), nullptr);
    EXPECT_TRUE(profileOf(forgetful)->isOffTheRecord());
    ASSERT_NE(forgetful.reloadTimer(), nullptr);
    EXPECT_EQ(forgetful.reloadTimer()->interval(), 45000);
    EXPECT_FALSE(forgetful.reloadTimer()->isActive()); // not before the tile is seen
    EXPECT_EQ(forgetful.page()->zoomFactor(), 2);
    EXPECT_TRUE(forgetful.configureButton()->isHidden());
    EXPECT_TRUE(TileInteractive::isInteractive(forgetful.container()));

    // Each forgetful tile has its own private profile; remembering tiles share one on disk.
    WebTile other(web(server.url("/page")));
    other.loadPage();
    EXPECT_NE(profileOf(other), profileOf(forgetful));
    EXPECT_EQ(other.reloadTimer(), nullptr);
    WebTile remembering(web(server.url("/page"), 0, true));
    WebTile alsoRemembering(web(server.url("/page"), 0, true));
    remembering.loadPage();
    alsoRemembering.loadPage();
    EXPECT_FALSE(profileOf(remembering)->isOffTheRecord());
    EXPECT_EQ(profileOf(remembering), profileOf(alsoRemembering));
    EXPECT_EQ(QDir(profileOf(remembering)->persistentStoragePath()),
              QDir(WebTile::persistentStorageFolder()));
    EXPECT_EQ(QDir(WebTile::persistentStorageFolder()),
              QDir(QDir(home.dataDir()).filePath(QStringLiteral("WebTile"))));

    layOut(&forgetful, QSize(360, int(forgetful.fixedHeight())));
    EXPECT_EQ(forgetful.container()->geometry(), forgetful.contentRect());
    EXPECT_EQ(forgetful.webView()->geometry(), forgetful.container()->rect());
    EXPECT_TRUE(waitFor([&] { return !server.requests("/page").empty(); }));
}

TEST_F(WebTileTest, ReloadTimerAndPageRunOnlyWhileTheTileCanBeSeen)
{
    FixtureServer server;
    FixtureServer::Response page;
    page.body = "<html><body>Hi</body></html>";
    page.contentType = "text/html";
    server.route("/page", page);
    auto* tile = new WebTile(web(server.url("/page"), 45, false));
    ScrolledHost host(tile, int(tile->fixedHeight()));
    ASSERT_TRUE(host.shown());
    const auto running = [&] { return tile->reloadTimer() && tile->reloadTimer()->isActive(); };
    QCoreApplication::processEvents();
    // Below the fold the tile has no page yet: nothing is loaded, nor the engine for it.
    EXPECT_EQ(tile->page(), nullptr);
    EXPECT_FALSE(running());
    host.scroll(true);
    EXPECT_TRUE(waitFor(running, 2000));
    ASSERT_NE(tile->page(), nullptr);
    EXPECT_TRUE(tile->page()->isPageVisible());
    EXPECT_TRUE(tile->webView()->isVisibleTo(tile));
    EXPECT_EQ(tile->container()->geometry(), tile->contentRect());
    EXPECT_TRUE(waitFor([&] { return !server.requests("/page").empty(); }));
    WebPage* const shown = tile->page();
    host.scroll(false);
    EXPECT_TRUE(waitFor([&] { return !running(); }, 2000));
    EXPECT_FALSE(tile->page()->isPageVisible());
    host.scroll(true);
    EXPECT_EQ(tile->page(), shown) << "built once";
}

TEST_F(WebTileTest, AFailedLoadShowsTheErrorStripOverThePage)
{
    QString url;
    {
        FixtureServer gone; // a loopback port nobody listens on any more
        url = gone.url("/nothing");
    }
    writePngs(
        QStringLiteral("web-error"), 360,
        [url] {
            auto tile = std::make_unique<WebTile>(web(url));
            tile->loadPage();
            layOut(tile.get(), QSize(360, int(tile->fixedHeight())));
            EXPECT_TRUE(waitFor([&] { return tile->errorLabel()->isVisibleTo(tile.get()); }));
            return tile;
        },
        [](TileView& view, const QString& context) {
            auto& tile = static_cast<WebTile&>(view);
            EXPECT_TRUE(
                tile.errorLabel()->text().startsWith(QStringLiteral("Couldn't load this page. ")))
                << context.toStdString() << ": " << tile.errorLabel()->text().toStdString();
            const QRect content = tile.contentRect();
            EXPECT_EQ(tile.errorLabel()->geometry(),
                      QRect(content.left(), content.top(), content.width(), 38));
            EXPECT_NE(tile.webView(), nullptr); // the page stays, out of sight
            EXPECT_FALSE(tile.webView()->isVisibleTo(&tile));
            // Under the strip the card shows, never a white sheet in the dark.
            const QImage card = renderCard(&tile, 360);
            EXPECT_LE(colourDistance(card.pixelColor(180, content.top() + 120),
                                     card.pixelColor(180, content.bottom() + 8)),
                      8)
                << context.toStdString();
        });
}

TEST_F(WebTileTest, TheErrorTextNamesTheSiteOrAddressTheEngineLeavesOut)
{
    struct Case {
        const char* address;
        const char* reason;
        const char* text;
    } cases[] = {
        {"https://status.example.org/", "is currently unable to handle this request.",
         "Couldn't load this page. status.example.org is currently unable to handle this "
         "request."},
        {"https://status.example.org/", " is currently unable to handle this request.",
         "Couldn't load this page. status.example.org is currently unable to handle this "
         "request."},
        {"https://status.example.org/", "The connection was refused.",
         "Couldn't load this page. The connection was refused."},
        {"https://status.example.org/", "", "Couldn't load this page."},
        // The engine's reason for a 404 is a template of its error page.
        {"https://status.example.org/gone?page=2",
         "No webpage was found for the web address: <strong jscontent=\"failedUrl\"></strong>",
         "Couldn't load this page. No webpage was found for the web address: "
         "https://status.example.org/gone?page=2"},
        {"https://status.example.org/gone", "No webpage was found for the web address:",
         "Couldn't load this page. No webpage was found for the web address: "
         "https://status.example.org/gone"},
        // A name and password in the address are never shown.
        {"https://reader:secret@status.example.org/feed",
         "No webpage was found for the web address: <strong jscontent=\"failedUrl\"></strong>",
         "Couldn't load this page. No webpage was found for the web address: "
         "https://status.example.org/feed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            WebTile::loadErrorText(QUrl(QString::fromUtf8(c.address)), QString::fromUtf8(c.reason)),
            QString::fromUtf8(c.text))
            << c.reason;
}

// A page that answers 404: the strip says which address found nothing, for the page the tile
// was sent to and for one a link inside it went to.
TEST_F(WebTileTest, AMissingPageNamesItsAddress)
{
    FixtureServer server;
    FixtureServer::Response missing;
    missing.status = 404;
    missing.body = "Not Found";
    missing.contentType = "text/plain";
    server.route("/missing", missing);
    server.route("/elsewhere", missing);
    FixtureServer::Response page;
    page.body = "<html><body><script>location.href = '/elsewhere?from=page';</script></body>"
                "</html>";
    page.contentType = "text/html";
    server.route("/page", page);

    const struct {
        const char* name;
        QString url;
        QString failed;
    } cases[] = {
        {"the configured page", server.url("/missing"), server.url("/missing")},
        {"a page it went to", server.url("/page"), server.url("/elsewhere?from=page")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebTile tile(web(c.url));
        tile.loadPage();
        layOut(&tile, QSize(520, int(tile.fixedHeight())));
        ASSERT_TRUE(waitFor([&] { return tile.errorLabel()->isVisibleTo(&tile); }));
        EXPECT_EQ(tile.errorLabel()->textFormat(), Qt::PlainText);
        const QString text = tile.errorLabel()->text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Couldn't load this page. ")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QLatin1Char(' ') + c.failed)) << text.toStdString();
    }
}

TEST_F(WebTileTest, PngsInLightAndDarkWithNothingClippedOrOverlapping)
{
    writePngs(
        QStringLiteral("web"), 360,
        [] { return std::make_unique<WebTile>(web(QStringLiteral("ftp://example.org"))); },
        [](TileView& view, const QString& context) {
            auto& tile = static_cast<WebTile&>(view);
            const PaintedText& message = tile.messageLabel();
            const PaintedText& detail = tile.detailLabel();
            expectInsideAndDisjoint(
                {{"message", inkRect(message.font, message.text, message.frame)},
                 {"detail", inkRect(detail.font, detail.text, detail.frame)},
                 {"button", tile.configureButton()->geometry()}},
                tile.contentRect(), Slack::pointEveryPart, context);
        });
}

// Without the web engine a configured tile says so in the whole of its content, at every
// width a board gives it, and keeps its header; nothing reaches for a page that isn't there.
TEST_F(WebTileTest, WithoutTheWebEngineTheTileSaysSo)
{
    const WebEngineModule::Loaded missing = WebEngineModule::loadFrom({});
    ASSERT_EQ(missing.engine, nullptr);
    const WebEngineModule::ScopedOverride noEngine(missing);
    for (const int width : BoardWidths::tileWidths()) {
        writePngs(
            QStringLiteral("web-no-engine-") + QString::number(width), width,
            [] {
                auto tile =
                    std::make_unique<WebTile>(web(QStringLiteral("https://www.example.com/"), 45));
                tile->loadPage();
                return tile;
            },
            [&](TileView& view, const QString& context) {
                auto& tile = static_cast<WebTile&>(view);
                const std::string where = context.toStdString() + " at " + std::to_string(width);
                EXPECT_TRUE(tile.isConfigured());
                EXPECT_EQ(tile.page(), nullptr);
                EXPECT_EQ(tile.webView(), nullptr);
                EXPECT_EQ(tile.reloadTimer(), nullptr);
                EXPECT_TRUE(tile.configureButton()->isHidden());
                EXPECT_EQ(tile.trailingText(), QStringLiteral("example.com"));
                QLabel* label = tile.errorLabel();
                EXPECT_EQ(label->text(), missing.error);
                EXPECT_TRUE(label->isVisibleTo(&tile)) << where;
                EXPECT_EQ(label->geometry(), tile.contentRect()) << where;
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << where;
            });
    }
    // Shown and hidden on a board, it has no page to tell.
    auto* tile = new WebTile(web(QStringLiteral("https://example.com/"), 45));
    ScrolledHost host(tile, int(tile->fixedHeight()));
    ASSERT_TRUE(host.shown());
    host.scroll(true);
    host.scroll(false);
    EXPECT_EQ(tile->page(), nullptr);
}

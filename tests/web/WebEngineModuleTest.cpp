#include "web/WebEngineModule.h"

#include "FixtureServer.h"
#include "TempHome.h"
#include "UiEvents.h"
#include "WebEngineSandbox.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString missingText =
    QStringLiteral("Web pages can't be shown: the web engine module is missing.");
const QString brokenText =
    QStringLiteral("Web pages can't be shown: the web engine module couldn't be loaded.");

} // namespace

// The module is found where the build put it; folders without it, or with a file of that name
// that is no module, give a short reason instead of an engine.
TEST(WebEngineModuleSearchTest, FindsTheModuleOrSaysWhyNot)
{
    QTemporaryDir empty;
    QTemporaryDir bogus;
    {
        QFile file(QDir(bogus.path()).filePath(QString::fromLatin1(WebEngineModule::fileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a module");
    }
    const struct {
        const char* name;
        QStringList folders;
        QString error;
    } cases[] = {
        {"nowhere to look", {}, missingText},
        {"an empty folder", {empty.path()}, missingText},
        {"a folder that does not exist", {empty.path() + QStringLiteral("/gone")}, missingText},
        {"a file that is no module", {bogus.path()}, brokenText},
    };
    for (const auto& c : cases) {
        const WebEngineModule::Loaded loaded = WebEngineModule::loadFrom(c.folders);
        EXPECT_EQ(loaded.engine, nullptr) << c.name;
        EXPECT_EQ(loaded.error, c.error) << c.name;
    }

    // The first folder that holds it wins, past one that does not.
    const WebEngineModule::Loaded found =
        WebEngineModule::loadFrom(QStringList{empty.path()} + WebEngineModule::searchFolders());
    ASSERT_NE(found.engine, nullptr) << found.error.toStdString();
    EXPECT_TRUE(found.error.isEmpty());

    const WebEngineModule::Loaded& shared = WebEngineModule::shared();
    EXPECT_EQ(shared.engine, found.engine);
    EXPECT_EQ(&WebEngineModule::shared(), &shared) << "loaded once";
    {
        const WebEngineModule::ScopedOverride none({nullptr, missingText});
        EXPECT_EQ(WebEngineModule::shared().engine, nullptr);
    }
    EXPECT_EQ(WebEngineModule::shared().engine, found.engine);
}

// A page of the module asks its rules before each navigation and ends every load it starts
// exactly once; once its view is gone it calls nobody back.
TEST(WebEngineModuleTest, APageAsksItsRulesAndEndsEveryLoadOnce)
{
    TempHome home;
    FixtureServer server;
    FixtureServer::Response page;
    page.body = "<html><body>Hi</body></html>";
    page.contentType = "text/html";
    server.route("/page", page);
    server.route("/refused", page);

    WebEngine* engine = WebEngineModule::shared().engine;
    ASSERT_NE(engine, nullptr) << WebEngineModule::shared().error.toStdString();

    struct Record {
        std::vector<QUrl> asked;
        int started = 0;
        std::vector<std::pair<WebLoadResult, QString>> ended;
    };
    auto record = std::make_shared<Record>();
    WebPageOptions options;
    options.acceptNavigation = [record](const QUrl& url, WebNavigation, bool isMainFrame) {
        if (isMainFrame)
            record->asked.push_back(url);
        return !url.path().endsWith(QLatin1String("/refused"));
    };
    options.loadStarted = [record] { ++record->started; };
    options.loadFinished = [record](WebLoadResult result, const QString& error) {
        record->ended.emplace_back(result, error);
    };

    auto parent = std::make_unique<QWidget>();
    WebPage* web = engine->createPage(parent.get(), options);
    ASSERT_NE(web, nullptr);
    QPointer<QWidget> view = web->widget();
    EXPECT_EQ(view->parentWidget(), parent.get());

    web->load(QUrl(server.url("/page")));
    ASSERT_TRUE(UiEvents::waitFor([&] { return !record->ended.empty(); }, 15000));
    EXPECT_EQ(record->ended.front().first, WebLoadResult::succeeded);
    EXPECT_EQ(record->started, 1);
    ASSERT_FALSE(record->asked.empty());
    EXPECT_EQ(record->asked.front(), QUrl(server.url("/page")));

    // A refused navigation never reaches the server.
    web->load(QUrl(server.url("/refused")));
    ASSERT_TRUE(UiEvents::waitFor(
        [&] { return record->asked.back() == QUrl(server.url("/refused")); }, 15000));
    UiEvents::waitFor([&] { return int(record->ended.size()) == record->started; }, 2000);
    EXPECT_TRUE(server.requests("/refused").empty());
    EXPECT_EQ(int(record->ended.size()), record->started);

    // A port nobody listens on fails with the engine's reason.
    QString gone;
    {
        FixtureServer closed;
        gone = closed.url("/nothing");
    }
    const size_t before = record->ended.size();
    web->load(QUrl(gone));
    ASSERT_TRUE(UiEvents::waitFor([&] { return record->ended.size() > before; }, 15000));
    EXPECT_EQ(record->ended.back().first, WebLoadResult::failed);
    EXPECT_FALSE(record->ended.back().second.isEmpty());

    web->setZoomFactor(1.5);
    EXPECT_EQ(web->zoomFactor(), 1.5);
    web->setPageVisible(false);
    EXPECT_FALSE(web->isPageVisible());

    // Gone in the middle of a load: nothing is called back after.
    web->load(QUrl(server.url("/page")));
    const size_t asked = record->asked.size();
    const int started = record->started;
    const size_t ended = record->ended.size();
    parent.reset();
    EXPECT_TRUE(view.isNull());
    UiEvents::waitFor([] { return false; }, 200);
    EXPECT_EQ(record->asked.size(), asked);
    EXPECT_EQ(record->started, started);
    EXPECT_EQ(record->ended.size(), ended);
}

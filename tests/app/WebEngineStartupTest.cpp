#include "app/WebEngineStartup.h"

#include "model/Dashboard.h"
#include "model/JsonCoder.h"

#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

DashboardSection section(std::initializer_list<WidgetKind> kinds)
{
    DashboardSection result{QUuid::createUuid(), QStringLiteral("Section"), {}};
    for (const WidgetKind kind : kinds)
        result.widgets.push_back({QUuid::createUuid(), kind, 4, std::nullopt});
    return result;
}

DashboardBoard board(std::vector<DashboardSection> sections)
{
    DashboardBoard result{QUuid::createUuid(), QStringLiteral("Board"), {}, BoardKind::grid, {}};
    result.layout.sections = std::move(sections);
    return result;
}

QByteArray collection(std::vector<DashboardBoard> boards)
{
    const QUuid active = boards.empty() ? QUuid() : boards.front().id;
    return DashboardDocument::fileBytes({std::move(boards), active, 2});
}

} // namespace

// The web engine is set up for OpenGL only when some board, shown or not, holds a web tile;
// a file that cannot be read holds none.
TEST(WebEngineStartupTest, FindsAWebTileOnAnyBoard)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        bool holdsWeb;
    };
    DashboardLayout bareWithWeb;
    bareWithWeb.sections.push_back(section({WidgetKind::clock, WidgetKind::web}));
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"empty file", QByteArray(), false},
        {"not JSON", QByteArray("{\"boards\": ["), false},
        {"no web tile",
         collection({board({section({WidgetKind::clock, WidgetKind::weather})}),
                     board({section({WidgetKind::links})})}),
         false},
        {"web tile on the active board",
         collection({board({section({WidgetKind::clock}), section({WidgetKind::web})})}), true},
        {"web tile on a board not shown",
         collection({board({section({WidgetKind::clock})}),
                     board({section({WidgetKind::news, WidgetKind::web})})}),
         true},
        {"earliest form, a bare layout", json::encodeBytes(bareWithWeb), true},
    };
    for (const Case& c : cases) {
        const TempHome home;
        const QString path = QDir(home.root()).filePath(QStringLiteral("dashboard.json"));
        if (c.file)
            home.writeFile(QStringLiteral("dashboard.json"), *c.file);
        EXPECT_EQ(WebEngineStartup::dashboardHoldsWebTile(path), c.holdsWeb) << c.name;
    }
}

// The user's dashboard file is the one in the data folder.
TEST(WebEngineStartupTest, LooksInTheDataFolder)
{
    const TempHome home;
    EXPECT_EQ(WebEngineStartup::dashboardPath(),
              QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
}

// The web engine is mapped into the running application only when a board holds a web tile:
// a run without one never loads it, nor does the executable link it.
TEST(WebEngineStartupTest, TheEngineIsMappedOnlyWithAWebTile)
{
    const struct {
        const char* name;
        WidgetKind kind;
        bool mapped;
    } cases[] = {{"no web tile", WidgetKind::clock, false}, {"a web tile", WidgetKind::web, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        home.writeFile(QStringLiteral("data/dashboard.json"),
                       collection({board({section({WidgetKind::clock, c.kind})})}));
        ASSERT_EQ(WebEngineStartup::dashboardHoldsWebTile(WebEngineStartup::dashboardPath()),
                  c.mapped);
        const QString snapshot = home.root() + QStringLiteral("/app.png");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PLAXA_SNAPSHOT"), snapshot);
        environment.insert(QStringLiteral("VANTOBEL_SNAPSHOT_DELAY_MS"), QStringLiteral("300"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // QtWebEngine's own objects trip one check of the address sanitizer (see the tests'
        // build file); the application under test inherits the suite's options otherwise.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":new_delete_type_mismatch=0"));
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(VANTOBEL_BINARY), {});
        ASSERT_TRUE(app.waitForStarted());
        const QString maps = QStringLiteral("/proc/%1/maps").arg(app.processId());
        bool engine = false;
        bool read = false;
        while (!app.waitForFinished(20)) {
            QFile file(maps);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray lines = file.readAll();
            read = read || !lines.isEmpty();
            engine = engine || lines.contains("libQt6WebEngineCore");
        }
        EXPECT_TRUE(read);
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_TRUE(QFileInfo::exists(snapshot));
        EXPECT_EQ(engine, c.mapped);
    }
}

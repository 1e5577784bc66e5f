#include "app/WebEngineStartup.h"

#include "model/Dashboard.h"
#include "model/JsonCoder.h"

#include "TempHome.h"

#include <QDir>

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

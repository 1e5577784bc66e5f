#include "model/Dashboard.h"

#include "TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

namespace {

WidgetSpec widget(WidgetKind kind)
{
    WidgetSpec spec{QUuid::createUuid(), kind, 4, std::nullopt};
    if (kind == WidgetKind::web) {
        WidgetConfig config;
        WebConfig page;
        page.url = QStringLiteral("http://127.0.0.1:9/"); // the discard port: nothing answers
        config.web = page;
        spec.config = config;
    }
    return spec;
}

QByteArray collection(const std::vector<WidgetKind>& kinds)
{
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Board"), {}, BoardKind::grid, {}};
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Section"), {}};
    for (const WidgetKind kind : kinds)
        section.widgets.push_back(widget(kind));
    board.layout.sections.push_back(std::move(section));
    return DashboardDocument::fileBytes({{board}, board.id, 2});
}

} // namespace

// The web engine is mapped into the running application only once a web tile is in sight: a
// board without one never loads it (nor does the executable link it), and neither does a
// board whose web tile lies far below the fold.
TEST(WebEngineStartupTest, TheEngineIsMappedOnlyForAWebTileInSight)
{
    const std::vector<WidgetKind> clocks(60, WidgetKind::clock);
    std::vector<WidgetKind> below = clocks;
    below.push_back(WidgetKind::web);
    const struct {
        const char* name;
        std::vector<WidgetKind> kinds;
        bool mapped;
    } cases[] = {
        {"no web tile", {WidgetKind::clock, WidgetKind::clock}, false},
        {"a web tile in sight", {WidgetKind::clock, WidgetKind::web}, true},
        {"a web tile below the fold", below, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempHome home;
        home.writeFile(QStringLiteral("data/dashboard.json"), collection(c.kinds));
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
        bool quick = false;
        bool read = false;
        while (!app.waitForFinished(20)) {
            QFile file(maps);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray lines = file.readAll();
            read = read || !lines.isEmpty();
            engine = engine || lines.contains("libQt6WebEngineCore");
            quick = quick || lines.contains("libQt6Quick.so");
        }
        EXPECT_TRUE(read);
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_TRUE(QFileInfo::exists(snapshot));
        EXPECT_EQ(engine, c.mapped);
        // Qt Quick comes only with the engine, which draws with it.
        EXPECT_EQ(quick, c.mapped);
    }
}

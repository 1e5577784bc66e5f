// British readers read Celsius, millimetres and miles per hour: the window of a session whose
// environment names British measurements (beside American English, as a desktop may set them),
// on the real store and services against the loopback server, asks for those units and draws
// them in the header, the forecast and the year grid.
#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "header/StatusStripView.h"
#include "kinds/CoreKinds.h"
#include "model/Dashboard.h"
#include "platform/HeaderStatusSettings.h"
#include "tiles/ForecastWeatherTile.h"
#include "tiles/WeatherStatChipView.h"
#include "widgets/weathermaps/YearPlaxaTile.h"

#include "FixtureServer.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

#include <map>

#include <gtest/gtest.h>

namespace {

using Request = FixtureServer::Request;

// Set in the environment of the test's own run in a child process.
constexpr char childFlag[] = "VANTOBEL_TEST_BRITISH_SESSION";

// The app reads its locale from the environment once, as it starts; so the test runs again in
// a process started with a British measurement system. True in that process.
bool inBritishSession()
{
    if (qEnvironmentVariableIsSet(childFlag))
        return true;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LC_ALL"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LC_MEASUREMENT"), QStringLiteral("en_GB.UTF-8"));
    environment.insert(QString::fromLatin1(childFlag), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString test = QString::fromLatin1(
        ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + test + QStringLiteral(".*")});
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    return false;
}

// The unit parameters of a request, by name.
std::map<std::string, std::string> unitParams(const Request& request)
{
    std::map<std::string, std::string> units;
    for (const auto& [name, value] : request.params)
        if (name.ends_with("_unit"))
            units.emplace(name, value);
    return units;
}

std::vector<Request> requestsTo(const FixtureServer& server, const std::string& path)
{
    std::vector<Request> out;
    for (const Request& r : server.requests())
        if (r.path == path)
            out.push_back(r);
    return out;
}

TEST(BritishUnits, TheHeaderTheForecastAndTheYearGridAskForAndDrawCelsius)
{
    if (!inBritishSession())
        return;
    ASSERT_EQ(QLocale().measurementSystem(), QLocale::ImperialUKSystem)
        << "the session's locale does not come from its environment";
    TempHome home;
    FixtureServer server;
    home.setHosts(QJsonObject{{"openMeteoForecast", server.baseUrl()},
                              {"openMeteoArchive", server.baseUrl()},
                              {"openMeteoAirQuality", server.baseUrl()}});
    server.routeFixture("/v1/forecast", QStringLiteral("weather/forecast_berlin.json"));
    server.routeFixture("/v1/archive", QStringLiteral("weathermaps/archive-2022-2023.json"));
    server.routeFixture("/v1/air-quality", QStringLiteral("e2e/open-meteo-air-quality.json"));

    // A forecast and a year grid with no unit of their own, and a header without a stored
    // unit: each reads the locale's.
    const Place london{QStringLiteral("London"), 51.5072, -0.1276};
    HeaderStatusSettings::save(london, std::nullopt);
    WidgetConfig forecastConfig;
    forecastConfig.place = london;
    forecastConfig.weatherLayout = WeatherLayout::forecast;
    WidgetConfig gridConfig;
    gridConfig.place = london;
    gridConfig.yearPlaxaYear = 2023;
    const WidgetSpec forecast{QUuid::createUuid(), WidgetKind::weather, 6, forecastConfig};
    const WidgetSpec grid{QUuid::createUuid(), WidgetKind::yearPlaxa, 12, gridConfig};
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Main"), {forecast, grid}};
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Home"), DashboardLayout{{section}},
                         BoardKind::grid, std::nullopt};
    {
        QFile file(QDir(home.dataDir()).filePath(QStringLiteral("dashboard.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DashboardDocument::fileBytes(
            DashboardCollection{{board}, board.id, DashboardCollection::currentVersion}));
    }

    DashboardStore::Dependencies dependencies;
    fillFamilyDependencies(dependencies);
    DashboardViewController controller(
        std::make_unique<DashboardStoreAdapter>(std::move(dependencies)));
    controller.windowState = [] { return std::optional<Visibility::WindowState>(); };
    HeaderStatusController::Services services = HeaderStatusController::Services::standard();
    services.network = [] {
        return HeaderNetworkFetch(
            [](const NetworkConfig& c) { return HeaderNetworkSource::connectivityOnly(c, true); });
    };
    services.isApplicationActive = [] { return true; };
    controller.headerServices = services;
    controller.view()->resize(1320, 900);
    controller.view()->show();

    ForecastWeatherTile* forecastTile = nullptr;
    YearPlaxaTile* gridTile = nullptr;
    ASSERT_TRUE(Waiting::until(
        [&] {
            forecastTile = controller.view()->findChild<ForecastWeatherTile*>();
            gridTile = controller.view()->findChild<YearPlaxaTile*>();
            const StatusStripView* strip = controller.statusStrip();
            return forecastTile && gridTile && strip &&
                   !strip->text(StatusStripView::Text::temp).text.isEmpty() &&
                   !strip->text(StatusStripView::Text::temp).text.startsWith(u'—');
        },
        10000));
    (void)RenderHelper::render(controller.view());

    // Every request asked for Celsius, the forecast's wind in miles per hour; none names a
    // precipitation unit, so the year grid's rain comes in the service's millimetres.
    const std::map<std::string, std::map<std::string, std::string>> expectedUnits{
        {"/v1/forecast", {{"temperature_unit", "celsius"}, {"wind_speed_unit", "mph"}}},
        {"/v1/archive", {{"temperature_unit", "celsius"}}},
    };
    for (const auto& [path, units] : expectedUnits) {
        const auto requests = requestsTo(server, path);
        ASSERT_FALSE(requests.empty()) << path;
        for (const Request& r : requests)
            EXPECT_EQ(unitParams(r), units) << r.target;
    }
    EXPECT_EQ(HeaderStatusSettings::celsius(), std::nullopt) << "the locale's unit is not stored";

    // The drawn texts: the fixture's 21.5 °C now, as the header and the forecast show it.
    EXPECT_TRUE(controller.headerStatusController()->celsius());
    EXPECT_EQ(controller.statusStrip()->text(StatusStripView::Text::temp).text,
              QStringLiteral("22°"));
    EXPECT_EQ(forecastTile->tempLabel().text, QStringLiteral("22°"));
    EXPECT_EQ(forecastTile->stats()[0]->value(), QStringLiteral("20°")); // feels like 20.4
    EXPECT_EQ(forecastTile->stats()[2]->value(), QStringLiteral("13 mph"));

    // The year grid's day line, in degrees Celsius and millimetres.
    PlaxaGridView* cells = gridTile->grid();
    ASSERT_FALSE(cells->dayForCell().empty());
    const auto& [cell, day] = *cells->dayForCell().begin();
    cells->setHovered(cell);
    const QString line = gridTile->hoverLabel()->text();
    EXPECT_EQ(line, YearPlaxaTile::detail(day, true, false));
    EXPECT_TRUE(line.contains(QStringLiteral("°"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" mm"))) << line.toStdString();
}

} // namespace

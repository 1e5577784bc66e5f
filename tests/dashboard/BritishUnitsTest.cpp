// British readers read Celsius, millimetres and miles per hour: the window under an en_GB
// locale, on the real store and services against the loopback server, asks for those units
// and draws them in the header, the forecast and the year grid.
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

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using Request = FixtureServer::Request;

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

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
    TempHome home;
    const LocaleScope british(QLocale(QLocale::English, QLocale::UnitedKingdom));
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

    // Every request asked for Celsius and millimetres; the forecast's wind in miles per hour.
    const auto forecasts = requestsTo(server, "/v1/forecast");
    ASSERT_FALSE(forecasts.empty());
    for (const Request& r : forecasts) {
        EXPECT_EQ(r.param("temperature_unit"), "celsius") << r.target;
        EXPECT_EQ(r.param("wind_speed_unit"), "mph") << r.target;
        EXPECT_NE(r.param("precipitation_unit"), "inch") << r.target;
    }
    const auto archives = requestsTo(server, "/v1/archive");
    ASSERT_FALSE(archives.empty());
    for (const Request& r : archives) {
        EXPECT_EQ(r.param("temperature_unit"), "celsius") << r.target;
        EXPECT_NE(r.param("precipitation_unit"), "inch") << r.target;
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

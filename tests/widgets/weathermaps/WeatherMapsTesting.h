#pragma once

#include "BoardWidths.h"
#include "FixtureServer.h"
#include "RenderHelper.h"
#include "RepaintChecks.h"
#include "TempHome.h"
#include "ViewLook.h"

#include "look/Palette.h"
#include "look/TileView.h"
#include "look/Typography.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace WeatherMapsTesting {

// Every weather-map host pointed at one fixture server.
inline void pointHostsAt(TempHome& home, const FixtureServer& server)
{
    const QString base = server.baseUrl();
    home.setHosts(QJsonObject{{"rainViewer", base},
                              {"rainViewerSite", base},
                              {"usgsEarthquakes", base},
                              {"geoMetWms", base},
                              {"openMeteoForecast", base},
                              {"openMeteoArchive", base}});
}

inline FixtureServer::Response answer(const QByteArray& body, int status = 200,
                                      const std::string& type = "application/json")
{
    FixtureServer::Response r;
    r.status = status;
    r.body = body.toStdString();
    r.contentType = type;
    return r;
}

inline QByteArray fixture(const char* name)
{
    return FixtureServer::fixture(QStringLiteral("weathermaps/") + QLatin1String(name));
}

inline QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

using BoardWidths::tileWidths;
using ViewLook::Look;
using ViewLook::waitFor;

// A window holding one tile at a width and its own height, clear of the pointer's corner so
// that the tile is drawn as at rest (no hover buttons). The tile is handed back on
// destruction.
class Host {
public:
    Host(TileView* tile, int width) : m_tile(tile)
    {
        tile->setParent(&window);
        const int height = int(std::ceil(tile->fixedHeight()));
        tile->setGeometry(24, 16, width, height);
        window.resize(width + 48, height + 32);
        tile->show();
        window.show();
        QCoreApplication::processEvents();
    }
    ~Host()
    {
        m_tile->hide();
        m_tile->setParent(nullptr);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    QImage render(bool dark) const
    {
        return RenderHelper::renderOver(m_tile, dark ? QColor(28, 28, 32) : QColor(238, 238, 242));
    }

    QWidget window;

private:
    TileView* m_tile;
};

// A map tile that takes new values as it stands. `shown` makes it; once it is placed and
// settled `show` hands it the values, saying whether it took them; it may paint within
// `allowed` and must reach `needed`. `built` makes a tile from the new values to compare it
// with, and `alike` compares the two further.
template <class Tile> struct InPlaceUpdate {
    std::function<std::unique_ptr<Tile>()> shown;
    std::function<bool(Tile&)> show;
    std::function<std::unique_ptr<Tile>()> built;
    PaintArea<Tile> allowed, needed;
    std::function<void(Tile& tile, Tile& built)> alike = {};
};

// The update at the width in the light or dark look: its paints as `update` says, and the
// tile then drawn as the built one in a window of its own.
template <class Tile>
void expectUpdateAsBuilt(const InPlaceUpdate<Tile>& update, int width, bool dark)
{
    const auto settle = [] {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    };
    const std::unique_ptr<Tile> tile = update.shown();
    Host host(tile.get(), width);
    settle();
    ASSERT_NO_FATAL_FAILURE(expectRepaint(*tile, update.show, update.allowed, update.needed));
    const std::unique_ptr<Tile> built = update.built();
    Host builtHost(built.get(), width);
    settle();
    EXPECT_EQ(host.render(dark), builtHost.render(dark));
    if (update.alike)
        update.alike(*tile, *built);
}

// Runs `check(c, width, dark)` for each case at the widths of a map tile, light at text offset
// 0 and dark at 2, the case, width and look named in the trace. A fatal failure ends the run.
template <class Case, std::size_t N, class Check>
void eachCaseInTwoLooks(const Case (&cases)[N], const Check& check)
{
    for (const auto& [dark, offset] : {std::pair(false, 0), std::pair(true, 2)}) {
        Look look(dark, offset);
        for (const int width : {626, 486, 305}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << " at " << width << " "
                                                << Look::name(dark, offset).toStdString());
                check(c, width, dark);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        }
    }
}

// Writes a review image into the build tree.
inline void writePng(const QImage& image, const QString& name)
{
    ViewLook::writePng(image, QStringLiteral("weathermaps-png"), name);
}

// Whether a rendered image holds a pixel near the colour in the rectangle.
inline bool hasColorNear(const QImage& image, const QRect& area, const QColor& color, int tolerance)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                return true;
        }
    return false;
}

} // namespace WeatherMapsTesting

#pragma once

#include "app/Palette.h"
#include "app/Typography.h"
#include "model/WeatherTypes.h"

#include "TempHome.h"

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

class QWidget;

// Shared ground for the tile tests: a private home, a chosen light or dark look, the text
// offset put back afterwards.
class TileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Palette::setDarkProvider([this] { return dark; });
    }
    void TearDown() override
    {
        Palette::setDarkProvider({});
        Typography::setOffsetOverride(std::nullopt);
    }

    TempHome home;
    bool dark = false;
};

namespace TileTestSupport {

using Parts = std::vector<std::pair<QString, QRectF>>;

inline QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// A week of weather in Lisbon, mild and partly cloudy.
WeatherSnapshot sampleWeather();

// A press and release at a point of the widget, as the window system would send them.
void click(QWidget* widget, QPointF pos);

// Paints the tile on the window background at its own height and the width, and writes the
// image as tiles-png/<name>.png in the test's working folder, for a person to look at.
void writeImage(QWidget* tile, int width, const QString& name);

// Every part is inside the bounds and no two parts overlap; each failure names the parts.
void expectInsideAndDisjoint(const Parts& parts, const QRectF& bounds);

} // namespace TileTestSupport

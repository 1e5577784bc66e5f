/*
 * Supplies the tile tests with sample weather, mouse clicks, pictures for a person to look at and
 * a check of where parts lie. The functions keep no state between calls: pictures are painted by
 * lending the tile to a temporary background, and geometry failures are recorded as non-fatal
 * expectations, so one run can report several.
 */
#include "TileTestSupport.h"

#include "app/BackgroundView.h"
#include "app/TileView.h"

#include "RenderHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>

#include <cmath>
#include <sstream>

namespace {

std::string describe(const QRectF& r)
{
    std::ostringstream out;
    out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
    return out.str();
}

} // namespace

namespace TileTestSupport {

WeatherSnapshot sampleWeather()
{
    WeatherSnapshot s;
    s.temp = 21;
    s.feels = 20;
    s.code = 2;
    s.high = 24;
    s.low = 15;
    s.humidity = 62;
    s.windValue = 14;
    s.windUnit = QStringLiteral("km/h");
    s.uvIndex = 3;
    const int codes[7] = {2, 0, 61, 3, 95, 71, 1};
    const int highs[7] = {24, 26, 19, 21, 18, 12, 22};
    const int lows[7] = {15, 16, 13, 14, 11, 4, 13};
    // Day i falls on 10 + i June, so i = 2 is 12 June with code 61, high 19 and low 13. Day 0
    // repeats the current code, high and low set above.
    for (int i = 0; i < 7; ++i)
        s.days.push_back({utc(2024, 6, 10 + i), codes[i], highs[i], lows[i]});
    s.sunrise = utc(2024, 6, 10, 5, 12);
    s.sunset = utc(2024, 6, 10, 20, 5);
    s.timeZoneIdentifier = QStringLiteral("Europe/Lisbon");
    s.updated = utc(2024, 6, 10, 13, 30);
    return s;
}

void click(QWidget* widget, QPointF pos)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const bool press = type == QEvent::MouseButtonPress;
        // The last button argument is the state after the event: left is held after the press,
        // nothing after the release, though left caused both.
        QMouseEvent event(type, pos, widget->mapTo(widget->window(), pos), widget->mapToGlobal(pos),
                          Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

void writeImage(QWidget* tile, int width, const QString& name)
{
    BackgroundView host;
    // The cast is unchecked, so the widget must really be a TileView.
    const int height = int(std::ceil(static_cast<TileView*>(tile)->fixedHeight()));
    QWidget* oldParent = tile->parentWidget();
    const QRect oldGeometry = tile->geometry();
    tile->setParent(&host);
    tile->setGeometry(24, 24, width, height);
    const QImage image = RenderHelper::render(&host, QSize(width + 48, height + 48));
    // Handing the tile back before the host is destroyed keeps the host from deleting it. The old
    // geometry follows, so the caller finds the tile as it was.
    tile->setParent(oldParent);
    tile->setGeometry(oldGeometry);

    QDir().mkpath(QStringLiteral("tiles-png"));
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("tiles-png/") + name +
                                                          QStringLiteral(".png"));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

void expectInsideAndDisjoint(const Parts& parts, const QRectF& bounds)
{
    // A point of slack: glyph bounds come rounded to whole pixels.
    const QRectF limit = bounds.adjusted(-1, -1, 1, 1);
    Parts shown;
    for (const auto& [name, rect] : parts) {
        // Empty parts take up no room, so they count neither as cut off nor as overlapping.
        if (rect.isEmpty())
            continue;
        EXPECT_TRUE(limit.contains(rect)) << name.toStdString() << " is cut off: " << describe(rect)
                                          << " not in " << describe(bounds);
        shown.emplace_back(name, rect);
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            // An overlap counts only when it exceeds one point in both directions, so 5 by 0.8
            // passes.
            const QRectF overlap = shown[i].second.intersected(shown[j].second);
            EXPECT_FALSE(overlap.width() > 1 && overlap.height() > 1)
                << shown[i].first.toStdString() << " " << describe(shown[i].second) << " overlaps "
                << shown[j].first.toStdString() << " " << describe(shown[j].second);
        }
}

} // namespace TileTestSupport

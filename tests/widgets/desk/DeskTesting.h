#pragma once

#include "widgets/desk/AlarmSound.h"
#include "widgets/desk/TimerStatusCenter.h"

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "ViewLook.h"
#include "look/TileView.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Shared ground for the desk tests: a fake sound that records what was asked for, and the
// status centre on a manual clock with delayed work held until the test runs it.
namespace DeskTesting {

class FakeSound : public AlarmSound {
public:
    bool play(const QString& name, double volume) override
    {
        plays.emplace_back(name, volume);
        return !missing.contains(name);
    }
    void beep() override { ++beeps; }
    void stopAll() override { ++stops; }

    std::vector<std::pair<QString, double>> plays;
    QStringList missing;
    int beeps = 0;
    int stops = 0;
};

// Installs a fresh centre state, a fake sound and a manual clock; puts the real ones back.
class ManualCenter {
public:
    ManualCenter()
        : now(QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc())),
          sound(std::make_shared<FakeSound>())
    {
        TimerStatusCenter& c = center();
        c.resetForTesting();
        c.setSound(sound);
        c.setClock([this] { return now; });
        c.setScheduler([this](int ms, std::function<void()> work) {
            delayed.emplace_back(ms, std::move(work));
        });
    }
    ~ManualCenter()
    {
        TimerStatusCenter& c = center();
        c.resetForTesting();
        c.setSound(nullptr);
        c.setClock({});
        c.setScheduler({});
    }
    ManualCenter(const ManualCenter&) = delete;
    ManualCenter& operator=(const ManualCenter&) = delete;

    static TimerStatusCenter& center() { return TimerStatusCenter::shared(); }
    void advance(double seconds) { now = now.addMSecs(qint64(seconds * 1000)); }
    // Runs the delayed work scheduled so far.
    void runDelayed()
    {
        auto work = std::move(delayed);
        delayed.clear();
        for (auto& [ms, job] : work)
            job();
    }

    QDateTime now;
    std::shared_ptr<FakeSound> sound;
    std::vector<std::pair<int, std::function<void()>>> delayed;
};

// Light or dark drawing and a text offset for the life of the object.
using Appearance = ViewLook::Look;

// The widths a board gives a tile at spans 3, 4 and 6 in the 1320 and the 1040 windows.
inline const std::vector<int> tileWidths = BoardWidths::tileWidths();

// The tile laid out at a width and its own height, painted over the board's colour.
inline QImage renderTile(TileView* tile, int width, bool dark)
{
    const QSize size(width, int(std::ceil(tile->fixedHeight())));
    return RenderHelper::renderOver(tile, dark ? QColor(28, 28, 32) : QColor(238, 238, 242), size);
}

// Writes the image into desk-png/ beside the test program, for a reviewer.
inline QString writePng(const QImage& image, const QString& name)
{
    return ViewLook::writePng(image, QStringLiteral("desk-png"), name);
}

// Whether the image holds more than one colour inside the rectangle (something is drawn).
inline bool hasDetail(const QImage& image, const QRect& area)
{
    const QRect box = area.intersected(image.rect());
    if (box.isEmpty())
        return false;
    const QRgb first = image.pixel(box.topLeft());
    for (int y = box.top(); y <= box.bottom(); y += 2)
        for (int x = box.left(); x <= box.right(); x += 2)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace DeskTesting

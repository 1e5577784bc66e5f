#pragma once

#include "RenderHelper.h"
#include "TempHome.h"

#include "dashboard/BoardView.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace NetworkViews {

// Light or dark and a text offset for the life of the object.
class Look {
public:
    Look(bool dark, int offset)
    {
        Palette::setDarkProvider([dark] { return dark; });
        Typography::setOffsetOverride(offset);
    }
    ~Look()
    {
        Palette::setDarkProvider({});
        Typography::setOffsetOverride(std::nullopt);
    }
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;
    static constexpr std::pair<bool, int> all[] = {{false, 0}, {false, 2}, {true, 0}, {true, 2}};
};

// The widths a tile gets at spans 3, 4 and 6 in the 1320 and the 1040 windows.
inline std::vector<int> tileWidths()
{
    std::vector<int> widths;
    for (qreal grid : {1076.0, 796.0})
        for (int span : {3, 4, 6})
            widths.push_back(int(BoardView::horizontalPlacement(0, span, grid, 16).second));
    return widths;
}

// Writes a review image into the build tree.
inline void writePng(const QImage& image, const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/network-png");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}

// Runs the event loop until the condition holds, at most two seconds unless told.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds) {
        QThreadPool::globalInstance()->waitForDone(5);
        QCoreApplication::processEvents();
    }
    return condition();
}

// Records the links handed to the desktop.
struct Opened {
    std::vector<QUrl> urls;
    Opened()
    {
        UrlOpener::setOpenerForTesting([this](const QUrl& url) { urls.push_back(url); });
    }
    ~Opened() { UrlOpener::setOpenerForTesting({}); }
};

} // namespace NetworkViews

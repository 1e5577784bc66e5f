#pragma once

#include "TestOutput.h"

#include "Waiting.h"
#include "look/Palette.h"
#include "look/Typography.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

// What the family view tests share: a forced appearance, review images in the build tree and
// waiting on the event loop.
namespace ViewLook {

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

    // Every appearance a user can pick: light and dark, text offsets 0 to 2.
    static constexpr std::pair<bool, int> all[] = {{false, 0}, {false, 1}, {false, 2},
                                                   {true, 0},  {true, 1},  {true, 2}};
    static QString name(bool dark, int offset)
    {
        return QString::fromLatin1(dark ? "dark" : "light") + QString::number(offset);
    }
};

// Writes a review image into a folder of the build tree's test output; gives back its path.
inline QString writePng(const QImage& image, const QString& folder, const QString& name)
{
    const QString path =
        TestOutput::path(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

// Runs the event loop, and lets pooled work finish, until the condition holds or the time is
// up.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    return Waiting::until(condition, milliseconds);
}

} // namespace ViewLook

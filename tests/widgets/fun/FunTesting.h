#pragma once

#include "../desk/DeskTesting.h"

#include "widgets/fun/FunViews.h"
#include "widgets/fun/MagicEightBallViews.h"

#include "look/SoundEffects.h"

#include "ShownTile.h"
#include "RenderHelper.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>

// Shared ground for the fun tiles' tests: a manual animation clock, recorded sounds and
// delayed chimes held until the test runs them, and PNGs for a reviewer.
namespace FunTesting {

using DeskTesting::Appearance;
using DeskTesting::hasDetail;
using DeskTesting::renderTile;
using DeskTesting::tileWidths;

class ManualWorld {
public:
    ManualWorld()
    {
        FunClock::setForTesting([this] { return now; });
        SoundEffects::setPlayerForTesting(
            [this](const QString& name, double volume) { sounds.emplace_back(name, volume); });
        MagicEightBallSound::setSchedulerForTesting([this](int ms, std::function<void()> work) {
            delayed.emplace_back(ms, std::move(work));
        });
    }
    ~ManualWorld()
    {
        FunClock::setForTesting({});
        SoundEffects::setPlayerForTesting({});
        MagicEightBallSound::setSchedulerForTesting({});
    }
    ManualWorld(const ManualWorld&) = delete;
    ManualWorld& operator=(const ManualWorld&) = delete;

    void runDelayed()
    {
        auto work = std::move(delayed);
        delayed.clear();
        for (auto& [ms, job] : work)
            job();
    }

    double now = 1000;
    std::vector<std::pair<QString, double>> sounds;
    std::vector<std::pair<int, std::function<void()>>> delayed;
};

// What a text view shows as it paints: the lines its frame holds, the last one cut with an
// ellipsis when the text goes on. The text itself when nothing is cut.
inline QString shownText(const FunTextView& view)
{
    PaintedText shown = view.text();
    shown.frame = QRectF(view.rect());
    shown.maxLines = view.linesThatFit();
    return shown.shownText();
}

// Whether a text view shows its whole text, each line within its width.
inline bool showsWhole(const FunTextView& view)
{
    // Lines are trimmed where they break: spacing there does not count.
    if (view.isHidden() || shownText(view).simplified() != view.text().text.simplified())
        return false;
    PaintedText shown = view.text();
    shown.frame = QRectF(view.rect());
    shown.maxLines = view.linesThatFit();
    for (const QString& line : shown.shownLines())
        if (std::ceil(textWidth(shown.font, line)) > std::ceil(view.width()) + 0.5)
            return false;
    return true;
}


// Writes the image into fun-png/ beside the test program, for a reviewer.
inline QString writePng(const QImage& image, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/fun-png");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

} // namespace FunTesting

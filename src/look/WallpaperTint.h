#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QImage;

// The average colour of the desktop picture, which the wallpaper theme blends into the
// surface tokens. Computed once per process, from the first use on, without blocking: the
// desktop is asked and the picture decoded in the background, and every window takes the
// tint when it is known. A later change of the picture does not change it.
class WallpaperTint {
public:
    WallpaperTint() = delete;

    // Nothing when there is no screen, no desktop picture or no readable pixel, and while
    // the tint is still being computed.
    static std::optional<QColor> color();

    // The mean of the image drawn into four by four pixels; nothing for an empty image.
    static std::optional<QColor> averageColor(const QImage& image);
    static std::optional<QColor> averageColorOfFile(const QString& path);

    // Forgets the computed tint, so that the next use reads the desktop picture again.
    static void resetForTesting();
};

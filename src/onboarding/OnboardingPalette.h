#pragma once

#include "platform/AppTheme.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The assistant's own colour set for any appearance and colour theme. It cannot use the
// dashboard's tokens, which follow the stored preferences, while it previews choices that are
// not stored yet.
struct OnboardingPalette {
    bool isDark = false;
    QColor bgTop;
    QColor bgBottom;
    QColor window;
    QColor tileFill;
    QColor tileStroke;
    QColor textPrimary;
    QColor textSecondary;
    QColor accentA; // blue
    QColor accentB; // green
    QColor accentC; // orange
    QColor accentD; // violet

    // Only dark is dark: system and light both give the light set.
    static OnboardingPalette make(AppTheme mode, ThemeChoice variant);

    // The desktop picture and its average colour, read once per process on first use.
    static const std::optional<QImage>& desktopImage();
    static const std::optional<QColor>& wallpaperTint();
    // Average colour of an image reduced to 4 by 4 pixels; none for an empty image.
    static std::optional<QColor> averageTint(const QImage& image);

    // Tests replace where the desktop picture comes from before its first use.
    using ImageSource = std::function<std::optional<QImage>()>;
    static void setImageSourceForTesting(ImageSource source);

    static QColor grayscale(const QColor& color);
    static QColor mood(const QColor& color, qreal hue, qreal saturationFloor);
    static QColor blend(const QColor& color, const QColor& with, qreal amount);
};

// Theme names, one-line descriptions and the order the theme grid offers them in.
namespace OnboardingThemeCopy {
QString title(ThemeChoice variant, AppTheme mode);
QString detail(ThemeChoice variant, AppTheme mode);
std::vector<ThemeChoice> orderedVariants(AppTheme mode);
} // namespace OnboardingThemeCopy

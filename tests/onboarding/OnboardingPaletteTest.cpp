/*
 * Checks the colours and texts the onboarding assistant derives from a mode and a theme choice.
 * The tests build palettes with make, or call the static helpers, and compare the results with
 * worked-out numbers or with the slate palette. The image source is replaced once for the whole
 * program, so no result depends on the desktop the tests run on.
 */
#include "onboarding/OnboardingPalette.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// No desktop picture in these tests, fixed before anything reads it.
const bool noDesktopPicture = [] {
    // The source answers with an empty optional, so there is no image at all, not even a null one.
    OnboardingPalette::setImageSourceForTesting([] { return std::optional<QImage>(); });
    return true;
}();

// Compares field by field. A colour added to the palette must be added here too, or a difference
// in it goes unnoticed.
bool sameColors(const OnboardingPalette& a, const OnboardingPalette& b)
{
    return a.isDark == b.isDark && a.bgTop == b.bgTop && a.bgBottom == b.bgBottom &&
           a.window == b.window && a.tileFill == b.tileFill && a.tileStroke == b.tileStroke &&
           a.textPrimary == b.textPrimary && a.textSecondary == b.textSecondary &&
           a.accentA == b.accentA && a.accentD == b.accentD;
}

} // namespace

TEST(OnboardingPaletteTest, GraphiteDarkTopIsTheGreyOfTheSlateTop)
{
    // The flag is false until its initialiser has run, so a pass means the source is in place.
    ASSERT_TRUE(noDesktopPicture);
    const OnboardingPalette graphite =
        OnboardingPalette::make(AppTheme::dark, ThemeChoice::graphite);
    // These are the Rec. 709 luminance weights, applied to the red, green and blue of the slate
    // top: 0.0117 + 0.0501 + 0.0087 gives about 0.0704.
    const double grey = 0.2126 * 0.055 + 0.7152 * 0.07 + 0.0722 * 0.12;
    EXPECT_NEAR(grey, 0.070, 0.001);
    EXPECT_NEAR(graphite.bgTop.redF(), grey, 0.005);
    EXPECT_NEAR(graphite.bgTop.greenF(), grey, 0.005);
    EXPECT_NEAR(graphite.bgTop.blueF(), grey, 0.005);
    // Accents are never tweaked.
    EXPECT_EQ(graphite.accentA,
              OnboardingPalette::make(AppTheme::dark, ThemeChoice::slate).accentA);
}

TEST(OnboardingPaletteTest, WallpaperWithoutAPictureReadsAsSlate)
{
    // Confirms that there is no picture first, so the comparison below really exercises the
    // fallback.
    EXPECT_FALSE(OnboardingPalette::desktopImage().has_value());
    for (AppTheme mode : {AppTheme::light, AppTheme::dark})
        EXPECT_TRUE(sameColors(OnboardingPalette::make(mode, ThemeChoice::wallpaper),
                               OnboardingPalette::make(mode, ThemeChoice::slate)));
}

TEST(OnboardingPaletteTest, SystemIsLightAndMoodKeepsGreysWhileTintingColours)
{
    EXPECT_FALSE(OnboardingPalette::make(AppTheme::system, ThemeChoice::slate).isDark);
    const OnboardingPalette slate = OnboardingPalette::make(AppTheme::dark, ThemeChoice::slate);
    const OnboardingPalette glacier = OnboardingPalette::make(AppTheme::dark, ThemeChoice::glacier);
    EXPECT_EQ(glacier.tileFill, slate.tileFill); // white with alpha: no saturation to move
    EXPECT_EQ(glacier.textPrimary, slate.textPrimary);
    // The hue is a fraction of a full turn: 0.52 is about 187 degrees.
    EXPECT_NEAR(glacier.bgTop.toHsv().hsvHueF(), 0.52, 0.01);
    // Only a lower bound, so a stronger saturation passes as well.
    EXPECT_GE(glacier.bgTop.toHsv().hsvSaturationF(), 0.549);
    const OnboardingPalette liquid = OnboardingPalette::make(AppTheme::light, ThemeChoice::liquid);
    EXPECT_EQ(liquid.bgTop, QColor::fromRgbF(0.82f, 0.88f, 1.0f));
}

TEST(OnboardingPaletteTest, AverageTintOfAPicture)
{
    QImage image(8, 8, QImage::Format_RGB32);
    // One flat colour makes the expected average known without any summing: red must come out near
    // 200 / 255 = 0.784.
    image.fill(QColor(200, 100, 50));
    const std::optional<QColor> tint = OnboardingPalette::averageTint(image);
    ASSERT_TRUE(tint);
    EXPECT_NEAR(tint->redF(), 200 / 255.0, 0.01);
    EXPECT_NEAR(tint->blueF(), 50 / 255.0, 0.01);
    // A null image has no pixels to average and must give no tint, not black.
    EXPECT_FALSE(OnboardingPalette::averageTint(QImage()).has_value());
}

TEST(OnboardingPaletteTest, ThemeTexts)
{
    EXPECT_EQ(OnboardingThemeCopy::title(ThemeChoice::paper, AppTheme::dark), "Espresso");
    EXPECT_EQ(OnboardingThemeCopy::title(ThemeChoice::paper, AppTheme::light), "Paper");
    EXPECT_EQ(OnboardingThemeCopy::title(ThemeChoice::paper, AppTheme::system), "Paper");
    // Paper alone may change its title with the mode; a new variant joins this check through
    // allCases.
    for (ThemeChoice variant : ThemeChoice::allCases()) {
        if (variant != ThemeChoice::paper) {
            EXPECT_EQ(OnboardingThemeCopy::title(variant, AppTheme::dark),
                      OnboardingThemeCopy::title(variant, AppTheme::light));
        }
    }
    EXPECT_EQ(OnboardingThemeCopy::detail(ThemeChoice::paper, AppTheme::dark),
              "Warm espresso with amber undertones");
    EXPECT_EQ(OnboardingThemeCopy::orderedVariants(AppTheme::dark).front(), ThemeChoice::slate);
    EXPECT_EQ(OnboardingThemeCopy::orderedVariants(AppTheme::light).front(), ThemeChoice::paper);
    EXPECT_EQ(OnboardingThemeCopy::orderedVariants(AppTheme::light).size(), 7u);
}

/*
 * Builds the colour set for the theme previews and supplies the wording and order of the theme
 * choices. make() picks base colours from mode and variant, passes the surface and text colours
 * through one optional recolouring function, and sets the accents last. For the wallpaper variant
 * that function depends on a chain of cached steps: readDesktopImage() feeds desktopImage(),
 * averageTint() reduces the picture to one colour, and wallpaperTint() keeps it. Both caches are
 * function statics, so an image source has to be installed before either is first asked for.
 */
#include "OnboardingPalette.h"

#include "platform/DesktopPicture.h"

#include <QImageReader>
#include <QPainter>

namespace {

QColor rgb(qreal r, qreal g, qreal b, qreal a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
QColor white(qreal a)
{
    return rgb(1, 1, 1, a);
}
QColor black(qreal a)
{
    return rgb(0, 0, 0, a);
}

// Holds the replaceable source in a function static, so the setter and readDesktopImage() share
// one object that is created on first call. An empty function means the real desktop picture is
// read.
OnboardingPalette::ImageSource& imageSource()
{
    static OnboardingPalette::ImageSource source;
    return source;
}

// Gives no value both when there is no path and when the file can't be decoded, so callers have a
// single failure case to handle.
std::optional<QImage> readDesktopImage()
{
    if (imageSource())
        return imageSource()();
    const std::optional<QString> path = DesktopPicture::path();
    if (!path)
        return std::nullopt;
    QImageReader reader(*path);
    reader.setAutoTransform(true);
    // Only 16 pixels are ever used: a small decode keeps a huge wallpaper cheap.
    const QSize size = reader.size();
    // The scaled size has to be set before read(). A 3840 by 2160 picture is decoded at 512 by
    // 288. Where the format can't report a size up front, the size is invalid and the picture is
    // decoded in full.
    if (size.isValid() && (size.width() > 512 || size.height() > 512))
        reader.setScaledSize(size.scaled(512, 512, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

void OnboardingPalette::setImageSourceForTesting(ImageSource source)
{
    imageSource() = std::move(source);
}

// A failed read is cached as well: once this has returned no value it is not tried again, and a
// desktop picture changed while the program runs is not picked up.
const std::optional<QImage>& OnboardingPalette::desktopImage()
{
    static const std::optional<QImage> image = readDesktopImage();
    return image;
}

std::optional<QColor> OnboardingPalette::averageTint(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QImage small(4, 4, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is cleared before the painter blends the
    // picture over it.
    small.fill(Qt::transparent);
    {
        // The inner block destroys the painter, which ends the drawing before the pixels are read
        // back.
        QPainter painter(&small);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, 4, 4), image);
    }
    qreal r = 0, g = 0, b = 0;
    int count = 0;
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            const QColor c = small.pixelColor(x, y);
            if (!c.isValid())
                continue;
            r += c.redF();
            g += c.greenF();
            b += c.blueF();
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    // The tint comes out opaque, because only red, green and blue are averaged and rgb() defaults
    // alpha to 1.
    return rgb(r / count, g / count, b / count);
}

const std::optional<QColor>& OnboardingPalette::wallpaperTint()
{
    // The lambda lets the static be initialised with an early return. No picture means no tint,
    // and that result is kept too.
    static const std::optional<QColor> tint = []() -> std::optional<QColor> {
        const std::optional<QImage>& image = desktopImage();
        if (!image)
            return std::nullopt;
        return averageTint(*image);
    }();
    return tint;
}

// Weights the channels by perceived brightness. The weights add up to 1, so white stays white and
// black stays black. The dark slate top colour (0.055, 0.07, 0.12) becomes about 0.07 in each
// channel, with its alpha kept.
QColor OnboardingPalette::grayscale(const QColor& color)
{
    const QColor c = color.toRgb();
    const qreal g = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    return rgb(g, g, g, c.alphaF());
}

// Moves a colour to the given hue while keeping its brightness and alpha. Saturation is raised to
// the floor, then capped at 0.8, so a floor above 0.8 has no further effect. With a floor of 0.55,
// the dark top colour (0.055, 0.07, 0.12) goes from a saturation of about 0.54 to 0.55.
QColor OnboardingPalette::mood(const QColor& color, qreal hue, qreal saturationFloor)
{
    const QColor c = color.toHsv();
    const qreal saturation = c.hsvSaturationF();
    // Near-greys are returned untouched. Otherwise the floor would give plain white or black, as
    // used for text and tiles, a visible colour.
    if (saturation <= 0.01)
        return color;
    const qreal s = std::min(std::max(saturation, saturationFloor), 0.8);
    return QColor::fromHsvF(float(hue), float(s), c.valueF(), c.alphaF());
}

// Linear mix in which amount 0 gives the first colour and 1 the second. Alpha comes from the first
// colour alone, so a translucent tile stays as translucent as before. A blue of 0.12 mixed with
// 1.0 at 0.22 gives 0.12 * 0.78 + 0.22, about 0.31.
QColor OnboardingPalette::blend(const QColor& color, const QColor& with, qreal amount)
{
    const QColor a = color.toRgb();
    const QColor b = with.toRgb();
    return rgb(a.redF() * (1 - amount) + b.redF() * amount,
               a.greenF() * (1 - amount) + b.greenF() * amount,
               a.blueF() * (1 - amount) + b.blueF() * amount, a.alphaF());
}

OnboardingPalette OnboardingPalette::make(AppTheme mode, ThemeChoice variant)
{
    OnboardingPalette p;
    const bool dark = mode == AppTheme::dark;
    p.isDark = dark;
    if (variant == ThemeChoice::paper) {
        p.bgTop = dark ? rgb(0.075, 0.062, 0.052) : rgb(0.98, 0.965, 0.94);
        p.bgBottom = dark ? rgb(0.028, 0.022, 0.018) : rgb(0.94, 0.918, 0.884);
        p.window = dark ? rgb(0.05, 0.04, 0.033) : rgb(0.965, 0.95, 0.925);
        p.tileFill = dark ? white(0.065) : white(0.85);
        p.tileStroke = dark ? white(0.11) : black(0.09);
    } else if (variant == ThemeChoice::liquid) {
        p.bgTop = dark ? rgb(0.045, 0.06, 0.13) : rgb(0.82, 0.88, 1.0);
        p.bgBottom = dark ? rgb(0.1, 0.05, 0.14) : rgb(0.99, 0.88, 0.94);
        p.window = dark ? rgb(0.035, 0.04, 0.075) : rgb(0.965, 0.975, 0.995);
        p.tileFill = dark ? white(0.075) : white(0.38);
        p.tileStroke = dark ? white(0.2) : white(0.6);
    } else {
        // Base colours for slate, and also for graphite, glacier, ember and wallpaper, which
        // differ from it only through the recolouring below. A change here shows in all five.
        p.bgTop = dark ? rgb(0.055, 0.07, 0.12) : rgb(0.968, 0.975, 0.988);
        p.bgBottom = dark ? rgb(0.017, 0.024, 0.045) : rgb(0.902, 0.918, 0.945);
        p.window = dark ? rgb(0.03, 0.04, 0.075) : rgb(0.945, 0.957, 0.976);
        p.tileFill = dark ? white(0.055) : white(0.78);
        p.tileStroke = dark ? white(0.1) : black(0.07);
    }
    if (variant == ThemeChoice::paper)
        p.textPrimary = dark ? white(0.93) : black(0.87);
    else
        p.textPrimary = dark ? white(0.93) : black(0.88);
    p.textSecondary = dark ? white(0.62) : black(0.58);

    // Stays empty for slate, paper and liquid, and for wallpaper when no tint is available; those
    // keep their base colours.
    std::function<QColor(const QColor&)> tweak;
    switch (ThemeChoice::Case(variant)) {
    case ThemeChoice::graphite:
        tweak = &OnboardingPalette::grayscale;
        break;
    case ThemeChoice::glacier:
        tweak = [dark](const QColor& c) { return mood(c, 0.52, dark ? 0.55 : 0.2); };
        break;
    case ThemeChoice::ember:
        tweak = [dark](const QColor& c) { return mood(c, 0.06, dark ? 0.55 : 0.2); };
        break;
    case ThemeChoice::wallpaper:
        if (const std::optional<QColor>& tint = wallpaperTint()) {
            const QColor t = *tint;
            tweak = [dark, t](const QColor& c) { return blend(c, t, dark ? 0.22 : 0.14); };
        }
        break;
    default:
        break;
    }
    // Text and tile colours are pure white or black with alpha here, so grayscale() and mood()
    // leave them as they are; only the wallpaper blend shifts them.
    if (tweak) {
        for (QColor* c : {&p.bgTop, &p.bgBottom, &p.window, &p.tileFill, &p.tileStroke,
                          &p.textPrimary, &p.textSecondary})
            *c = tweak(*c);
    }
    // Set after the recolouring so that the accents depend on the mode alone and stay the same in
    // every variant.
    p.accentA = dark ? rgb(0.43, 0.68, 1.0) : rgb(0.1, 0.38, 0.82);
    p.accentB = dark ? rgb(0.36, 0.87, 0.62) : rgb(0.02, 0.52, 0.34);
    p.accentC = dark ? rgb(1.0, 0.63, 0.35) : rgb(0.74, 0.32, 0.05);
    p.accentD = dark ? rgb(0.7, 0.6, 1.0) : rgb(0.33, 0.26, 0.72);
    return p;
}

namespace OnboardingThemeCopy {

// Paper is the one variant whose name depends on the mode. A value outside the listed cases falls
// through to a null string.
QString title(ThemeChoice variant, AppTheme mode)
{
    switch (ThemeChoice::Case(variant)) {
    case ThemeChoice::slate:
        return QStringLiteral("Slate");
    case ThemeChoice::paper:
        return mode == AppTheme::dark ? QStringLiteral("Espresso") : QStringLiteral("Paper");
    case ThemeChoice::graphite:
        return QStringLiteral("Graphite");
    case ThemeChoice::glacier:
        return QStringLiteral("Glacier");
    case ThemeChoice::ember:
        return QStringLiteral("Ember");
    case ThemeChoice::liquid:
        return QStringLiteral("Liquid Glass");
    case ThemeChoice::wallpaper:
        return QStringLiteral("Match Wallpaper");
    }
    return {};
}

// Uses the same test as make(), so the system mode gets the daylight wording along with the light
// colours.
QString detail(ThemeChoice variant, AppTheme mode)
{
    const bool dark = mode == AppTheme::dark;
    switch (ThemeChoice::Case(variant)) {
    case ThemeChoice::slate:
        return dark ? QStringLiteral("Deep navy with cool accents")
                    : QStringLiteral("Crisp, cool-white daylight surfaces");
    case ThemeChoice::paper:
        return dark ? QStringLiteral("Warm espresso with amber undertones")
                    : QStringLiteral("Warm cream with soft paper tiles");
    case ThemeChoice::graphite:
        return dark ? QStringLiteral("Neutral charcoal with zero color cast")
                    : QStringLiteral("Clean neutral grayscale in daylight");
    case ThemeChoice::glacier:
        return dark ? QStringLiteral("Icy blue-tinted dark surfaces")
                    : QStringLiteral("Soft icy-blue daylight surfaces");
    case ThemeChoice::ember:
        return dark ? QStringLiteral("Warm copper-tinted dark surfaces")
                    : QStringLiteral("Warm peach-tinted daylight surfaces");
    case ThemeChoice::liquid:
        return dark ? QStringLiteral("Frosted glass with prismatic glows")
                    : QStringLiteral("Iridescent glass in daylight");
    case ThemeChoice::wallpaper:
        return dark ? QStringLiteral("Dark surfaces tinted by your desktop picture")
                    : QStringLiteral("Light surfaces tinted by your desktop picture");
    }
    return {};
}

// Both lists hold the same seven variants; only the first two swap places, so that slate leads in
// dark mode and paper otherwise.
std::vector<ThemeChoice> orderedVariants(AppTheme mode)
{
    if (mode == AppTheme::dark)
        return {ThemeChoice::slate,    ThemeChoice::paper, ThemeChoice::graphite,
                ThemeChoice::glacier,  ThemeChoice::ember, ThemeChoice::liquid,
                ThemeChoice::wallpaper};
    return {ThemeChoice::paper, ThemeChoice::slate,  ThemeChoice::graphite, ThemeChoice::glacier,
            ThemeChoice::ember, ThemeChoice::liquid, ThemeChoice::wallpaper};
}

} // namespace OnboardingThemeCopy

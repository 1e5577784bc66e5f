/*
 * Turns a colour token into a concrete colour in two steps: a table gives the base by token,
 * appearance and surface, then the colour theme may alter neutral tokens. The shorter color()
 * overloads fill in the stored theme and the appearance in effect, and end in
 * PaletteColor::resolve, which holds the theme rules. The base table, the name table and the
 * neutral test all index by the token's enum value, so their order must follow the token lists in
 * the header. Resolved colours are not kept; the state held here is the installed appearance
 * callback and two lookup tables built on first use.
 */
#include "Palette.h"

#include "look/KindLooks.h"
#include "look/WallpaperTint.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <algorithm>

namespace {

// A plain colour of a table: sRGB components and alpha.
struct Rgba {
    float r, g, b, a;
    QColor color() const { return QColor::fromRgbF(r, g, b, a); }
};

// Neutral tokens other than bgTop, bgBottom and window are black or white at some alpha, so they
// shade what lies beneath them and count as greys in mood().
constexpr Rgba black(float alpha)
{
    return {0, 0, 0, alpha};
}
constexpr Rgba white(float alpha)
{
    return {1, 1, 1, alpha};
}
constexpr Rgba rgb(float r, float g, float b)
{
    return {r, g, b, 1};
}

// A token's value by appearance and surface.
struct Provider {
    // The rows of the table fill these by position: controlFill reads black 0.05 on light slate,
    // black 0.055 on light paper, white 0.06 on dark slate and white 0.07 on dark paper.
    Rgba lightSlate, lightPaper, darkSlate, darkPaper;
};

// Accents do not depend on the surface.
constexpr Provider accent(Rgba light, Rgba dark)
{
    return {light, light, dark, dark};
}

// In the order of PaletteToken.
constexpr std::array<Provider, Palette::tokenCount> providers{{
    // bgTop, bgBottom, window
    {rgb(0.968f, 0.975f, 0.988f), rgb(0.98f, 0.965f, 0.94f), rgb(0.055f, 0.07f, 0.12f),
     rgb(0.075f, 0.062f, 0.052f)},
    {rgb(0.902f, 0.918f, 0.945f), rgb(0.94f, 0.918f, 0.884f), rgb(0.017f, 0.024f, 0.045f),
     rgb(0.028f, 0.022f, 0.018f)},
    {rgb(0.945f, 0.957f, 0.976f), rgb(0.965f, 0.95f, 0.925f), rgb(0.03f, 0.04f, 0.075f),
     rgb(0.05f, 0.04f, 0.033f)},
    // tileFill, tileStroke, hairline, shadow
    {white(0.78f), white(0.85f), white(0.055f), white(0.065f)},
    {black(0.07f), black(0.09f), white(0.10f), white(0.11f)},
    {black(0.09f), black(0.10f), white(0.07f), white(0.075f)},
    {black(1.0f), black(1.0f), black(1.0f), black(1.0f)},
    // controlFill, controlFillHover, controlStroke, inputFill
    {black(0.05f), black(0.055f), white(0.06f), white(0.07f)},
    {black(0.09f), black(0.10f), white(0.11f), white(0.12f)},
    {black(0.08f), black(0.09f), white(0.08f), white(0.09f)},
    {black(0.05f), black(0.055f), white(0.06f), white(0.07f)},
    // overlayButtonFill, overlayButtonFillHover, overlayButtonStroke
    {white(0.88f), white(0.90f), black(0.45f), black(0.45f)},
    {white(0.98f), white(0.98f), black(0.62f), black(0.62f)},
    {black(0.12f), black(0.13f), white(0.14f), white(0.15f)},
    // rowHover, track, skeleton
    {black(0.035f), black(0.04f), white(0.04f), white(0.05f)},
    {black(0.08f), black(0.09f), white(0.07f), white(0.08f)},
    {black(0.06f), black(0.07f), white(0.06f), white(0.07f)},
    // linkFill, linkFillHover, linkStroke
    {black(0.04f), black(0.045f), white(0.05f), white(0.06f)},
    {black(0.08f), black(0.075f), white(0.10f), white(0.11f)},
    {black(0.07f), black(0.08f), white(0.06f), white(0.07f)},
    // textPrimary, textSecondary, textTertiary
    {black(0.88f), black(0.87f), white(0.93f), white(0.93f)},
    {black(0.58f), black(0.58f), white(0.62f), white(0.62f)},
    {black(0.44f), black(0.44f), white(0.45f), white(0.45f)},
    // Accents.
    accent(rgb(0.1f, 0.38f, 0.82f), rgb(0.43f, 0.68f, 1.0f)),   // weather
    accent(rgb(0.02f, 0.52f, 0.34f), rgb(0.36f, 0.87f, 0.62f)), // markets
    accent(rgb(0.74f, 0.32f, 0.05f), rgb(1.0f, 0.63f, 0.35f)),  // news
    accent(rgb(0.33f, 0.26f, 0.72f), rgb(0.7f, 0.6f, 1.0f)),    // system
    accent(rgb(0.76f, 0.27f, 0.1f), rgb(1.0f, 0.48f, 0.28f)),   // pulse
    accent(rgb(0.03f, 0.52f, 0.3f), rgb(0.38f, 0.89f, 0.62f)),  // up
    accent(rgb(0.74f, 0.15f, 0.22f), rgb(1.0f, 0.44f, 0.46f)),  // down
    accent(rgb(0.66f, 0.4f, 0.0f), rgb(1.0f, 0.72f, 0.34f)),    // warning
    accent(rgb(0.62f, 0.45f, 0.08f), rgb(0.93f, 0.8f, 0.52f)),  // moon
    accent(rgb(0.99f, 0.96f, 0.86f), rgb(0.95f, 0.93f, 0.84f)), // moonLit
    accent(rgb(0.66f, 0.67f, 0.72f), rgb(0.09f, 0.1f, 0.14f)),  // moonShadow
    accent(rgb(0.0f, 0.5f, 0.5f), rgb(0.34f, 0.83f, 0.8f)),     // air
    accent(rgb(0.8f, 0.46f, 0.0f), rgb(1.0f, 0.72f, 0.25f)),    // crypto
    accent(rgb(0.0f, 0.48f, 0.39f), rgb(0.38f, 0.86f, 0.7f)),   // currency
    accent(rgb(0.35f, 0.27f, 0.78f), rgb(0.62f, 0.56f, 1.0f)),  // eightBall
    accent(rgb(0.74f, 0.3f, 0.15f), rgb(0.95f, 0.58f, 0.42f)),  // calculator
    accent(rgb(0.4f, 0.28f, 0.86f), rgb(0.67f, 0.55f, 1.0f)),   // kiosk
    accent(rgb(0.8f, 0.3f, 0.1f), rgb(1.0f, 0.5f, 0.32f)),      // seismic
    accent(rgb(0.68f, 0.42f, 0.0f), rgb(1.0f, 0.8f, 0.44f)),    // horoscope
    accent(rgb(0.42f, 0.27f, 0.72f), rgb(0.78f, 0.65f, 1.0f)),  // tarot
    accent(rgb(0.68f, 0.08f, 0.42f), rgb(1.0f, 0.48f, 0.78f)),  // music
    accent(rgb(0.02f, 0.55f, 0.28f), rgb(0.18f, 0.84f, 0.44f)), // spotify
    accent(rgb(0.78f, 0.3f, 0.1f), rgb(1.0f, 0.62f, 0.42f)),    // plaxa
    accent(rgb(0.16f, 0.36f, 0.78f), rgb(0.6f, 0.78f, 1.0f)),   // launch
    accent(rgb(0.6f, 0.1f, 0.6f), rgb(0.9f, 0.45f, 0.9f)),      // brenit
    accent(rgb(0.15f, 0.35f, 0.7f), rgb(0.5f, 0.7f, 1.0f)),     // tamsholt
    accent(rgb(0.72f, 0.34f, 0.08f), rgb(1.0f, 0.76f, 0.58f)),  // art
    accent(rgb(0.58f, 0.36f, 0.04f), rgb(0.95f, 0.74f, 0.4f)),  // wordOfDay
    accent(rgb(0.66f, 0.25f, 0.08f), rgb(0.98f, 0.72f, 0.42f)), // fortune
    accent(rgb(0.8f, 0.24f, 0.08f), rgb(1.0f, 0.58f, 0.34f)),   // timer
    accent(rgb(0.02f, 0.5f, 0.38f), rgb(0.42f, 0.9f, 0.72f)),   // tasks
}};

// Tokens with a smaller index are neutral: textTertiary is 22 and weather, the first accent, is
// 23. A token added to the neutral list must raise this number too, or the last neutral would pass
// for an accent and escape the themes.
constexpr std::size_t neutralCount = 23;

// Built from the same two lists, in the same order, as the enum, so a token's index finds its own
// name.
const char* const tokenNames[] = {
#define VANTOBEL_PALETTE_NAME(name) #name,
    VANTOBEL_PALETTE_NEUTRAL_TOKENS(VANTOBEL_PALETTE_NAME)
        VANTOBEL_PALETTE_ACCENT_TOKENS(VANTOBEL_PALETTE_NAME)
#undef VANTOBEL_PALETTE_NAME
};
// Stops the build when a token is added to the lists without raising tokenCount, which also sizes
// the base table and bounds allTokens().
static_assert(std::size(tokenNames) == Palette::tokenCount);

std::size_t indexOf(PaletteToken token)
{
    return static_cast<std::size_t>(token);
}

// The tokens that the wallpaper theme tints.
bool isSurfaceToken(PaletteToken token)
{
    // Among the neutral tokens, shadow and the three text colours are left out, so they keep their
    // base value under the wallpaper theme.
    switch (token) {
    case PaletteToken::bgTop:
    case PaletteToken::bgBottom:
    case PaletteToken::window:
    case PaletteToken::tileFill:
    case PaletteToken::tileStroke:
    case PaletteToken::hairline:
    case PaletteToken::controlFill:
    case PaletteToken::controlFillHover:
    case PaletteToken::controlStroke:
    case PaletteToken::overlayButtonFill:
    case PaletteToken::overlayButtonFillHover:
    case PaletteToken::overlayButtonStroke:
    case PaletteToken::rowHover:
    case PaletteToken::track:
    case PaletteToken::skeleton:
    case PaletteToken::inputFill:
    case PaletteToken::linkFill:
    case PaletteToken::linkFillHover:
    case PaletteToken::linkStroke:
        return true;
    default:
        return false;
    }
}

// The liquid theme's own values; tokens it does not list keep their base.
std::optional<QColor> liquidColor(PaletteToken token, bool dark)
{
    auto pick = [dark](Rgba light, Rgba darkValue) { return (dark ? darkValue : light).color(); };
    switch (token) {
    case PaletteToken::bgTop:
        return pick(rgb(0.82f, 0.88f, 1.0f), rgb(0.045f, 0.06f, 0.13f));
    case PaletteToken::bgBottom:
        return pick(rgb(0.99f, 0.88f, 0.94f), rgb(0.1f, 0.05f, 0.14f));
    case PaletteToken::window:
        // The window is slightly translucent in this theme, at alpha 0.94 or 0.92, whereas its
        // base colours are opaque.
        return pick({0.965f, 0.975f, 0.995f, 0.94f}, {0.035f, 0.04f, 0.075f, 0.92f});
    case PaletteToken::tileFill:
        return pick(white(0.38f), white(0.075f));
    case PaletteToken::tileStroke:
        return pick(white(0.6f), white(0.2f));
    case PaletteToken::hairline:
        return pick(black(0.07f), white(0.1f));
    case PaletteToken::controlFill:
        return pick(white(0.32f), white(0.1f));
    case PaletteToken::controlFillHover:
        return pick(white(0.48f), white(0.16f));
    case PaletteToken::controlStroke:
        return pick(white(0.54f), white(0.2f));
    case PaletteToken::inputFill:
        return pick(white(0.42f), white(0.08f));
    case PaletteToken::rowHover:
        return pick(white(0.3f), white(0.07f));
    case PaletteToken::track:
        return pick(black(0.09f), white(0.12f));
    case PaletteToken::skeleton:
        return pick(black(0.06f), white(0.09f));
    case PaletteToken::linkFill:
        return pick(white(0.32f), white(0.08f));
    case PaletteToken::linkFillHover:
        return pick(white(0.46f), white(0.14f));
    case PaletteToken::linkStroke:
        return pick(white(0.46f), white(0.16f));
    // Shadow, the overlay button tokens and the text tokens end here, and resolve() falls back to
    // their base.
    default:
        return std::nullopt;
    }
}

// Qt colours convert to sRGB unless they are invalid; an invalid one passes through unchanged.
std::optional<QColor> toSrgb(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    return color.toRgb();
}

// Rec. 709 luma.
QColor grayscale(const QColor& color)
{
    const auto c = toSrgb(color);
    if (!c)
        return color;
    // The weights add up to 1, so white stays white and black stays black, and alpha is kept. The
    // dark slate bgTop (0.055, 0.07, 0.12) becomes a grey of about 0.07.
    const float l = 0.2126f * c->redF() + 0.7152f * c->greenF() + 0.0722f * c->blueF();
    return QColor::fromRgbF(l, l, l, c->alphaF());
}

// Moves a coloured value to the theme's hue; greys (whites and blacks with alpha) stay.
QColor mood(const QColor& color, float hue, float saturation)
{
    const auto c = toSrgb(color);
    if (!c)
        return color;
    float h = 0, s = 0, v = 0, a = 0;
    c->getHsvF(&h, &s, &v, &a);
    // A grey has no hue to move, and giving it the theme's saturation would turn translucent white
    // and black fills into coloured ones.
    if (s <= 0.01f)
        return color;
    // The theme's saturation is a floor and 0.8 the ceiling, while brightness and alpha stay. With
    // a floor of 0.2, the light slate bgTop rises from about 0.02 to 0.2; with a floor of 0.55,
    // the dark slate bgBottom keeps its own 0.62 or so.
    return QColor::fromHsvF(hue, std::min(std::max(s, saturation), 0.8f), v, a);
}

// Mixes t parts of b into a but keeps the alpha of a, so a translucent fill stays as translucent
// as before. With t at 0.14, a white channel mixed with 0.5 gives 0.86 + 0.07 = 0.93. If either
// colour is invalid, a comes back unchanged.
QColor blend(const QColor& a, const QColor& b, float t)
{
    const auto ca = toSrgb(a);
    const auto cb = toSrgb(b);
    if (!ca || !cb)
        return a;
    auto mix = [t](float x, float y) { return x * (1 - t) + y * t; };
    return QColor::fromRgbF(mix(ca->redF(), cb->redF()), mix(ca->greenF(), cb->greenF()),
                            mix(ca->blueF(), cb->blueF()), ca->alphaF());
}

// The one callback that isDark() reads and setDarkProvider() replaces. As a local static it is
// constructed on the first call, so it does not depend on the order in which globals are
// initialised.
Palette::DarkProvider& darkProvider()
{
    static Palette::DarkProvider provider;
    return provider;
}

} // namespace

QString PaletteColor::name() const
{
    return Palette::name(m_token) + QLatin1Char('-') + m_theme.rawValue();
}

QColor PaletteColor::resolve(bool dark) const
{
    // Only the paper theme starts from the paper columns; the other themes build on the slate
    // ones.
    const SurfaceTheme surface =
        m_theme == ThemeChoice::paper ? SurfaceTheme::paper : SurfaceTheme::slate;
    const QColor base = Palette::base(m_token, dark, surface);
    // Accents leave here with their base colour, so the cases below deal with neutral tokens only.
    if (!Palette::isNeutral(m_token) || !m_theme.modifiesNeutrals())
        return base;
    switch (m_theme) {
    case ThemeChoice::graphite:
        return grayscale(base);
    case ThemeChoice::glacier:
        return mood(base, 0.52f, dark ? 0.55f : 0.2f);
    case ThemeChoice::ember:
        return mood(base, 0.06f, dark ? 0.55f : 0.2f);
    case ThemeChoice::liquid:
        return liquidColor(m_token, dark).value_or(base);
    case ThemeChoice::wallpaper:
        if (isSurfaceToken(m_token)) {
            // The tint is asked for at each resolve, so a new one shows the next time a colour is
            // read. Without a tint the base colour stands.
            if (const auto tint = WallpaperTint::color())
                return blend(base, *tint, dark ? 0.22f : 0.14f);
        }
        return base;
    // These two themes are nothing but their base table. Naming them instead of writing a default
    // lets the compiler warn when a new theme has no case.
    case ThemeChoice::slate:
    case ThemeChoice::paper:
        break;
    }
    return base;
}

QColor PaletteColor::resolve() const
{
    return resolve(Palette::isDark());
}

const std::array<PaletteToken, Palette::tokenCount>& Palette::allTokens()
{
    static const auto tokens = [] {
        std::array<PaletteToken, tokenCount> all{};
        // The casts rely on the enum running from 0 without gaps, which holds because the lists
        // give no token an explicit value.
        for (std::size_t i = 0; i < tokenCount; ++i)
            all[i] = static_cast<PaletteToken>(i);
        return all;
    }();
    return tokens;
}

QString Palette::name(PaletteToken token)
{
    return QString::fromLatin1(tokenNames[indexOf(token)]);
}

// The table is filled on the first call and then reused. Lookup is by the exact, case-sensitive
// name: "tileFill" is found, while "TileFill" or the themed "tileFill-graphite" gives nullopt.
std::optional<PaletteToken> Palette::tokenNamed(const QString& name)
{
    static const auto byName = [] {
        QHash<QString, PaletteToken> table;
        for (const PaletteToken token : allTokens())
            table.insert(Palette::name(token), token);
        return table;
    }();
    const auto it = byName.constFind(name);
    if (it == byName.constEnd())
        return std::nullopt;
    return *it;
}

bool Palette::isNeutral(PaletteToken token)
{
    return indexOf(token) < neutralCount;
}

// Picks one of the four columns and applies no theme: tileFill, dark, on paper gives white at
// alpha 0.065. The token indexes the table directly, so it must be a real enumerator.
QColor Palette::base(PaletteToken token, bool dark, SurfaceTheme surface)
{
    const Provider& p = providers[indexOf(token)];
    const bool paper = surface == SurfaceTheme::paper;
    if (dark)
        return (paper ? p.darkPaper : p.darkSlate).color();
    return (paper ? p.lightPaper : p.lightSlate).color();
}

PaletteColor Palette::token(PaletteToken token)
{
    return PaletteColor(token, ThemeChoice::current());
}

// The overload that the two shorter ones end in. The theme matters only for neutral tokens; an
// accent comes out the same under each theme.
QColor Palette::color(PaletteToken token, bool dark, ThemeChoice theme)
{
    return PaletteColor(token, theme).resolve(dark);
}

QColor Palette::color(PaletteToken token, bool dark)
{
    return color(token, dark, ThemeChoice::current());
}

QColor Palette::color(PaletteToken token)
{
    return color(token, isDark());
}

PaletteToken Palette::accentToken(WidgetKind kind)
{
    return KindLooks::of(kind).accent;
}

QColor Palette::accent(WidgetKind kind)
{
    return color(accentToken(kind));
}

bool Palette::isDark()
{
    // An installed callback decides alone; the application palette is not consulted then.
    if (const auto& provider = darkProvider())
        return provider();
    // Without a GUI application there is no palette to judge by, so the answer is light.
    if (!qGuiApp)
        return false;
    // A lightness of exactly 0.5 still counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

// Only stores the callback and announces nothing: views show the new appearance when they next
// read a colour. An empty function tests false in isDark(), which brings the palette rule back.
void Palette::setDarkProvider(DarkProvider provider)
{
    darkProvider() = std::move(provider);
}

// The groups do not overlap, so the order of the tests does not affect the result. In each group
// the light variant is the darker colour and the dark variant the brighter one.
QColor weatherTint(int code, bool dark)
{
    auto pick = [dark](Rgba light, Rgba darkValue) { return (dark ? darkValue : light).color(); };
    if (code == 3 || code == 45 || code == 48)
        return pick(rgb(0.38f, 0.44f, 0.54f), rgb(0.72f, 0.78f, 0.88f));
    if (code == 0 || code == 1)
        return pick(rgb(0.86f, 0.58f, 0.0f), rgb(1.0f, 0.82f, 0.35f));
    if (code == 2)
        return pick(rgb(0.8f, 0.55f, 0.05f), rgb(0.98f, 0.8f, 0.42f));
    // Both ends of the ranges are included: 51, 67, 80 and 82 belong here, while 83 falls through
    // to the last colour.
    if ((code >= 51 && code <= 67) || (code >= 80 && code <= 82))
        return pick(rgb(0.1f, 0.38f, 0.78f), rgb(0.45f, 0.72f, 1.0f));
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return pick(rgb(0.36f, 0.52f, 0.7f), rgb(0.85f, 0.93f, 1.0f));
    // Takes each code that no group above claims, such as 95, 4 or a negative number, so the
    // function returns a valid colour for any input.
    return pick(rgb(0.42f, 0.3f, 0.72f), rgb(0.78f, 0.65f, 1.0f));
}

QColor weatherTint(int code)
{
    return weatherTint(code, Palette::isDark());
}

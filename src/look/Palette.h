#pragma once

#include "model/WidgetKind.h"
#include "platform/AppTheme.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

// Every colour token of the interface, listed once. Neutral tokens (backgrounds, text, strokes,
// control fills) follow the colour theme; accent tokens never do.
#define VANTOBEL_PALETTE_NEUTRAL_TOKENS(X)                                                         \
    X(bgTop)                                                                                       \
    X(bgBottom)                                                                                    \
    X(window)                                                                                      \
    X(tileFill)                                                                                    \
    X(tileStroke)                                                                                  \
    X(hairline)                                                                                    \
    X(shadow)                                                                                      \
    X(controlFill)                                                                                 \
    X(controlFillHover)                                                                            \
    X(controlStroke)                                                                               \
    X(inputFill)                                                                                   \
    X(overlayButtonFill)                                                                           \
    X(overlayButtonFillHover)                                                                      \
    X(overlayButtonStroke)                                                                         \
    X(rowHover)                                                                                    \
    X(track)                                                                                       \
    X(skeleton)                                                                                    \
    X(linkFill)                                                                                    \
    X(linkFillHover)                                                                               \
    X(linkStroke)                                                                                  \
    X(textPrimary)                                                                                 \
    X(textSecondary)                                                                               \
    X(textTertiary)

#define VANTOBEL_PALETTE_ACCENT_TOKENS(X)                                                          \
    X(weather)                                                                                     \
    X(markets)                                                                                     \
    X(news)                                                                                        \
    X(system)                                                                                      \
    X(pulse)                                                                                       \
    X(up)                                                                                          \
    X(down)                                                                                        \
    X(warning)                                                                                     \
    X(moon)                                                                                        \
    X(moonLit)                                                                                     \
    X(moonShadow)                                                                                  \
    X(air)                                                                                         \
    X(crypto)                                                                                      \
    X(currency)                                                                                    \
    X(eightBall)                                                                                   \
    X(calculator)                                                                                  \
    X(kiosk)                                                                                       \
    X(seismic)                                                                                     \
    X(horoscope)                                                                                   \
    X(tarot)                                                                                       \
    X(music)                                                                                       \
    X(spotify)                                                                                     \
    X(plaxa)                                                                                       \
    X(launch)                                                                                      \
    X(brenit)                                                                                      \
    X(tamsholt)                                                                                    \
    X(art)                                                                                         \
    X(wordOfDay)                                                                                   \
    X(fortune)                                                                                     \
    X(timer)                                                                                       \
    X(tasks)

enum class PaletteToken {
#define VANTOBEL_PALETTE_ENUM_CASE(name) name,
    VANTOBEL_PALETTE_NEUTRAL_TOKENS(VANTOBEL_PALETTE_ENUM_CASE)
        VANTOBEL_PALETTE_ACCENT_TOKENS(VANTOBEL_PALETTE_ENUM_CASE)
#undef VANTOBEL_PALETTE_ENUM_CASE
};

// A token as read at one moment: the colour theme is fixed when the token is read, only the
// light or dark appearance is asked when it is resolved.
class PaletteColor {
public:
    PaletteColor(PaletteToken token, ThemeChoice theme) : m_token(token), m_theme(theme) {}

    PaletteToken token() const { return m_token; }
    ThemeChoice theme() const { return m_theme; }
    // The token's name, a hyphen and the theme's raw value: "tileFill-graphite".
    QString name() const;

    QColor resolve(bool dark) const;
    // Under the appearance in effect now.
    QColor resolve() const;

private:
    PaletteToken m_token;
    ThemeChoice m_theme;
};

// The single source of the interface's colours. Read a token when drawing (or configuring a
// view), never keep it: a token read after a change of theme or appearance carries the change.
class Palette {
public:
    Palette() = delete;

    static constexpr std::size_t tokenCount = 54;
    static const std::array<PaletteToken, tokenCount>& allTokens();
    // The token's own name ("tileFill"), and the token of a name, exactly.
    static QString name(PaletteToken token);
    static std::optional<PaletteToken> tokenNamed(const QString& name);
    static bool isNeutral(PaletteToken token);

    // The token's value before any colour theme: by appearance and base surface.
    static QColor base(PaletteToken token, bool dark, SurfaceTheme surface);

    // The token under the stored colour theme, read now.
    static PaletteColor token(PaletteToken token);
    static QColor color(PaletteToken token, bool dark, ThemeChoice theme);
    static QColor color(PaletteToken token, bool dark);
    static QColor color(PaletteToken token);

    // The token of a widget kind's accent.
    static PaletteToken accentToken(WidgetKind kind);
    static QColor accent(WidgetKind kind);

    // Whether views draw their dark variant now. The shell installs the application's own
    // appearance; without one the lightness of the application palette decides.
    static bool isDark();
    using DarkProvider = std::function<bool()>;
    static void setDarkProvider(DarkProvider provider); // empty: the default again

    // One function per token, resolved now: Palette::tileFill().
#define VANTOBEL_PALETTE_ACCESSOR(name)                                                            \
    static QColor name()                                                                           \
    {                                                                                              \
        return color(PaletteToken::name);                                                          \
    }
    VANTOBEL_PALETTE_NEUTRAL_TOKENS(VANTOBEL_PALETTE_ACCESSOR)
    VANTOBEL_PALETTE_ACCENT_TOKENS(VANTOBEL_PALETTE_ACCESSOR)
#undef VANTOBEL_PALETTE_ACCESSOR
};

// The colour of a weather code's symbol, by code group; not a theme token.
QColor weatherTint(int code, bool dark);
QColor weatherTint(int code);

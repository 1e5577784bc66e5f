#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>

// The light or dark appearance the user chose, stored by raw value under "PlaxaTheme".
// A thin class around the case enumeration, so that the cases read AppTheme::dark and
// the preference accessor AppTheme::current().
class AppTheme {
public:
    enum Case { system, light, dark };

    constexpr AppTheme(Case value) : m_value(value) {}
    constexpr operator Case() const { return m_value; }

    static constexpr std::array<AppTheme, 3> allCases() { return {system, light, dark}; }
    // The case whose raw value equals the text exactly.
    static std::optional<AppTheme> fromRawValue(const QString& raw);
    QString rawValue() const;
    QString menuTitle() const;

    // The stored theme; text that names no case, or no text, reads as system.
    static AppTheme current();
    // Stores the raw value and applies the value read back to the application's appearance
    // through the installed applier. Notifies no one.
    static void setCurrent(AppTheme theme);

    // The user interface installs this to follow the theme (system: the desktop's own
    // scheme). Without one, setCurrent only stores.
    using AppearanceApplier = std::function<void(AppTheme)>;
    static void setAppearanceApplier(AppearanceApplier applier);

private:
    Case m_value;
};

// The colour theme, stored by raw value under "PlaxaThemeChoice". allCases() is the order the
// theme menu shows.
class ThemeChoice {
public:
    enum Case { slate, paper, graphite, glacier, ember, liquid, wallpaper };

    constexpr ThemeChoice(Case value) : m_value(value) {}
    constexpr operator Case() const { return m_value; }

    static constexpr std::array<ThemeChoice, 7> allCases()
    {
        return {slate, paper, graphite, glacier, ember, liquid, wallpaper};
    }
    static std::optional<ThemeChoice> fromRawValue(const QString& raw);
    QString rawValue() const;
    QString menuTitle() const;
    // Whether the palette recolours its neutral tokens: every theme after paper.
    constexpr bool modifiesNeutrals() const { return m_value > paper; }

    // The stored choice when it names a case; else derived from the legacy keys:
    // graphite when "PlaxaMonochrome" is true, paper when the legacy surface is paper,
    // otherwise slate.
    static ThemeChoice current();
    // Stores the raw value only; the legacy keys are left as they are.
    static void setCurrent(ThemeChoice choice);

private:
    Case m_value;
};

// The base surface of the palette, derived from the legacy "PlaxaSurface" key; nothing
// in this application writes it.
class SurfaceTheme {
public:
    enum Case { slate, paper };

    constexpr SurfaceTheme(Case value) : m_value(value) {}
    constexpr operator Case() const { return m_value; }

    QString rawValue() const;
    // paper when "PlaxaSurface" holds exactly the text "paper", else slate.
    static SurfaceTheme current();

private:
    Case m_value;
};

/*
 * Converts the theme enumerations to and from their stored text and reads the chosen ones from the
 * user defaults. Setting the light or dark theme also calls an applier installed from outside,
 * whereas setting the colour theme only stores it. Where no usable colour theme is stored, the
 * choice comes from two older keys, one of them read through SurfaceTheme.
 */
#include "AppTheme.h"

#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

namespace {

// The one applier shared by the process. Being a local static, it is created at first use, so it
// can be installed even during static initialisation.
AppTheme::AppearanceApplier& appearanceApplier()
{
    static AppTheme::AppearanceApplier applier;
    return applier;
}

// Works for a type with allCases() and rawValue(). The comparison is exact, so "Dark" finds
// nothing.
template <class T> std::optional<T> caseForRawValue(const QString& raw)
{
    for (const T value : T::allCases()) {
        if (value.rawValue() == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<AppTheme> AppTheme::fromRawValue(const QString& raw)
{
    return caseForRawValue<AppTheme>(raw);
}

QString AppTheme::rawValue() const
{
    switch (m_value) {
    case system:
        return QStringLiteral("system");
    case light:
        return QStringLiteral("light");
    case dark:
        return QStringLiteral("dark");
    }
    return {};
}

QString AppTheme::menuTitle() const
{
    switch (m_value) {
    case system:
        return QStringLiteral("System");
    case light:
        return QStringLiteral("Light");
    case dark:
        return QStringLiteral("Dark");
    }
    return {};
}

AppTheme AppTheme::current()
{
    const auto raw = UserDefaults::standard().stringValue(PreferenceKeys::theme);
    return fromRawValue(raw.value_or(QString())).value_or(system);
}

void AppTheme::setCurrent(AppTheme theme)
{
    UserDefaults::standard().setString(PreferenceKeys::theme, theme.rawValue());
    // Storing must come first: current() reads the defaults, so the other order would hand the
    // applier the previous theme. An empty applier tests false and is skipped.
    if (const auto& apply = appearanceApplier())
        apply(current());
}

void AppTheme::setAppearanceApplier(AppearanceApplier applier)
{
    // Replaces the earlier applier without calling the new one; the current theme reaches it at
    // the next setCurrent().
    appearanceApplier() = std::move(applier);
}

std::optional<ThemeChoice> ThemeChoice::fromRawValue(const QString& raw)
{
    return caseForRawValue<ThemeChoice>(raw);
}

// These texts are what is stored, so changing one would leave saved choices unrecognised. They are
// separate from the menu titles: liquid is stored as "liquid" but shown as "Liquid Glass".
QString ThemeChoice::rawValue() const
{
    switch (m_value) {
    case slate:
        return QStringLiteral("slate");
    case paper:
        return QStringLiteral("paper");
    case graphite:
        return QStringLiteral("graphite");
    case glacier:
        return QStringLiteral("glacier");
    case ember:
        return QStringLiteral("ember");
    case liquid:
        return QStringLiteral("liquid");
    case wallpaper:
        return QStringLiteral("wallpaper");
    }
    return {};
}

QString ThemeChoice::menuTitle() const
{
    switch (m_value) {
    case slate:
        return QStringLiteral("Slate");
    case paper:
        return QStringLiteral("Paper");
    case graphite:
        return QStringLiteral("Graphite");
    case glacier:
        return QStringLiteral("Glacier");
    case ember:
        return QStringLiteral("Ember");
    case liquid:
        return QStringLiteral("Liquid Glass");
    case wallpaper:
        return QStringLiteral("Match Wallpaper");
    }
    return {};
}

ThemeChoice ThemeChoice::current()
{
    const UserDefaults defaults = UserDefaults::standard();
    if (const auto raw = defaults.stringValue(PreferenceKeys::themeChoice)) {
        // A stored text that names no case does not end the search; it falls through to the older
        // keys as if nothing were stored.
        if (const auto choice = fromRawValue(*raw))
            return *choice;
    }
    // Asked before the surface, so with monochrome true and a paper surface the result is
    // graphite.
    if (defaults.boolValue(PreferenceKeys::monochrome).value_or(false))
        return graphite;
    if (SurfaceTheme::current() == SurfaceTheme::paper)
        return paper;
    return slate;
}

void ThemeChoice::setCurrent(ThemeChoice choice)
{
    UserDefaults::standard().setString(PreferenceKeys::themeChoice, choice.rawValue());
}

QString SurfaceTheme::rawValue() const
{
    return m_value == paper ? QStringLiteral("paper") : QStringLiteral("slate");
}

SurfaceTheme SurfaceTheme::current()
{
    const auto raw = UserDefaults::standard().stringValue(PreferenceKeys::surface);
    // An empty optional equals no text, so a missing key gives slate, as does "Paper" with a
    // capital.
    return raw == QStringLiteral("paper") ? paper : slate;
}

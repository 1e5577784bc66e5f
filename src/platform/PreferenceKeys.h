/*
 * Names the stored preferences as compile-time Latin-1 views, so that code reading and code
 * writing a preference share one spelling. The text is what identifies a saved value: changing a
 * string leaves the value under the old key unread, while renaming a constant does no harm. Being
 * inline, each constant is one object however many sources include it.
 */
#pragma once

#include <QLatin1StringView>

// The user-defaults keys of the appearance, window and header preferences. Keys keep the
// "Plaxa" prefix of the application's earlier name so that existing preferences still apply.
namespace PreferenceKeys {

inline constexpr QLatin1StringView theme{"PlaxaTheme"};
inline constexpr QLatin1StringView themeChoice{"PlaxaThemeChoice"};
inline constexpr QLatin1StringView monochrome{"PlaxaMonochrome"}; // legacy, read only
inline constexpr QLatin1StringView surface{"PlaxaSurface"};       // legacy, read only
inline constexpr QLatin1StringView popoverTextSize{"PlaxaPopoverTextSize"};
inline constexpr QLatin1StringView showHeaderStatus{"PlaxaShowHeaderStatus"};
inline constexpr QLatin1StringView widgetTextOffset{"PlaxaWidgetTextOffset"};
inline constexpr QLatin1StringView font{"PlaxaFont"};
// This key and the main window's frame carry the newer prefix, so a prefix cannot be assumed for
// the whole set.
inline constexpr QLatin1StringView migratedLegacyDefaults{"VantobelMigratedLegacyDefaults"};
inline constexpr QLatin1StringView hasOnboarded{"PlaxaHasOnboarded"};

// The spaces belong to the key, which has AppKit's form for a saved window frame; the two frame
// keys differ only in the window's name.
inline constexpr QLatin1StringView mainWindowFrame{"NSWindow Frame VantobelMainWindow"};
inline constexpr QLatin1StringView legacyMainWindowFrame{"NSWindow Frame PlaxaMainWindow"};

inline constexpr QLatin1StringView headerShowCity{"PlaxaHeaderShowCity"};
inline constexpr QLatin1StringView headerShowTime{"PlaxaHeaderShowTime"};
inline constexpr QLatin1StringView headerShowTemp{"PlaxaHeaderShowTemp"};
inline constexpr QLatin1StringView headerShowMoon{"PlaxaHeaderShowMoon"};
inline constexpr QLatin1StringView headerShowAir{"PlaxaHeaderShowAir"};
inline constexpr QLatin1StringView headerShowNetwork{"PlaxaHeaderShowNetwork"};
inline constexpr QLatin1StringView headerNetworkMetric{"PlaxaHeaderNetworkMetric"};
inline constexpr QLatin1StringView headerRefreshSeconds{"PlaxaHeaderRefreshSeconds"};
inline constexpr QLatin1StringView headerPlaceName{"PlaxaHeaderPlaceName"};
inline constexpr QLatin1StringView headerPlaceLatitude{"PlaxaHeaderPlaceLatitude"};
inline constexpr QLatin1StringView headerPlaceLongitude{"PlaxaHeaderPlaceLongitude"};
inline constexpr QLatin1StringView headerCelsius{"PlaxaHeaderCelsius"};

} // namespace PreferenceKeys

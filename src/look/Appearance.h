#pragma once

#include "platform/AppTheme.h"

#include <QObject>
#include <QPalette>

#include <optional>

class QDBusVariant;

// The application's light or dark look. The user's choice is either a fixed light or dark
// appearance or "follow the desktop"; the desktop's colour scheme comes from the settings
// portal over D-Bus when it answers, else from the lightness of the palette the platform
// gave the application at start. Whatever the source, the application runs our control style
// (on Fusion) with one of two palettes of our own, so every window looks the same on every
// desktop.
class Appearance : public QObject {
    Q_OBJECT
public:
    // The one instance; created on first use, lives as long as the application.
    static Appearance& shared();

    // Applies the theme to the whole application at once (style and palette) and, for
    // `system`, keeps following the desktop's colour scheme while it changes.
    static void apply(AppTheme theme);

    // Whether views should draw their dark variant. Cheap: painters may call it freely.
    static bool isDark();

    // The desktop's own preference: true for dark, false for light, nothing when it does
    // not say (no portal, no answer in time, or "no preference"). Asks the portal each time.
    static std::optional<bool> systemPrefersDark();

    // Gives the application palette the window colour of the theme now chosen (after a change
    // of theme or surface; light and dark stay as they are).
    static void refreshTheme();

signals:
    // After the effective light/dark decision changed.
    void changed();

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    Appearance();
    void update();
    bool platformPaletteIsDark() const;
    void watchPortal();

    QPalette m_platformPalette; // as the platform gave it, before ours replaced it
    AppTheme m_theme = AppTheme::system;
    std::optional<bool> m_portalPrefersDark;
    bool m_portalWatched = false;
    bool m_dark = false;
    bool m_applied = false;
};

/*
 * Maps a Qt platform name to what windows may do there: all stays allowed unless the name starts
 * with "wayland", so "wayland-egl" is limited too and "xcb" is not.
 */
#include "WindowSystem.h"

#include <QGuiApplication>

WindowSystem::Abilities WindowSystem::forPlatform(QStringView platformName)
{
    Abilities abilities;
    if (platformName.startsWith(u"wayland")) {
        abilities.keepsAbove = false;
        abilities.allWorkspaces = false;
        abilities.placesWindows = false;
        abilities.globalPointer = false;
        abilities.unavailableNote = QStringLiteral("Not available on Wayland");
    }
    return abilities;
}

WindowSystem::Abilities WindowSystem::current()
{
    return forPlatform(QGuiApplication::platformName());
}

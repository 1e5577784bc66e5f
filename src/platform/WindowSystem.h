#pragma once

#include <QString>
#include <QStringView>

// What the window system the application runs on lets it do with its own windows. An X11
// window manager honours a client's stacking, workspace and placement requests and tells it
// where its windows are. A Wayland compositor keeps all of that to itself: xdg-shell has no
// request to stay on top or to show on every workspace, a client never learns where its
// window is, and it knows the pointer only over its own windows.
namespace WindowSystem {

struct Abilities {
    bool keepsAbove = true;    // a window may ask to stay above the other windows
    bool allWorkspaces = true; // a window may ask to show on every workspace
    bool placesWindows = true; // a client places its windows and learns where they are
    bool globalPointer = true; // the pointer's place on the screen is known
    // The tooltip of an item that needs an ability the window system lacks.
    QString unavailableNote;
};

// The abilities under the Qt platform plugin of that name ("xcb", "wayland", "wayland-egl",
// "offscreen", ...). Only Wayland lacks any: the others either honour the requests or have
// no desktop that could refuse them.
Abilities forPlatform(QStringView platformName);
// Those of the platform this application runs on.
Abilities current();

} // namespace WindowSystem

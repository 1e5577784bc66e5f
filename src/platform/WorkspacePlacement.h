#pragma once

#include <cstdint>

class QWindow;
struct xcb_connection_t;

// Puts a window on every workspace of an X11 desktop, or back on the current one, through
// the EWMH hints: the desktop 0xFFFFFFFF ("_NET_WM_DESKTOP") and the sticky state
// ("_NET_WM_STATE_STICKY"). Window managers differ in which of the two they read, and some
// misread an unmapped window's 0xFFFFFFFF (xfwm4 puts it on the last desktop), so both are
// given, and asked for again once the window is mapped. Wayland has no such request, and
// neither has any other platform: nothing happens there.
namespace WorkspacePlacement {

// False when the session is not X11 (nothing was asked of the window manager). A window whose
// map has not been asked for yet (hidden, or in its show event) gets the hints the window
// manager reads as it maps it; a shown one is changed through the window manager. The window
// gets a native handle if it has none.
bool setOnAllWorkspaces(QWindow* window, bool all);

// The X11 part, on a connection and window of one's own. Unmapped: sets the window's desktop
// and adds or removes the sticky state in its states, as the window manager reads them at map
// time. Mapped: the window manager owns those properties, so it is asked through the root
// window for both. Off means the desktop the user is on (the first where the window manager
// names none).
void setOnAllWorkspaces(xcb_connection_t* connection, std::uint32_t window, bool all, bool mapped);

// Whether the window manager holds the window as shown on every desktop: sticky, or on the
// desktop 0xFFFFFFFF.
bool isOnAllWorkspaces(xcb_connection_t* connection, std::uint32_t window);

} // namespace WorkspacePlacement

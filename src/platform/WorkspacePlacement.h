#pragma once

#include <cstdint>

class QWindow;
struct xcb_connection_t;

// Puts a window on every workspace of an X11 desktop, or back on the current one, through
// the EWMH desktop hint ("_NET_WM_DESKTOP" 0xFFFFFFFF). Wayland has no such request, and
// neither has any other platform: nothing happens there.
namespace WorkspacePlacement {

// False when the session is not X11 (nothing was asked of the window manager). The window
// gets a native handle if it has none.
bool setOnAllWorkspaces(QWindow* window, bool all);

// The X11 part, on a connection and window of one's own: sets the property (read by the
// window manager when the window is mapped) and, for a mapped window, asks the window
// manager through the root window.
void setOnAllWorkspaces(xcb_connection_t* connection, std::uint32_t window, bool all, bool mapped);

} // namespace WorkspacePlacement

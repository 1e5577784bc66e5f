#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The few X11 round trips the window code asks of the server, each waiting for its reply.
namespace XcbQueries {

// The EWMH source indications of a request to the window manager: an application's own, or
// one the user asked for directly (as through a pager).
inline constexpr std::uint32_t fromApplication = 1;
inline constexpr std::uint32_t userRequest = 2;
// The desktop that stands for every desktop.
inline constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

// The atom of a name, created if missing; XCB_ATOM_NONE when the server doesn't answer.
xcb_atom_t atom(xcb_connection_t* connection, const char* name);
// The root window of a window's screen; XCB_WINDOW_NONE when the server doesn't answer.
xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window);
// A window's 32-bit CARDINAL property; nothing when it is unset or the server doesn't answer.
std::optional<std::uint32_t> cardinal(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property);
// A window's ATOM list property ("_NET_WM_STATE"); empty when unset.
std::vector<xcb_atom_t> atomList(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property);
// The desktop the user is on ("_NET_CURRENT_DESKTOP" of the root); nothing when the window
// manager doesn't say.
std::optional<std::uint32_t> currentDesktop(xcb_connection_t* connection, xcb_window_t root);

// Asks the window manager, as the window-manager hints specify, to change `window`: a client
// message of `type` with its 32-bit data, sent to the root window.
void askWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                      xcb_atom_t type, const std::array<std::uint32_t, 5>& data);

} // namespace XcbQueries

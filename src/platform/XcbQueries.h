#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

// The few X11 round trips the window code asks of the server, each waiting for its reply.
namespace XcbQueries {

// The atom of a name, created if missing; XCB_ATOM_NONE when the server doesn't answer.
xcb_atom_t atom(xcb_connection_t* connection, const char* name);
// The root window of a window's screen; XCB_WINDOW_NONE when the server doesn't answer.
xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window);
// Asks the window manager, as the window-manager hints specify, to change `window`: a client
// message of `type` with its 32-bit data, sent to the root window.
void askWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                      xcb_atom_t type, const std::array<std::uint32_t, 5>& data);

} // namespace XcbQueries

#pragma once

#include <xcb/xcb.h>

// The few X11 round trips the window code asks of the server, each waiting for its reply.
namespace XcbQueries {

// The atom of a name, created if missing; XCB_ATOM_NONE when the server doesn't answer.
xcb_atom_t atom(xcb_connection_t* connection, const char* name);
// The root window of a window's screen; XCB_WINDOW_NONE when the server doesn't answer.
xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window);

} // namespace XcbQueries

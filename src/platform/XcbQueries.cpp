/*
 * Wraps the xcb calls that read atoms, geometry and properties, and the one that sends a message
 * to the root window. The reads block until their reply is there, while askWindowManager waits for
 * nothing and leaves the flush to its caller. xcb allocates the replies with malloc, so each is
 * freed here once its value is copied out.
 */
#include "XcbQueries.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

xcb_atom_t XcbQueries::atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    // The null last argument drops the error details: a failed request shows only as a null reply.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

xcb_window_t XcbQueries::rootOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const xcb_window_t root = geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(geometry);
    return root;
}

std::optional<std::uint32_t> XcbQueries::cardinal(xcb_connection_t* connection, xcb_window_t window,
                                                  xcb_atom_t property)
{
    // The result of a failed atom() can be passed straight in: it reads as unset, without a
    // request.
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    std::optional<std::uint32_t> value;
    // One 32-bit unit is asked for, so a longer property gives its first value. A property of
    // another type comes back with length 0 and gives nothing.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
        std::uint32_t read = 0;
        std::memcpy(&read, xcb_get_property_value(reply), 4);
        value = read;
    }
    std::free(reply);
    return value;
}

std::vector<xcb_atom_t> XcbQueries::atomList(xcb_connection_t* connection, xcb_window_t window,
                                             xcb_atom_t property)
{
    if (property == XCB_ATOM_NONE)
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 256),
        nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The length is in bytes, so 12 bytes give three atoms. At most 256 atoms are asked for.
        atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return atoms;
}

std::optional<std::uint32_t> XcbQueries::currentDesktop(xcb_connection_t* connection,
                                                        xcb_window_t root)
{
    const std::optional<std::uint32_t> desktop =
        cardinal(connection, root, atom(connection, "_NET_CURRENT_DESKTOP"));
    // No user is on "all desktops": passed on, this value would make switching a window off show
    // it everywhere again.
    if (desktop == allDesktops)
        return std::nullopt;
    return desktop;
}

void XcbQueries::askWindowManager(xcb_connection_t* connection, xcb_window_t root,
                                  xcb_window_t window, xcb_atom_t type,
                                  const std::array<std::uint32_t, 5>& data)
{
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    // Window managers select these masks on the root window, which is how the message reaches
    // them.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

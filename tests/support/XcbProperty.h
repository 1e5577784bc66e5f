#pragma once

#include "platform/XcbQueries.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// What a test reads back of the windows it watches.
namespace XcbProperty {

// A window's property as the server holds it, its raw bytes (up to a kilobyte); empty when
// unset or when the server doesn't answer.
inline QByteArray read(xcb_connection_t* connection, xcb_window_t window, const char* name)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window,
                                                XcbQueries::atom(connection, name),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr),
        &std::free);
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

} // namespace XcbProperty

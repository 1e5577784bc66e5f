#pragma once

#include <QDeadlineTimer>

#include <xcb/xcb.h>

#include <algorithm>

#include <poll.h>

// Waits on an X connection without sleeping: the next event, as soon as the server sends one.
namespace XcbWait {

// The next event (the caller frees it), or nullptr once the deadline has passed or the
// connection broke. Events read from the socket already are handed out first.
inline xcb_generic_event_t* nextEvent(xcb_connection_t* connection, const QDeadlineTimer& deadline)
{
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            return event;
        if (xcb_connection_has_error(connection) || deadline.hasExpired())
            return nullptr;
        pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
        const qint64 left = deadline.remainingTime();
        ::poll(&readable, 1, left < 0 ? -1 : int(std::min<qint64>(left, 1 << 30)));
    }
}

} // namespace XcbWait

#include "WindowActivation.h"

#include "WorkspacePlacement.h"
#include "XcbQueries.h"

#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr const char* activationTokenVariable = "XDG_ACTIVATION_TOKEN";
constexpr const char* startupIdVariable = "DESKTOP_STARTUP_ID";
constexpr qsizetype longestToken = 512;
using XcbQueries::atom;
using XcbQueries::fromApplication;
using XcbQueries::userRequest;
using XcbQueries::rootOf;

// The window that carries a window's user time: the one it names in
// "_NET_WM_USER_TIME_WINDOW" (Qt keeps the time on such a window), else itself.
xcb_window_t userTimeWindowOf(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t named = atom(connection, "_NET_WM_USER_TIME_WINDOW");
    if (named == XCB_ATOM_NONE)
        return window;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, named, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t found = window;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&found, xcb_get_property_value(reply), 4);
    std::free(reply);
    return found == XCB_WINDOW_NONE ? window : found;
}

// A startup-notification message goes to the root window in pieces of 20 bytes, the first
// of one type and the rest of another, and ends with a zero byte.
void sendStartupMessage(xcb_connection_t* connection, xcb_window_t root, xcb_window_t from,
                        const QByteArray& message)
{
    const xcb_atom_t first = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t next = atom(connection, "_NET_STARTUP_INFO");
    if (first == XCB_ATOM_NONE || next == XCB_ATOM_NONE)
        return;
    const QByteArray bytes = message + '\0';
    constexpr qsizetype piece = 20;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = from;
        event.type = at == 0 ? first : next;
        std::memcpy(event.data.data8, bytes.constData() + at,
                    std::size_t(std::min(piece, bytes.size() - at)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
}

} // namespace

WindowActivation::Tokens WindowActivation::Tokens::fromEnvironment()
{
    return {qgetenv(activationTokenVariable), qgetenv(startupIdVariable)};
}

bool WindowActivation::isUsable(QByteArrayView token)
{
    if (token.isEmpty() || token.size() > longestToken)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

void WindowActivation::requestActivation(QWindow* window, const Tokens& tokens, Asker asker)
{
    if (!window)
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 && x11->connection()) {
            xcb_connection_t* connection = x11->connection();
            const auto id = std::uint32_t(window->winId());
            const bool withId = isUsable(tokens.startupId);
            // The move first: a window manager activates a window on another desktop by
            // switching there, or not at all.
            moveToCurrentDesktop(connection, id,
                                 asker == Asker::anotherLaunch && !withId ? userRequest
                                                                          : fromApplication);
            if (withId || asker == Asker::anotherLaunch) {
                // Not Qt's own request as well: it would set the user time back to the last
                // event this application saw, older than the launch.
                activateOnX11(connection, id, withId ? tokens.startupId : QByteArrayView());
                return;
            }
        }
    }
    if (platform.startsWith(QLatin1String("wayland")) && isUsable(tokens.activationToken)) {
        qputenv(activationTokenVariable, tokens.activationToken);
        window->requestActivate();
        // Qt takes the token out of the environment once it has handed it to the compositor.
        if (qgetenv(activationTokenVariable) == tokens.activationToken)
            qunsetenv(activationTokenVariable);
        return;
    }
    window->requestActivate();
}

void WindowActivation::moveToCurrentDesktop(xcb_connection_t* connection, std::uint32_t window,
                                            std::uint32_t source)
{
    const xcb_window_t root = rootOf(connection, window);
    const xcb_atom_t desktopAtom = atom(connection, "_NET_WM_DESKTOP");
    if (root == XCB_WINDOW_NONE || desktopAtom == XCB_ATOM_NONE)
        return;
    const std::optional<std::uint32_t> current = XcbQueries::currentDesktop(connection, root);
    if (!current || WorkspacePlacement::isOnAllWorkspaces(connection, window) ||
        XcbQueries::cardinal(connection, window, desktopAtom) == current)
        return;
    XcbQueries::askWindowManager(connection, root, window, desktopAtom,
                                 {*current, source, 0, 0, 0});
    xcb_flush(connection);
}

void WindowActivation::activateOnX11(xcb_connection_t* connection, std::uint32_t window,
                                     QByteArrayView startupId)
{
    const xcb_window_t root = rootOf(connection, window);
    if (root == XCB_WINDOW_NONE)
        return;
    const bool withId = !startupId.isEmpty();
    const std::uint32_t time = withId ? launchTime(startupId) : 0;
    if (time != 0) {
        // A window manager that prevents focus stealing compares this with the time of the
        // user's last action in the window that has the focus.
        const xcb_atom_t userTime = atom(connection, "_NET_WM_USER_TIME");
        if (userTime != XCB_ATOM_NONE)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                                userTimeWindowOf(connection, window), userTime, XCB_ATOM_CARDINAL,
                                32, 1, &time);
    }
    const xcb_atom_t startupAtom = atom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (withId && startupAtom != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, startupAtom, utf8, 8,
                            std::uint32_t(startupId.size()), startupId.data());

    const xcb_atom_t activeWindow = atom(connection, "_NET_ACTIVE_WINDOW");
    if (activeWindow != XCB_ATOM_NONE)
        XcbQueries::askWindowManager(connection, root, window, activeWindow,
                                     {withId ? fromApplication : userRequest, time, 0, 0, 0});
    // The launch that brought the id ended without a window of its own: its busy feedback
    // ends here.
    if (withId)
        sendStartupMessage(connection, root, window, removeMessage(startupId));
    xcb_flush(connection);
}

std::uint32_t WindowActivation::launchTime(QByteArrayView startupId)
{
    const qsizetype marker = startupId.lastIndexOf(QByteArrayView("_TIME"));
    if (marker < 0)
        return 0;
    const QByteArrayView digits = startupId.sliced(marker + 5);
    if (digits.isEmpty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const unsigned long long value = digits.toULongLong();
    return value > 0xFFFFFFFFull ? 0 : std::uint32_t(value);
}

QByteArray WindowActivation::removeMessage(QByteArrayView startupId)
{
    // A quoted value, with its quotes and backslashes escaped.
    QByteArray quoted;
    quoted.reserve(startupId.size() + 2);
    for (const char c : startupId) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return QByteArrayLiteral("remove: ID=\"") + quoted + '"';
}

#include "WorkspacePlacement.h"

#include "XcbQueries.h"

#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

using XcbQueries::atom;
using XcbQueries::rootOf;

// The workspace shown now, 0 when the window manager does not say.
std::uint32_t currentDesktop(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_atom_t current = atom(connection, "_NET_CURRENT_DESKTOP");
    if (current == XCB_ATOM_NONE)
        return 0;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, current, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    std::uint32_t desktop = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&desktop, xcb_get_property_value(reply), 4);
    std::free(reply);
    return desktop == allDesktops ? 0 : desktop;
}

} // namespace

bool WorkspacePlacement::setOnAllWorkspaces(QWindow* window, bool all)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    setOnAllWorkspaces(x11->connection(), std::uint32_t(window->winId()), all, window->isVisible());
    return true;
}

void WorkspacePlacement::setOnAllWorkspaces(xcb_connection_t* connection, std::uint32_t window,
                                            bool all, bool mapped)
{
    const xcb_atom_t desktopAtom = atom(connection, "_NET_WM_DESKTOP");
    const xcb_window_t root = rootOf(connection, window);
    if (desktopAtom == XCB_ATOM_NONE || root == XCB_WINDOW_NONE)
        return;
    const std::uint32_t desktop = all ? allDesktops : currentDesktop(connection, root);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktopAtom, XCB_ATOM_CARDINAL,
                        32, 1, &desktop);
    // A mapped window's desktop is the window manager's to change.
    if (mapped)
        XcbQueries::askWindowManager(connection, root, window, desktopAtom,
                                     {desktop, 1 /* from an application */, 0, 0, 0});
    xcb_flush(connection);
}

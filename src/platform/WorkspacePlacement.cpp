/*
 * Shows a window on all desktops or returns it to one, by writing its properties while it is
 * unmapped and by sending the window manager requests once it is mapped. The QWindow overload
 * checks the platform, takes Qt's own xcb connection and passes on to the overload that does the
 * X11 work. That one looks up the atoms and the root window first and leaves the window as it is
 * if one of them is missing.
 */
#include "WorkspacePlacement.h"

#include "XcbQueries.h"

#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

namespace {

using XcbQueries::atom;
using XcbQueries::rootOf;

using XcbQueries::allDesktops;
using XcbQueries::fromApplication;

// The action codes that go first in the data of a "_NET_WM_STATE" request.
constexpr std::uint32_t removeState = 0;
constexpr std::uint32_t addState = 1;

// Adds or removes one state in an unmapped window's "_NET_WM_STATE", keeping the others (Qt
// writes its own there as it maps the window, merged with what it finds).
void setState(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t states,
              xcb_atom_t state, bool on)
{
    std::vector<xcb_atom_t> atoms = XcbQueries::atomList(connection, window, states);
    const bool had = std::find(atoms.begin(), atoms.end(), state) != atoms.end();
    // A repeated call ends here, without writing the property again.
    if (had == on)
        return;
    if (on)
        atoms.push_back(state);
    else
        atoms.erase(std::remove(atoms.begin(), atoms.end(), state), atoms.end());
    if (atoms.empty())
        xcb_delete_property(connection, window, states);
    else
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, states, XCB_ATOM_ATOM, 32,
                            std::uint32_t(atoms.size()), atoms.data());
}

} // namespace

bool WorkspacePlacement::setOnAllWorkspaces(QWindow* window, bool all)
{
    // winId() creates a missing native handle, so it is reached only after these checks: on other
    // platforms the window stays as it was.
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    // A window is visible from the moment its map has been asked for: the window manager
    // takes requests about it from then on.
    setOnAllWorkspaces(x11->connection(), std::uint32_t(window->winId()), all, window->isVisible());
    return true;
}

void WorkspacePlacement::setOnAllWorkspaces(xcb_connection_t* connection, std::uint32_t window,
                                            bool all, bool mapped)
{
    const xcb_atom_t desktopAtom = atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t states = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(connection, "_NET_WM_STATE_STICKY");
    const xcb_window_t root = rootOf(connection, window);
    if (desktopAtom == XCB_ATOM_NONE || states == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE ||
        root == XCB_WINDOW_NONE)
        return;
    // Off: the desktop shown now, the first when the window manager names none.
    const std::uint32_t desktop =
        all ? allDesktops : XcbQueries::currentDesktop(connection, root).value_or(0);
    if (mapped) {
        // The two messages order their data differently: here the source follows the desktop,
        // while the state message has the action, up to two states and then the source in its
        // fourth place.
        XcbQueries::askWindowManager(connection, root, window, desktopAtom,
                                     {desktop, fromApplication, 0, 0, 0});
        XcbQueries::askWindowManager(connection, root, window, states,
                                     {all ? addState : removeState, sticky, 0, fromApplication, 0});
    } else {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktopAtom,
                            XCB_ATOM_CARDINAL, 32, 1, &desktop);
        setState(connection, window, states, sticky, all);
    }
    // xcb only queues what is sent; without the flush the requests could wait in its buffer until
    // something else pushes them out.
    xcb_flush(connection);
}

bool WorkspacePlacement::isOnAllWorkspaces(xcb_connection_t* connection, std::uint32_t window)
{
    // An unset desktop is an empty optional, which does not equal allDesktops, so the sticky state
    // then decides.
    if (XcbQueries::cardinal(connection, window, atom(connection, "_NET_WM_DESKTOP")) ==
        allDesktops)
        return true;
    const std::vector<xcb_atom_t> states =
        XcbQueries::atomList(connection, window, atom(connection, "_NET_WM_STATE"));
    return std::find(states.begin(), states.end(), atom(connection, "_NET_WM_STATE_STICKY")) !=
           states.end();
}

#!/usr/bin/python3
"""An accessibility client of the application over the real AT-SPI bus.

  atspi_client.py walk  PID SECONDS   reads every window's whole tree again and again, and
                                      asks each object for what lies just past its ranges
  atspi_client.py drive PID SECONDS BOARD=SECTION...
                                      scrolls the board, switches boards, opens and closes
                                      Add Widget and the New Board dialog, through the
                                      accessibility bus and its device events; each
                                      BOARD=SECTION names a board's tab and a section that
                                      shows once that board is the active one

Both wait for the application of PID to appear on the bus, run for SECONDS from then, and
print one line of JSON with what they did. Every call that fails (the object went away, the
application refused) is counted, never fatal: only the application's life is judged, by the
caller.
"""

import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

APPEAR_LIMIT = 60  # seconds for the application to show up, under a sanitizer too
KEY_ESCAPE = 0xFF1B
# A board's tab reads as a check box (checked for the active board) or as a page tab.
TAB_ROLES = (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TOGGLE_BUTTON)

failures = 0


def ask(function, *arguments):
    """The answer to one question, or None when it failed."""
    global failures
    try:
        return function(*arguments)
    except Exception:  # GLib errors, and anything a dying application leaves behind
        failures += 1
        return None


def find_application(pid):
    desktop = ask(pyatspi.Registry.getDesktop, 0)
    for index in range(ask(lambda: desktop.childCount) or 0):
        app = ask(desktop.getChildAtIndex, index)
        if app is not None and ask(app.get_process_id) == pid:
            # Every question goes to the application, none is answered from a cache.
            ask(app.set_cache_mask, Atspi.Cache.NONE)
            return app
    return None


def wait_for_application(pid):
    found = []

    def shown():
        app = find_application(pid)
        if app is not None and (ask(lambda: app.childCount) or 0) > 0:
            found.append(app)
            return True
        return False

    return found[-1] if until(shown, APPEAR_LIMIT) else None


def windows(app):
    count = ask(lambda: app.childCount) or 0
    return [w for w in (ask(app.getChildAtIndex, i) for i in range(count)) if w is not None]


# ----------------------------------------------------------------------------------- walk


def probe_text(obj):
    text = ask(obj.queryText)
    if text is None:
        return
    count = ask(lambda: text.characterCount) or 0
    ask(text.getText, 0, -1)
    ask(text.getText, count, count + 8)
    ask(text.getCharacterAtOffset, count)
    ask(text.getCharacterAtOffset, count + 3)
    ask(text.getTextAtOffset, count + 2, pyatspi.TEXT_BOUNDARY_WORD_START)
    ask(text.getTextBeforeOffset, count + 2, pyatspi.TEXT_BOUNDARY_CHAR)
    ask(text.getTextAfterOffset, count + 2, pyatspi.TEXT_BOUNDARY_LINE_START)
    ask(text.getAttributeRun, count + 4)
    ask(text.getCharacterExtents, count + 5, pyatspi.DESKTOP_COORDS)
    ask(text.getRangeExtents, count, count + 9, pyatspi.DESKTOP_COORDS)
    selections = ask(text.getNSelections) or 0
    ask(text.getSelection, selections)


def probe_action(obj):
    action = ask(obj.queryAction)
    if action is None:
        return
    count = ask(lambda: action.nActions) or 0
    for index in range(count + 1):  # and one past the last
        ask(action.getName, index)
        ask(action.getDescription, index)
        ask(action.getKeyBinding, index)


def probe_component(obj):
    component = ask(obj.queryComponent)
    if component is None:
        return
    extents = ask(component.getExtents, pyatspi.DESKTOP_COORDS)
    if extents is not None and extents.width > 0 and extents.height > 0:
        ask(component.getAccessibleAtPoint, extents.x + extents.width // 2,
            extents.y + extents.height // 2, pyatspi.DESKTOP_COORDS)


def probe_others(obj):
    value = ask(obj.queryValue)
    if value is not None:
        ask(lambda: value.currentValue)
        ask(lambda: value.maximumValue)
    table = ask(obj.queryTable)
    if table is not None:
        rows = ask(lambda: table.nRows) or 0
        columns = ask(lambda: table.nColumns) or 0
        ask(table.getAccessibleAt, rows, 0)
        ask(table.getAccessibleAt, 0, columns)
    selection = ask(obj.querySelection)
    if selection is not None:
        ask(selection.getSelectedChild, ask(lambda: selection.nSelectedChildren) or 0)


def probe(obj, pending):
    """Reads one object as inspectors do, then what lies past each of its ranges."""
    ask(lambda: obj.name)
    ask(lambda: obj.description)
    ask(obj.getRole)
    ask(obj.getState)
    ask(obj.getIndexInParent)
    ask(obj.getAttributes)
    count = ask(lambda: obj.childCount) or 0
    for index in range(count + 2):  # the two past the end too
        child = ask(obj.getChildAtIndex, index)
        if child is not None and index < count:
            pending.append(child)
    probe_text(obj)
    probe_action(obj)
    probe_component(obj)
    probe_others(obj)


def walk(pid, seconds):
    app = wait_for_application(pid)
    if app is None:
        return {"found": False}
    deadline = time.monotonic() + seconds
    walks = objects = 0
    while time.monotonic() < deadline:
        app = find_application(pid)
        if app is None:
            return {"found": True, "lost": True, "walks": walks, "objects": objects}
        for window in windows(app):
            pending = [window]
            while pending and time.monotonic() < deadline:
                probe(pending.pop(), pending)
                objects += 1
        walks += 1
    return {"found": True, "lost": False, "walks": walks, "objects": objects,
            "failures": failures}


# ---------------------------------------------------------------------------------- drive


def find(root, wanted, depth=16):
    """The first object, shallowest first, that is wanted: controls lie near the window's top,
    far above the tiles' insides."""
    level = [root]
    for _ in range(depth + 1):
        below = []
        for obj in level:
            if ask(wanted, obj):
                return obj
            for index in range(ask(lambda: obj.childCount) or 0):
                child = ask(obj.getChildAtIndex, index)
                if child is not None:
                    below.append(child)
        level = below
    return None


def named(name, role):
    return lambda obj: obj.name == name and obj.getRole() == role


def window_named(app, name):
    for window in windows(app):
        if ask(lambda: window.name) == name:
            return window
    return None


# What the bus says when windows, children or states change: each is a moment to look again.
CHANGES = ("object:children-changed", "object:state-changed", "object:property-change",
           "window:create", "window:destroy", "window:activate", "window:deactivate")


def until(condition, seconds):
    """Whether the condition holds within the time, looked at again at every change the bus
    announces, and once more when the time is up."""
    if condition():
        return True
    loop = GLib.MainLoop()
    held = []
    expired = []

    def changed(_event):
        if not held and condition():
            held.append(True)
            loop.quit()

    def time_up():
        expired.append(True)
        loop.quit()
        return False

    listener = Atspi.EventListener.new(changed)
    for kind in CHANGES:
        ask(listener.register, kind)
    timer = GLib.timeout_add(int(seconds * 1000), time_up)
    loop.run()
    for kind in CHANGES:
        ask(listener.deregister, kind)
    if not expired:
        GLib.source_remove(timer)
    return bool(held) or condition()


def centre(obj, height_share=0.5):
    extents = ask(lambda: obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    if extents is None:
        return None
    return extents.x + extents.width // 2, extents.y + int(extents.height * height_share)


def press(obj):
    action = ask(obj.queryAction)
    return action is not None and ask(action.doAction, 0) is not None


def scroll(window, notches, button):
    """Turns the wheel over the window; true when a scroll bar showed for it."""
    point = centre(window, 0.7)
    if point is None:
        return False
    for _ in range(notches):
        ask(pyatspi.Registry.generateMouseEvent, point[0], point[1], button)
    return until(lambda: find(window, lambda o: o.getRole() == pyatspi.ROLE_SCROLL_BAR)
                 is not None, 1.0)


def open_and_close(app, main, button, title, scrolls=False):
    """Presses the button that opens the window, then Escape: whether it opened, and whether
    it went again."""
    opener = find(main, named(button, pyatspi.ROLE_PUSH_BUTTON))
    if opener is None or not press(opener) or not until(
            lambda: window_named(app, title) is not None, 5.0):
        return False, False
    if scrolls:
        scroll(window_named(app, title), 2, "b5c")
    ask(pyatspi.Registry.generateKeyboardEvent, KEY_ESCAPE, None, pyatspi.KEY_SYM)
    return True, until(lambda: window_named(app, title) is None, 3.0)


def drive(pid, seconds, boards):
    app = wait_for_application(pid)
    if app is None:
        return {"found": False}
    done = {"found": True, "scrolls": 0, "flashes": 0, "switches": 0, "galleryOpened": 0,
            "galleryClosed": 0, "dialogOpened": 0, "dialogClosed": 0}
    deadline = time.monotonic() + seconds
    step = 0
    while time.monotonic() < deadline:
        main = window_named(app, "Vantobel")
        if main is None:
            if find_application(pid) is None:
                done["lost"] = True
                break
            until(lambda: window_named(app, "Vantobel") is not None
                  or find_application(pid) is None, 1.0)
            continue
        kind = step % 5
        if kind in (0, 2):
            done["scrolls"] += 1
            # Down, then back up: the board keeps moving, its bar keeps coming and going.
            if scroll(main, 3, "b5c" if kind == 0 else "b4c"):
                done["flashes"] += 1
        elif kind == 1:
            # The board's tab, then the board on screen: one of its sections shows.
            board, section = boards[(step // 5) % len(boards)].split("=", 1)
            shown = named("Section " + section, pyatspi.ROLE_PANEL)
            tab = find(main, lambda o: o.name == board and o.getRole() in TAB_ROLES)
            if find(main, shown) is None and tab is not None and press(tab) and until(
                    lambda: find(main, shown) is not None, 3.0):
                done["switches"] += 1
        elif kind == 3:
            opened, closed = open_and_close(app, main, "Add widget", "Add Widget", scrolls=True)
            done["galleryOpened"] += opened
            done["galleryClosed"] += closed
        else:
            # A dialog of Qt's own, with a text field, asked for and let go.
            opened, closed = open_and_close(app, main, "New board", "New Board")
            done["dialogOpened"] += opened
            done["dialogClosed"] += closed
        step += 1
    done["failures"] = failures
    return done


def main():
    mode, pid, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    if mode == "walk":
        result = walk(pid, seconds)
    else:
        result = drive(pid, seconds, sys.argv[4:])
    print(json.dumps(result), flush=True)


if __name__ == "__main__":
    main()

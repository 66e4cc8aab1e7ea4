#!/usr/bin/python3
"""What the game's windows show, read from the accessibility tree (AT-SPI).

Reads the labels the player sees (the prompt, the counters, the message),
whether the Start button is enabled, and the game's open windows, by the
process id of the game, on the session bus of the environment. Every window
system the toolkit runs on publishes the same tree, so the desktop tests read
the game's state the same way under X, XWayland and Wayland, without reading
pixels.

  game-state.py PID [CONDITION [SECONDS]]

Without a condition, prints the state once. With one (a Python expression
over the names below, e.g. "total == 3 and misses == 1"), polls every 100 ms
until it holds, for SECONDS at most (10 unless told), and exits 1 if it
never does. Either way the last state read is printed as shell assignments:

  prompt japanese message total correct misses speed seconds tenths
  start_enabled  windows (titles of the open windows, one per line)
  modal_windows  (titles of the open windows the tree marks modal)
  window_sizes   (each open window as "WIDTHxHEIGHT TITLE", its own size
                 without the desktop's frame, one per line)
  options        (the game-mode options as "X Y WIDTH HEIGHT CAPTION", in
                 px of the main window's client area (below its frame),
                 one per line)
  records_labels (while the records window is open, the texts of its
                 labels, one per line: its figures among them)
"""
import shlex
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAIN_TITLE = "Vorantel Ver. 1.0"
RECORDS_TITLE = "成績"
# The main window's labels in the order the window creates them (back to
# front): only the fields the tests read are named.
LABEL_FIELDS = {0: "prompt", 1: "japanese", 2: "message", 4: "seconds", 6: "tenths",
                12: "total", 13: "correct", 14: "misses", 15: "speed"}
# A caption at a known place in that order: if the window's controls are ever
# created in another order, the reader says so instead of reading wrong labels.
CAPTION_CHECK = (8, "タイプ数")
NUMBERS = ("total", "correct", "misses", "speed", "seconds", "tenths")
WINDOW_ROLES = {Atspi.Role.FRAME, Atspi.Role.DIALOG, Atspi.Role.WINDOW, Atspi.Role.ALERT}


class NotReady(Exception):
    pass


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        except gi.repository.GLib.Error:
            continue
    raise NotReady(f"no application with process id {pid} in the accessibility tree")


def children(node):
    node.clear_cache()
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def read(pid):
    app = application(pid)
    state = {"windows": [], "modal_windows": [], "window_sizes": [], "records_labels": []}
    main = None
    for window in children(app):
        if window is None or window.get_role() not in WINDOW_ROLES:
            continue
        states = window.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING) and not states.contains(Atspi.StateType.VISIBLE):
            continue
        title = window.get_name()
        state["windows"].append(title)
        size = window.get_size()
        state["window_sizes"].append(f"{size.x}x{size.y} {title}")
        if states.contains(Atspi.StateType.MODAL):
            state["modal_windows"].append(title)
        if title == MAIN_TITLE:
            main = window
        if title == RECORDS_TITLE:
            state["records_labels"] = [label.get_name() or "" for label in descendants(window, Atspi.Role.LABEL)]
    if main is None:
        raise NotReady("the main window is not in the tree")
    client = next((c for c in children(main) if c is not None and c.get_role() == Atspi.Role.FILLER), None)
    if client is None:
        raise NotReady("the main window has no client area yet")
    parts = children(client)
    labels = [c for c in parts if c is not None and c.get_role() == Atspi.Role.LABEL]
    if len(labels) <= max(LABEL_FIELDS) or labels[CAPTION_CHECK[0]].get_name() != CAPTION_CHECK[1]:
        raise NotReady("the main window's labels are not those the reader knows")
    for index, field in LABEL_FIELDS.items():
        text = labels[index].get_name() or ""
        state[field] = int(text) if field in NUMBERS and text.lstrip("-").isdigit() else text
    start = next((c for c in parts if c is not None and c.get_role() == Atspi.Role.PUSH_BUTTON
                  and c.get_name() == "開始"), None)
    state["start_enabled"] = int(start is not None and start.get_state_set().contains(Atspi.StateType.ENABLED))
    # (Through XWayland the toolkit adds the window's place on the screen to
    # a control's size in window coordinates: the size is read by itself.)
    state["options"] = [f"{p.x} {p.y} {s.x} {s.y} {o.get_name()}"
                        for o in descendants(client, Atspi.Role.RADIO_BUTTON)
                        for p, s in [(o.get_position(Atspi.CoordType.WINDOW), o.get_size())]]
    return state


def descendants(node, role):
    found = []
    for child in children(node):
        if child is None:
            continue
        if child.get_role() == role:
            found.append(child)
        found.extend(descendants(child, role))
    return found


def shell(state):
    lines = []
    for name, value in state.items():
        if isinstance(value, list):
            value = "\n".join(value)
        lines.append(f"{name}={shlex.quote(str(value))}")
    return "\n".join(lines)


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    pid = int(argv[1])
    condition = argv[2] if len(argv) > 2 else None
    deadline = time.monotonic() + (float(argv[3]) if len(argv) > 3 else 10.0)
    state, why = None, ""
    while True:
        try:
            state = read(pid)
            if condition is None or eval(condition, {}, dict(state)):
                print(shell(state))
                return 0
            why = f"the condition {condition!r} does not hold"
        except NotReady as reason:
            why = str(reason)
        except gi.repository.GLib.Error as error:
            why = f"the accessibility bus said: {error}"
        if time.monotonic() > deadline:
            break
        time.sleep(0.1)
    print(f"game-state: {why}", file=sys.stderr)
    if state is not None:
        print(shell(state))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

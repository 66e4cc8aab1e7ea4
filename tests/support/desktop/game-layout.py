#!/usr/bin/python3
"""Where the game's mode options lie in its main window, read from the
accessibility tree: each option's caption and box relative to the window's
client area (the toolkit's own coordinates, in logical pixels), one line each:

  game-layout.py PID
  prints  X Y WIDTH HEIGHT CAPTION

Under Wayland the tree puts every window at 0,0 on the screen, so a box is
taken relative to its window's place in the same tree, which holds on every
window system.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAIN_TITLE = "Vorantel Ver. 1.0"


def walk(node, found):
    node.clear_cache()
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role() == Atspi.Role.RADIO_BUTTON:
            found.append(child)
        else:
            walk(child, found)


def main(argv):
    pid = int(argv[1])
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is None or window.get_name() != MAIN_TITLE:
                continue
            origin = window.get_extents(Atspi.CoordType.SCREEN)
            options = []
            walk(window, options)
            for option in options:
                box = option.get_extents(Atspi.CoordType.SCREEN)
                print(box.x - origin.x, box.y - origin.y, box.width, box.height, option.get_name())
            return 0 if options else 1
    print("game-layout: the main window is not in the tree", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""A client of a running gnome-shell for the desktop tests: real keys through
mutter's remote-desktop interface, the shell's own view of its windows, and
screenshots, one command a line on standard input, one reply a line:

  key COMBO...      taps each combo (e.g. "alt+g e", "Escape", "shift+Tab")
  text TEXT         types each character of TEXT
  eval JS           evaluates JS in the shell (it must run with --unsafe-mode)
  shot X Y W H FILE a screenshot of that area (logical px) into FILE
  windows           the shell's windows as one line of JSON (see WINDOWS_JS)

Replies "ok" (with the result after a space for eval, shot and windows) or
"error MESSAGE". Prints "ready" once the keyboard is there.

The keyboard exists only while a remote-desktop session is open, so one
session stays open for the whole run; its first key is lost, so a Shift is
tapped before "ready". The shell's screenshot interface serves only a caller
that owns the name org.gnome.Screenshot, which this client takes.
"""
import json
import sys

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gio, GLib  # noqa: E402

MODIFIERS = {"alt": "Alt_L", "shift": "Shift_L", "ctrl": "Control_L", "super": "Super_L"}

# Each window of a program as the shell sees it (the shell's own stage
# window left out): its title, its frame (what the title bar and border
# span) and buffer rectangles in stage px, whether it has the keyboard, whether the window manager lets
# it be minimised and maximised, its state, its X11 class or Wayland app id
# and the application the shell maps it to.
WINDOWS_JS = r"""
(() => {
  const tracker = imports.gi.Shell.WindowTracker.get_default();
  const rect = r => [r.x, r.y, r.width, r.height];
  return JSON.stringify(global.get_window_actors().map(a => a.meta_window)
      .filter(w => w.get_title() !== "gnome-shell").map(w => {
    const app = tracker.get_window_app(w);
    const parent = w.get_transient_for();
    return {
      title: w.get_title(), pid: w.get_pid(), frame: rect(w.get_frame_rect()),
      buffer: rect(w.get_buffer_rect()), client_x11: w.get_client_type() === 1,
      decorated: w.decorated, can_minimize: w.can_minimize(), can_maximize: w.can_maximize(),
      can_close: w.can_close(), maximized: w.get_maximized(), minimized: w.minimized,
      wm_class: w.get_wm_class(), wm_class_instance: w.get_wm_class_instance(),
      gtk_app_id: w.get_gtk_application_id(), type: w.get_window_type(),
      modal: w.is_attached_dialog() || (w.get_window_type() === 4),
      parent: parent ? parent.get_title() : null, focused: w.has_focus(),
      app_id: app ? app.get_id() : null, app_name: app ? app.get_name() : null,
      app_icon: app && app.get_app_info() && app.get_app_info().get_icon() ? app.get_app_info().get_icon().to_string() : null,
      monitor_scale: global.display.get_monitor_scale(w.get_monitor()),
    };
  }));
})()
"""


class Shell:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        owned = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", ("org.gnome.Screenshot", 4)))
        if owned[0] not in (1, 4):
            raise RuntimeError("could not own org.gnome.Screenshot")
        (path,) = self.call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                            "org.gnome.Mutter.RemoteDesktop", "CreateSession", None)
        self.session = path
        self.session_call("Start", None)

    def call(self, name, path, interface, method, args):
        reply = self.bus.call_sync(name, path, interface, method, args, None,
                                   Gio.DBusCallFlags.NONE, 20000, None)
        return reply.unpack() if reply is not None else ()

    def session_call(self, method, args):
        return self.call("org.gnome.Mutter.RemoteDesktop", self.session,
                         "org.gnome.Mutter.RemoteDesktop.Session", method, args)

    def keysym(self, symbol, pressed):
        self.session_call("NotifyKeyboardKeysym", GLib.Variant("(ub)", (symbol, pressed)))

    def tap(self, combo):
        names = combo.split("+")
        held = [keyval(MODIFIERS.get(name.lower(), name)) for name in names[:-1]]
        last = keyval(names[-1])
        for symbol in held:
            self.keysym(symbol, True)
        self.keysym(last, True)
        self.keysym(last, False)
        for symbol in reversed(held):
            self.keysym(symbol, False)

    def eval(self, script):
        ok, result = self.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                               GLib.Variant("(s)", (script,)))
        if not ok:
            raise RuntimeError(f"the shell could not evaluate it: {result}")
        return result

    def shot(self, x, y, width, height, path):
        ok, used = self.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                             "org.gnome.Shell.Screenshot", "ScreenshotArea",
                             GLib.Variant("(iiiibs)", (x, y, width, height, False, path)))
        if not ok:
            raise RuntimeError("the shell took no screenshot")
        return used

    def sync(self):
        # A round trip through the shell after the keys: the shell handles
        # remote-desktop calls in order, so they have been dispatched by then.
        self.eval("1")


def keyval(name):
    if len(name) == 1:
        return Gdk.unicode_to_keyval(ord(name))
    symbol = Gdk.keyval_from_name(name)
    if symbol in (0, 0xFFFFFF):
        raise ValueError(f"no key named {name}")
    return symbol


def main():
    shell = Shell()
    shell.tap("Shift_L")
    shell.sync()
    print("ready", flush=True)
    for line in sys.stdin:
        command, _, rest = line.rstrip("\n").partition(" ")
        try:
            if command == "key":
                for combo in rest.split():
                    shell.tap(combo)
                shell.sync()
                reply = "ok"
            elif command == "text":
                for char in rest:
                    shell.tap(char)
                shell.sync()
                reply = "ok"
            elif command == "eval":
                reply = "ok " + shell.eval(rest).replace("\n", " ")
            elif command == "windows":
                reply = "ok " + json.dumps(json.loads(json.loads(shell.eval(WINDOWS_JS))))
            elif command == "shot":
                x, y, width, height, path = rest.split(" ", 4)
                reply = "ok " + shell.shot(int(x), int(y), int(width), int(height), path)
            else:
                reply = f"error unknown command {command}"
        except (GLib.Error, RuntimeError, ValueError) as error:
            reply = "error " + str(error).replace("\n", " ")
        print(reply, flush=True)
    shell.session_call("Stop", None)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The game's Windows build under Wine, for the window tests: starts the
program on the run's X server and Wine desktop, types at it with real X keys
(XTest, through xdotool) and reads its windows back through the inspector
(tests/support/win32/Inspector.cpp), waiting for states rather than for time.

Environment (set by tests/windows/CMakeLists.txt): VORANTEL_WINEPREFIX,
VORANTEL_WINE_DISPLAY_FILE, VORANTEL_WINE_LOCALE, VORANTEL_WINDOWS_BIN (the
folder of vorantel.exe), VORANTEL_INSPECTOR (the inspector's .exe)."""

import json
import os
import select
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "wine-run")
WINE_DESKTOP = os.path.join(HERE, "wine-desktop")

# The windows of the game, by their classes: each a window of the design.
GAME_WINDOWS = ("frmTyping", "frmResult", "frmAbout", "frmRecords")

# Generous: Wine on a machine with every core busy may take seconds to start
# a program or to draw.
TIMEOUT = 60
# Pixels below a window's top edge that lie on its caption at 96 dpi and
# above: the main window's frame, caption and menu bar take the 41 px above
# its client area at 96 dpi, the caption the most of them.
CAPTION_POINT = 10


def bin_dir():
    return os.environ["VORANTEL_WINDOWS_BIN"]


def display():
    with open(os.environ["VORANTEL_WINE_DISPLAY_FILE"]) as f:
        return f.read().strip()


def x_environment():
    env = dict(os.environ)
    env["DISPLAY"] = display()
    return env


def wait_for(probe, what, timeout=TIMEOUT, interval=0.05):
    """Polls probe() until it gives something true and returns that."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = probe()
        if last:
            return last
        if time.monotonic() > deadline:
            raise AssertionError(f"{what}: not within {timeout} s (last seen: {last!r})")
        time.sleep(interval)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def xdotool(*args):
    subprocess.run(["xdotool", *args], env=x_environment(), check=True, timeout=TIMEOUT)


def keys(*names, delay=40):
    """Presses and releases each key (X keysym names: space, Return, Escape,
    alt+g, shift+a)."""
    xdotool("key", "--delay", str(delay), *names)


def type_text(text, delay=30):
    """Types each character of text with the keys of the US layout."""
    xdotool("type", "--delay", str(delay), "--", text)


def set_dpi(dpi):
    """The screen's dots per inch for the programs started from now on."""
    subprocess.run([WINE_DESKTOP, "dpi", str(dpi)], check=True, timeout=TIMEOUT)


def click(window, name):
    """A real click in the middle of a control."""
    box = window.state()[0][name]["box"]
    client = window.info["client"]
    xdotool("mousemove", str(client[0] + box[0] + box[2] // 2), str(client[1] + box[1] + box[3] // 2),
            "click", "1")


# Where the prefix's programs find the roaming application-data folder
# (SHGetKnownFolderPath(FOLDERID_RoamingAppData)), and its value as Wine makes it.
USER_SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
DEFAULT_APPDATA = r"%USERPROFILE%\AppData\Roaming"


def set_appdata(value):
    subprocess.run([WINE_RUN, "reg", "add", USER_SHELL_FOLDERS, "/v", "AppData", "/t", "REG_EXPAND_SZ", "/d", value,
                    "/f"], check=True, stdout=subprocess.DEVNULL, env=x_environment(), timeout=TIMEOUT)


class AppData:
    """A roaming application-data folder of the test's own for the programs
    started while it is in place, so that the game keeps its records
    (%APPDATA%\\Vorantel\\records.dat) where no other test reads or writes.
    Wine sets %APPDATA% from the registry in every process, whatever the
    caller's environment says, so the folder is set where Windows keeps it:
    the user's shell folders. Every program of the prefix sees it there: the
    tests that set it run one at a time (RESOURCE_LOCK wine_desktop) with the
    window tests, the only others that start the game."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="vorantel-appdata-")
        self.records_dir = os.path.join(self.path, "Vorantel")
        self.records = os.path.join(self.records_dir, "records.dat")

    def __enter__(self):
        set_appdata(windows_path(self.path))
        return self

    def __exit__(self, *exc):
        set_appdata(DEFAULT_APPDATA)
        shutil.rmtree(self.path, ignore_errors=True)


def utf8_shell_environment():
    """The environment of a shell on a Linux desktop of today (a UTF-8
    locale), in place of the run's Japanese one: the host has no ja_JP locale
    of the C library, so Wine would take the Unix side's characters (command
    lines, a terminal) as ASCII."""
    env = x_environment()
    env.pop("VORANTEL_WINE_LOCALE", None)
    env["LC_ALL"] = "C.UTF-8"
    return env


def export_records(target, exe="vorantel.exe", stderr=subprocess.PIPE, env=None):
    """Runs exe --export-records with target (a Linux path, or None for no
    file argument); returns (status, standard error as text)."""
    arguments = ["--export-records"] + ([windows_path(target)] if target is not None else [])
    done = subprocess.run([WINE_RUN, os.path.join(bin_dir(), exe), *arguments], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=stderr, env=env or x_environment(), timeout=TIMEOUT)
    return done.returncode, (done.stderr or b"").decode("utf-8", "replace")


def started(main):
    """The main window's controls once a lesson is armed: 開始 disabled, a
    prompt on show; None before."""
    state = main.state()[0]
    return state if not state["cmdStart"]["enabled"] and state["lblTxt"]["text"] else None


def remaining(main):
    """The remaining time as the main window shows it: seconds, point, tenths."""
    texts = main.texts()
    return texts["lblTime"] + texts["lbltimePoint"] + texts["lblTime2"]


class Inspector:
    """The inspector, running under Wine; one JSON answer per command."""

    def __init__(self):
        exe = os.environ["VORANTEL_INSPECTOR"]
        self.process = subprocess.Popen([WINE_RUN, exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=x_environment())
        self.buffer = b""

    def ask(self, *fields):
        line = "\t".join(str(f) for f in fields) + "\n"
        self.process.stdin.write(line.encode("utf-8"))
        self.process.stdin.flush()
        deadline = time.monotonic() + TIMEOUT
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
            if not ready:
                raise AssertionError(f"the inspector did not answer {fields[0]} within {TIMEOUT} s")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise AssertionError(f"the inspector ended on {fields[0]}")
            self.buffer += chunk
        answer, self.buffer = self.buffer.split(b"\n", 1)
        result = json.loads(answer.decode("utf-8"))
        if "error" in result:
            raise AssertionError(f"inspector, {' '.join(map(str, fields))}: {result['error']}")
        return result

    def close(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.close()
                self.process.wait(timeout=TIMEOUT)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


class Window:
    """A top-level window as the inspector last saw it."""

    def __init__(self, game, info):
        self.game = game
        self.info = info
        self.hwnd = info["hwnd"]

    def controls(self):
        return self.game.inspector.ask("controls", self.hwnd)

    def layout(self, dpi=96):
        return self.game.inspector.ask("layout", self.hwnd, dpi)

    def names(self):
        """Control id -> designed name, for the windows of the game."""
        key = self.info["class"]
        if key not in self.game.names:
            self.game.names[key] = {1000 + i: c["name"] for i, c in enumerate(self.layout()["controls"])}
        return self.game.names[key]

    def state(self):
        """Designed name (or the class and text of a control the design does
        not name) -> its control, and the control holding the focus."""
        answer = self.controls()
        names = self.names() if self.info["class"] in GAME_WINDOWS else {}
        by_name = {}
        focus = None
        for c in answer["controls"]:
            name = names.get(c["id"], f"{c['class']}:{c['text']}")
            by_name[name] = c
            if c["hwnd"] == answer["focus"]:
                focus = name
        return by_name, focus

    def texts(self):
        return {name: c["text"] for name, c in self.state()[0].items()}

    def alive(self):
        return any(w["hwnd"] == self.hwnd for w in self.game.inspector.ask("windows")["windows"])


class Game:
    """One run of a Windows program of the build, with its inspector."""

    def __init__(self, exe="vorantel.exe", cwd=None):
        self.inspector = Inspector()
        self.names = {}
        # A run killed just before may still be closing its windows.
        wait_for(lambda: not self.game_windows(), "the windows of an earlier run closing", timeout=30)
        path = exe if os.path.isabs(exe) else os.path.join(bin_dir(), exe)
        self.log = open(os.path.join(os.environ.get("TMPDIR", "/tmp"), f"vorantel-wine-{os.getpid()}.log"), "wb")
        self.process = subprocess.Popen([WINE_RUN, path], cwd=cwd or os.path.dirname(path),
                                        stdout=self.log, stderr=subprocess.STDOUT, env=x_environment())
        self.desktop_focused = False

    def game_windows(self):
        return [w for w in self.inspector.ask("windows")["windows"]
                if w["class"] in GAME_WINDOWS + ("#32770", "HH Parent")]

    def window(self, class_name, title=None, timeout=TIMEOUT):
        """Waits for a visible top-level window of that class (and title)."""
        def find():
            for w in self.inspector.ask("windows")["windows"]:
                if w["class"] == class_name and (title is None or w["title"] == title):
                    return w
            return None
        try:
            return Window(self, wait_for(find, f"a {class_name} window", timeout))
        except AssertionError as missing:
            raise AssertionError(f"{missing}; {self.report()}") from None

    def report(self):
        """The program's state, for a failure's message: whether it still
        runs, the windows on the desktop, the end of what it wrote."""
        status = self.process.poll()
        shown = [f"{w['class']} {w['title']!r}" for w in self.inspector.ask("windows")["windows"]]
        self.log.flush()
        with open(self.log.name, "rb") as f:
            written = f.read()[-400:].decode("utf-8", "replace")
        return (f"the program {'runs' if status is None else f'ended with status {status}'}, windows {shown}, "
                f"its output ends {written!r}")

    def find(self, class_name):
        for w in self.inspector.ask("windows")["windows"]:
            if w["class"] == class_name:
                return Window(self, w)
        return None

    def gone(self, window, what):
        wait_for(lambda: not window.alive(), what)

    def main(self):
        """The main window, once it holds the keyboard, with the X keyboard
        on the Wine desktop and the pointer on the main window's caption."""
        main = self.window("frmTyping")
        if not self.desktop_focused:
            xdotool("search", "--sync", "--name", "Wine desktop", "windowfocus", "--sync")
            self.desktop_focused = True
            self.foreground(main)
            main = self.window("frmTyping")  # its place as it holds the keyboard
            # With the X focus on the desktop, X hands a key to the window
            # under the pointer when that lies on the desktop: a window of the
            # game takes it (and Wine gives it to the game's focus, a menu or a
            # question as much as the main window); over the desktop's own
            # background Wine drops it. The pointer is wherever the test before
            # left it (a click at 144 dpi lies outside the main window at 96:
            # every key of the next test was lost), so it is put on the main
            # window's caption, which shows no tool tip and no ink a test reads.
            # (The move is done once xdotool has ended: it waits for the server
            # as it closes. --sync would wait 15 s for a pointer already there.)
            left, top, width, _ = main.info["rect"]
            xdotool("mousemove", str(left + width // 2), str(top + CAPTION_POINT))
        self.foreground(main)
        return main

    def foreground(self, window):
        wait_for(lambda: self.inspector.ask("windows")["foreground"] == window.hwnd,
                 f"{window.info['class']} in the foreground")

    def ended(self, timeout=TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout} s")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        try:
            wait_for(lambda: not self.game_windows(), "the program's windows closing", timeout=30)
        finally:
            self.inspector.close()
            self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

"""The programs measured, and how each is driven into a typing lesson.

Each subject runs with a scratch HOME so that no setting of the machine's
user leaks in, and, for the peers, with the settings that keep every key
moving the lesson on."""

import os
import shutil
import subprocess
import time


def xdotool(display, *args, check=True):
    env = dict(os.environ, DISPLAY=display)
    out = subprocess.run(["xdotool", *args], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True, timeout=30)
    if check and out.returncode != 0:
        raise RuntimeError("xdotool " + " ".join(args) + " failed")
    return out.stdout.strip()


def focus(display, window):
    """Gives window the keyboard; the pointer waits in a corner where it
    hovers over nothing."""
    xdotool(display, "mousemove", "1279", "1023")
    xdotool(display, "windowfocus", "--sync", window)
    time.sleep(0.2)


def find_window(display, name, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = xdotool(display, "search", "--onlyvisible", "--name", name, check=False)
        if found:
            return hex(int(found.split()[-1]))
        time.sleep(0.1)
    raise RuntimeError(f"no window named {name}")


class Subject:
    name = ""
    window_name = ""           # for the start-up probe: part of the title or class
    text = "asdfjkl"           # keys typed in the lesson
    kinds = (("typed", 1.0),)  # key rounds and their share: "typed", or "correct" and "wrong"
    has_lesson = True
    template = None            # a HOME after one start: what a second start finds
    warmup_keys = 0            # keys typed before the noise is learned

    def command(self, tools):
        raise NotImplementedError

    def prepare_home(self, home):
        if self.template:
            shutil.copytree(self.template, home, dirs_exist_ok=True)
        self.write_settings(home)

    def write_settings(self, home):
        pass

    def enter_lesson(self, display, main_window):
        """Leads from the main window into a lesson whose clock runs; returns
        the window that takes the keys."""
        focus(display, main_window)
        return main_window


class Xterm(Subject):
    name = "xterm"
    window_name = "xterm"
    has_lesson = False

    def command(self, tools):
        # cat keeps the terminal busy and quiet; the tty echoes each key.
        return ["xterm", "-geometry", "80x24+0+0", "-e", "cat"]


class QtLabel(Subject):
    name = "Qt 6 label"
    window_name = "qtlabel"
    has_lesson = False

    def command(self, tools):
        return [tools["qtlabel"]]


class Tipp10(Subject):
    name = "TIPP10"
    window_name = "TIPP10"
    text = "asdf jkl;"

    def command(self, tools):
        return ["tipp10"]

    def write_settings(self, home):
        conf = os.path.join(home, ".config", "TIPP10")
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, "TIPP10.conf"), "w") as f:
            # check_stop off: "Block Typing Errors" is cleared, so a wrong key
            # moves the lesson on like a right one; no introduction window.
            f.write("[main]\ncheck_illustration=false\nlanguage_layout=us_qwerty_win\n"
                    "language_lesson=en_us_qwerty\n\n[error]\ncheck_beep=false\n"
                    "check_correct=false\ncheck_stop=false\n\n[duration]\nradio_time=true\n"
                    "radio_lesson=false\nradio_token=false\nspin_time=5\nspin_token=500\n\n"
                    # The ticker stands still until the end of the line: moving,
                    # it redraws about 35 times a second and its own frames
                    # would answer a third of the keys before their repaint.
                    "[settings]\nticker_speed=0\n")

    def enter_lesson(self, display, main_window):
        # "Start Training" for lesson 1 (asdf jkl;), then Space starts the clock.
        xdotool(display, "mousemove", "--window", main_window, "695", "498", "click", "1")
        time.sleep(1.0)
        focus(display, main_window)
        xdotool(display, "key", "space")
        time.sleep(0.5)
        return main_window


class Klavaro(Subject):
    name = "Klavaro"
    window_name = "Main menu"

    def command(self, tools):
        return ["klavaro"]

    def enter_lesson(self, display, main_window):
        # The "2 - Adaptability" button of the main menu, then any key starts.
        xdotool(display, "mousemove", "--window", main_window, "209", "162", "click", "1")
        window = find_window(display, "Adaptability")
        time.sleep(1.0)
        focus(display, window)
        xdotool(display, "key", "space")
        time.sleep(0.5)
        return window


class Vorantel(Subject):
    """Our game in the digits mode: a digit key can match, a letter never does."""
    name = "vorantel"
    window_name = "Vorantel"
    # Learning the digits' glyphs adds some misses to the correct rounds; all
    # of it fits into one 60 s lesson at typing pace.
    kinds = (("correct", 0.55), ("wrong", 0.45))
    # A few correct keys before the window is watched for changes of its own,
    # so the speed figure is moving while it is watched.
    warmup_keys = 12
    # From the checked option 1 to option 5, the digits: Qt moves through the
    # group across the screen (1 -> 3 -> 5).
    to_digits = ("Down", "Down")

    def __init__(self, binary):
        self.binary = binary

    def command(self, tools):
        return [self.binary]

    def executable_bytes(self):
        return os.path.getsize(self.binary)

    def enter_lesson(self, display, main_window, first_key=True):
        focus(display, main_window)
        # Focus starts on cmdStart; Tab Tab reaches the checked option 1 (an
        # exclusive group takes one Tab stop), to_digits moves to and checks
        # option 5, the digits; Tab comes round to cmdStart and Space starts.
        xdotool(display, "key", "Tab", "Tab", *self.to_digits)
        time.sleep(0.4)
        xdotool(display, "key", "Tab", "space")
        time.sleep(0.6)
        if first_key:
            # The first key starts the lesson clock; a letter is a miss.
            xdotool(display, "key", "x")
            time.sleep(0.3)
        return main_window


class VorantelWine(Vorantel):
    """The Windows build under Wine, driven as the Linux one. Every
    start finds Wine's server and services already up in its own prefix, as
    a Windows program finds its session; the figures are Wine's, not
    Windows'. The process measured is the game's own (the Wine loader execs
    into it); the wineserver and Wine's services are left out."""
    name = "vorantel (Wine)"
    # Windows moves through an option group in the group's order: 1 -> 2 -> 3 -> 4 -> 5.
    to_digits = ("Down",) * 4

    def __init__(self, exe, wine_run, prefix):
        super().__init__(exe)
        self.wine_run = wine_run
        self.prefix = prefix

    def command(self, tools):
        return ["env", f"VORANTEL_WINEPREFIX={self.prefix}", self.wine_run, self.binary]

"""The records window (成績) of the Windows build under Wine, opened with real
keys (Alt+G, R) over a known set of records laid in the test's own
application-data folder. At the run's dpi (VORANTEL_TEST_DPI, 96 unless set)
every control sits where the design table puts it, inside the client area;
the window is modal over the main window; the mode choice holds the six
modes' captions with the current mode chosen; the three figures, the list's
columns and rows, the chart's notice are the records library's; the chart
is drawn sharp from the figures: the plot's frame, the grid at every tick and
both series in the design's colours on whole pixels, every tick label, the
series' names and the dates whole inside the picture; every key of the
keyboard map has the face of its colour step and the design's edge, its tool
tip under the mouse and, with the arrow keys, for every key in turn. The
mode is chosen again from the keyboard (Alt+M), 書き出し(&S)... writes the
export through the save dialog, and Esc and 閉じる close the window. A
damaged records file is told once, over the records window, which shows what
could be read. Opened
during a lesson the clock goes on and the next key is judged once it has
closed; a lesson that ends meanwhile keeps its result window back until it
closes; opened after a lesson it holds that lesson."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support", "wine"))
sys.path.insert(0, os.path.join(HERE, "..", "support", "records"))
from bmp import Picture  # noqa: E402
from records_file import Record, write_records  # noqa: E402
from winegame import (AppData, Game, click, export_records, keys, remaining, set_dpi, started,  # noqa: E402
                      type_text, wait_for, windows_path, xdotool)

DPI = int(os.environ.get("VORANTEL_TEST_DPI", "96"))
MODE_CAPTIONS = ["C, C++用語", "顔文字", "英小文字", "英大小文字と記号", "数字", "難読地名"]
# The list's columns as designed: caption, width in twips, alignment.
COLUMNS = [("日時", 1860, "Left"), ("タイプ数", 1080, "Right"), ("正解数", 1080, "Right"),
           ("ミス数", 1080, "Right"), ("打鍵/分", 1140, "Right"), ("正確率", 1140, "Right")]
KEY_EDGE = "#808080"
KEYS_GROUND = "#101010"


def known_records():
    """Twelve lessons of mode 3 over three weeks, their misses spread so that
    the keys take every colour step; one of mode 1; one of mode 6 whose misses
    must not reach mode 3's map. 101 misses in mode 3: a 40, A 10 (the A key
    50, step 5), e 20 (19.8 %, step 4), s 12 (step 4), \\ 8 (the ¥ key, step
    3), _ 4 (the ろ key, step 2), space 3 (step 2), 1 twice and ! once (step
    2), } once (under 2 %, step 1)."""
    records = []
    for i in range(12):
        misses = {"s": 1}
        if i < 10:
            misses.update({"a": 4, "A": 1, "e": 2})
        if i < 8:
            misses["\\"] = 1
        else:
            misses["_"] = 1
        if i < 3:
            misses[" "] = 1
        if i == 5:
            misses["1"] = 2
        if i == 6:
            misses["!"] = 1
        if i == 11:
            misses["}"] = 1
        typed = 150 + 10 * i
        missed = sum(misses.values())
        day = 20 + 2 * i
        month, day = (4, day) if day <= 30 else (5, day - 30)
        records.append(Record(f"2024-{month:02d}-{day:02d}T20:{i:02d}:00+09:00", 3, typed, typed - missed, missed,
                              600, misses))
    records.insert(4, Record("2024-05-01T14:03:22+09:00", 1, 120, 110, 10, 600, {"a": 7, "e": 3}))
    records.append(Record("2024-05-20T08:00:00+09:00", 6, 90, 40, 50, 600, {"k": 50}))
    return records


# Worked out by hand from the records above.
EXPECTED_KEYS = {
    "A": (5, "ミス 50回（A：10回、a：40回）"),
    "E": (4, "ミス 20回（e：20回）"),
    "S": (4, "ミス 12回（s：12回）"),
    "Yen": (3, "ミス 8回（\\：8回）"),
    "Ro": (2, "ミス 4回（_：4回）"),
    "Space": (2, "ミス 3回（スペース：3回）"),
    "Digit1": (2, "ミス 3回（!：1回、1：2回）"),
    "BracketRight": (1, "ミス 1回（}：1回）"),
    "K": (0, "ミス 0回"),
}


def px(twips, dpi=DPI):
    return (2 * twips * dpi + 1440) // (2 * 1440)


def at96(pixels, dpi=DPI):
    """MulDiv(pixels, dpi, 96): pixels at 96 dpi at the run's."""
    return (2 * pixels * dpi + 96) // (2 * 96)


class RecordsWindowTest(unittest.TestCase):
    def setUp(self):
        self.appdata = AppData()
        self.appdata.__enter__()
        self.addCleanup(self.appdata.__exit__, None, None, None)
        os.makedirs(self.appdata.records_dir)
        write_records(self.appdata.records, known_records())
        self.work = tempfile.mkdtemp(prefix="vorantel-records-window-", dir=self.appdata.path)

    def expected(self, game, mode, dpi=DPI):
        return game.inspector.ask("records", windows_path(self.appdata.records), mode, dpi)

    def open_records(self, game, main, foreground=True):
        keys("alt+g")
        game.window("#32768")
        keys("r")
        window = game.window("frmRecords")
        if foreground:
            game.foreground(window)
        return window

    def index(self, window, name):
        return [c["name"] for c in window.layout(DPI)["controls"]].index(name)

    def picture(self, game, window, name):
        path = os.path.join(self.work, f"{name}.bmp")
        game.inspector.ask("picture", window.hwnd, self.index(window, name), windows_path(path))
        return Picture(path)

    def tips(self, game):
        return [w["title"] for w in game.inspector.ask("windows")["windows"] if w["class"] == "tooltips_class32"]

    # --- The parts of the window ------------------------------------------

    def check_layout(self, window):
        layout = window.layout(DPI)
        self.assertEqual(layout["caption"], "成績")
        self.assertEqual(layout["client"][2:], layout["clientDesigned"][2:], "client area")
        width, height = layout["clientDesigned"][2:]
        for c in layout["controls"]:
            with self.subTest(control=c["name"], dpi=DPI):
                self.assertTrue(c["found"], "every control of the records window is a child window")
                box, designed = c["box"], c["designed"]
                if c["kind"] == "Label" and box != designed:
                    # Grown with its text, away from its left edge and down.
                    self.assertEqual(box[:2], designed[:2], f"grown label {box}")
                    self.assertGreaterEqual(box[2], designed[2])
                    self.assertGreaterEqual(box[3], designed[3])
                else:
                    self.assertEqual(box, designed)
                self.assertLessEqual(box[0] + box[2], width, f"{box} inside the client area")
                self.assertLessEqual(box[1] + box[3], height, f"{box} inside the client area")
                if c["textDesigned"]:
                    self.assertEqual(c["text"], c["textDesigned"])

    def check_figures(self, window, expected):
        texts = window.texts()
        self.assertEqual((texts["lblLessons"], texts["lblBest"], texts["lblAverage"]),
                         (expected["lessons"], expected["best"], expected["average"]))
        self.assertEqual(texts["picChart"], expected["notice"], "the chart's text is its notice")
        listed = window.game.inspector.ask("listview", window.hwnd, self.index(window, "lstLessons"))
        self.assertEqual([(c["caption"], c["width"], c["align"]) for c in listed["columns"]],
                         [(caption, px(width), align) for caption, width, align in COLUMNS])
        self.assertEqual(listed["rows"], expected["rows"])

    def check_chart(self, picture, expected):
        ground, axis, grid, text = expected["ground"], expected["axis"], expected["grid"], expected["text"]
        width, height = expected["size"]
        self.assertEqual((picture.width, picture.height), (width, height))
        self.assertEqual(picture.at(1, 1), ground)
        left, top, plot_width, plot_height = expected["plot"]
        right, bottom = left + plot_width, top + plot_height
        line = expected["line"]
        # The frame, one line of the axis colour round the plot, sharp: the
        # pixels either side of it are not of its colour.
        middle = (left + right) // 2
        for y in list(range(top - line, top)) + list(range(bottom, bottom + line)):
            row = [picture.at(x, y) for x in range(left, right)]
            self.assertEqual(row.count(axis), len(row), f"frame row {y}")
        for x in list(range(left - line, left)) + list(range(right, right + line)):
            column = [picture.at(x, y) for y in range(top, bottom)]
            self.assertEqual(column.count(axis), len(column), f"frame column {x}")
        self.assertNotEqual(picture.at(middle, top - line - 1), axis, "the frame is one line")
        self.assertNotEqual(picture.at(middle, bottom + line), axis, "the frame is one line")
        # The grid at every tick of keys per minute inside the plot; the
        # series cross it here and there.
        for tick in expected["keysPerMinuteTicks"]:
            if top < tick["y"] < bottom - 1:
                row = [picture.at(x, tick["y"]) for x in range(left, right)]
                self.assertGreater(row.count(grid) / len(row), 0.8, f"grid at {tick}")
        # Both series through every lesson's point; keys per minute is drawn last.
        for x, y_keys, y_accuracy in zip(expected["x"], expected["keysPerMinuteY"], expected["accuracyY"]):
            self.assertEqual(picture.at(x, y_keys), expected["keysLine"], f"keys per minute at {x},{y_keys}")
            if abs(y_keys - y_accuracy) > 4 * line:
                self.assertEqual(picture.at(x, y_accuracy), expected["accuracyLine"], f"accuracy at {x},{y_accuracy}")
        # Every tick label whole beside its tick, none cut by the picture's edge.
        tick_mark = at96(4)
        for side, ticks, columns in [("left", expected["keysPerMinuteTicks"], (0, left - line - tick_mark)),
                                     ("right", expected["accuracyTicks"], (right + line + tick_mark, width))]:
            whole = picture.ink(columns[0], 0, columns[1], height, ground)
            self.assertIsNotNone(whole, f"{side} tick labels")
            self.assertTrue(whole[0] > 0 and whole[2] < width and whole[1] > 0 and whole[3] < height,
                            f"{side} tick labels {whole} cut by the picture's edge {width}x{height}")
            for tick in ticks:
                ink = picture.ink(columns[0], tick["y"] - at96(8), columns[1], tick["y"] + at96(8), ground)
                self.assertIsNotNone(ink, f"label {tick['label']!r} at {tick['y']}")
                self.assertTrue(ink[1] <= tick["y"] < ink[3], f"label {tick['label']!r} {ink} beside {tick['y']}")
        # The series' names above the plot, each after a stroke of its colour.
        names = picture.ink(0, 0, width, top - line, ground)
        self.assertIsNotNone(names, "the series' names")
        self.assertGreater(names[1], 0, f"names {names} cut at the top")
        colours = {picture.at(x, y) for y in range(names[1], names[3]) for x in range(names[0], names[2])}
        self.assertTrue({expected["keysLine"], expected["accuracyLine"], text} <= colours, colours)
        # The dates under their lessons, inside the picture.
        below = bottom + line + tick_mark
        dates = picture.ink(0, below, width, height, ground)
        self.assertIsNotNone(dates, "dates")
        self.assertTrue(dates[0] > 0 and dates[2] < width and dates[3] < height, f"dates {dates} cut")
        for date in expected["dates"]:
            ink = picture.ink(date["x"] - at96(12), below, date["x"] + at96(12), height, ground)
            self.assertIsNotNone(ink, f"date {date['label']!r} at {date['x']}")

    def check_notice(self, picture, expected):
        width, height = expected["size"]
        ink = picture.ink(0, 0, width, height, expected["ground"])
        self.assertIsNotNone(ink, "the notice")
        self.assertTrue(ink[0] > 0 and ink[1] > 0 and ink[2] < width and ink[3] < height, f"notice {ink} cut")
        self.assertLessEqual(abs((ink[0] + ink[2]) - width), at96(4), f"notice {ink} centred across")
        self.assertLessEqual(abs((ink[1] + ink[3]) - height), at96(8), f"notice {ink} centred down")
        self.assertNotIn(expected["axis"], {picture.at(x, ink[1]) for x in range(width)}, "a frame with the notice")

    def check_keys(self, picture, expected):
        line = expected["line"]
        for key in expected["keys"]:
            with self.subTest(key=key["name"]):
                left, top, right, bottom = key["box"][0], key["box"][1], key["box"][0] + key["box"][2], \
                    key["box"][1] + key["box"][3]
                face = picture.common(left + 2 * line, top + 2 * line, right - 2 * line, bottom - 2 * line)
                self.assertEqual(face, key["face"], f"step {key['step']}")
                self.assertEqual(picture.at(left, top), KEY_EDGE, "the key's edge")
                self.assertEqual(picture.at(right - 1, bottom - 1), KEY_EDGE, "the key's edge")
                self.assertEqual(picture.at(right, bottom), KEYS_GROUND, "the gap after the key")

    # --- The tests ----------------------------------------------------------

    def test_window_against_the_design(self):
        set_dpi(DPI)
        self.addCleanup(set_dpi, 96)
        with Game("vorantel-quick-clock.exe") as game:
            main = game.main()
            click(main, "optMode3")
            wait_for(lambda: main.state()[0]["optMode3"]["checked"], "mode 3 chosen")
            game.foreground(main)
            window = self.open_records(game, main)
            self.assertEqual(window.info["owner"], main.hwnd)
            self.assertFalse(game.find("frmTyping").info["enabled"], "modal over the main window")
            self.check_layout(window)
            combo = game.inspector.ask("combo", window.hwnd, self.index(window, "cboMode"))
            self.assertEqual(combo, {"selected": 2, "items": MODE_CAPTIONS})
            self.assertEqual(window.state()[1], "cboMode", "the mode choice holds the keyboard")

            expected = self.expected(game, 3)
            self.assertEqual(expected["lessons"], "レッスン数：12")
            self.assertEqual(expected["rows"][0], ["2024/05/12 20:11", "260", "257", "3", "260.00", "98.85%"])
            by_name = {k["name"]: k for k in expected["keys"]}
            for name, (step, tip) in EXPECTED_KEYS.items():
                self.assertEqual((by_name[name]["step"], by_name[name]["tip"]), (step, tip), name)
            self.assertFalse(by_name["ShiftLeft"]["active"])
            self.check_figures(window, expected)
            self.check_chart(self.picture(game, window, "picChart"), expected)
            self.check_keys(self.picture(game, window, "picKeys"), expected)

            # The tip of a key under the mouse.
            a_key = by_name["A"]["box"]
            keys_box = window.state()[0]["picKeys"]["box"]
            client = window.info["client"]
            xdotool("mousemove", str(client[0] + keys_box[0] + a_key[0] + a_key[2] // 2),
                    str(client[1] + keys_box[1] + a_key[1] + a_key[3] // 2))
            wait_for(lambda: by_name["A"]["tip"] in self.tips(game), "the A key's tip under the mouse")
            chart = window.state()[0]["picChart"]["box"]
            xdotool("mousemove", str(client[0] + chart[0] + chart[2] // 2), str(client[1] + chart[1] + chart[3] // 2))
            wait_for(lambda: not self.tips(game), "the tip gone with the mouse")

            # Every key's tip from the keyboard, the arrow keys going round
            # the keys in the map's order.
            keys("Tab")
            wait_for(lambda: window.state()[1] == "picChart", "Tab on to the chart")
            keys("Tab")
            wait_for(lambda: window.state()[1] == "picKeys", "Tab on to the keyboard map")
            for i, key in enumerate(expected["keys"]):
                if i > 0:
                    keys("Right")
                wanted = [key["tip"]] if key["tip"] else []
                wait_for(lambda: self.tips(game) == wanted, f"{key['name']}'s tip {wanted}")
            keys("Tab")
            wait_for(lambda: not self.tips(game), "the focused key's tip gone with the keyboard")

            # Another mode from the keyboard: none of its lessons, then one.
            keys("alt+m")
            wait_for(lambda: window.state()[1] == "cboMode", "Alt+M on to the mode choice")
            keys("Down")
            wait_for(lambda: window.texts()["cboMode"] == MODE_CAPTIONS[3], "mode 4 chosen")
            none = self.expected(game, 4)
            self.assertEqual((none["lessons"], none["rows"]), ("レッスン数：0", []))
            self.assertTrue(none["notice"])
            self.check_figures(window, none)
            self.check_notice(self.picture(game, window, "picChart"), none)
            keys("Up", "Up", "Up")
            wait_for(lambda: window.texts()["cboMode"] == MODE_CAPTIONS[0], "mode 1 chosen")
            one = self.expected(game, 1)
            self.assertEqual(len(one["rows"]), 1)
            self.assertTrue(one["notice"])
            self.assertNotEqual(one["notice"], none["notice"])
            self.check_figures(window, one)
            self.check_notice(self.picture(game, window, "picChart"), one)
            self.check_keys(self.picture(game, window, "picKeys"), one)

            # The export through the save dialog.
            target = os.path.join(self.work, "exported.csv")
            keys("alt+s")
            dialog = game.window("#32770", "成績の書き出し")
            game.foreground(dialog)
            # The file name box holds the designed name: all of it replaced.
            keys("Home", "shift+End")
            type_text(windows_path(target))
            keys("Return")
            game.gone(dialog, "the save dialog closing")
            wait_for(lambda: os.path.exists(target) and os.path.getsize(target) > 0, "the exported file")
            game.foreground(window)
            by_command = os.path.join(self.work, "by-command.csv")
            self.assertEqual(export_records(by_command), (0, ""))
            with open(target, "rb") as a, open(by_command, "rb") as b:
                self.assertEqual(a.read(), b.read())

            keys("Escape")
            game.gone(window, "Esc closing the records window")
            game.foreground(main)
            self.assertTrue(game.find("frmTyping").info["enabled"])
            # 閉じる closes it too.
            window = self.open_records(game, main)
            click(window, "cmdClose")
            game.gone(window, "閉じる closing the records window")
            game.foreground(main)

    def test_a_damaged_file_is_told_once_over_the_window(self):
        with open(self.appdata.records, "ab") as f:
            f.write(b"\x00\x01not an entry\xff" * 4)
        with Game("vorantel-quick-clock.exe") as game:
            main = game.main()
            window = self.open_records(game, main, foreground=False)
            box = game.window("#32770", "Vorantel")
            self.assertEqual(box.info["owner"], window.hwnd, "the notice is owned by the records window")
            game.foreground(box)
            shown = [t for name, t in box.texts().items() if name.startswith("Static:")]
            self.assertTrue(any("成績ファイルが壊れていて、読めない記録がありました。" in t and "records.dat.broken-" in t
                                for t in shown), shown)
            keys("Return")
            game.gone(box, "Enter closing the notice")
            game.foreground(window)
            # What could be read is shown: mode 1's one lesson.
            self.assertEqual(window.texts()["lblLessons"], "レッスン数：1")
            keys("Escape")
            game.gone(window, "Esc closing the records window")
            game.foreground(main)
            # Set aside: opened again, the file is sound and nothing is told.
            window = self.open_records(game, main)
            self.assertEqual(window.texts()["lblLessons"], "レッスン数：1")
            keys("Escape")
            game.gone(window, "Esc closing the records window")
            game.foreground(main)
            self.assertIsNone(game.find("#32770"), "a second notice")
            aside = [n for n in os.listdir(self.appdata.records_dir) if n.startswith("records.dat.broken-")]
            self.assertEqual(len(aside), 1)

    def test_opened_by_keys_during_a_lesson_over_its_end_and_after_it(self):
        # The lesson's own clock, so that the window opens well before the
        # end whatever the machine's load.
        with Game("vorantel.exe") as game:
            main = game.main()
            keys("space")
            prompt = wait_for(lambda: started(main), "a lesson started")["lblTxt"]["text"]
            type_text(prompt[0])
            wait_for(lambda: main.texts()["lblTrue"] == "1", "the first key judged")
            window = self.open_records(game, main)
            self.assertEqual(window.texts()["cboMode"], MODE_CAPTIONS[0], "the mode of the lesson")
            seen = remaining(main)
            wait_for(lambda: remaining(main) != seen, "the lesson's clock going on behind the records window")
            keys("Escape")
            game.gone(window, "Esc closing the records window")
            game.foreground(main)
            rest = main.texts()["lblTxt"]
            type_text(rest[0])
            wait_for(lambda: main.texts()["lblTrue"] == "2", "the next key judged")
            self.assertEqual(main.texts()["lblTotal"], "2")

            # A lesson that ends while the window is open shows its result
            # once the window has closed.
            window = self.open_records(game, main)
            wait_for(lambda: main.texts()["lblMessage"] == "終了!", "the lesson's end behind the records window",
                     timeout=120)
            self.assertIsNone(game.find("frmResult"), "a result window over the records window")
            keys("Escape")
            game.gone(window, "Esc closing the records window")
            result = game.window("frmResult")
            game.foreground(result)
            keys("Return")
            game.gone(result, "the result window closing")
            game.foreground(main)

            # Opened after it, it holds that lesson, newest first.
            window = self.open_records(game, main)
            self.assertEqual(window.texts()["lblLessons"], "レッスン数：2")
            listed = game.inspector.ask("listview", window.hwnd, self.index(window, "lstLessons"))
            self.assertEqual(listed["rows"][0][1:4], ["2", "2", "0"], "the lesson just played, newest first")
            keys("Escape")
            game.gone(window, "Esc closing the records window")


if __name__ == "__main__":
    unittest.main()

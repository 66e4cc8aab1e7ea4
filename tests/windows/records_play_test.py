"""The player's records of the Windows build under Wine, played with real X
keys on the quick clock, each test with an application-data folder of its
own: two lessons of two modes played to their end are in the records, and
vorantel.exe --export-records shows them with the counts that were typed
and the misses charged to the characters expected. A records folder that
cannot be written and a damaged records file each give one notice in
Japanese, owned by the main window, once the result window has closed, and
play goes on: the next lessons' keys are judged, and they bring no second
notice. The damaged file is set aside with its bytes as they were,
and what could be read of it is kept beside the new lessons."""

import csv
import datetime
import io
import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support", "wine"))
sys.path.insert(0, os.path.join(HERE, "..", "support", "records"))
from records_file import Record, write_records  # noqa: E402
from winegame import AppData, Game, click, export_records, keys, started, type_text, wait_for  # noqa: E402

HEADER = ["finished_at", "mode", "typed", "correct", "missed", "seconds", "keys_per_minute", "accuracy", "misses"]
LOST = "このレッスンの成績を保存できませんでした。"
DAMAGED = "成績ファイルが壊れていて、読めない記録がありました。読めた記録は残してあります。"


def wrong_for(char):
    """A key that is a miss where char is expected."""
    return "~" if char != "~" else "Q"


class RecordsPlayTest(unittest.TestCase):
    def setUp(self):
        self.appdata = AppData()
        self.appdata.__enter__()
        self.addCleanup(self.appdata.__exit__, None, None, None)

    def play(self, game, main, mode):
        """Plays one lesson of mode (optMode index) to its end: a miss before
        each of the prompt's first two characters, then up to four of its
        characters; closes the report. Returns what the main window counted
        and the misses typed, by expected character."""
        click(main, f"optMode{mode}")
        wait_for(lambda: main.state()[0][f"optMode{mode}"]["checked"], f"optMode{mode} chosen")
        click(main, "cmdStart")
        prompt = wait_for(lambda: started(main), "開始 showing a prompt")["lblTxt"]["text"]
        typed, misses = "", {}
        for i, char in enumerate(prompt[:4]):
            if i < 2:
                typed += wrong_for(char)
                misses[char] = misses.get(char, 0) + 1
            typed += char
        type_text(typed)
        result = self.game_window(game, "frmResult", timeout=120)
        texts = main.texts()
        counts = {"typed": int(texts["lblTotal"]), "correct": int(texts["lblTrue"]),
                  "missed": int(texts["lblFalse"])}
        self.assertEqual(counts, {"typed": len(typed), "correct": min(len(prompt), 4), "missed": 2},
                         f"typed {typed!r} at {prompt!r}")
        game.foreground(result)
        keys("Return")
        game.gone(result, "Enter closing the result window")
        return {**counts, "mode": mode, "misses": misses}

    def game_window(self, game, name, timeout=60):
        return game.window(name, timeout=timeout)

    def notice(self, game, main, text):
        """The one notice box, over the main window and owned by it, telling text."""
        box = game.window("#32770", "Vorantel")
        self.assertEqual(box.info["owner"], main.hwnd, "the notice is owned by the main window")
        game.foreground(box)
        shown = [t for name, t in box.texts().items() if name.startswith("Static:")]
        self.assertTrue(any(text in t for t in shown), f"{text!r} not in the notice {shown}")
        self.assertFalse(game.find("frmTyping").info["enabled"], "the notice is modal over the main window")
        keys("Return")
        game.gone(box, "Enter closing the notice")
        game.foreground(main)
        return shown

    def no_notice_after(self, game, main):
        """After a window opened and closed with keys, no box is open: the
        keys are read after every message the game had posted itself."""
        keys("alt+h")
        game.window("#32768")
        keys("a")
        about = game.window("frmAbout")
        game.foreground(about)
        keys("Escape")
        game.gone(about, "Esc closing the version window")
        game.foreground(main)
        self.assertIsNone(game.find("#32770"), "a second notice")

    def quit(self, game):
        keys("alt+g")
        game.window("#32768")
        keys("e")
        box = game.window("#32770", "Vorantel")
        game.foreground(box)
        keys("Return")  # Yes
        self.assertEqual(game.ended(), 0)

    def exported(self):
        target = os.path.join(self.appdata.path, "export.csv")
        status, error = export_records(target)
        self.assertEqual((status, error), (0, ""), "the export")
        with open(target, "rb") as f:
            data = f.read()
        self.assertFalse(data.startswith(b"\xef\xbb\xbf"), "no byte-order mark")
        rows = list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))
        self.assertEqual(rows[0], HEADER)
        self.assertTrue(data.endswith(b"\r\n"))
        return [dict(zip(HEADER, row)) for row in rows[1:]]

    def check_row(self, row, lesson, after, before):
        self.assertEqual(int(row["mode"]), lesson["mode"])
        for name in ["typed", "correct", "missed"]:
            self.assertEqual(int(row[name]), lesson[name], name)
        self.assertEqual(row["seconds"], "60.0")
        # Keys per minute of a 60-second lesson: its keys.
        self.assertEqual(row["keys_per_minute"], f"{lesson['typed']}.00")
        accuracy = (2 * lesson["correct"] * 10000 + lesson["typed"]) // (2 * lesson["typed"])
        self.assertEqual(row["accuracy"], f"{accuracy // 10000}.{accuracy % 10000:04d}")
        self.assertEqual(row["misses"], " ".join(f"{c}:{n}" for c, n in sorted(lesson["misses"].items())))
        ended = datetime.datetime.fromisoformat(row["finished_at"]).timestamp()
        self.assertGreaterEqual(ended, before - 1, row["finished_at"])
        self.assertLessEqual(ended, after + 1, row["finished_at"])

    def test_two_lessons_played_are_exported_with_their_counts(self):
        began = time.time()
        with Game("vorantel-quick-clock.exe") as game:
            main = game.main()
            first = self.play(game, main, 1)
            game.foreground(main)
            second = self.play(game, main, 3)
            game.foreground(main)
            self.assertIsNone(game.find("#32770"), "a notice though the records were kept")
            self.quit(game)
        rows = self.exported()
        self.assertEqual(len(rows), 2, rows)
        self.check_row(rows[0], first, time.time(), began)
        self.check_row(rows[1], second, time.time(), began)
        self.assertLessEqual(rows[0]["finished_at"], rows[1]["finished_at"])

    def test_an_unwritable_records_folder_gives_one_notice_and_play_goes_on(self):
        # The records' folder cannot be made: a file holds its name (as root
        # no folder's permissions would stop the game).
        with open(self.appdata.records_dir, "wb") as f:
            f.write(b"in the way")
        with Game("vorantel-quick-clock.exe") as game:
            main = game.main()
            self.play(game, main, 1)
            self.notice(game, main, LOST)
            # Play goes on, and the lost records of the next lessons are not
            # told again: a second notice would be open over the main window
            # when the keys below arrive (the game's own messages come before
            # them), and the keys would reach the box instead.
            for mode in [2, 3]:
                game.foreground(main)
                self.play(game, main, mode)
            self.no_notice_after(game, main)
            self.quit(game)
        self.assertEqual(self.exported(), [], "a record where none could be written")

    def test_a_damaged_records_file_gives_one_notice_and_is_set_aside(self):
        kept = [Record("2024-05-01T14:03:22+09:00", 3, 120, 110, 10, 600, {"a": 7, "e": 3}),
                Record("2024-05-02T09:00:00+09:00", 3, 150, 149, 1, 600, {"q": 1})]
        os.makedirs(self.appdata.records_dir)
        # Bytes that are no entry after the whole ones: a damaged file.
        write_records(self.appdata.records, kept, tail=b"\x00\x01not an entry at all\xff" * 3)
        with open(self.appdata.records, "rb") as f:
            original = f.read()
        with Game("vorantel-quick-clock.exe") as game:
            main = game.main()
            first = self.play(game, main, 1)
            shown = self.notice(game, main, DAMAGED)
            aside = [n for n in os.listdir(self.appdata.records_dir) if n.startswith("records.dat.broken-")]
            self.assertEqual(len(aside), 1, os.listdir(self.appdata.records_dir))
            self.assertTrue(any(aside[0] in t for t in shown), f"the notice names {aside[0]}: {shown}")
            with open(os.path.join(self.appdata.records_dir, aside[0]), "rb") as f:
                self.assertEqual(f.read(), original, "the damaged file's bytes kept as they were")
            second = self.play(game, main, 2)
            wait_for(lambda: len(self.exported()) == 4, "the second lesson's record on the disk")
            self.no_notice_after(game, main)
            self.quit(game)
        rows = self.exported()
        self.assertEqual([int(r["typed"]) for r in rows], [120, 150, first["typed"], second["typed"]])
        self.assertEqual(rows[0]["misses"], "a:7 e:3")
        self.assertEqual(rows[0]["finished_at"], "2024-05-01T14:03:22+09:00")


if __name__ == "__main__":
    unittest.main()

"""ヘルプ → ヘルプファイルを表示 in the Windows build under Wine: with vorantel.chm
beside the executable, Wine's HTML Help viewer opens that file (its window
carries the file's own title) for the main window; without it the game says
so in a notice and goes on as it was, and a lesson starts and judges keys
after the command."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "wine"))
from winegame import Game, bin_dir, keys, started, type_text, wait_for  # noqa: E402

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "help")
# The notice of a missing help file (design::kHelpMissing).
MISSING = "ヘルプファイル (vorantel.chm) が見つかりません。"


def help_title():
    """The title the help project gives its compiled file (code page 932)."""
    with open(os.path.join(SOURCE, "vorantel.hhp"), encoding="cp932") as f:
        for line in f:
            if line.startswith("Title="):
                return line.strip()[len("Title="):]
    raise AssertionError("the help project names no title")


class HelpTest(unittest.TestCase):
    def folder(self, with_help_file):
        """A folder holding the program, and the help file if asked."""
        folder = tempfile.mkdtemp(prefix="help-", dir=bin_dir())
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copy(os.path.join(bin_dir(), "vorantel.exe"), folder)
        if with_help_file:
            shutil.copy(os.path.join(SOURCE, "vorantel.chm"), folder)
        return os.path.join(folder, "vorantel.exe")

    def show_help(self, game):
        keys("alt+h")
        menu = game.window("#32768")
        keys("h")
        game.gone(menu, "H closing the Help menu")

    def plays_on(self, game, main):
        """Start and one judged key, from the keyboard."""
        game.foreground(main)
        keys("space")
        prompt = wait_for(lambda: started(main), "Start after Show help")["lblTxt"]["text"]
        type_text(prompt[0])
        wait_for(lambda: main.texts()["lblTrue"] == "1", "a key judged after Show help")

    def test_the_viewer_opens_the_help_file_beside_the_program(self):
        with Game(self.folder(with_help_file=True)) as game:
            main = game.main()
            self.show_help(game)
            viewer = game.window("HH Parent")
            self.assertEqual(viewer.info["title"], help_title())
            self.assertEqual(viewer.info["owner"], main.hwnd, "the viewer belongs to the main window")
            game.foreground(viewer)
            keys("alt+F4")
            game.gone(viewer, "Alt+F4 closing the viewer")
            self.plays_on(game, main)

    def test_a_missing_help_file_leaves_the_game_playing(self):
        with Game(self.folder(with_help_file=False)) as game:
            main = game.main()
            self.show_help(game)
            # The program tells it in a notice, waited for as it comes
            # (however slow the host), and closed with Enter.
            notice = game.window("#32770", "Vorantel")
            game.foreground(notice)
            self.assertIn(f"Static:{MISSING}", notice.texts())
            keys("Return")
            game.gone(notice, "Enter closing the notice")
            self.assertIsNone(game.find("HH Parent"))
            self.plays_on(game, main)


if __name__ == "__main__":
    unittest.main()

"""The version window of the Windows build under Wine, opened from the Help
menu with real keys: its caption and texts are the designed ones (the title
"Vorantel Ver. 1.0", the maker's notice, "OK"), its client area opens at the
designed place on the screen at the designed size, its keyboard picture is
drawn on the white tile, OK holds the focus, and
both Esc and Enter close it and give the keyboard back to the main window."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "wine"))
from winegame import Game, keys  # noqa: E402


class VersionWindowTest(unittest.TestCase):
    def test_texts_place_and_the_keys_that_close_it(self):
        with Game("vorantel.exe") as game:
            main = game.main()
            for closer in ["Escape", "Return"]:
                with self.subTest(closer=closer):
                    keys("alt+h")
                    game.window("#32768")
                    keys("a")
                    about = game.window("frmAbout")
                    game.foreground(about)
                    layout = about.layout()
                    self.assertEqual(layout["caption"], layout["captionDesigned"])
                    self.assertEqual(layout["caption"], "バージョン情報")
                    self.assertEqual(layout["client"][:2], layout["placeDesigned"])
                    self.assertEqual(layout["client"][2:], layout["clientDesigned"][2:])
                    texts = {c["name"]: c["text"] for c in layout["controls"] if c["found"]}
                    designed = {c["name"]: c["textDesigned"] for c in layout["controls"] if c["found"]}
                    self.assertEqual(texts, designed)
                    self.assertEqual(texts["lblTitle"], "Vorantel Ver. 1.0")
                    self.assertEqual(texts["cmdOK"], "OK")
                    self.assertNotEqual(texts["lblCopyright"], "")
                    self.assertEqual(about.state()[1], "cmdOK")
                    # The keyboard picture drawn on its white tile.
                    index = {c["name"]: i for i, c in enumerate(layout["controls"])}
                    tile = game.inspector.ask("area", about.hwnd, index["Shape2"], 96)
                    self.assertEqual(tile["common"], "#ffffff")
                    picture = game.inspector.ask("area", about.hwnd, index["Image1"], 96)
                    self.assertEqual(picture["common"], "#ffffff", "the picture lies on the white tile")
                    self.assertGreater(picture["ink"]["rows"], 0, "no picture on the tile")
                    # Modal: the main window takes no input while it is open.
                    self.assertFalse(game.find("frmTyping").info["enabled"])

                    keys(closer)
                    game.gone(about, f"{closer} closing the version window")
                    game.foreground(main)


if __name__ == "__main__":
    unittest.main()

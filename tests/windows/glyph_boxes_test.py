"""Every label of the three windows of the Windows build under Wine keeps all
the ink of its text inside its box, as the screen shows it, in IPA P Gothic
(the prefix's "ＭＳ Ｐゴシック"): nothing of a glyph is cut, no descender, no top
of a kanji, no digit of a counter at its largest; the prompts and Japanese
lines of all six modes as the program draws them itself; and no caption of
the mode options runs into the option's right edge.

One run tests one dpi: VORANTEL_TEST_DPI (96 unless set)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "wine"))
from winegame import Game, click, keys, set_dpi, started, type_text, wait_for  # noqa: E402

DPI = int(os.environ.get("VORANTEL_TEST_DPI", "96"))
# Texts the lesson puts into labels, at their widest and tallest; each fits
# its designed box, so the program would show it there as it is.
SET_TEXTS = [
    ("lblMessage", "Miss!!"), ("lblMessage", "終了!"),
    ("lblTime", "59"), ("lblTime2", "9"),
    ("lblTotal", "32767"), ("lblTrue", "32767"), ("lblFalse", "32767"),
    ("lblSpeed", "32767"), ("lblSpeed", "999.99"),
]
# IPA P Gothic's family, by its English and its Japanese name.
IPA_P_GOTHIC = {"IPAPGothic", "IPA Pゴシック"}
# Lessons started in each mode; the prompt of each is looked at.
ROUNDS = 3


class GlyphBoxesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        set_dpi(DPI)
        try:
            cls.game = Game("vorantel-quick-clock.exe")
            cls.main = cls.game.main()  # the program has read its dpi
        finally:
            set_dpi(96)

    @classmethod
    def tearDownClass(cls):
        cls.game.close()

    def whole(self, window, name):
        indexes = {c["name"]: i for i, c in enumerate(window.layout(DPI)["controls"])}
        ink = self.game.inspector.ask("ink", window.hwnd, indexes[name], DPI)
        report = (f"{name} {ink['text']!r} at {DPI} dpi: shows {ink['shown']['rows']} rows x "
                  f"{ink['shown']['columns']} columns of {ink['whole']['rows']} x {ink['whole']['columns']}"
                  f" in a box of {ink['inside'][2]} x {ink['inside'][3]}")
        self.assertIn(ink["face"], IPA_P_GOTHIC, "the labels' face as the prefix substitutes it")
        self.assertGreater(ink["whole"]["rows"], 0, report)
        self.assertEqual(ink["cuts"], [], report + ", cut " + ", ".join(ink["cuts"]))

    def test_1_labels_as_the_window_opens(self):
        layout = self.main.layout(DPI)
        for c in layout["controls"]:
            if c["kind"] == "Label" and c["text"]:
                with self.subTest(name=c["name"], text=c["text"]):
                    self.whole(self.main, c["name"])

    def test_2_texts_of_a_lesson(self):
        state = self.main.state()[0]
        for name, text in SET_TEXTS:
            with self.subTest(name=name, text=text):
                self.game.inspector.ask("settext", state[name]["hwnd"], text)
                self.whole(self.main, name)
        for name in {name for name, _ in SET_TEXTS}:
            self.game.inspector.ask("settext", state[name]["hwnd"], state[name]["text"])

    def test_3_prompts_of_every_mode(self):
        for mode in range(1, 7):
            for _ in range(ROUNDS):
                click(self.main, f"optMode{mode}")
                wait_for(lambda: self.main.state()[0][f"optMode{mode}"]["checked"], f"option {mode} chosen")
                click(self.main, "cmdStart")
                state = wait_for(lambda: started(self.main), f"a lesson in mode {mode}")
                for name in ["lblTxt", "lblJpn"]:
                    if state[name]["text"]:
                        with self.subTest(mode=mode, name=name, text=state[name]["text"]):
                            self.whole(self.main, name)
                keys("alt+g")
                self.game.window("#32768")
                keys("n")
                wait_for(lambda: self.main.state()[0]["cmdStart"]["enabled"], "Start over")

    def test_0_option_captions(self):
        # An option draws its mark and its caption in the toolkit's font; a
        # caption that runs into the option's right edge has been cut there.
        # First, while 開始 holds the focus: no focus frame around a caption.
        indexes = {c["name"]: i for i, c in enumerate(self.main.layout(DPI)["controls"])}
        for mode in range(1, 7):
            name = f"optMode{mode}"
            with self.subTest(name=name):
                ink = self.game.inspector.ask("ink", self.main.hwnd, indexes[name], DPI)
                self.assertGreater(ink["shown"]["rows"], 0, f"{name} shows nothing")
                self.assertLess(ink["shown"]["right"], ink["inside"][2] - 1,
                                f"{name} {ink['text']!r} at {DPI} dpi: its caption reaches the right edge of "
                                f"its {ink['inside'][2]} px")

    def test_4_version_window(self):
        keys("alt+h")
        self.game.window("#32768")
        keys("a")
        about = self.game.window("frmAbout")
        self.game.foreground(about)
        for name in ["lblTitle", "lblCopyright"]:
            with self.subTest(name=name):
                self.whole(about, name)
        keys("Escape")
        self.game.gone(about, "Esc closing the version window")

    def test_5_result_window(self):
        self.game.foreground(self.main)
        click(self.main, "cmdStart")
        prompt = wait_for(lambda: started(self.main), "a lesson")["lblTxt"]["text"]
        type_text(prompt[0])
        result = self.game.window("frmResult", timeout=120)
        self.game.foreground(result)
        self.whole(result, "Label1")
        keys("Return")
        self.game.gone(result, "Enter closing the result window")


if __name__ == "__main__":
    unittest.main()

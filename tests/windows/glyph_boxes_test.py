"""Every label of the three windows of the Windows build under Wine keeps all
the ink of its text inside its box, as the screen shows it, in IPA P Gothic
(the prefix's "ＭＳ Ｐゴシック"): nothing of a glyph is cut, no descender, no top
of a kanji, no digit of a counter at its largest; the prompts and Japanese
lines of all six modes as the program draws them itself; and no caption of
the mode options runs into the option's right edge. Every label and the
frame's caption is drawn bold: its ink on the screen is as much more than the
same text's drawn regular as GDI's simulated bold of the face lays.

One run tests one dpi: VORANTEL_TEST_DPI (96 unless set)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "wine"))
from winegame import CAPTION_POINT, Game, click, keys, set_dpi, started, type_text, wait_for, xdotool  # noqa: E402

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
# GDI's simulated bold of IPA P Gothic (grown by 1/24 of the em, as Wine makes
# it) lays at least 1.38 times the ink of the regular weight in the labels'
# texts at 96, 144 and 192 dpi (1.38 the smoothed "0" of lblTime2 at 96 dpi,
# whose light-on-dark greys Wine brightens in both weights). A bold smoothed
# where the face wants no greys, black on the counters' white, laid 1.23.
LEAST_BOLD_INK = 1.33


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
        print(report)
        self.assertIn(ink["face"], IPA_P_GOTHIC, "the labels' face as the prefix substitutes it")
        self.assertGreater(ink["whole"]["rows"], 0, report)
        self.assertEqual(ink["cuts"], [], report + ", cut " + ", ".join(ink["cuts"]))
        self.bold(window, name)

    def bold(self, window, name):
        indexes = {c["name"]: i for i, c in enumerate(window.layout(DPI)["controls"])}
        weight = self.game.inspector.ask("weight", window.hwnd, indexes[name], DPI)
        ratio = weight["shown"] / weight["regular"]
        report = (f"{name} {weight['text']!r} at {DPI} dpi: ink {weight['shown']:.0f} against "
                  f"{weight['regular']:.0f} regular, {ratio:.2f} times")
        print(report)
        self.assertGreaterEqual(ratio, LEAST_BOLD_INK, report + ": not bold")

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

    def test_6_focus_frames_clear_of_the_captions(self):
        # The focus frame around a chosen option's caption lies clear of the
        # caption's glyphs, which fill their lines to the top and bottom: on
        # its rows and columns nothing but its own dots, and a pixel clear
        # between them and the caption.
        self.game.foreground(self.main)
        for mode in range(1, 7):
            with self.subTest(mode=mode):
                self.focus_frame_clear(f"optMode{mode}")
        click(self.main, "optMode1")
        wait_for(lambda: self.main.state()[0]["optMode1"]["checked"], "option 1 chosen again")

    def focus_frame_clear(self, name):
        indexes = {c["name"]: i for i, c in enumerate(self.main.layout(DPI)["controls"])}
        click(self.main, name)
        wait_for(lambda: self.main.state()[1] == name, f"{name} holding the focus")
        # The pointer off the option, so that no tool tip covers it.
        left, top, width, _ = self.main.info["rect"]
        xdotool("mousemove", str(left + width // 2), str(top + CAPTION_POINT))
        rows = self.game.inspector.ask("bits", self.main.hwnd, indexes[name])["rows"]
        picture = "\n".join(rows)

        def dotted_run(line):
            # The longest run of alternate pixels set, as DrawFocusRect draws
            # a line: its first and last set pixel.
            best, start = (0, -1, -1), None
            for x in range(len(line) - 1):
                if line[x] != line[x + 1]:
                    start = x if start is None else start
                    first = start if line[start] == "1" else start + 1
                    last = x + 1 if line[x + 1] == "1" else x
                    best = max(best, (last - first, first, last))
                else:
                    start = None
            return best
        # Longer than any run a caption's glyphs make, shorter than the
        # shortest caption's frame ("数字").
        lines = [y for y, row in enumerate(rows) if dotted_run(row)[0] >= 16 * DPI // 96]
        self.assertGreaterEqual(len(lines), 2, f"no focus frame:\n{picture}")
        top, bottom = lines[0], lines[-1]
        _, first, last = dotted_run(rows[top])
        width = len(rows[0])

        def column(x):
            return "".join(rows[y][x] for y in range(top, bottom + 1))
        # Its sides: where the top line's dots begin and end, give or take the
        # pixel its dots may skip at a corner.
        sides = [x for x in range(max(first - 1, 0), min(last + 2, width))
                 if x <= first + 1 or x >= last - 1
                 if dotted_run(column(x))[0] >= (bottom - top) // 2]
        self.assertTrue(sides, f"no sides to the focus frame:\n{picture}")
        left, right = min(sides), max(sides)
        frame = f"focus frame rows {top}..{bottom}, columns {left}..{right}:\n{picture}"
        # Its lines hold nothing but its dots.
        for y in (top, bottom):
            self.assertNotIn("11", rows[y][left:right + 1], f"a glyph on row {y} of the {frame}")
        for x in (left, right):
            self.assertNotIn("11", column(x), f"a glyph on column {x} of the {frame}")
        # And the caption keeps a pixel clear of them all round.
        ink = [(x, y) for y in range(top + 1, bottom) for x in range(left + 1, right) if rows[y][x] == "1"]
        self.assertTrue(ink, f"no caption inside the {frame}")
        self.assertGreater(min(y for _, y in ink), top + 1, f"the caption touches the top of the {frame}")
        self.assertLess(max(y for _, y in ink), bottom - 1, f"the caption touches the bottom of the {frame}")
        self.assertGreater(min(x for x, _ in ink), left + 1, f"the caption touches the left of the {frame}")
        # (A caption as wide as its option leaves the frame no room at the
        # right: there it runs along the option's own edge.)
        if right < width - 1:
            self.assertLess(max(x for x, _ in ink), right - 1, f"the caption touches the right of the {frame}")

    def test_1_frame_caption_is_bold(self):
        self.bold(self.main, "Frame1")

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

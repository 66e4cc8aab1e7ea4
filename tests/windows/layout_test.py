"""Every control of the three windows of the Windows build under Wine sits
where the one design table (src/design) puts it, to the pixel, at 96 and at
144 dpi: the client areas have the designed size, each control its designed
place and size, the options measured inside their frame. A label may only
grow where its text needs more room than the design gives it in the face on
show, away from the edge its alignment holds and downwards, and an option
only to the right, within its frame; the labels sized to their text keep
their designed top (and left, when left-aligned). The frame is etched all
round in the 3-D highlight and shadow, its top through the middle of the
caption's line, broken only where the caption stands, set into it."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "wine"))
from winegame import Game, keys, set_dpi, started, type_text, wait_for  # noqa: E402

# Controls their window draws itself, with no child window.
DRAWN_KINDS = {"Tile", "Outline", "Picture"}


class LayoutTest(unittest.TestCase):
    def check(self, window, dpi):
        layout = window.layout(dpi)
        name = window.info["class"]
        self.assertEqual(layout["client"][2:], layout["clientDesigned"][2:], f"{name} client area")
        designed_of = {c["name"]: c["designed"] for c in layout["controls"]}
        for c in layout["controls"]:
            with self.subTest(window=name, control=c["name"], dpi=dpi):
                if not c["found"]:
                    self.assertIn(c["kind"], DRAWN_KINDS, "a control with no child window")
                    continue
                box, designed = c["box"], c["designed"]
                if c["autoSize"]:
                    self.assertEqual(box[1], designed[1], "top")
                    if c["align"] == "Left":
                        self.assertEqual(box[0], designed[0], "left")
                elif c["kind"] == "Label" and box != designed:
                    self.assertEqual(box[1], designed[1], f"top of the grown label {box}")
                    self.assertGreaterEqual(box[2], designed[2], f"grown width {box}")
                    self.assertGreaterEqual(box[3], designed[3], f"grown height {box}")
                    edges = {"Left": (box[0], designed[0]),
                             "Right": (box[0] + box[2], designed[0] + designed[2]),
                             "Centre": (2 * box[0] + box[2], 2 * designed[0] + designed[2])}
                    shown, held = edges[c["align"]]
                    self.assertLessEqual(abs(shown - held), 1, f"{c['align']} edge of the grown label {box}")
                elif c["kind"] == "Option" and box != designed:
                    self.assertEqual(box[:2] + box[3:], designed[:2] + designed[3:], f"grown option {box}")
                    self.assertGreater(box[2], designed[2], f"grown option {box}")
                    frame = designed_of["Frame1"]
                    self.assertLessEqual(box[0] + box[2], frame[2], f"grown option {box} inside {frame}")
                else:
                    self.assertEqual(box, designed)

    def check_frame(self, window, dpi):
        indexes = {c["name"]: i for i, c in enumerate(window.layout(dpi)["controls"])}
        frame = window.game.inspector.ask("frame", window.hwnd, indexes["Frame1"], dpi)
        report = f"Frame1 at {dpi} dpi: {frame}"
        place = frame["captionDesigned"]
        # The highlight line right below the shadow one, through the middle
        # of the caption's line.
        self.assertIn(frame["top"], range(place["height"] // 2 + 1, place["height"] // 2 + 3), report)
        self.assertEqual(frame["outerTopLeft"], frame["shadow"], report)
        self.assertEqual(frame["outerBottomRight"], frame["highlight"], report)
        for side in ["leftMissing", "rightMissing", "bottomMissing"]:
            self.assertEqual(frame[side], 0, f"{side}: {report}")
        # Broken only where the caption stands, from its designed indent.
        self.assertTrue(frame["topGaps"], report)
        self.assertLessEqual(abs(frame["topGaps"][0][0] - place["left"]), 1, report)
        for first, last in frame["topGaps"]:
            self.assertGreaterEqual(first, place["left"] - 1, report)
            self.assertLessEqual(last, place["right"], report)
        # The caption set into the edge, not standing above it.
        caption = frame["caption"]
        self.assertGreaterEqual(caption["left"], place["left"], report)
        self.assertLess(caption["top"], frame["top"], report)
        self.assertGreater(caption["bottom"], frame["top"], report)

    def test_places_at_96_and_144_dpi(self):
        for dpi in [96, 144]:
            with self.subTest(dpi=dpi):
                set_dpi(dpi)
                try:
                    with Game("vorantel-quick-clock.exe") as game:
                        main = game.main()
                        self.check(main, dpi)
                        self.check_frame(main, dpi)

                        keys("alt+h")
                        game.window("#32768")
                        keys("a")
                        about = game.window("frmAbout")
                        self.check(about, dpi)
                        keys("Escape")
                        game.gone(about, "Esc closing the version window")

                        game.foreground(main)
                        keys("space")
                        prompt = wait_for(lambda: started(main), "Start")["lblTxt"]["text"]
                        type_text(prompt[0])
                        result = game.window("frmResult", timeout=120)
                        self.check(result, dpi)
                finally:
                    set_dpi(96)


if __name__ == "__main__":
    unittest.main()

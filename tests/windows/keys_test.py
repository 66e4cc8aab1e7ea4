"""Which real X keys the Windows build under Wine judges during a lesson: keys
that type no character are not counted; Esc asks the quit question and holds
the clock while it is open, and No goes on; the menu's 終了(&E) asks the same
question but leaves the clock running; and after every menu, question and
modal window the main window holds the keyboard again, so the next key is
judged; the version window, like the menu's question, leaves the clock running."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "wine"))
from winegame import Game, keys, remaining, started, type_text, wait_for  # noqa: E402

# Keys that type no character (X keysym names).
SILENT_KEYS = ["shift", "ctrl", "Left", "Right", "Up", "Down", "Home", "End", "Prior", "Next", "F2", "F5", "F12"]
# A key no prompt of the C and C++ words holds: a sure miss.
MISS = "~"
QUESTION = "終了しますか?"


class KeysTest(unittest.TestCase):
    def setUp(self):
        self.game = Game("vorantel.exe")
        self.addCleanup(self.game.close)
        self.main = self.game.main()
        keys("space")
        wait_for(lambda: started(self.main), "Space on 開始 starting a lesson")

    def counts(self):
        texts = self.main.texts()
        return int(texts["lblTotal"]), int(texts["lblTrue"]), int(texts["lblFalse"])

    def judged(self, what):
        """Types the expected character and waits for the prompt to lose it:
        the main window holds the keyboard."""
        before = self.main.texts()
        prompt = before["lblTxt"]
        total, correct, _ = self.counts()
        type_text(prompt[0])
        wait_for(lambda: int(self.main.texts()["lblTrue"]) == correct + 1, f"a key judged {what}")
        after = self.main.texts()
        if len(prompt) > 1:
            self.assertEqual(after["lblTxt"], prompt[1:])
        self.assertEqual(after["lblMessage"], "")
        self.assertEqual(int(after["lblTotal"]), total + 1)

    def question(self):
        box = self.game.window("#32770", "Vorantel")
        self.game.foreground(box)
        texts = box.texts()
        self.assertIn(f"Static:{QUESTION}", texts)
        self.assertIn("Button:はい(&Y)", texts)
        self.assertIn("Button:いいえ(&N)", texts)
        return box

    def answer_no(self, box):
        keys("n")
        self.game.gone(box, "No closing the question")
        self.game.foreground(self.main)

    def test_keys_that_type_no_character_are_not_counted(self):
        self.judged("first")  # starts the clock
        prompt = self.main.texts()["lblTxt"]
        for key in SILENT_KEYS:
            with self.subTest(key=key):
                total, correct, missed = self.counts()
                # Keys reach the window in order: once the miss after the key
                # is counted, the key has been handled.
                keys(key)
                type_text(MISS)
                wait_for(lambda: self.counts()[2] == missed + 1, f"the miss after {key}")
                self.assertEqual(self.counts(), (total + 1, correct, missed + 1), f"{key} was counted")
                texts = self.main.texts()
                self.assertEqual(texts["lblMessage"], "Miss!!")
                self.assertEqual(texts["lblTxt"], prompt, "a miss leaves the prompt as it was")
        self.judged("after the silent keys")

    def test_esc_holds_the_clock_while_its_question_is_open(self):
        self.judged("first")
        wait_for(lambda: remaining(self.main) != "60．0", "the clock running after the first key")
        total = self.counts()[0]
        keys("Escape")
        box = self.question()
        self.assertEqual(self.counts()[0], total + 1, "Esc counts as a keystroke")
        held = remaining(self.main)
        # Two seconds are twenty ticks of a running clock.
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            self.assertEqual(remaining(self.main), held, "the clock ran while the Esc question was open")
            time.sleep(0.1)
        self.answer_no(box)
        wait_for(lambda: remaining(self.main) != held, "the clock running again after No")
        self.judged("after the Esc question")

    def test_esc_as_the_first_key_starts_the_clock_after_no(self):
        self.assertEqual(remaining(self.main), "60．0")
        keys("Escape")
        box = self.question()
        self.assertEqual(self.counts(), (1, 0, 0))
        self.answer_no(box)
        wait_for(lambda: remaining(self.main) != "60．0", "the clock running after Esc and No")
        self.judged("after Esc as the first key")

    def test_the_menu_question_leaves_the_clock_running(self):
        self.judged("first")
        keys("alt+g")
        menu = self.game.window("#32768")
        keys("e")
        self.game.gone(menu, "E closing the menu")
        box = self.question()
        seen = remaining(self.main)
        wait_for(lambda: remaining(self.main) != seen, "the clock running while the menu's question is open")
        self.answer_no(box)
        self.judged("after the menu's question")

    def test_keys_are_judged_after_each_menu_and_window(self):
        self.judged("first")
        # A menu opened and left with Esc.
        keys("alt+g")
        menu = self.game.window("#32768")
        keys("Escape")
        self.game.gone(menu, "Esc closing the menu")
        keys("Escape")  # leaves the menu bar
        wait_for(lambda: self.game.find("#32768") is None, "the menu bar left")
        box = self.game.find("#32770")
        self.assertIsNone(box, "the second Esc left the menu bar and reached no window")
        self.judged("after a menu left with Esc")
        # The version window, closed with Enter; the clock runs while it is open.
        keys("alt+h")
        self.game.window("#32768")
        keys("a")
        about = self.game.window("frmAbout")
        self.game.foreground(about)
        seen = remaining(self.main)
        wait_for(lambda: remaining(self.main) != seen, "the clock running while the version window is open")
        keys("Return")
        self.game.gone(about, "Enter closing the version window")
        self.game.foreground(self.main)
        self.judged("after the version window")

    def test_yes_ends_the_program(self):
        self.judged("first")
        keys("Escape")
        self.question()
        keys("Return")  # Yes is the default button
        self.assertEqual(self.game.ended(), 0)


if __name__ == "__main__":
    unittest.main()

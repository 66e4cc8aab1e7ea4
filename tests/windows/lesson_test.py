"""A whole lesson of the Windows build under Wine, played with real X keys on
the quick clock: Space on 開始 starts it, the typed keys are judged against the
prompt, and when the time is up the main window shows 終了! and the result
window reports exactly the misses typed, each charged to the character that
was expected, four entries to a line; Enter closes the report. A lesson
without misses reports nothing, and Space closes that report."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "wine"))
from winegame import Game, click, keys, started, type_text, wait_for  # noqa: E402

# Keys typed where another character is expected; any of them is a miss
# wherever the prompt does not hold it.
WRONG = "~Q|Z`"


def report_text(misses):
    """The report of a tally: character, full-width colon, count, 回 and a
    full-width space per character in code order, CR LF after every fourth."""
    text = ""
    for n, char in enumerate(sorted(misses), 1):
        text += f"{char}：{misses[char]}回　"
        if n % 4 == 0:
            text += "\r\n"
    return text


class LessonTest(unittest.TestCase):
    def test_a_whole_lesson_ends_with_the_report_of_its_misses(self):
        with Game("vorantel-quick-clock.exe") as game:
            main = game.main()
            state, focus = main.state()
            self.assertEqual(focus, "cmdStart")

            # Space on 開始 starts; a prompt of five different characters or
            # more gives a report of two lines.
            keys("space")
            for attempt in range(30):
                state = wait_for(lambda: started(main), "Start showing a prompt")
                prompt = state["lblTxt"]["text"]
                if len(set(prompt)) >= 5:
                    break
                keys("alt+g")
                game.window("#32768")
                keys("n")
                wait_for(lambda: main.state()[0]["cmdStart"]["enabled"], "Start over enabling 開始")
                click(main, "cmdStart")
            self.assertGreaterEqual(len(set(prompt)), 5, f"no long prompt in 30 lessons, last {prompt!r}")
            for name in ["cmdStart", "cmdEnd"] + [f"optMode{i}" for i in range(1, 7)]:
                self.assertFalse(state[name]["enabled"], f"{name} during the lesson")
            self.assertEqual(state["lblTotal"]["text"], "0")

            # A miss before the first occurrence of each of five characters,
            # two before the first; the typed key is never the one charged.
            misses = {}
            typed = ""
            wrong = iter(WRONG * 4)
            for i, char in enumerate(prompt):
                if char not in misses and len(misses) < 5:
                    for _ in range(2 if not misses else 1):
                        key = next(k for k in wrong if k not in prompt)
                        typed += key
                        misses[char] = misses.get(char, 0) + 1
                typed += char
            type_text(typed)

            result = game.window("frmResult", timeout=120)
            self.assertEqual(result.texts()["lblResult"], report_text(misses))
            texts = main.texts()
            self.assertEqual(texts["lblMessage"], "終了!")
            self.assertEqual((texts["lblTime"], texts["lbltimePoint"], texts["lblTime2"]), ("0", "．", "0"))
            self.assertEqual(texts["lblTotal"], str(len(typed)))
            self.assertEqual(texts["lblTrue"], str(len(prompt)))
            self.assertEqual(texts["lblFalse"], str(sum(misses.values())))
            self.assertNotEqual(texts["lblTxt"], "", "the next prompt stays on show")

            game.foreground(result)
            self.assertEqual(result.state()[1], "cmdOk")
            keys("Return")
            game.gone(result, "Enter closing the result window")
            game.foreground(main)
            state = main.state()[0]
            for name in ["cmdStart", "cmdEnd"] + [f"optMode{i}" for i in range(1, 7)]:
                self.assertTrue(state[name]["enabled"], f"{name} after the lesson")

    def test_a_lesson_without_misses_reports_nothing_and_space_closes_it(self):
        with Game("vorantel-quick-clock.exe") as game:
            main = game.main()
            keys("space")
            prompt = wait_for(lambda: started(main), "Start showing a prompt")["lblTxt"]["text"]
            type_text(prompt[:2])
            result = game.window("frmResult", timeout=120)
            self.assertEqual(result.texts()["lblResult"], "")
            self.assertEqual(main.texts()["lblFalse"], "0")
            game.foreground(result)
            keys("space")
            game.gone(result, "Space closing the result window")
            game.foreground(main)


if __name__ == "__main__":
    unittest.main()

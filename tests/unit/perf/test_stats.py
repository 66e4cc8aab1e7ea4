"""The benchmark's percentiles are nearest-rank values of the answered keys, and a
key that changed nothing is counted as missed, never as a latency."""

import unittest

import stats


class Percentile(unittest.TestCase):
    def test_nearest_rank(self):
        cases = [  # values, p, expected
            ([5.0], 50, 5.0),
            ([3.0, 1.0, 2.0], 50, 2.0),
            ([1.0, 2.0, 3.0, 4.0], 50, 2.0),
            ([1.0, 2.0, 3.0, 4.0], 90, 4.0),
            (list(range(1, 101)), 99, 99),
            (list(range(1, 101)), 90, 90),
            (list(range(1, 1001)), 99, 990),
            ([7.0, 1.0], 100, 7.0),
            ([7.0, 1.0], 1, 1.0),
        ]
        for values, p, expected in cases:
            with self.subTest(values=values[:5], p=p):
                self.assertEqual(stats.percentile(values, p), expected)

    def test_no_values(self):
        self.assertIsNone(stats.percentile([], 50))


class ParseKeys(unittest.TestCase):
    OUTPUT = "\n".join([
        "noise 120",
        "control none",
        "control changed 3100.0",
        "control changed 90000.0",
        "restless",
        "key correct 55 900.5",
        "key correct 56 missed",
        "key wrong 97 700.0",
        "key wrong 98 1300.0",
        "key typed 32 400.0",
    ])

    def test_kinds_latencies_and_misses(self):
        kinds, noise, control = stats.parse_keys(self.OUTPUT)
        self.assertEqual(noise, 120)
        self.assertEqual(kinds["correct"], {"us": [900.5], "missed": 1})
        self.assertEqual(kinds["wrong"], {"us": [700.0, 1300.0], "missed": 0})
        self.assertEqual(kinds["typed"]["us"], [400.0])
        self.assertEqual(control, {"rounds": 3, "changed": 2, "early": 1, "restless": 1,
                                   "times_us": [3100.0, 90000.0]})

    def test_summary_leaves_missed_keys_out_of_the_latencies(self):
        s = stats.summary([900.0, 1100.0, 1000.0], missed=2)
        self.assertEqual((s["n"], s["missed"]), (3, 2))
        self.assertAlmostEqual(s["median"], 1.0)
        self.assertAlmostEqual(s["p99"], 1.1)


if __name__ == "__main__":
    unittest.main()

"""vorantel.exe --export-records FILE under Wine, started from a shell as a
script would start it, with an application-data folder of the test's own:
it writes every record as the CSV export (byte for byte what the records
library makes of them) and exits 0 without a window, also with no records
yet (the header alone). It exits non-zero with a clear message in Japanese
on standard error, through a pipe, a file and a terminal alike: 1 when the
records cannot be read (the file cannot be opened, is not ours, is of a
newer version, is cut in its header), leaving FILE as it was; 2 when FILE
cannot be written, or is not given. A file damaged in part gives the records
it still holds and says what was set aside."""

import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support", "wine"))
sys.path.insert(0, os.path.join(HERE, "..", "support", "records"))
from records_file import SIGNATURE, Record, header, records_bytes  # noqa: E402
from winegame import (TIMEOUT, WINE_RUN, AppData, bin_dir, export_records, utf8_shell_environment,  # noqa: E402
                      windows_path)

UNREADABLE = "vorantel: 成績を読めませんでした"
HEADER = b"finished_at,mode,typed,correct,missed,seconds,keys_per_minute,accuracy,misses\r\n"
RECORDS = [
    Record("2024-05-01T14:03:22+09:00", 3, 120, 110, 10, 600, {"a": 7, "e": 3}),
    Record("2024-12-31T23:59:59-05:30", 6, 32767, 32767, 0, 600, {}),
    Record("2025-01-01T00:00:00+00:00", 4, 5, 0, 5, 17, {" ": 1, ",": 1, '"': 2, ":": 1}),
]
EXPECTED = HEADER + (
    "2024-05-01T14:03:22+09:00,3,120,110,10,60.0,120.00,0.9167,\"a:7 e:3\"\r\n"
    "2024-12-31T23:59:59-05:30,6,32767,32767,0,60.0,32767.00,1.0000,\r\n"
    "2025-01-01T00:00:00+00:00,4,5,0,5,1.7,176.47,0.0000,\" :1 \"\":2 ,:1 ::1\"\r\n").encode("utf-8")


class RecordsExportTest(unittest.TestCase):
    def setUp(self):
        self.appdata = AppData()
        self.appdata.__enter__()
        self.addCleanup(self.appdata.__exit__, None, None, None)
        self.target = os.path.join(self.appdata.path, "out", "records.csv")
        os.makedirs(os.path.dirname(self.target))

    def records(self, data):
        os.makedirs(self.appdata.records_dir, exist_ok=True)
        with open(self.appdata.records, "wb") as f:
            f.write(data)

    def written(self):
        with open(self.target, "rb") as f:
            return f.read()

    def untouched(self, status, error, *phrases):
        self.assertEqual(status, 1, error)
        self.assertTrue(error.startswith(UNREADABLE), error)
        for phrase in phrases:
            self.assertIn(phrase, error)
        with open(self.target, "rb") as f:
            self.assertEqual(f.read(), b"what was here", "FILE changed though nothing could be exported")

    def test_every_record_is_written_as_csv(self):
        self.records(records_bytes(RECORDS))
        self.assertEqual(export_records(self.target), (0, ""))
        self.assertEqual(self.written(), EXPECTED)

    def test_a_file_of_a_japanese_name_is_written(self):
        # From a UTF-8 shell, as the name cannot pass in the run's locale.
        self.records(records_bytes(RECORDS))
        target = os.path.join(self.appdata.path, "成績 フォルダー", "記録.csv")
        os.makedirs(os.path.dirname(target))
        self.assertEqual(export_records(target, env=utf8_shell_environment()), (0, ""))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), EXPECTED)

    def test_no_records_yet_gives_the_header_alone(self):
        self.assertEqual(export_records(self.target), (0, ""))
        self.assertEqual(self.written(), HEADER)
        self.assertFalse(os.path.exists(self.appdata.records_dir), "an export made the records folder")

    def test_a_file_that_cannot_be_written_is_told(self):
        self.records(records_bytes(RECORDS))
        missing = os.path.join(self.appdata.path, "no such folder", "out.csv")
        status, error = export_records(missing)
        self.assertEqual(status, 2, error)
        self.assertTrue(error.startswith(f"vorantel: 「{windows_path(missing)}」に書き出せませんでした"), error)
        self.assertFalse(os.path.exists(missing))

    def test_records_that_cannot_be_read_leave_the_file_as_it_was(self):
        newer = SIGNATURE + struct.pack("<HH", 2, 16)
        cases = {
            # Opened as a file, a folder fails as any file that cannot be read.
            "a folder in the file's place": (None, "成績ファイルを読めませんでした。"),
            "a file not ours": (b"PK\x03\x04 a zip, say", "このゲームのものではないファイル"),
            "a newer version": (newer + struct.pack("<I", zlib.crc32(newer)), "新しい版のVorantel"),
            "cut inside its header": (header()[:11], "途中で切れていて"),
        }
        for what, (data, phrase) in cases.items():
            with self.subTest(what):
                shutil.rmtree(self.appdata.records_dir, ignore_errors=True)
                if data is None:
                    os.makedirs(self.appdata.records)
                else:
                    self.records(data)
                with open(self.target, "wb") as f:
                    f.write(b"what was here")
                self.untouched(*export_records(self.target), phrase)

    def test_a_file_damaged_in_part_gives_what_it_holds(self):
        self.records(records_bytes(RECORDS[:2]) + b"\xa7\x52\x1a\x00" + b"\x55" * 30 + records_bytes(RECORDS[2:])[16:])
        status, error = export_records(self.target)
        self.assertEqual(status, 0, error)
        self.assertTrue(error.startswith("vorantel: 成績ファイルが壊れていて、読めない記録がありました。"), error)
        self.assertIn("records.dat.broken-", error)
        self.assertEqual(self.written(), EXPECTED, "every whole entry, the one after the damage too")
        # Set aside: the next export reads a sound file.
        self.assertEqual(export_records(self.target), (0, ""))
        self.assertEqual(self.written(), EXPECTED)

    def test_without_a_file_it_tells_how_it_is_used(self):
        status, error = export_records(None)
        self.assertEqual(status, 2, error)
        self.assertIn("--export-records には書き出し先のファイル名が要ります", error)

    def test_messages_reach_a_file_and_a_terminal(self):
        missing = os.path.join(self.appdata.path, "no such folder", "out.csv")
        log = os.path.join(self.appdata.path, "stderr.txt")
        with open(log, "wb") as f:
            status, _ = export_records(missing, stderr=f)
        self.assertEqual(status, 2)
        with open(log, encoding="utf-8") as f:
            self.assertIn("に書き出せませんでした", f.read())

        # A terminal: Wine's console writes it (wide characters, its own
        # line breaks and cursor codes, which are taken out here) in the
        # terminal's characters: a UTF-8 shell's.
        leader, follower = pty.openpty()
        process = subprocess.Popen([WINE_RUN, os.path.join(bin_dir(), "vorantel.exe"), "--export-records",
                                    windows_path(missing)], stdin=follower, stdout=follower, stderr=follower,
                                   env=utf8_shell_environment(), close_fds=True)
        os.close(follower)
        shown = b""
        while True:
            ready, _, _ = select.select([leader], [], [], TIMEOUT)
            if not ready:
                process.kill()
                self.fail(f"no end of output within {TIMEOUT} s: {shown!r}")
            try:
                chunk = os.read(leader, 4096)
            except OSError:  # the other end closed
                break
            if not chunk:
                break
            shown += chunk
        os.close(leader)
        self.assertEqual(process.wait(timeout=TIMEOUT), 2)
        text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|[\r\n]", "", shown.decode("utf-8", "replace"))
        self.assertIn(f"vorantel: 「{windows_path(missing)}」に書き出せませんでした", text)


if __name__ == "__main__":
    unittest.main()

"""A records file written for the tests straight from its description in
docs/records.md (not through the program's own code), so that a test can lay
a known set of records, or a damaged file, where the game will read it.

    Record(finished="2024-05-01T14:03:22+09:00", mode=3, typed=120, correct=110,
           missed=10, tenths=600, misses={"a": 7, "e": 3})
    write_records(path, [record, ...])"""

import datetime
import struct
import zlib
from dataclasses import dataclass, field

SIGNATURE = b"\x89VREC\r\n\x1a"
VERSION = 1
HEADER_SIZE = 16
MARKER = b"\xa7\x52"


@dataclass
class Record:
    finished: str  # ISO 8601 with its offset
    mode: int
    typed: int
    correct: int
    missed: int
    tenths: int = 600
    misses: dict = field(default_factory=dict)  # expected character -> misses

    def instant(self):
        stamp = datetime.datetime.fromisoformat(self.finished)
        return int(stamp.timestamp()), int(stamp.utcoffset().total_seconds() // 60)

    def keys_per_minute_hundredths(self):
        # typed * 600 / tenths per minute, in hundredths, halves up.
        return (2 * self.typed * 60000 + self.tenths) // (2 * self.tenths)

    def accuracy_ten_thousandths(self):
        if self.typed == 0:
            return 0
        return (2 * self.correct * 10000 + self.typed) // (2 * self.typed)


def header():
    head = SIGNATURE + struct.pack("<HH", VERSION, HEADER_SIZE)
    return head + struct.pack("<I", zlib.crc32(head))


def entry(record):
    seconds, offset = record.instant()
    pairs = sorted((ord(c), n) for c, n in record.misses.items() if n > 0)
    payload = struct.pack("<qhBBhhhh", seconds, offset, record.mode, len(pairs), record.typed, record.correct,
                          record.missed, record.tenths)
    for code, count in pairs:
        payload += struct.pack("<BH", code, count)
    body = MARKER + struct.pack("<H", len(payload)) + payload
    return body + struct.pack("<I", zlib.crc32(body))


def records_bytes(records):
    return header() + b"".join(entry(r) for r in records)


def write_records(path, records, tail=b""):
    """A whole file of records; tail is added after them as it is (damage)."""
    with open(path, "wb") as f:
        f.write(records_bytes(records) + tail)

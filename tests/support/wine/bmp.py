"""The 24-bit bottom-up BMP files the inspector writes of the screen, read
back as rows of colours: picture.at(x, y) is "#rrggbb"."""

import struct


class Picture:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if data[:2] != b"BM":
            raise ValueError(f"{path}: no BMP file")
        offset = struct.unpack_from("<I", data, 10)[0]
        width, height = struct.unpack_from("<ii", data, 18)
        bits = struct.unpack_from("<H", data, 28)[0]
        if bits != 24 or height <= 0:
            raise ValueError(f"{path}: not a 24-bit bottom-up picture")
        stride = (width * 3 + 3) & ~3
        self.width, self.height = width, height
        self.rows = []
        for y in range(height):
            start = offset + (height - 1 - y) * stride
            row = data[start:start + width * 3]
            self.rows.append(["#%02x%02x%02x" % (row[i + 2], row[i + 1], row[i]) for i in range(0, width * 3, 3)])

    def at(self, x, y):
        return self.rows[y][x]

    def common(self, left, top, right, bottom):
        """The colour most pixels of the box have (right and bottom excluded)."""
        counts = {}
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                counts[self.rows[y][x]] = counts.get(self.rows[y][x], 0) + 1
        return max(counts, key=counts.get) if counts else None

    def ink(self, left, top, right, bottom, ground, ignore=()):
        """The box [left, top, right, bottom] (exclusive) of the pixels unlike
        ground and the colours in ignore inside the area; None when none."""
        found = None
        for y in range(max(top, 0), min(bottom, self.height)):
            row = self.rows[y]
            for x in range(max(left, 0), min(right, self.width)):
                if row[x] != ground and row[x] not in ignore:
                    if found is None:
                        found = [x, y, x + 1, y + 1]
                    else:
                        found = [min(found[0], x), min(found[1], y), max(found[2], x + 1), max(found[3], y + 1)]
        return found

#!/usr/bin/python3
"""A screenshot of KWin's whole workspace at its outputs' own pixels, taken
through KWin's screenshot interface (org.kde.KWin.ScreenShot2, served to any
caller when KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1), written as PNG.

  kwin-screenshot.py OUT.png

KWin writes the raw image into a pipe and answers with its size, stride and
format; ImageMagick's convert makes the PNG.
"""
import os
import subprocess
import sys
import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

# QImage formats KWin sends, as ImageMagick reads them (little-endian 32-bit
# pixels: blue, green, red, then alpha or padding).
FORMATS = {4: "bgra", 5: "bgra", 6: "bgra"}


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    index = fds.append(write_end)
    os.close(write_end)
    data = bytearray()

    def drain():
        with os.fdopen(read_end, "rb") as pipe:
            while chunk := pipe.read(1 << 20):
                data.extend(chunk)

    reader = threading.Thread(target=drain)
    reader.start()
    options = {"native-resolution": GLib.Variant("b", True), "include-cursor": GLib.Variant("b", False)}
    try:
        reply, _ = bus.call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
            GLib.Variant("(a{sv}h)", (options, index)), GLib.VariantType("(a{sv})"),
            Gio.DBusCallFlags.NONE, 30000, fds, None)
    except GLib.Error as error:
        fds = None
        print(f"kwin-screenshot: KWin took no screenshot: {error.message}", file=sys.stderr)
        return 1
    fds = None  # closes our copy of the write end, so the reader sees the end
    reader.join(60)
    info = reply.unpack()[0]
    width, height, stride, fmt = info["width"], info["height"], info["stride"], info["format"]
    if fmt not in FORMATS or len(data) < stride * height:
        print(f"kwin-screenshot: an image of format {fmt}, {len(data)} bytes for {width}x{height}", file=sys.stderr)
        return 1
    rows = b"".join(bytes(data[y * stride:y * stride + width * 4]) for y in range(height))
    subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", f"{FORMATS[fmt]}:-",
                    "-alpha", "off", argv[1]], input=rows, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

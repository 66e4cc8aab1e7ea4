#!/usr/bin/python3
"""Measures of a screenshot (PNG, read through ImageMagick's convert), in the
screenshot's own pixels:

  screen-measures.py crisp FILE X Y W H
      in the rectangle: "blocky N" -- pixels unlike their 2 x 2 block (a
      window drawn at half the pixels and blown up has none), and
      "steep N edges M" -- pixels whose right or lower neighbour differs by
      more than half the grey scale, and pixels whose neighbour differs at
      all (more than 1/16): sharp text has many steep steps among its edges,
      a smoothly enlarged window almost none
  screen-measures.py lines FILE X Y W H
      the lines of text in the rectangle: runs of rows holding pixels unlike
      the rectangle's commonest colour (gaps of one row do not split a line);
      prints "lines N top T bottom B right R" (the text's extent in the
      rectangle, -1 when empty)
  screen-measures.py colour FILE X Y
      the pixel's colour as #rrggbb
  screen-measures.py buttons FILE X Y W H SCALE
      in a title bar's rectangle, the marks right of its centred title:
      groups of inked columns (the commonest colour is the bar's), groups
      closer than 8 px at scale 1 merged (letters of a word, words of a
      title); the group nearest the centre is the title; prints
      "buttons N" (the marks right of it)
"""
import subprocess
import sys
from collections import Counter


def pixels(path, x, y, w, h):
    raw = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    if len(raw) != w * h * 3:
        raise SystemExit(f"screen-measures: the rectangle {w}x{h}+{x}+{y} is not inside {path}")
    return [[tuple(raw[(r * w + c) * 3:(r * w + c) * 3 + 3]) for c in range(w)] for r in range(h)]


def grey(p):
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) // 1000


def crisp(img):
    h, w = len(img), len(img[0])
    g = [[grey(p) for p in row] for row in img]
    blocky = sum(1 for r in range(h - h % 2) for c in range(w - w % 2) if img[r][c] != img[r - r % 2][c - c % 2])
    steep = edges = 0
    for r in range(h - 1):
        for c in range(w - 1):
            step = max(abs(g[r][c] - g[r][c + 1]), abs(g[r][c] - g[r + 1][c]))
            if step > 16:
                edges += 1
                if step > 128:
                    steep += 1
    return f"blocky {blocky} steep {steep} edges {edges}"


def background(img):
    return Counter(p for row in img for p in row).most_common(1)[0][0]


def differs(p, q):
    return max(abs(a - b) for a, b in zip(p, q)) > 48


def lines(img):
    bg = background(img)
    inked = [any(differs(p, bg) for p in row) for row in img]
    count, run_gap, top, bottom = 0, 2, -1, -1
    for r, ink in enumerate(inked):
        if ink:
            if run_gap > 1:
                count += 1
            run_gap = 0
            top = r if top < 0 else top
            bottom = r
        else:
            run_gap += 1
    right = max((c for row in img for c, p in enumerate(row) if differs(p, bg)), default=-1)
    return f"lines {count} top {top} bottom {bottom} right {right}"


def buttons(img, scale):
    bg = background(img)
    w = len(img[0])
    inked = [any(differs(row[c], bg) for row in img) for c in range(w)]
    groups, gap_limit = [], 8 * scale
    for c, ink in enumerate(inked):
        if not ink:
            continue
        if groups and c - groups[-1][1] <= gap_limit:
            groups[-1][1] = c
        else:
            groups.append([c, c])
    if not groups:
        return "buttons 0"
    centre = w / 2
    title = min(range(len(groups)), key=lambda i: 0 if groups[i][0] <= centre <= groups[i][1]
                else min(abs(groups[i][0] - centre), abs(groups[i][1] - centre)))
    return f"buttons {len(groups) - title - 1}"


def main(argv):
    what, path, *numbers = argv[1:]
    n = [int(round(float(v))) for v in numbers]
    if what == "colour":
        p = pixels(path, n[0], n[1], 1, 1)[0][0]
        print("#%02x%02x%02x" % p)
    elif what == "buttons":
        print(buttons(pixels(path, *n[:4]), float(numbers[4])))
    else:
        img = pixels(path, *n[:4])
        print({"crisp": crisp, "lines": lines}[what](img))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

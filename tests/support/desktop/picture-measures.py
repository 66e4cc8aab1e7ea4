#!/usr/bin/python3
"""Measures of a screenshot for the desktop tests, read from the picture
alone (any format ImageMagick's convert reads). Boxes X Y W H are in the
picture's own pixels; without one a measure takes the whole picture.

  picture-measures.py crisp FILE [X Y W H]
      how sharp the box is drawn, by three counts over its pixels'
      brightness, printed as
        "blocky N steep S edges E steep-pairs P pairs Q percent R":
      blocky  pixels unlike their 2 x 2 block (a window drawn at half the
              pixels and blown up pixel for pixel has none);
      steep/edges  pixels whose right or lower neighbour differs by more
              than 128 of 255, and by more than 16: sharp text has many
              steep steps among its edges, a smoothly enlarged window almost
              none (the KDE tests' measure);
      steep-pairs/pairs  neighbouring pairs (across and down) differing by
              at least 128, and by at least 32; R their share in percent
              (the GNOME tests' measure).
  picture-measures.py lines FILE X Y W H
      the lines of text in the box: runs of rows holding pixels unlike the
      box's commonest colour (gaps of one row do not split a line); prints
      "lines N top T bottom B right R" (the text's extent in the box, -1
      when empty)
  picture-measures.py option-lines FILE X Y W H INDICATOR
      the rows of text of a light-on-dark caption in the box (the part
      right of the option's round indicator, INDICATOR px wide): prints
      "LINES CUT RIGHT", CUT 1 when a line of text is less than 0.45
      INDICATOR high (a line the box clips), RIGHT 1 when text reaches the
      box's right edge.
  picture-measures.py colour FILE X Y [W H]
      the mean colour of the box (one pixel without W H), as #rrggbb
  picture-measures.py buttons-right-of-title FILE X Y W H SCALE
      in a title bar's box, the marks right of its centred title: groups of
      inked columns (the commonest colour is the bar's), groups closer than
      8 px at scale 1 merged (letters of a word, words of a title); the group
      nearest the centre is the title; prints "buttons N" (the marks right
      of it)
  picture-measures.py buttons-from-right FILE X Y W H
      the title bar's buttons in that strip (the middle half of the bar's
      height, short of its frame's right edge): groups of columns that
      differ from the bar's own colour, counted from the right while they
      stand evenly spaced and no wider than the strip is high (the title's
      text is wider or stands apart). Prints "COUNT LEFT-EDGES".
  picture-measures.py bar FILE X W
      the height of a title bar drawn at the picture's top: the rows from
      the top (past its first four, the frame's edge) whose mean brightness
      over columns X..X+W steps by less than 12 from the row before (a bar's
      gradient changes slowly; its bottom edge or the menu bar below it
      steps).
"""
import subprocess
import sys
from collections import Counter


class Picture:
    """A picture's pixels as rows of (r, g, b)."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
        fields, position = [], 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position) + 1
                continue
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        self.width, self.height = int(fields[1]), int(fields[2])
        raw = data[position + 1:]
        self.rows = [[tuple(raw[3 * (y * self.width + x):3 * (y * self.width + x) + 3]) for x in range(self.width)]
                     for y in range(self.height)]
        self.path = path

    def box(self, x=0, y=0, w=None, h=None):
        w = self.width - x if w is None else w
        h = self.height - y if h is None else h
        if x < 0 or y < 0 or x + w > self.width or y + h > self.height or w <= 0 or h <= 0:
            raise SystemExit(f"picture-measures: the box {w}x{h}+{x}+{y} is not inside {self.path}"
                             f" ({self.width}x{self.height})")
        return [row[x:x + w] for row in self.rows[y:y + h]]


def grey(p):
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) // 1000


def crisp(img):
    h, w = len(img), len(img[0])
    g = [[grey(p) for p in row] for row in img]
    blocky = sum(1 for r in range(h - h % 2) for c in range(w - w % 2) if img[r][c] != img[r - r % 2][c - c % 2])
    steep = edges = steep_pairs = pairs = 0
    for r in range(h):
        for c in range(w):
            across = abs(g[r][c] - g[r][c + 1]) if c + 1 < w else None
            down = abs(g[r][c] - g[r + 1][c]) if r + 1 < h else None
            if across is not None and down is not None:
                step = max(across, down)
                if step > 16:
                    edges += 1
                    if step > 128:
                        steep += 1
            for difference in (across, down):
                if difference is not None and difference >= 32:
                    pairs += 1
                    if difference >= 128:
                        steep_pairs += 1
    percent = 100.0 * steep_pairs / pairs if pairs else 0.0
    return (f"blocky {blocky} steep {steep} edges {edges} steep-pairs {steep_pairs} pairs {pairs}"
            f" percent {percent:.1f}")


def commonest(img):
    return Counter(p for row in img for p in row).most_common(1)[0][0]


def differs(p, q):
    return max(abs(a - b) for a, b in zip(p, q)) > 48


def lines(img):
    bg = commonest(img)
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


def option_lines(picture, x, y, w, h, indicator):
    rows = [[grey(p) for p in row[x + indicator:x + indicator + max(w - indicator, 1)]]
            for row in picture.rows[y:y + h]]
    inked = [any(value >= 128 for value in row) for row in rows]
    # Runs of rows with text; a gap of a pixel or two inside a glyph (語)
    # does not part a line, the spacing between lines does.
    runs, start, gap, end = [], None, 0, 0
    join = max(1, round(0.08 * indicator))
    for index, ink in enumerate(inked + [False] * (join + 1)):
        if ink:
            if start is None:
                start = index
            gap = 0
            end = index + 1
        elif start is not None:
            gap += 1
            if gap > join:
                runs.append(end - start)
                start = None
    # A line, not a frame's edge, is at least a quarter of the indicator
    # high; one less than 0.45 of it high is the part of a line the box cut.
    text = [run for run in runs if run >= 0.25 * indicator]
    cut = int(any(run < 0.45 * indicator for run in text))
    right = int(any(row[-1] >= 128 for row in rows if row))
    return f"{len(text)} {cut} {right}"


def colour(img):
    count = len(img) * len(img[0])
    return "#" + "".join(f"{round(sum(p[channel] for row in img for p in row) / count):02x}" for channel in range(3))


def buttons_right_of_title(img, scale):
    bg = commonest(img)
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


def buttons_from_right(img, x):
    rows = [[grey(p) for p in row] for row in img]
    h = len(rows)
    columns = list(zip(*rows))
    background = sorted(value for column in columns for value in column)[len(rows) * len(columns) // 2]
    inked = [any(abs(value - background) >= 48 for value in column) for column in columns]
    groups, start = [], None
    for index, ink in enumerate(inked + [False]):
        if ink and start is None:
            start = index
        elif not ink and start is not None:
            groups.append((start, index))
            start = None
    # Glyph parts a pixel or two apart belong to one button; letters of the
    # title merge the same way into groups wider than a button's glyph.
    merged = []
    for group in groups:
        if merged and group[0] - merged[-1][1] <= max(2, h // 6):
            merged[-1] = (merged[-1][0], group[1])
        else:
            merged.append(group)
    # From the right: buttons stand evenly spaced, about a strip's height
    # apart, each no wider than that; the title's text is a wider group or
    # stands at another distance.
    counted = []
    for group in reversed(merged):
        if group[1] - group[0] > h:
            break
        if counted:
            spacing = counted[-1][0] - group[0]
            if spacing > 1.8 * h:
                break
            if len(counted) >= 2 and abs(spacing - (counted[-2][0] - counted[-1][0])) > max(3, h // 5):
                break
        counted.append(group)
    return f"{len(counted)} {','.join(str(x + g[0]) for g in reversed(counted))}"


def bar(picture, x, w):
    means = [sum(grey(p) for p in row[x:x + w]) / max(len(row[x:x + w]), 1) for row in picture.rows]
    for index in range(4, len(means)):
        if abs(means[index] - means[index - 1]) >= 12:
            return str(index)
    return "0"


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    what, picture = argv[1], Picture(argv[2])
    n = [int(round(float(value))) for value in argv[3:]]
    if what == "crisp":
        print(crisp(picture.box(*n[:4])))
    elif what == "lines":
        print(lines(picture.box(*n[:4])))
    elif what == "option-lines":
        print(option_lines(picture, *n[:5]))
    elif what == "colour":
        print(colour(picture.box(n[0], n[1], *(n[2:4] or [1, 1]))))
    elif what == "buttons-right-of-title":
        print(buttons_right_of_title(picture.box(*n[:4]), float(argv[7])))
    elif what == "buttons-from-right":
        print(buttons_from_right(picture.box(*n[:4]), n[0]))
    elif what == "bar":
        print(bar(picture, n[0], n[1]))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

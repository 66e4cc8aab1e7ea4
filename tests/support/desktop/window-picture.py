#!/usr/bin/python3
"""Measures of a window's screenshot for the desktop tests, read from the
picture alone (any format ImageMagick's convert reads):

  window-picture.py crisp FILE
      steep edges: of the neighbouring pixel pairs (across and down) whose
      brightness differs by at least 32 of 255, how many differ by at least
      128. Text drawn at the screen's pixels has most of its edges steep; a
      window drawn smaller and enlarged smoothly spreads each edge over two
      or three pixels, so few stay steep. Prints "EDGES STEEP PERCENT".
  window-picture.py lines FILE X Y W H INDICATOR
      the rows of text in that box of a light-on-dark caption (the part
      right of the option's round indicator, INDICATOR px wide): prints
      "LINES CUT RIGHT", CUT 1 when a line of text is less than 0.45
      INDICATOR high (a line the box clips), RIGHT 1 when text reaches the
      box's right edge.
  window-picture.py buttons FILE X Y W H
      the title bar's buttons in that strip (the middle half of the bar's
      height, short of its frame's right edge): groups of columns that
      differ from the bar's own colour, counted from the right while they
      stand evenly spaced and no wider than the strip is high (the title's
      text is wider or stands apart). Prints
      "COUNT LEFT-EDGES".
  window-picture.py bar FILE X W
      the height of a title bar drawn at the picture's top: the rows from
      the top (past its first four, the frame's edge) whose mean brightness over columns
      X..X+W steps by less than 12 from the row before (a bar's gradient
      changes slowly; its bottom edge or the menu bar below it steps).
  window-picture.py colour FILE X Y W H
      the mean colour of that box, as #rrggbb.
Boxes are in the picture's pixels.
"""
import subprocess
import sys


def load(path):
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
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:]
    return width, height, pixels


def brightness(picture):
    width, height, pixels = picture
    return [[(299 * pixels[3 * (y * width + x)] + 587 * pixels[3 * (y * width + x) + 1]
              + 114 * pixels[3 * (y * width + x) + 2]) // 1000 for x in range(width)] for y in range(height)]


def crisp(picture):
    rows = brightness(picture)
    edges = steep = 0
    for y, row in enumerate(rows):
        below = rows[y + 1] if y + 1 < len(rows) else None
        for x, value in enumerate(row):
            pairs = []
            if x + 1 < len(row):
                pairs.append(abs(value - row[x + 1]))
            if below is not None:
                pairs.append(abs(value - below[x]))
            for difference in pairs:
                if difference >= 32:
                    edges += 1
                    if difference >= 128:
                        steep += 1
    percent = 100.0 * steep / edges if edges else 0.0
    return f"{edges} {steep} {percent:.1f}"


def box(rows, x, y, w, h):
    return [row[x:x + w] for row in rows[y:y + h]]


def lines(picture, x, y, w, h, indicator):
    rows = box(brightness(picture), x + indicator, y, max(w - indicator, 1), h)
    inked = [any(value >= 128 for value in row) for row in rows]
    # Runs of rows with text; a gap of a pixel or two inside a glyph (語)
    # does not part a line, the spacing between lines does.
    runs, start, gap = [], None, 0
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


def buttons(picture, x, y, w, h):
    rows = box(brightness(picture), x, y, w, h)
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
    rows = brightness(picture)
    means = [sum(row[x:x + w]) / max(len(row[x:x + w]), 1) for row in rows]
    for index in range(4, len(means)):
        if abs(means[index] - means[index - 1]) >= 12:
            return str(index)
    return "0"


def colour(picture, x, y, w, h):
    width, _, pixels = picture
    sums, count = [0, 0, 0], 0
    for row in range(y, y + h):
        for column in range(x, x + w):
            for channel in range(3):
                sums[channel] += pixels[3 * (row * width + column) + channel]
            count += 1
    return "#" + "".join(f"{round(s / count):02x}" for s in sums)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    picture = load(argv[2])
    numbers = [int(round(float(value))) for value in argv[3:]]
    measures = {"bar": bar, "crisp": crisp, "lines": lines, "buttons": buttons, "colour": colour}
    print(measures[argv[1]](picture, *numbers))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Draws an 80x25 terminal screen, as tmux capture-pane -e -N gives it, as an SVG picture in
the PC's sixteen colours.

    python3 tools/screen_svg.py CAPTURE TITLE > PICTURE.svg

The capture's colours are the terminal's sixteen (SGR 30-37, 90-97 and their backgrounds,
or 38;5;N and 48;5;N below 16); each is drawn as the PC shows that colour. Blinking text is
drawn steady. The picture depends on nothing but the capture, so the same screen gives the
same bytes.
"""

import html
import re
import sys

COLUMNS, ROWS = 80, 25
CELL_WIDTH, CELL_HEIGHT = 9, 16
# The PC's colours in the terminal's order: black, red, green, brown, blue, magenta, cyan,
# light grey, then the bright ones.
PALETTE = ["#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa",
           "#aaaaaa", "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff",
           "#55ffff", "#ffffff"]
DEFAULT_FOREGROUND, DEFAULT_BACKGROUND = 7, 0
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def apply(parameters, pen):
    """The pen (foreground, background) after one SGR sequence's parameters."""
    foreground, background = pen
    numbers = [int(p) if p else 0 for p in parameters.split(";")] if parameters else [0]
    index = 0
    while index < len(numbers):
        n = numbers[index]
        if n == 0:
            foreground, background = DEFAULT_FOREGROUND, DEFAULT_BACKGROUND
        elif 30 <= n <= 37:
            foreground = n - 30
        elif 90 <= n <= 97:
            foreground = n - 90 + 8
        elif n == 39:
            foreground = DEFAULT_FOREGROUND
        elif 40 <= n <= 47:
            background = n - 40
        elif 100 <= n <= 107:
            background = n - 100 + 8
        elif n == 49:
            background = DEFAULT_BACKGROUND
        elif n in (38, 48) and index + 2 < len(numbers) and numbers[index + 1] == 5:
            colour = numbers[index + 2] % 16
            if n == 38:
                foreground = colour
            else:
                background = colour
            index += 2
        index += 1
    return foreground, background


def cells(capture):
    """The screen's rows, each a list of COLUMNS (character, foreground, background)."""
    pen = (DEFAULT_FOREGROUND, DEFAULT_BACKGROUND)
    rows = []
    for line in capture.split("\n")[:ROWS]:
        row = []
        position = 0
        for match in SGR.finditer(line):
            row.extend((c, *pen) for c in line[position:match.start()])
            pen = apply(match.group(1), pen)
            position = match.end()
        row.extend((c, *pen) for c in line[position:])
        row = row[:COLUMNS]
        row.extend((" ", *pen) for _ in range(COLUMNS - len(row)))
        rows.append(row)
    while len(rows) < ROWS:
        rows.append([(" ", *pen)] * COLUMNS)
    return rows


def runs(row, key):
    """Spans of a row alike in key(cell): (first column, cells)."""
    start = 0
    for column in range(1, COLUMNS + 1):
        if column == COLUMNS or key(row[column]) != key(row[start]):
            yield start, row[start:column]
            start = column


def svg(rows, title):
    width, height = COLUMNS * CELL_WIDTH, ROWS * CELL_HEIGHT
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" role="img" aria-label="{html.escape(title)}">',
           f"<title>{html.escape(title)}</title>",
           f'<rect width="{width}" height="{height}" fill="{PALETTE[DEFAULT_BACKGROUND]}"/>']
    for y, row in enumerate(rows):
        for x, span in runs(row, lambda cell: cell[2]):
            if span[0][2] != DEFAULT_BACKGROUND:
                out.append(f'<rect x="{x * CELL_WIDTH}" y="{y * CELL_HEIGHT}" '
                           f'width="{len(span) * CELL_WIDTH}" height="{CELL_HEIGHT}" '
                           f'fill="{PALETTE[span[0][2]]}"/>')
    out.append('<g font-family="DejaVu Sans Mono, Consolas, monospace" font-size="15" '
               'xml:space="preserve">')
    for y, row in enumerate(rows):
        for x, span in runs(row, lambda cell: cell[1]):
            text = "".join(cell[0] for cell in span)
            # Blanks at either end draw nothing; the span keeps its place by its x.
            stripped = text.rstrip(" ")
            lead = len(stripped) - len(stripped.lstrip(" "))
            stripped = stripped.lstrip(" ")
            if not stripped:
                continue
            out.append(f'<text x="{(x + lead) * CELL_WIDTH}" y="{y * CELL_HEIGHT + 12}" '
                       f'textLength="{len(stripped) * CELL_WIDTH}" '
                       f'lengthAdjust="spacingAndGlyphs" '
                       f'fill="{PALETTE[span[0][1]]}">{html.escape(stripped)}</text>')
    out.append("</g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    with open(sys.argv[1], encoding="utf-8") as capture:
        sys.stdout.write(svg(cells(capture.read()), sys.argv[2]))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's icon, the 32 x 32 art of resources/jumpypad.png (a grey calculator whose
top-right key has jumped out in red), for each size the desktop uses. Every size is laid out
again on its own pixel grid, so edges fall on whole pixels and small sizes stay crisp; below 24
pixels the keypad has three columns instead of four, as four do not fit.

Writes resources/icons/hicolor/<n>x<n>/apps/<id>.png (rendered by rsvg-convert),
resources/icons/hicolor/scalable/apps/<id>.svg (the 256-pixel layout) and the window icon,
resources/jumpypad.ico: the sizes up to 64 pixels, so that the window manager picks one drawn for
its title bar and task switcher instead of scaling. Run it after changing the drawing, and commit
what it writes:  scripts/draw-icons.py
"""

import struct
import subprocess
import sys
from pathlib import Path

APP_ID = "org.quirkforge.jumpypad"
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SCALABLE_LAYOUT = 256
WINDOW_ICON_SIZES = [16, 22, 24, 32, 48, 64]

OUTLINE = "#000000"
BODY = "#c0c0c0"
DISPLAY = "#ffffff"
KEY = "#808080"
OPERATOR_KEY = "#800000"
JUMPED_KEY = "#ff0000"


def scaled(size, design_pixels):
    """A length of the 32-pixel design at this size, in whole pixels."""
    return round(design_pixels * size / 32)


def spread(start, end, count, gap):
    """Splits [start, end) into count equal cells with gap between them; the leftover pixels go
    to the outer margins, so every cell has the same width."""
    cell = (end - start - gap * (count - 1)) // count
    leftover = end - start - cell * count - gap * (count - 1)
    first = start + leftover // 2
    return [(first + i * (cell + gap), cell) for i in range(count)]


def framed(x, y, width, height, line, fill):
    """A rectangle with an outline of `line` pixels inside its bounds."""
    return (f'<rect x="{x}" y="{y}" width="{width}" height="{height}" fill="{OUTLINE}"/>'
            f'<rect x="{x + line}" y="{y + line}" width="{width - 2 * line}" '
            f'height="{height - 2 * line}" fill="{fill}"/>')


def drawing(size):
    line = max(1, size // 32)
    pad = max(1, scaled(size, 2))
    body_left, body_top = scaled(size, 4), scaled(size, 1)
    body_right, body_bottom = size - body_left, size - body_top
    shapes = [framed(body_left, body_top, body_right - body_left, body_bottom - body_top,
                     line, BODY)]

    inner_left, inner_right = body_left + line + pad, body_right - line - pad
    display_top = body_top + line + pad
    display_height = max(3 * line + 1, scaled(size, 5))
    shapes.append(framed(inner_left, display_top, inner_right - inner_left, display_height,
                         line, DISPLAY))
    # The digits at the right end of the display: three grey dots on the display's middle row.
    if size >= 32:
        digit = line
        digit_y = display_top + display_height // 2 - digit // 2
        for i in range(3):
            digit_x = inner_right - line - 2 * digit - i * 2 * digit
            shapes.append(f'<rect x="{digit_x}" y="{digit_y}" width="{digit}" '
                          f'height="{digit}" fill="{KEY}"/>')

    columns = 4 if size >= 24 else 3
    gap = max(1, size // 32)
    keys_top = display_top + display_height + gap
    keys_bottom = body_bottom - line - max(1, pad // 2)
    key_line = line if size >= 32 else 0
    column_cells = spread(inner_left, inner_right, columns, gap)
    row_cells = spread(keys_top, keys_bottom, 4, gap)
    for row, (y, height) in enumerate(row_cells):
        for column, (x, width) in enumerate(column_cells):
            if row == 0 and column == columns - 1:
                continue  # this one has jumped: drawn last, out of its place
            colour = OPERATOR_KEY if column == columns - 1 else KEY
            if key_line:
                shapes.append(framed(x, y, width, height, key_line, colour))
            else:
                shapes.append(f'<rect x="{x}" y="{y}" width="{width}" height="{height}" '
                              f'fill="{colour}"/>')

    # The jumped key: up and to the right, over the display's corner and the body's edge.
    (x, width), (y, height) = column_cells[-1], row_cells[0]
    jump = max(1, scaled(size, 3))
    width, height = width + line, height + line
    jumped_x = min(x + jump, size - width)
    jumped_y = y - jump
    if key_line:
        shapes.append(framed(jumped_x, jumped_y, width, height, key_line, JUMPED_KEY))
    else:
        shapes.append(f'<rect x="{jumped_x}" y="{jumped_y}" width="{width}" height="{height}" '
                      f'fill="{JUMPED_KEY}"/>')

    body = "\n  ".join(shapes)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}" shape-rendering="crispEdges">\n'
            f'  <title>JumpyPad</title>\n  {body}\n</svg>\n')


def ico(pngs):
    """An .ico file holding each PNG as it is (Qt reads PNG entries)."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    directory, offset = b"", 6 + 16 * len(pngs)
    for size, data in pngs:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data),
                                 offset)
        offset += len(data)
    return header + directory + b"".join(data for _, data in pngs)


def main():
    resources = Path(__file__).resolve().parent.parent / "resources"
    theme = resources / "icons" / "hicolor"
    scalable = theme / "scalable" / "apps" / f"{APP_ID}.svg"
    scalable.parent.mkdir(parents=True, exist_ok=True)
    scalable.write_text(drawing(SCALABLE_LAYOUT))
    for size in SIZES:
        png = theme / f"{size}x{size}" / "apps" / f"{APP_ID}.png"
        png.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                        "--output", str(png)], input=drawing(size).encode(), check=True)
    window_icon = [(size, (theme / f"{size}x{size}" / "apps" / f"{APP_ID}.png").read_bytes())
                   for size in WINDOW_ICON_SIZES]
    (resources / "jumpypad.ico").write_bytes(ico(window_icon))
    return 0


if __name__ == "__main__":
    sys.exit(main())

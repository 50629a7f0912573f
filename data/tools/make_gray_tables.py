#!/usr/bin/env python3
"""Writes data/ZKTMGRAY.rc: the three grey-level tables of the model data.

Run by hand after changing a screen or a curve (python3 data/tools/make_gray_tables.py);
the build compiles the .rc it writes and never runs this script.

A table is 516 bytes: its width and height (16-bit, 16 x 16 here), a 256-entry tone curve
and the 16 x 16 source thresholds, row by row. The driver maps each grey level through
the curve and gives a cell the first level whose mapped value reaches the cell's
threshold, so the share of cells printing ink at grey level Y is about 1 - curve[Y] / 255:
a curve above the diagonal prints lighter, which makes up for the dot gain of the printer.

The model files choose a table per screen step and resolution ([DITHER]): tables 3 and 2
serve the dot (mesh) screens, table 1 the line screen.
"""

import math
from pathlib import Path

SIZE = 16
LEVELS = 256


def tone_curve(gamma, toe):
    """Gamma curve raised by up to `toe` levels in the shadows, so that they do not fill in."""
    curve = []
    for level in range(LEVELS):
        x = level / (LEVELS - 1)
        y = x ** (1.0 / gamma)
        y = y + toe / 255.0 * x * (1.0 - x) * 4.0 * (1.0 - x)
        curve.append(max(0, min(255, round(255 * y))))
    # Never falling: the driver interpolates between neighbouring entries.
    for i in range(1, LEVELS):
        curve[i] = max(curve[i], curve[i - 1])
    curve[0], curve[-1] = 0, 255
    return curve


def thresholds(spot):
    """Ranks the cells by spot value (highest first: those print ink at the lightest greys)
    and spreads the ranks over 1..255; ties are broken by a Bayer order so that equal cells
    fill in evenly."""
    cells = []
    for y in range(SIZE):
        for x in range(SIZE):
            cells.append((-spot(x, y), bayer(x, y), y * SIZE + x))
    cells.sort()
    out = [0] * (SIZE * SIZE)
    for rank, (_, _, index) in enumerate(cells):
        out[index] = 255 - (rank * 254) // (SIZE * SIZE - 1)
    return out


def bayer(x, y):
    """Index of (x, y) in the 16 x 16 ordered-dither matrix."""
    value = 0
    for bit in range(4):
        xb, yb = (x >> bit) & 1, (y >> bit) & 1
        value |= ((xb ^ yb) << (2 * (3 - bit) + 1)) | (yb << (2 * (3 - bit)))
    return value


def round_dot(n):
    """Clustered round dots on a 45-degree grid: 2 n^2 dots a tile, 16 / (n sqrt 2) pixels
    apart; the dot centres fall between pixels, so that dots grow symmetrically."""
    k = 2 * math.pi * n / SIZE

    def spot(x, y):
        return math.cos((x + y + 1) * k) + math.cos((x - y) * k)
    return spot


def line_screen(n):
    """Lines at 45 degrees, 16 / (n sqrt 2) pixels apart."""
    k = 2 * math.pi * n / SIZE

    def spot(x, y):
        return math.cos((x + y + 0.5) * k)
    return spot


TABLES = [
    # (id, description, spot function, gamma, toe)
    (1, "line screen at 45 degrees, lines 5.7 pixels apart; mild curve",
     line_screen(2), 1.15, 6),
    (2, "round dots at 45 degrees, 2 a tile, 11.3 pixels apart (1200 dpi); strong curve",
     round_dot(1), 1.55, 10),
    (3, "round dots at 45 degrees, 8 a tile, 5.7 pixels apart (300, 600 dpi); medium curve",
     round_dot(2), 1.30, 8),
]


def escaped(values):
    return '"' + "".join(f"\\x{v:02X}" for v in values) + '"'


def table_block(table_id, description, spot, gamma, toe):
    curve = tone_curve(gamma, toe)
    cells = thresholds(spot)
    assert len(curve) == LEVELS and len(cells) == SIZE * SIZE
    assert 4 + len(curve) + len(cells) == 516
    lines = [f"// {table_id}: {description} (gamma {gamma}, toe {toe}).",
             f"{table_id} 263",
             "{",
             f"  {SIZE}, {SIZE}  // width, height"]
    for start in range(0, LEVELS, 16):
        lines.append(f"  {escaped(curve[start:start + 16])}  // curve {start}..{start + 15}")
    for row in range(SIZE):
        lines.append(f"  {escaped(cells[row * SIZE:(row + 1) * SIZE])}  // thresholds row {row}")
    lines.append("}")
    return "\n".join(lines)


def main():
    header = """// Grey-level tables of the model data (InitDataFile1, resource type 263, ids 1 to 3).
// Written by data/tools/make_gray_tables.py: change the script and run it, not this file.
//
// Each table: width and height as WORDs, then 256 bytes of tone curve and 16 x 16 bytes
// of thresholds (1..255), row by row.
"""
    blocks = [table_block(*table) for table in TABLES]
    text = header + "\nLANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL\n\n" + "\n\n".join(blocks) + "\n"
    target = Path(__file__).resolve().parent.parent / "ZKTMGRAY.rc"
    target.write_text(text, encoding="ascii", newline="\n")
    print(f"wrote {target}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes data/ZKTMPAPR.DAT: the paper table of the model data ([AllPaper], InitDataFile2).

Run by hand after changing a row (python3 data/tools/make_paper_table.py); the build copies
the .DAT it writes and never runs this script.

Rows keep the order of the rendering library's standard margins table, which is indexed by
row number; model files list papers by these row numbers. Each row gives:
  AllPaperN        id, "name", kind, extra, width, length   (1/300 inch)
  AllPaper_portN   printable width, printable length, left margin, top margin, n, "bytes"
  AllPaper_landN   the same for landscape (printable width runs along the paper's length)
  AllPaper_mmSizeN exact width, length (0.1 mm)
Key number N describes row N - 1, the number model lists use. The command bytes are the
PCL page-size escape of the paper. Kind: bit 0 = a custom size whose name formats the
size, bit 1 = fed rotated (Japanese envelopes), 16 = the long paper whose length the user
sets. No name may hold "," or ";", which end a field.
"""

from fractions import Fraction
from pathlib import Path

VERSION = 1
MM = "mm"
INCH = "in"

CUSTOM = 1
ROTATED = 2
LONG = 16

# (paper id, name, kind, width, length, unit, PCL page size) in the standard margins
# table's order. Custom rows carry A4 as their nominal size; the devmode gives the real one.
ROWS = [
    (9, "A4", 0, 210, 297, MM, 26),
    (11, "A5", 0, 148, 210, MM, 25),
    (70, "A6", 0, 105, 148, MM, 24),
    (13, "B5 (JIS)", 0, 182, 257, MM, 100),
    (263, "Custom Paper %d x %d", CUSTOM, 210, 297, MM, 101),
    (1, "Letter", 0, Fraction(17, 2), 11, INCH, 2),
    (5, "Legal", 0, Fraction(17, 2), 14, INCH, 3),
    (14, "Folio", 0, Fraction(17, 2), 13, INCH, 9),
    (7, "Executive", 0, Fraction(29, 4), Fraction(21, 2), INCH, 1),
    (43, "Postcard", 0, 100, 148, MM, 71),
    (82, "Double Postcard", 0, 148, 200, MM, 72),
    (73, "Envelope Chou 3", ROTATED, 120, 235, MM, 77),
    (74, "Envelope Chou 4", ROTATED, 90, 205, MM, 78),
    (91, "Envelope You 4", ROTATED, 105, 235, MM, 79),
    (264, "Custom Envelope %d x %d", CUSTOM, 110, 220, MM, 76),
    (27, "Envelope DL", 0, 110, 220, MM, 90),
    (28, "Envelope C5", 0, 162, 229, MM, 91),
    (20, "Envelope #10", 0, Fraction(33, 8), Fraction(19, 2), INCH, 81),
    (37, "Envelope Monarch", 0, Fraction(31, 8), Fraction(15, 2), INCH, 80),
    (256, "Custom Size %d x %d", CUSTOM, 210, 297, MM, 101),
    (19, "Envelope #9", 0, Fraction(31, 8), Fraction(71, 8), INCH, 127),
    (30, "Envelope C4", 0, 229, 324, MM, 126),
    (266, "A3 Nobi", 0, 329, 483, MM, 128),
    (8, "A3", 0, 297, 420, MM, 27),
    (12, "B4 (JIS)", 0, 257, 364, MM, 46),
    (267, "A3 Wide", 0, 320, 450, MM, 130),
    (268, "Legal 13.5", 0, Fraction(17, 2), Fraction(27, 2), INCH, 131),
    (3, "Tabloid", 0, 11, 17, INCH, 6),
    (269, "Tabloid Extra", 0, 12, 18, INCH, 129),
    (270, "Index Card 5 x 8", 0, 5, 8, INCH, 132),
    (271, "Envelope You 3", ROTATED, 98, 148, MM, 76),
    (30, "Envelope C4", 0, 229, 324, MM, 126),
    (256, "User Defined %d x %d", CUSTOM, 210, 297, MM, 101),
    (272, "Envelope Kaku 2", ROTATED, 240, 332, MM, 135),
    (273, "Envelope Kaku 3", ROTATED, 216, 277, MM, 136),
    (274, "Envelope Chou 40", ROTATED, 90, 225, MM, 137),
    (257, "B6 (JIS)", 0, 128, 182, MM, 101),
    (258, "32K", 0, 130, 184, MM, 101),
    (259, "Envelope C6", 0, 114, 162, MM, 138),
    (260, "A4 (Short Edge)", 0, 210, 297, MM, 26),
    (261, "Letter (Short Edge)", 0, Fraction(17, 2), 11, INCH, 2),
    (262, "B5 (Short Edge)", 0, 182, 257, MM, 100),
    (275, "Index Card 3 x 5", 0, 3, 5, INCH, 101),
    (276, "Photo 4 x 6", 0, 4, 6, INCH, 101),
    (277, "Photo 5 x 7", 0, 5, 7, INCH, 101),
    (278, "Long Paper", LONG, 210, 900, MM, 102),
    (279, "Photo 8 x 10", 0, 8, 10, INCH, 101),
    (280, "16K 184 x 260", 0, 184, 260, MM, 89),
    (281, "16K 195 x 270", 0, 195, 270, MM, 34),
    (282, "16K 197 x 273", 0, 197, 273, MM, 17),
    (283, "8K 270 x 390", 0, 270, 390, MM, 101),
    (284, "8K 260 x 368", 0, 260, 368, MM, 101),
    (285, "8K 273 x 394", 0, 273, 394, MM, 101),
    (6, "Statement", 0, Fraction(11, 2), Fraction(17, 2), INCH, 15),
    (286, "F4", 0, 210, 330, MM, 101),
]

# Unprintable border in 1/300 inch (left, top), the same in both orientations: the
# standard margins table's values, so that no paper shifts the page.
STANDARD_MARGIN = (50, 50)
MARGINS = {31: (128, 50), 45: (37, 0)}  # by row: the second C4 row and the long paper


def round_half_up(value):
    return int(Fraction(value) + Fraction(1, 2))


def dots(size, unit):
    """1/300 inch."""
    inches = Fraction(size) if unit == INCH else Fraction(size) / Fraction(254, 10)
    return round_half_up(inches * 300)


def tenths_mm(size, unit):
    millimetres = Fraction(size) * Fraction(254, 10) if unit == INCH else Fraction(size)
    return round_half_up(millimetres * 10)


def command(pcl_size):
    text = f"&l{pcl_size}A"
    return 1 + len(text), "\\x1B" + text


def rows():
    for row, (paper_id, name, kind, width, length, unit, pcl) in enumerate(ROWS):
        assert "," not in name and ";" not in name and '"' not in name, name
        assert (name.count("%d") == 2) == bool(kind & CUSTOM), name
        w, l = dots(width, unit), dots(length, unit)
        left, top = MARGINS.get(row, STANDARD_MARGIN)
        count, escape = command(pcl)
        assert count <= 8
        yield {
            "AllPaper": f'{paper_id},"{name}",{kind},0,{w},{l}',
            "AllPaper_port": f'{w - 2 * left},{l - 2 * top},{left},{top},{count},"{escape}"',
            "AllPaper_land": f'{l - 2 * left},{w - 2 * top},{left},{top},{count},"{escape}"',
            "AllPaper_mmSize": f"{tenths_mm(width, unit)},{tenths_mm(length, unit)}",
        }


def main():
    assert len(ROWS) == 55, "the standard margins table has 55 rows"
    lines = [
        "; Paper table of the Valmiro ZKTM and RNVU models (InitDataFile2).",
        "; Written by data/tools/make_paper_table.py: change the script and run it, not this file.",
        "; Raise Ver whenever a row changes: it invalidates every cached copy.",
        "; Key number N describes row N - 1; model files list papers by row number.",
        "",
        "[VERSION]",
        f"Ver={VERSION}",
        "",
        "[AllPaper]",
    ]
    for number, row in enumerate(rows(), start=1):
        lines.append(f"; row {number - 1}")
        lines.extend(f"{prefix}{number}={value}" for prefix, value in row.items())
    target = Path(__file__).resolve().parent.parent / "ZKTMPAPR.DAT"
    target.write_text("\n".join(lines) + "\n", encoding="ascii", newline="\n")
    print(f"wrote {target}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes glyph_sets.rc: the glyph sets of the double-byte device fonts, one resource of
type 260 per code page, from Python's own code-page tables. Run by hand:

    python3 GDIUM/text/data/make_glyph_sets.py

and commit the new glyph_sets.rc; the build only compiles it.

Each set maps Unicode characters to the printer's codes: the printable ASCII codes 0x20 to
0x7E as single bytes, then every double-byte code (lead 0x81 to 0xFE, trail 0x40 to 0xFE)
that the code page decodes to one character; a character reached by several codes keeps
the lowest. Consecutive characters form one run.

Layout of one set (all numbers little-endian):
    DWORD size of the set in bytes, DWORD accelerator flags (0), DWORD glyph count,
    DWORD run count; per run WORD first character, WORD glyph count, DWORD placeholder;
    then one DWORD glyph handle (the printer's code) per glyph, run after run.
"""
import os

SETS = [  # resource id, code page, Python codec, what it is
    (6, 932, "cp932", "Japanese (Shift-JIS)"),
    (7, 936, "cp936", "Simplified Chinese (GB2312)"),
    (9, 950, "cp950", "Traditional Chinese (Big5)"),
    (10, 949, "cp949", "Korean (Hangeul)"),
]
SINGLE_BYTES = range(0x20, 0x7F)
LEAD_BYTES = range(0x81, 0xFF)
TRAIL_BYTES = range(0x40, 0xFF)
HANDLES_PER_LINE = 10


def glyphs_of(codec):
    """Unicode character -> printer code, lowest code first."""
    codes = [(b,) for b in SINGLE_BYTES] + [(lead, trail) for lead in LEAD_BYTES for trail in TRAIL_BYTES]
    glyphs = {}
    for code in codes:
        try:
            text = bytes(code).decode(codec)
        except UnicodeDecodeError:
            continue
        if len(text) != 1 or ord(text) > 0xFFFF:
            continue
        value = code[0] if len(code) == 1 else code[0] << 8 | code[1]
        glyphs.setdefault(ord(text), value)
    return glyphs


def runs_of(characters):
    runs = []
    for c in characters:
        if runs and runs[-1][0] + runs[-1][1] == c:
            runs[-1][1] += 1
        else:
            runs.append([c, 1])
    return runs


def resource(resource_id, code_page, codec, title):
    glyphs = glyphs_of(codec)
    characters = sorted(glyphs)
    runs = runs_of(characters)
    size = 16 + 8 * len(runs) + 4 * len(characters)
    out = [f"// {title}, code page {code_page}: {len(characters)} glyphs in {len(runs)} runs",
           f"{resource_id} 260", "{",
           f"  {size}L,  // size in bytes",
           "  0L,  // accelerator flags",
           f"  {len(characters)}L,  // glyphs",
           f"  {len(runs)}L,  // runs",
           "  // runs: first character, glyph count, placeholder"]
    out += [f"  0x{first:04X}, {count}, 0L," for first, count in runs]
    out.append("  // glyph handles: the printer's code of each character, run after run")
    at = 0
    for index, (first, count) in enumerate(runs):
        out.append(f"  // U+{first:04X}")
        handles = [glyphs[c] for c in characters[at:at + count]]
        at += count
        for line in range(0, count, HANDLES_PER_LINE):
            part = handles[line:line + HANDLES_PER_LINE]
            last = index == len(runs) - 1 and line + HANDLES_PER_LINE >= count
            text = ", ".join(f"0x{h:04X}L" for h in part)
            out.append(f"  {text}{'' if last else ','}")
    out.append("}")
    return out


def main():
    lines = ["// Glyph sets of the double-byte device fonts (resource type 260). Written by",
             "// make_glyph_sets.py from the code pages: change the script and run it, not this file.",
             "",
             "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US",
             ""]
    for entry in SETS:
        lines += resource(*entry)
        lines.append("")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "glyph_sets.rc")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the colour-appearance data of the colour models: the five data files named in
[COLORMATCHING_FILE] of the model files (ZKCM*.BIN) and the colour-matching information
file named by "CCMInfoFile" in the capability file (ZKTM.CCM).

Run by hand after changing an appearance (python3 data/tools/make_colour_data.py); the
build copies what it writes and never runs this script.

Every block is 228 bytes, the size the printer's appearance store takes:
  0..1    "ZA"
  2       format version (1)
  3       appearance number
  4..195  tone curves for red, green and blue: 64 points each, the output (0..255) at
          input 255 * i / 63
  196..227  eight hue sectors from red through magenta, 4 bytes each: saturation gain in
          per cent, lightness shift and hue shift (signed bytes; the hue in 2-degree
          steps), and a reserved zero
The driver adds the check byte when it copies a block into the settings record.
"""

from pathlib import Path

FORMAT_VERSION = 1
POINTS = 64
SECTORS = 8
BLOCK_SIZE = 228

DATA = Path(__file__).resolve().parent.parent


def signed_byte(value):
    assert -128 <= value <= 127
    return value & 0xFF


def curve(gamma, contrast):
    """64 points of x^gamma bent into an S by `contrast` (0 = straight)."""
    points = []
    for i in range(POINTS):
        x = i / (POINTS - 1)
        y = x ** gamma
        y = y + contrast * (y - 0.5) * (1 - abs(2 * y - 1))
        points.append(max(0, min(255, round(255 * y))))
    return points


def block(number, gammas, contrast=0.0, saturation=(100,) * SECTORS,
          lightness=(0,) * SECTORS, hue=(0,) * SECTORS):
    data = bytearray(b"ZA")
    data += bytes([FORMAT_VERSION, number])
    for gamma in gammas:
        data += bytes(curve(gamma, contrast))
    for sector in range(SECTORS):
        data += bytes([saturation[sector], signed_byte(lightness[sector]),
                       signed_byte(hue[sector]), 0])
    assert len(data) == BLOCK_SIZE
    return bytes(data)


# The five appearances the model files name by keyword: file name and block.
APPEARANCES = {
    "ZKCMSRGB.BIN": block(1, (1.0, 1.0, 1.0)),
    "ZKCMVIVD.BIN": block(2, (0.96, 0.96, 0.98), contrast=0.12,
                          saturation=(125, 120, 118, 130, 128, 132, 130, 124)),
    "ZKCMDCAM.BIN": block(3, (0.90, 0.92, 0.94), contrast=0.06,
                          saturation=(108, 104, 106, 112, 110, 112, 110, 108),
                          lightness=(2, 2, 0, 0, 0, 0, 0, 1), hue=(2, -2, 0, 0, 0, 0, 0, 0)),
    "ZKCMNATR.BIN": block(4, (1.04, 1.03, 1.05),
                          saturation=(96, 95, 95, 97, 96, 95, 96, 96)),
    "ZKCMLGHT.BIN": block(5, (0.80, 0.80, 0.82), contrast=-0.05,
                          saturation=(90,) * SECTORS, lightness=(8,) * SECTORS),
}

# Settings of the information file: (identifier, name, first block, second block).
COLOUR_SETTINGS = [
    (1, "Office Documents", block(11, (1.0, 1.0, 1.0), contrast=0.05),
     block(12, (0.98, 0.98, 1.0), saturation=(110,) * SECTORS)),
    (2, "Photographs", block(13, (0.92, 0.93, 0.95), contrast=0.04),
     block(14, (0.92, 0.93, 0.95), saturation=(106, 104, 104, 108, 108, 110, 108, 106),
           hue=(2, -2, 0, 0, 0, 0, 0, 0))),
    (3, "Presentation", block(15, (0.95, 0.95, 0.95), contrast=0.15),
     block(16, (0.95, 0.95, 0.95), contrast=0.15, saturation=(130,) * SECTORS)),
]
GAMMA_SETTINGS = [
    (21, "Gamma 1.8", block(21, (0.82, 0.82, 0.82)), block(22, (0.82, 0.82, 0.82))),
    (22, "Gamma 2.2", block(23, (1.0, 1.0, 1.0)), block(24, (1.0, 1.0, 1.0))),
    (23, "Gamma 2.4", block(25, (1.09, 1.09, 1.09)), block(26, (1.09, 1.09, 1.09))),
]


def section(name, settings):
    lines = [f"[{name}]", f"SettingNum={len(settings)}"]
    lines += [f"SettingID{index}={ident}" for index, (ident, _, _, _) in enumerate(settings)]
    for ident, title, first, second in settings:
        lines += [f"SettingName{ident}={title}", f"CCMNT{ident}={first.hex().upper()}",
                  f"CCMNV{ident}={second.hex().upper()}"]
    return lines


def main():
    for name, data in APPEARANCES.items():
        (DATA / name).write_bytes(data)
        print(f"wrote {DATA / name}")
    lines = ["; Colour-matching settings of the colour models (\"CCMInfoFile\" of ZKTM.CAP).",
             "; Written by data/tools/make_colour_data.py: change the script and run it, not this file.",
             "; Each setting: SettingID<index> gives its identifier, then SettingName, CCMNT (first",
             "; appearance block) and CCMNV (second block) keyed by that identifier; blocks in hex.",
             ""]
    lines += section("Color", COLOUR_SETTINGS) + [""] + section("Gamma", GAMMA_SETTINGS)
    target = DATA / "ZKTM.CCM"
    target.write_text("\n".join(lines) + "\n", encoding="ascii", newline="\n")
    print(f"wrote {target}")


if __name__ == "__main__":
    main()

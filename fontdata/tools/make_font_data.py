#!/usr/bin/env python3
"""Writes fontdata/ZKTM_F00.rc, the resource source of the resident-font module, from
faces.csv (the printer's faces, one a row) and the metric-compatible free fonts of the
machine (scripts/setup.sh installs them). Run it by hand after changing faces.csv or this
script and commit its output:

    python3 fontdata/tools/make_font_data.py

Every number in the module is in thousandths of the em. Widths of the single-byte faces
follow code page 1252 (symbol set 19U); symbol faces use their font's own encoding, read
from the URW .afm file of the source font.
"""

import csv
import math
import os
import sys

import sfnt

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, '..', 'ZKTM_F00.rc')
FONT_FOLDERS = ['/usr/share/fonts/opentype/urw-base35', '/usr/share/fonts/truetype/liberation2',
                '/usr/share/fonts/truetype/liberation', '/usr/share/fonts/truetype/dejavu']
AFM_FOLDER = '/usr/share/fonts/type1/urw-base35'

ENTRY_SIZE = 72
METRICS_HEADER_SIZE = 28
ETM_SIZE = 52
WIDTHS_OFFSET = METRICS_HEADER_SIZE + ETM_SIZE
IFIMETRICS_SIZE = 192
FONTSIM_SIZE = 12
FONTDIFF_SIZE = 20

# IFIMETRICS.flInfo and fsSelection bits
FM_INFO_TECH_OUTLINE_NOT_TRUETYPE = 0x00000008
FM_INFO_ARB_XFORMS = 0x00000010
FM_INFO_1BPP = 0x00000020
FM_INFO_INTEGER_WIDTH = 0x00000800
FM_INFO_CONSTANT_WIDTH = 0x00001000
FM_INFO_RIGHT_HANDED = 0x00080000
FM_INFO_FAMILY_EQUIV = 0x08000000
FM_SEL_ITALIC = 0x0001
FM_SEL_BOLD = 0x0020
FM_SEL_REGULAR = 0x0040

ITALIC_STYLES = 0x0200 | 0x8000
FIRST_CHAR, LAST_CHAR = 32, 255
SYMBOL_CHARSET = 2


def find_font(name):
    for folder in FONT_FOLDERS:
        for extension in ('.otf', '.ttf'):
            path = os.path.join(folder, name + extension)
            if os.path.exists(path):
                return path
    sys.exit('make_font_data: no font file for %s (run scripts/setup.sh)' % name)


def afm_widths(name):
    """{code: width} of a URW .afm file, for the codes of the font's own encoding."""
    widths = {}
    with open(os.path.join(AFM_FOLDER, name + '.afm'), encoding='latin-1') as f:
        for line in f:
            if not line.startswith('C '):
                continue
            fields = dict(part.strip().split(' ', 1) for part in line.split(';') if part.strip())
            code = int(fields['C'])
            if 0 <= code <= 255:
                widths[code] = int(float(fields['WX']))
    return widths


class Face:
    """One row of faces.csv with its source font's metrics in thousandths of the em."""

    def __init__(self, row):
        self.entry = int(row['entry'])
        self.face = row['face']
        self.metrics_id = int(row['metrics_id'])
        self.ascii_name = row['ascii_name']
        self.weight_word = int(row['weight_word'], 16)
        self.style_word = int(row['style_word'], 16)
        self.typeface = int(row['typeface'])
        self.symbol_set = row['symbol_set']
        self.weight = int(row['weight'])
        self.pitch_family = int(row['pitch_family'], 16)
        self.charset = int(row['charset'])
        self.family = row['family']
        self.source = row['source']
        self.fixed_advance = int(row['fixed_advance']) if row['fixed_advance'] else None
        self.width_scale = float(row['width_scale']) if row['width_scale'] else 1.0
        self.font = sfnt.Font(find_font(self.source))
        self.widths = self._widths()

    @property
    def fixed_pitch(self):
        return self.pitch_family & 1

    @property
    def italic(self):
        return bool(self.style_word & ITALIC_STYLES)

    @property
    def bold(self):
        return self.weight >= 600

    def em(self, value):
        return int(round(value * 1000.0 / self.font.units_per_em))

    def em_x(self, value):
        return int(round(value * 1000.0 * self.width_scale / self.font.units_per_em))

    def _widths(self):
        font = self.font
        if self.charset == SYMBOL_CHARSET:
            own = afm_widths(self.source)
            proportional = [own.get(code, 0) for code in range(256)]
        else:
            notdef = font.advance(0)
            proportional = []
            for code in range(256):
                try:
                    char = ord(bytes([code]).decode('cp1252'))
                except UnicodeDecodeError:
                    char = None
                glyph = font.unicode_glyph(char) if char is not None else None
                proportional.append(font.advance(glyph) if glyph else notdef)
            proportional = [self.em_x(w) for w in proportional]
        widths = [0] * 256
        if self.fixed_pitch:
            advance = self.fixed_advance or proportional[32]
            for code in range(FIRST_CHAR, LAST_CHAR + 1):
                widths[code] = advance
        else:
            for code in range(FIRST_CHAR, LAST_CHAR + 1):
                widths[code] = proportional[code]
        return widths

    def cap_height(self):
        return self.em(self.font.cap_height or 0.72 * self.font.units_per_em)

    def x_height(self):
        return self.em(self.font.x_height or 0.52 * self.font.units_per_em)

    def average_width(self):
        if self.fixed_pitch:
            return self.widths[32]
        return self.em_x(self.font.avg_char_width)


class Block:
    """A raw-data body for the resource source: each line one field with its name."""

    def __init__(self):
        self.lines = []
        self.size = 0

    def word(self, value, name):
        self.lines.append('  %d,  // %s' % (value, name))
        self.size += 2

    def dword(self, value, name):
        self.lines.append('  %dL,  // %s' % (value, name))
        self.size += 4

    def hex_dword(self, value, name):
        self.lines.append('  0x%XL,  // %s' % (value, name))
        self.size += 4

    def qword(self, value, name):
        self.lines.append('  %dL, 0L,  // %s' % (value, name))
        self.size += 8

    def raw(self, data, name):
        if data:
            self.lines.append('  "%s",  // %s' % (''.join('\\x%02X' % b for b in data), name))
            self.size += len(data)

    def fixed_ascii(self, text, width, name):
        """Text NUL-padded to `width` bytes."""
        assert len(text) < width
        self.lines.append('  "%s%s",  // %s' % (text, '\\0' * (width - len(text)), name))
        self.size += width

    def ascii(self, text, name):
        self.lines.append('  "%s\\0",  // %s' % (text, name))
        self.size += len(text) + 1

    def wide(self, text, name):
        self.lines.append('  L"%s\\0",  // %s' % (text, name))
        self.size += 2 * (len(text) + 1)

    def words(self, values, name):
        for start in range(0, len(values), 16):
            chunk = values[start:start + 16]
            self.lines.append('  %s,  // %s %d..%d' % (', '.join(str(v) for v in chunk), name, start,
                                                     start + len(chunk) - 1))
        self.size += 2 * len(values)

    def pad(self, alignment):
        self.raw(bytes(-self.size % alignment), 'padding')


def padded(size, alignment):
    return size + (-size % alignment)


def style_name(face):
    if face.bold and face.italic:
        return 'Bold Italic'
    return 'Bold' if face.bold else 'Italic' if face.italic else 'Regular'


def simulations(face):
    """The simulated variants a face offers: (name, weight, fsSelection) for each of bold,
    italic and bold italic, None where the face already has it."""
    selection = FM_SEL_ITALIC if face.italic else 0
    bold = None if face.bold else ('bold', 700, selection | FM_SEL_BOLD)
    italic = None if face.italic or face.bold else ('italic', face.weight, FM_SEL_ITALIC)
    both = None if face.bold and face.italic else ('bold italic', 700, FM_SEL_ITALIC | FM_SEL_BOLD)
    return [bold, italic, both]


def etm(block, face):
    font = face.font
    thickness = face.em(font.underline_thickness)
    underline = -face.em(font.underline_position)
    block.word(0, 'etmSize (stored as 0)')
    block.word(240, 'etmPointSize (twips)')
    block.word(0, 'etmOrientation')
    block.word(1000, 'etmMasterHeight')
    block.word(3, 'etmMinScale')
    block.word(1000, 'etmMaxScale')
    block.word(1000, 'etmMasterUnits')
    block.word(face.cap_height(), 'etmCapHeight')
    block.word(face.x_height(), 'etmXHeight')
    block.word(face.em(font.typo_ascender), 'etmLowerCaseAscent')
    block.word(-face.em(font.typo_descender), 'etmLowerCaseDescent')
    block.word(int(round(-font.italic_angle * 10)), 'etmSlant (tenths of a degree)')
    block.word(-face.em(font.sup_y_offset), 'etmSuperScript')
    block.word(face.em(font.sub_y_offset), 'etmSubScript')
    block.word(face.em(font.sup_y_size), 'etmSuperScriptSize')
    block.word(face.em(font.sub_y_size), 'etmSubScriptSize')
    block.word(underline, 'etmUnderlineOffset')
    block.word(thickness, 'etmUnderlineWidth')
    block.word(underline, 'etmDoubleUpperUnderlineOffset')
    block.word(underline + 2 * thickness, 'etmDoubleLowerUnderlineOffset')
    block.word(thickness, 'etmDoubleUpperUnderlineWidth')
    block.word(thickness, 'etmDoubleLowerUnderlineWidth')
    block.word(face.em(font.strikeout_position), 'etmStrikeOutOffset')
    block.word(face.em(font.strikeout_size), 'etmStrikeOutWidth')
    block.word(0, 'etmKernPairs')
    block.word(0, 'etmKernTracks')


def ifimetrics(face):
    """The IFIMETRICS record with its names and simulations, as a Block."""
    font = face.font
    names = [face.family, style_name(face), face.face, face.ascii_name]
    names_offset = IFIMETRICS_SIZE
    name_offsets = []
    at = names_offset
    for name in names:
        name_offsets.append(at)
        at += 2 * (len(name) + 1)
    sims = simulations(face)
    sim_offset = padded(at, 8) if any(sims) else 0
    size = sim_offset + FONTSIM_SIZE + FONTDIFF_SIZE * sum(1 for s in sims if s) if sim_offset else at
    size = padded(size, 8)

    info = (FM_INFO_TECH_OUTLINE_NOT_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_INTEGER_WIDTH |
            FM_INFO_RIGHT_HANDED | FM_INFO_FAMILY_EQUIV)
    if face.fixed_pitch:
        info |= FM_INFO_CONSTANT_WIDTH
    selection = (FM_SEL_ITALIC if face.italic else 0) | (FM_SEL_BOLD if face.bold else 0)
    if not selection:
        selection = FM_SEL_REGULAR
    angle = font.italic_angle
    caret = (int(round(-math.sin(math.radians(angle)) * 1000)), int(round(math.cos(math.radians(angle)) * 1000)))
    codes = [c for c in range(FIRST_CHAR, LAST_CHAR + 1)]
    if face.charset == SYMBOL_CHARSET:
        wide = codes
    else:
        wide = [ord(bytes([c]).decode('cp1252', errors='replace')) for c in codes]
        wide = [w for w in wide if w != 0xFFFD]

    b = Block()
    b.dword(size, 'cjThis')
    b.dword(0, 'cjIfiExtra')
    for name, offset, field in zip(names, name_offsets,
                                   ('dpwszFamilyName', 'dpwszStyleName', 'dpwszFaceName', 'dpwszUniqueName')):
        b.dword(offset, '%s "%s"' % (field, name))
    b.dword(sim_offset, 'dpFontSim')
    b.dword(0, 'lEmbedId')
    b.dword(int(round(angle * 10)), 'lItalicAngle (tenths of a degree)')
    b.dword(0, 'lCharBias')
    b.dword(0, 'dpCharSets')
    b.raw(bytes([face.charset, face.pitch_family]), 'jWinCharSet, jWinPitchAndFamily')
    b.word(face.weight, 'usWinWeight')
    b.hex_dword(info, 'flInfo')
    b.word(selection, 'fsSelection')
    b.word(0, 'fsType')
    b.word(1000, 'fwdUnitsPerEm')
    b.word(3, 'fwdLowestPPEm')
    b.word(face.em(font.win_ascent), 'fwdWinAscender')
    b.word(face.em(font.win_descent), 'fwdWinDescender')
    b.word(face.em(font.ascender), 'fwdMacAscender')
    b.word(face.em(font.descender), 'fwdMacDescender')
    b.word(face.em(font.line_gap), 'fwdMacLineGap')
    b.word(face.em(font.typo_ascender), 'fwdTypoAscender')
    b.word(face.em(font.typo_descender), 'fwdTypoDescender')
    b.word(face.em(font.typo_line_gap), 'fwdTypoLineGap')
    b.word(face.average_width(), 'fwdAveCharWidth')
    b.word(max(face.widths), 'fwdMaxCharInc')
    b.word(face.cap_height(), 'fwdCapHeight')
    b.word(face.x_height(), 'fwdXHeight')
    b.word(face.em_x(font.sub_x_size), 'fwdSubscriptXSize')
    b.word(face.em(font.sub_y_size), 'fwdSubscriptYSize')
    b.word(face.em_x(font.sub_x_offset), 'fwdSubscriptXOffset')
    b.word(-face.em(font.sub_y_offset), 'fwdSubscriptYOffset')
    b.word(face.em_x(font.sup_x_size), 'fwdSuperscriptXSize')
    b.word(face.em(font.sup_y_size), 'fwdSuperscriptYSize')
    b.word(face.em_x(font.sup_x_offset), 'fwdSuperscriptXOffset')
    b.word(face.em(font.sup_y_offset), 'fwdSuperscriptYOffset')
    b.word(face.em(font.underline_thickness), 'fwdUnderscoreSize')
    b.word(face.em(font.underline_position), 'fwdUnderscorePosition')
    b.word(face.em(font.strikeout_size), 'fwdStrikeoutSize')
    b.word(face.em(font.strikeout_position), 'fwdStrikeoutPosition')
    b.raw(bytes([FIRST_CHAR, LAST_CHAR, FIRST_CHAR, FIRST_CHAR]), 'chFirstChar, chLastChar, chDefaultChar, chBreakChar')
    b.word(min(wide), 'wcFirstChar')
    b.word(max(wide), 'wcLastChar')
    b.word(0x20, 'wcDefaultChar')
    b.word(0x20, 'wcBreakChar')
    b.dword(1, 'ptlBaseline.x')
    b.dword(0, 'ptlBaseline.y')
    b.dword(1, 'ptlAspect.x')
    b.dword(1, 'ptlAspect.y')
    b.dword(caret[0], 'ptlCaret.x')
    b.dword(caret[1], 'ptlCaret.y')
    # A fixed-pitch face's box is its character cell, as the printer's metrics give it: the
    # rendering library takes the pitch it selects from the box's width.
    box_left, box_right = (0, face.widths[32]) if face.fixed_pitch else (face.em_x(font.x_min), face.em_x(font.x_max))
    b.dword(box_left, 'rclFontBox.left')
    b.dword(face.em(font.y_max), 'rclFontBox.top')
    b.dword(box_right, 'rclFontBox.right')
    b.dword(face.em(font.y_min), 'rclFontBox.bottom')
    b.raw(b'Unkn', 'achVendId')
    b.dword(0, 'cKerningPairs')
    b.dword(0, 'ulPanoseCulture')
    b.raw(font.panose, 'panose')
    b.raw(bytes(2), 'alignment of the record')
    b.raw(bytes(8), 'Align')
    assert b.size == IFIMETRICS_SIZE
    for name in names:
        b.wide(name, 'name')
    if sim_offset:
        b.pad(8)
        offset = FONTSIM_SIZE
        for sim, field in zip(sims, ('dpBold', 'dpItalic', 'dpBoldItalic')):
            b.dword(offset if sim else 0, 'FONTSIM.' + field)
            offset += FONTDIFF_SIZE if sim else 0
        for sim in sims:
            if not sim:
                continue
            name, weight, sim_selection = sim
            sim_caret = caret if sim_selection & FM_SEL_ITALIC == selection & FM_SEL_ITALIC else (195, 981)
            b.raw(bytes(4), 'FONTDIFF (%s): jReserved1..4' % name)
            b.word(weight, 'usWinWeight')
            b.word(sim_selection, 'fsSelection')
            b.word(face.average_width() + (20 if weight == 700 and not face.bold else 0), 'fwdAveCharWidth')
            b.word(max(face.widths) + (20 if weight == 700 and not face.bold else 0), 'fwdMaxCharInc')
            b.dword(sim_caret[0], 'ptlCaret.x')
            b.dword(sim_caret[1], 'ptlCaret.y')
    b.pad(8)
    assert b.size == size, (face.face, b.size, size)
    return b


def metrics_resource(face):
    name_offset = WIDTHS_OFFSET + 512
    ifi_offset = padded(name_offset + len(face.ascii_name) + 1, 8)
    ifi = ifimetrics(face)
    total = ifi_offset + ifi.size
    block = Block()
    block.hex_dword(0x00010000, 'version')
    block.dword(total, 'size of the block')
    block.dword(name_offset, 'offset of the ASCII name')
    block.dword(ifi_offset, 'offset of IFIMETRICS')
    block.dword(0, 'kerning pairs')
    block.dword(0, 'offset of the kerning pairs')
    block.dword(0, 'reserved')
    etm(block, face)
    block.words(face.widths, 'widths')
    block.ascii(face.ascii_name, 'ASCII name')
    block.pad(8)
    assert block.size == ifi_offset
    block.lines.append('  // IFIMETRICS')
    block.lines += ifi.lines
    block.size += ifi.size
    assert block.size == total
    title = '// %d: %s (%s), from %s' % (face.metrics_id, face.face, face.ascii_name, face.source)
    if face.width_scale != 1.0:
        title += ' with widths x %s' % face.width_scale
    if face.fixed_pitch:
        title += ', every advance %d' % face.widths[32]
    return [title, '%d 258' % face.metrics_id, '{'] + block.lines + ['}', '']


class FontListEntry:
    def __init__(self, face_name, metrics_id, weight_word, style_word, companion, typeface, symbol_set):
        self.face_name = face_name
        self.metrics_id = metrics_id
        self.weight_word = weight_word
        self.style_word = style_word
        self.companion = companion
        self.typeface = typeface
        self.symbol_set = symbol_set


def font_list_resource(title, type_id, resource_id, entries):
    """The directory format: count, length of the rest, 72-byte entries, string pool."""
    pool_offset = ENTRY_SIZE * len(entries)
    offsets = []
    at = pool_offset
    for e in entries:
        offsets.append(at)
        at += 2 * (len(e.face_name) + 1)
    block = Block()
    block.dword(len(entries), 'entry count')
    block.dword(at, 'length of the rest')
    for number, (e, offset) in enumerate(zip(entries, offsets), 1):
        block.lines.append('  // %d: %s' % (number, e.face_name))
        block.qword(offset, 'face name in the pool')
        block.word(0, 'glyph-set code')
        block.word(0, 'glyph-set sub-code')
        block.word(e.metrics_id, 'metrics block')
        block.word(0, 'code page')
        block.word(0, 'vertical writing')
        block.word(0, 'reserved')
        block.hex_dword(e.weight_word, 'weight and pitch')
        block.qword(0, 'substitution record (at run time)')
        block.qword(0, 'metrics (at run time)')
        block.qword(0, 'character adjustments')
        block.dword(0, 'character adjustment count')
        block.hex_dword(e.style_word, 'style')
        block.lines.append('  0x%XL,  // companion entry' % e.companion)
        block.size += 4
        block.dword(e.typeface, 'PCL typeface')
        block.fixed_ascii(e.symbol_set, 8, 'symbol set')
    block.lines.append('  // string pool')
    for e in entries:
        block.wide(e.face_name, 'face name')
    assert block.size == at + 8
    return ['// %s (%d bytes)' % (title, block.size), '%d %d' % (resource_id, type_id), '{'] + block.lines + ['}', '']


VERSION = '''// Version information
1 VERSIONINFO
FILEVERSION 3, 40, 0, 7
PRODUCTVERSION 3, 40, 0, 7
FILEFLAGSMASK VS_FFI_FILEFLAGSMASK
FILEFLAGS 0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_DRV
FILESUBTYPE VFT2_DRV_PRINTER
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "CompanyName", "Valmiro"
      VALUE "FileDescription", "ZKTM resident font data"
      VALUE "FileVersion", "3.40.0.7"
      VALUE "InternalName", "ZKTM_F00"
      VALUE "OriginalFilename", "ZKTM_F00.DLL"
      VALUE "ProductName", "ZKTM printer driver"
      VALUE "ProductVersion", "3.40.0.7"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
'''


def main():
    with open(os.path.join(HERE, 'faces.csv'), newline='') as f:
        faces = [Face(row) for row in csv.DictReader(f)]
    directory = [FontListEntry(f.face, f.metrics_id, f.weight_word, f.style_word, 0, f.typeface, f.symbol_set)
                 for f in faces]
    placeholder = [FontListEntry('Dummy', 0, 0, 0, 0xFFFFFFFF, 99999, 'FFF')]
    lines = [
        '// Resident fonts of the ZKTM printers: the font directory, the second font list and one',
        '// metrics block per face. Written by fontdata/tools/make_font_data.py from faces.csv',
        '// and the free fonts named there: change those and run the script, not this file.',
        '',
        'LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US',
        '',
    ]
    lines += font_list_resource('Font directory', 272, 1, directory)
    lines += font_list_resource('Second font list: a placeholder', 373, 2, placeholder)
    for face in faces:
        lines += metrics_resource(face)
    lines.append(VERSION)
    with open(OUTPUT, 'w') as out:
        out.write('\n'.join(lines))


if __name__ == '__main__':
    main()

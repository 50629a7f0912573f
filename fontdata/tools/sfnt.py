"""Reads the metrics of a TrueType or OpenType font file: just the tables the font data
needs (head, hhea, hmtx, OS/2, post, cmap), with the standard library only."""

import struct


class Font:
    def __init__(self, path):
        with open(path, 'rb') as f:
            self.data = f.read()
        self.path = path
        self.tables = self._directory()
        self._head()
        self._hhea()
        self._hmtx()
        self._os2()
        self._post()
        self.cmaps = self._cmaps()

    def _directory(self):
        count, = struct.unpack_from('>H', self.data, 4)
        tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from('>4sIII', self.data, 12 + 16 * i)
            tables[tag.decode('latin-1')] = (offset, length)
        return tables

    def _table(self, tag):
        offset, length = self.tables[tag]
        return self.data[offset:offset + length]

    def _head(self):
        t = self._table('head')
        self.units_per_em, = struct.unpack_from('>H', t, 18)
        self.x_min, self.y_min, self.x_max, self.y_max = struct.unpack_from('>4h', t, 36)

    def _hhea(self):
        t = self._table('hhea')
        self.ascender, self.descender, self.line_gap = struct.unpack_from('>3h', t, 4)
        self.number_of_hmetrics, = struct.unpack_from('>H', t, 34)

    def _hmtx(self):
        t = self._table('hmtx')
        self.advances = [struct.unpack_from('>H', t, 4 * i)[0] for i in range(self.number_of_hmetrics)]

    def _os2(self):
        t = self._table('OS/2')
        version, self.avg_char_width, self.weight_class = struct.unpack_from('>HhH', t, 0)
        (self.sub_x_size, self.sub_y_size, self.sub_x_offset, self.sub_y_offset,
         self.sup_x_size, self.sup_y_size, self.sup_x_offset, self.sup_y_offset,
         self.strikeout_size, self.strikeout_position) = struct.unpack_from('>10h', t, 10)
        self.panose = t[32:42]
        self.typo_ascender, self.typo_descender, self.typo_line_gap = struct.unpack_from('>3h', t, 68)
        self.win_ascent, self.win_descent = struct.unpack_from('>2H', t, 74)
        if version >= 2 and len(t) >= 90:
            self.x_height, self.cap_height = struct.unpack_from('>2h', t, 86)
        else:
            self.x_height, self.cap_height = 0, 0

    def _post(self):
        t = self._table('post')
        angle, = struct.unpack_from('>i', t, 4)
        self.italic_angle = angle / 65536.0
        self.underline_position, self.underline_thickness = struct.unpack_from('>2h', t, 8)

    def _cmaps(self):
        """{(platform, encoding): {code: glyph}} for the subtables of formats 4 and 12."""
        t = self._table('cmap')
        count, = struct.unpack_from('>H', t, 2)
        maps = {}
        for i in range(count):
            platform, encoding, offset = struct.unpack_from('>HHI', t, 4 + 8 * i)
            fmt, = struct.unpack_from('>H', t, offset)
            if fmt == 4:
                maps[(platform, encoding)] = self._format4(t, offset)
            elif fmt == 12:
                maps[(platform, encoding)] = self._format12(t, offset)
        return maps

    @staticmethod
    def _format4(t, offset):
        segments = struct.unpack_from('>H', t, offset + 6)[0] // 2
        ends = offset + 14
        starts = ends + 2 * segments + 2
        deltas = starts + 2 * segments
        ranges = deltas + 2 * segments
        glyphs = {}
        for s in range(segments):
            end, = struct.unpack_from('>H', t, ends + 2 * s)
            start, = struct.unpack_from('>H', t, starts + 2 * s)
            delta, = struct.unpack_from('>h', t, deltas + 2 * s)
            range_offset, = struct.unpack_from('>H', t, ranges + 2 * s)
            for code in range(start, end + 1):
                if code == 0xFFFF:
                    continue
                if range_offset == 0:
                    glyph = (code + delta) & 0xFFFF
                else:
                    at = ranges + 2 * s + range_offset + 2 * (code - start)
                    glyph, = struct.unpack_from('>H', t, at)
                    if glyph:
                        glyph = (glyph + delta) & 0xFFFF
                if glyph:
                    glyphs[code] = glyph
        return glyphs

    @staticmethod
    def _format12(t, offset):
        groups, = struct.unpack_from('>I', t, offset + 12)
        glyphs = {}
        for g in range(groups):
            start, end, first = struct.unpack_from('>3I', t, offset + 16 + 12 * g)
            for code in range(start, end + 1):
                glyphs[code] = first + code - start
        return glyphs

    def advance(self, glyph):
        return self.advances[min(glyph, len(self.advances) - 1)]

    def unicode_glyph(self, char):
        for key in ((3, 10), (3, 1), (0, 4), (0, 3)):
            glyph = self.cmaps.get(key, {}).get(char)
            if glyph:
                return glyph
        return None

    def symbol_glyph(self, code):
        """The glyph of a code of the font's own encoding (a symbol font)."""
        glyph = self.cmaps.get((3, 0), {}).get(0xF000 + code)
        if glyph:
            return glyph
        return self.cmaps.get((1, 0), {}).get(code)

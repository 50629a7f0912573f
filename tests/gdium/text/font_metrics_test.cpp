// Widths and metrics of the device fonts: the width table, double-byte codes, advances,
// glyph metrics and extents at a known size, and the hooks' answers.
#include <cmath>

#include "device_font_fixture.h"
#include "core/hooks.h"

namespace zktest {
namespace {

using FontMetricsTest = DeviceFontTest;

TEST(DoubleByteWidthIndexTest, ShiftJisCodesFoldIntoRowsOf189) {
  struct Case {
    ULONG code;
    ULONG index;
  };
  // Each lead byte gets a row of 189 trail codes, 0x40 to 0xFC, after the 256 single-byte slots.
  // So 0x817F is 256 + (0x7F - 0x40) = 319, and 0x9FFC falls in lead row 0x9F - 0x81 = 30. Rows
  // resume at 31 with lead 0xE0, so 0xFCFC lands in row 31 + 28 = 59. Codes with a bad trail, a
  // gap lead, or more than 16 bits fold to 256.
  const Case cases[] = {
      {0x8140, 256},                       // the first code
      {0x817F, 256 + 0x3F},
      {0x81FC, 256 + 188},                 // the last trail of a lead byte
      {0x8240, 256 + 189},                 // the next lead byte
      {0x9FFC, 256 + 188 + 189 * 30},      // the last code before the gap
      {0xE040, 256 + 189 * 31},            // the first after it
      {0xFCFC, 256 + 188 + 189 * 59},      // the last code
      {0x813F, 256}, {0x81FD, 256}, {0xA040, 256}, {0xFCFD, 256}, {0x10000, 256}, {0xFFFFFFFF, 256},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(DoubleByteWidthIndex(cases[i].code), cases[i].index) << "row " << i << std::hex << " code " << cases[i].code;
}

TEST_F(FontMetricsTest, SingleByteCodesReadTheWidthTable) {
  const FontList& directory = Pdev().fonts.lists.directory;
  const DWORD helvetica = Entry(u"Helvetica");
  const FontMetricsBlock* block = directory.Metrics(helvetica);
  ASSERT_NE(block, nullptr);
  // For each of the 256 single-byte codes, CharWidth returns the face's width-table entry
  // unchanged.
  for (ULONG code = 0; code < 256; ++code)
    EXPECT_EQ(CharWidth(Pdev(), directory, helvetica, code), block->Widths()[code]) << "code " << code;
  // Helvetica's advances (thousandths of the em).
  EXPECT_EQ(CharWidth(Pdev(), directory, helvetica, 'A'), 667);
  EXPECT_EQ(CharWidth(Pdev(), directory, helvetica, 'i'), 222);
  EXPECT_EQ(CharWidth(Pdev(), directory, helvetica, 'W'), 944);
}

TEST_F(FontMetricsTest, DoubleByteCodesInASingleByteFaceStayInsideTheTable) {
  // Codes from 256 index past the 256 widths of a single-byte face: the face's widest
  // advance answers instead.
  const FontList& directory = Pdev().fonts.lists.directory;
  const DWORD courier = Entry(u"Courier");
  const FWORD widest = directory.Metrics(courier)->Ifi().fwdMaxCharInc;
  for (ULONG code : {256ul, 0x8140ul, 0xE040ul, 0xFCFCul, 0xFFFFul, 0xFFFFFFFFul})
    EXPECT_EQ(CharWidth(Pdev(), directory, courier, code), widest) << std::hex << code;
  // Entry Count() is one past the last directory position, and it yields a width of 0.
  EXPECT_EQ(CharWidth(Pdev(), directory, directory.Count(), 'A'), 0) << "no such entry";
}

TEST_F(FontMetricsTest, FixedPitchFacesAdvanceEquallyAndProportionalOnesDiffer) {
  // At 12 points the transform scales by 12 * 600 / 72 / 1000 = 0.1 dots per notional unit, which
  // gives a 100-dot em.
  auto size = PointSize(12);
  std::vector<HGLYPH> glyphs;
  for (HGLYPH code = 32; code < 256; ++code) glyphs.push_back(code);
  // The widths are filled with 0xCCCC so that any width the call leaves unwritten fails the
  // equal-width check.
  std::vector<USHORT> widths(glyphs.size(), 0xCCCC);

  const DWORD courier = Entry(u"Courier");
  ASSERT_TRUE(QueryAdvanceWidths(Pdev(), DeviceFont(courier, size.Get()), courier, glyphs.data(), widths.data(),
                                 static_cast<ULONG>(glyphs.size())));
  for (size_t i = 0; i < widths.size(); ++i) EXPECT_EQ(widths[i], widths[0]) << "code " << glyphs[i];
  EXPECT_EQ(widths[0], 60 * 16) << "600 thousandths of a 100-dot em";

  const DWORD helvetica = Entry(u"Helvetica");
  ASSERT_TRUE(QueryAdvanceWidths(Pdev(), DeviceFont(helvetica, size.Get()), helvetica, glyphs.data(), widths.data(),
                                 static_cast<ULONG>(glyphs.size())));
  // Advances come back in sixteenths of a dot but rounded to whole dots. W's 944 units are 94.4
  // dots, kept as 94 * 16, and i's 222 units give 22 * 16.
  const USHORT i = widths['i' - 32], w = widths['W' - 32];
  EXPECT_LT(i, w);
  for (USHORT width : {i, w}) EXPECT_EQ(width % 16, 0) << "whole dots";
  EXPECT_EQ(w / 16, 94);
  EXPECT_EQ(i / 16, 22);
}

TEST_F(FontMetricsTest, GlyphMetricsComeFromTheWidthAndTheFontBox) {
  auto size = PointSize(12);
  const DWORD helvetica = Entry(u"Helvetica");
  const REALIZEDFONT font = DeviceFont(helvetica, size.Get());
  GLYPHDATA data;
  // Filling with 0xCC makes any field that QueryGlyphMetrics leaves unset show up in the checks.
  std::memset(&data, 0xCC, sizeof data);
  ASSERT_TRUE(QueryGlyphMetrics(Pdev(), font, helvetica, 'A', data));
  EXPECT_EQ(data.hg, HGLYPH{'A'});
  EXPECT_EQ(data.fxA, 0);
  // 'A' is 667 units, which is 66.7 dots at this size. That is rounded to 67 dots and held in 28.4
  // fixed point as 67 * 16. The A-space is 0, so A+B spans the whole advance.
  EXPECT_EQ(data.fxD, 67 * 16);
  EXPECT_EQ(data.fxAB, data.fxD);
  EXPECT_EQ(data.ptqD.x.u.HighPart, data.fxD);
  EXPECT_EQ(data.ptqD.y.QuadPart, 0);
  EXPECT_EQ(data.gdf.pgb, nullptr);
  const RECTL& box = font.ifi->rclFontBox;
  // The ink edges are the font box scaled to sixteenths of a dot, then rounded to the nearest
  // whole dot by adding 8 and clearing the low four bits. For example, a top of 718 units gives
  // 1148.8, rounds to 1149, and 1157 & ~15 = 1152, which is 72 dots. The bottom edge is mirrored
  // to a negative value.
  EXPECT_EQ(data.fxInkTop, (std::lround(box.top * 0.1 * 16) + 8) & ~15);
  EXPECT_EQ(data.fxInkBottom, -((std::lround(-box.bottom * 0.1 * 16) + 8) & ~15));
  // With no transform there is nothing to scale by, so the call fails.
  EXPECT_FALSE(QueryGlyphMetrics(Pdev(), DeviceFont(helvetica, nullptr), helvetica, 'A', data)) << "no transform";
}

TEST_F(FontMetricsTest, MaxExtentsAtTwelvePoints) {
  auto size = PointSize(12);
  struct Case {
    const char16_t* face;
    bool fixedPitch;
  };
  const Case cases[] = {{u"Helvetica", false}, {u"Times", false}, {u"Courier", true}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const DWORD entry = Entry(cases[i].face);
    const REALIZEDFONT font = DeviceFont(entry, size.Get());
    FD_DEVICEMETRICS metrics;
    std::memset(&metrics, 0xCC, sizeof metrics);
    ASSERT_TRUE(QueryMaxExtents(Pdev(), font, metrics)) << "row " << i;
    // The base and side vectors are unit vectors, along +x and -y, for every face.
    EXPECT_FLOAT_EQ(metrics.pteBase.x, 1.0f) << "row " << i;
    EXPECT_FLOAT_EQ(metrics.pteBase.y, 0.0f) << "row " << i;
    EXPECT_FLOAT_EQ(metrics.pteSide.x, 0.0f) << "row " << i;
    EXPECT_FLOAT_EQ(metrics.pteSide.y, -1.0f) << "row " << i;
    const IFIMETRICS& ifi = *font.ifi;
    // lD is the widest advance in whole dots, and the ascender is the box top times 0.1 dots times
    // 16, in 28.4.
    EXPECT_EQ(metrics.lD, std::lround(ifi.fwdMaxCharInc * 0.1)) << "row " << i;
    EXPECT_EQ(metrics.fxMaxAscender, std::lround(ifi.rclFontBox.top * 1.6)) << "row " << i;
    EXPECT_GT(metrics.fxMaxDescender, 0) << "row " << i;
    // The underline offset is the underscore position with its sign flipped, scaled by 0.1 and
    // rounded.
    EXPECT_EQ(metrics.ptlUnderline1.y, std::lround(-ifi.fwdUnderscorePosition * 0.1)) << "row " << i;
    EXPECT_FLOAT_EQ(metrics.fdxQuantized.eXX, 0.1f) << "row " << i;
    if (cases[i].fixedPitch) {
      EXPECT_EQ(metrics.lMinD, 0) << "row " << i;
      // A fixed-pitch face's descender is the rest of the 1000-unit em below the box top, in
      // sixteenths of a dot.
      EXPECT_EQ(metrics.fxMaxDescender, std::lround(1.6 * (1000 - ifi.rclFontBox.top))) << "row " << i;
    } else {
      // 2 points of leading at 12 points, less what the face's own line spacing holds.
      const LONG own = std::lround(0.1 * (ifi.fwdWinAscender + ifi.fwdWinDescender - ifi.fwdUnitsPerEm));
      // For example, an ascender plus descender of 1200 units over a 1000-unit em gives own = 20
      // dots, so lMinD = max(0, 16 - 20) = 0.
      EXPECT_EQ(metrics.lMinD, std::max<LONG>(0, 16 - std::max<LONG>(own, 0))) << "row " << i;
    }
  }
}

TEST_F(FontMetricsTest, QueryFontDataAnswersDeviceFontsOnly) {
  FONTOBJ trueType{};
  trueType.flFontType = FO_TYPE_TRUETYPE;
  trueType.iFace = 1;
  FONTOBJ device{};
  device.flFontType = FO_TYPE_DEVICE;
  device.iFace = Entry(u"Helvetica") + 1;
  FONTOBJ outside = device;
  // Engine faces run from 1 to EngineFontCount, so one past the count lies outside them.
  outside.iFace = EngineFontCount(Pdev()) + 1;
  GLYPHDATA data{};
  BYTE buffer[sizeof(FD_DEVICEMETRICS)];
  struct Case {
    FONTOBJ* font;
    ULONG mode;
    PVOID buffer;
    ULONG size;
    LONG result;
  };
  // The extents query with no buffer returns the size it would fill. A buffer one byte short is
  // refused. TrueType fonts, outline modes and faces outside the list all return -1.
  const Case cases[] = {
      {&trueType, QFD_GLYPHANDBITMAP, nullptr, 0, -1},
      {&outside, QFD_MAXEXTENTS, nullptr, 0, -1},
      {nullptr, QFD_MAXEXTENTS, nullptr, 0, -1},
      {&device, QFD_GLYPHANDOUTLINE, nullptr, 0, -1},
      {&device, QFD_TT_GLYPHANDBITMAP, nullptr, 0, -1},
      {&device, QFD_MAXEXTENTS, nullptr, 0, 124},  // the size
      {&device, QFD_MAXEXTENTS, buffer, sizeof buffer - 1, -1},
      {&device, QFD_GLYPHANDBITMAP, nullptr, 0, 0},  // nothing asked for
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(DrvQueryFontData(Handle(), cases[i].font, cases[i].mode, 'A', nullptr, cases[i].buffer, cases[i].size),
              cases[i].result)
        << "row " << i;
  // A null handle is refused even for a query that the fixture's handle answers.
  EXPECT_EQ(DrvQueryFontData(nullptr, &device, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), -1);
  (void)data;
}

TEST_F(FontMetricsTest, GlyphModeFollowsTheTextSettings) {
  struct Case {
    SHORT overPrint;
    SHORT quality;
    FLONG fontType;
    ULONG mode;
  };
  // Bit 0 of fOverPrint sends all four font types to glyph handles, while a font with no type bits
  // stays on bitmaps. Without that bit, a quality of -4 (DMRES_HIGH) still picks handles for a
  // device font, but -3 does not.
  const Case cases[] = {
      {0, 600, FO_TYPE_TRUETYPE, FO_GLYPHBITS},
      {1, 600, FO_TYPE_TRUETYPE, FO_HGLYPHS},
      {1, 600, FO_TYPE_DEVICE, FO_HGLYPHS},
      {1, 600, FO_TYPE_RASTER, FO_HGLYPHS},
      {1, 600, FO_TYPE_OPENTYPE, FO_HGLYPHS},
      {1, 600, 0, FO_GLYPHBITS},
      {2, 600, FO_TYPE_TRUETYPE, FO_GLYPHBITS},  // bit 0 only
      {0, -4, FO_TYPE_DEVICE, FO_HGLYPHS},
      {0, -3, FO_TYPE_DEVICE, FO_GLYPHBITS},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Pdev().devmode.fOverPrint = cases[i].overPrint;
    Pdev().devmode.dm.dmPrintQuality = cases[i].quality;
    FONTOBJ font{};
    font.flFontType = cases[i].fontType;
    EXPECT_EQ(DrvGetGlyphMode(Handle(), &font), cases[i].mode) << "row " << i;
  }
  // With no PDEV and no font, the answer falls back to glyph bitmaps.
  EXPECT_EQ(DrvGetGlyphMode(nullptr, nullptr), ULONG{FO_GLYPHBITS});
}

TEST_F(FontMetricsTest, AdvanceWidthsTakeTheTwoWidthModesOnly) {
  FONTOBJ device{};
  device.flFontType = FO_TYPE_DEVICE;
  device.iFace = 1;
  HGLYPH glyph = 'A';
  USHORT width = 0xCCCC;
  // Only QAW_GETWIDTHS and QAW_GETEASYWIDTHS are taken. Mode 2 is refused without writing the
  // width, which keeps its 0xCCCC.
  EXPECT_FALSE(DrvQueryAdvanceWidths(Handle(), &device, 2, &glyph, &width, 1));
  EXPECT_EQ(width, 0xCCCC);
  EXPECT_FALSE(DrvQueryAdvanceWidths(nullptr, &device, QAW_GETWIDTHS, &glyph, &width, 1));
}

}  // namespace
}  // namespace zktest

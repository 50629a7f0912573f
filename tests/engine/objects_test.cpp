// The DDI objects the engine builds: clip regions and their enumeration, paths and their
// records, colour translation, transforms, palettes, glyph sets and engine memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "windows.h"
#include "zk/engine.h"

namespace {

// Stored as the last error before a call, so a check that reads ERROR_INVALID_PARAMETER or another
// code afterwards proves the call itself set it.
constexpr DWORD kSentinel = 0xDEADBEEF;

using zk::engine::Clip;
using zk::engine::Path;

// Rectangles become "left,top,right,bottom" strings, so whole lists compare with one EXPECT_EQ and
// a mismatch prints readably.
std::string Text(const RECTL& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Every rectangle CLIPOBJ_bEnum hands out, two at a time.
std::vector<std::string> Enumerate(CLIPOBJ* clip) {
  // The batch mirrors a count followed by rectangles, with room for two, and its size is passed to
  // CLIPOBJ_bEnum, so each call may hand out at most two.
  std::vector<std::string> rects;
  struct {
    ULONG c;
    RECTL arcl[2];
  } batch;
  BOOL more;
  do {
    // Filling with 0xCC before every call makes a count the call never wrote show up as a huge
    // value that EXPECT_LE catches; the i < 2 bound keeps the reads inside arcl even then.
    std::memset(&batch, 0xCC, sizeof(batch));
    // The rectangles of a call are kept even when it returns FALSE, because the last call can
    // still deliver some; the loop stops only after that call.
    more = CLIPOBJ_bEnum(clip, sizeof(batch), reinterpret_cast<ULONG*>(&batch));
    EXPECT_LE(batch.c, 2u);
    for (ULONG i = 0; i < batch.c && i < 2; ++i) rects.push_back(Text(batch.arcl[i]));
  } while (more);
  return rects;
}

// An L-shaped region and a separate square: three bands.
Clip Region() { return Clip(std::vector<RECTL>{{0, 0, 10, 4}, {0, 4, 4, 8}, {6, 6, 8, 8}, {20, 0, 30, 2}}); }

TEST(ClipTest, RectanglesAreBandedAndEnumeratedInEachDirection) {
  // The region splits where the band edges change: 0,0,10,4 breaks at y 2 where 20,0,30,2 ends,
  // and 0,4,4,8 breaks at y 6 where 6,6,8,8 begins. Left directions reverse the order inside each
  // band, up directions reverse the order of the bands, and CD_ANY gives the right-down order
  // here.
  Clip clip = Region();
  const struct {
    ULONG direction;
    std::vector<std::string> rects;
  } rows[] = {
      {CD_RIGHTDOWN, {"0,0,10,2", "20,0,30,2", "0,2,10,4", "0,4,4,6", "0,6,4,8", "6,6,8,8"}},
      {CD_ANY, {"0,0,10,2", "20,0,30,2", "0,2,10,4", "0,4,4,6", "0,6,4,8", "6,6,8,8"}},
      {CD_LEFTDOWN, {"20,0,30,2", "0,0,10,2", "0,2,10,4", "0,4,4,6", "6,6,8,8", "0,6,4,8"}},
      {CD_RIGHTUP, {"0,6,4,8", "6,6,8,8", "0,4,4,6", "0,2,10,4", "0,0,10,2", "20,0,30,2"}},
      {CD_LEFTUP, {"6,6,8,8", "0,6,4,8", "0,4,4,6", "0,2,10,4", "20,0,30,2", "0,0,10,2"}},
  };
  // The drawing rectangle covers the whole region, so the bounds equal it and the clip stays
  // complex.
  CLIPOBJ* object = clip.Prepare(RECTL{0, 0, 30, 8});
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(object->iFComplexity, FC_COMPLEX);
  EXPECT_EQ(object->iMode, TC_RECTANGLES);
  EXPECT_EQ(Text(object->rclBounds), "0,0,30,8");
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Each row restarts the enumeration, so no position carries over from the previous direction;
    // a limit of 0 still reports the count of 6.
    EXPECT_EQ(CLIPOBJ_cEnumStart(object, TRUE, CT_RECTANGLES, rows[i].direction, 0), 6u) << "row " << i;
    EXPECT_EQ(Enumerate(object), rows[i].rects) << "row " << i;
  }
}

TEST(ClipTest, EnumerationKeepsToTheDrawingUnlessAllIsAsked) {
  Clip clip = Region();
  // The drawing rectangle 2,3,7,7 cuts through the region, and the bounds become that rectangle.
  CLIPOBJ* object = clip.Prepare(RECTL{2, 3, 7, 7});
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(Text(object->rclBounds), "2,3,7,7");
  // With bAll FALSE each rectangle is cut to the drawing: 0,2,10,4 becomes 2,3,7,4, 0,4,4,6
  // becomes 2,4,4,6, 0,6,4,8 becomes 2,6,4,7 and 6,6,8,8 becomes 6,6,7,7. The two top rectangles
  // lie above y 3 and drop out, which leaves 4.
  EXPECT_EQ(CLIPOBJ_cEnumStart(object, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0), 4u);
  EXPECT_EQ(Enumerate(object), (std::vector<std::string>{"2,3,7,4", "2,4,4,6", "2,6,4,7", "6,6,7,7"}));
  // Counts above the limit are not given; the enumeration still works.
  EXPECT_EQ(CLIPOBJ_cEnumStart(object, TRUE, CT_RECTANGLES, CD_ANY, 5), 0xFFFFFFFFu);
  // With bAll TRUE all 6 region rectangles come out uncut, even though the limit of 5 hid the
  // count.
  EXPECT_EQ(Enumerate(object).size(), 6u);
  // A limit equal to the count is not exceeded, so the count is given.
  EXPECT_EQ(CLIPOBJ_cEnumStart(object, TRUE, CT_RECTANGLES, CD_ANY, 6), 6u);
}

TEST(ClipTest, ComplexityFollowsWhatTheDrawingMeets) {
  // Each row pairs a clip and a drawing rectangle with the expected complexity and bounds. Clip()
  // and a clip that contains the drawing give DC_TRIVIAL. A clip that cuts the drawing gives
  // DC_RECT with the overlap, for example 5,5,7,9. A drawing that misses the region, has zero
  // width, or meets an empty rectangle list gives a null object.
  const struct {
    Clip clip;
    RECTL draw;
    BYTE complexity;  // 0xFF: the call draws nothing
    const char* bounds;
  } rows[] = {
      {Clip(), {5, 5, 9, 9}, DC_TRIVIAL, "5,5,9,9"},
      {Clip(RECTL{0, 0, 20, 20}), {5, 5, 9, 9}, DC_TRIVIAL, "5,5,9,9"},
      {Clip(RECTL{0, 0, 7, 20}), {5, 5, 9, 9}, DC_RECT, "5,5,7,9"},
      {Region(), {0, 0, 3, 3}, DC_RECT, "0,0,3,3"},
      {Region(), {11, 3, 19, 9}, 0xFF, ""},
      {Clip(RECTL{0, 0, 20, 20}), {5, 5, 5, 9}, 0xFF, ""},
      {Clip(std::vector<RECTL>{}), {5, 5, 9, 9}, 0xFF, ""},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Clip clip = rows[i].clip;
    CLIPOBJ* object = clip.Prepare(rows[i].draw);
    // 0xFF marks the rows where Prepare must return null instead of an object.
    if (rows[i].complexity == 0xFF) {
      EXPECT_EQ(object, nullptr) << "row " << i;
      continue;
    }
    ASSERT_NE(object, nullptr) << "row " << i;
    EXPECT_EQ(object->iDComplexity, rows[i].complexity) << "row " << i;
    EXPECT_EQ(Text(object->rclBounds), rows[i].bounds) << "row " << i;
  }
}

TEST(ClipTest, SmallBuffersAndForeignObjectsAreRefused) {
  Clip clip = Region();
  CLIPOBJ* object = clip.Prepare(RECTL{0, 0, 30, 8});
  CLIPOBJ_cEnumStart(object, TRUE, CT_RECTANGLES, CD_ANY, 0);
  // Sixteen bytes cannot hold the count plus even one RECTL, so CLIPOBJ_bEnum refuses, writes a
  // count of 0 and sets ERROR_INVALID_PARAMETER.
  ULONG small[4];
  std::memset(small, 0xCC, sizeof(small));
  SetLastError(kSentinel);
  EXPECT_FALSE(CLIPOBJ_bEnum(object, sizeof(small), small));
  EXPECT_EQ(small[0], 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(kSentinel);
  // A type other than CT_RECTANGLES is refused with 0xFFFFFFFF and the same error; so is a null
  // object.
  EXPECT_EQ(CLIPOBJ_cEnumStart(object, TRUE, 1, CD_ANY, 0), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(kSentinel);
  EXPECT_EQ(CLIPOBJ_cEnumStart(nullptr, TRUE, CT_RECTANGLES, CD_ANY, 0), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Every record of a path as "flags:points" with points as x,y in whole pixels or fixed.
std::vector<std::string> Records(PATHOBJ* path) {
  // Points are printed as raw FIX values, 16 to the pixel, so pixel 2 appears as 32 in the clip
  // outline test.
  std::vector<std::string> records;
  PATHOBJ_vEnumStart(path);
  PATHDATA data;
  BOOL more;
  do {
    // The enumeration can end with a call that returns no points; the break keeps such an empty
    // record out of the list.
    more = PATHOBJ_bEnum(path, &data);
    if (data.count == 0) break;
    std::string text = std::to_string(data.flags) + ":";
    for (ULONG i = 0; i < data.count; ++i) {
      text += " " + std::to_string(data.pptfx[i].x) + "," + std::to_string(data.pptfx[i].y);
    }
    records.push_back(text);
  } while (more);
  return records;
}

TEST(PathTest, FiguresEnumerateAsRecordsWithTheirFlags) {
  Path path;
  // Coordinates are in FIX units; 16 is one whole pixel.
  const POINTFIX lines[] = {{16, 0}, {16, 16}};
  const POINTFIX curve[] = {{20, 20}, {24, 24}, {32, 32}};
  const POINTFIX tail[] = {{40, 32}};
  path.MoveTo(POINTFIX{0, 0});
  path.PolyLineTo(lines, 2);
  ASSERT_TRUE(path.PolyBezierTo(curve, 3));
  path.PolyLineTo(tail, 1);
  path.CloseFigure();
  // The next figure starts where the closed one did.
  path.PolyLineTo(tail, 1);
  // One point is not a whole cubic segment of three, so the Bézier is refused and the path keeps
  // only the preceding line.
  EXPECT_FALSE(path.PolyBezierTo(tail, 1));

  PATHOBJ* object = path.Get();
  EXPECT_EQ(object->fl, static_cast<FLONG>(PO_BEZIERS));  // 20 and 24 are not whole pixels
  // Five curves: two lines, one Bézier and the line to 40,32 in the first figure, plus the single
  // line of the second; the closing edge adds none.
  EXPECT_EQ(object->cCurves, 5u);
  const std::string begin = std::to_string(PD_BEGINSUBPATH | PD_RESETSTYLE);
  const std::string closed = std::to_string(PD_ENDSUBPATH | PD_CLOSEFIGURE);
  // The first figure comes out as three records, split where the kind of segment changes, and only
  // its last record carries the end and close flags. The second figure is one record that both
  // begins and ends a subpath, without the close flag.
  EXPECT_EQ(Records(object), (std::vector<std::string>{
                                 begin + ": 0,0 16,0 16,16",
                                 std::to_string(PD_BEZIERS) + ": 20,20 24,24 32,32",
                                 closed + ": 40,32",
                                 std::to_string(PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH) + ": 0,0 40,32",
                             }));
  RECTFX bounds;
  PATHOBJ_vGetBounds(object, &bounds);
  EXPECT_EQ(bounds.xRight, 40);
  EXPECT_EQ(bounds.yBottom, 32);

  // The offset lands unscaled in the FIX bounds: left 0 becomes 16 and top 0 becomes -16.
  const Path moved = path.Offset(16, -16);
  EXPECT_EQ(moved.Bounds().xLeft, 16);
  EXPECT_EQ(moved.Bounds().yTop, -16);
}

TEST(PathTest, ClipRegionsComeAsClosedRectanglesAndEnginePathsAreFreed) {
  Clip clip(std::vector<RECTL>{{0, 0, 2, 1}, {4, 0, 5, 1}});
  // Each clip rectangle becomes its own closed four-corner figure in FIX: 0,0,2,1 gives 0,0 32,0
  // 32,16 0,16, and 4,0,5,1 gives corners from 64 to 80. All values are whole pixels, hence
  // PO_ALL_INTEGERS.
  PATHOBJ* outline = CLIPOBJ_ppoGetPath(clip.Prepare(RECTL{0, 0, 5, 1}));
  ASSERT_NE(outline, nullptr);
  const std::string flags = std::to_string(PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH | PD_CLOSEFIGURE);
  EXPECT_EQ(outline->fl, static_cast<FLONG>(PO_ALL_INTEGERS));
  EXPECT_EQ(Records(outline), (std::vector<std::string>{flags + ": 0,0 32,0 32,16 0,16",
                                                        flags + ": 64,0 80,0 80,16 64,16"}));
  // The outline from CLIPOBJ_ppoGetPath is released with EngDeletePath, the same as a path from
  // EngCreatePath.
  EngDeletePath(outline);

  PATHOBJ* built = EngCreatePath();
  ASSERT_NE(built, nullptr);
  POINTFIX points[] = {{16, 16}, {32, 48}};
  EXPECT_TRUE(PATHOBJ_bMoveTo(built, POINTFIX{0, 0}));
  EXPECT_TRUE(PATHOBJ_bPolyLineTo(built, points, 2));
  // Two points are not a whole number of three-point Bézier segments, so the call is refused and
  // nothing is added.
  EXPECT_FALSE(PATHOBJ_bPolyBezierTo(built, points, 2));
  EXPECT_TRUE(PATHOBJ_bCloseFigure(built));
  // Only the two line segments count; the refused Bézier and the close add no curve.
  EXPECT_EQ(built->cCurves, 2u);
  EngDeletePath(built);
}

TEST(XlateTest, ColoursTranslateByTableOrThroughRgb) {
  // Indexed entries and the PAL_BGR and PAL_RGB values disagree on byte order: entry 1 is 0x0000FF
  // and comes out of the BGR translation as 0xFF0000.
  zk::engine::Palette indexed{PAL_INDEXED, {0x000000, 0x0000FF, 0xFFFFFF, 0x00FF00}};
  zk::engine::Palette bgr{PAL_BGR, {}};
  zk::engine::Palette rgb{PAL_RGB, {}};
  zk::engine::Palette bits565{PAL_BITFIELDS, {}, 0xF800, 0x07E0, 0x001F};

  // Each Xlate translates from its first palette to its second; same uses one palette on both
  // sides.
  zk::engine::Xlate toBgr(indexed, bgr), bgrToRgb(bgr, rgb), rgbTo565(rgb, bits565), from565(bits565, rgb),
      toIndexed(rgb, indexed), same(bgr, bgr);
  XLATEOBJ* table = toBgr.Get();
  EXPECT_EQ(table->flXlate, static_cast<FLONG>(XO_TABLE));
  EXPECT_EQ(table->iSrcType, PAL_INDEXED);
  EXPECT_EQ(table->iDstType, PAL_BGR);
  // An indexed source gives a lookup table with one entry per source colour, here 4.
  ASSERT_EQ(table->cEntries, 4u);
  const struct {
    XLATEOBJ* xlate;
    ULONG in;
    ULONG out;
  } rows[] = {
      {table, 1, 0xFF0000},             // red as 0x00RRGGBB
      {table, 3, 0x00FF00},
      {table, 4, 0},                    // past the table
      {bgrToRgb.Get(), 0x123456, 0x563412},
      {rgbTo565.Get(), 0x0000FF, 0xF800},
      {from565.Get(), 0x07E0, 0x00FF00},
      {toIndexed.Get(), 0x0000F0, 1},  // nearest entry
      {same.Get(), 0xABCDEF, 0xABCDEF},
      {nullptr, 0x42, 0x42},
  };
  // bgrToRgb swaps the outer bytes (0x123456 becomes 0x563412); the low byte of an RGB value feeds
  // the 0xF800 field; 0x0000F0 maps to the nearest entry, 0x0000FF at index 1. A null XLATEOBJ and
  // index 4, past the table, give the input value and 0 respectively.
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(XLATEOBJ_iXlate(rows[i].xlate, rows[i].in), rows[i].out) << "row " << i;
  }
  // Identical source and destination palettes give XO_TRIVIAL, and values pass through unchanged.
  EXPECT_EQ(same.Get()->flXlate, static_cast<FLONG>(XO_TRIVIAL));
}

TEST(XlateTest, PalettesAndMasksAreHandedOutWithinTheBuffer) {
  zk::engine::Palette indexed{PAL_INDEXED, {0x000000, 0x0000FF, 0xFFFFFF}};
  zk::engine::Palette bits565{PAL_BITFIELDS, {}, 0xF800, 0x07E0, 0x001F};
  zk::engine::Xlate xlate(indexed, bits565);
  XLATEOBJ* object = xlate.Get();
  ULONG out[4];
  std::memset(out, 0xCC, sizeof(out));
  // A null buffer asks only for the count, 3 entries.
  EXPECT_EQ(XLATEOBJ_cGetPalette(object, XO_SRCPALETTE, 0, nullptr), 3u);
  // Only the two entries asked for are written, so out[2] keeps its 0xCC fill.
  EXPECT_EQ(XLATEOBJ_cGetPalette(object, XO_SRCPALETTE, 2, out), 2u);
  EXPECT_EQ(out[1], 0x0000FFu);
  EXPECT_EQ(out[2], 0xCCCCCCCCu);
  // Bitfield masks come as three values in red, green, blue order.
  EXPECT_EQ(XLATEOBJ_cGetPalette(object, XO_DESTBITFIELDS, 4, out), 3u);
  EXPECT_EQ(out[0], 0xF800u);
  EXPECT_EQ(out[2], 0x001Fu);
  // A bitfields destination has no palette entries, so 0 is returned without error.
  EXPECT_EQ(XLATEOBJ_cGetPalette(object, XO_DESTPALETTE, 4, out), 0u);
  SetLastError(kSentinel);
  // An unknown palette type returns 0 and sets ERROR_INVALID_PARAMETER.
  EXPECT_EQ(XLATEOBJ_cGetPalette(object, XO_SRCBITFIELDS + 9, 4, out), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(TransformTest, KindsAndPointsFollowTheMatrix) {
  const struct {
    XFORML matrix;
    ULONG kind;
  } kinds[] = {
      {{1, 0, 0, 1, 0, 0}, GX_IDENTITY},
      {{1, 0, 0, 1, 5, 0}, GX_OFFSET},
      {{2, 0, 0, 3, 0, 0}, GX_SCALE},
      {{0, 1, -1, 0, 0, 0}, GX_GENERAL},
  };
  // A translation alone gives GX_OFFSET, diagonal factors give GX_SCALE, and any off-diagonal term
  // gives GX_GENERAL. XFORMOBJ_iGetXform copies the matrix back bit for bit.
  for (size_t i = 0; i < std::size(kinds); ++i) {
    zk::engine::Transform transform(kinds[i].matrix);
    XFORML copy{};
    EXPECT_EQ(XFORMOBJ_iGetXform(transform.Get(), &copy), kinds[i].kind) << "row " << i;
    EXPECT_EQ(std::memcmp(&copy, &kinds[i].matrix, sizeof(copy)), 0) << "row " << i;
  }

  // With eM11 2, eM22 0.5 and offsets 10 and -4, point 3,8 maps to x = 3·2 + 10 = 16 and y = 8·0.5
  // - 4 = 0.
  zk::engine::Transform scale(XFORML{2, 0, 0, 0.5f, 10, -4});
  POINTL in[] = {{3, 8}}, out[1];
  ASSERT_TRUE(XFORMOBJ_bApplyXform(scale.Get(), XF_LTOL, 1, in, out));
  EXPECT_EQ(out[0].x, 16);
  EXPECT_EQ(out[0].y, 0);
  // XF_LTOFX gives the same point in FIX units: 16 pixels become 256.
  ASSERT_TRUE(XFORMOBJ_bApplyXform(scale.Get(), XF_LTOFX, 1, in, out));
  EXPECT_EQ(out[0].x, 16 * 16);
  POINTL back[1];
  // The inverse maps FIX 256,0 back through the matrix: x = (16 - 10) / 2 = 3 and y = (0 + 4) /
  // 0.5 = 8.
  ASSERT_TRUE(XFORMOBJ_bApplyXform(scale.Get(), XF_INV_FXTOL, 1, out, back));
  EXPECT_EQ(back[0].x, 3);
  EXPECT_EQ(back[0].y, 8);
  // The determinant 1·4 - 2·2 is 0, so there is no inverse, and the inverse mapping fails with
  // ERROR_INVALID_PARAMETER.
  zk::engine::Transform flat(XFORML{1, 2, 2, 4, 0, 0});
  SetLastError(kSentinel);
  EXPECT_FALSE(XFORMOBJ_bApplyXform(flat.Get(), XF_INV_LTOL, 1, in, out));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(PaletteTest, HandlesKeepTheirColoursAndBadRequestsFail) {
  ULONG colours[] = {0x000000, 0xFFFFFF};
  const HPALETTE palette = EngCreatePalette(PAL_INDEXED, 2, colours, 0, 0, 0);
  ASSERT_NE(palette, nullptr);
  zk::engine::Palette copy;
  // PaletteOf reads the colours of a palette handle back into a Palette value.
  ASSERT_TRUE(zk::engine::PaletteOf(palette, copy));
  EXPECT_EQ(copy.entries, (std::vector<ULONG>{0x000000, 0xFFFFFF}));
  EXPECT_TRUE(EngDeletePalette(palette));
  SetLastError(kSentinel);
  // A handle already deleted is refused with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(EngDeletePalette(palette));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // Refused requests: indexed with 0 or 65537 entries, bitfields with a zero red mask, and the
  // unknown mode 0x40. Each must return null with ERROR_INVALID_PARAMETER.
  const struct {
    ULONG mode;
    ULONG count;
    FLONG red;
  } bad[] = {{PAL_INDEXED, 0, 0}, {PAL_INDEXED, 65537, 0}, {PAL_BITFIELDS, 0, 0}, {0x40, 0, 0}};
  for (size_t i = 0; i < std::size(bad); ++i) {
    SetLastError(kSentinel);
    EXPECT_EQ(EngCreatePalette(bad[i].mode, bad[i].count, nullptr, bad[i].red, 0xFF00, 0xFF), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
  }
}

TEST(GlyphSetTest, CodesMapToTheirCharactersInRuns) {
  // Codes 0x41 to 0x43 of code page 1252 form one run starting at 'A', and each handle is the code
  // itself, so the third is 0x43.
  FD_GLYPHSET* set = EngComputeGlyphSet(1252, 0x41, 3);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->flAccel, static_cast<FLONG>(GS_8BIT_HANDLES));
  EXPECT_EQ(set->cGlyphsSupported, 3u);
  ASSERT_EQ(set->cRuns, 1u);
  const WCRUN& run = set->awcrun[0];
  EXPECT_EQ(run.wcLow, u'A');
  ASSERT_EQ(run.cGlyphs, 3);
  EXPECT_EQ(run.phg[2], 0x43u);
  // cjThis must cover the header plus the three handles the run points to.
  EXPECT_GE(set->cjThis, static_cast<ULONG>(sizeof(FD_GLYPHSET) + 3 * sizeof(HGLYPH)));
  EngFreeMem(set);

  // The whole code page: sorted runs, each glyph a code of the range.
  set = EngComputeGlyphSet(0, 0, 256);
  ASSERT_NE(set, nullptr);
  ULONG glyphs = 0;
  const WCRUN* runs = set->awcrun;
  // Runs must be sorted without overlap: each starts past the last character of the run before,
  // wcLow + cGlyphs - 1.
  for (ULONG i = 0; i < set->cRuns; ++i) {
    if (i > 0) {
      EXPECT_GT(runs[i].wcLow, runs[i - 1].wcLow + runs[i - 1].cGlyphs - 1) << "run " << i;
    }
    for (USHORT g = 0; g < runs[i].cGlyphs; ++g) EXPECT_LT(runs[i].phg[g], 256u);
    glyphs += runs[i].cGlyphs;
  }
  // The run lengths add up to cGlyphsSupported, and more than 200 of the 256 codes must map.
  EXPECT_EQ(glyphs, set->cGlyphsSupported);
  EXPECT_GT(glyphs, 200u);
  EngFreeMem(set);

  // Refused ranges: a count of 0, a first code of -1, and 0xFFFF with a count of 2, which ends
  // past 0xFFFF.
  for (auto [first, count] : {std::pair{0, 0}, std::pair{-1, 2}, std::pair{0xFFFF, 2}}) {
    SetLastError(kSentinel);
    EXPECT_EQ(EngComputeGlyphSet(0, first, count), nullptr) << first << " " << count;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(MemoryTest, ZeroedBlocksAndInjectedFailures) {
  // FL_ZERO_MEMORY must give 64 zero bytes; EngFreeMem then also accepts a null pointer.
  auto* block = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, 64, 0x6B7A7465));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::vector<BYTE>(block, block + 64), std::vector<BYTE>(64, 0));
  EngFreeMem(block);
  EngFreeMem(nullptr);
  // A countdown of 1 makes the next allocation return null. It is set back to 0 each time, so the
  // injected failure does not reach later allocations.
  zk::SetAllocationFailureCountdown(1);
  EXPECT_EQ(EngAllocMem(0, 16, 0), nullptr);
  zk::SetAllocationFailureCountdown(0);
  // A bitmap the engine allocates fails the same way.
  zk::SetAllocationFailureCountdown(1);
  SetLastError(kSentinel);
  // The failed allocation inside EngCreateBitmap makes it return null with
  // ERROR_NOT_ENOUGH_MEMORY.
  EXPECT_EQ(EngCreateBitmap(SIZEL{8, 8}, 0, BMF_8BPP, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  zk::SetAllocationFailureCountdown(0);
}

}  // namespace

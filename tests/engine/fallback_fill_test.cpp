// The engine's fills and strokes on its own bitmaps: EngPaint, EngFillPath in both fill
// modes, EngStrokePath (cosmetic, geometric, styled), EngStrokeAndFillPath, EngLineTo and
// the rectangles of EngTextOut, on 1, 8 and 24-bit bitmaps with pictures drawn by hand.
#include <gtest/gtest.h>

#include <functional>

#include "engine/fallback_test_support.h"

namespace {

using Picture = std::vector<std::string>;
using zk::engine::Brush;
using zktest::kCopyPen;
using zktest::kFallbackSentinel;
using zktest::Polygons;
using zktest::TestBitmap;

// A value to draw in each format, never zero (the bitmaps start at zero).
struct Format {
  ULONG format;
  ULONG value;
};
// Each value fills its whole pixel; the 24-bit one has three different bytes, so the picture
// matches only when the engine stores them in the low-byte-first order that At reads.
constexpr Format kFormats[] = {{BMF_1BPP, 1}, {BMF_8BPP, 0x42}, {BMF_24BPP, 0x123456}};

// Starts from a zeroed LINEATTRS and sets only the flags, so without LA_GEOMETRIC the stroke is
// cosmetic, and with cstyle 0 it has no style array.
LINEATTRS Cosmetic(FLONG flags = 0) {
  LINEATTRS line{};
  line.fl = flags;
  return line;
}

// A geometric pen whose width is the float in elWidth.e; the join defaults to miter and the miter
// limit is fixed at 10 for every row that uses it.
LINEATTRS Geometric(FLOAT width, ULONG cap, ULONG join = JOIN_MITER) {
  LINEATTRS line{};
  line.fl = LA_GEOMETRIC;
  line.elWidth.e = width;
  line.iEndCap = cap;
  line.iJoin = join;
  line.eMiterLimit = 10;
  return line;
}

// Pictures read with pixel centres on whole coordinates: a rectangle or square edge at x=2 takes
// column 2, and an edge at x=6 leaves column 6 out.
TEST(FallbackFillTest, PaintAndFillDrawTheirAreaOnEveryFormat) {
  for (const Format& f : kFormats) {
    Brush brush = Brush::Solid(f.value, RGB(0, 0, 0));
    TestBitmap painted(8, 4, f.format);
    // Right and bottom are exclusive: {1,1,3,3} covers x 1..2 and y 1..2, and {5,0,6,4} covers
    // column 5 in rows 0..3, which is exactly the picture below.
    zk::engine::Clip clip(std::vector<RECTL>{{1, 1, 3, 3}, {5, 0, 6, 4}});
    // Read before the paint, so the check below fails if drawing does not change the surface's
    // iUniq.
    const ULONG uniq = painted.Get()->iUniq;
    ASSERT_TRUE(EngPaint(painted.Get(), clip.Prepare(painted.All()), brush.Prepare(painted.Get()), nullptr, kCopyPen))
        << f.format;
    EXPECT_NE(painted.Get()->iUniq, uniq);
    EXPECT_EQ(painted.Picture(f.value), (Picture{".....#..", ".##..#..", ".##..#..", ".....#.."})) << f.format;

    // Pixel centres inside, left and top edges in, right and bottom edges out.
    TestBitmap filled(8, 5, f.format);
    // Worked size: x from 2 to 6 and y from 1 to 4 give columns 2..5 and rows 1..3, a block 4 wide
    // and 3 high.
    zk::engine::Path square = Polygons({{{2, 1}, {6, 1}, {6, 4}, {2, 4}}});
    ASSERT_TRUE(EngFillPath(filled.Get(), square.Get(), nullptr, brush.Prepare(filled.Get()), nullptr, kCopyPen,
                            FP_ALTERNATEMODE))
        << f.format;
    EXPECT_EQ(filled.Picture(f.value), (Picture{"........", "..####..", "..####..", "..####..", "........"}))
        << f.format;
  }
}

// The two 4x4 squares overlap in the 2x2 block at x 2..3, y 2..3; both are listed in the same
// turning direction, so that block has a winding count of 2.
TEST(FallbackFillTest, FillModesDecideOverlapsAndBeziersFollowTheirPoints) {
  const struct {
    FLONG mode;
    Picture picture;
  } rows[] = {
      {FP_ALTERNATEMODE, {"####....", "####....", "##..##..", "##..##..", "..####..", "..####..", "........"}},
      {FP_WINDINGMODE, {"####....", "####....", "######..", "######..", "..####..", "..####..", "........"}},
  };
  // Alternate mode leaves the even-count overlap empty and winding mode fills it, as the two
  // pictures show.
  for (size_t i = 0; i < std::size(rows); ++i) {
    TestBitmap bits(8, 7, BMF_8BPP);
    Brush brush = Brush::Solid(1, RGB(0, 0, 0));
    zk::engine::Path squares = Polygons({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}});
    ASSERT_TRUE(
        EngFillPath(bits.Get(), squares.Get(), nullptr, brush.Prepare(bits.Get()), nullptr, kCopyPen, rows[i].mode))
        << "row " << i;
    EXPECT_EQ(bits.Picture(1), rows[i].picture) << "row " << i;
  }

  // One side of a square as a Bezier whose control points lie on it.
  TestBitmap bits(8, 8, BMF_8BPP);
  Brush brush = Brush::Solid(1, RGB(0, 0, 0));
  zk::engine::Path path;
  // The figure runs (1,1) to (7,1), then down x=7 by a Bezier to (7,7), then to (1,7) and closes;
  // with the fill rule that is columns 1..6, rows 1..6.
  path.MoveTo(POINTFIX{LTOFX(1), LTOFX(1)});
  const POINTFIX right{LTOFX(7), LTOFX(1)};
  path.PolyLineTo(&right, 1);
  // Two control points then the end point; all three lie on x=7, so a curve that left that line
  // would put pixels in column 7 or cut into column 6.
  const POINTFIX curve[3] = {{LTOFX(7), LTOFX(3)}, {LTOFX(7), LTOFX(5)}, {LTOFX(7), LTOFX(7)}};
  ASSERT_TRUE(path.PolyBezierTo(curve, 3));
  const POINTFIX bottom{LTOFX(1), LTOFX(7)};
  path.PolyLineTo(&bottom, 1);
  path.CloseFigure();
  ASSERT_TRUE(
      EngFillPath(bits.Get(), path.Get(), nullptr, brush.Prepare(bits.Get()), nullptr, kCopyPen, FP_ALTERNATEMODE));
  EXPECT_EQ(bits.Picture(1),
            (Picture{"........", ".######.", ".######.", ".######.", ".######.", ".######.", ".######.", "........"}));
}

// Pattern colours pass through toIndexed into indexes of the target palette: the pixel 0xFF0000
// ends up as index 1, whose entry 0x0000FF is red in the 0x00BBGGRR form, and 0x0000FF ends up as
// index 2.
TEST(FallbackFillTest, BrushesAndMixesComeThroughTheirObjects) {
  // A 24-bit pattern of red and blue on an indexed bitmap, tiled from the brush origin.
  TestBitmap pattern(2, 1, BMF_24BPP);
  pattern.Set(0, 0, 0xFF0000);
  pattern.Set(1, 0, 0x0000FF);
  zk::engine::Xlate toIndexed(zktest::DirectPalette(PAL_BGR), zktest::IndexedPalette({0x000000, 0x0000FF, 0xFF0000}));
  Brush brush = *Brush::Pattern(pattern.Handle(), toIndexed);
  // Origin 0 puts pattern column 0 at x=0, giving index 1 at x 0 and 2; origin 1 shifts it one
  // pixel right, so x=0 takes pattern column 1 (index 2).
  for (LONG originX : {0, 1}) {
    TestBitmap bits(4, 1, BMF_8BPP);
    POINTL origin{originX, 0};
    // A null clip paints all four pixels; every one ends as index 1 or 2.
    ASSERT_TRUE(EngPaint(bits.Get(), nullptr, brush.Prepare(bits.Get()), &origin, kCopyPen)) << originX;
    EXPECT_EQ(bits.Picture(1), Picture{originX == 0 ? "#.#." : ".#.#"}) << originX;
    EXPECT_EQ(bits.Picture(2), Picture{originX == 0 ? ".#.#" : "#.#."}) << originX;
  }

  // Mixes that read the destination; R2_NOT needs no brush at all.
  TestBitmap bits(2, 1, BMF_8BPP);
  // 0x0F in both pixels; R2_NOT turns each into 0xF0.
  bits.Fill(0x0F);
  // A bare R2_NOT, not a two-byte mix like kCopyPen, and a null brush are accepted because this
  // mix reads only the destination.
  ASSERT_TRUE(EngPaint(bits.Get(), nullptr, nullptr, nullptr, R2_NOT));
  EXPECT_EQ(bits.At(0, 0), 0xF0u);
  Brush solid = Brush::Solid(0x3C, RGB(0, 0, 0));
  // The XOR reads the 0xF0 left by R2_NOT: 0xF0 ^ 0x3C is 0xCC.
  ASSERT_TRUE(EngPaint(bits.Get(), nullptr, solid.Prepare(bits.Get()), nullptr, R2_XORPEN));
  EXPECT_EQ(bits.At(1, 0), static_cast<ULONG>(0xF0 ^ 0x3C));
}

// Every row is drawn on all three formats and must give the same picture each time.
TEST(FallbackFillTest, StrokesAreCosmeticOrGeometric) {
  // Scales both axes by 2 with no offset.
  zk::engine::Transform twice(XFORML{2, 0, 0, 2, 0, 0});
  const struct {
    const char* what;
    LINEATTRS line;
    XFORMOBJ* transform;
    std::vector<std::vector<POINTL>> figures;
    bool closed;
    Picture picture;
  } rows[] = {
      {"cosmetic, last pixel left out",
       Cosmetic(),
       nullptr,
       {{{1, 1}, {5, 1}}},
       false,
       {"..........", ".####.....", "..........", "..........", "..........", "..........", ".........."}},
      {"cosmetic closed figure",
       Cosmetic(),
       nullptr,
       {{{1, 1}, {5, 1}, {5, 3}, {1, 3}}},
       true,
       {"..........", ".#####....", ".#...#....", ".#####....", "..........", "..........", ".........."}},
      {"cosmetic alternate",
       Cosmetic(LA_ALTERNATE),
       nullptr,
       {{{0, 0}, {8, 0}}},
       false,
       {"#.#.#.#...", "..........", "..........", "..........", "..........", "..........", ".........."}},
      {"geometric flat caps",
       Geometric(3, ENDCAP_BUTT),
       nullptr,
       {{{2, 4}, {8, 4}}},
       false,
       {"..........", "..........", "..........", "..######..", "..######..", "..######..", ".........."}},
      {"geometric square caps",
       Geometric(3, ENDCAP_SQUARE),
       nullptr,
       {{{2, 4}, {8, 4}}},
       false,
       {"..........", "..........", "..........", ".#########", ".#########", ".#########", ".........."}},
      {"geometric width through the transform",
       Geometric(1.5f, ENDCAP_BUTT),
       twice.Get(),
       {{{2, 4}, {8, 4}}},
       false,
       {"..........", "..........", "..........", "..######..", "..######..", "..######..", ".........."}},
  };
  // Cosmetic rows leave out the last pixel of an open line (x=5 of 1..5), and LA_ALTERNATE lights
  // every other pixel, 0, 2, 4, 6. A width of 3 centred on y=4 covers 2.5..5.5, that is rows 3..5.
  // Butt caps keep x 2..7, and square caps add 1.5 at each end, giving columns 1..9. Width 1.5
  // through the doubling transform also yields 3, while the points stay in device pixels, so that
  // picture equals the butt-cap one.
  for (size_t i = 0; i < std::size(rows); ++i) {
    for (const Format& f : kFormats) {
      TestBitmap bits(10, 7, f.format);
      Brush brush = Brush::Solid(f.value, RGB(0, 0, 0));
      zk::engine::Path path = Polygons(rows[i].figures, rows[i].closed);
      // A copy, because EngStrokePath takes a non-const LINEATTRS pointer.
      LINEATTRS line = rows[i].line;
      // The sentinel lets the failure message tell an error set by this call from one left over.
      SetLastError(kFallbackSentinel);
      ASSERT_TRUE(EngStrokePath(bits.Get(), path.Get(), nullptr, rows[i].transform, brush.Prepare(bits.Get()), nullptr,
                                &line, kCopyPen))
          << "row " << i << " " << rows[i].what << " error " << GetLastError();
      EXPECT_EQ(bits.Picture(f.value), rows[i].picture) << "row " << i << " " << rows[i].what << " format " << f.format;
    }
  }
}

// The outline (index 2) covers every border pixel, including column 6 and row 4 of the closed
// figure, and fill index 1 is left only inside it. The fill alone would also take row 1 and column
// 1, so the stroke is drawn over it.
TEST(FallbackFillTest, StrokeAndFillOutlinesTheFillAndLineToDrawsOneLine) {
  TestBitmap bits(8, 6, BMF_8BPP);
  Brush stroke = Brush::Solid(2, RGB(0, 0, 0)), fill = Brush::Solid(1, RGB(0, 0, 0));
  zk::engine::Path rect = Polygons({{{1, 1}, {6, 1}, {6, 4}, {1, 4}}});
  LINEATTRS cosmetic{};
  ASSERT_TRUE(EngStrokeAndFillPath(bits.Get(), rect.Get(), nullptr, nullptr, stroke.Prepare(bits.Get()), &cosmetic,
                                   fill.Prepare(bits.Get()), nullptr, kCopyPen, FP_ALTERNATEMODE));
  EXPECT_EQ(bits.Picture(2), (Picture{"........", ".######.", ".#....#.", ".#....#.", ".######.", "........"}));
  EXPECT_EQ(bits.Picture(1), (Picture{"........", "........", "..####..", "..####..", "........", "........"}));

  for (const Format& f : kFormats) {
    TestBitmap line(4, 4, f.format);
    Brush brush = Brush::Solid(f.value, RGB(0, 0, 0));
    // From (0,0) to (3,3) the diagonal lights three pixels and leaves out its end point; the
    // bounds rectangle is null.
    ASSERT_TRUE(EngLineTo(line.Get(), nullptr, brush.Prepare(line.Get()), 0, 0, 3, 3, nullptr, kCopyPen)) << f.format;
    EXPECT_EQ(line.Picture(f.value), (Picture{"#...", ".#..", "..#.", "...."})) << f.format;
  }
}

// Clip x 0..2: the opaque rectangle x 1..3, rows 0..1 is cut to columns 1..2 with the opaque
// brush, and the extra rectangle on row 3 is cut to columns 0..2 with the foreground brush.
TEST(FallbackFillTest, TextOutPaintsItsRectanglesButNoGlyphsYet) {
  TestBitmap bits(6, 4, BMF_8BPP);
  Brush opaque = Brush::Solid(5, RGB(0, 0, 0)), fore = Brush::Solid(9, RGB(0, 0, 0));
  zk::engine::Clip clip(RECTL{0, 0, 3, 4});
  RECTL opaqueRect{1, 0, 4, 2};
  RECTL extras[] = {{0, 3, 6, 4}, {0, 0, 0, 0}};
  ASSERT_TRUE(EngTextOut(bits.Get(), nullptr, nullptr, clip.Prepare(bits.All()), extras, &opaqueRect,
                         fore.Prepare(bits.Get()), opaque.Prepare(bits.Get()), nullptr, kCopyPen));
  EXPECT_EQ(bits.Picture(5), (Picture{".##...", ".##...", "......", "......"}));
  EXPECT_EQ(bits.Picture(9), (Picture{"......", "......", "......", "###..."}));

  // One glyph makes the call fail with ERROR_CALL_NOT_IMPLEMENTED, and the all-zero picture shows
  // it paints not even the opaque rectangle first.
  STROBJ text{};
  text.cGlyphs = 1;
  TestBitmap untouched(6, 4, BMF_8BPP);
  SetLastError(kFallbackSentinel);
  EXPECT_FALSE(EngTextOut(untouched.Get(), &text, nullptr, nullptr, nullptr, &opaqueRect, fore.Prepare(untouched.Get()),
                          opaque.Prepare(untouched.Get()), nullptr, kCopyPen));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  EXPECT_EQ(untouched.Picture(0), Picture(4, "######"));
}

// Each bad call must return FALSE with ERROR_INVALID_PARAMETER and leave every pixel at 0, even
// the calls whose other arguments would fill the triangle.
TEST(FallbackFillTest, BadFillsFailWithInvalidParameter) {
  TestBitmap bits(4, 4, BMF_8BPP);
  Brush brush = Brush::Solid(1, RGB(0, 0, 0));
  // Prepared once and shared by every lambda below.
  BRUSHOBJ* pbo = brush.Prepare(bits.Get());
  zk::engine::Path path = Polygons({{{0, 0}, {4, 0}, {4, 4}}});
  LINEATTRS negative = Geometric(-1, ENDCAP_ROUND), badCap = Geometric(1, 7);
  // cstyle 2 with both style lengths zero, the "style without length" case.
  FLOAT_LONG noLength[2] = {};
  LINEATTRS emptyStyle{};
  emptyStyle.cstyle = 2;
  emptyStyle.pstyle = noLength;
  SURFOBJ* so = bits.Get();
  PATHOBJ* ppo = path.Get();
  const struct {
    const char* what;
    // std::function lets lambdas that capture by reference share one row type.
    std::function<BOOL()> call;
  } rows[] = {
      {"mix 0", [&] { return EngPaint(so, nullptr, pbo, nullptr, 0); }},
      {"mix 17", [&] { return EngFillPath(so, ppo, nullptr, pbo, nullptr, 17, FP_ALTERNATEMODE); }},
      {"no path", [&] { return EngFillPath(so, nullptr, nullptr, pbo, nullptr, kCopyPen, FP_ALTERNATEMODE); }},
      {"pattern mix without a brush", [&] { return EngFillPath(so, ppo, nullptr, nullptr, nullptr, kCopyPen, 0); }},
      {"negative width", [&] { return EngStrokePath(so, ppo, nullptr, nullptr, pbo, nullptr, &negative, kCopyPen); }},
      {"unknown cap", [&] { return EngStrokePath(so, ppo, nullptr, nullptr, pbo, nullptr, &badCap, kCopyPen); }},
      {"style without length",
       [&] { return EngStrokePath(so, ppo, nullptr, nullptr, pbo, nullptr, &emptyStyle, kCopyPen); }},
      {"no line attributes",
       [&] { return EngStrokeAndFillPath(so, ppo, nullptr, nullptr, pbo, nullptr, pbo, nullptr, kCopyPen, 0); }},
      {"stroke of stroke and fill, before the fill",
       [&] { return EngStrokeAndFillPath(so, ppo, nullptr, nullptr, pbo, &badCap, pbo, nullptr, kCopyPen, 0); }},
      {"no surface", [&] { return EngLineTo(nullptr, nullptr, pbo, 0, 0, 1, 1, nullptr, kCopyPen); }},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kFallbackSentinel);
    EXPECT_FALSE(rows[i].call()) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(bits.Picture(0), Picture(4, "####")) << "row " << i << " " << rows[i].what;
  }
}

}  // namespace

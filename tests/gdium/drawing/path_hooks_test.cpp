// The path hooks of the vector pipeline: what they refuse (nothing written, the engine
// draws it instead), the merge of pens and fills, the order of the HP-GL/2 instructions of
// each kind of path, and whole pages of paths printed through the GDI client.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "gdium/support/printed_job.h"
#include "gdium/vector/vector_fixture.h"
#include "support/golden_stream.h"
#include "vector/hpgl_output.h"
#include "vector/path_hooks.h"
#include "vector/pen_transform.h"
#include "zk/engine.h"

namespace {

using vectortest::VectorTest;
using zkdecode::Item;
using zkdecode::ItemKind;
using zktest::ColourSetting;
using zktest::Find;
using zktest::InOrder;
using zktest::Instructions;
using zktest::Joined;

constexpr MIX kCopyPen = R2_COPYPEN | (R2_COPYPEN << 8);
constexpr ULONG kPatternBrush = 0xFFFFFFFF;
constexpr FLONG kAlternate = FP_ALTERNATEMODE;

POINTFIX Fix(POINTL point) { return POINTFIX{point.x * 16, point.y * 16}; }

// A figure of straight lines through `points`, closed or open.
zk::engine::Path Figure(std::initializer_list<POINTL> points, bool closed) {
  zk::engine::Path path;
  auto point = points.begin();
  path.MoveTo(Fix(*point));
  std::vector<POINTFIX> rest;
  for (++point; point != points.end(); ++point) rest.push_back(Fix(*point));
  path.PolyLineTo(rest.data(), static_cast<ULONG>(rest.size()));
  if (closed) path.CloseFigure();
  return path;
}

// One Bézier curve from `from`.
zk::engine::Path Curve(POINTL from, POINTL c1, POINTL c2, POINTL to) {
  zk::engine::Path path;
  path.MoveTo(Fix(from));
  const POINTFIX points[] = {Fix(c1), Fix(c2), Fix(to)};
  EXPECT_TRUE(path.PolyBezierTo(points, 3));
  return path;
}

// An ellipse in its box as GDI hands it over: four curves, flagged PO_ELLIPSE.
zk::engine::Path EllipseIn(const RECTL& box) {
  const LONG cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  zk::engine::Path path;
  path.MoveTo(Fix({box.right, cy}));
  const POINTFIX curves[] = {Fix({box.right, box.bottom}), Fix({box.right, box.bottom}), Fix({cx, box.bottom}),
                             Fix({box.left, box.bottom}),  Fix({box.left, box.bottom}),  Fix({box.left, cy}),
                             Fix({box.left, box.top}),     Fix({box.left, box.top}),     Fix({cx, box.top}),
                             Fix({box.right, box.top}),    Fix({box.right, box.top}),    Fix({box.right, cy})};
  EXPECT_TRUE(path.PolyBezierTo(curves, 12));
  path.CloseFigure();
  path.Get()->fl |= PO_ELLIPSE;
  return path;
}

LINEATTRS Cosmetic() {
  LINEATTRS line{};
  line.elWidth.l = 1;
  line.eMiterLimit = 10.0F;
  return line;
}
LINEATTRS Geometric(FLOATL width) {
  LINEATTRS line{};
  line.fl = LA_GEOMETRIC;
  line.iJoin = JOIN_ROUND;
  line.iEndCap = ENDCAP_ROUND;
  line.elWidth.e = width;
  line.eMiterLimit = 10.0F;
  return line;
}

XFORML Matrix(FLOATL m11, FLOATL m12, FLOATL m21, FLOATL m22) { return XFORML{m11, m12, m21, m22, 0.0F, 0.0F}; }

size_t Count(const std::vector<std::string>& instructions, const std::string& prefix) {
  size_t count = 0;
  for (const std::string& instruction : instructions) count += instruction.starts_with(prefix) ? 1 : 0;
  return count;
}

// The hooks on a hand-built grey page after the page's HP-GL/2 defaults, with the objects
// the engine would hand them.
class PathHooks : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    ASSERT_TRUE(InitHpgl(Pdev()));
    Take();
  }

 public:
  struct Call {
    zk::engine::Path path = Figure({{100, 100}, {300, 100}, {300, 200}}, false);
    LINEATTRS line = Cosmetic();
    std::vector<RECTL> clip;  // empty: the whole page
    std::optional<XFORML> transform;
    ULONG pen = 0;  // black
    ULONG fill = 0;
    MIX mix = kCopyPen;
    FLONG fillMode = kAlternate;
  };

  // Each hook with the call's objects; the clip is cut to the page.
  BOOL Stroke(Call& call) {
    Objects objects(call);
    return VectorStrokePath(Pdev(), nullptr, call.path.Get(), objects.clip, objects.transform, objects.pen, nullptr,
                            &call.line, call.mix);
  }
  BOOL Fill(Call& call) {
    Objects objects(call);
    return VectorFillPath(Pdev(), nullptr, call.path.Get(), objects.clip, objects.fill, nullptr, call.mix,
                          call.fillMode);
  }
  BOOL StrokeAndFill(Call& call) {
    Objects objects(call);
    return VectorStrokeAndFillPath(Pdev(), nullptr, call.path.Get(), objects.clip, objects.transform, objects.pen,
                                   &call.line, objects.fill, nullptr, call.mix, call.fillMode);
  }

  // The instructions written since the last look; the stream is back in PCL, so that the
  // next look starts where a decoder expects.
  std::vector<std::string> Written() {
    EXPECT_TRUE(SetHpglMode(Pdev(), FALSE));
    return Instructions(Decoded(Take()));
  }

 private:
  // The engine's objects for one call. Brushes are solid; the solid colour 0xFFFFFFFF
  // stands for a pattern brush.
  struct Objects {
    explicit Objects(Call& call)
        : clipRegion(call.clip.empty() ? zk::engine::Clip() : zk::engine::Clip(call.clip)),
          penBrush(zk::engine::Brush::Solid(call.pen, call.pen)),
          fillBrush(zk::engine::Brush::Solid(call.fill, call.fill)),
          xform(call.transform ? zk::engine::Transform(*call.transform) : zk::engine::Transform()) {
      clip = clipRegion.Prepare(RECTL{0, 0, vectortest::kPage.cx, vectortest::kPage.cy});
      pen = penBrush.Prepare(nullptr);
      fill = fillBrush.Prepare(nullptr);
      transform = call.transform ? xform.Get() : nullptr;
    }
    zk::engine::Clip clipRegion;
    zk::engine::Brush penBrush;
    zk::engine::Brush fillBrush;
    zk::engine::Transform xform;
    CLIPOBJ* clip = nullptr;
    BRUSHOBJ* pen = nullptr;
    BRUSHOBJ* fill = nullptr;
    XFORMOBJ* transform = nullptr;
  };
};

const std::vector<RECTL> kTwoRectangles = {{50, 50, 250, 150}, {350, 300, 600, 500}};

TEST(KeepsPenShape, OnlyTransformsThatKeepARoundPenRound) {
  struct Case {
    const char* name;
    XFORML matrix;
    BOOL keeps;
  };
  const Case cases[] = {
      {"identity", Matrix(1, 0, 0, 1), TRUE},
      {"offset", XFORML{1, 0, 0, 1, 30, -40}, TRUE},
      {"enlarged", Matrix(2.5F, 0, 0, 2.5F), TRUE},
      {"reduced", Matrix(0.25F, 0, 0, 0.25F), TRUE},
      {"unequal scaling", Matrix(2, 0, 0, 3), FALSE},
      {"mirrored in x", Matrix(-1, 0, 0, 1), FALSE},
      {"mirrored in y", Matrix(1, 0, 0, -1), FALSE},
      {"turned by 180", Matrix(-1, 0, 0, -1), FALSE},
      {"turned by 90", Matrix(0, 1, -1, 0), FALSE},
      {"turned by 30", Matrix(0.866F, 0.5F, -0.5F, 0.866F), FALSE},
      {"sheared", Matrix(1, 0, 0.5F, 1), FALSE},
      {"collapsed", Matrix(0, 0, 0, 0), FALSE},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    zk::engine::Transform transform(cases[i].matrix);
    EXPECT_EQ(KeepsPenShape(transform.Get()), cases[i].keeps) << "row " << i << ": " << cases[i].name;
  }
  EXPECT_TRUE(KeepsPenShape(nullptr)) << "no transform";
}

// Every refused call answers FALSE before a byte is written; a failed output refuses too;
// suppressed drawing succeeds without output.
TEST_F(PathHooks, CallsThatDrawNothingWriteNothing) {
  using Hook = BOOL (PathHooks::*)(Call&);
  struct Case {
    const char* name;
    Hook hook;
    std::function<void(Call&)> change;
    DWORD flags;
    BOOL result;
  };
  const auto rotated = [](Call& c) { c.transform = Matrix(0, 1, -1, 0); };
  const auto wide = [](Call& c) { c.line = Geometric(5); };
  const auto styledWide = [](Call& c) {
    static FLOAT_LONG dashes[2] = {{.e = 4}, {.e = 2}};
    c.line = Geometric(5);
    c.line.cstyle = 2;
    c.line.pstyle = dashes;
  };
  const Case cases[] = {
      {"stroke: pattern pen", &PathHooks::Stroke, [](Call& c) { c.pen = kPatternBrush; }, 0, FALSE},
      {"stroke: wide pen in a complex clip", &PathHooks::Stroke,
       [&](Call& c) {
         wide(c);
         c.clip = kTwoRectangles;
       },
       0, FALSE},
      {"stroke: styled wide pen", &PathHooks::Stroke, styledWide, 0, FALSE},
      {"stroke: wide pen, turned", &PathHooks::Stroke,
       [&](Call& c) {
         wide(c);
         rotated(c);
       },
       0, FALSE},
      {"stroke: wide pen, mirrored", &PathHooks::Stroke,
       [&](Call& c) {
         wide(c);
         c.transform = Matrix(-1, 0, 0, 1);
       },
       0, FALSE},
      {"stroke: wide pen, sheared", &PathHooks::Stroke,
       [&](Call& c) {
         wide(c);
         c.transform = Matrix(1, 0, 0.5F, 1);
       },
       0, FALSE},
      {"stroke: wide pen, unequal scaling", &PathHooks::Stroke,
       [&](Call& c) {
         wide(c);
         c.transform = Matrix(2, 0, 0, 1);
       },
       0, FALSE},
      {"stroke: curve in a complex clip", &PathHooks::Stroke,
       [](Call& c) {
         c.path = Curve({100, 100}, {150, 50}, {250, 50}, {300, 100});
         c.clip = kTwoRectangles;
       },
       0, FALSE},
      {"stroke: output failed", &PathHooks::Stroke, nullptr, kDocOutputFailed, FALSE},
      {"stroke: suppressed", &PathHooks::Stroke, nullptr, kDocTextSuppressed, TRUE},
      {"fill: XOR inside, destination outside", &PathHooks::Fill,
       [](Call& c) { c.mix = R2_XORPEN | (R2_NOP << 8); }, 0, FALSE},
      {"fill: copy inside, black outside", &PathHooks::Fill, [](Call& c) { c.mix = R2_COPYPEN | (R2_BLACK << 8); }, 0,
       FALSE},
      {"fill: output failed", &PathHooks::Fill, nullptr, kDocOutputFailed, FALSE},
      {"fill: suppressed", &PathHooks::Fill, nullptr, kDocTextSuppressed, TRUE},
      {"stroke and fill: complex clip", &PathHooks::StrokeAndFill, [](Call& c) { c.clip = kTwoRectangles; }, 0,
       FALSE},
      {"stroke and fill: pattern pen", &PathHooks::StrokeAndFill, [](Call& c) { c.pen = kPatternBrush; }, 0, FALSE},
      {"stroke and fill: styled wide pen", &PathHooks::StrokeAndFill, styledWide, 0, FALSE},
      {"stroke and fill: wide pen, turned", &PathHooks::StrokeAndFill,
       [&](Call& c) {
         wide(c);
         rotated(c);
       },
       0, FALSE},
      {"stroke and fill: XOR fill", &PathHooks::StrokeAndFill, [](Call& c) { c.mix = R2_XORPEN | (R2_NOP << 8); }, 0,
       FALSE},
      {"stroke and fill: output failed", &PathHooks::StrokeAndFill, nullptr, kDocOutputFailed, FALSE},
      {"stroke and fill: suppressed", &PathHooks::StrokeAndFill, nullptr, kDocTextSuppressed, TRUE},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& row = cases[i];
    Call call;
    if (row.change) row.change(call);
    Pdev().flags = row.flags;
    EXPECT_EQ((this->*row.hook)(call), row.result) << "row " << i << ": " << row.name;
    EXPECT_EQ(Take(), "") << "row " << i << ": " << row.name;
  }
}

// The same pens in the forms the printer does draw: a one-dot pen under any transform,
// wide pens under the identity or an even scaling.
TEST_F(PathHooks, PensTheTransformKeepsAreDrawn) {
  struct Case {
    const char* name;
    LINEATTRS line;
    std::optional<XFORML> transform;
  };
  const Case cases[] = {
      {"one-dot pen, turned", Cosmetic(), Matrix(0, 1, -1, 0)},
      {"wide pen, no transform", Geometric(5), std::nullopt},
      {"wide pen, offset", Geometric(5), XFORML{1, 0, 0, 1, 10, 10}},
      {"wide pen, enlarged", Geometric(2), Matrix(2, 0, 0, 2)},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ResetGraphicsState(Pdev());
    Call call;
    call.line = cases[i].line;
    call.transform = cases[i].transform;
    EXPECT_TRUE(Stroke(call)) << "row " << i << ": " << cases[i].name;
    EXPECT_TRUE(InOrder(Written(), {"PW*", "PU100,6500", "PE*"})) << "row " << i << ": " << cases[i].name;
  }
}

// The pen's R2 code through the pattern/destination table; overprinting black (fOverPrint
// bit 1) turns a black copy into 0xA8, nothing else.
TEST_F(PathHooks, StrokeMergeFollowsThePenMix) {
  struct Case {
    MIX mix;
    SHORT overprint;
    ULONG pen;
    LONG merge;
  };
  const Case cases[] = {
      {R2_COPYPEN, 0, 0, 0xF0},      {R2_COPYPEN, 2, 0, 0xA8},     {R2_COPYPEN, 1, 0, 0xF0},
      {R2_COPYPEN, 2, 0x0000FF, 0xF0}, {R2_MERGEPEN, 2, 0, 0xFA},  {R2_MASKPEN, 0, 0, 0xA0},
      {R2_WHITE, 0, 0, 0xFF},        {R2_BLACK, 0, 0, 0x00},       {R2_NOP, 0, 0, 0xAA},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ResetGraphicsState(Pdev());
    Pdev().devmode.fOverPrint = cases[i].overprint;
    Call call;
    call.mix = cases[i].mix;
    call.pen = cases[i].pen;
    EXPECT_TRUE(Stroke(call)) << "row " << i;
    const std::vector<std::string> written = Written();
    EXPECT_TRUE(InOrder(written, {"MC1," + std::to_string(cases[i].merge), "PE*"})) << "row " << i;
    EXPECT_EQ(Count(written, "MC"), 1u) << "row " << i;
  }
}

// Equal R2 codes merge as the pen does; the three masked pattern pairs merge with the
// foreground and fill in transparent mode.
TEST_F(PathHooks, FillMergeAndTransparency) {
  struct Case {
    MIX mix;
    SHORT overprint;
    const char* merge;
    bool transparent;
  };
  const Case cases[] = {
      {R2_COPYPEN | (R2_COPYPEN << 8), 0, "MC1,240", false},
      {R2_COPYPEN | (R2_COPYPEN << 8), 2, "MC1,168", false},
      {R2_MASKPEN | (R2_MASKPEN << 8), 0, "MC1,160", false},
      {R2_COPYPEN | (R2_NOP << 8), 2, "MC1,240", true},
      {R2_MASKPEN | (R2_NOP << 8), 0, "MC1,160", true},
      {R2_MERGEPEN | (R2_NOP << 8), 0, "MC1,250", true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ResetGraphicsState(Pdev());
    Pdev().devmode.fOverPrint = cases[i].overprint;
    Call call;
    call.mix = cases[i].mix;
    EXPECT_TRUE(Fill(call)) << "row " << i;
    const std::vector<std::string> written = Written();
    const std::vector<std::string> fill =
        cases[i].transparent ? std::vector<std::string>{"PM2", cases[i].merge, "FT*", "TR", "FP0", "TR0"}
                             : std::vector<std::string>{"PM2", cases[i].merge, "FT*", "FP0"};
    EXPECT_TRUE(InOrder(written, fill)) << "row " << i;
    EXPECT_EQ(Count(written, "TR"), cases[i].transparent ? 2u : 0u) << "row " << i;
  }
}

TEST_F(PathHooks, FillRuleOfThePolygon) {
  for (const auto& [mode, fp] : {std::pair{FLONG{FP_ALTERNATEMODE}, "FP0"}, std::pair{FLONG{FP_WINDINGMODE}, "FP1"}}) {
    ResetGraphicsState(Pdev());
    Call call;
    call.path = Figure({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, true);
    call.fillMode = mode;
    EXPECT_TRUE(Fill(call)) << fp;
    EXPECT_TRUE(InOrder(Written(), {"PU100,6500", "PM0", "PE*", "PM2", "FT*", fp})) << fp;
  }
}

// A dashed line, a solid one, the dashed one again: the pattern goes out once, the line
// type each time it changes.
TEST_F(PathHooks, DashedLineDrawnTwiceSendsItsPatternOnce) {
  FLOAT_LONG dashes[] = {{.l = 6}, {.l = 3}};
  Call dashed;
  dashed.line.cstyle = 2;
  dashed.line.pstyle = dashes;
  dashed.line.fl = LA_STYLED;
  Call solid;
  Call again;
  again.line = dashed.line;
  ASSERT_TRUE(Stroke(dashed));
  ASSERT_TRUE(Stroke(solid));
  ASSERT_TRUE(Stroke(again));
  const std::vector<std::string> written = Written();
  EXPECT_TRUE(InOrder(written, {"UL1,144,72", "LT1,*", "PE*", "LT", "PE*", "LT1,*", "PE*"}));
  EXPECT_EQ(Count(written, "UL"), 1u);
}

TEST_F(PathHooks, CurvesGoOutAsAbsoluteBeziers) {
  Call call;
  call.path = Curve({100, 100}, {150, 50}, {250, 50}, {300, 100});
  EXPECT_TRUE(Stroke(call));
  EXPECT_TRUE(InOrder(Written(), {"PU100,6500", "PD", "BZ150,6550,250,6550,300,6500"}));
}

// The ellipse shortcut scales IP and SC to the box and puts them back before the fill;
// the stroke edges the ellipse's polygon.
TEST_F(PathHooks, EllipsesUseTheCircleOfTheirBox) {
  const std::vector<std::string> ellipse = {"IP*", "SC0,2,0,2", "PU1,1", "PM0", "CI1", "PM2", "IP0,0,1016,1016",
                                            "SC0,600,0,600"};
  Call filled;
  filled.path = EllipseIn({1200, 600, 1800, 1000});
  EXPECT_TRUE(Fill(filled));
  std::vector<std::string> expected = ellipse;
  expected.insert(expected.end(), {"FT*", "FP0"});
  EXPECT_TRUE(InOrder(Written(), expected));

  Call outlined;
  outlined.path = EllipseIn({1200, 600, 1800, 1000});
  EXPECT_TRUE(Stroke(outlined));
  expected = ellipse;
  expected.push_back("EP");
  const std::vector<std::string> written = Written();
  EXPECT_TRUE(InOrder(written, expected));
  // The box in plotter units: (1200, 6600 - 1000) and (1800, 6600 - 600) dots.
  EXPECT_TRUE(InOrder(written, {"IP2032,9482,3048,10160"}));
}

// Under a complex clip a stroke becomes an edge-only polygon edged inside each clip
// rectangle, a fill a polygon filled inside each.
TEST_F(PathHooks, ComplexClipRepeatsPerClipRectangle) {
  Call stroke;
  stroke.clip = kTwoRectangles;
  EXPECT_TRUE(Stroke(stroke));
  std::vector<std::string> written = Written();
  EXPECT_TRUE(InOrder(written, {"PM0", "PE*", "PM2", "IW50,6451,249,6550", "EP", "IW350,6101,599,6300", "EP"}));
  EXPECT_EQ(Count(written, "EP"), 2u);

  Call fill;
  fill.path = Figure({{0, 0}, {700, 0}, {700, 600}}, true);
  fill.clip = kTwoRectangles;
  EXPECT_TRUE(Fill(fill));
  written = Written();
  EXPECT_TRUE(InOrder(written, {"PM2", "FT*", "IW50,6451,249,6550", "FP0", "IW350,6101,599,6300", "FP0"}));
  EXPECT_EQ(Count(written, "FP"), 2u);
}

// A rectangle clip narrows the input window for the call; a call on the whole page opens
// it again.
TEST_F(PathHooks, RectangleClipSetsTheInputWindow) {
  Call clipped;
  clipped.clip = {{50, 50, 250, 150}};
  EXPECT_TRUE(Stroke(clipped));
  EXPECT_TRUE(InOrder(Written(), {"IW50,6451,249,6550", "PE*"}));
  Call page;
  EXPECT_TRUE(Stroke(page));
  EXPECT_TRUE(InOrder(Written(), {"IW0,0,4800,6600", "PE*"}));
}

// The fill, then the outline with the fill's foreground merge, its own pen, and EP.
TEST_F(PathHooks, StrokeAndFillEdgesThePolygonItFilled) {
  Call call;
  call.path = Figure({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, true);
  call.line = Geometric(3);
  call.fill = 0xFFFFFF;
  call.mix = R2_MASKPEN | (R2_MASKPEN << 8);
  EXPECT_TRUE(StrokeAndFill(call));
  EXPECT_TRUE(InOrder(Written(), {"PM0", "PE*", "PM2", "MC1,160", "FT*", "FP0", "LA*", "PW*", "SV", "EP"}));
}

// Whole pages printed through the GDI client.
class PrintedPaths : public zktest::PrintedJobTest {
 protected:
  static void Shapes(HDC dc) {
    MoveToEx(dc, 100, 100, nullptr);
    LineTo(dc, 900, 300);
    const POINT zigzag[] = {{100, 400}, {300, 600}, {500, 400}, {700, 600}};
    Polyline(dc, zigzag, 4);
    const POINT star[] = {{1200, 100}, {1400, 700}, {900, 300}, {1500, 300}, {1000, 700}};
    SetPolyFillMode(dc, ALTERNATE);
    Polygon(dc, star, 5);
    SetPolyFillMode(dc, WINDING);
    const POINT moved[] = {{1700, 100}, {1900, 700}, {1400, 300}, {2000, 300}, {1500, 700}};
    Polygon(dc, moved, 5);
    const POINT curve[] = {{100, 900}, {300, 700}, {600, 1100}, {800, 900}};
    PolyBezier(dc, curve, 4);
    Rectangle(dc, 100, 1200, 700, 1600);
    Ellipse(dc, 900, 1200, 1700, 1700);
  }
  static void ComplexClip(HDC dc) {
    HRGN region = CreateRectRgn(100, 100, 600, 400);
    HRGN second = CreateRectRgn(800, 500, 1400, 900);
    CombineRgn(region, region, second, RGN_OR);
    SelectClipRgn(dc, region);
    // A fill without outline, then a line through both rectangles.
    HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    const POINT triangle[] = {{0, 0}, {1500, 0}, {1500, 1000}};
    Polygon(dc, triangle, 3);
    SelectObject(dc, pen);
    MoveToEx(dc, 0, 250, nullptr);
    LineTo(dc, 1500, 700);
    DeleteObject(second);
    DeleteObject(region);
  }
};

TEST_F(PrintedPaths, ShapesOnAGreyPage) {
  const zktest::PrintedJob job = Print(zktest::kVectorColourModel, ColourSetting(vectortest::kGreyPrint), {Shapes});
  ASSERT_TRUE(job.printed) << job.failure;
  EXPECT_EQ(zkdecode::FirstError(job.items), nullptr);
  const std::vector<std::string> written = Instructions(job.items);
  // Alternate and winding polygons, the curve, the ellipse shortcut, the outline of the
  // rectangle edged after its fill.
  EXPECT_TRUE(InOrder(written, {"FP0", "FP1", "PD", "BZ*", "FP0", "EP", "SC0,2,0,2", "CI1", "FP0", "EP"}));
  EXPECT_TRUE(zktest::MatchesGoldenStream(job.Bytes(), "drawing/paths/shapes_grey"));
}

TEST_F(PrintedPaths, ShapesOnAColourPage) {
  const zktest::PrintedJob job = Print(zktest::kVectorColourModel, ColourSetting(vectortest::kColourPrint), {Shapes});
  ASSERT_TRUE(job.printed) << job.failure;
  EXPECT_EQ(zkdecode::FirstError(job.items), nullptr);
  // The paths draw with the pens of palette 5.
  EXPECT_FALSE(zkdecode::FindEscapes(job.items, "&p", 'S').empty());
  EXPECT_TRUE(InOrder(Instructions(job.items), {"FP0", "FP1", "BZ*", "CI1", "EP"}));
  EXPECT_TRUE(zktest::MatchesGoldenStream(job.Bytes(), "drawing/paths/shapes_colour"));
}

TEST_F(PrintedPaths, ComplexClipFillsAndEdgesPerRectangle) {
  const zktest::PrintedJob job = Print(zktest::kVectorColourModel, ColourSetting(vectortest::kGreyPrint), {ComplexClip});
  ASSERT_TRUE(job.printed) << job.failure;
  EXPECT_EQ(zkdecode::FirstError(job.items), nullptr);
  const std::vector<std::string> written = Instructions(job.items);
  EXPECT_TRUE(InOrder(written, {"PM2", "IW*", "FP0", "IW*", "FP0", "PM2", "IW*", "EP", "IW*", "EP"}));
  EXPECT_TRUE(zktest::MatchesGoldenStream(job.Bytes(), "drawing/paths/complex_clip"));
}

// What the hooks refuse through the whole print path: the engine breaks the call down into
// areas it paints through DrvPaint, which reach the page as rectangle fills.
TEST_F(PrintedPaths, RefusedPathsReachThePageAsPaintedAreas) {
  struct Case {
    const char* name;
    zktest::PageDrawing drawing;
  };
  const Case cases[] = {
      {"wide pen in a complex clip",
       [](HDC dc) {
         HRGN region = CreateRectRgn(100, 100, 600, 400);
         HRGN second = CreateRectRgn(800, 100, 1400, 400);
         CombineRgn(region, region, second, RGN_OR);
         SelectClipRgn(dc, region);
         HPEN pen = CreatePen(PS_SOLID, 12, RGB(0, 0, 0));
         HGDIOBJ old = SelectObject(dc, pen);
         MoveToEx(dc, 0, 250, nullptr);
         LineTo(dc, 1500, 250);
         SelectObject(dc, old);
         DeleteObject(pen);
         DeleteObject(second);
         DeleteObject(region);
       }},
      {"pattern brush larger than one download",
       [](HDC dc) {
         constexpr int kSide = 200;
         const std::vector<BYTE> bits(static_cast<size_t>((kSide + 15) / 16 * 2 * kSide), 0xAA);
         HBITMAP pattern = CreateBitmap(kSide, kSide, 1, 1, bits.data());
         HBRUSH brush = CreatePatternBrush(pattern);
         SelectObject(dc, GetStockObject(NULL_PEN));
         HGDIOBJ old = SelectObject(dc, brush);
         const POINT square[] = {{100, 100}, {700, 100}, {700, 700}, {100, 700}};
         Polygon(dc, square, 4);
         SelectObject(dc, old);
         DeleteObject(brush);
         DeleteObject(pattern);
       }},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const zktest::PrintedJob job = Print(zktest::kVectorColourModel, ColourSetting(vectortest::kGreyPrint), {cases[i].drawing});
    ASSERT_TRUE(job.printed) << "row " << i << ": " << job.failure;
    EXPECT_EQ(zkdecode::FirstError(job.items), nullptr) << "row " << i;
    const std::vector<std::string> written = Instructions(job.items);
    EXPECT_TRUE(std::ranges::none_of(written, [](const std::string& s) { return s.starts_with("FP") || s == "EP"; }))
        << "row " << i << ": " << cases[i].name << " was drawn as a path";
    EXPECT_TRUE(std::ranges::any_of(written, [](const std::string& s) { return s.starts_with("RR"); }))
        << "row " << i << ": " << cases[i].name << " did not reach the page";
  }
}

}  // namespace

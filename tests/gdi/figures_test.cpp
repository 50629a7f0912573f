// Arcs, chords, pies, rounded rectangles and the poly-figure calls: the paths they hand the
// driver (28.4 device coordinates, B marking curves, Z closing), the pixels they leave on
// a bitmap, the current position they move, and the calls they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "gdi/gdi_support.h"

namespace {

using zktest::kSentinel;
using zktest::Lines;

class FiguresTest : public zktest::GdiTest {
 protected:
  // The path of the one call the last drawing made, without the call's name and what
  // follows the path ("M B 640,320 ... Z").
  std::string OnePath() {
    const Lines log = Log();
    if (log.size() != 1) return "calls: " + std::to_string(log.size());
    const size_t from = log[0].find(' '), to = log[0].find(" clip");
    return log[0].substr(from + 1, to - from - 1);
  }
};

// The points of a logged path.
size_t PointsIn(const std::string& path) { return static_cast<size_t>(std::count(path.begin(), path.end(), ',')); }

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The arcs of a circle of radius 20 around (20, 20): the box 0..41 loses its right and
// bottom edges. From the rightmost point (640,320 in 28.4) to the top (320,0).
TEST_F(FiguresTest, ArcsRunInTheArcDirection) {
  const HDC dc = OpenPage();
  EXPECT_EQ(GetArcDirection(dc), AD_COUNTERCLOCKWISE);
  // Counterclockwise: one quarter, upwards; its control points on the tangents.
  ASSERT_TRUE(Arc(dc, 0, 0, 41, 41, 40, 20, 20, 0));
  EXPECT_EQ(OnePath(), "M B 640,320 640,143 497,0 320,0");

  // Clockwise: three quarters, through the bottom and the left.
  EXPECT_EQ(SetArcDirection(dc, AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
  ASSERT_TRUE(Arc(dc, 0, 0, 41, 41, 40, 20, 20, 0));
  const std::string clockwise = OnePath();
  EXPECT_TRUE(StartsWith(clockwise, "M B 640,320 640,497 ")) << clockwise;
  EXPECT_NE(clockwise.find(" 320,640 "), std::string::npos) << clockwise;  // the bottom
  EXPECT_NE(clockwise.find(" 0,320 "), std::string::npos) << clockwise;    // the left
  EXPECT_TRUE(EndsWith(clockwise, " 320,0")) << clockwise;
  EXPECT_EQ(PointsIn(clockwise), 10u) << clockwise;

  // Radial points far out on the rays give the same ends; both on one ray: all round.
  ASSERT_EQ(SetArcDirection(dc, AD_COUNTERCLOCKWISE), AD_CLOCKWISE);
  ASSERT_TRUE(Arc(dc, 0, 0, 41, 41, 400, 20, 20, -300));
  EXPECT_EQ(OnePath(), "M B 640,320 640,143 497,0 320,0");
  ASSERT_TRUE(Arc(dc, 0, 0, 41, 41, 30, 20, 90, 20));
  const std::string full = OnePath();
  EXPECT_EQ(PointsIn(full), 13u) << full;
  EXPECT_TRUE(EndsWith(full, " 640,320")) << full;  // open: an arc is never closed

  // A box without width draws nothing.
  ASSERT_TRUE(Arc(dc, 5, 0, 5, 41, 40, 20, 20, 0));
  EXPECT_EQ(Log(), Lines{});
  Close(dc);
}

TEST_F(FiguresTest, ChordsAndPiesCloseTheirArcs) {
  const HDC dc = OpenPage();
  ASSERT_TRUE(Chord(dc, 0, 0, 41, 41, 40, 20, 20, 0));
  const Lines chord = Log();
  ASSERT_EQ(chord.size(), 1u);
  EXPECT_TRUE(StartsWith(chord[0], "StrokeAndFillPath M B 640,320 640,143 497,0 320,0 Z clip ")) << chord[0];
  EXPECT_NE(chord[0].find(" fill FFFFFF "), std::string::npos) << chord[0];
  EXPECT_NE(chord[0].find(" mode 1"), std::string::npos) << chord[0];  // alternately

  // A pie goes back through the centre (20, 20).
  ASSERT_TRUE(Pie(dc, 0, 0, 41, 41, 40, 20, 20, 0));
  EXPECT_EQ(OnePath(), "M B 640,320 640,143 497,0 320,0 320,320 Z");
  Close(dc);
}

TEST_F(FiguresTest, PieFillsItsSliceOnABitmap) {
  zktest::Canvas canvas(21, 21);
  const HDC dc = canvas.Dc();
  ASSERT_NE(SelectObject(dc, GetStockObject(NULL_PEN)), nullptr);
  ASSERT_NE(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr);
  // The top right quarter of the circle around (10, 10).
  ASSERT_TRUE(Pie(dc, 0, 0, 21, 21, 20, 10, 10, 0));
  const COLORREF black = RGB(0, 0, 0);
  EXPECT_EQ(canvas.At(15, 5), black);
  for (const POINT outside : {POINT{5, 5}, POINT{5, 15}, POINT{15, 15}, POINT{19, 1}}) {
    EXPECT_NE(canvas.At(outside.x, outside.y), black) << outside.x << "," << outside.y;
  }
}

TEST_F(FiguresTest, RoundRectRoundsItsCorners) {
  const HDC dc = OpenPage();
  ASSERT_TRUE(RoundRect(dc, 0, 0, 41, 21, 10, 8));
  const std::string path = OnePath();
  // From the top edge to the right: four edges and four quarter curves, closed.
  EXPECT_TRUE(StartsWith(path, "M 80,0 560,0 B 604,0 ")) << path;
  EXPECT_TRUE(EndsWith(path, " 80,0 Z")) << path;
  EXPECT_EQ(PointsIn(path), 1u + 4u + 4u * 3u) << path;
  // Corners larger than the box are cut to it: the figure is the ellipse's outline.
  ASSERT_TRUE(RoundRect(dc, 0, 0, 41, 21, 100, 100));
  const std::string round = OnePath();
  EXPECT_NE(round.find(" 640,160 "), std::string::npos) << round;  // the rightmost point (40, 10)
  Close(dc);

  zktest::Canvas canvas(20, 20);
  ASSERT_NE(SelectObject(canvas.Dc(), GetStockObject(NULL_PEN)), nullptr);
  ASSERT_NE(SelectObject(canvas.Dc(), GetStockObject(BLACK_BRUSH)), nullptr);
  ASSERT_TRUE(RoundRect(canvas.Dc(), 0, 0, 21, 21, 10, 10));
  const COLORREF black = RGB(0, 0, 0);
  for (const POINT corner : {POINT{0, 0}, POINT{19, 0}, POINT{0, 19}, POINT{19, 19}}) {
    EXPECT_NE(canvas.At(corner.x, corner.y), black) << corner.x << "," << corner.y;
  }
  for (const POINT inside : {POINT{10, 0}, POINT{0, 10}, POINT{10, 10}, POINT{19, 10}, POINT{2, 2}}) {
    EXPECT_EQ(canvas.At(inside.x, inside.y), black) << inside.x << "," << inside.y;
  }
}

// The calls that go on from the current position draw from it and move it.
TEST_F(FiguresTest, ContinuingCallsMoveTheCurrentPosition) {
  const POINT line[] = {{10, 0}, {10, 10}};
  const POINT curve[] = {{1, 1}, {2, 2}, {3, 0}};
  const POINT drawn[] = {{4, 4}, {6, 6}};
  const BYTE types[] = {PT_MOVETO, PT_LINETO};
  const struct {
    const char* name;
    BOOL (*call)(HDC, const POINT*, const POINT*, const POINT*, const BYTE*);
    const char* path;  // from (0, 0)
    POINT position;
  } rows[] = {
      {"PolylineTo", [](HDC d, const POINT* l, const POINT*, const POINT*, const BYTE*) { return PolylineTo(d, l, 2); },
       "M 0,0 160,0 160,160", {10, 10}},
      {"PolyBezierTo", [](HDC d, const POINT*, const POINT* c, const POINT*, const BYTE*) { return PolyBezierTo(d, c, 3); },
       "M B 0,0 16,16 32,32 48,0", {3, 0}},
      {"PolyDraw", [](HDC d, const POINT*, const POINT*, const POINT* p, const BYTE* t) { return PolyDraw(d, p, t, 2); },
       "M 64,64 96,96", {6, 6}},
      // A line to the arc's start, then the arc: a quarter from the right of the circle
      // around (20, 20) to its top.
      {"ArcTo", [](HDC d, const POINT*, const POINT*, const POINT*, const BYTE*) { return ArcTo(d, 0, 0, 41, 41, 40, 20, 20, 0); },
       "M 0,0 640,320 B 640,143 497,0 320,0", {20, 0}},
      // 90 degrees counterclockwise from the x axis around (20, 20), radius 10.
      {"AngleArc", [](HDC d, const POINT*, const POINT*, const POINT*, const BYTE*) { return AngleArc(d, 20, 20, 10, 0.0F, 90.0F); },
       "M 0,0 480,320 B 480,232 408,160 320,160", {20, 10}},
  };
  const HDC dc = OpenPage();
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_TRUE(MoveToEx(dc, 0, 0, nullptr)) << "row " << i;
    ASSERT_TRUE(rows[i].call(dc, line, curve, drawn, types)) << rows[i].name;
    EXPECT_EQ(OnePath(), rows[i].path) << rows[i].name;
    POINT position{-1, -1};
    ASSERT_TRUE(GetCurrentPositionEx(dc, &position)) << rows[i].name;
    EXPECT_EQ(position.x, rows[i].position.x) << rows[i].name;
    EXPECT_EQ(position.y, rows[i].position.y) << rows[i].name;
  }
  Close(dc);
}

TEST_F(FiguresTest, PolyFiguresAreOnePathOfSeveralFigures) {
  const HDC dc = OpenPage();
  const POINT points[] = {{0, 0}, {10, 0}, {10, 10}, {20, 20}, {30, 20}, {30, 30}};
  const INT sizes[] = {3, 3};
  ASSERT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
  ASSERT_TRUE(PolyPolygon(dc, points, sizes, 2));
  const Lines polygons = Log();
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_TRUE(StartsWith(polygons[0], "StrokeAndFillPath M 0,0 160,0 160,160 Z M 320,320 480,320 480,480 Z clip "))
      << polygons[0];
  EXPECT_NE(polygons[0].find(" mode 2"), std::string::npos) << polygons[0];  // by the polygon fill mode

  const DWORD lengths[] = {2, 4};
  ASSERT_TRUE(PolyPolyline(dc, points, lengths, 2));
  EXPECT_EQ(OnePath(), "M 0,0 160,0 M 160,160 320,320 480,320 480,480");

  // PolyDraw: a figure closed by its line, a curve, and a move that starts another.
  const POINT drawn[] = {{10, 0}, {10, 10}, {1, 1}, {2, 2}, {3, 3}, {5, 5}, {6, 5}};
  const BYTE types[] = {PT_LINETO, PT_LINETO | PT_CLOSEFIGURE, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO, PT_MOVETO, PT_LINETO};
  ASSERT_TRUE(MoveToEx(dc, 0, 0, nullptr));
  ASSERT_TRUE(PolyDraw(dc, drawn, types, 7));
  EXPECT_EQ(OnePath(), "M 0,0 160,0 160,160 Z M B 160,160 16,16 32,32 48,48 M 80,80 96,80");
  Close(dc);
}

TEST_F(FiguresTest, BadFiguresFailWithoutDrawing) {
  const POINT points[4] = {};
  const INT oneShort[] = {2, 1};
  const DWORD lengths[] = {1};
  static const BYTE twoCurves[] = {PT_BEZIERTO, PT_BEZIERTO};
  static const BYTE closedMove[] = {PT_MOVETO | PT_CLOSEFIGURE};
  static const BYTE unknown[] = {0x10};
  static const BYTE earlyClose[] = {PT_BEZIERTO | PT_CLOSEFIGURE, PT_BEZIERTO, PT_BEZIERTO};
  const struct {
    const char* name;
    BOOL (*call)(HDC, const POINT*, const INT*, const DWORD*);
    DWORD error;
  } rows[] = {
      {"PolyPolygon with a figure of one point",
       [](HDC d, const POINT* p, const INT* s, const DWORD*) { return PolyPolygon(d, p, s, 2); },
       ERROR_INVALID_PARAMETER},
      {"PolyPolygon of no figures",
       [](HDC d, const POINT* p, const INT* s, const DWORD*) { return PolyPolygon(d, p, s, 0); },
       ERROR_INVALID_PARAMETER},
      {"PolyPolyline with a figure of one point",
       [](HDC d, const POINT* p, const INT*, const DWORD* l) { return PolyPolyline(d, p, l, 1); },
       ERROR_INVALID_PARAMETER},
      {"PolyDraw with two curve points",
       [](HDC d, const POINT* p, const INT*, const DWORD*) { return PolyDraw(d, p, twoCurves, 2); },
       ERROR_INVALID_PARAMETER},
      {"PolyDraw closing a move",
       [](HDC d, const POINT* p, const INT*, const DWORD*) { return PolyDraw(d, p, closedMove, 1); },
       ERROR_INVALID_PARAMETER},
      {"PolyDraw of an unknown type",
       [](HDC d, const POINT* p, const INT*, const DWORD*) { return PolyDraw(d, p, unknown, 1); },
       ERROR_INVALID_PARAMETER},
      {"PolyDraw closing a curve before its end",
       [](HDC d, const POINT* p, const INT*, const DWORD*) { return PolyDraw(d, p, earlyClose, 3); },
       ERROR_INVALID_PARAMETER},
      {"PolylineTo without points",
       [](HDC d, const POINT*, const INT*, const DWORD*) { return PolylineTo(d, nullptr, 2); },
       ERROR_INVALID_PARAMETER},
      {"Arc beyond 27 bits",
       [](HDC d, const POINT*, const INT*, const DWORD*) { return Arc(d, 0, 0, 1 << 27, 9, 0, 0, 1, 1); },
       ERROR_INVALID_PARAMETER},
      {"AngleArc of a sweep that is no number",
       [](HDC d, const POINT*, const INT*, const DWORD*) { return AngleArc(d, 5, 5, 3, 0.0F, NAN); },
       ERROR_INVALID_PARAMETER},
      {"AngleArc with a radius beyond 27 bits",
       [](HDC d, const POINT*, const INT*, const DWORD*) { return AngleArc(d, 5, 5, 1U << 28, 0.0F, 9.0F); },
       ERROR_INVALID_PARAMETER},
      {"SetArcDirection of no direction",
       [](HDC d, const POINT*, const INT*, const DWORD*) { return SetArcDirection(d, 3); },
       ERROR_INVALID_PARAMETER},
      {"Pie on no context",
       [](HDC, const POINT*, const INT*, const DWORD*) {
         return Pie(reinterpret_cast<HDC>(0x1234), 0, 0, 9, 9, 0, 0, 1, 1);
       },
       ERROR_INVALID_HANDLE},
  };
  const HDC dc = OpenPage();
  ASSERT_TRUE(MoveToEx(dc, 7, 8, nullptr));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_FALSE(rows[i].call(dc, points, oneShort, lengths)) << rows[i].name;
    EXPECT_EQ(GetLastError(), rows[i].error) << rows[i].name;
  }
  EXPECT_EQ(Log(), Lines{});
  POINT position{};
  ASSERT_TRUE(GetCurrentPositionEx(dc, &position));
  EXPECT_EQ(position.x, 7);
  EXPECT_EQ(position.y, 8);
  EXPECT_EQ(GetArcDirection(dc), AD_COUNTERCLOCKWISE);
  Close(dc);
}

// Under a world transform that turns by 90 degrees a rectangle is the polygon of its
// corners, each turned; a scaled mapping scales an ellipse's box and keeps its flag.
TEST_F(FiguresTest, FiguresGoThroughTheTransform) {
  const HDC dc = OpenPage();
  ASSERT_NE(SelectObject(dc, GetStockObject(NULL_PEN)), nullptr);
  ASSERT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  // x' = -y + 50, y' = x: a quarter turn.
  const XFORM turn{0, 1, -1, 0, 50, 0};
  ASSERT_TRUE(SetWorldTransform(dc, &turn));
  ASSERT_TRUE(Rectangle(dc, 10, 20, 30, 25));
  // Corners (10,20) (30,20) (30,25) (10,25), inclusive in the advanced mode.
  EXPECT_EQ(OnePath(), "M 480,160 480,480 400,480 400,160 Z");

  ASSERT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
  ASSERT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
  ASSERT_NE(SetMapMode(dc, MM_ANISOTROPIC), 0);
  ASSERT_TRUE(SetWindowExtEx(dc, 1, 1, nullptr));
  ASSERT_TRUE(SetViewportExtEx(dc, 2, 3, nullptr));
  ASSERT_TRUE(Ellipse(dc, 0, 0, 20, 10));
  const Lines log = Log();
  ASSERT_EQ(log.size(), 1u);
  // The box (0,0)-(40,30) less its right and bottom edges: the rightmost point (39, 14.5).
  EXPECT_TRUE(StartsWith(log[0], "FillPath M B 624,232 ")) << log[0];
  EXPECT_TRUE(EndsWith(log[0], " ellipse")) << log[0];
  Close(dc);
}

}  // namespace

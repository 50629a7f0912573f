// Paths: figures recorded between BeginPath and EndPath instead of drawn, then stroked,
// filled, flattened, widened, made the clip region or a region, or read back with
// GetPath; the calls refused without a closed path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "gdi/gdi_support.h"

namespace {

using zktest::kSentinel;
using zktest::Lines;

class PathsTest : public zktest::GdiTest {};

struct PathPoints {
  std::vector<POINT> points;
  std::vector<BYTE> types;
};

// The context's path as GetPath gives it.
PathPoints ReadPath(HDC dc) {
  const int count = GetPath(dc, nullptr, nullptr, 0);
  if (count <= 0) return {};
  PathPoints path{std::vector<POINT>(static_cast<size_t>(count)), std::vector<BYTE>(static_cast<size_t>(count))};
  EXPECT_EQ(GetPath(dc, path.points.data(), path.types.data(), count), count);
  return path;
}

std::string Text(const PathPoints& path) {
  std::string text;
  for (size_t i = 0; i < path.points.size(); ++i) {
    text += (i == 0 ? "" : " ") + std::to_string(path.types[i]) + ":" + std::to_string(path.points[i].x) + "," +
            std::to_string(path.points[i].y);
  }
  return text;
}

// A square path (left, top) to (right, bottom) as MoveTo and LineTo make it.
void SquarePath(HDC dc, int left, int top, int right, int bottom) {
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(MoveToEx(dc, left, top, nullptr));
  ASSERT_TRUE(LineTo(dc, right, top));
  ASSERT_TRUE(LineTo(dc, right, bottom));
  ASSERT_TRUE(LineTo(dc, left, bottom));
  ASSERT_TRUE(CloseFigure(dc));
  ASSERT_TRUE(EndPath(dc));
}

TEST_F(PathsTest, FiguresAreRecordedThenDrawnAsOneCall) {
  const HDC dc = OpenPage();
  // A figure of MoveTo, LineTo and CloseFigure is filled as one closed figure.
  SquarePath(dc, 10, 10, 50, 40);
  EXPECT_EQ(Log(), Lines{});
  ASSERT_TRUE(FillPath(dc));
  EXPECT_EQ(Log(), Lines{"FillPath M 160,160 800,160 800,640 160,640 Z clip 0 10,10,51,41 color FFFFFF mode 1 mix 000D0D"});
  // The path is used up.
  SetLastError(kSentinel);
  EXPECT_FALSE(StrokePath(dc));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CAN_NOT_COMPLETE));

  // Open figures: StrokePath leaves them open, StrokeAndFillPath closes them.
  const struct {
    BOOL (*use)(HDC);
    const char* start;
  } rows[] = {
      {StrokePath, "StrokePath M 0,0 160,0 160,160 M 320,320 480,320 clip "},
      {StrokeAndFillPath, "StrokeAndFillPath M 0,0 160,0 160,160 Z M 320,320 480,320 Z clip "},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_TRUE(BeginPath(dc)) << "row " << i;
    ASSERT_TRUE(MoveToEx(dc, 0, 0, nullptr)) << "row " << i;
    const POINT line[] = {{10, 0}, {10, 10}};
    ASSERT_TRUE(PolylineTo(dc, line, 2)) << "row " << i;
    // A move starts a new figure.
    ASSERT_TRUE(MoveToEx(dc, 20, 20, nullptr)) << "row " << i;
    ASSERT_TRUE(LineTo(dc, 30, 20)) << "row " << i;
    ASSERT_TRUE(EndPath(dc)) << "row " << i;
    ASSERT_TRUE(rows[i].use(dc)) << "row " << i;
    const Lines log = Log();
    ASSERT_EQ(log.size(), 1u) << "row " << i;
    EXPECT_EQ(log[0].rfind(rows[i].start, 0), 0u) << "row " << i << ": " << log[0];
  }
  Close(dc);
}

// Two squares, one inside the other: alternately the inner one is a hole; by winding it
// is one only when it runs the other way round.
TEST_F(PathsTest, TwoFiguresFillByTheFillModeAndTheirDirections) {
  const struct {
    int fillMode;
    int innerDirection;
    bool hole;
  } rows[] = {
      {ALTERNATE, AD_COUNTERCLOCKWISE, true},
      {WINDING, AD_COUNTERCLOCKWISE, false},
      {WINDING, AD_CLOCKWISE, true},
  };
  const COLORREF black = RGB(0, 0, 0);
  for (size_t i = 0; i < std::size(rows); ++i) {
    zktest::Canvas canvas(20, 20);
    const HDC dc = canvas.Dc();
    ASSERT_NE(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr) << "row " << i;
    ASSERT_TRUE(SetPolyFillMode(dc, rows[i].fillMode)) << "row " << i;
    ASSERT_TRUE(BeginPath(dc)) << "row " << i;
    ASSERT_TRUE(Rectangle(dc, 2, 2, 18, 18)) << "row " << i;
    ASSERT_TRUE(SetArcDirection(dc, rows[i].innerDirection)) << "row " << i;
    ASSERT_TRUE(Ellipse(dc, 6, 6, 14, 14)) << "row " << i;
    ASSERT_TRUE(EndPath(dc)) << "row " << i;
    ASSERT_TRUE(FillPath(dc)) << "row " << i;
    EXPECT_EQ(canvas.At(3, 3), black) << "row " << i;
    EXPECT_EQ(canvas.At(10, 10) != black, rows[i].hole) << "row " << i;
    EXPECT_NE(canvas.At(0, 0), black) << "row " << i;
  }
}

// The path's pixels combined with a clip region of the left half, then a fill of
// everything: only what the clip lets through is painted.
TEST_F(PathsTest, SelectClipPathClipsLaterDrawing) {
  const auto half = [](int x, int) { return x < 10; };
  const auto square = [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 15; };
  const struct {
    int mode;
    bool (*inside)(bool half, bool square);
  } rows[] = {
      {RGN_AND, [](bool h, bool s) { return h && s; }}, {RGN_OR, [](bool h, bool s) { return h || s; }},
      {RGN_XOR, [](bool h, bool s) { return h != s; }}, {RGN_DIFF, [](bool h, bool s) { return h && !s; }},
      {RGN_COPY, [](bool, bool s) { return s; }},
  };
  const COLORREF black = RGB(0, 0, 0);
  for (size_t i = 0; i < std::size(rows); ++i) {
    zktest::Canvas canvas(20, 20);
    const HDC dc = canvas.Dc();
    ASSERT_NE(IntersectClipRect(dc, 0, 0, 10, 20), ERROR) << "row " << i;
    SquarePath(dc, 5, 5, 15, 15);
    ASSERT_TRUE(SelectClipPath(dc, rows[i].mode)) << "row " << i;
    ASSERT_NE(SelectObject(dc, GetStockObject(NULL_PEN)), nullptr) << "row " << i;
    ASSERT_NE(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr) << "row " << i;
    ASSERT_TRUE(Rectangle(dc, 0, 0, 21, 21)) << "row " << i;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        ASSERT_EQ(canvas.At(x, y) == black, rows[i].inside(half(x, y), square(x, y)))
            << "row " << i << " at " << x << "," << y;
      }
    }
    // The path is used up.
    SetLastError(kSentinel);
    EXPECT_FALSE(SelectClipPath(dc, RGN_COPY)) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CAN_NOT_COMPLETE)) << "row " << i;
  }
}

TEST_F(PathsTest, PathToRegionHoldsThePixelsInside) {
  zktest::Canvas canvas(20, 20);
  const HDC dc = canvas.Dc();
  SquarePath(dc, 2, 3, 12, 8);
  const HRGN region = PathToRegion(dc);
  ASSERT_NE(region, nullptr) << "error " << GetLastError();
  RECT box{};
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 12);
  EXPECT_EQ(box.bottom, 8);
  EXPECT_TRUE(DeleteObject(region));
  SetLastError(kSentinel);
  EXPECT_EQ(PathToRegion(dc), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CAN_NOT_COMPLETE));
}

TEST_F(PathsTest, GetPathGivesPointsAndTypesBackInLogicalUnits) {
  zktest::Canvas canvas(20, 20);
  const HDC dc = canvas.Dc();
  // Twice the size on the device: GetPath undoes it.
  ASSERT_NE(SetMapMode(dc, MM_ANISOTROPIC), 0);
  ASSERT_TRUE(SetViewportExtEx(dc, 2, 2, nullptr));
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(MoveToEx(dc, 1, 2, nullptr));
  ASSERT_TRUE(LineTo(dc, 3, 4));
  const POINT curve[] = {{4, 4}, {5, 5}, {6, 4}};
  ASSERT_TRUE(PolyBezierTo(dc, curve, 3));
  ASSERT_TRUE(CloseFigure(dc));
  ASSERT_TRUE(Rectangle(dc, 10, 10, 20, 20));
  ASSERT_TRUE(EndPath(dc));
  // The rectangle loses its right and bottom device edges: (20, 20) becomes (39, 39),
  // 19.5 in logical units, rounded up.
  const std::string expected = "6:1,2 2:3,4 4:4,4 4:5,5 5:6,4 6:10,10 2:20,10 2:20,20 3:10,20";
  constexpr int kCount = 9;

  SetLastError(kSentinel);
  EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), kCount);
  const struct {
    int size;
    int answer;
    DWORD error;
  } rows[] = {
      {kCount - 1, -1, ERROR_INVALID_PARAMETER},
      {kCount, kCount, kSentinel},
      {kCount + 5, kCount, kSentinel},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<POINT> points(static_cast<size_t>(rows[i].size), POINT{-0x33333334, -0x33333334});
    std::vector<BYTE> types(static_cast<size_t>(rows[i].size), 0xCC);
    SetLastError(kSentinel);
    EXPECT_EQ(GetPath(dc, points.data(), types.data(), rows[i].size), rows[i].answer) << "row " << i;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i;
    if (rows[i].answer < 0) {
      EXPECT_EQ(types[0], 0xCC) << "row " << i;  // nothing written
      continue;
    }
    points.resize(kCount);
    types.resize(kCount);
    EXPECT_EQ(Text(PathPoints{points, types}), expected) << "row " << i;
  }
  SetLastError(kSentinel);
  EXPECT_EQ(GetPath(dc, nullptr, nullptr, 3), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(PathsTest, FlattenAndWidenRewriteThePath) {
  zktest::Canvas canvas(24, 20);
  const HDC dc = canvas.Dc();
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(Ellipse(dc, 0, 0, 11, 11));
  ASSERT_TRUE(EndPath(dc));
  ASSERT_EQ(ReadPath(dc).points.size(), 13u);
  ASSERT_TRUE(FlattenPath(dc));
  const PathPoints flat = ReadPath(dc);
  EXPECT_EQ(flat.points.size(), 65u);
  EXPECT_EQ(std::count(flat.types.begin(), flat.types.end(), PT_BEZIERTO), 0);
  EXPECT_EQ(flat.types.back(), PT_LINETO | PT_CLOSEFIGURE);

  // A line 4 wide with flat ends becomes the rectangle around it.
  const LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
  const HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 4, &brush, 0, nullptr);
  ASSERT_NE(pen, nullptr);
  const HGDIOBJ previous = SelectObject(dc, pen);
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(MoveToEx(dc, 2, 10, nullptr));
  ASSERT_TRUE(LineTo(dc, 22, 10));
  ASSERT_TRUE(EndPath(dc));
  ASSERT_TRUE(WidenPath(dc));
  EXPECT_EQ(Text(ReadPath(dc)), "6:2,12 2:22,12 2:22,8 3:2,8");
  ASSERT_NE(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr);
  ASSERT_TRUE(FillPath(dc));
  const std::vector<std::string> mask = canvas.Mask(RGB(0, 0, 0));
  for (int y = 0; y < 20; ++y) {
    const std::string row = y >= 8 && y < 12 ? ".." + std::string(20, '#') + ".." : std::string(24, '.');
    EXPECT_EQ(mask[static_cast<size_t>(y)], row) << "row " << y;
  }
  SelectObject(dc, previous);
  DeleteObject(pen);

  // A cosmetic pen has no width to widen by.
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(LineTo(dc, 5, 5));
  ASSERT_TRUE(EndPath(dc));
  SetLastError(kSentinel);
  EXPECT_FALSE(WidenPath(dc));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CAN_NOT_COMPLETE));
  EXPECT_EQ(ReadPath(dc).points.size(), 2u);  // left as it was
}

// A square outline widened by a pen 10 wide: a ring from 5 to 35 around a hole from 15
// to 25, its outer corners as the join makes them. Near the corner (10, 10): the miter
// fills the square corner, the bevel only what x + y = 15 leaves.
TEST_F(PathsTest, WidenedCornersFollowThePensJoin) {
  const struct {
    DWORD join;
    bool corner;        // pixel (5, 5)
    bool besideCorner;  // pixel (6, 7)
  } rows[] = {
      {PS_JOIN_MITER, true, true},
      {PS_JOIN_BEVEL, false, false},
  };
  const COLORREF black = RGB(0, 0, 0);
  for (size_t i = 0; i < std::size(rows); ++i) {
    zktest::Canvas canvas(40, 40);
    const HDC dc = canvas.Dc();
    const LOGBRUSH brush{BS_SOLID, black, 0};
    const HPEN pen = ExtCreatePen(PS_GEOMETRIC | rows[i].join, 10, &brush, 0, nullptr);
    ASSERT_NE(pen, nullptr) << "row " << i;
    const HGDIOBJ previous = SelectObject(dc, pen);
    ASSERT_NE(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr) << "row " << i;
    SquarePath(dc, 10, 10, 30, 30);
    ASSERT_TRUE(WidenPath(dc)) << "row " << i;
    const std::string outline = Text(ReadPath(dc));
    ASSERT_TRUE(FillPath(dc)) << "row " << i;
    EXPECT_EQ(canvas.At(5, 5) == black, rows[i].corner) << "row " << i << ": " << outline;
    EXPECT_EQ(canvas.At(6, 7) == black, rows[i].besideCorner) << "row " << i << ": " << outline;
    for (const POINT ring : {POINT{20, 5}, POINT{20, 14}, POINT{34, 20}, POINT{20, 34}}) {
      EXPECT_EQ(canvas.At(ring.x, ring.y), black) << "row " << i << " at " << ring.x << "," << ring.y;
    }
    for (const POINT off : {POINT{20, 4}, POINT{20, 15}, POINT{20, 20}, POINT{35, 20}}) {
      EXPECT_NE(canvas.At(off.x, off.y), black) << "row " << i << " at " << off.x << "," << off.y;
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
  }
}

// A saved state keeps the path as it was when saved, however the path goes on.
TEST_F(PathsTest, SavedStatesKeepTheirPath) {
  zktest::Canvas canvas(8, 8);
  const HDC dc = canvas.Dc();
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(MoveToEx(dc, 0, 0, nullptr));
  ASSERT_TRUE(LineTo(dc, 1, 0));
  ASSERT_NE(SaveDC(dc), 0);
  ASSERT_TRUE(LineTo(dc, 2, 0));
  ASSERT_TRUE(CloseFigure(dc));
  ASSERT_TRUE(RestoreDC(dc, -1));
  ASSERT_TRUE(EndPath(dc));
  EXPECT_EQ(Text(ReadPath(dc)), "6:0,0 2:1,0");
}

TEST_F(PathsTest, PathCallsNeedTheRightBracket) {
  const struct {
    const char* name;
    bool open;  // the bracket is left open (else no path at all)
    BOOL (*call)(HDC);
    DWORD error;
  } rows[] = {
      {"EndPath without a bracket", false, EndPath, ERROR_CAN_NOT_COMPLETE},
      {"CloseFigure without a bracket", false, CloseFigure, ERROR_CAN_NOT_COMPLETE},
      {"StrokePath without a path", false, StrokePath, ERROR_CAN_NOT_COMPLETE},
      {"FillPath in an open bracket", true, FillPath, ERROR_CAN_NOT_COMPLETE},
      {"StrokeAndFillPath in an open bracket", true, StrokeAndFillPath, ERROR_CAN_NOT_COMPLETE},
      {"FlattenPath in an open bracket", true, FlattenPath, ERROR_CAN_NOT_COMPLETE},
      {"WidenPath without a path", false, WidenPath, ERROR_CAN_NOT_COMPLETE},
      {"SelectClipPath in an open bracket", true, [](HDC d) { return SelectClipPath(d, RGN_COPY); },
       ERROR_CAN_NOT_COMPLETE},
      {"GetPath in an open bracket", true, [](HDC d) { return GetPath(d, nullptr, nullptr, 0) >= 0 ? TRUE : FALSE; },
       ERROR_CAN_NOT_COMPLETE},
      {"PathToRegion without a path", false, [](HDC d) { return PathToRegion(d) != nullptr ? TRUE : FALSE; },
       ERROR_CAN_NOT_COMPLETE},
      {"SelectClipPath of no mode", false, [](HDC d) { return SelectClipPath(d, RGN_COPY + 1); }, ERROR_INVALID_PARAMETER},
      {"BeginPath on no context", false, [](HDC) { return BeginPath(reinterpret_cast<HDC>(0x1234)); },
       ERROR_INVALID_HANDLE},
  };
  const HDC dc = OpenPage();
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_TRUE(AbortPath(dc)) << rows[i].name;
    if (rows[i].open) {
      ASSERT_TRUE(BeginPath(dc)) << rows[i].name;
      ASSERT_TRUE(Rectangle(dc, 0, 0, 5, 5)) << rows[i].name;
    }
    SetLastError(kSentinel);
    EXPECT_FALSE(rows[i].call(dc)) << rows[i].name;
    EXPECT_EQ(GetLastError(), rows[i].error) << rows[i].name;
  }
  // BeginPath throws away what an earlier bracket recorded.
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(Rectangle(dc, 0, 0, 5, 5));
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(EndPath(dc));
  EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), 0);
  ASSERT_TRUE(StrokeAndFillPath(dc));
  EXPECT_EQ(Log(), Lines{});
  Close(dc);
}

}  // namespace

// Extended pens and curves on a printer page: the line attributes each pen hands the
// driver, the miter limit, the pens ExtCreatePen refuses, Bezier curves from PolyBezier
// and PolyBezierTo, and ellipses flagged as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "gdi/gdi_support.h"

namespace {

using zktest::kSentinel;
using zktest::Lines;

class PenCurveTest : public zktest::GdiTest {
 protected:
  // The stroke colour and line of the one call a line from (0, 0) to (10, 0) makes.
  std::string StrokeOfLine(HDC dc) {
    EXPECT_TRUE(MoveToEx(dc, 0, 0, nullptr));
    EXPECT_TRUE(LineTo(dc, 10, 0));
    const Lines log = Log();
    if (log.size() != 1) return "calls: " + std::to_string(log.size());
    const size_t from = log[0].find(" color "), to = log[0].rfind(" mix ");
    return from == std::string::npos || to == std::string::npos ? log[0] : log[0].substr(from + 7, to - from - 7);
  }
};

LOGBRUSH Solid(COLORREF color) { return LOGBRUSH{BS_SOLID, color, 0}; }

TEST_F(PenCurveTest, ExtendedPensGiveTheDriverTheirLine) {
  const DWORD userDashes[] = {4, 1, 1, 1};
  const DWORD twoDashes[] = {5, 3};
  const struct {
    DWORD style;
    DWORD width;
    LOGBRUSH brush;
    std::vector<DWORD> dashes;
    const char* expected;  // stroke colour and line
  } rows[] = {
      {PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 8, Solid(RGB(1, 2, 3)), {}, "010203 geometric 8 cap 2 join 2 miter 100/10"},
      {PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 3, Solid(RGB(0, 0, 255)), {}, "0000FF geometric 3 cap 1 join 1 miter 100/10"},
      {PS_GEOMETRIC | PS_INSIDEFRAME, 5, Solid(0), {}, "000000 geometric 5"},
      // Predefined dashes grow with a geometric pen's width; user dashes are logical units.
      {PS_GEOMETRIC | PS_DASH, 4, Solid(0), {}, "000000 geometric 4 styled 24,8"},
      {PS_GEOMETRIC | PS_USERSTYLE, 2, Solid(0), {twoDashes, twoDashes + 2}, "000000 geometric 2 styled 5,3"},
      {PS_COSMETIC | PS_DASHDOT, 1, Solid(RGB(255, 0, 0)), {}, "FF0000 cosmetic 1 styled 6,2,2,2"},
      {PS_COSMETIC | PS_ALTERNATE, 1, Solid(0), {}, "000000 cosmetic 1 alternate"},
      {PS_COSMETIC | PS_USERSTYLE, 1, Solid(0), {userDashes, userDashes + 4}, "000000 cosmetic 1 styled 4,1,1,1"},
      // A cosmetic pen has no end cap or join of its own.
      {PS_COSMETIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 1, Solid(0), {}, "000000 cosmetic 1"},
      // A hatched geometric pen strokes with its pattern, not a solid colour.
      {PS_GEOMETRIC, 6, LOGBRUSH{BS_HATCHED, RGB(0, 128, 0), HS_CROSS}, {}, "FFFFFFFF geometric 6"},
  };
  const HDC dc = OpenPage();
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    SetLastError(kSentinel);
    const HPEN pen = ExtCreatePen(row.style, row.width, &row.brush, static_cast<DWORD>(row.dashes.size()),
                                  row.dashes.empty() ? nullptr : row.dashes.data());
    ASSERT_NE(pen, nullptr) << "row " << i << " error " << GetLastError();
    const HGDIOBJ previous = SelectObject(dc, pen);
    EXPECT_EQ(StrokeOfLine(dc), row.expected) << "row " << i;
    SelectObject(dc, previous);
    EXPECT_TRUE(DeleteObject(pen)) << "row " << i;
  }
  // A geometric pen with a null brush draws nothing.
  const LOGBRUSH none{BS_NULL, 0, 0};
  const HPEN nullPen = ExtCreatePen(PS_GEOMETRIC, 4, &none, 0, nullptr);
  ASSERT_NE(nullPen, nullptr);
  const HGDIOBJ previous = SelectObject(dc, nullPen);
  EXPECT_EQ(StrokeOfLine(dc), "calls: 0");
  SelectObject(dc, previous);
  DeleteObject(nullPen);
  Close(dc);
}

TEST_F(PenCurveTest, ExtCreatePenRefusesWhatThePlatformRefuses) {
  const DWORD dashes[17] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  const DWORD zeros[] = {0, 0};
  const LOGBRUSH solid = Solid(0);
  const LOGBRUSH hatched{BS_HATCHED, 0, HS_DIAGCROSS};
  const LOGBRUSH badHatch{BS_HATCHED, 0, HS_DIAGCROSS + 1};
  const LOGBRUSH unknownBrush{BS_PATTERN + 1, 0, 0};
  const struct {
    DWORD style;
    DWORD width;
    const LOGBRUSH* brush;
    DWORD count;
    const DWORD* dashes;
  } rows[] = {
      {PS_COSMETIC, 2, &solid, 0, nullptr},                     // cosmetic pens are one pixel wide
      {PS_COSMETIC, 1, &hatched, 0, nullptr},                   // and solid
      {PS_GEOMETRIC | PS_ALTERNATE, 3, &solid, 0, nullptr},     // every other pixel is cosmetic only
      {PS_GEOMETRIC, 3, nullptr, 0, nullptr},                   // no brush
      {PS_GEOMETRIC | 9, 3, &solid, 0, nullptr},                // unknown line style
      {PS_GEOMETRIC | 0x300, 3, &solid, 0, nullptr},            // unknown end cap
      {PS_GEOMETRIC | 0x3000, 3, &solid, 0, nullptr},           // unknown join
      {0x20000, 3, &solid, 0, nullptr},                         // unknown type
      {PS_GEOMETRIC | 0x100000, 3, &solid, 0, nullptr},         // a stray bit
      {PS_GEOMETRIC, 1U << 27, &solid, 0, nullptr},             // wider than device coordinates
      {PS_GEOMETRIC, 3, &badHatch, 0, nullptr},
      {PS_GEOMETRIC, 3, &unknownBrush, 0, nullptr},
      {PS_COSMETIC | PS_USERSTYLE, 1, &solid, 0, dashes},       // user style without lengths
      {PS_COSMETIC | PS_USERSTYLE, 1, &solid, 2, nullptr},
      {PS_COSMETIC | PS_USERSTYLE, 1, &solid, 17, dashes},      // more than 16
      {PS_COSMETIC | PS_USERSTYLE, 1, &solid, 2, zeros},        // nothing to draw
      {PS_COSMETIC | PS_DASH, 1, &solid, 2, dashes},            // lengths without PS_USERSTYLE
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_EQ(ExtCreatePen(rows[i].style, rows[i].width, rows[i].brush, rows[i].count, rows[i].dashes), nullptr)
        << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
  }
  // The longest user style is taken.
  const HPEN longest = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &solid, 16, dashes);
  EXPECT_NE(longest, nullptr);
  DeleteObject(longest);
}

TEST_F(PenCurveTest, MiterLimitReachesGeometricLines) {
  const HDC dc = OpenPage();
  const LOGBRUSH brush = Solid(0);
  const HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_JOIN_MITER, 4, &brush, 0, nullptr);
  ASSERT_NE(SelectObject(dc, pen), nullptr);
  FLOAT old = 0;
  ASSERT_TRUE(SetMiterLimit(dc, 2.5F, &old));
  EXPECT_EQ(old, 10.0F);
  EXPECT_EQ(StrokeOfLine(dc), "000000 geometric 4 cap 0 join 2 miter 25/10");

  for (const FLOAT bad : {0.5F, 0.0F, -3.0F}) {
    SetLastError(kSentinel);
    EXPECT_FALSE(SetMiterLimit(dc, bad, &old)) << bad;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << bad;
  }
  FLOAT limit = 0;
  ASSERT_TRUE(GetMiterLimit(dc, &limit));
  EXPECT_EQ(limit, 2.5F);
  SetLastError(kSentinel);
  EXPECT_FALSE(GetMiterLimit(dc, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(kSentinel);
  EXPECT_FALSE(SetMiterLimit(reinterpret_cast<HDC>(0x1234), 2.0F, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  Close(dc);
  DeleteObject(pen);
}

TEST_F(PenCurveTest, BeziersAreOpenCurvesFromTheirStart) {
  const HDC dc = OpenPage();
  const POINT two[] = {{0, 0}, {1, 5}, {2, 5}, {3, 0}, {4, -5}, {5, -5}, {6, 0}};
  ASSERT_TRUE(PolyBezier(dc, two, 7));
  // PolyBezierTo starts at the current position and leaves it at its last point.
  ASSERT_TRUE(MoveToEx(dc, 10, 10, nullptr));
  ASSERT_TRUE(PolyBezierTo(dc, two + 1, 3));
  POINT position{};
  ASSERT_TRUE(MoveToEx(dc, 0, 0, &position));
  EXPECT_EQ(position.x, 3);
  EXPECT_EQ(position.y, 0);
  const Lines log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("StrokePath M B 0,0 16,80 32,80 48,0 64,-80 80,-80 96,0 clip ", 0), 0u) << log[0];
  EXPECT_EQ(log[1].rfind("StrokePath M B 160,160 16,80 32,80 48,0 clip ", 0), 0u) << log[1];

  // The brush never fills a curve, and PolyBezier leaves the current position alone.
  ASSERT_NE(SelectObject(dc, GetStockObject(NULL_PEN)), nullptr);
  ASSERT_TRUE(PolyBezier(dc, two, 4));
  ASSERT_TRUE(MoveToEx(dc, 0, 0, &position));
  EXPECT_EQ(position.x, 0);
  EXPECT_EQ(Log(), Lines{});
  Close(dc);
}

TEST_F(PenCurveTest, BeziersAreFlattenedForADeviceWithoutCurves) {
  GdiTestDriverConfig config;
  config.graphicsCaps = 0;
  const HDC dc = OpenPage(config);
  const POINT curve[] = {{0, 0}, {0, 16}, {16, 16}, {16, 0}};
  ASSERT_TRUE(PolyBezier(dc, curve, 4));
  const Lines log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].find(" B "), std::string::npos) << log[0];
  EXPECT_EQ(log[0].rfind("StrokePath M 0,0 ", 0), 0u) << log[0];
  // Sixteen segments ending on the curve's end; halfway the curve is at (8, 12).
  EXPECT_NE(log[0].find(" 128,192 "), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(" 256,0 clip"), std::string::npos) << log[0];
  const size_t points = static_cast<size_t>(std::count(log[0].begin(), log[0].end(), ',')) - 3;  // less the clip's
  EXPECT_EQ(points, 17u) << log[0];
  Close(dc);
}

TEST_F(PenCurveTest, BadBezierCountsFailWithoutDrawing) {
  const HDC dc = OpenPage();
  ASSERT_TRUE(MoveToEx(dc, 7, 8, nullptr));
  const POINT points[7] = {};
  const struct {
    bool to;  // PolyBezierTo
    const POINT* points;
    DWORD count;
  } rows[] = {
      {false, points, 0}, {false, points, 1}, {false, points, 3}, {false, points, 5},
      {false, points, 6}, {false, nullptr, 4}, {true, points, 0},  {true, points, 2},
      {true, points, 4},  {true, nullptr, 3},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    const BOOL drawn = rows[i].to ? PolyBezierTo(dc, rows[i].points, rows[i].count)
                                  : PolyBezier(dc, rows[i].points, rows[i].count);
    EXPECT_FALSE(drawn) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
  }
  const POINT far[] = {{0, 0}, {1 << 27, 0}, {0, 0}};
  SetLastError(kSentinel);
  EXPECT_FALSE(PolyBezierTo(dc, far, 3));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  POINT position{};
  ASSERT_TRUE(MoveToEx(dc, 0, 0, &position));
  EXPECT_EQ(position.x, 7);
  EXPECT_EQ(position.y, 8);
  EXPECT_EQ(Log(), Lines{});
  SetLastError(kSentinel);
  EXPECT_FALSE(PolyBezier(reinterpret_cast<HDC>(0x1234), points, 4));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  Close(dc);
}

// The driver may draw a flagged path as the ellipse in its bounds: only ellipses carry
// the flag, curved or flattened, on a banded page too.
TEST_F(PenCurveTest, OnlyEllipsesAreFlaggedAsEllipses) {
  for (const FLONG caps : {FLONG{GCAPS_BEZIERS}, FLONG{0}}) {
    GdiTestDriverConfig config;
    config.graphicsCaps = caps;
    const HDC dc = OpenPage(config);
    const POINT points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    ASSERT_TRUE(Ellipse(dc, 0, 0, 41, 21));
    ASSERT_TRUE(Rectangle(dc, 0, 0, 41, 21));
    ASSERT_TRUE(Polygon(dc, points, 4));
    ASSERT_TRUE(PolyBezier(dc, points, 4));
    const Lines log = Log();
    ASSERT_EQ(log.size(), 4u) << caps;
    const std::string flag = " ellipse";
    for (size_t i = 0; i < log.size(); ++i) {
      const bool flagged = log[i].size() > flag.size() && log[i].compare(log[i].size() - flag.size(), flag.size(), flag) == 0;
      EXPECT_EQ(flagged, i == 0) << "call " << i << ": " << log[i];
    }
    Close(dc);
  }
}

// A styled pen reaches the engine's own rasteriser with its dashes: the line has gaps.
TEST_F(PenCurveTest, DashedPenLeavesGapsOnABitmap) {
  zktest::Canvas canvas(64, 3);
  const LOGBRUSH brush = Solid(RGB(0, 0, 0));
  const DWORD dashes[] = {4, 4};
  const HPEN pen = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &brush, 2, dashes);
  ASSERT_NE(SelectObject(canvas.Dc(), pen), nullptr);
  ASSERT_TRUE(MoveToEx(canvas.Dc(), 0, 1, nullptr));
  ASSERT_TRUE(LineTo(canvas.Dc(), 64, 1));
  const std::string row = canvas.Mask(RGB(0, 0, 0))[1];
  EXPECT_NE(row.find('#'), std::string::npos) << row;
  EXPECT_NE(row.find(".", row.find('#')), std::string::npos) << row;
  SelectObject(canvas.Dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

}  // namespace

// Lines and shapes: MoveToEx, LineTo, Polyline, Polygon, Rectangle and Ellipse, each
// turned into one path in device coordinates (MM_TEXT: logical units are pixels).
//
// Rules kept here, as on the platform:
//   LineTo strokes from the current position and moves it, whether or not the line is
//     drawn; Polyline and Polygon neither use nor move it;
//   Polyline and Polygon need at least two points (ERROR_INVALID_PARAMETER);
//   Rectangle and Ellipse take their box in either order and leave out its right and
//     bottom edges: the figure runs from (left, top) to (right - 1, bottom - 1); a box
//     without width or height draws nothing;
//   Polygon fills by the context's polygon fill mode, Rectangle and Ellipse alternately;
//   Ellipse is four Bezier curves, or their flattening for a device that takes no curves;
//   coordinates beyond 27 bits fail with ERROR_INVALID_PARAMETER.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "base/guard.h"
#include "gdi/figures.h"

using namespace zk::gdi;

namespace {

// Segments each curve becomes on a device without GCAPS_BEZIERS.
constexpr int kFlatteningSteps = 16;
// How far a quarter circle's control points sit from its ends, as part of the radius.
constexpr double kQuarterArc = 0.5522847498;

bool ToFix(POINT point, POINTFIX& out) {
  if (!InFixRange(point.x) || !InFixRange(point.y)) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  out = POINTFIX{LTOFX(point.x), LTOFX(point.y)};
  return true;
}

// The path through `points`, closed or open.
bool PolyPath(const POINT* points, int count, bool closed, zk::engine::Path& path) {
  if (points == nullptr || count < 2) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  std::vector<POINTFIX> fixed(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!ToFix(points[i], fixed[static_cast<size_t>(i)])) return false;
  }
  path.MoveTo(fixed[0]);
  path.PolyLineTo(fixed.data() + 1, static_cast<ULONG>(count - 1));
  if (closed) path.CloseFigure();
  return true;
}

bool InRange(std::initializer_list<int> values) {
  for (int value : values) {
    if (!InFixRange(value)) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  }
  return true;
}

// The box of a rectangle or ellipse without its right and bottom edges.
RECT FigureBox(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right) - 1, std::max(top, bottom) - 1};
}

bool IsEmpty(const RECT& box) { return box.right < box.left || box.bottom < box.top; }

POINTFIX Fix(double x, double y) {
  return POINTFIX{static_cast<FIX>(std::lround(x * FIX_ONE)), static_cast<FIX>(std::lround(y * FIX_ONE))};
}

// A point of the cubic Bezier from p0 to p3 at t.
POINTFIX OnCurve(const POINTFIX (&p)[4], double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return Fix((a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x) / FIX_ONE,
             (a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y) / FIX_ONE);
}

// The ellipse in `box` clockwise from its rightmost point, as four curves.
zk::engine::Path EllipsePath(const RECT& box, bool curves) {
  const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  const double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
  const double kx = kQuarterArc * rx, ky = kQuarterArc * ry;
  const std::array<POINTFIX, 13> p = {
      Fix(cx + rx, cy),      Fix(cx + rx, cy + ky), Fix(cx + kx, cy + ry), Fix(cx, cy + ry),      Fix(cx - kx, cy + ry),
      Fix(cx - rx, cy + ky), Fix(cx - rx, cy),      Fix(cx - rx, cy - ky), Fix(cx - kx, cy - ry), Fix(cx, cy - ry),
      Fix(cx + kx, cy - ry), Fix(cx + rx, cy - ky), Fix(cx + rx, cy)};
  zk::engine::Path path;
  path.MoveTo(p[0]);
  if (curves) {
    path.PolyBezierTo(p.data() + 1, 12);
  } else {
    for (size_t start = 0; start + 3 < p.size(); start += 3) {
      const POINTFIX quarter[4] = {p[start], p[start + 1], p[start + 2], p[start + 3]};
      for (int step = 1; step <= kFlatteningSteps; ++step) {
        const POINTFIX point = OnCurve(quarter, static_cast<double>(step) / kFlatteningSteps);
        path.PolyLineTo(&point, 1);
      }
    }
  }
  path.CloseFigure();
  return path;
}

template <typename Body>
BOOL OnContext(HDC hdc, Body&& body) {
  return zk::Guard(FALSE, [&] {
    const auto context = FindContext(hdc);
    return context && body(*context) ? TRUE : FALSE;
  });
}

}  // namespace

// MoveToEx
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return OnContext(hdc, [&](DeviceContext& context) {
    if (!InRange({x, y})) return false;
    if (lppt != nullptr) *lppt = context.position;
    context.position = POINT{x, y};
    return true;
  });
}

// LineTo
BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  return OnContext(hdc, [&](DeviceContext& context) {
    const POINT line[2] = {context.position, POINT{x, y}};
    zk::engine::Path path;
    if (!PolyPath(line, 2, false, path)) return false;
    context.position = line[1];
    return DrawFigure(context, std::move(path), false);
  });
}

// Polyline
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
  return OnContext(hdc, [&](DeviceContext& context) {
    zk::engine::Path path;
    return PolyPath(apt, cpt, false, path) && DrawFigure(context, std::move(path), false);
  });
}

// Polygon
BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
  return OnContext(hdc, [&](DeviceContext& context) {
    zk::engine::Path path;
    const FLONG mode = context.polyFillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    return PolyPath(apt, cpt, true, path) && DrawFigure(context, std::move(path), true, mode);
  });
}

// Rectangle
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return OnContext(hdc, [&](DeviceContext& context) {
    if (!InRange({left, top, right, bottom})) return false;
    const RECT box = FigureBox(left, top, right, bottom);
    if (IsEmpty(box)) return true;
    const POINT corners[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    zk::engine::Path path;
    return PolyPath(corners, 4, true, path) && DrawFigure(context, std::move(path), true);
  });
}

// Ellipse
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return OnContext(hdc, [&](DeviceContext& context) {
    if (!InRange({left, top, right, bottom})) return false;
    const RECT box = FigureBox(left, top, right, bottom);
    if (IsEmpty(box)) return true;
    const bool curves = (context.Info().flGraphicsCaps & GCAPS_BEZIERS) != 0;
    return DrawFigure(context, EllipsePath(box, curves), true);
  });
}

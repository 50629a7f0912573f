// Lines, curves and shapes: MoveToEx, LineTo, Polyline, PolyBezier, PolyBezierTo,
// Polygon, Rectangle and Ellipse, each turned into one path in device coordinates
// (MM_TEXT: logical units are pixels).
//
// Rules kept here, as on the platform:
//   LineTo strokes from the current position and moves it, whether or not the line is
//     drawn; Polyline and Polygon neither use nor move it;
//   Polyline and Polygon need at least two points (ERROR_INVALID_PARAMETER);
//   PolyBezier takes a start point and three points for each curve, PolyBezierTo three
//     points for each curve from the current position, which it moves to the last point;
//     any other count fails with ERROR_INVALID_PARAMETER; curves are open figures;
//   Rectangle and Ellipse take their box in either order and leave out its right and
//     bottom edges: the figure runs from (left, top) to (right - 1, bottom - 1); a box
//     without width or height draws nothing;
//   Polygon fills by the context's polygon fill mode, Rectangle and Ellipse alternately;
//   curves go to the device as Bezier curves, or as their flattening for a device that
//     takes no curves; Ellipse is four curves, its path flagged PO_ELLIPSE;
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

bool ToFixAll(const POINT* points, size_t count, std::vector<POINTFIX>& out) {
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!ToFix(points[i], out[i])) return false;
  }
  return true;
}

// The path through `points`, closed or open.
bool PolyPath(const POINT* points, int count, bool closed, zk::engine::Path& path) {
  if (points == nullptr || count < 2) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  std::vector<POINTFIX> fixed;
  if (!ToFixAll(points, static_cast<size_t>(count), fixed)) return false;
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

// Curves from the path's last point `from`, three points each, as curves or as lines.
void AddCurves(zk::engine::Path& path, POINTFIX from, const POINTFIX* points, size_t count, bool curves) {
  if (curves) {
    path.PolyBezierTo(points, static_cast<ULONG>(count));
    return;
  }
  for (size_t start = 0; start + 2 < count; start += 3) {
    const POINTFIX curve[4] = {from, points[start], points[start + 1], points[start + 2]};
    for (int step = 1; step <= kFlatteningSteps; ++step) {
      const POINTFIX point = OnCurve(curve, static_cast<double>(step) / kFlatteningSteps);
      path.PolyLineTo(&point, 1);
    }
    from = curve[3];
  }
}

bool Curves(const DeviceContext& context) { return (context.Info().flGraphicsCaps & GCAPS_BEZIERS) != 0; }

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
  AddCurves(path, p[0], p.data() + 1, p.size() - 1, curves);
  path.CloseFigure();
  // Drivers may draw it as an ellipse in its bounds.
  path.Get()->fl |= PO_ELLIPSE;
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
    return DrawFigure(context, EllipsePath(box, Curves(context)), true);
  });
}

// PolyBezier
BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt) {
  return OnContext(hdc, [&](DeviceContext& context) {
    if (apt == nullptr || cpt < 4 || (cpt - 1) % 3 != 0) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    std::vector<POINTFIX> fixed;
    if (!ToFixAll(apt, cpt, fixed)) return false;
    zk::engine::Path path;
    path.MoveTo(fixed[0]);
    AddCurves(path, fixed[0], fixed.data() + 1, fixed.size() - 1, Curves(context));
    return DrawFigure(context, std::move(path), false);
  });
}

// PolyBezierTo
BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt) {
  return OnContext(hdc, [&](DeviceContext& context) {
    if (apt == nullptr || cpt < 3 || cpt % 3 != 0) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    std::vector<POINTFIX> fixed;
    POINTFIX from{};
    if (!ToFix(context.position, from) || !ToFixAll(apt, cpt, fixed)) return false;
    zk::engine::Path path;
    path.MoveTo(from);
    AddCurves(path, from, fixed.data(), fixed.size(), Curves(context));
    context.position = apt[cpt - 1];
    return DrawFigure(context, std::move(path), false);
  });
}

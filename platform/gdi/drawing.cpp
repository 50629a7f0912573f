// Lines, curves and shapes: MoveToEx, LineTo, Polyline, PolyBezier, PolyBezierTo,
// Polygon, Rectangle and Ellipse, each turned into one path in device coordinates through
// the context's transform, or recorded into the open path bracket.
//
// Rules kept here, as on the platform:
//   LineTo strokes from the current position and moves it, whether or not the line is
//     drawn; Polyline and Polygon neither use nor move it;
//   Polyline and Polygon need at least two points (ERROR_INVALID_PARAMETER);
//   PolyBezier takes a start point and three points for each curve, PolyBezierTo three
//     points for each curve from the current position, which it moves to the last point;
//     any other count fails with ERROR_INVALID_PARAMETER; curves are open figures;
//   Rectangle and Ellipse take their box in either order; in GM_COMPATIBLE they leave
//     out its right and bottom device edges: the figure runs from (left, top) to
//     (right - 1, bottom - 1); a box without width or height draws nothing; under a
//     rotating or shearing world transform a rectangle is the polygon of its four
//     corners and an ellipse its four curves, each point transformed; a wide
//     PS_INSIDEFRAME pen shrinks the box by half its width; the figure runs from the
//     top left corner rightwards (a rectangle) or from the rightmost point downwards (an
//     ellipse), the other way round under AD_CLOCKWISE;
//   Polygon fills by the context's polygon fill mode, Rectangle and Ellipse alternately;
//   curves go to the device as Bezier curves, or as their flattening for a device that
//     takes no curves; Ellipse is four curves, its path flagged PO_ELLIPSE while the
//     transform keeps axes;
//   inside a path bracket MoveToEx starts a new figure, LineTo and PolyBezierTo go on
//     with the current one, the others add figures of their own;
//   coordinates beyond 27 bits fail with ERROR_INVALID_PARAMETER.
#include <vector>

#include "gdi/figures.h"
#include "gdi/shapes.h"
#include "gdi/transform.h"

using namespace zk::gdi;

namespace {

bool ToFixAll(const DeviceContext& context, const POINT* points, size_t count, std::vector<POINTFIX>& out) {
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!ToDeviceFix(context, points[i], out[i])) return false;
  }
  return true;
}

// The figure through `points`, closed or open.
bool PolyFigure(const DeviceContext& context, const POINT* points, int count, bool closed, Figures& out) {
  if (points == nullptr || count < 2) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  std::vector<POINTFIX> fixed;
  if (!ToFixAll(context, points, static_cast<size_t>(count), fixed)) return false;
  out.MoveTo(fixed[0]);
  for (size_t i = 1; i < fixed.size(); ++i) out.LineTo(fixed[i]);
  if (closed) out.Close();
  return true;
}

// Curves of three points each.
void AddCurves(Figures& figures, const std::vector<POINTFIX>& points, size_t first) {
  for (size_t i = first; i + 2 < points.size(); i += 3) figures.BezierTo(points[i], points[i + 1], points[i + 2]);
}

}  // namespace

// MoveToEx
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (!InFixRange(x) || !InFixRange(y)) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    if (lppt != nullptr) *lppt = context.position;
    context.position = POINT{x, y};
    if (Recording(context)) WritablePath(context).startsFigure = true;
    return true;
  });
}

// LineTo
BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    Figures figures;
    POINTFIX to{};
    if (!FromPosition(context, figures) || !ToDeviceFix(context, POINT{x, y}, to)) return false;
    figures.LineTo(to);
    context.position = POINT{x, y};
    return Output(context, figures, FigureKind::Continued);
  });
}

// Polyline
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    Figures figures;
    return PolyFigure(context, apt, cpt, false, figures) && Output(context, figures, FigureKind::Open);
  });
}

// Polygon
BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    Figures figures;
    return PolyFigure(context, apt, cpt, true, figures) && Output(context, figures, FigureKind::Polygon);
  });
}

// Rectangle
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    Figures figures;
    return RectangleFigure(context, RECT{left, top, right, bottom}, figures) &&
           Output(context, figures, FigureKind::Closed);
  });
}

// Ellipse
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    Figures figures;
    const FigureKind kind = KeepsAxes(context) ? FigureKind::Ellipse : FigureKind::Closed;
    return EllipseFigure(context, RECT{left, top, right, bottom}, figures) && Output(context, figures, kind);
  });
}

// PolyBezier
BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (apt == nullptr || cpt < 4 || (cpt - 1) % 3 != 0) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    std::vector<POINTFIX> fixed;
    if (!ToFixAll(context, apt, cpt, fixed)) return false;
    Figures figures;
    figures.MoveTo(fixed[0]);
    AddCurves(figures, fixed, 1);
    return Output(context, figures, FigureKind::Open);
  });
}

// PolyBezierTo
BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (apt == nullptr || cpt < 3 || cpt % 3 != 0) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    std::vector<POINTFIX> fixed;
    Figures figures;
    if (!FromPosition(context, figures) || !ToFixAll(context, apt, cpt, fixed)) return false;
    AddCurves(figures, fixed, 0);
    context.position = apt[cpt - 1];
    return Output(context, figures, FigureKind::Continued);
  });
}

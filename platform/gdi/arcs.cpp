// Arcs, chords, pies and rounded rectangles: Arc, ArcTo, AngleArc, Chord, Pie, RoundRect,
// SetArcDirection and GetArcDirection. Each arc goes to the device as Bezier curves of at
// most 90 degrees (see gdi/shapes.h for the space it is worked out in).
//
// Rules kept here, as on the platform:
//   an arc lies on the ellipse in the box (in either order, less its right and bottom
//     edges in GM_COMPATIBLE) and runs from where the ray from the centre through the
//     first radial point meets the ellipse to where the ray through the second does, in
//     the arc direction (counterclockwise unless SetArcDirection says otherwise); both
//     on one ray: the whole ellipse; a box without width or height draws nothing;
//   Arc is an open figure that neither uses nor moves the current position; ArcTo draws
//     a line from the current position to the arc's start and moves the position to its
//     end; Chord closes the arc with a line, Pie with two lines through the centre; both
//     are filled alternately;
//   AngleArc draws a line from the current position to the start of the arc on the
//     circle around (x, y), `StartAngle` degrees counterclockwise from the x axis,
//     sweeping `SweepAngle` degrees counterclockwise (clockwise when negative), worked
//     out in logical units whatever the transform; more than a full turn goes round once
//     and on to the same end; it moves the current position to the arc's end; angles
//     that are not numbers fail with ERROR_INVALID_PARAMETER;
//   RoundRect rounds each corner with a quarter of an ellipse `width` by `height`
//     logical units, no larger than the box;
//   SetArcDirection takes AD_COUNTERCLOCKWISE or AD_CLOCKWISE and answers the previous
//     one (anything else fails with ERROR_INVALID_PARAMETER, answering 0);
//   coordinates beyond 27 bits fail with ERROR_INVALID_PARAMETER.
#include <cmath>

#include "gdi/figures.h"
#include "gdi/shapes.h"

using namespace zk::gdi;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFullTurn = 360.0;

BOOL ArcCall(HDC hdc, ArcKind kind, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    Figures figures;
    return ArcFigure(context, kind, RECT{left, top, right, bottom}, POINT{x1, y1}, POINT{x2, y2}, figures) &&
           Output(context, figures, kind == ArcKind::Arc ? FigureKind::Open : FigureKind::Closed);
  });
}

// `figure` joined to `figures` by a line to its start.
void JoinedByLine(Figures& figures, const Figures& figure) {
  figures.LineTo(figure.points.front());
  figures.points.insert(figures.points.end(), figure.points.begin() + 1, figure.points.end());
  figures.types.insert(figures.types.end(), figure.types.begin() + 1, figure.types.end());
}

// More than a full turn goes round once and on to the same end.
double BoundedSweep(double degrees) {
  if (std::fabs(degrees) <= kFullTurn) return degrees;
  return std::copysign(kFullTurn + std::fmod(std::fabs(degrees), kFullTurn), degrees);
}

}  // namespace

// Arc
BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ArcCall(hdc, ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

// Chord
BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ArcCall(hdc, ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

// Pie
BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
  return ArcCall(hdc, ArcKind::Pie, left, top, right, bottom, xr1, yr1, xr2, yr2);
}

// ArcTo
BOOL WINAPI ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    Figures figures, arc;
    POINT end{};
    if (!ArcFigure(context, ArcKind::Arc, RECT{left, top, right, bottom}, POINT{xr1, yr1}, POINT{xr2, yr2}, arc, &end) ||
        !FromPosition(context, figures)) {
      return false;
    }
    if (arc.IsEmpty()) return true;
    JoinedByLine(figures, arc);
    context.position = end;
    return Output(context, figures, FigureKind::Continued);
  });
}

// AngleArc
BOOL WINAPI AngleArc(HDC hdc, int x, int y, DWORD r, FLOAT StartAngle, FLOAT SweepAngle) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    if (!std::isfinite(StartAngle) || !std::isfinite(SweepAngle)) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    Shape shape(context, x, y, static_cast<double>(r));
    const DevicePoint centre{static_cast<double>(x), static_cast<double>(y)};
    const DevicePoint radii{static_cast<double>(r), static_cast<double>(r)};
    // Counterclockwise in degrees is the other way round from the parameter angle.
    const double from = -static_cast<double>(StartAngle) * kPi / 180;
    const double sweep = -BoundedSweep(SweepAngle) * kPi / 180;
    shape.MoveTo(shape.OnEllipse(from));
    if (sweep != 0) shape.ArcAlong(centre, radii, from, sweep);
    const DevicePoint last = shape.OnEllipse(from + sweep);
    Figures figures, arc;
    POINT end{};
    if (!shape.Take(arc) || !shape.ToLogicalPoint(last, end) || !FromPosition(context, figures)) return false;
    JoinedByLine(figures, arc);
    context.position = end;
    return Output(context, figures, FigureKind::Continued);
  });
}

// RoundRect
BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return OnFigureContext(hdc, [&](DeviceContext& context) {
    Figures figures;
    return RoundRectFigure(context, RECT{left, top, right, bottom}, width, height, figures) &&
           Output(context, figures, FigureKind::Closed);
  });
}

// SetArcDirection
int WINAPI SetArcDirection(HDC hdc, int dir) {
  return zk::Guard(0, [&] {
    const auto context = FindContext(hdc);
    if (!context) return 0;
    if (dir != AD_COUNTERCLOCKWISE && dir != AD_CLOCKWISE) return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    const int previous = context->arcDirection;
    context->arcDirection = dir;
    return previous;
  });
}

// GetArcDirection
int WINAPI GetArcDirection(HDC hdc) {
  return zk::Guard(0, [&] {
    const auto context = FindContext(hdc);
    return context ? context->arcDirection : 0;
  });
}

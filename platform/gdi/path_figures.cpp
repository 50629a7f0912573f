// Figures as point lists with their types, the path a context records, flattening, the
// engine's path made from figures and the pixels inside them.
#include <cmath>

#include "gdi/paths.h"

namespace zk::gdi {

namespace {

// Segments each curve becomes when flattened.
constexpr int kFlatteningSteps = 16;

// Rounds to the nearest whole FIX unit, with halves going away from zero as std::lround does.
POINTFIX Fix(double x, double y) {
  return POINTFIX{static_cast<FIX>(std::lround(x)), static_cast<FIX>(std::lround(y))};
}

// A point of the cubic Bezier from p[0] to p[3] at t.
POINTFIX OnCurve(const POINTFIX (&p)[4], double t) {
  // These are the cubic's Bernstein weights. At t=0 only a is 1, giving p[0]; at t=1 only d is,
  // giving p[3]; at t=0.5 they are 1/8, 3/8, 3/8 and 1/8.
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return Fix(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y);
}

// Clears the close flag, so a closing point compares equal to its plain kind.
BYTE Kind(BYTE type) { return type & ~PT_CLOSEFIGURE; }

// Calls `figure(first, end)` for each figure: its points [first, end).
template <typename Each>
void ForEachFigure(const Figures& figures, Each&& figure) {
  // i runs one past the last point so that the final figure is reported, and each PT_MOVETO ends
  // the figure before it. For example, MOVETO, LINETO, LINETO, MOVETO, LINETO gives the calls
  // (0,3) and (3,5); an empty list gives no calls.
  size_t first = 0;
  for (size_t i = 1; i <= figures.points.size(); ++i) {
    if (i == figures.points.size() || Kind(figures.types[i]) == PT_MOVETO) {
      figure(first, i);
      first = i;
    }
  }
}

}  // namespace

// Two moves in a row collapse into one, with the later point replacing the earlier.
void Figures::MoveTo(POINTFIX point) {
  if (!types.empty() && types.back() == PT_MOVETO) {
    points.back() = point;
    return;
  }
  points.push_back(point);
  types.push_back(PT_MOVETO);
}

// An empty list counts as closed.
bool Figures::EndsClosed() const { return types.empty() || (types.back() & PT_CLOSEFIGURE) != 0; }

void Figures::LineTo(POINTFIX point) {
  // Drawing on after a closed figure first inserts a move at the last point, so the new segment
  // starts a new figure. On an empty list no move is added.
  if (!types.empty() && EndsClosed()) MoveTo(points.back());
  points.push_back(point);
  types.push_back(PT_LINETO);
}

void Figures::BezierTo(POINTFIX first, POINTFIX second, POINTFIX end) {
  // The first two points are control points and the third is the end point. All three are typed
  // PT_BEZIERTO.
  if (!types.empty() && EndsClosed()) MoveTo(points.back());
  points.insert(points.end(), {first, second, end});
  types.insert(types.end(), 3, PT_BEZIERTO);
}

void Figures::Close() {
  // The flag goes on the figure's last point. A trailing move or an empty list is left unchanged,
  // since there is no segment to close.
  if (!types.empty() && types.back() != PT_MOVETO) types.back() |= PT_CLOSEFIGURE;
}

bool Recording(const DeviceContext& context) { return context.path && context.path->open; }

RecordedPath& WritablePath(DeviceContext& context) {
  // Copy-on-write: a path held by another owner is copied before it changes, so that the other
  // holder keeps its version.
  if (context.path.use_count() > 1) context.path = std::make_shared<RecordedPath>(*context.path);
  return *context.path;
}

void Record(RecordedPath& path, const Figures& figures, bool continues) {
  if (figures.IsEmpty()) return;
  Figures& to = path.figures;
  size_t count = figures.points.size();
  // A move no segment follows is not kept: the next call starts its figure itself.
  const bool loneMove = figures.types.back() == PT_MOVETO;
  if (loneMove) --count;
  to.points.insert(to.points.end(), figures.points.begin(), figures.points.begin() + static_cast<ptrdiff_t>(count));
  to.types.insert(to.types.end(), figures.types.begin(), figures.types.begin() + static_cast<ptrdiff_t>(count));
  // The next call starts a new figure in three cases: the caller says the figures do not continue,
  // a trailing move was dropped, or the last figure was closed.
  path.startsFigure = !continues || loneMove || figures.EndsClosed();
}

Figures Flattened(const Figures& figures) {
  Figures flat;
  for (size_t i = 0; i < figures.points.size(); ++i) {
    const BYTE type = figures.types[i];
    if (Kind(type) != PT_BEZIERTO) {
      flat.points.push_back(figures.points[i]);
      flat.types.push_back(type);
      continue;
    }
    // The curve starts at the point before its first control point; at index 0 that control point
    // is used as the start. Each Bezier takes three entries, i to i+2.
    const POINTFIX from = i > 0 ? figures.points[i - 1] : figures.points[i];
    const POINTFIX curve[4] = {from, figures.points[i], figures.points[i + 1], figures.points[i + 2]};
    // Each curve becomes 16 lines. t starts at 1/16 because the start point is already in flat.
    for (int step = 1; step <= kFlatteningSteps; ++step) {
      flat.points.push_back(OnCurve(curve, static_cast<double>(step) / kFlatteningSteps));
      flat.types.push_back(PT_LINETO);
    }
    // The end point's close flag moves to the curve's last line, so the figure still closes after
    // flattening.
    flat.types.back() |= figures.types[i + 2] & PT_CLOSEFIGURE;
    i += 2;
  }
  return flat;
}

engine::Path EnginePath(const Figures& figures, bool curves) {
  // When curves are kept, Beziers reach the engine as they are and flat stays empty. Otherwise
  // every curve is flattened first.
  const Figures flat = curves ? Figures{} : Flattened(figures);
  const Figures& source = curves ? figures : flat;
  engine::Path path;
  ForEachFigure(source, [&](size_t first, size_t end) {
    if (end - first < 2) return;  // a lone move draws nothing
    path.MoveTo(source.points[first]);
    // Points of one kind in a row go in a single call. For example, LINETO, LINETO, then three
    // BEZIERTO give PolyLineTo of 2, then PolyBezierTo of 3.
    for (size_t i = first + 1; i < end;) {
      size_t run = i;
      const BYTE kind = Kind(source.types[i]);
      while (run < end && Kind(source.types[run]) == kind) ++run;
      const auto count = static_cast<ULONG>(run - i);
      if (kind == PT_BEZIERTO) {
        path.PolyBezierTo(source.points.data() + i, count);
      } else {
        path.PolyLineTo(source.points.data() + i, count);
      }
      i = run;
    }
    if ((source.types[end - 1] & PT_CLOSEFIGURE) != 0) path.CloseFigure();
  });
  return path;
}

// Expects flattened figures. Each figure becomes one polygon, including a lone move, and FIX
// coordinates are divided by FIX_ONE to get real ones.
Rects FigurePixels(const Figures& flattened, int fillMode) {
  std::vector<std::vector<RealPoint>> polygons;
  ForEachFigure(flattened, [&](size_t first, size_t end) {
    auto& polygon = polygons.emplace_back();
    for (size_t i = first; i < end; ++i) {
      polygon.push_back(RealPoint{static_cast<double>(flattened.points[i].x) / FIX_ONE,
                                  static_cast<double>(flattened.points[i].y) / FIX_ONE});
    }
  });
  return PolyPolygonPixels(polygons, fillMode);
}

}  // namespace zk::gdi

// The outline of a widened path: each side of a line offset by half its width, with the
// pen's joins on the outside of each corner and its end caps across the ends.
#include <cmath>

#include "gdi/paths.h"
#include "wingdi.h"

namespace zk::gdi {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Round joins and caps are polygons with a corner at least every 22.5 degrees.
constexpr double kRoundStep = kPi / 8;

struct Vec {
  double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double Length(Vec a) { return std::hypot(a.x, a.y); }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

struct Pen {
  double half;
  DWORD cap, join;
  double miterLimit;
};

// The unit normal on the left of the way from `a` to `b` (x right, y down).
Vec NormalOf(Vec a, Vec b) {
  const Vec d = b - a;
  const double length = Length(d);
  return {-d.y / length, d.x / length};
}

// Points round `centre` at distance `radius` from the direction `from` through `sweep`
// radians, both ends left out.
void RoundBetween(std::vector<Vec>& out, Vec centre, double radius, Vec from, double sweep) {
  const int steps = static_cast<int>(std::ceil(std::fabs(sweep) / kRoundStep));
  const double start = std::atan2(from.y, from.x);
  for (int i = 1; i < steps; ++i) {
    const double a = start + sweep * i / steps;
    out.push_back(centre + Vec{std::cos(a), std::sin(a)} * radius);
  }
}

// The corner at `p` between the normals `a` (before) and `b` (after) on the side they
// point to.
void Join(std::vector<Vec>& out, Vec p, Vec a, Vec b, const Pen& pen) {
  const double turn = Cross(a, b);
  out.push_back(p + a * pen.half);
  if (turn >= 0) {
    // The inside of the corner: through the corner itself, so the fill stays whole.
    out.push_back(p);
  } else if (pen.join == PS_JOIN_ROUND) {
    RoundBetween(out, p, pen.half, a, std::atan2(turn, a.x * b.x + a.y * b.y));
  } else if (pen.join == PS_JOIN_MITER) {
    const Vec mid = a + b;
    const double cosHalf = Length(mid) / 2;  // of the angle between the normals
    if (cosHalf > 0 && 1 / cosHalf <= pen.miterLimit) out.push_back(p + mid * (pen.half / (2 * cosHalf * cosHalf)));
  }
  out.push_back(p + b * pen.half);
}

// The cap at the end `p` of a line arriving with the left normal `n`: from the left side
// to the right side.
void Cap(std::vector<Vec>& out, Vec p, Vec n, const Pen& pen) {
  const Vec ahead{n.y, -n.x};
  if (pen.cap == PS_ENDCAP_SQUARE) {
    out.push_back(p + (n + ahead) * pen.half);
    out.push_back(p + (ahead - n) * pen.half);
  } else if (pen.cap == PS_ENDCAP_ROUND) {
    RoundBetween(out, p, pen.half, n, -kPi);
  }
}

// The left side of the line through `points`, from its first point to its last.
void Side(std::vector<Vec>& out, const std::vector<Vec>& points, bool closed, const Pen& pen) {
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const bool inner = closed || (i > 0 && i + 1 < n);
    if (!inner) {
      const Vec normal = i == 0 ? NormalOf(points[0], points[1]) : NormalOf(points[n - 2], points[n - 1]);
      out.push_back(points[i] + normal * pen.half);
      continue;
    }
    const Vec before = NormalOf(points[(i + n - 1) % n], points[i]);
    const Vec after = NormalOf(points[i], points[(i + 1) % n]);
    Join(out, points[i], before, after, pen);
  }
}

void AddClosed(Figures& figures, const std::vector<Vec>& outline) {
  if (outline.size() < 3) return;
  for (size_t i = 0; i < outline.size(); ++i) {
    const POINTFIX p{static_cast<FIX>(std::lround(outline[i].x * FIX_ONE)),
                     static_cast<FIX>(std::lround(outline[i].y * FIX_ONE))};
    if (i == 0) {
      figures.MoveTo(p);
    } else {
      figures.LineTo(p);
    }
  }
  figures.Close();
}

void WidenFigure(Figures& out, std::vector<Vec> points, bool closed, const Pen& pen) {
  if (closed && points.size() > 1 && Length(points.front() - points.back()) == 0) points.pop_back();
  if (points.size() == 1) {
    // A dot: the cap all round.
    std::vector<Vec> dot;
    if (pen.cap == PS_ENDCAP_ROUND) {
      dot.push_back(points[0] + Vec{pen.half, 0});
      RoundBetween(dot, points[0], pen.half, Vec{1, 0}, 2 * kPi);
    } else if (pen.cap == PS_ENDCAP_SQUARE) {
      for (const Vec corner : {Vec{-1, -1}, Vec{1, -1}, Vec{1, 1}, Vec{-1, 1}}) dot.push_back(points[0] + corner * pen.half);
    }
    AddClosed(out, dot);
    return;
  }
  std::vector<Vec> backwards(points.rbegin(), points.rend());
  if (closed && points.size() >= 3) {
    std::vector<Vec> outside, inside;
    Side(outside, points, true, pen);
    Side(inside, backwards, true, pen);
    AddClosed(out, outside);
    AddClosed(out, inside);
    return;
  }
  std::vector<Vec> outline;
  Side(outline, points, false, pen);
  Cap(outline, points.back(), NormalOf(points[points.size() - 2], points.back()), pen);
  Side(outline, backwards, false, pen);
  Cap(outline, points.front(), NormalOf(points[1], points[0]), pen);
  AddClosed(out, outline);
}

}  // namespace

Figures Widened(const Figures& flattened, double width, DWORD endCap, DWORD join, double miterLimit) {
  const Pen pen{width / 2, endCap, join, miterLimit};
  Figures out;
  std::vector<Vec> points;
  bool closed = false;
  const auto finish = [&] {
    if (!points.empty()) WidenFigure(out, std::move(points), closed, pen);
    points.clear();
  };
  for (size_t i = 0; i < flattened.points.size(); ++i) {
    if ((flattened.types[i] & ~PT_CLOSEFIGURE) == PT_MOVETO) finish();
    const Vec p{static_cast<double>(flattened.points[i].x) / FIX_ONE, static_cast<double>(flattened.points[i].y) / FIX_ONE};
    // Points that repeat the last one add no direction.
    if (points.empty() || Length(p - points.back()) > 0) points.push_back(p);
    closed = (flattened.types[i] & PT_CLOSEFIGURE) != 0;
  }
  finish();
  return out;
}

}  // namespace zk::gdi

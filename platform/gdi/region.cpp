// Region arithmetic by bands: between two consecutive horizontal edges of the operands,
// each operand is a sorted list of spans, and the result's spans come from one sweep over
// their edges.
#include "gdi/region.h"

#include <algorithm>
#include <cmath>

#include "wingdi.h"

namespace zk::gdi {

namespace {

// A half-open run of pixels [left, right) within one band; Builder compares whole span lists with
// the defaulted equality to decide whether two bands merge.
struct Span {
  LONG left, right;
  bool operator==(const Span&) const = default;
};
using Spans = std::vector<Span>;

// The spans of `rects` (any list) covering the band [top, bottom), merged and sorted.
Spans SpansIn(const Rects& rects, LONG top, LONG bottom) {
  Spans spans;
  for (const RECT& r : rects) {
    // Only rectangles covering the whole band contribute, and empty or reversed widths are
    // dropped, so any list of rectangles can be passed.
    if (r.top <= top && r.bottom >= bottom && r.left < r.right) spans.push_back(Span{r.left, r.right});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.left < y.left; });
  Spans merged;
  for (const Span& s : spans) {
    // Touching spans join as well as overlapping ones: [0,5) and [5,8) become [0,8), so the result
    // is sorted, disjoint and maximal.
    if (!merged.empty() && s.left <= merged.back().right) {
      merged.back().right = std::max(merged.back().right, s.right);
    } else {
      merged.push_back(s);
    }
  }
  return merged;
}

bool Inside(const Spans& spans, LONG x) {
  // The test is half-open, so x equal to a span's right edge counts as outside.
  return std::any_of(spans.begin(), spans.end(), [x](const Span& s) { return s.left <= x && x < s.right; });
}

bool Apply(RegionOp op, bool a, bool b) {
  switch (op) {
    case RegionOp::And: return a && b;
    case RegionOp::Or: return a || b;
    case RegionOp::Xor: return a != b;
    case RegionOp::Diff: return a && !b;
  }
  // Reached only for a value outside the four enumerators.
  return false;
}

// `a` op `b` along one band: the result is constant between consecutive edges.
Spans CombineSpans(const Spans& a, const Spans& b, RegionOp op) {
  // Between two consecutive distinct edges neither operand changes, so sampling the left edge of
  // each interval decides it; for example a=[0,10), b=[5,15) with Xor gives edges 0,5,10,15,
  // keeping [0,5) and [10,15) and dropping [5,10).
  std::vector<LONG> edges;
  for (const Spans* spans : {&a, &b}) {
    for (const Span& s : *spans) edges.insert(edges.end(), {s.left, s.right});
  }
  std::sort(edges.begin(), edges.end());
  // Removing duplicates keeps every interval non-empty.
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  Spans out;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    if (!Apply(op, Inside(a, edges[i]), Inside(b, edges[i]))) continue;
    // Adjoining kept intervals are joined so the output spans stay maximal, as the normal form
    // needs.
    if (!out.empty() && out.back().right == edges[i]) {
      out.back().right = edges[i + 1];
    } else {
      out.push_back(Span{edges[i], edges[i + 1]});
    }
  }
  return out;
}

std::vector<LONG> HorizontalEdges(const Rects& a, const Rects& b) {
  std::vector<LONG> edges;
  for (const Rects* rects : {&a, &b}) {
    for (const RECT& r : *rects) {
      // Empty rectangles add no edges, so they create no bands.
      if (r.left < r.right && r.top < r.bottom) edges.insert(edges.end(), {r.top, r.bottom});
    }
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

// Rectangles from bands of spans, merging a band into the one above when their spans match.
class Builder {
 public:
  void Add(LONG top, LONG bottom, Spans spans) {
    // An empty band adds nothing and leaves lastBottom_ unchanged, so the next band cannot merge
    // across the gap.
    if (spans.empty()) return;
    if (lastBottom_ == top && spans == lastSpans_) {
      // The previous band's rectangles are the last ones pushed, and equal spans mean equal
      // counts, so stretching the last spans.size() rectangles extends exactly that band.
      for (size_t i = rects_.size() - spans.size(); i < rects_.size(); ++i) rects_[i].bottom = bottom;
    } else {
      for (const Span& s : spans) rects_.push_back(RECT{s.left, top, s.right, bottom});
      lastSpans_ = std::move(spans);
    }
    lastBottom_ = bottom;
  }
  Rects Take() { return std::move(rects_); }

 private:
  Rects rects_;
  // The spans of the most recent non-empty band, kept for the merge test.
  Spans lastSpans_;
  LONG lastBottom_ = 0;
};

}  // namespace

Rects Combined(const Rects& a, const Rects& b, RegionOp op) {
  const std::vector<LONG> edges = HorizontalEdges(a, b);
  Builder builder;
  // Each band lies between consecutive horizontal edges of both operands, so neither operand
  // changes inside it.
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG top = edges[i], bottom = edges[i + 1];
    builder.Add(top, bottom, CombineSpans(SpansIn(a, top, bottom), SpansIn(b, top, bottom), op));
  }
  return builder.Take();
}

// Or with an empty list sends any list, overlapping or reversed, through the band sweep to normal
// form.
Rects Normalised(const Rects& rects) { return Combined(rects, Rects{}, RegionOp::Or); }

Rects Offset(const Rects& rects, LONG dx, LONG dy) {
  Rects out = rects;
  // A translation keeps bands and spans in the same order, so normal form is preserved.
  for (RECT& r : out) r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  return out;
}

Rects PolygonPixels(const POINT* points, int count, int fillMode) {
  std::vector<RealPoint> polygon;
  for (int i = 0; i < count; ++i) polygon.push_back(RealPoint{static_cast<double>(points[i].x), static_cast<double>(points[i].y)});
  return PolyPolygonPixels({polygon}, fillMode);
}

Rects PolyPolygonPixels(const std::vector<std::vector<RealPoint>>& polygons, int fillMode) {
  struct Edge {
    RealPoint from, to;
  };
  std::vector<Edge> edges;
  double top = 0, bottom = 0;
  for (const auto& polygon : polygons) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      // The modulo closes the polygon by joining the last point back to the first.
      const Edge edge{polygon[i], polygon[(i + 1) % polygon.size()]};
      // Horizontal edges are skipped, so they never produce crossings or widen the row range.
      if (edge.from.y == edge.to.y) continue;
      top = edges.empty() ? std::min(edge.from.y, edge.to.y) : std::min({top, edge.from.y, edge.to.y});
      bottom = edges.empty() ? std::max(edge.from.y, edge.to.y) : std::max({bottom, edge.from.y, edge.to.y});
      edges.push_back(edge);
    }
  }
  Builder builder;
  if (edges.empty()) return builder.Take();
  struct Crossing {
    double x;
    int direction;
  };
  // The rows whose pixel centres lie between the topmost and bottommost vertices.
  const auto firstRow = static_cast<LONG>(std::ceil(top - 0.5)), endRow = static_cast<LONG>(std::ceil(bottom - 0.5));
  std::vector<Crossing> crossings;
  for (LONG y = firstRow; y < endRow; ++y) {
    const double centre = y + 0.5;
    crossings.clear();
    for (const Edge& e : edges) {
      // The y range is half-open, so a vertex shared by two edges is counted once when a row
      // centre lands exactly on it.
      if (centre < std::min(e.from.y, e.to.y) || centre >= std::max(e.from.y, e.to.y)) continue;
      const double x = e.from.x + (centre - e.from.y) * (e.to.x - e.from.x) / (e.to.y - e.from.y);
      // Downward edges count +1 and upward ones -1 toward the winding number.
      crossings.push_back(Crossing{x, e.to.y > e.from.y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    Spans spans;
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      // ALTERNATE fills the gaps after even-indexed crossings; WINDING fills wherever the running
      // sum is non-zero.
      const bool inside = fillMode == WINDING ? winding != 0 : i % 2 == 0;
      if (!inside) continue;
      // Pixels whose centres lie between the two crossings.
      const auto left = static_cast<LONG>(std::ceil(crossings[i].x - 0.5));
      const auto right = static_cast<LONG>(std::ceil(crossings[i + 1].x - 0.5));
      // For example crossings at 1.2 and 4.5 give left 1 and right 4, pixels whose centres 1.5,
      // 2.5 and 3.5 lie between them; a gap with no pixel centre is skipped.
      if (left >= right) continue;
      // Crossings are sorted, so a new span never starts left of the last one; overlapping or
      // touching WINDING gaps are joined.
      if (!spans.empty() && spans.back().right >= left) {
        spans.back().right = std::max(spans.back().right, right);
      } else {
        spans.push_back(Span{left, right});
      }
    }
    builder.Add(y, y + 1, std::move(spans));
  }
  return builder.Take();
}

bool InDeviceRange(const POINT* points, size_t count) {
  return std::all_of(points, points + count, [](const POINT& p) {
    // Comparing as double lets INT_MIN be checked without integer overflow.
    return std::abs(static_cast<double>(p.x)) <= kDeviceLimit && std::abs(static_cast<double>(p.y)) <= kDeviceLimit;
  });
}

bool Transformed(const Rects& rects, const XFORM& xform, Rects& out) {
  const auto map = [&](double x, double y, RealPoint& to) {
    to = RealPoint{x * xform.eM11 + y * xform.eM21 + xform.eDx, x * xform.eM12 + y * xform.eM22 + xform.eDy};
    return std::isfinite(to.x) && std::isfinite(to.y) && std::abs(to.x) <= kDeviceLimit &&
           std::abs(to.y) <= kDeviceLimit;
  };
  // Without cross terms, rectangles map to rectangles and can stay exact.
  const bool keepsAxes = xform.eM12 == 0 && xform.eM21 == 0;
  Rects mapped;
  std::vector<std::vector<RealPoint>> polygons;
  for (const RECT& r : rects) {
    RealPoint corners[4];
    const double xs[4] = {double(r.left), double(r.right), double(r.right), double(r.left)};
    const double ys[4] = {double(r.top), double(r.top), double(r.bottom), double(r.bottom)};
    for (int i = 0; i < 4; ++i) {
      if (!map(xs[i], ys[i], corners[i])) return false;
    }
    if (keepsAxes) {
      // Halves round upwards whatever the sign, as points do on their way to the device.
      const auto round = [](double v) { return static_cast<LONG>(std::floor(v + 0.5)); };
      // Corners 0 and 2 are opposite, (left, top) and (right, bottom); min and max reorder them
      // when a scale is negative.
      const LONG x1 = round(corners[0].x), x2 = round(corners[2].x), y1 = round(corners[0].y), y2 = round(corners[2].y);
      mapped.push_back(RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    } else {
      // Every corner list runs the same way round, so WINDING gives the union.
      polygons.push_back({corners, corners + 4});
    }
  }
  // Mapped rectangles may overlap or touch, so they are normalised; the non-axis path yields
  // normal form by building from rows.
  out = keepsAxes ? Normalised(mapped) : PolyPolygonPixels(polygons, WINDING);
  return true;
}

RECT Ordered(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

RECT BoundsOf(const Rects& rects) {
  if (rects.empty()) return RECT{};
  // Starting from the first rectangle, not a zero box, keeps the origin out of the bounds.
  RECT box = rects.front();
  for (const RECT& r : rects) {
    box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
  }
  return box;
}

int KindOf(const Rects& rects) {
  // One rectangle means a simple region only because inputs are in normal form, where a single
  // rectangle cannot be split into several.
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace zk::gdi

// Region arithmetic by bands: between two consecutive horizontal edges of the operands,
// each operand is a sorted list of spans, and the result's spans come from one sweep over
// their edges.
#include "gdi/region.h"

#include <algorithm>
#include <cmath>

#include "wingdi.h"

namespace zk::gdi {

namespace {

struct Span {
  LONG left, right;
  bool operator==(const Span&) const = default;
};
using Spans = std::vector<Span>;

// The spans of `rects` (any list) covering the band [top, bottom), merged and sorted.
Spans SpansIn(const Rects& rects, LONG top, LONG bottom) {
  Spans spans;
  for (const RECT& r : rects) {
    if (r.top <= top && r.bottom >= bottom && r.left < r.right) spans.push_back(Span{r.left, r.right});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.left < y.left; });
  Spans merged;
  for (const Span& s : spans) {
    if (!merged.empty() && s.left <= merged.back().right) {
      merged.back().right = std::max(merged.back().right, s.right);
    } else {
      merged.push_back(s);
    }
  }
  return merged;
}

bool Inside(const Spans& spans, LONG x) {
  return std::any_of(spans.begin(), spans.end(), [x](const Span& s) { return s.left <= x && x < s.right; });
}

bool Apply(RegionOp op, bool a, bool b) {
  switch (op) {
    case RegionOp::And: return a && b;
    case RegionOp::Or: return a || b;
    case RegionOp::Xor: return a != b;
    case RegionOp::Diff: return a && !b;
  }
  return false;
}

// `a` op `b` along one band: the result is constant between consecutive edges.
Spans CombineSpans(const Spans& a, const Spans& b, RegionOp op) {
  std::vector<LONG> edges;
  for (const Spans* spans : {&a, &b}) {
    for (const Span& s : *spans) edges.insert(edges.end(), {s.left, s.right});
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  Spans out;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    if (!Apply(op, Inside(a, edges[i]), Inside(b, edges[i]))) continue;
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
    if (spans.empty()) return;
    if (lastBottom_ == top && spans == lastSpans_) {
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
  Spans lastSpans_;
  LONG lastBottom_ = 0;
};

}  // namespace

Rects Combined(const Rects& a, const Rects& b, RegionOp op) {
  const std::vector<LONG> edges = HorizontalEdges(a, b);
  Builder builder;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG top = edges[i], bottom = edges[i + 1];
    builder.Add(top, bottom, CombineSpans(SpansIn(a, top, bottom), SpansIn(b, top, bottom), op));
  }
  return builder.Take();
}

Rects Normalised(const Rects& rects) { return Combined(rects, Rects{}, RegionOp::Or); }

Rects Offset(const Rects& rects, LONG dx, LONG dy) {
  Rects out = rects;
  for (RECT& r : out) r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  return out;
}

Rects PolygonPixels(const POINT* points, int count, int fillMode) {
  LONG top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
  Builder builder;
  struct Crossing {
    double x;
    int direction;
  };
  for (LONG y = top; y < bottom; ++y) {
    const double centre = y + 0.5;
    std::vector<Crossing> crossings;
    for (int i = 0; i < count; ++i) {
      const POINT& p = points[i];
      const POINT& q = points[(i + 1) % count];
      if (p.y == q.y || centre < std::min(p.y, q.y) || centre >= std::max(p.y, q.y)) continue;
      const double x = p.x + (centre - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y);
      crossings.push_back(Crossing{x, q.y > p.y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    Spans spans;
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      const bool inside = fillMode == WINDING ? winding != 0 : i % 2 == 0;
      if (!inside) continue;
      // Pixels whose centres lie between the two crossings.
      const LONG left = static_cast<LONG>(std::ceil(crossings[i].x - 0.5));
      const LONG right = static_cast<LONG>(std::ceil(crossings[i + 1].x - 0.5));
      if (left >= right) continue;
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

RECT BoundsOf(const Rects& rects) {
  if (rects.empty()) return RECT{};
  RECT box = rects.front();
  for (const RECT& r : rects) {
    box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
  }
  return box;
}

int KindOf(const Rects& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace zk::gdi

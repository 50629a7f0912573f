/*
 * Fills figures by scan conversion. Each non-horizontal outline edge becomes a downward Edge, the
 * edges are sorted by first row and fed into an active list as rows advance, and each row's
 * crossings are sorted and walked with a winding or even-odd count to find inside spans.
 * FillFigures clips those spans to the clip rectangles and paints them through a RowCompositor
 * with the brush and ROP3.
 */
#include "raster/fill.h"

#include <algorithm>
#include <vector>

#include "raster/row_compositor.h"

namespace zk::raster {
namespace {

// Coordinates are clamped to this (in 28.4 units, about eight million pixels) so that the
// crossing arithmetic below stays within 64 bits.
constexpr int64_t kCoordinateLimit = int64_t{1} << 27;

// An edge oriented downwards; dir is +1 when the outline runs down along it, -1 up.
struct Edge {
  int64_t x0, y0, x1, y1;
  int dir;
  int firstRow, endRow;  // rows whose centres it crosses: [firstRow, endRow)

  // The first pixel at or right of the crossing with row y.
  int Crossing(int y) const {
    const int64_t dy = y1 - y0;
    // Rounds up the x at row height y * kFixOne, in pixels: an edge from (0, 0) to (32, 32) in
    // 28.4 gives, at row 1, (0 + 16 * 32) / 512 = 1.
    return static_cast<int>(CeilDiv(x0 * dy + (int64_t{y} * kFixOne - y0) * (x1 - x0), dy * kFixOne));
  }
};

int64_t Clamp(int32_t v) { return std::clamp<int64_t>(v, -kCoordinateLimit, kCoordinateLimit); }

std::vector<Edge> CollectEdges(std::span<const Figure> figures) {
  std::vector<Edge> edges;
  for (const Figure& figure : figures) {
    const size_t n = figure.points.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      const PointFix& a = figure.points[i];
      const PointFix& b = figure.points[(i + 1) % n];
      // Skipping horizontal edges also keeps dy in Crossing from being zero.
      if (a.y == b.y) continue;  // horizontal edges cross no row centre
      const bool down = a.y < b.y;
      const PointFix& top = down ? a : b;
      const PointFix& bottom = down ? b : a;
      Edge e{Clamp(top.x), Clamp(top.y), Clamp(bottom.x), Clamp(bottom.y), down ? 1 : -1, 0, 0};
      // Rows y with y0 <= y * kFixOne < y1: y0 8 and y1 40 give rows 1 and 2. The half-open range
      // counts a vertex shared by two edges only once.
      e.firstRow = static_cast<int>(CeilDiv(e.y0, kFixOne));
      e.endRow = static_cast<int>(CeilDiv(e.y1, kFixOne));
      // Edges that lie between two row heights cross none and are dropped.
      if (e.firstRow < e.endRow) edges.push_back(e);
    }
  }
  // Sorting by first row lets the scan below add edges in order through next.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });
  return edges;
}

struct Crossing {
  int x;
  int dir;
};

}  // namespace

void ScanConvert(std::span<const Figure> figures, FillMode mode, const Rect& bounds, const SpanSink& sink) {
  if (bounds.Empty()) return;
  const std::vector<Edge> edges = CollectEdges(figures);
  if (edges.empty()) return;
  int endRow = edges.front().endRow;
  for (const Edge& e : edges) endRow = std::max(endRow, e.endRow);
  // After sorting, the front edge has the smallest first row; edges starting above the bounds join
  // the active list on the first row scanned.
  const int firstRow = std::max(edges.front().firstRow, bounds.top);
  endRow = std::min(endRow, bounds.bottom);

  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  size_t next = 0;
  for (int y = firstRow; y < endRow; ++y) {
    for (; next < edges.size() && edges[next].firstRow <= y; ++next) active.push_back(&edges[next]);
    // An edge leaves the list once the row reaches its endRow.
    std::erase_if(active, [y](const Edge* e) { return e->endRow <= y; });
    crossings.clear();
    for (const Edge* e : active) crossings.push_back({e->Crossing(y), e->dir});
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    int spanStart = 0;
    for (const Crossing& c : crossings) {
      const bool wasInside = mode == FillMode::Winding ? winding != 0 : (winding & 1) != 0;
      // Even-odd counts every crossing as one; winding adds the edge's direction.
      winding += mode == FillMode::Winding ? c.dir : 1;
      const bool inside = mode == FillMode::Winding ? winding != 0 : (winding & 1) != 0;
      if (!wasInside && inside) spanStart = c.x;
      if (wasInside && !inside) {
        const int x0 = std::max(spanStart, bounds.left);
        const int x1 = std::min(c.x, bounds.right);
        // The span runs from the entering crossing to this one, half-open, cut to the bounds.
        if (x0 < x1) sink(y, x0, x1);
      }
    }
  }
}

bool FillFigures(const PixelView& dest, ClipRects clip, std::span<const Figure> figures, FillMode mode,
                 const Brush& brush, Rop3 rop) {
  // A fill has no source, so any ROP3 that reads one is refused.
  if (!IsValid(dest) || UsesSource(rop)) return false;
  if (UsesPattern(rop) && !IsUsableBrush(brush)) return false;
  // The compositor is limited to the pixels that the surface, the clip and the figures all share.
  const Rect bounds = Intersect(Intersect(dest.Bounds(), BoundsOf(clip)), PixelBounds(figures));
  if (bounds.Empty()) return true;
  RowCompositor compositor(dest, bounds, nullptr, 0, 0, nullptr, 0, 0, &brush, Rop4FromRop3(rop));
  const auto paint = [&](int y, int x0, int x1) { compositor.Paint(y, x0, x1); };
  ScanConvert(figures, mode, bounds, [&](int y, int x0, int x1) { ForEachClippedSpan(clip, y, x0, x1, paint); });
  return true;
}

}  // namespace zk::raster

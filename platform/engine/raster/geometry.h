// Rectangles, clip lists and 28.4 fixed-point points of the rasteriser.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace zk::raster {

// A rectangle of pixels, right and bottom exclusive (the platform's RECTL convention).
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The visible area as non-overlapping rectangles, as a clip object enumerates them. An
// empty list shows nothing.
using ClipRects = std::span<const Rect>;

// A point in 28.4 fixed point: 16 units to the pixel, pixel centres on whole values.
struct PointFix {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const PointFix&, const PointFix&) = default;
};

constexpr int kFixOne = 16;

constexpr PointFix FixFromPixels(int x, int y) { return {x * kFixOne, y * kFixOne}; }

// Floor and ceiling of a / b for b > 0, exact for negative a.
constexpr int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
constexpr int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

}  // namespace zk::raster

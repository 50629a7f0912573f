#include "raster/path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace zk::raster {
namespace {

constexpr double kFlatness = kFixOne / 4.0;  // largest distance from the curve, in 28.4 units
constexpr int kMaxBezierSegments = 1024;

}  // namespace

Figure& Path::Current() {
  if (!open_) {
    const PointFix start = figures_.empty() || figures_.back().points.empty() ? PointFix{}
                                                                               : figures_.back().points.front();
    figures_.push_back({{start}, false});
    open_ = true;
  }
  return figures_.back();
}

void Path::MoveTo(PointFix p) {
  figures_.push_back({{p}, false});
  open_ = true;
}

void Path::LineTo(PointFix p) { Current().points.push_back(p); }

void Path::BezierTo(PointFix control1, PointFix control2, PointFix end) {
  Figure& figure = Current();
  const std::vector<PointFix> points = FlattenBezier(figure.points.back(), control1, control2, end);
  figure.points.insert(figure.points.end(), points.begin(), points.end());
}

void Path::CloseFigure() {
  if (!open_) return;
  figures_.back().closed = true;
  open_ = false;
}

Rect PixelBounds(std::span<const Figure> figures) {
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (const Figure& figure : figures) {
    for (const PointFix& p : figure.points) {
      left = std::min<int64_t>(left, p.x);
      top = std::min<int64_t>(top, p.y);
      right = std::max<int64_t>(right, p.x);
      bottom = std::max<int64_t>(bottom, p.y);
    }
  }
  if (left > right) return {};
  return {static_cast<int>(FloorDiv(left, kFixOne)), static_cast<int>(FloorDiv(top, kFixOne)),
          static_cast<int>(FloorDiv(right, kFixOne)) + 1, static_cast<int>(FloorDiv(bottom, kFixOne)) + 1};
}

std::vector<PointFix> FlattenBezier(PointFix from, PointFix control1, PointFix control2, PointFix end) {
  // Uniform steps: a cubic's chords stay within max|B''| / (8 n^2) of it, and |B''| is at
  // most six times the larger second difference of the control points.
  const auto secondDifference = [](PointFix a, PointFix b, PointFix c) {
    return std::hypot(static_cast<double>(a.x) - 2.0 * b.x + c.x, static_cast<double>(a.y) - 2.0 * b.y + c.y);
  };
  const double m = std::max(secondDifference(from, control1, control2), secondDifference(control1, control2, end));
  const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(6.0 * m / (8.0 * kFlatness)))), 1, kMaxBezierSegments);
  // Worked out relative to the start, so that a curve moved by whole units flattens to
  // the same points moved alike (bands of a page must agree).
  const auto relative = [&from](PointFix p) {
    return std::pair{static_cast<double>(int64_t{p.x} - from.x), static_cast<double>(int64_t{p.y} - from.y)};
  };
  const auto [x1, y1] = relative(control1);
  const auto [x2, y2] = relative(control2);
  const auto [x3, y3] = relative(end);
  const auto offset = [](int32_t base, double v) {
    return static_cast<int32_t>(std::clamp<int64_t>(base + std::llround(v), INT32_MIN, INT32_MAX));
  };
  std::vector<PointFix> points;
  points.reserve(static_cast<size_t>(n));
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double u = 1.0 - t;
    const double b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    points.push_back({offset(from.x, b * x1 + c * x2 + d * x3), offset(from.y, b * y1 + c * y2 + d * y3)});
  }
  points.push_back(end);
  return points;
}

}  // namespace zk::raster

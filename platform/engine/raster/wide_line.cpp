#include "raster/wide_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zk::raster {
namespace {

struct Vec {
  double x, y;
  Vec operator+(Vec o) const { return {x + o.x, y + o.y}; }
  Vec operator-(Vec o) const { return {x - o.x, y - o.y}; }
  Vec operator*(double k) const { return {x * k, y * k}; }
  bool operator==(const Vec&) const = default;
};

double Length(Vec v) { return std::hypot(v.x, v.y); }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
// The left-hand normal in device space (y down), of the same length.
Vec Normal(Vec d) { return {-d.y, d.x}; }

// Relative coordinates are held within this, well past any distance between two points.
constexpr double kRelativeLimit = 0x1p40;

// Circles are polygons whose edges stay within a tenth of a pixel of the circle.
constexpr double kCircleTolerance = 0.1;

// Builds the pieces in pixels relative to an anchor point, so that a path moved by whole
// pixels gives the same pieces moved alike (bands of a page must agree).
class OutlineBuilder {
 public:
  explicit OutlineBuilder(const StrokeAttributes& attributes)
      : halfWidth_(attributes.width / 2.0), attributes_(attributes) {}

  void SetAnchor(PointFix anchor) { anchor_ = anchor; }

  Vec ToPixels(PointFix p) const {
    return {static_cast<double>(int64_t{p.x} - anchor_.x) / kFixOne,
            static_cast<double>(int64_t{p.y} - anchor_.y) / kFixOne};
  }

  void Polyline(std::vector<Vec> points, bool closed) {
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (closed && points.size() > 1 && points.front() == points.back()) points.pop_back();
    if (points.empty()) return;
    if (points.size() == 1) {
      // A dot: a round cap, or two square caps back to back.
      Cap(points[0], {1.0, 0.0});
      if (attributes_.cap == LineCap::Square) Cap(points[0], {-1.0, 0.0});
      return;
    }
    const size_t n = points.size();
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) Segment(points[i], points[(i + 1) % n]);
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
      Join(points[(i + n - 1) % n], points[i], points[(i + 1) % n]);
    }
    if (!closed) {
      Cap(points[0], Direction(points[1], points[0]));
      Cap(points[n - 1], Direction(points[n - 2], points[n - 1]));
    }
  }

  std::vector<Figure> Take() { return std::move(pieces_); }

 private:
  static Vec Direction(Vec from, Vec to) {
    const Vec d = to - from;
    return d * (1.0 / Length(d));
  }

  void Segment(Vec a, Vec b) {
    const Vec n = Normal(Direction(a, b)) * halfWidth_;
    Piece({a + n, b + n, b - n, a - n});
  }

  // The cap at an end p, d being the unit direction pointing out of the line there.
  void Cap(Vec p, Vec d) {
    const Vec along = d * halfWidth_;
    const Vec n = Normal(d) * halfWidth_;
    switch (attributes_.cap) {
      case LineCap::Round: Circle(p); break;
      case LineCap::Square: Piece({p + n, p + n + along, p - n + along, p - n}); break;
      case LineCap::Flat: break;
    }
  }

  void Join(Vec before, Vec at, Vec after) {
    const Vec d0 = Direction(before, at);
    const Vec d1 = Direction(at, after);
    const double turn = Cross(d0, d1);
    if (attributes_.join == LineJoin::Round) {
      Circle(at);
      return;
    }
    if (std::abs(turn) < 1e-12) return;  // straight on (a reversal has no outside corner)
    // The outside of the corner lies against the turn.
    const double side = turn > 0 ? -1.0 : 1.0;
    const Vec n0 = Normal(d0) * side;
    const Vec n1 = Normal(d1) * side;
    const Vec p0 = at + n0 * halfWidth_;
    const Vec p1 = at + n1 * halfWidth_;
    const Vec sum = n0 + n1;
    const double sumLength = Length(sum);
    // The miter is 2 / |n0 + n1| widths long.
    if (attributes_.join == LineJoin::Miter && sumLength > 0 && 2.0 / sumLength <= attributes_.miterLimit) {
      Piece({at, p0, at + sum * (2.0 * halfWidth_ / (sumLength * sumLength)), p1});
    } else {
      Piece({at, p0, p1});
    }
  }

  void Circle(Vec centre) {
    const double r = halfWidth_;
    const int steps = r <= kCircleTolerance
                          ? 8
                          : std::clamp(static_cast<int>(std::ceil(std::numbers::pi / std::acos(1.0 - kCircleTolerance / r))),
                                       8, 1024);
    std::vector<Vec> points;
    for (int i = 0; i < steps; ++i) {
      const double a = 2.0 * std::numbers::pi * i / steps;
      points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    Piece(points);
  }

  // Adds a convex piece in 28.4, wound with positive area.
  void Piece(const std::vector<Vec>& points) {
    Figure figure;
    figure.closed = true;
    // Past the range of 28.4 the outline is cut off; the fill clamps long before that.
    const auto toFix = [](int32_t anchor, double v) {
      const int64_t fix = anchor + std::llround(std::clamp(v * kFixOne, -kRelativeLimit, kRelativeLimit));
      return static_cast<int32_t>(std::clamp<int64_t>(fix, INT32_MIN, INT32_MAX));
    };
    for (const Vec& p : points) figure.points.push_back({toFix(anchor_.x, p.x), toFix(anchor_.y, p.y)});
    int64_t area = 0;
    const size_t n = figure.points.size();
    for (size_t i = 0; i < n; ++i) {
      const PointFix& a = figure.points[i];
      const PointFix& b = figure.points[(i + 1) % n];
      area += int64_t{a.x} * b.y - int64_t{b.x} * a.y;
    }
    if (area == 0) return;
    if (area < 0) std::reverse(figure.points.begin(), figure.points.end());
    pieces_.push_back(std::move(figure));
  }

  double halfWidth_;
  const StrokeAttributes& attributes_;
  PointFix anchor_;
  std::vector<Figure> pieces_;
};

// Cuts a figure into the polylines of its style's dashes.
void AddDashes(const Figure& figure, DashPattern& style, OutlineBuilder& builder) {
  const size_t n = figure.points.size();
  const size_t segments = figure.closed ? n : n - 1;
  std::vector<Vec> dash;
  for (size_t i = 0; n >= 2 && i < segments; ++i) {
    const Vec a = builder.ToPixels(figure.points[i]);
    const Vec b = builder.ToPixels(figure.points[(i + 1) % n]);
    const double length = Length(b - a);
    if (length == 0.0) continue;
    const Vec d = (b - a) * (1.0 / length);
    for (double t = 0.0; t < length;) {
      const double step = std::min(style.LeftInPhase(), length - t);
      if (style.Drawing()) {
        if (dash.empty()) dash.push_back(a + d * t);
        dash.push_back(a + d * (t + step));
      } else if (!dash.empty()) {
        builder.Polyline(std::move(dash), /*closed=*/false);
        dash.clear();
      }
      style.Advance(step);
      t += step;
    }
  }
  if (!dash.empty()) builder.Polyline(std::move(dash), /*closed=*/false);
}

}  // namespace

std::vector<Figure> WideLineOutline(std::span<const Figure> figures, const StrokeAttributes& attributes,
                                    DashPattern& style) {
  OutlineBuilder builder(attributes);
  for (const Figure& figure : figures) {
    if (figure.points.empty()) continue;
    builder.SetAnchor(figure.points.front());
    if (attributes.style.empty()) {
      std::vector<Vec> points;
      for (const PointFix& p : figure.points) points.push_back(builder.ToPixels(p));
      builder.Polyline(std::move(points), figure.closed);
    } else {
      AddDashes(figure, style, builder);
    }
  }
  return builder.Take();
}

}  // namespace zk::raster

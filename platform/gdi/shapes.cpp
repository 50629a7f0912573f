/*
 * Builds the figures of rectangles, ellipses, rounded rectangles, arcs, chords and pies as
 * fixed-point device points. The Shape constructor chooses the space: device space when KeepsAxes
 * holds, otherwise logical units. It also orders the box, sets the arc direction and applies the
 * PS_INSIDEFRAME inset. Each figure function then feeds points through MoveTo, LineTo and
 * ArcAlong, which all pass through Map. Map latches any coordinate that does not fit, so Take
 * fails afterwards. TakeTurned hands the figure over, reversed when the shape runs clockwise.
 */
#include "gdi/shapes.h"

#include <algorithm>
#include <cmath>

#include "base/guard.h"
#include "gdi/figures.h"
#include "gdi/pens.h"

namespace zk::gdi {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kQuarterTurn = kPi / 2;

// Whether the transform mirrors: its determinant is negative.
bool Mirrors(const DrawingState& state) {
  // The determinant is taken in double. For example, a scale of (-1, 1) gives -1, so the transform
  // mirrors.
  const XFORM m = LogicalToDevice(state);
  return static_cast<double>(m.eM11) * m.eM22 - static_cast<double>(m.eM12) * m.eM21 < 0;
}

// True when every value passes InFixRange; an empty list passes.
bool Fits(std::initializer_list<int> values) {
  return std::all_of(values.begin(), values.end(), [](int v) { return InFixRange(v); });
}

// The angle `a` brought into [0, 2π).
double Turned(double a) {
  // fmod keeps the sign of `a`, so a = -π/2 gives -π/2, and adding 2π makes it 3π/2.
  const double turned = std::fmod(a, 2 * kPi);
  return turned < 0 ? turned + 2 * kPi : turned;
}

}  // namespace

Shape::Shape(const DeviceContext& context, int left, int top, int right, int bottom) : context_(context) {
  // On failure empty_ keeps its default of true, so the figure functions add no points and Take
  // fails with ERROR_INVALID_PARAMETER.
  if (!Fits({left, top, right, bottom})) {
    fits_ = false;
    return;
  }
  const RECT box{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  const bool advanced = context.graphicsMode == GM_ADVANCED;
  device_ = KeepsAxes(context);
  // The direction flips only when the box is worked out in device space under GM_ADVANCED with a
  // mirroring transform. For example, AD_COUNTERCLOCKWISE with an x scale of -1 gives clockwise_
  // true.
  clockwise_ = (context.arcDirection == AD_CLOCKWISE) != (device_ && advanced && Mirrors(context));
  if (!device_) {
    left_ = box.left, top_ = box.top, right_ = box.right, bottom_ = box.bottom;
    // In logical units emptiness is judged on the ordered box, and no edge is cut.
    empty_ = box.right == box.left || box.bottom == box.top;
    Inset(context);
    return;
  }
  const RECT mapped = ToDeviceRect(context, box);
  // Emptiness is judged after mapping, on device pixels.
  empty_ = mapped.right == mapped.left || mapped.bottom == mapped.top;
  // The compatible mode leaves the box's right and bottom edges out: a box one pixel
  // wide keeps one column.
  const LONG cut = advanced || empty_ ? 0 : 1;
  // For example, a mapped left of 10 and right of 20 give right_ = 19 under GM_COMPATIBLE.
  left_ = mapped.left, top_ = mapped.top, right_ = mapped.right - cut, bottom_ = mapped.bottom - cut;
  Inset(context);
}

void Shape::Inset(const DeviceContext& context) {
  // A wide PS_INSIDEFRAME line stays inside the box: the figure shrinks by half of it,
  // down to the box's centre.
  if (empty_ || !context.pen || !InsideFrame(*context.pen)) return;
  // The pen width is logical, so in device space it is scaled by DeviceScale first.
  const double half = context.pen->width * (device_ ? DeviceScale(context) : 1.0) / 2;
  // For example, a box from 0 to 10 with a 30-unit pen gives half = 15 and across = min(15, 5) =
  // 5, so left_ and right_ both become 5.
  const double across = std::min(half, (right_ - left_) / 2), down = std::min(half, (bottom_ - top_) / 2);
  left_ += across, right_ -= across, top_ += down, bottom_ -= down;
}

Shape::Shape(const DeviceContext& context, int x, int y, double radius) : context_(context), device_(false) {
  // A radius above 1 << 27 marks the shape as not fitting, so Take fails. empty_ is false even for
  // radius 0.
  fits_ = Fits({x, y}) && radius <= (1 << 27);
  // No mirror check is made here: logical shapes reach the device through the whole transform.
  clockwise_ = context.arcDirection == AD_CLOCKWISE;
  left_ = x - radius, top_ = y - radius, right_ = x + radius, bottom_ = y + radius;
  empty_ = false;
}

DevicePoint Shape::Place(POINT logical) const {
  // In logical mode the point stays in logical units, only widened to double.
  return device_ ? ToDevice(context_, logical) : DevicePoint{static_cast<double>(logical.x), static_cast<double>(logical.y)};
}

DevicePoint Shape::Extent(double width, double height) const {
  if (!device_) return {std::fabs(width), std::fabs(height)};
  const XFORM m = LogicalToDevice(context_);
  // Only the transform's linear part is used, with no translation. Each axis sums the absolute
  // contributions of width and height, so a scale of 2 turns a width of 10 into 20.
  return {std::fabs(width * m.eM11) + std::fabs(height * m.eM21), std::fabs(width * m.eM12) + std::fabs(height * m.eM22)};
}

DevicePoint Shape::OnEllipse(double t) const {
  const DevicePoint c = Centre(), r = Radii();
  // With y growing downwards, t = 0 is the rightmost point and t = π/2 the lowest.
  return {c.x + r.x * std::cos(t), c.y + r.y * std::sin(t)};
}

double Shape::AngleOf(DevicePoint p) const {
  const DevicePoint c = Centre(), r = Radii();
  // A box one pixel thin has no radius across: the ray's own angle serves.
  const double sx = r.x > 0 ? r.x : 1, sy = r.y > 0 ? r.y : 1;
  // Dividing by the radii gives the parameter angle that OnEllipse uses. For a box 0..20 by 0..10,
  // the point (20, 10) gives atan2(1, 1) = π/4, and OnEllipse(π/4) ≈ (17.07, 8.54) lies on the
  // same ray.
  return std::atan2((p.y - c.y) / sy, (p.x - c.x) / sx);
}

bool Shape::Map(DevicePoint p, POINTFIX& out) {
  // In logical mode `p` is in logical units and goes through the transform before the fixed-point
  // conversion.
  const bool mapped = device_ ? ToDeviceFix(context_, p, out) : ToDeviceFix(context_, ToDevice(context_, p.x, p.y), out);
  // A failure is latched for good: drawing goes on, but Take then fails.
  fits_ = fits_ && mapped;
  return mapped;
}

void Shape::MoveTo(DevicePoint p) {
  POINTFIX fix{};
  // A point that fails to map is left out of the figure.
  if (Map(p, fix)) figures_.MoveTo(fix);
}

void Shape::LineTo(DevicePoint p) {
  POINTFIX fix{};
  if (Map(p, fix)) figures_.LineTo(fix);
}

void Shape::ArcAlong(DevicePoint centre, DevicePoint radii, double from, double sweep) {
  // The epsilon keeps a sweep of exactly 2π at 4 pieces rather than 5. A zero sweep still gets one
  // piece.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kQuarterTurn - 1e-9)));
  const double step = sweep / pieces;
  // How far each piece's control points sit along the tangents at its ends.
  const double reach = 4.0 / 3.0 * std::tan(step / 4);
  const auto at = [&](double t) { return DevicePoint{centre.x + radii.x * std::cos(t), centre.y + radii.y * std::sin(t)}; };
  // The derivative of `at`, so the radii stretch the control points along with the ellipse.
  const auto tangent = [&](double t) { return DevicePoint{-radii.x * std::sin(t), radii.y * std::cos(t)}; };
  for (int i = 0; i < pieces; ++i) {
    const double t0 = from + step * i, t1 = from + step * (i + 1);
    // p0 is taken to be the figure's current last point, from MoveTo or the previous piece.
    const DevicePoint p0 = at(t0), p3 = at(t1), d0 = tangent(t0), d1 = tangent(t1);
    POINTFIX c[3]{};
    if (!Map({p0.x + reach * d0.x, p0.y + reach * d0.y}, c[0]) || !Map({p3.x - reach * d1.x, p3.y - reach * d1.y}, c[1]) ||
        !Map(p3, c[2])) {
      // fits_ is already false here, so Take will fail.
      return;
    }
    figures_.BezierTo(c[0], c[1], c[2]);
  }
}

bool Shape::Take(Figures& out) {
  if (!fits_) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  // Moves figures_ out of the shape.
  out = std::move(figures_);
  return true;
}

bool Shape::ToLogicalPoint(DevicePoint p, POINT& out) const {
  if (device_) return ToLogical(context_, p, out);
  // Rounds to the nearest logical unit.
  out = POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
  return true;
}

Figures Reversed(const Figures& figure) {
  Figures out;
  if (figure.IsEmpty()) return out;
  const auto& p = figure.points;
  out.MoveTo(p.back());
  // The walk runs from the last point back to index 0. size_t stays valid because the loop stops
  // once i reaches 0.
  for (size_t i = p.size() - 1; i >= 1;) {
    if ((figure.types[i] & ~PT_CLOSEFIGURE) == PT_BEZIERTO && i >= 3) {
      // A Bezier segment ending at i has controls i-2, i-1 and end i. Reversed, it runs through
      // controls i-1, i-2 to end i-3.
      out.BezierTo(p[i - 1], p[i - 2], p[i - 3]);
      i -= 3;
    } else {
      out.LineTo(p[i - 1]);
      i -= 1;
    }
  }
  // For example, a closed rectangle a, b, c, d becomes d, c, b, a, closed.
  if (figure.EndsClosed()) out.Close();
  return out;
}

namespace {

// The shape's figure, turned round for AD_CLOCKWISE.
bool TakeTurned(Shape& shape, Figures& out) {
  if (!shape.Take(out)) return false;
  if (shape.Clockwise()) out = Reversed(out);
  return true;
}

}  // namespace

bool RectangleFigure(const DeviceContext& context, const RECT& box, Figures& out) {
  out = Figures{};
  // The corners go out top left, top right, bottom right, bottom left, and TakeTurned reverses
  // that when Clockwise() holds.
  Shape shape(context, box.left, box.top, box.right, box.bottom);
  if (!shape.IsEmpty()) {
    const DevicePoint a = shape.TopLeft(), b = shape.BottomRight();
    shape.MoveTo(a);
    shape.LineTo({b.x, a.y});
    shape.LineTo(b);
    shape.LineTo({a.x, b.y});
    shape.Close();
  }
  return TakeTurned(shape, out);
}

bool EllipseFigure(const DeviceContext& context, const RECT& box, Figures& out) {
  out = Figures{};
  Shape shape(context, box.left, box.top, box.right, box.bottom);
  if (!shape.IsEmpty()) {
    // From the rightmost point, downwards first.
    shape.MoveTo(shape.OnEllipse(0));
    // Four quarter-turn Bezier pieces.
    shape.ArcAlong(shape.Centre(), shape.Radii(), 0, 2 * kPi);
    shape.Close();
  }
  return TakeTurned(shape, out);
}

bool RoundRectFigure(const DeviceContext& context, const RECT& box, int width, int height, Figures& out) {
  out = Figures{};
  Shape shape(context, box.left, box.top, box.right, box.bottom);
  if (!shape.IsEmpty()) {
    const DevicePoint a = shape.TopLeft(), b = shape.BottomRight();
    // Corners no larger than the box.
    const DevicePoint extent = shape.Extent(width, height);
    // For a box 0..100 by 0..50 with width = height = 30, r = (15, 15). The figure starts at (15,
    // 0), and the first corner's centre is (85, 15).
    const DevicePoint r{std::min(extent.x, b.x - a.x) / 2, std::min(extent.y, b.y - a.y) / 2};
    // Along the top edge to the right, then round each corner: top right, bottom right,
    // bottom left, top left.
    const struct {
      DevicePoint centre;
      double from;
    } corners[] = {
        {{b.x - r.x, a.y + r.y}, -kQuarterTurn},
        {{b.x - r.x, b.y - r.y}, 0},
        {{a.x + r.x, b.y - r.y}, kQuarterTurn},
        {{a.x + r.x, a.y + r.y}, 2 * kQuarterTurn},
    };
    shape.MoveTo({a.x + r.x, a.y});
    for (const auto& corner : corners) {
      shape.LineTo({corner.centre.x + r.x * std::cos(corner.from), corner.centre.y + r.y * std::sin(corner.from)});
      // A zero radius skips the arcs, which leaves straight corners.
      if (r.x > 0 && r.y > 0) shape.ArcAlong(corner.centre, r, corner.from, kQuarterTurn);
    }
    shape.Close();
  }
  return TakeTurned(shape, out);
}

bool ArcFigure(const DeviceContext& context, ArcKind kind, const RECT& box, POINT start, POINT finish, Figures& out,
               POINT* end) {
  out = Figures{};
  Shape shape(context, box.left, box.top, box.right, box.bottom);
  // The box is checked in the constructor, so start and finish are checked separately here.
  if (!Fits({static_cast<int>(start.x), static_cast<int>(start.y), static_cast<int>(finish.x),
             static_cast<int>(finish.y)})) {
    return zk::Fail(ERROR_INVALID_PARAMETER, false);
  }
  // An empty box answers empty figures, which succeed unless the box did not fit.
  if (shape.IsEmpty()) return shape.Take(out);
  const double from = shape.AngleOf(shape.Place(start)), to = shape.AngleOf(shape.Place(finish));
  // Angles grow clockwise: the counterclockwise way runs them down.
  double sweep = shape.Clockwise() ? Turned(to - from) : -Turned(from - to);
  if (sweep == 0) sweep = shape.Clockwise() ? 2 * kPi : -2 * kPi;
  shape.MoveTo(shape.OnEllipse(from));
  shape.ArcAlong(shape.Centre(), shape.Radii(), from, sweep);
  // A pie runs back to the centre before closing; a chord closes straight across.
  if (kind == ArcKind::Pie) shape.LineTo(shape.Centre());
  if (kind != ArcKind::Arc) shape.Close();
  // The end is the point on the ellipse at from + sweep, not the radial point `finish`.
  if (end != nullptr && !shape.ToLogicalPoint(shape.OnEllipse(from + sweep), *end)) {
    return zk::Fail(ERROR_INVALID_PARAMETER, false);
  }
  return shape.Take(out);
}

}  // namespace zk::gdi

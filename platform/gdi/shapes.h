// Shapes in a box (rectangles, ellipses, rounded rectangles, arcs, chords and pies) and
// circles around a point, worked out where the platform works them out and brought to
// the device as figures.
#pragma once

#include "gdi/paths.h"
#include "gdi/transform.h"

namespace zk::gdi {

// The space a shape is worked out in, and the shape's figures as they are built.
//
// Under a transform that keeps axes the box's corners go to the device first (and in
// GM_COMPATIBLE the box loses its right and bottom edges there); otherwise (a world
// transform that rotates or shears) the shape is worked out in logical units and every
// point goes through the transform, curves included. Directions are as seen with y
// growing downwards: GM_COMPATIBLE takes the arc direction in device space, GM_ADVANCED
// in world space, so a transform that mirrors turns it round there. A wide PS_INSIDEFRAME
// pen shrinks the box by half its width.
class Shape {
 public:
  // A shape in the box with corners (left, top) and (right, bottom), in either order.
  Shape(const DeviceContext& context, int left, int top, int right, int bottom);
  // A circle of `radius` logical units around (x, y), always worked out in logical units.
  Shape(const DeviceContext& context, int x, int y, double radius);

  // No width or no height: nothing is drawn.
  bool IsEmpty() const { return empty_; }
  DevicePoint TopLeft() const { return {left_, top_}; }
  DevicePoint BottomRight() const { return {right_, bottom_}; }
  DevicePoint Centre() const { return {(left_ + right_) / 2, (top_ + bottom_) / 2}; }
  DevicePoint Radii() const { return {(right_ - left_) / 2, (bottom_ - top_) / 2}; }
  // A logical point, and a logical width and height, in the shape's space.
  DevicePoint Place(POINT logical) const;
  DevicePoint Extent(double width, double height) const;
  // Whether SetArcDirection(AD_CLOCKWISE) is in force here (see above).
  bool Clockwise() const { return clockwise_; }

  // The point of the box's ellipse at parameter angle `t` (radians, growing clockwise),
  // and the angle of the ray from the centre through `p`.
  DevicePoint OnEllipse(double t) const;
  double AngleOf(DevicePoint p) const;

  void MoveTo(DevicePoint p);
  void LineTo(DevicePoint p);
  // Curves of at most 90 degrees along the ellipse around `centre` with `radii` from the
  // angle `from` (the figure's last point) through `sweep` radians.
  void ArcAlong(DevicePoint centre, DevicePoint radii, double from, double sweep);
  void Close() { figures_.Close(); }

  // The figures on the device; false (ERROR_INVALID_PARAMETER) when a point fell beyond
  // the 27 bits of device coordinates.
  bool Take(Figures& out);
  // A point of the shape's space in logical units, for the current position.
  bool ToLogicalPoint(DevicePoint p, POINT& out) const;

 private:
  void Inset(const DeviceContext& context);
  bool Map(DevicePoint p, POINTFIX& out);

  const DeviceContext& context_;
  bool device_ = true;
  bool clockwise_ = false;
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  bool empty_ = true;
  Figures figures_;
  bool fits_ = true;
};

// A closed figure turned round: the same outline in the other direction.
Figures Reversed(const Figures& figure);

// The figures of each shape, empty for an empty box. Rectangles, ellipses and rounded
// rectangles run one way for AD_COUNTERCLOCKWISE and the other way for AD_CLOCKWISE;
// arcs go from the radial (xStart, yStart) to the radial (xEnd, yEnd) in the arc
// direction, all the way round when both lie on one ray.
enum class ArcKind { Arc, Chord, Pie };
bool RectangleFigure(const DeviceContext& context, const RECT& box, Figures& out);
bool EllipseFigure(const DeviceContext& context, const RECT& box, Figures& out);
bool RoundRectFigure(const DeviceContext& context, const RECT& box, int width, int height, Figures& out);
// `end` receives the arc's last point in logical units (ArcTo moves there).
bool ArcFigure(const DeviceContext& context, ArcKind kind, const RECT& box, POINT start, POINT finish, Figures& out,
               POINT* end = nullptr);

}  // namespace zk::gdi

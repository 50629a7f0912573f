// The DDI objects of a drawing call turned into the rasteriser's operands: a surface and
// its clip into a canvas, a source bitmap with its colour translation, a brush, a path and
// line attributes. Each holder owns whatever the rasteriser's views point into, so it
// neither copies nor moves.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "raster/blit.h"
#include "raster/path.h"
#include "raster/stroke.h"
#include "winddi.h"

namespace zk::engine {

// A surface locked for the length of one call (nothing for a null handle).
class LockedSurface {
 public:
  explicit LockedSurface(HSURF surface) : object_(surface != nullptr ? EngLockSurface(surface) : nullptr) {}
  ~LockedSurface() {
    if (object_ != nullptr) EngUnlockSurface(object_);
  }
  LockedSurface(const LockedSurface&) = delete;
  LockedSurface& operator=(const LockedSurface&) = delete;
  SURFOBJ* Get() const { return object_; }

 private:
  SURFOBJ* object_;
};

// Where a fall-back draws: the pixels, the visible rectangles in the pixels' coordinates
// and the shift from the surface's coordinates to the pixels' (a temporary bitmap that
// stands for part of a device surface starts at that part's top-left corner).
class Canvas {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The bits of `pixels`, seen through `clip` given in the coordinates of `surface`
  // (DC_TRIVIAL or no clip: all of it), where surface pixel (x, y) is pixel (x - origin.x,
  // y - origin.y). An indexed format takes its colours from the destination palette of
  // `xlate` when it has one. False when `pixels` has no bits or a foreign format, or the
  // clip cannot be enumerated.
  bool Attach(SURFOBJ* pixels, const SURFOBJ* surface, CLIPOBJ* clip, POINTL origin, XLATEOBJ* xlate);
  // Pixels the caller owns (with their palette) seen through clip rectangles given in
  // surface coordinates, where surface pixel (x, y) is pixel (x - origin.x, y - origin.y).
  void AttachView(const raster::PixelView& view, const std::vector<RECTL>& clip, POINTL origin);

  const raster::PixelView& View() const { return view_; }
  raster::ClipRects Clip() const { return clip_; }
  int Dx() const { return dx_; }
  int Dy() const { return dy_; }
  raster::Rect Shifted(const RECTL& rect) const {
    return {rect.left + dx_, rect.top + dy_, rect.right + dx_, rect.bottom + dy_};
  }

 private:
  raster::PixelView view_;
  std::vector<raster::Color> palette_;
  std::vector<raster::Rect> clip_;
  int dx_ = 0, dy_ = 0;
};

RECTL Intersect(const RECTL& a, const RECTL& b);
bool IsEmpty(const RECTL& rect);

// The part of the surface a clip lets through, as one bounding rectangle: all of it for
// no clip or DC_TRIVIAL.
RECTL ClipBounds(const SURFOBJ* surface, const CLIPOBJ* clip);

// The clip rectangles of a CLIPOBJ inside `bounds`: all of `bounds` for no clip or
// DC_TRIVIAL. False when a complex clip cannot be enumerated.
bool ClipRectsOf(CLIPOBJ* clip, const RECTL& bounds, std::vector<RECTL>& out);

// Source pixels in terms the destination canvas understands: an indexed source with the
// translation object's vector, a direct source as it is when the translation is trivial,
// else converted pixel by pixel into the destination's format.
class SourcePixels {
 public:
  SourcePixels() = default;
  SourcePixels(const SourcePixels&) = delete;
  SourcePixels& operator=(const SourcePixels&) = delete;

  // `used` is the part of the source the call reads (clipped to the source here). False
  // when `source` is not a bitmap with bits.
  bool Attach(SURFOBJ* source, XLATEOBJ* xlate, const Canvas& dest, const RECTL& used);

  const raster::PixelView& View() const { return view_; }
  std::span<const raster::DeviceValue> Translation() const { return translation_; }
  // The view's pixel for source pixel (x, y).
  int X(int x) const { return x - x0_; }
  int Y(int y) const { return y - y0_; }

 private:
  raster::PixelView view_;
  std::vector<raster::Color> palette_;
  std::vector<raster::DeviceValue> translation_;
  std::vector<uint8_t> converted_;
  int x0_ = 0, y0_ = 0;
};

// A BRUSHOBJ as the rasteriser's brush: its solid device value, or the engine's copy of
// its pattern in the destination's terms, anchored at the brush origin.
class BrushPixels {
 public:
  BrushPixels() = default;
  BrushPixels(const BrushPixels&) = delete;
  BrushPixels& operator=(const BrushPixels&) = delete;

  // False when the brush is a pattern the engine cannot read (or none at all while
  // `needed`); a brush that is not needed is ignored.
  bool Attach(BRUSHOBJ* brush, const POINTL* origin, const Canvas& dest, bool needed);
  const raster::Brush& Get() const { return brush_; }

 private:
  raster::Brush brush_;
  std::unique_ptr<LockedSurface> locked_;
  SourcePixels pattern_;
};

// The records of a PATHOBJ as a rasteriser path shifted by (dx, dy) pixels; false for a
// Bezier record whose points do not come in threes.
bool PathOf(PATHOBJ* path, int dx, int dy, raster::Path& out);

// Line attributes in device pixels: a geometric width and its style through the
// transform (the square root of its determinant for a transform that is not uniform);
// cosmetic styles count one style unit per pixel. False for an unknown cap or join, a
// negative width or a style array without a positive length.
bool StrokeOf(const LINEATTRS& line, XFORMOBJ* transform, raster::StrokeAttributes& out);

// A one-bit mask surface as the rasteriser's view; false when it is not one.
bool MaskViewOf(SURFOBJ* mask, raster::PixelView& out);

// Whether the foreground of a mix is one of the sixteen binary raster operations.
bool IsValidMix(MIX mix);

}  // namespace zk::engine

// The graphics engine's objects as the GDI client and the driver host build them: each
// owns its data and hands out the DDI object (CLIPOBJ, PATHOBJ, ...) that a rendering
// library and the engine services see. Driver code never includes this header.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "../winddi.h"
#include "platform.h"

namespace zk::engine {

// Owns an engine surface (a bitmap or a device surface) and deletes it when destroyed.
class ZKAPI SurfaceHandle {
 public:
  explicit SurfaceHandle(HSURF surface = nullptr) noexcept : surface_(surface) {}
  ~SurfaceHandle();
  SurfaceHandle(SurfaceHandle&& other) noexcept : surface_(other.Release()) {}
  SurfaceHandle& operator=(SurfaceHandle&& other) noexcept;
  SurfaceHandle(const SurfaceHandle&) = delete;
  SurfaceHandle& operator=(const SurfaceHandle&) = delete;

  HSURF Get() const noexcept { return surface_; }
  HSURF Release() noexcept;
  explicit operator bool() const noexcept { return surface_ != nullptr; }

 private:
  HSURF surface_;
};

// A new engine bitmap with the same size, format, orientation and bits as `source`; empty
// (last error set) when `source` is not a bitmap.
ZKAPI SurfaceHandle CopyBitmap(HSURF source);

// A clip region: the union of rectangles, kept as non-overlapping rectangles in bands
// from top to bottom, each band sorted left to right. A default region clips nothing.
class ZKAPI Clip {
 public:
  Clip();
  explicit Clip(const RECTL& rect);
  explicit Clip(const std::vector<RECTL>& rects);
  Clip(const Clip& other);
  Clip& operator=(const Clip& other);
  Clip(Clip&&) noexcept;
  Clip& operator=(Clip&&) noexcept;
  ~Clip();

  bool IsUnbounded() const;
  const std::vector<RECTL>& Rects() const;  // empty for an unbounded or an empty region
  Clip Intersected(const RECTL& rect) const;
  Clip Offset(LONG dx, LONG dy) const;

  // The CLIPOBJ for one drawing call whose pixels lie inside `drawBounds`, or nullptr when
  // the call draws nothing inside the region.
  CLIPOBJ* Prepare(const RECTL& drawBounds);

 private:
  friend struct ClipAccess;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A path in device coordinates (28.4 fixed point), built figure by figure.
class ZKAPI Path {
 public:
  Path();
  Path(const Path& other);
  Path& operator=(const Path& other);
  Path(Path&&) noexcept;
  Path& operator=(Path&&) noexcept;
  ~Path();

  void MoveTo(POINTFIX point);
  void PolyLineTo(const POINTFIX* points, ULONG count);
  bool PolyBezierTo(const POINTFIX* points, ULONG count);  // false unless count is a multiple of 3
  void CloseFigure();

  bool IsEmpty() const;
  RECTFX Bounds() const;  // all zero for an empty path
  Path Offset(FIX dx, FIX dy) const;
  PATHOBJ* Get();  // enumeration restarts from the first record

 private:
  friend struct PathAccess;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A palette as EngCreatePalette describes one: indexed entries (0x00BBGGRR, red in the low
// byte), bit fields, or direct RGB/BGR colours.
struct ZKAPI Palette {
  ULONG mode = PAL_BGR;
  std::vector<ULONG> entries;  // PAL_INDEXED
  FLONG red = 0, green = 0, blue = 0;  // PAL_BITFIELDS

  // The colour of a pixel or index as 0x00BBGGRR, and the pixel nearest to such a colour.
  ULONG ToRgb(ULONG pixel) const;
  ULONG FromRgb(ULONG rgb) const;
};

// The palette behind an engine palette handle; false (last error set) for a bad handle.
ZKAPI bool PaletteOf(HPALETTE palette, Palette& out);

// Colour translation from a source palette to a destination palette.
class ZKAPI Xlate {
 public:
  Xlate();  // trivial: colours pass unchanged
  Xlate(const Palette& source, const Palette& destination);
  Xlate(const Xlate& other);
  Xlate& operator=(const Xlate& other);
  Xlate(Xlate&&) noexcept;
  Xlate& operator=(Xlate&&) noexcept;
  ~Xlate();

  XLATEOBJ* Get();

 private:
  friend struct XlateAccess;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A world-to-device transform for geometric lines.
class ZKAPI Transform {
 public:
  Transform();  // identity
  explicit Transform(const XFORML& matrix);
  Transform(const Transform& other);
  Transform& operator=(const Transform& other);
  Transform(Transform&&) noexcept;
  Transform& operator=(Transform&&) noexcept;
  ~Transform();

  XFORMOBJ* Get();

 private:
  friend struct TransformAccess;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A brush: a solid colour or a pattern bitmap. The driver's realization of it is kept
// until the brush is used on another device.
class ZKAPI Brush {
 public:
  Brush();  // solid black
  static Brush Solid(ULONG deviceColor, COLORREF rgb);
  // The pattern is copied; `xlate` translates its colours to the target.
  static std::optional<Brush> Pattern(HSURF pattern, const Xlate& xlate);  // none: not a bitmap
  Brush(const Brush& other);
  Brush& operator=(const Brush& other);
  Brush(Brush&&) noexcept;
  Brush& operator=(Brush&&) noexcept;
  ~Brush();

  // The BRUSHOBJ for one drawing call on `target`.
  BRUSHOBJ* Prepare(SURFOBJ* target);

 private:
  friend struct BrushAccess;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Line attributes with their own copy of the style array.
struct LineAttributes {
  LINEATTRS attrs{};
  std::vector<FLOAT_LONG> style;

  LINEATTRS* Get() {
    attrs.cstyle = static_cast<ULONG>(style.size());
    attrs.pstyle = style.empty() ? nullptr : style.data();
    return &attrs;
  }
};

}  // namespace zk::engine

// Routing drawing calls: each kind builds its DDI objects in the target's coordinates and
// goes to the hook or the fall-back with the same arguments.
#include "engine/draw_calls.h"

#include <algorithm>
#include <cmath>

#include "engine/devices.h"
#include "engine/surfaces.h"

namespace zk::engine {

namespace {

RECTL Moved(const RECTL& rect, LONG dx, LONG dy) {
  return RECTL{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

POINTL Moved(const POINTL& point, LONG dx, LONG dy) { return POINTL{point.x + dx, point.y + dy}; }

RECTL Ordered(const RECTL& rect) {
  return RECTL{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
               std::max(rect.top, rect.bottom)};
}

// Whether a ternary operation in either half of a ROP4 reads the pattern: the brush goes
// to the call only then, as the platform passes none otherwise.
bool UsesPattern(ROP4 rop4) {
  for (ULONG rop3 : {rop4 & 0xFF, (rop4 >> 8) & 0xFF}) {
    if (((rop3 >> 4) ^ rop3) & 0x0F) return true;
  }
  return false;
}

BRUSHOBJ* PatternBrush(DrawCall& call, SURFOBJ* target) {
  return UsesPattern(call.rop4) ? call.brush.Prepare(target) : nullptr;
}

// The pixels a path can touch, widened by `margin` pixels on each side.
RECTL PathPixels(const Path& path, LONG margin) {
  const RECTFX bounds = path.Bounds();
  return RECTL{FXTOLFLOOR(bounds.xLeft) - margin, FXTOLFLOOR(bounds.yTop) - margin,
               FXTOLCEILING(bounds.xRight) + 1 + margin, FXTOLCEILING(bounds.yBottom) + 1 + margin};
}

// Half the width of a geometric line in device pixels, rounded up, plus one for the
// pixel a cosmetic line may reach.
LONG StrokeMargin(DrawCall& call) {
  if ((call.line.attrs.fl & LA_GEOMETRIC) == 0) return 1;
  XFORML m{};
  XFORMOBJ_iGetXform(call.transform.Get(), &m);
  const double scale = std::max(std::fabs(m.eM11) + std::fabs(m.eM21), std::fabs(m.eM12) + std::fabs(m.eM22));
  return static_cast<LONG>(std::ceil(call.line.attrs.elWidth.e * scale / 2.0)) + 1;
}

// A surface locked for the length of one call.
class Locked {
 public:
  explicit Locked(const std::shared_ptr<const SurfaceHandle>& surface)
      : object_(surface ? EngLockSurface(surface->Get()) : nullptr) {}
  ~Locked() {
    if (object_ != nullptr) EngUnlockSurface(object_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  SURFOBJ* Get() const { return object_; }

 private:
  SURFOBJ* object_;
};

// What the engine does when the driver refuses a call it hooks: the bit-block calls fail,
// and a path or paint is drawn by the engine's own function, which breaks it down into
// calls the driver takes (paths into areas painted with DrvPaint, paints into DrvBitBlt).
enum class OnRefusal { Fail, BreakDown };

// The driver's hook when the target hooks the call and the driver listed it, else the
// engine's function of the same signature.
template <auto Fallback, OnRefusal kRefusal = OnRefusal::Fail, typename... Args>
BOOL Route(SURFOBJ* target, ULONG index, FLONG hook, Args... args) {
  using Fn = decltype(Fallback);
  const auto surface = FindSurface(target);
  const auto device = surface ? FindDevice(target->hdev) : nullptr;
  if (device && (surface->hooks & hook) != 0) {
    if (const Fn driver = device->Hook<Fn>(index)) {
      const BOOL done = driver(args...);
      if (done || kRefusal == OnRefusal::Fail) return done;
    }
  }
  return Fallback(args...);
}

}  // namespace

BOOL Render(DrawCall& call, SURFOBJ* target, POINTL origin) {
  const LONG dx = -origin.x, dy = -origin.y;
  const RECTL targetBounds{0, 0, target->sizlBitmap.cx, target->sizlBitmap.cy};
  Clip clip = call.clip.Offset(dx, dy).Intersected(targetBounds);
  RECTL dest = Moved(call.dest, dx, dy);
  POINTL brushOrigin = Moved(call.brushOrigin, dx, dy);
  POINTL halftoneOrigin = Moved(call.halftoneOrigin, dx, dy);
  const Locked source(call.source), mask(call.mask);

  BOOL done = TRUE;
  switch (call.kind) {
    case DrawKind::BitBlt: {
      CLIPOBJ* pco = clip.Prepare(Ordered(dest));
      if (pco == nullptr) return TRUE;
      done = Route<EngBitBlt>(target, INDEX_DrvBitBlt, HOOK_BITBLT, target, source.Get(), mask.Get(), pco,
                              call.xlate.Get(), &dest, &call.sourceOrigin, &call.maskOrigin,
                              PatternBrush(call, target), &brushOrigin, call.rop4);
      break;
    }
    case DrawKind::CopyBits: {
      CLIPOBJ* pco = clip.Prepare(Ordered(dest));
      if (pco == nullptr) return TRUE;
      done = Route<EngCopyBits>(target, INDEX_DrvCopyBits, HOOK_COPYBITS, target, source.Get(), pco,
                                call.xlate.Get(), &dest, &call.sourceOrigin);
      break;
    }
    case DrawKind::StretchBlt: {
      CLIPOBJ* pco = clip.Prepare(Ordered(dest));
      if (pco == nullptr) return TRUE;
      done = Route<EngStretchBlt>(target, INDEX_DrvStretchBlt, HOOK_STRETCHBLT, target, source.Get(), mask.Get(),
                                  pco, call.xlate.Get(), &call.colorAdjustment, &halftoneOrigin, &dest,
                                  &call.sourceRect, &call.maskOrigin, call.stretchMode);
      break;
    }
    case DrawKind::StretchBltROP: {
      CLIPOBJ* pco = clip.Prepare(Ordered(dest));
      if (pco == nullptr) return TRUE;
      done = Route<EngStretchBltROP>(target, INDEX_DrvStretchBltROP, HOOK_STRETCHBLTROP, target, source.Get(),
                                     mask.Get(), pco, call.xlate.Get(), &call.colorAdjustment, &halftoneOrigin,
                                     &dest, &call.sourceRect, &call.maskOrigin, call.stretchMode,
                                     PatternBrush(call, target), DWORD{call.rop4});
      break;
    }
    case DrawKind::StrokePath: {
      Path path = call.path.Offset(LTOFX(dx), LTOFX(dy));
      CLIPOBJ* pco = clip.Prepare(PathPixels(path, StrokeMargin(call)));
      if (pco == nullptr) return TRUE;
      done = Route<EngStrokePath, OnRefusal::BreakDown>(target, INDEX_DrvStrokePath, HOOK_STROKEPATH, target, path.Get(), pco,
                                  call.transform.Get(), call.brush.Prepare(target), &brushOrigin, call.line.Get(),
                                  call.mix);
      break;
    }
    case DrawKind::FillPath: {
      Path path = call.path.Offset(LTOFX(dx), LTOFX(dy));
      CLIPOBJ* pco = clip.Prepare(PathPixels(path, 0));
      if (pco == nullptr) return TRUE;
      done = Route<EngFillPath, OnRefusal::BreakDown>(target, INDEX_DrvFillPath, HOOK_FILLPATH, target, path.Get(), pco,
                                call.brush.Prepare(target), &brushOrigin, call.mix, call.fillMode);
      break;
    }
    case DrawKind::StrokeAndFillPath: {
      Path path = call.path.Offset(LTOFX(dx), LTOFX(dy));
      CLIPOBJ* pco = clip.Prepare(PathPixels(path, StrokeMargin(call)));
      if (pco == nullptr) return TRUE;
      done = Route<EngStrokeAndFillPath, OnRefusal::BreakDown>(target, INDEX_DrvStrokeAndFillPath, HOOK_STROKEANDFILLPATH, target,
                                         path.Get(), pco, call.transform.Get(), call.brush.Prepare(target),
                                         call.line.Get(), call.fillBrush.Prepare(target), &brushOrigin, call.mix,
                                         call.fillMode);
      break;
    }
    case DrawKind::Paint: {
      CLIPOBJ* pco = clip.Prepare(targetBounds);
      if (pco == nullptr) return TRUE;
      done = Route<EngPaint, OnRefusal::BreakDown>(target, INDEX_DrvPaint, HOOK_PAINT, target, pco, call.brush.Prepare(target),
                             &brushOrigin, call.mix);
      break;
    }
  }
  if (done) TouchSurface(target);
  return done;
}

DrawCall Snapshot(DrawCall call) {
  for (auto* surface : {&call.source, &call.mask}) {
    if (!*surface) continue;
    SurfaceHandle copy = CopyBitmap((*surface)->Get());
    // A device surface has no bits to copy: the call keeps drawing from it.
    if (copy) *surface = std::make_shared<const SurfaceHandle>(std::move(copy));
  }
  return call;
}

}  // namespace zk::engine

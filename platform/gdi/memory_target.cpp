// Where drawing calls land: a printer context's device, or the bitmap of a memory context,
// which the engine's own Eng* calls draw as a driver without hooks would have them drawn.
#include "base/guard.h"
#include "gdi/device_context.h"
#include "gdi/locked_surface.h"

namespace zk::gdi {

namespace {

// Whether either half of a ROP4 reads the pattern: only then does the call get a brush.
bool UsesPattern(ROP4 rop4) {
  // The low byte is the foreground ROP3 and the next byte the background ROP3. A ROP3 reads the
  // pattern when its high nibble, where the pattern bit is 1, differs from its low nibble. PATCOPY
  // 0xF0 gives 0xF ^ 0x0, which is true; SRCCOPY 0xCC gives 0xC ^ 0xC = 0, which is false.
  for (ULONG rop3 : {rop4 & 0xFF, (rop4 >> 8) & 0xFF}) {
    if (((rop3 >> 4) ^ rop3) & 0x0F) return true;
  }
  return false;
}

BOOL Render(engine::DrawCall& call, SURFOBJ* target) {
  const RECTL bounds{0, 0, target->sizlBitmap.cx, target->sizlBitmap.cy};
  // The clip is cut to the bitmap so the Eng* calls never write past its edges.
  engine::Clip clip = call.clip.Intersected(bounds);
  CLIPOBJ* pco = clip.Prepare(bounds);
  // A null CLIPOBJ means nothing is visible, so the draw succeeds without touching the target.
  if (pco == nullptr) return TRUE;
  // Source and mask stay locked until Render returns. An absent handle gives a null SURFOBJ.
  const LockedSurface source(call.source), mask(call.mask);
  // Blits get a brush only when the ROP reads the pattern. Path and paint calls prepare their
  // brushes unconditionally.
  BRUSHOBJ* pattern = UsesPattern(call.rop4) ? call.brush.Prepare(target) : nullptr;
  switch (call.kind) {
    case engine::DrawKind::BitBlt:
      return EngBitBlt(target, source.Get(), mask.Get(), pco, call.xlate.Get(), &call.dest, &call.sourceOrigin,
                       &call.maskOrigin, pattern, &call.brushOrigin, call.rop4);
    case engine::DrawKind::CopyBits:
      return EngCopyBits(target, source.Get(), pco, call.xlate.Get(), &call.dest, &call.sourceOrigin);
    case engine::DrawKind::StretchBlt:
      return EngStretchBlt(target, source.Get(), mask.Get(), pco, call.xlate.Get(), &call.colorAdjustment,
                           &call.halftoneOrigin, &call.dest, &call.sourceRect, &call.maskOrigin, call.stretchMode);
    case engine::DrawKind::StretchBltROP:
      return EngStretchBltROP(target, source.Get(), mask.Get(), pco, call.xlate.Get(), &call.colorAdjustment,
                              &call.halftoneOrigin, &call.dest, &call.sourceRect, &call.maskOrigin, call.stretchMode,
                              pattern, DWORD{call.rop4});
    case engine::DrawKind::StrokePath:
      return EngStrokePath(target, call.path.Get(), pco, call.transform.Get(), call.brush.Prepare(target),
                           &call.brushOrigin, call.line.Get(), call.mix);
    case engine::DrawKind::FillPath:
      return EngFillPath(target, call.path.Get(), pco, call.brush.Prepare(target), &call.brushOrigin, call.mix,
                         call.fillMode);
    case engine::DrawKind::StrokeAndFillPath:
      return EngStrokeAndFillPath(target, call.path.Get(), pco, call.transform.Get(), call.brush.Prepare(target),
                                  call.line.Get(), call.fillBrush.Prepare(target), &call.brushOrigin, call.mix,
                                  call.fillMode);
    case engine::DrawKind::Paint:
      return EngPaint(target, pco, call.brush.Prepare(target), &call.brushOrigin, call.mix);
  }
  // A kind not handled by the switch fails.
  return FALSE;
}

}  // namespace

bool Submit(DeviceContext& context, engine::DrawCall call) {
  if (!context.memory) {
    // Printer drawing is accepted only while a page is open.
    if (context.stage != DeviceContext::Stage::Page) return zk::Fail(ERROR_INVALID_PARAMETER, false);
    return context.device->Draw(std::move(call));
  }
  const LockedSurface target(context.bitmap->surface->Get());
  // If the bitmap cannot be locked, Submit returns false without setting an error code here.
  if (target.Get() == nullptr) return false;
  return Render(call, target.Get()) != FALSE;
}

}  // namespace zk::gdi

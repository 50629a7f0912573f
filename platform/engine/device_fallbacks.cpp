// Re-entering the driver from the fall-backs on its own surfaces.
#include "engine/device_fallbacks.h"

#include <algorithm>

#include "base/guard.h"
#include "engine/devices.h"
#include "engine/surfaces.h"
#include "zk/engine.h"

namespace zk::engine {

namespace {

// front() needs at least one rectangle. ShapeArea checks that visible is not empty before calling
// this.
RECTL BoundsOf(const std::vector<RECTL>& rects) {
  RECTL bounds = rects.front();
  for (const RECTL& rect : rects) {
    bounds.left = std::min(bounds.left, rect.left);
    bounds.top = std::min(bounds.top, rect.top);
    bounds.right = std::max(bounds.right, rect.right);
    bounds.bottom = std::max(bounds.bottom, rect.bottom);
  }
  return bounds;
}

// The runs of set pixels of each row of a one-bit view as rectangles shifted by
// (left, top); rows with the same runs as the row above extend its rectangles.
std::vector<RECTL> SetPixels(const raster::PixelView& mask, LONG left, LONG top) {
  std::vector<RECTL> rects;
  size_t previousStart = 0;
  std::vector<std::pair<LONG, LONG>> previous;
  for (int y = 0; y < mask.height; ++y) {
    std::vector<std::pair<LONG, LONG>> runs;
    const uint8_t* row = mask.Row(y);
    // Each run is half-open. Example: a row 0110 with left 10 gives [11,13).
    for (int x = 0; x < mask.width;) {
      if (raster::GetPixel(row, x, 1) == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < mask.width && raster::GetPixel(row, x, 1) != 0) ++x;
      runs.emplace_back(left + start, left + x);
    }
    // An empty row makes previous empty, so rectangles never join across a gap.
    if (!runs.empty() && runs == previous && rects[previousStart].bottom == top + y) {
      // Each repeated row adds one to the height: three equal rows give height 3.
      for (size_t i = previousStart; i < rects.size(); ++i) ++rects[i].bottom;
      continue;
    }
    previousStart = rects.size();
    for (const auto& [x0, x1] : runs) rects.push_back(RECTL{x0, top + y, x1, top + y + 1});
    previous = std::move(runs);
  }
  return rects;
}

}  // namespace

bool IsDeviceSurface(const SURFOBJ* surface) {
  return surface->iType == STYPE_DEVICE || surface->iType == STYPE_DEVBITMAP;
}

PFN DriverFunction(const SURFOBJ* surface, ULONG index, FLONG hook) {
  const auto found = FindSurface(surface);
  // Hook 0 skips the test on the surface's hook flags.
  if (!found || (hook != 0 && (found->hooks & hook) == 0)) return nullptr;
  const auto device = FindDevice(surface->hdev);
  return device ? device->Hook<PFN>(index) : nullptr;
}

BOOL DrawThroughBitmap(SURFOBJ* device, const RECTL& area, CLIPOBJ* clip, bool readsDest, XLATEOBJ* xlate,
                       const CanvasDraw& draw) {
  // DrvCopyBits is looked up with hook 0, because it is needed whether or not the surface hooks
  // HOOK_COPYBITS.
  const auto copyBits = DriverHook<PFN_DrvCopyBits>(device, INDEX_DrvCopyBits, 0);
  if (copyBits == nullptr) return zk::Fail(ERROR_NOT_SUPPORTED, FALSE);
  const SIZEL size{area.right - area.left, area.bottom - area.top};
  const SurfaceHandle scratch(
      reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, device->iBitmapFormat, BMF_TOPDOWN, nullptr)));
  if (!scratch) return FALSE;
  const LockedSurface bitmap(scratch.Get());
  RECTL whole{0, 0, size.cx, size.cy};
  POINTL corner{area.left, area.top};
  // The device's pixels are read only when draw depends on them.
  if (readsDest && !copyBits(bitmap.Get(), device, nullptr, nullptr, &whole, &corner)) return FALSE;
  Canvas canvas;
  if (!canvas.Attach(bitmap.Get(), device, clip, corner, xlate)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!draw(canvas)) return FALSE;
  RECTL dest = area;
  POINTL origin{0, 0};
  // The copy back goes through the clip, so only the clipped pixels of the area change on the
  // device.
  return copyBits(device, bitmap.Get(), clip, nullptr, &dest, &origin);
}

bool ShapeArea(const SURFOBJ* device, CLIPOBJ* clip, const RECTL& bounds, const ShapeDraw& shape,
               std::vector<RECTL>& out) {
  out.clear();
  std::vector<RECTL> visible;
  // The clip's rectangles, limited to the device surface.
  if (!ClipRectsOf(clip, RECTL{0, 0, device->sizlBitmap.cx, device->sizlBitmap.cy}, visible)) {
    return zk::Fail(ERROR_INVALID_PARAMETER, false);
  }
  if (visible.empty()) return true;
  // Example: bounds {0,0,100,100} and visible pixels bounded by {50,50,200,200} give a 50 by 50
  // mask at {50,50}.
  const RECTL area = Intersect(bounds, BoundsOf(visible));
  if (IsEmpty(area)) return true;
  // The shape in value 1 on a one-bit canvas over the area.
  static constexpr raster::Color kMono[] = {0x000000, 0xFFFFFF};
  raster::PixelView mask;
  mask.width = area.right - area.left;
  mask.height = area.bottom - area.top;
  mask.bitsPerPixel = 1;
  // Rows are padded to four bytes, so a row of 7 bytes takes 8.
  mask.stride = static_cast<ptrdiff_t>((raster::RowBytes(mask.width, 1) + 3) & ~size_t{3});
  std::vector<uint8_t> bits(static_cast<size_t>(mask.stride) * static_cast<size_t>(mask.height), 0);
  mask.bits = bits.data();
  mask.palette = kMono;
  Canvas canvas;
  canvas.AttachView(mask, visible, POINTL{area.left, area.top});
  raster::Brush one;
  one.solid = 1;
  // A pattern copy with colour 1 sets every pixel the shape paints, leaving the rest 0.
  if (!shape(canvas, one, raster::kRopPatCopy)) return false;
  // The rectangles come back in device coordinates.
  out = SetPixels(mask, area.left, area.top);
  return true;
}

BOOL PaintArea(SURFOBJ* device, const std::vector<RECTL>& area, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix) {
  // An empty area succeeds without drawing.
  if (area.empty()) return TRUE;
  Clip region(area);
  // Prepare over the whole device. nullptr means none of the area is on the surface.
  CLIPOBJ* clip = region.Prepare(RECTL{0, 0, device->sizlBitmap.cx, device->sizlBitmap.cy});
  if (clip == nullptr) return TRUE;
  if (const auto paint = DriverHook<PFN_DrvPaint>(device, INDEX_DrvPaint, HOOK_PAINT)) {
    return paint(device, clip, brush, brushOrigin, mix);
  }
  return EngPaint(device, clip, brush, brushOrigin, mix);
}

}  // namespace zk::engine

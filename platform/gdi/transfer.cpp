// Bit-block transfers through the context's transform. A platform whose driver has no
// parallelogram hook draws a rotated or sheared blit the same way: the source resampled
// into device space and one ordinary blit clipped to the parallelogram's pixels.
#include "gdi/transfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/guard.h"
#include "gdi/figures.h"
#include "gdi/locked_surface.h"

namespace zk::gdi {

namespace {

// RopOf(SRCCOPY) gives 0xCC in both bytes.
constexpr ROP4 kSourceCopy = 0xCCCC;
// Serves both for axis alignment and for a parallelogram whose sides are nearly parallel.
constexpr double kAxisTolerance = 1e-9;

// Any format not listed counts as 32 bits.
ULONG BitsPerPixel(ULONG format) {
  switch (format) {
    case BMF_1BPP:
      return 1;
    case BMF_4BPP:
      return 4;
    case BMF_8BPP:
      return 8;
    case BMF_16BPP:
      return 16;
    case BMF_24BPP:
      return 24;
    default:
      return 32;
  }
}

BYTE* RowOf(const SURFOBJ* so, LONG y) {
  return static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta;
}

ULONG PixelAt(const SURFOBJ* so, ULONG bits, LONG x, LONG y) {
  const BYTE* row = RowOf(so, y);
  switch (bits) {
    case 1:
      // 1-bpp pixels are packed most significant bit first; in 4-bpp the even pixel is the high
      // nibble.
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
    case 8:
      return row[x];
    default: {
      ULONG pixel = 0;
      // 16, 24 and 32 bits copy bits/8 bytes.
      std::memcpy(&pixel, row + static_cast<size_t>(x) * (bits / 8), bits / 8);
      return pixel;
    }
  }
}

void PutPixel(SURFOBJ* so, ULONG bits, LONG x, LONG y, ULONG pixel) {
  BYTE* row = RowOf(so, y);
  switch (bits) {
    case 1:
      // The 1-bpp and 4-bpp cases OR bits in and never clear them. Resampled writes each pixel
      // once.
      if (pixel != 0) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      break;
    case 4:
      row[x / 2] |= static_cast<BYTE>(x % 2 == 0 ? pixel << 4 : pixel);
      break;
    case 8:
      row[x] = static_cast<BYTE>(pixel);
      break;
    default:
      std::memcpy(row + static_cast<size_t>(x) * (bits / 8), &pixel, bits / 8);
  }
}

// Device pixels back to the source rectangle: (u, v) in [0, 1) across and down the
// parallelogram for the pixels inside it.
class Inverse {
 public:
  // The sides are a = across - origin and b = down - origin, and device d = origin + u·a + v·b is
  // solved by Cramer's rule.
  explicit Inverse(const Placement& p)
      : p_(p),
        ax_(p.across.x - p.origin.x),
        ay_(p.across.y - p.origin.y),
        bx_(p.down.x - p.origin.x),
        by_(p.down.y - p.origin.y),
        det_(ax_ * by_ - ay_ * bx_) {}

  bool Degenerate() const { return std::fabs(det_) < kAxisTolerance; }
  // The position of the centre of device pixel (x, y).
  void At(LONG x, LONG y, double& u, double& v) const {
    const double dx = x + 0.5 - p_.origin.x, dy = y + 0.5 - p_.origin.y;
    // For origin (10, 10), across (30, 10) and down (10, 20), det = 200, and pixel (19, 14) gives
    // u = 95/200 = 0.475 and v = 90/200 = 0.45.
    u = (dx * by_ - dy * bx_) / det_;
    v = (ax_ * dy - ay_ * dx) / det_;
  }
  static bool Inside(double u, double v) { return u >= 0 && u < 1 && v >= 0 && v < 1; }

 private:
  Placement p_;
  double ax_, ay_, bx_, by_, det_;
};

// A device coordinate far outside any page stays far outside it, without overflowing.
LONG Saturated(double value) {
  constexpr double kFar = 1 << 28;
  // The clamp keeps the LONG cast defined and keeps later differences of bounds in range.
  return static_cast<LONG>(std::clamp(value, -kFar, kFar));
}

// The pixel of `extent` pixels at relative position `t`, kept inside for edge pixels.
LONG Sample(double t, LONG extent) {
  // For example, t = 1.0 with extent 4 floors to 4 and is clamped to 3; a negative t gives 0.
  return std::clamp(static_cast<LONG>(std::floor(t * extent)), LONG{0}, extent - 1);
}

// A bitmap in `from`'s format over `bounds` whose pixels are those of `from` (the
// rectangle at `at`, `size` pixels) under each device pixel.
std::shared_ptr<const engine::SurfaceHandle> Resampled(HSURF fromHandle, POINTL at, SIZEL size, const Inverse& inverse,
                                                       const RECTL& bounds) {
  const LockedSurface from(fromHandle);
  if (from.Get() == nullptr) return nullptr;
  const ULONG bits = BitsPerPixel(from.Get()->iBitmapFormat);
  const SIZEL limit = from.Get()->sizlBitmap;
  // A zero-sized bitmap or source rectangle fails with ERROR_INVALID_PARAMETER.
  if (limit.cx <= 0 || limit.cy <= 0 || size.cx <= 0 || size.cy <= 0)
    return zk::Fail(ERROR_INVALID_PARAMETER, std::shared_ptr<const engine::SurfaceHandle>{});
  const SIZEL out{bounds.right - bounds.left, bounds.bottom - bounds.top};
  engine::SurfaceHandle made(
      reinterpret_cast<HSURF>(EngCreateBitmap(out, 0, from.Get()->iBitmapFormat, BMF_TOPDOWN, nullptr)));
  const LockedSurface to(made.Get());
  if (to.Get() == nullptr) return nullptr;
  for (LONG y = 0; y < out.cy; ++y) {
    for (LONG x = 0; x < out.cx; ++x) {
      double u = 0, v = 0;
      inverse.At(bounds.left + x, bounds.top + y, u, v);
      // A source rectangle reaching past the bitmap repeats its edge pixels.
      const LONG sx = std::clamp(at.x + Sample(u, size.cx), LONG{0}, limit.cx - 1);
      const LONG sy = std::clamp(at.y + Sample(v, size.cy), LONG{0}, limit.cy - 1);
      PutPixel(to.Get(), bits, x, y, PixelAt(from.Get(), bits, sx, sy));
    }
  }
  return std::make_shared<const engine::SurfaceHandle>(std::move(made));
}

// The device pixels whose centres lie inside the parallelogram, and their bounds.
Rects PixelsInside(const Inverse& inverse, const RECTL& bounds) {
  Rects runs;
  for (LONG y = bounds.top; y < bounds.bottom; ++y) {
    LONG start = bounds.left;
    bool inside = false;
    // x runs one past the right edge so that a run reaching it still closes.
    for (LONG x = bounds.left; x <= bounds.right; ++x) {
      double u = 0, v = 0;
      if (x < bounds.right) inverse.At(x, y, u, v);
      const bool now = x < bounds.right && Inverse::Inside(u, v);
      if (now && !inside) start = x;
      if (!now && inside) runs.push_back(RECT{start, y, x, y + 1});
      inside = now;
    }
  }
  return Normalised(runs);
}

engine::DrawCall CallOf(const DeviceContext& context, Transfer& transfer) {
  engine::DrawCall call;
  call.rop4 = transfer.rop4;
  call.brush = BrushOf(context, *context.brush);
  call.brushOrigin = POINTL{context.brushOrigin.x, context.brushOrigin.y};
  call.stretchMode = static_cast<ULONG>(context.stretchMode);
  // Source, xlate and mask are moved out, so `transfer` no longer holds them afterwards.
  call.source = std::move(transfer.source);
  call.xlate = std::move(transfer.xlate);
  call.mask = std::move(transfer.mask);
  return call;
}

bool SendResampled(DeviceContext& context, const Placement& p, Transfer& transfer) {
  const Inverse inverse(p);
  if (inverse.Degenerate()) return true;
  // The fourth corner is across + down - origin.
  const DevicePoint far{p.across.x + p.down.x - p.origin.x, p.across.y + p.down.y - p.origin.y};
  const double xs[] = {p.origin.x, p.across.x, p.down.x, far.x}, ys[] = {p.origin.y, p.across.y, p.down.y, far.y};
  const RECTL bounds{Saturated(std::floor(*std::min_element(std::begin(xs), std::end(xs)))),
                     Saturated(std::floor(*std::min_element(std::begin(ys), std::end(ys)))),
                     Saturated(std::ceil(*std::max_element(std::begin(xs), std::end(xs)))),
                     Saturated(std::ceil(*std::max_element(std::begin(ys), std::end(ys))))};
  // Only what lands on the target is resampled.
  const SIZEL page = context.Size();
  const RECTL visible{std::max(bounds.left, LONG{0}), std::max(bounds.top, LONG{0}), std::min(bounds.right, page.cx),
                      std::min(bounds.bottom, page.cy)};
  // A degenerate parallelogram, one off the page, or one covering no pixel centre answers success
  // and draws nothing.
  if (visible.left >= visible.right || visible.top >= visible.bottom) return true;
  const Rects area = PixelsInside(inverse, visible);
  if (area.empty()) return true;

  const POINTL sourceAt{transfer.sourceRect.left, transfer.sourceRect.top};
  const SIZEL size{transfer.sourceRect.right - transfer.sourceRect.left,
                   transfer.sourceRect.bottom - transfer.sourceRect.top};
  // Copied before CallOf moves them out.
  const auto source = transfer.source, mask = transfer.mask;
  engine::DrawCall call = CallOf(context, transfer);
  if (source && !(call.source = Resampled(source->Get(), sourceAt, size, inverse, visible))) return false;
  // The mask is resampled with the same geometry, starting from maskOrigin.
  if (mask && !(call.mask = Resampled(mask->Get(), transfer.maskOrigin, size, inverse, visible))) return false;
  call.kind = engine::DrawKind::BitBlt;
  call.clip = PageClip(context, &area);
  // The resampled surfaces start at visible's top left, so the blit needs no stretch.
  call.dest = visible;
  return Submit(context, std::move(call));
}

}  // namespace

// For example, SRCCOPY (0x00CC0020) gives 0xCC·0x101 = 0xCCCC, the same index in both halves.
ROP4 RopOf(DWORD rop) { return ((rop >> 16) & 0xFF) * 0x101; }

// In a ROP3 index, bit i and bit i+2 differ only in the source bit. For example, PATCOPY 0xF0
// gives (0x3C ^ 0xF0) & 0x33 = 0, so no source is read; SRCCOPY 0xCC gives 0x33.
bool ReadsSource(ULONG rop3) { return (((rop3 >> 2) ^ rop3) & 0x33) != 0; }

Placement PlaceLogical(const DrawingState& state, double x, double y, double w, double h) {
  // Signed width and height are kept, so a mirrored placement puts `across` left of `origin`.
  return Placement{ToDevice(state, x, y), ToDevice(state, x + w, y), ToDevice(state, x, y + h)};
}

bool SendTransfer(DeviceContext& context, const Placement& p, Transfer transfer) {
  if (!context.memory && context.stage != DeviceContext::Stage::Page) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  // True when `across` is purely horizontal and `down` purely vertical; any rotation or shear is
  // resampled.
  const bool alongAxes =
      std::fabs(p.across.y - p.origin.y) < kAxisTolerance && std::fabs(p.down.x - p.origin.x) < kAxisTolerance;
  if (!alongAxes) return SendResampled(context, p, transfer);

  const auto pixel = [](double value) { return Saturated(std::round(value)); };
  const RECTL dest{pixel(p.origin.x), pixel(p.origin.y), pixel(p.across.x), pixel(p.down.y)};
  if (dest.left == dest.right || dest.top == dest.bottom) return true;
  const LONG width = dest.right - dest.left, height = dest.bottom - dest.top;
  const RECTL& from = transfer.sourceRect;
  const bool sameSize = width == from.right - from.left && height == from.bottom - from.top;
  // A mask with stretching goes through resampling.
  if (transfer.mask && !sameSize) return SendResampled(context, p, transfer);

  const bool copyBits = transfer.copyBits && !transfer.mask && transfer.rop4 == kSourceCopy;
  engine::DrawCall call = CallOf(context, transfer);
  call.clip = PageClip(context);
  // A mirrored destination has a negative width that never equals the source width. For example,
  // left 20 and right 10 give -10 against 10, so it goes to the stretch branch with dest
  // unordered, and the mirroring goes along.
  if (!call.source || sameSize) {
    call.kind = copyBits ? engine::DrawKind::CopyBits : engine::DrawKind::BitBlt;
    call.dest = RECTL{std::min(dest.left, dest.right), std::min(dest.top, dest.bottom), std::max(dest.left, dest.right),
                      std::max(dest.top, dest.bottom)};
    call.sourceOrigin = POINTL{from.left, from.top};
    call.maskOrigin = transfer.maskOrigin;
  } else {
    call.kind = transfer.rop4 == kSourceCopy ? engine::DrawKind::StretchBlt : engine::DrawKind::StretchBltROP;
    call.dest = dest;
    call.sourceRect = from;
  }
  return Submit(context, std::move(call));
}

}  // namespace zk::gdi

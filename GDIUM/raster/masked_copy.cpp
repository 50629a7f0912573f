/*
 * Draws a source through a 1-bit mask onto a page that cannot be read back, by rendering two
 * 24-bit working bitmaps and sending each with a merge. From the mask, the engine paints a stencil
 * (black where the source goes, white elsewhere) and a picture (the source there, black
 * elsewhere). BlitSource then sends the stencil with AND and the picture with OR. WorkingBitmap
 * ties each bitmap's creation, lock, unlock and deletion to one call.
 */
#include "raster/masked_copy.h"

#include "core/pdev.h"
#include "raster/raster_image.h"
#include "raster/source_blit.h"

namespace {

constexpr ROP4 kSourceWhereSet = 0xAACC;
constexpr ROP4 kSourceWhereClear = 0xCCAA;
constexpr ROP4 kSourceAnd = 0x8888;
constexpr ROP4 kSourcePaint = 0xEEEE;
// ROP4s of the working bitmaps: black (0x00), white (0xFF) and the source (0xCC), the
// low byte where the mask is 1.
constexpr ROP4 kBlackWhereSet = 0xFF00;
constexpr ROP4 kBlackWhereClear = 0x00FF;
constexpr ROP4 kCopyWhereSet = 0x00CC;
constexpr ROP4 kCopyWhereClear = 0xCC00;

// A 24-bit engine bitmap in the device's format, locked for as long as it lives.
class WorkingBitmap {
 public:
  // Creation may fail. Then nothing is locked, Get returns null, and DrawMaskedSourceCopy gives
  // FALSE.
  explicit WorkingBitmap(SIZEL size)
      : handle_(reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, nullptr))),
        surface_(handle_ ? EngLockSurface(handle_) : nullptr) {}
  // Unlocked before deletion, the reverse of the constructor's order.
  ~WorkingBitmap() {
    if (surface_) EngUnlockSurface(surface_);
    if (handle_) EngDeleteSurface(handle_);
  }
  // A copy would unlock and delete the same surface twice.
  WorkingBitmap(const WorkingBitmap&) = delete;
  WorkingBitmap& operator=(const WorkingBitmap&) = delete;

  SURFOBJ* Get() const { return surface_; }

 private:
  HSURF handle_;
  SURFOBJ* surface_;
};

}  // namespace

bool IsMaskedSourceCopy(ROP4 rop4) { return rop4 == kSourceWhereSet || rop4 == kSourceWhereClear; }

BOOL DrawMaskedSourceCopy(PDEV& pdev, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translation,
                          const RECTL& destination, POINTL sourcePoint, POINTL maskPoint, ROP4 rop4) {
  const SIZEL size{destination.right - destination.left, destination.bottom - destination.top};
  // An empty or inverted destination draws nothing and counts as success.
  if (size.cx <= 0 || size.cy <= 0) return TRUE;
  const WorkingBitmap stencil(size), picture(size);
  if (stencil.Get() == nullptr || picture.Get() == nullptr) return FALSE;
  const bool whereSet = rop4 == kSourceWhereSet;
  RECTL whole{0, 0, size.cx, size.cy};
  // Both bitmaps start at 0,0 with the mask read from maskPoint, so their pixel (x, y) matches
  // mask pixel maskPoint + (x, y). The stencil needs no source, since its ROP uses only the mask.
  if (!EngBitBlt(stencil.Get(), nullptr, mask, nullptr, nullptr, &whole, nullptr, &maskPoint, nullptr, nullptr,
                 whereSet ? kBlackWhereSet : kBlackWhereClear) ||
      !EngBitBlt(picture.Get(), source, mask, nullptr, translation, &whole, &sourcePoint, &maskPoint, nullptr, nullptr,
                 whereSet ? kCopyWhereSet : kCopyWhereClear))
    return FALSE;
  pdev.blit.recordedDestination = size;
  // Both bitmaps hold device colours already: no translation.
  const POINTL corner{0, 0};
  // AND comes first. Where the stencil is black, the area turns black and the OR then lays the
  // source on it. Where it is white, the destination stays and the OR with black keeps it. In the
  // other order, the stencil would black out the picture.
  return BlitSource(pdev, stencil.Get(), nullptr, clip, nullptr, destination, corner, corner, nullptr, kSourceAnd,
                    kStartAtCursor) &&
         BlitSource(pdev, picture.Get(), nullptr, clip, nullptr, destination, corner, corner, nullptr, kSourcePaint,
                    kStartAtCursor);
}

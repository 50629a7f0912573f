// One bit-block transfer on its way to the driver: a source rectangle (or none), a mask,
// an operation, and where the rectangle's corners land on the device. Every blit of the
// client (BitBlt, StretchBlt, PatBlt, MaskBlt, PlgBlt, the DIB calls, AlphaBlend) ends here.
#pragma once

#include "gdi/transform.h"

namespace zk::gdi {

// Where the source rectangle's top-left, top-right and bottom-left corners land, in device
// pixels.
struct Placement {
  DevicePoint origin, across, down;
};

// The device corners of the logical rectangle at (x, y) with signed extents (w, h).
Placement PlaceLogical(const DrawingState& state, double x, double y, double w, double h);

struct Transfer {
  ROP4 rop4 = 0xCCCC;
  std::shared_ptr<const engine::SurfaceHandle> source;  // none for operations that read none
  engine::Xlate xlate;                                  // the source's colours to the target's
  RECTL sourceRect{};                                   // well ordered, inside the source
  std::shared_ptr<const engine::SurfaceHandle> mask;    // one bit per pixel, none for a ROP3
  POINTL maskOrigin{};                                  // the mask pixel under the source rectangle's top-left corner
  bool copyBits = false;                                // an unscaled SRCCOPY goes to DrvCopyBits rather than DrvBitBlt
};

// The ROP4 of a ternary operation in bits 16-23 of a blit's rop: the same in both halves.
ROP4 RopOf(DWORD rop);
// Whether a ternary operation reads the source.
bool ReadsSource(ULONG rop3);

// Sends `transfer` to the context's target as one DDI blit:
//   corners along the axes at the source's size: DrvBitBlt (DrvCopyBits when asked);
//   along the axes at another size without a mask: DrvStretchBlt for SRCCOPY, else
//     DrvStretchBltROP, the destination rectangle reversed where the image is mirrored;
//   anything else (a rotation or shear, or a scaled mask): the source and mask resampled
//     into device-space bitmaps over the parallelogram's bounds and sent as DrvBitBlt
//     clipped to the pixels whose centres lie inside the parallelogram.
// Always clipped by the context's clip region. Fails (ERROR_INVALID_PARAMETER) outside a
// page of a printer context, or when the driver refuses the blit.
bool SendTransfer(DeviceContext& context, const Placement& placement, Transfer transfer);

// The memory context `hdcSource` as the transfer's source: its bitmap, the translation of
// its colours to the target's (monochrome on colour through the target's text and
// background colours, colour on monochrome as the mask of its background colour) and the
// device pixels of the `logical` rectangle in it. Answers the source context; nullptr
// (ERROR_INVALID_HANDLE) for a bad handle or one that is not a memory context.
std::shared_ptr<DeviceContext> SetSource(const DeviceContext& target, HDC hdcSource, RECT logical, Transfer& transfer);

}  // namespace zk::gdi

// Bitmaps and memory contexts: engine bitmaps of one bit (monochrome) or 32 bits per
// pixel (blue in the low byte, the top row first), and what a blit needs of them.
#pragma once

#include "gdi/device_context.h"

namespace zk::gdi {

// The palette of a bitmap's pixels: black and white, or direct colour.
engine::Palette PaletteOf(const GdiObject& bitmap);

// Selects a bitmap into a memory context and answers the one it replaced; NULL
// (ERROR_INVALID_PARAMETER) for a printer context.
HGDIOBJ SelectBitmap(DeviceContext& context, HGDIOBJ handle, std::shared_ptr<const GdiObject> bitmap);

// A monochrome bitmap of the size of `surface` whose bits are 1 where the pixel's colour
// (through `palette`) is `rgb` and 0 elsewhere; empty (last error set) on failure.
std::shared_ptr<const engine::SurfaceHandle> MaskOf(HSURF surface, const engine::Palette& palette, COLORREF rgb);

// GetObjectW for a bitmap: the size it needs for a NULL buffer, a BITMAP, or a DIBSECTION
// for a DIB section and a buffer that holds one; 0 for a smaller buffer.
int DescribeBitmap(const GdiObject& bitmap, int c, LPVOID pv);

}  // namespace zk::gdi

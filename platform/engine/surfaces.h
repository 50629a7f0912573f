// Engine surfaces: bitmaps whose bits the engine or the caller owns, and device surfaces
// whose drawing belongs to a driver. The surface functions (surfaces.cpp) keep them in one
// table by handle.
#pragma once

#include <memory>

#include "winddi.h"

namespace zk::engine {

struct HeapFree {
  void operator()(BYTE* bits) const noexcept;
};

struct Surface {
  SURFOBJ so{};
  std::unique_ptr<BYTE, HeapFree> ownBits;  // null when the caller owns the bits
  FLONG hooks = 0;     // the driver's drawing calls for this surface (EngAssociateSurface)
  bool banding = false;  // EngMarkBandingSurface
  int locks = 0;
};

// Bits per pixel of a bitmap format the engine draws on; 0 for any other format.
ULONG BitsPerPixel(ULONG format);

// The surface behind a handle or a SURFOBJ the engine handed out; nullptr otherwise.
std::shared_ptr<Surface> FindSurface(HSURF handle);
std::shared_ptr<Surface> FindSurface(const SURFOBJ* object);

// The first surface associated with `device` that is marked for banding, if any.
std::shared_ptr<Surface> FindBandingSurface(HDEV device);

// Records that the bits of a surface changed: its iUniq moves on.
void TouchSurface(SURFOBJ* object);

}  // namespace zk::engine

// Surfaces: creation, association with a device and its hooks, locking, banding marks.
#include "engine/surfaces.h"

#include <cstring>
#include <map>
#include <mutex>

#include "base/guard.h"
#include "engine/devices.h"
#include "heapapi.h"
#include "zk/engine.h"

namespace zk::engine {

namespace {

// One process-wide map from handle value to surface, guarded by lock; shared_ptr lets a surface
// found here outlive its removal from the map while a caller still holds it.
struct SurfaceTable {
  std::mutex lock;
  std::map<ULONG_PTR, std::shared_ptr<Surface>> surfaces;
  // Starts here and grows by 4 with each insertion, so successive handles differ.
  ULONG_PTR next = 0x20000;
};

SurfaceTable& Table() {
  static SurfaceTable table;
  return table;
}

// The handle is written into so.hsurf, which lets FindSurface(const SURFOBJ*) map a SURFOBJ back
// to its table entry.
HSURF Insert(const std::shared_ptr<Surface>& surface) {
  SurfaceTable& table = Table();
  std::lock_guard guard(table.lock);
  const ULONG_PTR value = table.next;
  table.next += 4;
  surface->so.hsurf = reinterpret_cast<HSURF>(value);
  table.surfaces.emplace(value, surface);
  return surface->so.hsurf;
}

bool ValidSize(SIZEL size) { return size.cx > 0 && size.cy > 0; }

// Bytes of one row without padding.
ULONGLONG RowBytes(LONG width, ULONG bitsPerPixel) {
  // Rounds up to whole bytes in 64 bits: width 3 at 4 bits per pixel is 12 bits, giving (12 + 7) /
  // 8 = 2 bytes.
  return (static_cast<ULONGLONG>(width) * bitsPerPixel + 7) / 8;
}

// Device surfaces get no bits; drawing on them is left to the driver named by dhsurf.
HSURF CreateDevice(DHSURF dhsurf, SIZEL size, ULONG format, USHORT type) {
  if (!ValidSize(size) || BitsPerPixel(format) == 0) return zk::Fail(ERROR_INVALID_PARAMETER, HSURF{});
  auto surface = std::make_shared<Surface>();
  surface->so.dhsurf = dhsurf;
  surface->so.sizlBitmap = size;
  surface->so.iBitmapFormat = format;
  surface->so.iType = type;
  surface->so.iUniq = 1;
  return Insert(surface);
}

}  // namespace

// Frees with the process heap, matching the HeapAlloc in EngCreateBitmap.
void HeapFree::operator()(BYTE* bits) const noexcept { ::HeapFree(GetProcessHeap(), 0, bits); }

ULONG BitsPerPixel(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

std::shared_ptr<Surface> FindSurface(HSURF handle) {
  SurfaceTable& table = Table();
  std::lock_guard guard(table.lock);
  const auto found = table.surfaces.find(reinterpret_cast<ULONG_PTR>(handle));
  return found == table.surfaces.end() ? nullptr : found->second;
}

std::shared_ptr<Surface> FindSurface(const SURFOBJ* object) {
  if (object == nullptr) return nullptr;
  auto surface = FindSurface(object->hsurf);
  // The pointer must be that surface's own so; a SURFOBJ that only carries a known hsurf is
  // rejected.
  return surface && &surface->so == object ? surface : nullptr;
}

std::shared_ptr<Surface> FindBandingSurface(HDEV device) {
  SurfaceTable& table = Table();
  std::lock_guard guard(table.lock);
  for (const auto& [value, surface] : table.surfaces) {
    // The map is ordered by handle value, so the lowest matching handle is returned.
    if (surface->banding && surface->so.hdev == device) return surface;
  }
  return nullptr;
}

void TouchSurface(SURFOBJ* object) {
  // Wrapping past the maximum skips 0, so iUniq is never 0 after a touch.
  if (object != nullptr && ++object->iUniq == 0) object->iUniq = 1;
}

SurfaceHandle::~SurfaceHandle() {
  // Deletion fails while the surface is locked, and the destructor ignores that failure.
  if (surface_ != nullptr) EngDeleteSurface(surface_);
}

SurfaceHandle& SurfaceHandle::operator=(SurfaceHandle&& other) noexcept {
  if (this != &other) {
    if (surface_ != nullptr) EngDeleteSurface(surface_);
    surface_ = other.Release();
  }
  return *this;
}

HSURF SurfaceHandle::Release() noexcept {
  const HSURF surface = surface_;
  surface_ = nullptr;
  return surface;
}

SurfaceHandle CopyBitmap(HSURF source) {
  return zk::Guard(SurfaceHandle(), [&] {
    const auto from = FindSurface(source);
    if (!from || from->so.iType != STYPE_BITMAP) return zk::Fail(ERROR_INVALID_HANDLE, SurfaceHandle());
    const SURFOBJ& so = from->so;
    // Bottom-up bitmaps have a negative lDelta, so the stride is its magnitude.
    const LONG stride = so.lDelta < 0 ? -so.lDelta : so.lDelta;
    SurfaceHandle copy(reinterpret_cast<HSURF>(
        EngCreateBitmap(so.sizlBitmap, stride, so.iBitmapFormat,
                        (so.fjBitmap & BMF_TOPDOWN) | BMF_NOZEROINIT, nullptr)));
    // A failed creation returns the empty handle as it is.
    if (!copy) return copy;
    const auto to = FindSurface(copy.Get());
    // Engine bitmaps of one format and width have the same stride, so whole blocks copy.
    std::memcpy(to->so.pvBits, so.pvBits, so.cjBits);
    return copy;
  });
}

}  // namespace zk::engine

using zk::engine::FindSurface;
using zk::engine::Surface;

// EngCreateBitmap
ENGAPI HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  return zk::Guard(HBITMAP{}, [&] {
    const ULONG bitsPerPixel = zk::engine::BitsPerPixel(iFormat);
    if (!zk::engine::ValidSize(sizl) || bitsPerPixel == 0) return zk::Fail(ERROR_INVALID_PARAMETER, HBITMAP{});
    const ULONGLONG rowBytes = zk::engine::RowBytes(sizl.cx, bitsPerPixel);
    // Rows the engine allocates are padded to four bytes; the caller's rows are lWidth apart.
    const ULONGLONG stride = pvBits != nullptr ? static_cast<ULONGLONG>(lWidth) : (rowBytes + 3) & ~3ULL;
    if (pvBits != nullptr && (lWidth <= 0 || stride < rowBytes)) return zk::Fail(ERROR_INVALID_PARAMETER, HBITMAP{});
    const ULONGLONG total = stride * static_cast<ULONGLONG>(sizl.cy);
    // Caps the size so that the ULONG cast into cjBits below cannot truncate it.
    if (total > 0x7FFFFFFFULL) return zk::Fail(ERROR_INVALID_PARAMETER, HBITMAP{});

    auto surface = std::make_shared<Surface>();
    BYTE* bits = static_cast<BYTE*>(pvBits);
    if (bits == nullptr) {
      const DWORD zero = (fl & BMF_NOZEROINIT) ? 0 : HEAP_ZERO_MEMORY;
      bits = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), zero, static_cast<SIZE_T>(total)));
      if (bits == nullptr) return zk::Fail(ERROR_NOT_ENOUGH_MEMORY, HBITMAP{});
      // Only engine-allocated bits are owned and freed with the surface; caller bits are never
      // freed here.
      surface->ownBits.reset(bits);
    }
    SURFOBJ& so = surface->so;
    so.sizlBitmap = sizl;
    so.cjBits = static_cast<ULONG>(total);
    so.pvBits = bits;
    const bool topDown = (fl & BMF_TOPDOWN) != 0;
    // A bottom-up bitmap starts at its last row in memory with a negative lDelta: height 3 and
    // stride 16 give pvScan0 = bits + 32, and row 2 lies at bits.
    so.pvScan0 = topDown ? bits : bits + stride * static_cast<ULONGLONG>(sizl.cy - 1);
    so.lDelta = topDown ? static_cast<LONG>(stride) : -static_cast<LONG>(stride);
    so.iUniq = 1;
    so.iBitmapFormat = iFormat;
    so.iType = STYPE_BITMAP;
    // Only these creation flags are kept in fjBitmap.
    so.fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_USERMEM | BMF_NOZEROINIT | BMF_DONTCACHE));
    return reinterpret_cast<HBITMAP>(zk::engine::Insert(surface));
  });
}

// EngCreateDeviceSurface
ENGAPI HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  return zk::Guard(HSURF{}, [&] { return zk::engine::CreateDevice(dhsurf, sizl, iFormatCompat, STYPE_DEVICE); });
}

// EngCreateDeviceBitmap
ENGAPI HBITMAP APIENTRY EngCreateDeviceBitmap(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  return zk::Guard(HBITMAP{}, [&] {
    return reinterpret_cast<HBITMAP>(zk::engine::CreateDevice(dhsurf, sizl, iFormatCompat, STYPE_DEVBITMAP));
  });
}

// EngAssociateSurface
ENGAPI BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  return zk::Guard(FALSE, [&] {
    const auto surface = FindSurface(hsurf);
    const auto device = zk::engine::FindDevice(hdev);
    if (!surface || !device) return zk::Fail(ERROR_INVALID_HANDLE, FALSE);
    surface->so.hdev = hdev;
    surface->so.dhpdev = device->pdev;
    // Only the hook bits in HOOK_FLAGS are kept.
    surface->hooks = flHooks & HOOK_FLAGS;
    return TRUE;
  });
}

// EngLockSurface
ENGAPI SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf) {
  return zk::Guard(static_cast<SURFOBJ*>(nullptr), [&] {
    const auto surface = FindSurface(hsurf);
    if (!surface) return zk::Fail(ERROR_INVALID_HANDLE, static_cast<SURFOBJ*>(nullptr));
    // Locks nest; each lock needs its own EngUnlockSurface before the surface can be deleted.
    ++surface->locks;
    return &surface->so;
  });
}

// EngUnlockSurface
ENGAPI VOID APIENTRY EngUnlockSurface(SURFOBJ* pso) {
  zk::Guard(0, [&] {
    const auto surface = FindSurface(pso);
    // Unlocking an unknown or unlocked surface is ignored.
    if (surface && surface->locks > 0) --surface->locks;
    return 0;
  });
}

// EngDeleteSurface: a surface still locked stays, so that no SURFOBJ handed out dangles.
ENGAPI BOOL APIENTRY EngDeleteSurface(HSURF hsurf) {
  return zk::Guard(FALSE, [&] {
    auto& table = zk::engine::Table();
    std::lock_guard guard(table.lock);
    const auto found = table.surfaces.find(reinterpret_cast<ULONG_PTR>(hsurf));
    if (found == table.surfaces.end()) return zk::Fail(ERROR_INVALID_HANDLE, FALSE);
    // Deletion is refused while any lock is outstanding.
    if (found->second->locks > 0) return zk::Fail(ERROR_ACCESS_DENIED, FALSE);
    // Erasing drops the table's reference; owned bits are freed once the last shared_ptr to the
    // surface is released.
    table.surfaces.erase(found);
    return TRUE;
  });
}

// EngMarkBandingSurface
ENGAPI BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf) {
  return zk::Guard(FALSE, [&] {
    const auto surface = FindSurface(hsurf);
    if (!surface) return zk::Fail(ERROR_INVALID_HANDLE, FALSE);
    // FindBandingSurface finds a surface marked here once it is associated with a device.
    surface->banding = true;
    return TRUE;
  });
}

#include "gdi/device_context.h"

#include "base/guard.h"
#include "winspool.h"

namespace zk::gdi {

DeviceContext::~DeviceContext() {
  // The PDEV goes before the printer handle its driver writes to.
  device.reset();
  if (printer != nullptr) ClosePrinter(printer);
}

void DeviceContext::ReadPalette() {
  engine::Palette read;
  // A driver without a palette of its own draws in RGB as the engine's default says.
  palette = engine::PaletteOf(device->Info().hpalDefault, read) ? read : engine::Palette{};
}

SIZEL DeviceContext::Size() const {
  if (!memory) return device->Surface()->sizlBitmap;
  SURFOBJ* surface = EngLockSurface(bitmap->surface->Get());
  if (surface == nullptr) return SIZEL{0, 0};
  const SIZEL size = surface->sizlBitmap;
  EngUnlockSurface(surface);
  return size;
}

namespace {

// The display a memory context is compatible with: 96 dots per inch, 32 bits per pixel.
GDIINFO DisplayCaps() {
  GDIINFO caps{};
  caps.ulTechnology = DT_RASDISPLAY;
  caps.ulHorzSize = 508;  // millimetres of 1920 by 1080 pixels at 96 dots per inch
  caps.ulVertSize = 286;
  caps.ulHorzRes = 1920;
  caps.ulVertRes = 1080;
  caps.cBitsPixel = 32;
  caps.cPlanes = 1;
  caps.ulNumColors = static_cast<ULONG>(-1);
  caps.ulLogPixelsX = 96;
  caps.ulLogPixelsY = 96;
  caps.ulAspectX = 36;
  caps.ulAspectY = 36;
  caps.ulAspectXY = 51;
  caps.szlPhysSize = SIZEL{1920, 1080};
  return caps;
}

}  // namespace

const GDIINFO& DeviceContext::Caps() const {
  static const GDIINFO display = DisplayCaps();
  return memory ? display : device->Caps();
}

const DEVINFO& DeviceContext::Info() const {
  static const DEVINFO display{};  // no device fonts; curves arrive flattened
  return memory ? display : device->Info();
}

std::shared_ptr<DeviceContext> FindPrinterContext(HDC handle) {
  auto context = FindContext(handle);
  if (context && context->memory) return zk::Fail(ERROR_INVALID_HANDLE, std::shared_ptr<DeviceContext>{});
  return context;
}

bool CopyDevmode(const DEVMODEW* devmode, std::vector<BYTE>& out) {
  constexpr size_t kShortest = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
  out.clear();
  if (devmode == nullptr) return true;
  if (devmode->dmSize < kShortest) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  out.assign(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
  return true;
}

}  // namespace zk::gdi

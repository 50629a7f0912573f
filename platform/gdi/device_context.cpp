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

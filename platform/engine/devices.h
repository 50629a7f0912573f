// The devices the engine knows: one per enabled PDEV, found by the HDEV the engine gave
// the driver. Surfaces associated with a device reach its hooks through this record.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "winddi.h"

namespace zk::engine {

// One past the highest hook index the engine calls.
inline constexpr ULONG kHookCount = INDEX_DrvQueryDeviceSupport + 1;

// The hooks a driver listed in DrvEnableDriver, by index; absent ones are null.
using HookTable = std::array<PFN, kHookCount>;

struct Device {
  HDEV handle = nullptr;
  DHPDEV pdev = nullptr;
  std::shared_ptr<const HookTable> hooks;
  FLONG graphicsCaps = 0;
  std::atomic<bool> abort{false};  // what EngCheckAbort answers

  template <typename Fn>
  Fn Hook(ULONG index) const {
    // Through void (*)(), the one function type that casts to any other without a warning.
    return hooks && index < kHookCount ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>((*hooks)[index])) : nullptr;
  }
};

// Gives the device its handle and makes it findable; Unregister forgets it.
HDEV RegisterDevice(const std::shared_ptr<Device>& device);
void UnregisterDevice(HDEV handle);
std::shared_ptr<Device> FindDevice(HDEV handle);

}  // namespace zk::engine

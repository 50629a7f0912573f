// A loaded rendering library: its module and the hooks DrvEnableDriver listed. One per
// library per process; the last owner disables the driver and unloads it.
#pragma once

#include <memory>

#include "engine/devices.h"

namespace zk::engine {

class DriverLibrary {
 public:
  // The library at `path`, loaded and enabled, or nullptr with the last error set.
  static std::shared_ptr<DriverLibrary> Load(LPCWSTR path, ULONG engineVersion);
  DriverLibrary(HMODULE module, std::shared_ptr<const HookTable> hooks, ULONG version)
      : module_(module), hooks_(std::move(hooks)), version_(version) {}
  ~DriverLibrary();
  DriverLibrary(const DriverLibrary&) = delete;
  DriverLibrary& operator=(const DriverLibrary&) = delete;

  const std::shared_ptr<const HookTable>& Hooks() const { return hooks_; }
  ULONG Version() const { return version_; }

  template <typename Fn>
  Fn Hook(ULONG index) const {
    // Through void (*)(), the one function type that casts to any other without a warning.
    return index < kHookCount ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>((*hooks_)[index])) : nullptr;
  }

 private:
  HMODULE module_;
  std::shared_ptr<const HookTable> hooks_;
  ULONG version_;
};

}  // namespace zk::engine

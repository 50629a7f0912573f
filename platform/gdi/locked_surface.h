// An engine surface locked for the length of one call.
#pragma once

#include <memory>

#include "zk/driver_host.h"

namespace zk::gdi {

// Locks the surface on construction and unlocks it on destruction. A null handle or a failed lock
// leaves Get() null and skips the unlock. Copying is deleted so the surface is unlocked only once.
class LockedSurface {
 public:
  explicit LockedSurface(HSURF surface) : object_(surface != nullptr ? EngLockSurface(surface) : nullptr) {}
  explicit LockedSurface(const std::shared_ptr<const engine::SurfaceHandle>& surface)
      : LockedSurface(surface ? surface->Get() : nullptr) {}
  ~LockedSurface() {
    if (object_ != nullptr) EngUnlockSurface(object_);
  }
  LockedSurface(const LockedSurface&) = delete;
  LockedSurface& operator=(const LockedSurface&) = delete;
  SURFOBJ* Get() const { return object_; }

 private:
  SURFOBJ* object_;
};

}  // namespace zk::gdi

// PDEV allocation and the handle check. The engine's handles are opaque to it, but a
// handle from another driver or a stale one must not be read: every live PDEV is listed
// here, and a handle is looked up before its signatures are read.
#include "core/pdev.h"

#include <algorithm>
#include <new>
#include <vector>


namespace {

// The live PDEVs under their lock, made on first use.
struct Registry {
  Registry() { InitializeCriticalSection(&lock); }
  ~Registry() { DeleteCriticalSection(&lock); }
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  CRITICAL_SECTION lock;
  std::vector<PDEV*> live;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

class RegistryLock {
 public:
  RegistryLock() : registry_(TheRegistry()) { EnterCriticalSection(&registry_.lock); }
  ~RegistryLock() { LeaveCriticalSection(&registry_.lock); }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
  std::vector<PDEV*>& Live() { return registry_.live; }

 private:
  Registry& registry_;
};

}  // namespace

PDEV* AllocatePdev() {
  void* block = GlobalAlloc(GPTR, sizeof(PDEV));
  if (!block) return nullptr;
  PDEV* pdev = new (block) PDEV{};
  pdev->signature = kPdevSignature;
  pdev->signatureCheck = kPdevSignature;
  try {
    RegistryLock lock;
    lock.Live().push_back(pdev);
  } catch (...) {
    pdev->~PDEV();
    GlobalFree(block);
    return nullptr;
  }
  return pdev;
}

void FreePdev(PDEV* pdev) {
  if (!pdev) return;
  {
    RegistryLock lock;
    std::erase(lock.Live(), pdev);
  }
  pdev->~PDEV();
  GlobalFree(pdev);
}

PDEV* CheckedPdev(DHPDEV handle) {
  auto* pdev = reinterpret_cast<PDEV*>(handle);
  if (!pdev) return nullptr;
  RegistryLock lock;
  if (std::find(lock.Live().begin(), lock.Live().end(), pdev) == lock.Live().end()) return nullptr;
  if (pdev->signature != kPdevSignature || pdev->signatureCheck != kPdevSignature) return nullptr;
  return pdev;
}

PDEV* CheckedPdev(SURFOBJ* surface) {
  return surface ? CheckedPdev(surface->dhpdev) : nullptr;
}

/*
 * Owns each registered kernel object in one mutex-guarded table keyed by the object's own address;
 * Insert registers it, LookupAny finds it without giving up ownership, and Close unregisters it.
 */
#include "kernel/handles.h"

#include <mutex>
#include <unordered_map>

#include "base/guard.h"

namespace zk::handles {
namespace {

std::mutex g_lock;
std::unordered_map<HANDLE, std::unique_ptr<KernelObject>>& Table() {
  static std::unordered_map<HANDLE, std::unique_ptr<KernelObject>> table;
  return table;
}

}  // namespace

HANDLE Insert(std::unique_ptr<KernelObject> object) {
  std::lock_guard lock(g_lock);
  // While the object is alive, its address is unique, so it can serve as the key.
  HANDLE handle = object.get();
  Table().emplace(handle, std::move(object));
  return handle;
}

KernelObject* LookupAny(HANDLE handle) {
  std::lock_guard lock(g_lock);
  const auto it = Table().find(handle);
  if (it == Table().end()) return Fail(ERROR_INVALID_HANDLE, nullptr);
  return it->second.get();
}

bool Close(HANDLE handle) {
  std::unique_ptr<KernelObject> doomed;
  {
    std::lock_guard lock(g_lock);
    const auto it = Table().find(handle);
    if (it == Table().end()) return false;
    // Moving ownership out means the destructor runs only when doomed leaves scope, after the lock
    // is released.
    doomed = std::move(it->second);
    Table().erase(it);
  }
  return true;  // the object is destroyed outside the lock
}

}  // namespace zk::handles

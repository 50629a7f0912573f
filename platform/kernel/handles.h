// Kernel handles: a HANDLE is the address of a live kernel object registered here, so
// that a stale or made-up handle is answered with ERROR_INVALID_HANDLE instead of being
// dereferenced.
#pragma once

#include <memory>

#include "windef.h"

namespace zk::handles {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

HANDLE Insert(std::unique_ptr<KernelObject> object);
// The object behind `handle` when it is live and of type T, else nullptr (last error
// ERROR_INVALID_HANDLE). The caller must not keep it past a CloseHandle.
KernelObject* LookupAny(HANDLE handle);
template <typename T>
T* Lookup(HANDLE handle) {
  return dynamic_cast<T*>(LookupAny(handle));
}
// Unregisters and destroys the object; false when the handle is not live.
bool Close(HANDLE handle);

}  // namespace zk::handles

// The device table: HDEV values are small numbers handed out once each.
#include "engine/devices.h"

#include <map>
#include <mutex>

#include "base/guard.h"

namespace zk::engine {

namespace {

struct DeviceTable {
  std::mutex lock;
  std::map<ULONG_PTR, std::shared_ptr<Device>> devices;
  ULONG_PTR next = 0x1000;
};

DeviceTable& Table() {
  static DeviceTable table;
  return table;
}

}  // namespace

HDEV RegisterDevice(const std::shared_ptr<Device>& device) {
  DeviceTable& table = Table();
  std::lock_guard guard(table.lock);
  const ULONG_PTR value = table.next;
  table.next += 4;
  device->handle = reinterpret_cast<HDEV>(value);
  table.devices.emplace(value, device);
  return device->handle;
}

void UnregisterDevice(HDEV handle) {
  DeviceTable& table = Table();
  std::lock_guard guard(table.lock);
  table.devices.erase(reinterpret_cast<ULONG_PTR>(handle));
}

std::shared_ptr<Device> FindDevice(HDEV handle) {
  DeviceTable& table = Table();
  std::lock_guard guard(table.lock);
  const auto found = table.devices.find(reinterpret_cast<ULONG_PTR>(handle));
  return found == table.devices.end() ? nullptr : found->second;
}

}  // namespace zk::engine

// EngCheckAbort: TRUE once the job of the surface's device is to be abandoned.
ENGAPI BOOL APIENTRY EngCheckAbort(SURFOBJ* pso) {
  return zk::Guard(FALSE, [&] {
    if (pso == nullptr) return FALSE;
    const auto device = zk::engine::FindDevice(pso->hdev);
    return device && device->abort.load() ? TRUE : FALSE;
  });
}

// The handle tables, one lock for both.
#include "gdi/handles.h"

#include <mutex>
#include <unordered_map>

#include "errhandlingapi.h"
#include "winerror.h"

namespace zk::gdi {

namespace {

// One mutex guards both maps, and both take their keys from the same counter.
struct Tables {
  std::mutex lock;
  // NewHandle adds 4 before it returns, so the first handle is 0x10004, followed by 0x10008 and so
  // on.
  ULONG_PTR next = 0x10000;  // small values look like errors or stock indexes
  std::unordered_map<ULONG_PTR, std::shared_ptr<DeviceContext>> contexts;
  std::unordered_map<ULONG_PTR, std::shared_ptr<const GdiObject>> objects;

  ULONG_PTR NewHandle() { return next += 4; }
};

// Never destroyed: objects left at exit hold engine bitmaps, whose table may be gone by then.
Tables& Get() {
  // The tables are allocated once and never freed, so objects still held at exit are never
  // destroyed.
  static Tables& tables = *new Tables;
  return tables;
}

ULONG_PTR Key(const void* handle) { return reinterpret_cast<ULONG_PTR>(handle); }

template <typename Map>
typename Map::mapped_type Find(Map& map, const void* handle) {
  Tables& tables = Get();
  std::lock_guard guard(tables.lock);
  const auto found = map.find(Key(handle));
  if (found != map.end()) return found->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace

HDC AddContext(std::shared_ptr<DeviceContext> context) {
  Tables& tables = Get();
  std::lock_guard guard(tables.lock);
  const ULONG_PTR handle = tables.NewHandle();
  tables.contexts.emplace(handle, std::move(context));
  return reinterpret_cast<HDC>(handle);
}

std::shared_ptr<DeviceContext> FindContext(HDC handle) { return Find(Get().contexts, handle); }

std::shared_ptr<DeviceContext> RemoveContext(HDC handle) {
  Tables& tables = Get();
  std::lock_guard guard(tables.lock);
  const auto found = tables.contexts.find(Key(handle));
  // An unknown handle returns nullptr here without setting a last error.
  if (found == tables.contexts.end()) return nullptr;
  // The entry is moved out before it is erased, so the caller receives the context itself.
  auto context = std::move(found->second);
  tables.contexts.erase(found);
  return context;
}

HGDIOBJ AddObject(std::shared_ptr<const GdiObject> object) {
  Tables& tables = Get();
  std::lock_guard guard(tables.lock);
  const ULONG_PTR handle = tables.NewHandle();
  tables.objects.emplace(handle, std::move(object));
  return reinterpret_cast<HGDIOBJ>(handle);
}

std::shared_ptr<const GdiObject> FindObject(HGDIOBJ handle) { return Find(Get().objects, handle); }

HRGN AddRegion(Rects rects) {
  GdiObject object;
  object.type = OBJ_REGION;
  object.region = std::make_shared<Rects>(std::move(rects));
  return static_cast<HRGN>(AddObject(std::make_shared<const GdiObject>(std::move(object))));
}

std::shared_ptr<Rects> FindRegion(HRGN handle) {
  const auto object = FindObject(handle);
  if (!object) return nullptr;
  // A handle that names a pen, brush or other non-region object is treated as a bad region handle.
  if (object->type != OBJ_REGION) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object->region;
}

void RemoveObject(HGDIOBJ handle) {
  Tables& tables = Get();
  std::lock_guard guard(tables.lock);
  // Erasing an unknown handle does nothing.
  tables.objects.erase(Key(handle));
}

bool IsContext(HGDIOBJ handle) {
  Tables& tables = Get();
  std::lock_guard guard(tables.lock);
  return tables.contexts.count(Key(handle)) != 0;
}

}  // namespace zk::gdi

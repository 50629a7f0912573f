// Loading a rendering library: DrvQueryDriverInfo must call it a user-mode driver (when it
// answers at all), DrvEnableDriver must accept the engine's version and fill a table of a
// supported version that holds the hooks every PDEV needs.
#include "engine/driver_library.h"

#include <map>
#include <mutex>

#include "base/guard.h"
#include "libloaderapi.h"

namespace zk::engine {

namespace {

// The most entries a hook table may have: far more than there are hooks.
constexpr ULONG kMaxEntries = 1024;

constexpr ULONG kRequiredHooks[] = {INDEX_DrvEnablePDEV, INDEX_DrvCompletePDEV, INDEX_DrvDisablePDEV,
                                    INDEX_DrvEnableSurface, INDEX_DrvDisableSurface};

struct LibraryCache {
  std::mutex lock;
  std::map<HMODULE, std::weak_ptr<DriverLibrary>> libraries;
};

LibraryCache& Cache() {
  static LibraryCache cache;
  return cache;
}

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool IsUserModeDriver(HMODULE module) {
  const auto query = Export<PFN_DrvQueryDriverInfo>(module, "DrvQueryDriverInfo");
  if (query == nullptr) return true;
  DWORD answer = 0, needed = 0;
  return query(DRVQUERY_USERMODE, &answer, sizeof(answer), &needed) && answer == 1;
}

// The hooks of an enabled driver, or nullptr when its table is unusable.
std::shared_ptr<HookTable> ReadTable(const DRVENABLEDATA& data) {
  if (data.iDriverVersion < DDI_DRIVER_VERSION_NT4 || data.pdrvfn == nullptr || data.c == 0 || data.c > kMaxEntries) {
    return nullptr;
  }
  auto table = std::make_shared<HookTable>();
  table->fill(nullptr);
  for (ULONG i = 0; i < data.c; ++i) {
    const DRVFN& entry = data.pdrvfn[i];
    if (entry.iFunc < kHookCount) (*table)[entry.iFunc] = entry.pfn;  // hooks the engine never calls are left out
  }
  for (ULONG index : kRequiredHooks) {
    if ((*table)[index] == nullptr) return nullptr;
  }
  return table;
}

std::shared_ptr<DriverLibrary> Enable(HMODULE module, ULONG engineVersion) {
  if (!IsUserModeDriver(module)) return zk::Fail(ERROR_DLL_INIT_FAILED, nullptr);
  const auto enable = Export<PFN_DrvEnableDriver>(module, "DrvEnableDriver");
  if (enable == nullptr) return zk::Fail(ERROR_PROC_NOT_FOUND, nullptr);
  DRVENABLEDATA data{};
  if (!enable(engineVersion, sizeof(data), &data)) return zk::Fail(ERROR_DLL_INIT_FAILED, nullptr);
  auto table = ReadTable(data);
  if (!table) {
    // The driver enabled itself: let it clean up before it is unloaded.
    for (ULONG i = 0; data.pdrvfn != nullptr && i < data.c && i < kMaxEntries; ++i) {
      if (data.pdrvfn[i].iFunc == INDEX_DrvDisableDriver && data.pdrvfn[i].pfn != nullptr) {
        reinterpret_cast<PFN_DrvDisableDriver>(reinterpret_cast<void (*)()>(data.pdrvfn[i].pfn))();
        break;
      }
    }
    return zk::Fail(ERROR_DLL_INIT_FAILED, nullptr);
  }
  return std::make_shared<DriverLibrary>(module, std::move(table), data.iDriverVersion);
}

}  // namespace

std::shared_ptr<DriverLibrary> DriverLibrary::Load(LPCWSTR path, ULONG engineVersion) {
  const HMODULE module = LoadLibraryW(path);
  if (module == nullptr) return nullptr;
  LibraryCache& cache = Cache();
  std::lock_guard guard(cache.lock);
  if (auto loaded = cache.libraries[module].lock()) {
    FreeLibrary(module);  // the library keeps the reference it took when it was enabled
    return loaded;
  }
  auto library = Enable(module, engineVersion);
  if (!library) {
    const DWORD error = GetLastError();
    FreeLibrary(module);
    cache.libraries.erase(module);
    return zk::Fail(error, nullptr);
  }
  cache.libraries[module] = library;
  return library;
}

DriverLibrary::~DriverLibrary() {
  if (const auto disable = Hook<PFN_DrvDisableDriver>(INDEX_DrvDisableDriver)) disable();
  FreeLibrary(module_);
}

}  // namespace zk::engine

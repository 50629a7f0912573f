// The process status functions: EnumProcessModules and GetModuleInformation, over the
// loader's record of the modules (modules.cpp) and the images the dynamic linker mapped.
//
// Only the calling process exists: any handle but GetCurrentProcess() is refused with
// ERROR_INVALID_HANDLE. The list holds the program first, then the loaded shared objects in
// load order; resource containers and data-file loads have no image and are not listed.
// A module's image is the span of its loadable segments; no entry point is reported,
// since our modules start through the DllMain they export by name.
//
//   EnumProcessModules   table too small   fills what fits, TRUE; *needed the full size
//   GetModuleInformation cb too small      ERROR_INSUFFICIENT_BUFFER
//                        unknown module    ERROR_MOD_NOT_FOUND
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/guard.h"
#include "kernel/modules.h"
#include "psapi.h"
#include "synchapi.h"

namespace {

const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

// One loaded object's image: the lowest and the end address of its loadable segments.
struct Image {
  std::uintptr_t linkAddress = 0;  // the object's load bias, which names it
  bool program = false;            // looks for the main program instead
  std::uintptr_t low = 0, high = 0;
  bool found = false;
};

int FindImage(dl_phdr_info* info, size_t, void* data) {
  auto& image = *static_cast<Image*>(data);
  if (!image.program && info->dlpi_addr != image.linkAddress) return 0;
  std::uintptr_t low = UINTPTR_MAX, high = 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    low = std::min<std::uintptr_t>(low, info->dlpi_addr + segment.p_vaddr);
    high = std::max<std::uintptr_t>(high, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
  }
  if (low >= high) return 0;
  image.low = low;
  image.high = high;
  image.found = true;
  return 1;  // the first object is the main program
}

bool ImageOf(const zk::modules::Module& module, Image& image) {
  if (module.kind == zk::modules::Kind::Program) {
    image.program = true;
  } else {
    link_map* map = nullptr;
    if (!module.shared || ::dlinfo(module.shared, RTLD_DI_LINKMAP, &map) != 0 || !map) return false;
    image.linkAddress = map->l_addr;
  }
  ::dl_iterate_phdr(FindImage, &image);
  return image.found;
}

}  // namespace

// GetCurrentProcess
HANDLE WINAPI GetCurrentProcess(void) { return kCurrentProcess; }

// EnumProcessModules
BOOL WINAPI EnumProcessModules(HANDLE process, HMODULE* modules, DWORD cb, LPDWORD needed) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (process != kCurrentProcess) return zk::Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!needed || (cb && !modules)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::vector<HMODULE> handles;
    {
      auto lock = zk::modules::LockLoader();
      handles = zk::modules::ImageModules();
    }
    const size_t fits = std::min<size_t>(handles.size(), cb / sizeof(HMODULE));
    std::copy_n(handles.begin(), fits, modules);
    *needed = static_cast<DWORD>(handles.size() * sizeof(HMODULE));
    return TRUE;
  });
}

// GetModuleInformation
BOOL WINAPI GetModuleInformation(HANDLE process, HMODULE module, LPMODULEINFO info, DWORD cb) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (process != kCurrentProcess) return zk::Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!info) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (cb < sizeof(MODULEINFO)) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
    auto lock = zk::modules::LockLoader();
    const zk::modules::Module* record = zk::modules::Find(module);
    Image image;
    if (!record || record->kind == zk::modules::Kind::Container || record->kind == zk::modules::Kind::DataFile ||
        !ImageOf(*record, image))
      return zk::Fail(ERROR_MOD_NOT_FOUND, FALSE);
    info->lpBaseOfDll = reinterpret_cast<LPVOID>(image.low);
    info->SizeOfImage = static_cast<DWORD>(image.high - image.low);
    info->EntryPoint = nullptr;
    return TRUE;
  });
}

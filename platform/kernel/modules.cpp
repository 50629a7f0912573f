// Modules: LoadLibraryW and LoadLibraryExW over dlopen, FreeLibrary, GetProcAddress,
// GetModuleHandleW, GetModuleFileNameW.
//
// What a file is comes from its content. A shared object (ELF) is dlopened (RTLD_NOW |
// RTLD_LOCAL) and the DllMain it exports, if any, runs with DLL_PROCESS_ATTACH. A resource
// container is read, never executed. With LOAD_LIBRARY_AS_DATAFILE (_EXCLUSIVE, or
// LOAD_LIBRARY_AS_IMAGE_RESOURCE) nothing is dlopened: only the resources are read, from the
// container or from the .zkrsrc section of a shared object.
//
// The platform's rules kept here:
// - a name without extension gets ".dll"; a trailing "." means the name has none
// - a bare file name is first matched against the loaded modules' file names, then looked
//   for in the system directory (C:\Windows\System32), then in the current directory;
//   any other path is taken as it is
// - loading a module already loaded (same path, without regard to case) raises its
//   reference count and answers the same handle; DllMain runs once
// - DllMain answering FALSE to DLL_PROCESS_ATTACH is called again with
//   DLL_PROCESS_DETACH, the module is unloaded and the load fails with ERROR_DLL_INIT_FAILED
// - FreeLibrary at a count of zero calls DllMain(DLL_PROCESS_DETACH), then unloads
// - a data-file load reads the file anew and gets a handle of its own; GetModuleHandleW
//   and GetModuleFileNameW do not see it, GetProcAddress finds nothing in it
// - no DLL_THREAD_ATTACH/DETACH: threads are not tracked
//
// Errors: a missing file ERROR_MOD_NOT_FOUND; a file that is neither an ELF shared object
// nor a container, a malformed container or section table, or an object dlopen refuses
// ERROR_BAD_EXE_FORMAT; a handle that names no loaded module ERROR_MOD_NOT_FOUND.
#include "kernel/modules.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "base/case_fold.h"
#include "base/guard.h"
#include "kernel/elf_sections.h"
#include "kernel/host_files.h"
#include "kernel/paths.h"
#include "libloaderapi.h"
#include "zk/platform.h"

namespace zk::modules {
namespace {

constexpr DWORD kDataFileFlags =
    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
// LOAD_WITH_ALTERED_SEARCH_PATH changes where dependencies are searched; ours resolve
// theirs through their run path, so it changes nothing here.
constexpr DWORD kKnownFlags = kDataFileFlags | LOAD_WITH_ALTERED_SEARCH_PATH;
constexpr char kResourceSection[] = ".zkrsrc";
constexpr char kDefaultProgramPath[] = "C:\\Program Files\\ZKTM\\zktm.exe";

std::recursive_mutex g_loaderLock;
Module g_program;  // never unloaded
std::vector<std::unique_ptr<Module>> g_modules;

HMODULE HandleOf(Module* module) { return reinterpret_cast<HMODULE>(module); }

std::u16string ProgramPath() { return Utf8ToUtf16(MachineSetting("program_path", kDefaultProgramPath)); }

std::u16string_view FileNamePart(std::u16string_view path) {
  const auto separator = path.find_last_of(u"\\/");
  return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

std::u16string WithDefaultExtension(std::u16string_view name) {
  std::u16string out(name);
  if (FileNamePart(name).find(u'.') == std::u16string_view::npos) out += u".dll";
  return out;
}

// The loaded shared object or container whose path (or, for a bare name, whose file
// name) is `name`, without regard to case.
Module* FindLoaded(std::u16string_view name, bool bare) {
  for (const auto& module : g_modules) {
    if (module->kind == Kind::DataFile) continue;
    if (EqualNoCase(bare ? FileNamePart(module->path) : std::u16string_view(module->path), name)) return module.get();
  }
  return nullptr;
}

bool IsRegularFile(const std::string& hostPath) {
  struct stat st{};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The canonical and host paths of the module file `name` names; false with the last
// error set when there is none.
bool Locate(const std::u16string& name, std::u16string& path, std::string& hostPath) {
  if (IsBareFileName(name.c_str())) {
    for (const auto& folder : {paths::KnownFolder(paths::Folder::System), paths::CurrentDirectory()}) {
      if (!paths::Canonical(folder + u"\\" + name, path)) return false;
      hostPath = paths::HostPath(path);
      if (IsRegularFile(hostPath)) return true;
    }
    return Fail(ERROR_MOD_NOT_FOUND, false);
  }
  if (!paths::Canonical(name, path)) return false;
  hostPath = paths::HostPath(path);
  return host::Exists(hostPath) || Fail(ERROR_MOD_NOT_FOUND, false);
}

// A host file open for reading, closed when it goes.
class HostFile {
 public:
  explicit HostFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~HostFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  int fd() const { return fd_; }

  bool ReadAt(std::uint64_t offset, void* out, std::size_t size) const {
    auto* to = static_cast<char*>(out);
    while (size > 0) {
      const ssize_t n = ::pread(fd_, to, size, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      to += n;
      offset += static_cast<std::uint64_t>(n);
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
};

bool ParseResources(std::vector<std::byte> bytes, Module& module) {
  module.resources.emplace();
  return rsrc::Container::Parse(std::move(bytes), *module.resources) || Fail(ERROR_BAD_EXE_FORMAT, false);
}

// Reads the module file: what it is and the resources it carries.
bool ReadModuleFile(const std::string& hostPath, bool asData, Module& module) {
  const HostFile file(hostPath);
  struct stat st{};
  if (file.fd() < 0 || ::fstat(file.fd(), &st) != 0) return Fail(host::ErrorFromErrno(errno), false);
  if (!S_ISREG(st.st_mode)) return Fail(ERROR_ACCESS_DENIED, false);
  const auto size = static_cast<std::uint64_t>(st.st_size);

  std::byte magic[4] = {};
  if (size < sizeof magic || !file.ReadAt(0, magic, sizeof magic)) return Fail(ERROR_BAD_EXE_FORMAT, false);
  if (std::memcmp(magic, elf::kMagic, sizeof magic) == 0) {
    module.kind = asData ? Kind::DataFile : Kind::SharedObject;
    std::vector<std::byte> section;
    const auto read = [&](std::uint64_t offset, void* out, std::size_t n) { return file.ReadAt(offset, out, n); };
    switch (elf::FindSection(read, size, kResourceSection, section)) {
      case elf::Lookup::Found: return ParseResources(std::move(section), module);
      case elf::Lookup::Absent: return true;
      case elf::Lookup::Malformed: break;
    }
    return Fail(ERROR_BAD_EXE_FORMAT, false);
  }
  if (rsrc::Container::HasMagic(magic) && size <= UINT32_MAX) {
    module.kind = asData ? Kind::DataFile : Kind::Container;
    std::vector<std::byte> bytes(size);
    if (!file.ReadAt(0, bytes.data(), bytes.size())) return Fail(ERROR_READ_FAULT, false);
    return ParseResources(std::move(bytes), module);
  }
  return Fail(ERROR_BAD_EXE_FORMAT, false);
}

// The address of `symbol` when the shared object itself defines it. dlsym alone also
// searches the objects it depends on; the platform looks at the module's own exports.
void* OwnSymbol(void* shared, const char* symbol) {
  void* address = ::dlsym(shared, symbol);
  link_map* own = nullptr;
  link_map* found = nullptr;
  Dl_info info;
  if (!address || ::dlinfo(shared, RTLD_DI_LINKMAP, &own) != 0 ||
      !::dladdr1(address, &info, reinterpret_cast<void**>(&found), RTLD_DL_LINKMAP))
    return nullptr;
  return found == own ? address : nullptr;
}

// Runs the module's DllMain, if it exports one; an exception out of it counts as FALSE.
BOOL CallDllMain(Module* module, DWORD reason) {
  const auto entry = reinterpret_cast<PDLL_MAIN>(OwnSymbol(module->shared, "DllMain"));
  if (!entry) return TRUE;
  try {
    return entry(HandleOf(module), reason, nullptr);
  } catch (...) {
    return FALSE;
  }
}

void Unload(Module* module) {
  void* shared = module->shared;
  std::erase_if(g_modules, [&](const auto& loaded) { return loaded.get() == module; });
  if (shared) ::dlclose(shared);
}

HMODULE Load(LPCWSTR fileName, DWORD flags) {
  const bool asData = flags & kDataFileFlags;
  const std::u16string name = WithDefaultExtension(fileName);
  auto lock = LockLoader();
  if (!asData && IsBareFileName(name.c_str())) {
    if (Module* loaded = FindLoaded(name, true)) {
      ++loaded->references;
      return HandleOf(loaded);
    }
  }
  std::u16string path;
  std::string hostPath;
  if (!Locate(name, path, hostPath)) return nullptr;
  if (!asData) {
    if (Module* loaded = FindLoaded(path, false)) {
      ++loaded->references;
      return HandleOf(loaded);
    }
  }

  auto module = std::make_unique<Module>();
  module->path = path;
  if (!ReadModuleFile(hostPath, asData, *module)) return nullptr;
  g_modules.reserve(g_modules.size() + 1);  // so that nothing throws once dlopen succeeded
  if (module->kind == Kind::SharedObject) {
    module->shared = ::dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module->shared) return Fail(ERROR_BAD_EXE_FORMAT, HMODULE{});
  }
  Module* loaded = g_modules.emplace_back(std::move(module)).get();
  if (loaded->kind == Kind::SharedObject && !CallDllMain(loaded, DLL_PROCESS_ATTACH)) {
    CallDllMain(loaded, DLL_PROCESS_DETACH);
    Unload(loaded);
    return Fail(ERROR_DLL_INIT_FAILED, HMODULE{});
  }
  return HandleOf(loaded);
}

}  // namespace

std::unique_lock<std::recursive_mutex> LockLoader() { return std::unique_lock(g_loaderLock); }

Module* Find(HMODULE handle) {
  const auto* wanted = reinterpret_cast<const Module*>(handle);
  if (!wanted || wanted == &g_program) return &g_program;
  for (const auto& module : g_modules)
    if (module.get() == wanted) return module.get();
  return Fail(ERROR_MOD_NOT_FOUND, static_cast<Module*>(nullptr));
}

std::vector<HMODULE> ImageModules() {
  std::vector<HMODULE> handles{HandleOf(&g_program)};
  for (const auto& module : g_modules)
    if (module->kind == Kind::SharedObject) handles.push_back(HandleOf(module.get()));
  return handles;
}

}  // namespace zk::modules

using zk::Fail;
using zk::Guard;
namespace modules = zk::modules;

// LoadLibraryW
HMODULE WINAPI LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

// LoadLibraryExW
HMODULE WINAPI LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags) {
  return Guard(HMODULE{}, [&]() -> HMODULE {
    if (!fileName || !*fileName || reserved || (flags & ~modules::kKnownFlags))
      return Fail(ERROR_INVALID_PARAMETER, HMODULE{});
    return modules::Load(fileName, flags);
  });
}

// FreeLibrary
BOOL WINAPI FreeLibrary(HMODULE module) {
  return Guard(FALSE, [&]() -> BOOL {
    auto lock = modules::LockLoader();
    modules::Module* record = module ? modules::Find(module) : nullptr;
    if (!record) return Fail(ERROR_MOD_NOT_FOUND, FALSE);
    if (record->kind == modules::Kind::Program || --record->references > 0) return TRUE;
    if (record->kind == modules::Kind::SharedObject) modules::CallDllMain(record, DLL_PROCESS_DETACH);
    modules::Unload(record);
    return TRUE;
  });
}

// GetProcAddress
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  return Guard(FARPROC{}, [&]() -> FARPROC {
    auto lock = modules::LockLoader();
    const modules::Module* record = modules::Find(module);
    if (!record) return nullptr;
    // Our modules export by name only: an ordinal (a value below 0x10000) finds nothing.
    const bool byName = (reinterpret_cast<ULONG_PTR>(procName) >> 16) != 0;
    void* address = record->shared && byName ? modules::OwnSymbol(record->shared, procName) : nullptr;
    if (!address) return Fail(ERROR_PROC_NOT_FOUND, FARPROC{});
    return reinterpret_cast<FARPROC>(address);
  });
}

// GetModuleHandleW
HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
  return Guard(HMODULE{}, [&]() -> HMODULE {
    if (!moduleName) return modules::HandleOf(modules::Find(nullptr));
    const std::u16string name = modules::WithDefaultExtension(moduleName);
    const bool bare = zk::IsBareFileName(name.c_str());
    std::u16string path;
    if (!bare && !zk::paths::Canonical(name, path)) return Fail(ERROR_MOD_NOT_FOUND, HMODULE{});
    const std::u16string& wanted = bare ? name : path;
    auto lock = modules::LockLoader();
    if (modules::Module* loaded = modules::FindLoaded(wanted, bare)) return modules::HandleOf(loaded);
    const std::u16string program = modules::ProgramPath();
    if (zk::EqualNoCase(bare ? modules::FileNamePart(program) : std::u16string_view(program), wanted))
      return modules::HandleOf(modules::Find(nullptr));
    return Fail(ERROR_MOD_NOT_FOUND, HMODULE{});
  });
}

// GetModuleFileNameW
//   path fits      copied with its NUL; returns its length
//   too long       truncated to size characters including a NUL; returns size,
//                  ERROR_INSUFFICIENT_BUFFER
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  return Guard(DWORD{0}, [&]() -> DWORD {
    if (!fileName && size > 0) return Fail(ERROR_INVALID_PARAMETER, DWORD{0});
    std::u16string path;
    {
      auto lock = modules::LockLoader();
      const modules::Module* record = modules::Find(module);
      if (!record) return 0;
      if (record->kind == modules::Kind::DataFile) return Fail(ERROR_MOD_NOT_FOUND, DWORD{0});
      path = record->kind == modules::Kind::Program ? modules::ProgramPath() : record->path;
    }
    if (path.size() < size) {
      std::copy(path.begin(), path.end(), fileName);
      fileName[path.size()] = u'\0';
      return static_cast<DWORD>(path.size());
    }
    if (size > 0) {
      std::copy_n(path.begin(), size - 1, fileName);
      fileName[size - 1] = u'\0';
    }
    return Fail(ERROR_INSUFFICIENT_BUFFER, size);
  });
}

// The loader's record of a loaded module, shared by the module functions (modules.cpp)
// and the resource functions (modules_resources.cpp).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kernel/resource_container.h"
#include "windef.h"

namespace zk::modules {

enum class Kind {
  Program,      // the running program: GetModuleHandleW(NULL)
  SharedObject, // dlopened; its DllMain has run
  Container,    // a resource container given to LoadLibraryW: resources only, never executed
  DataFile,     // loaded with LOAD_LIBRARY_AS_DATAFILE or kin: resources only, invisible to
                // GetModuleHandleW and GetModuleFileNameW
};

struct Module {
  Kind kind = Kind::Program;
  std::u16string path;   // canonical platform path it was loaded by (empty for the program)
  void* shared = nullptr;  // the dlopen handle of a shared object
  std::optional<rsrc::Container> resources;  // none: the module carries no resources
  unsigned references = 1;
};

// The loader lock, as on the platform: held while a module record is read or changed
// and while DllMain runs. It is recursive, so that DllMain may call the module functions.
std::unique_lock<std::recursive_mutex> LockLoader();

// The loaded module behind `handle` (NULL stands for the program), or nullptr with
// ERROR_MOD_NOT_FOUND. The caller holds the loader lock.
Module* Find(HMODULE handle);

// The handles of the program and of the loaded shared objects, in load order: the
// modules that have an image in memory. The caller holds the loader lock.
std::vector<HMODULE> ImageModules();

}  // namespace zk::modules

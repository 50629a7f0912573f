// Resources of loaded modules: FindResourceW and FindResourceExW, LoadResource,
// LockResource, SizeofResource, FreeResource, the enumerations, LoadStringW.
//
// A type or name is an id (MAKEINTRESOURCE), a string compared without regard to case, or
// a string "#123" standing for id 123. An HRSRC is the module's directory entry;
// LoadResource answers the data itself, valid until the module is freed (as on the
// platform there is nothing to lock or free).
//
// With no language asked for (FindResourceW, FindResourceExW with LANG_NEUTRAL,
// LoadStringW) the first present of, in order:
//   1. LANG_NEUTRAL (0x0000)
//   2. the user's UI language (GetUserDefaultUILanguage)
//   3. a language with the same primary language, the lowest first
//   4. English (United States), 0x0409
//   5. the lowest language present
// FindResourceExW with a language finds that language only.
//
// Errors as the search narrows: ERROR_RESOURCE_DATA_NOT_FOUND (the module carries no
// resources at all), ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND,
// ERROR_RESOURCE_LANG_NOT_FOUND. An enumeration its callback stops answers FALSE with
// ERROR_RESOURCE_ENUM_USER_STOP, as the platform has since Vista.
//
// LoadStringW: string id -> block id / 16 + 1 (only the low 16 bits of the id count),
// index id % 16 within the block.
//   buffer size 0   *buffer receives a read-only pointer to the string, which is not
//                   NUL-terminated; returns its length
//   string fits     copied with a NUL; returns its length
//   too long        the first size - 1 characters and a NUL; returns size - 1
//   empty, missing  0, with the error of the failed lookup (an empty string, or a block
//                   too short to hold it: ERROR_RESOURCE_NAME_NOT_FOUND)
#include <algorithm>
#include <cstring>
#include <functional>
#include <span>

#include "base/guard.h"
#include "kernel/modules.h"
#include "libloaderapi.h"
#include "winnls.h"

namespace zk::modules {
namespace {

constexpr unsigned kStringsPerBlock = 16;

using Entries = std::span<const rsrc::Entry>;

// The key a type or name parameter stands for; false when it stands for none.
bool KeyOf(LPCWSTR param, rsrc::Key& key) {
  if (IS_INTRESOURCE(param)) {
    key.id = LOWORD(param);
    return key.id != 0;
  }
  const std::u16string_view text(param);
  if (text.empty()) return false;
  if (text[0] != u'#') {
    key.name = text;
    return true;
  }
  unsigned value = 0;
  for (char16_t c : text.substr(1)) {
    if (c < u'0' || c > u'9' || value > 0xFFFF) return false;
    value = value * 10 + (c - u'0');
  }
  key.id = static_cast<WORD>(value);
  return text.size() > 1 && value >= 1 && value <= 0xFFFF;
}

// The run of the sorted directory holding `type` (and `name`, when given).
Entries Run(Entries entries, const rsrc::Key& type, const rsrc::Key* name) {
  const auto order = [&](const rsrc::Entry& entry) {
    if (const int c = rsrc::CompareKeys(entry.type, type)) return c;
    return name ? rsrc::CompareKeys(entry.name, *name) : 0;
  };
  const auto first = std::partition_point(entries.begin(), entries.end(),
                                          [&](const rsrc::Entry& e) { return order(e) < 0; });
  const auto last = std::partition_point(first, entries.end(), [&](const rsrc::Entry& e) { return order(e) == 0; });
  return Entries(first, last);
}

const rsrc::Entry* ChooseLanguage(Entries languages) {
  if (languages.size() == 1) return &languages.front();  // every rule ends there
  const LANGID ui = GetUserDefaultUILanguage();
  const std::function<bool(WORD)> preferences[] = {
      [](WORD language) { return language == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL); },
      [&](WORD language) { return language == ui; },
      [&](WORD language) { return PRIMARYLANGID(language) == PRIMARYLANGID(ui); },
      [](WORD language) { return language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US); },
      [](WORD) { return true; },
  };
  for (const auto& preferred : preferences)
    for (const auto& entry : languages)
      if (preferred(entry.language)) return &entry;
  return nullptr;
}

// The directory of the module's resources; nullptr with the last error set when the
// handle names no module or the module carries none. The caller holds the loader lock.
const rsrc::Container* ResourcesOf(HMODULE handle) {
  const Module* module = Find(handle);
  if (!module) return nullptr;
  if (!module->resources) return Fail(ERROR_RESOURCE_DATA_NOT_FOUND, static_cast<const rsrc::Container*>(nullptr));
  return &*module->resources;
}

// The entries of a type; empty with ERROR_RESOURCE_TYPE_NOT_FOUND when there are none.
Entries TypeRun(const rsrc::Container& resources, LPCWSTR type) {
  rsrc::Key key;
  const Entries run = KeyOf(type, key) ? Run(resources.entries(), key, nullptr) : Entries();
  return run.empty() ? Fail(ERROR_RESOURCE_TYPE_NOT_FOUND, run) : run;
}

// The languages of one name within a type's run; empty with ERROR_RESOURCE_NAME_NOT_FOUND.
Entries NameRun(Entries typeRun, LPCWSTR name) {
  rsrc::Key key;
  const Entries run = KeyOf(name, key) ? Run(typeRun, typeRun.front().type, &key) : Entries();
  return run.empty() ? Fail(ERROR_RESOURCE_NAME_NOT_FOUND, run) : run;
}

// Finds a resource, choosing the language when `language` is LANG_NEUTRAL; nullptr with
// the last error set. The caller holds the loader lock.
const rsrc::Entry* FindEntry(HMODULE handle, LPCWSTR type, LPCWSTR name, WORD language) {
  constexpr const rsrc::Entry* none = nullptr;
  const rsrc::Container* resources = ResourcesOf(handle);
  if (!resources) return none;
  const Entries types = TypeRun(*resources, type);
  if (types.empty()) return none;
  const Entries languages = NameRun(types, name);
  if (languages.empty()) return none;
  if (language == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)) return ChooseLanguage(languages);
  const auto found = std::find_if(languages.begin(), languages.end(),
                                  [&](const rsrc::Entry& entry) { return entry.language == language; });
  return found != languages.end() ? &*found : Fail(ERROR_RESOURCE_LANG_NOT_FOUND, none);
}

// The entry an HRSRC stands for, when it is one of the module's; nullptr with the last
// error set otherwise. The caller holds the loader lock.
const rsrc::Entry* EntryOf(HMODULE handle, HRSRC resource) {
  constexpr const rsrc::Entry* none = nullptr;
  const rsrc::Container* resources = ResourcesOf(handle);
  if (!resources) return none;
  const auto& entries = resources->entries();
  const auto offset = reinterpret_cast<std::uintptr_t>(resource) - reinterpret_cast<std::uintptr_t>(entries.data());
  if (!resource || offset >= entries.size() * sizeof(rsrc::Entry) || offset % sizeof(rsrc::Entry) != 0)
    return Fail(ERROR_INVALID_HANDLE, none);
  return &entries[offset / sizeof(rsrc::Entry)];
}

// String `index` of a string block; false when the block is too short to hold it.
bool StringInBlock(const std::byte* block, std::uint32_t size, unsigned index, std::u16string_view& text) {
  std::uint32_t at = 0;
  for (unsigned i = 0;; ++i) {
    WORD length;
    if (size - at < sizeof length) return false;
    std::memcpy(&length, block + at, sizeof length);
    at += sizeof length;
    if (size - at < length * sizeof(char16_t)) return false;
    if (i == index) {
      // Block data sits at an even offset of an 8-aligned container: the units are aligned.
      text = std::u16string_view(reinterpret_cast<const char16_t*>(block + at), length);
      return true;
    }
    at += length * sizeof(char16_t);
  }
}

// Calls `visit` for each entry of `run` whose key differs from the previous entry's;
// FALSE with ERROR_RESOURCE_ENUM_USER_STOP when a visit answers FALSE.
template <typename KeyOfEntry, typename Visit>
BOOL EachDistinct(Entries run, KeyOfEntry keyOf, Visit visit) {
  for (size_t i = 0; i < run.size(); ++i) {
    if (i > 0 && keyOf(run[i - 1]) == keyOf(run[i])) continue;
    if (!visit(run[i])) return Fail(ERROR_RESOURCE_ENUM_USER_STOP, FALSE);
  }
  return TRUE;
}

}  // namespace
}  // namespace zk::modules

using zk::Fail;
using zk::Guard;
namespace modules = zk::modules;

// FindResourceW
HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return FindResourceExW(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

// FindResourceExW
HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return Guard(HRSRC{}, [&]() -> HRSRC {
    auto lock = modules::LockLoader();
    const zk::rsrc::Entry* entry = modules::FindEntry(module, type, name, language);
    return reinterpret_cast<HRSRC>(const_cast<zk::rsrc::Entry*>(entry));
  });
}

// LoadResource
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  return Guard(HGLOBAL{}, [&]() -> HGLOBAL {
    auto lock = modules::LockLoader();
    const zk::rsrc::Entry* entry = modules::EntryOf(module, resource);
    if (!entry) return nullptr;
    return const_cast<std::byte*>(modules::ResourcesOf(module)->Data(*entry));
  });
}

// LockResource: the data LoadResource answered.
LPVOID WINAPI LockResource(HGLOBAL resourceData) { return resourceData; }

// SizeofResource
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
  return Guard(DWORD{0}, [&]() -> DWORD {
    auto lock = modules::LockLoader();
    const zk::rsrc::Entry* entry = modules::EntryOf(module, resource);
    return entry ? entry->size : 0;
  });
}

// FreeResource: obsolete; the platform always answers FALSE.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

// EnumResourceNamesW: each name of the type once, string names first.
BOOL WINAPI EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW callback, LONG_PTR param) {
  return Guard(FALSE, [&]() -> BOOL {
    if (!callback) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    auto lock = modules::LockLoader();
    const zk::rsrc::Container* resources = modules::ResourcesOf(module);
    if (!resources) return FALSE;
    const modules::Entries types = modules::TypeRun(*resources, type);
    if (types.empty()) return FALSE;
    return modules::EachDistinct(
        types, [](const zk::rsrc::Entry& entry) { return std::pair(entry.name.id, zk::Folded(entry.name.name)); },
        [&](const zk::rsrc::Entry& entry) {
          std::u16string name = entry.name.name;  // the callback gets a copy it may not keep
          return callback(module, type, entry.name.IsId() ? MAKEINTRESOURCEW(entry.name.id) : name.data(), param);
        });
  });
}

// EnumResourceLanguagesW
BOOL WINAPI EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name, ENUMRESLANGPROCW callback,
                                   LONG_PTR param) {
  return Guard(FALSE, [&]() -> BOOL {
    if (!callback) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    auto lock = modules::LockLoader();
    const zk::rsrc::Container* resources = modules::ResourcesOf(module);
    if (!resources) return FALSE;
    const modules::Entries types = modules::TypeRun(*resources, type);
    if (types.empty()) return FALSE;
    const modules::Entries languages = modules::NameRun(types, name);
    if (languages.empty()) return FALSE;
    return modules::EachDistinct(
        languages, [](const zk::rsrc::Entry& entry) { return entry.language; },
        [&](const zk::rsrc::Entry& entry) { return callback(module, type, name, entry.language, param); });
  });
}

// LoadStringW
int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  return Guard(0, [&]() -> int {
    if (!buffer || bufferMax < 0) return Fail(ERROR_INVALID_PARAMETER, 0);
    const WORD block = static_cast<WORD>(LOWORD(id) / modules::kStringsPerBlock + 1);
    auto lock = modules::LockLoader();
    const zk::rsrc::Entry* entry =
        modules::FindEntry(instance, RT_STRING, MAKEINTRESOURCEW(block), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    if (!entry) return 0;
    std::u16string_view text;
    if (!modules::StringInBlock(modules::ResourcesOf(instance)->Data(*entry), entry->size,
                                LOWORD(id) % modules::kStringsPerBlock, text) ||
        text.empty())
      return Fail(ERROR_RESOURCE_NAME_NOT_FOUND, 0);
    if (bufferMax == 0) {
      const char16_t* start = text.data();
      std::memcpy(buffer, &start, sizeof start);
      return static_cast<int>(text.size());
    }
    const size_t copied = std::min<size_t>(text.size(), static_cast<size_t>(bufferMax) - 1);
    std::copy_n(text.begin(), copied, buffer);
    buffer[copied] = u'\0';
    return static_cast<int>(copied);
  });
}

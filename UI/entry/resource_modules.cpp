// Loading the language resource modules, finding their strings and templates in the
// user's language, and choosing a property sheet's modules.
#include "resource_modules.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

#include "data_files.h"
#include "strsafe.h"

namespace {

constexpr DWORD kEndOfLanguages = 0xFFFFFFFF;
constexpr int kLanguageEntries = 9;  // candidates and the end mark
constexpr WCHAR kLanguagePlaceholder[] = TEXT("%s");
constexpr LPCWSTR kLocalModuleLanguage = TEXT("LOC");
constexpr LPCWSTR kGeneralSection = TEXT("General");
constexpr DWORD kEnglishUs = 1033;
constexpr int kAbbreviationChars = 16;
constexpr int kMaxResourceLanguages = 64;  // languages of one resource looked at

// Resource-id offsets of modules holding one language per id range.
struct LANGUAGEOFFSET {
  DWORD language;
  DWORD offset;
};
constexpr LANGUAGEOFFSET kLanguageOffsets[] = {
    {1033, 0},     {1041, 1000},  {1030, 2000},  {1043, 3000},  {2057, 4000},  {1035, 5000},  {1036, 6000},
    {1031, 7000},  {1032, 8000},  {1037, 9000},  {1040, 10000}, {1044, 11000}, {2070, 12000}, {1034, 13000},
    {1053, 14000}, {1055, 15000}, {1026, 16000}, {1029, 17000}, {1038, 18000}, {1045, 19000}, {1049, 20000},
    {1058, 21000}, {2052, 22000}, {1028, 23000}, {1042, 24000},
};

// The resource types, in id order, whose first resource tells how many languages a
// module holds (the string type aside: its blocks say nothing of the templates).
constexpr WORD kProbedResourceTypes[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14, 16, 24};

struct MODULESLOT {
  HMODULE module;
  LONG loads;
  bool multiLanguage;
  WCHAR path[MAX_PATH];
  DWORD languages[kLanguageEntries];  // candidate languages, ended by kEndOfLanguages
  DWORD offsets[kLanguageEntries];    // one-language-per-range modules: each candidate's id offset
};

class ModuleTable {
 public:
  ModuleTable() { InitializeCriticalSection(&lock_); }
  ~ModuleTable() { DeleteCriticalSection(&lock_); }
  ModuleTable(const ModuleTable&) = delete;
  ModuleTable& operator=(const ModuleTable&) = delete;

  CRITICAL_SECTION& lock() { return lock_; }
  MODULESLOT* slots() { return slots_; }

 private:
  CRITICAL_SECTION lock_;
  MODULESLOT slots_[kModuleSlots] = {};
};

ModuleTable& Table() {
  static ModuleTable table;
  return table;
}

class TableLock {
 public:
  TableLock() { EnterCriticalSection(&Table().lock()); }
  ~TableLock() { LeaveCriticalSection(&Table().lock()); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
};

MODULESLOT* SlotOf(HMODULE module) {
  for (MODULESLOT& slot : std::span(Table().slots(), kModuleSlots))
    if (slot.module && slot.module == module) return &slot;
  return nullptr;
}

class RegistryKey {
 public:
  explicit RegistryKey(LPCWSTR subKey) {
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool Number(LPCWSTR name, DWORD& value) const {
    DWORD type = 0;
    DWORD size = sizeof value;
    return key_ && RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
                       ERROR_SUCCESS && type == REG_DWORD && size == sizeof value;
  }

  // A string value of at least one character that fits `capacity`.
  bool Text(LPCWSTR name, LPWSTR out, DWORD capacity) const {
    DWORD type = 0;
    DWORD size = (capacity - 1) * sizeof(WCHAR);
    if (!key_ || RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(out), &size) !=
                     ERROR_SUCCESS || type != REG_SZ)
      return false;
    out[size / sizeof(WCHAR)] = 0;
    return out[0] != 0;
  }

 private:
  HKEY key_ = nullptr;
};

DWORD WithSublanguageOne(DWORD language) { return (language & 0x3FF) | 0x400; }

bool Abbreviation(DWORD language, LPWSTR out) {
  return GetLocaleInfoW(MAKELCID(static_cast<LANGID>(language), SORT_DEFAULT), LOCALE_SABBREVLANGNAME, out,
                        kAbbreviationChars) > 0;
}

// The candidate languages in order, each once and only when the platform names it:
// the registry's LanguageID, the user's locale (each also with sublanguage 1), the
// registry's DefaultLanguageID, then English (United States).
void CandidateLanguages(DWORD (&languages)[kLanguageEntries]) {
  const RegistryKey key(kLanguageRegistryKey);
  DWORD wanted[6];
  size_t count = 0;
  DWORD value = 0;
  if (key.Number(TEXT("LanguageID"), value)) {
    wanted[count++] = value;
    wanted[count++] = WithSublanguageOne(value);
  }
  const DWORD user = LANGIDFROMLCID(GetUserDefaultLCID());
  wanted[count++] = user;
  wanted[count++] = WithSublanguageOne(user);
  if (key.Number(TEXT("DefaultLanguageID"), value)) wanted[count++] = value;
  wanted[count++] = kEnglishUs;

  int used = 0;
  for (size_t i = 0; i < count; ++i) {
    WCHAR abbreviation[kAbbreviationChars];
    if (wanted[i] > 0xFFFF || !Abbreviation(wanted[i], abbreviation)) continue;
    if (std::find(languages, languages + used, wanted[i]) != languages + used) continue;
    languages[used++] = wanted[i];
  }
  languages[used] = kEndOfLanguages;
}

// A language's id offset for the module `name`: the registry's subkey of that name
// (the language, then the language with sublanguage 1), else the built-in table (the
// same two), else 0.
DWORD LanguageOffset(LPCWSTR name, DWORD language) {
  WCHAR subKey[MAX_PATH];
  if (SUCCEEDED(StringCchPrintfW(subKey, MAX_PATH, TEXT("%s\\%s"), kLanguageRegistryKey, name))) {
    const RegistryKey key(subKey);
    for (const DWORD id : {language, WithSublanguageOne(language)}) {
      WCHAR valueName[16];
      DWORD offset = 0;
      if (SUCCEEDED(StringCchPrintfW(valueName, std::size(valueName), TEXT("%lu"), id)) &&
          key.Number(valueName, offset))
        return offset;
    }
  }
  for (const DWORD id : {language, WithSublanguageOne(language)})
    for (const LANGUAGEOFFSET& row : kLanguageOffsets)
      if (row.language == id) return row.offset;
  return 0;
}

// How many languages the module's first resource (string blocks aside) has.
int FirstResourceLanguages(HMODULE module) {
  struct FIRSTNAME {
    bool found;
    bool isId;
    WORD id;
    WCHAR name[MAX_PATH];
  } first{};
  for (const WORD type : kProbedResourceTypes) {
    EnumResourceNamesW(
        module, MAKEINTRESOURCEW(type),
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
          auto* found = reinterpret_cast<FIRSTNAME*>(param);
          found->found = true;
          found->isId = IS_INTRESOURCE(name);
          if (found->isId) found->id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
          else if (FAILED(StringCchCopyW(found->name, MAX_PATH, name))) found->found = false;
          return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    if (!first.found) continue;
    int languages = 0;
    EnumResourceLanguagesW(
        module, MAKEINTRESOURCEW(type), first.isId ? MAKEINTRESOURCEW(first.id) : first.name,
        [](HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR param) -> BOOL {
          ++*reinterpret_cast<int*>(param);
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&languages));
    return languages;
  }
  return 0;
}

// The directory and the name joined; false when it does not fit MAX_PATH.
bool JoinPath(LPCWSTR directory, LPCWSTR name, LPWSTR path) {
  return SUCCEEDED(StringCchCopyW(path, MAX_PATH, directory)) && SUCCEEDED(StringCchCatW(path, MAX_PATH, name));
}

// Where the "%s" of a name starts, -1 when it has none.
int PlaceholderAt(LPCWSTR name) {
  for (int i = 0; name[i] && name[i + 1]; ++i)
    if (name[i] == kLanguagePlaceholder[0] && name[i + 1] == kLanguagePlaceholder[1]) return i;
  return -1;
}

// `name` with its first "%s" replaced by `language` as text; false when it does not fit.
bool SubstituteLanguage(LPCWSTR name, LPCWSTR language, LPWSTR out) {
  const int placeholder = PlaceholderAt(name);
  if (placeholder < 0) return SUCCEEDED(StringCchCopyW(out, MAX_PATH, name));
  return SUCCEEDED(StringCchCopyNW(out, MAX_PATH, name, static_cast<size_t>(placeholder))) &&
         SUCCEEDED(StringCchCatW(out, MAX_PATH, language)) &&
         SUCCEEDED(StringCchCatW(out, MAX_PATH, name + placeholder + 2));
}

// Loads `name` (no "%s") from `directory` as data and enters it in the table, or takes
// another load of the module a slot already holds.
HMODULE LoadNamedModule(LPCWSTR directory, LPCWSTR name, const DWORD (&languages)[kLanguageEntries]) {
  WCHAR path[MAX_PATH];
  if (!JoinPath(directory, name, path)) return nullptr;
  const TableLock lock;
  MODULESLOT* vacant = nullptr;
  for (MODULESLOT& slot : std::span(Table().slots(), kModuleSlots)) {
    if (slot.module && lstrcmpiW(slot.path, path) == 0) {
      ++slot.loads;
      return slot.module;
    }
    if (!slot.module && !vacant) vacant = &slot;
  }
  if (!vacant) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return nullptr;
  MODULESLOT& slot = *vacant;
  slot = MODULESLOT{};
  slot.module = module;
  slot.loads = 1;
  StringCchCopyW(slot.path, MAX_PATH, path);
  std::copy(std::begin(languages), std::end(languages), slot.languages);
  slot.multiLanguage = FirstResourceLanguages(module) >= 2;
  for (int i = 0; i < kLanguageEntries && languages[i] != kEndOfLanguages; ++i)
    slot.offsets[i] = slot.multiLanguage ? 0 : LanguageOffset(name, languages[i]);
  return module;
}

// The languages of one resource, at most kMaxResourceLanguages.
struct RESOURCELANGUAGES {
  int count;
  WORD ids[kMaxResourceLanguages];
};

// The resource in the language that best matches `wanted`: that language, else one of
// the same primary language (for a sublanguage-1 request, one with sublanguage bit 0x400
// first). Null when the resource has no such language.
HRSRC FindBestLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, DWORD wanted) {
  RESOURCELANGUAGES found{};
  EnumResourceLanguagesW(
      module, type, name,
      [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) -> BOOL {
        auto* list = reinterpret_cast<RESOURCELANGUAGES*>(param);
        if (list->count == kMaxResourceLanguages) return FALSE;
        list->ids[list->count++] = language;
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&found));
  const std::span languages(found.ids, static_cast<size_t>(found.count));
  const auto primary = [&](WORD id) { return PRIMARYLANGID(id) == PRIMARYLANGID(wanted); };
  const auto sublanguageBit = [&](WORD id) { return primary(id) && (id & 0x400); };
  const auto pick = [&](auto rule) -> HRSRC {
    const auto it = std::find_if(languages.begin(), languages.end(), rule);
    return it == languages.end() ? nullptr : FindResourceExW(module, type, name, *it);
  };
  if (HRSRC exact = pick([&](WORD id) { return id == wanted; })) return exact;
  if (SUBLANGID(wanted) == 1)
    if (HRSRC close = pick(sublanguageBit)) return close;
  return pick(primary);
}

DWORD UserLanguage() { return LANGIDFROMLCID(GetUserDefaultLCID()); }

// Where FindModuleDialog finds template `id`: the resource and the id it has there.
struct DIALOGPLACE {
  HRSRC resource;
  UINT id;
};

DIALOGPLACE LocateDialog(HMODULE module, UINT id) {
  if (!module || id == 0 || id > 0xFFFF) return {};
  MODULESLOT slot;
  bool listed = false;
  {
    const TableLock lock;
    if (const MODULESLOT* found = SlotOf(module)) {
      slot = *found;
      listed = true;
    }
  }
  const auto find = [&](UINT at, DWORD language) {
    return FindBestLanguage(module, RT_DIALOG, MAKEINTRESOURCEW(at), language);
  };
  if (!listed) {
    HRSRC resource = find(id, UserLanguage());
    if (!resource) resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    return {resource, resource ? id : 0};
  }
  for (int i = 0; i < kLanguageEntries && slot.languages[i] != kEndOfLanguages; ++i) {
    const DWORD language = slot.languages[i];
    if (slot.multiLanguage) {
      if (HRSRC resource = find(id, language)) return {resource, id};
      continue;
    }
    // An offset id is taken only in its own language: in another language's module it is
    // a different template (English 1100 is not Japanese 100).
    const UINT adjusted = id + slot.offsets[i];
    if (adjusted > 0xFFFF) continue;
    HRSRC resource = find(adjusted, language);
    if (!resource && slot.offsets[i] == 0) resource = FindResourceW(module, MAKEINTRESOURCEW(adjusted), RT_DIALOG);
    if (resource) return {resource, adjusted};
  }
  return {};
}

// String `index` of a string block; false when the block is too short to hold it.
bool StringInBlock(const BYTE* block, DWORD size, UINT index, LPCWSTR& text, int& length) {
  DWORD at = 0;
  for (UINT i = 0;; ++i) {
    WORD count = 0;
    if (size - at < sizeof count) return false;
    std::memcpy(&count, block + at, sizeof count);
    at += sizeof count;
    if (size - at < count * sizeof(WCHAR)) return false;
    if (i == index) {
      text = reinterpret_cast<LPCWSTR>(block + at);
      length = count;
      return true;
    }
    at += count * sizeof(WCHAR);
  }
}

// A name of the model index for the model (its section, then "General"), refused
// unless it is a bare file name; empty when absent or refused.
void ReadModuleName(LPCWSTR driverName, LPCWSTR key, LPWSTR out) {
  WCHAR value[kDataValueChars];
  out[0] = 0;
  for (LPCWSTR section : {driverName, kGeneralSection})
    if (GetDataFileValue(section, key, value, FALSE) > 0) {
      if (IsBareFileName(value)) StringCchCopyW(out, MAX_PATH, value);
      return;
    }
}

// The help file: the index's name in the driver directory when such a file exists (a
// "%s" tried with each candidate language, then "LOC"), else the driver's own help file.
void ChooseHelpFile(HANDLE printer, LPCWSTR driverName, LPCWSTR directory, LPWSTR out) {
  out[0] = 0;
  WCHAR name[MAX_PATH];
  ReadModuleName(driverName, kHelpFileKey, name);
  if (name[0]) {
    DWORD languages[kLanguageEntries];
    CandidateLanguages(languages);
    for (int i = 0; i < kLanguageEntries; ++i) {
      WCHAR abbreviation[kAbbreviationChars];
      if (languages[i] == kEndOfLanguages) StringCchCopyW(abbreviation, kAbbreviationChars, kLocalModuleLanguage);
      else if (!Abbreviation(languages[i], abbreviation)) continue;
      WCHAR file[MAX_PATH];
      WCHAR path[MAX_PATH];
      if (SubstituteLanguage(name, abbreviation, file) && JoinPath(directory, file, path) &&
          GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
        StringCchCopyW(out, MAX_PATH, path);
        return;
      }
      if (languages[i] == kEndOfLanguages) break;
    }
  }
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (needed == 0) return;
  std::vector<BYTE> buffer(needed);
  if (GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    if (info->pHelpFile) StringCchCopyW(out, MAX_PATH, info->pHelpFile);
  }
}

// The module of `key`, or of its default name when that one does not load.
HMODULE LoadModuleOfKey(LPCWSTR driverName, LPCWSTR directory, LPCWSTR key, LPCWSTR defaultName) {
  WCHAR name[MAX_PATH];
  ReadModuleName(driverName, key, name);
  if (name[0])
    if (HMODULE module = LoadResourceModule(directory, name)) return module;
  return LoadResourceModule(directory, defaultName);
}

}  // namespace

HMODULE LoadResourceModule(LPCWSTR directory, LPCWSTR name) {
  if (!directory || !IsBareFileName(name)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // The registry may name another module; a name that is not a bare file name is ignored.
  WCHAR chosen[MAX_PATH];
  if (!RegistryKey(kLanguageRegistryKey).Text(name, chosen, MAX_PATH) || !IsBareFileName(chosen))
    if (FAILED(StringCchCopyW(chosen, MAX_PATH, name))) return nullptr;

  DWORD languages[kLanguageEntries];
  CandidateLanguages(languages);
  if (PlaceholderAt(chosen) < 0) return LoadNamedModule(directory, chosen, languages);
  for (int i = 0; i < kLanguageEntries && languages[i] != kEndOfLanguages; ++i) {
    WCHAR abbreviation[kAbbreviationChars];
    WCHAR file[MAX_PATH];
    if (!Abbreviation(languages[i], abbreviation)) continue;
    for (LPCWSTR language : {static_cast<LPCWSTR>(abbreviation), kLocalModuleLanguage})
      if (SubstituteLanguage(chosen, language, file) && IsBareFileName(file))
        if (HMODULE module = LoadNamedModule(directory, file, languages)) return module;
  }
  return nullptr;
}

BOOL FreeResourceModule(HMODULE module) {
  const TableLock lock;
  MODULESLOT* slot = module ? SlotOf(module) : nullptr;
  if (!slot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--slot->loads > 0) return TRUE;
  *slot = MODULESLOT{};
  return FreeLibrary(module);
}

int LoadModuleString(HMODULE module, UINT id, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  const UINT block = (id & 0xFFFF) / 16 + 1;
  const HRSRC resource = FindBestLanguage(module, RT_STRING, MAKEINTRESOURCEW(block), UserLanguage());
  if (!resource) return LoadStringW(module, id, buffer, size);
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  LPCWSTR text = nullptr;
  int length = 0;
  if (!data || !StringInBlock(data, SizeofResource(module, resource), id % 16, text, length)) return 0;
  const int copied = std::min(length, size - 1);
  std::copy_n(text, copied, buffer);
  buffer[copied] = 0;
  return copied;
}

LPCDLGTEMPLATEW FindModuleDialog(HMODULE module, UINT id) {
  const DIALOGPLACE place = LocateDialog(module, id);
  if (!place.resource) return nullptr;
  return static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(module, place.resource)));
}

UINT ModuleDialogId(HMODULE module, UINT id) { return LocateDialog(module, id).id; }

bool ChooseResourceModules(HANDLE printer, LPCWSTR driverName, RESOURCEMODULES& modules) {
  modules = RESOURCEMODULES{};
  WCHAR directory[MAX_PATH];
  if (GetModuleDirectory(directory, MAX_PATH) == 0) return false;
  modules.strings = LoadModuleOfKey(driverName, directory, kStringModuleKey, kDefaultStringModule);
  modules.dialogs = LoadModuleOfKey(driverName, directory, kDialogModuleKey, kDefaultDialogModule);
  if (!modules.dialogs) modules.dialogs = modules.strings;
  ChooseHelpFile(printer, driverName, directory, modules.helpFile);
  return modules.strings || modules.dialogs;
}

void ReleaseResourceModules(RESOURCEMODULES& modules) {
  if (modules.dialogs && modules.dialogs != modules.strings) FreeResourceModule(modules.dialogs);
  if (modules.strings) FreeResourceModule(modules.strings);
  modules = RESOURCEMODULES{};
}

// The registry functions over the persistent hives of registry_store.h.
//
// The platform's rules kept here:
//   names of keys and values compare without regard to case and keep their case;
//   an empty or NULL value name is the key's default value;
//   data is stored exactly as set (a string keeps whatever terminator the caller's size
//   covered) and returned as stored;
//   query with NULL data answers the size; a buffer too small answers ERROR_MORE_DATA
//   and the size needed; enumeration ends with ERROR_NO_MORE_ITEMS;
//   subkeys enumerate in case-insensitive alphabetical order, values in the order they
//   were first set;
//   a key with subkeys cannot be deleted (ERROR_ACCESS_DENIED); a handle whose key was
//   deleted answers ERROR_KEY_DELETED;
//   each handle keeps the access it was opened with: a value cannot be read without
//   KEY_QUERY_VALUE, set or deleted without KEY_SET_VALUE, subkeys enumerated without
//   KEY_ENUMERATE_SUB_KEYS or created without KEY_CREATE_SUB_KEY;
//   HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes; opening a predefined key
//   with an empty subkey answers the predefined handle itself.
// A handle names its key by path (the hive may change under it in another process), so
// a key deleted and made again under the same name is the same key to older handles.
// The functions answer their status and leave the last error alone, as on the platform.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/case_fold.h"
#include "base/guard.h"
#include "kernel/registry_store.h"
#include "winreg.h"

namespace {

using zk::registry::ChangeHive;
using zk::registry::Hive;
using zk::registry::Key;
using zk::registry::kMaxDepth;
using zk::registry::kMaxKeyNameLength;
using zk::registry::kMaxValueNameLength;
using zk::registry::ReadHive;
using zk::registry::Value;
using KeyPath = std::vector<std::u16string>;

// Generic rights a caller may ask for, and the key rights they stand for.
struct GenericRight {
  REGSAM generic, specific;
};
constexpr GenericRight kGenericRights[] = {
    {0x80000000, KEY_READ},        // GENERIC_READ
    {0x40000000, KEY_WRITE},       // GENERIC_WRITE
    {0x10000000, KEY_ALL_ACCESS},  // GENERIC_ALL
    {0x02000000, KEY_ALL_ACCESS},  // MAXIMUM_ALLOWED
};

struct OpenKey {
  Hive hive;
  KeyPath path;  // from the hive's root
  REGSAM access;
  bool predefined;
};

struct PredefinedKey {
  HKEY handle;
  Hive hive;
  const char16_t* path;
};
const PredefinedKey kPredefinedKeys[] = {
    {HKEY_LOCAL_MACHINE, Hive::LocalMachine, u""},
    {HKEY_CURRENT_USER, Hive::CurrentUser, u""},
    {HKEY_CLASSES_ROOT, Hive::LocalMachine, u"SOFTWARE\\Classes"},
};

std::mutex g_handlesLock;
std::map<HKEY, std::unique_ptr<OpenKey>> g_handles;

// Runs the body of an export that answers a status: an exception becomes the error
// that Guard records.
template <typename F>
LSTATUS Status(F&& body) {
  constexpr LSTATUS kThrew = -1;
  const LSTATUS status = zk::Guard(kThrew, std::forward<F>(body));
  return status == kThrew ? static_cast<LSTATUS>(GetLastError()) : status;
}

REGSAM EffectiveAccess(REGSAM requested) {
  REGSAM access = requested & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  for (const auto& right : kGenericRights)
    if (access & right.generic) access = (access & ~right.generic) | right.specific;
  return access;
}

// Appends the components of a subkey path ("a\b\c"; a trailing separator is allowed).
// Names and depth beyond the platform's limits answer ERROR_INVALID_PARAMETER.
LSTATUS AppendPath(LPCWSTR subKey, KeyPath& path) {
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  std::u16string_view rest(subKey);
  if (rest.front() == u'\\') return ERROR_BAD_PATHNAME;
  if (rest.back() == u'\\') rest.remove_suffix(1);
  while (true) {
    const size_t end = rest.find(u'\\');
    const std::u16string_view name = rest.substr(0, end);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    if (name.size() > kMaxKeyNameLength || path.size() == kMaxDepth) return ERROR_INVALID_PARAMETER;
    path.emplace_back(name);
    if (end == std::u16string_view::npos) return ERROR_SUCCESS;
    rest.remove_prefix(end + 1);
  }
}

// The handle's record, if it is one of ours or a predefined key and has `needed`.
LSTATUS Lookup(HKEY handle, REGSAM needed, OpenKey& record) {
  for (const auto& key : kPredefinedKeys) {
    if (key.handle != handle) continue;
    record = {key.hive, {}, KEY_ALL_ACCESS, true};
    return AppendPath(key.path, record.path);
  }
  std::lock_guard lock(g_handlesLock);
  const auto it = g_handles.find(handle);
  if (it == g_handles.end()) return ERROR_INVALID_HANDLE;
  if ((it->second->access & needed) != needed) return ERROR_ACCESS_DENIED;
  record = *it->second;
  return ERROR_SUCCESS;
}

HKEY NewHandle(OpenKey record) {
  auto owned = std::make_unique<OpenKey>(std::move(record));
  const HKEY handle = reinterpret_cast<HKEY>(owned.get());
  std::lock_guard lock(g_handlesLock);
  g_handles[handle] = std::move(owned);
  return handle;
}

const Key* Find(const Key& root, const KeyPath& path, size_t depth) {
  const Key* key = &root;
  for (size_t i = 0; key && i < depth; ++i) key = key->FindSubkey(path[i]);
  return key;
}
const Key* Find(const Key& root, const KeyPath& path) { return Find(root, path, path.size()); }
Key* Find(Key& root, const KeyPath& path, size_t depth) {
  return const_cast<Key*>(Find(static_cast<const Key&>(root), path, depth));
}
Key* Find(Key& root, const KeyPath& path) { return Find(root, path, path.size()); }

// Makes the keys of `path` that are missing.
Key& MakePath(Key& root, const KeyPath& path, bool& created) {
  Key* key = &root;
  for (const auto& name : path) {
    Key* child = key->FindSubkey(name);
    created = created || !child;
    key = child ? child : &key->AddSubkey(name);
  }
  return *key;
}

// The key a handle stands for; a predefined key whose path is missing reads as empty.
LSTATUS Resolve(const Key& root, const OpenKey& record, const Key*& key) {
  static const Key kEmpty;
  key = Find(root, record.path);
  if (!key && record.predefined) key = &kEmpty;
  return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Copies a name to a caller's buffer of *size characters; *size becomes its length.
LSTATUS CopyName(std::u16string_view name, LPWSTR buffer, LPDWORD size) {
  if (*size <= name.size()) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
  buffer[name.size()] = u'\0';
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The query rules for a value's type and data; *dataSize is set to the size stored.
LSTATUS CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (type) *type = value.type;
  if (!dataSize) return ERROR_SUCCESS;
  const DWORD room = *dataSize;
  *dataSize = static_cast<DWORD>(value.data.size());
  if (!data) return ERROR_SUCCESS;
  if (room < value.data.size()) return ERROR_MORE_DATA;
  if (!value.data.empty()) std::memcpy(data, value.data.data(), value.data.size());
  return ERROR_SUCCESS;
}

// Our keys carry no class name: an empty one.
LSTATUS CopyClass(LPWSTR className, LPDWORD classSize) {
  if (!className) {
    if (classSize) *classSize = 0;
    return ERROR_SUCCESS;
  }
  return classSize ? CopyName(u"", className, classSize) : ERROR_INVALID_PARAMETER;
}

std::u16string_view ValueName(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

}  // namespace

// RegOpenKeyExW
LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
  return Status([&]() -> LSTATUS {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey record;
    if (const LSTATUS status = Lookup(key, 0, record); status != ERROR_SUCCESS) return status;
    if (record.predefined && (!subKey || !*subKey)) {
      *result = key;
      return ERROR_SUCCESS;
    }
    OpenKey child{record.hive, record.path, EffectiveAccess(access), false};
    if (const LSTATUS status = AppendPath(subKey, child.path); status != ERROR_SUCCESS) return status;
    const LSTATUS status = ReadHive(record.hive, [&](const Key& root, const FILETIME&) -> LSTATUS {
      const Key* parent = nullptr;
      if (const LSTATUS resolved = Resolve(root, record, parent); resolved != ERROR_SUCCESS) return resolved;
      return Find(root, child.path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (status == ERROR_SUCCESS) *result = NewHandle(std::move(child));
    return status;
  });
}

// RegCreateKeyExW
LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access,
                               LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  return Status([&]() -> LSTATUS {
    if (!result || !subKey) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey record;
    if (const LSTATUS status = Lookup(key, 0, record); status != ERROR_SUCCESS) return status;
    if (record.predefined && !*subKey) {
      if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
      *result = key;
      return ERROR_SUCCESS;
    }
    OpenKey child{record.hive, record.path, EffectiveAccess(access), false};
    if (const LSTATUS status = AppendPath(subKey, child.path); status != ERROR_SUCCESS) return status;
    bool created = false;
    const LSTATUS status = ChangeHive(record.hive, [&](Key& root, bool& changed) -> LSTATUS {
      const Key* parent = nullptr;
      if (const LSTATUS resolved = Resolve(root, record, parent); resolved != ERROR_SUCCESS) return resolved;
      if (Find(root, child.path)) return ERROR_SUCCESS;
      if (!(record.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
      MakePath(root, child.path, created);
      changed = true;
      return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS) return status;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(std::move(child));
    return ERROR_SUCCESS;
  });
}

// RegCloseKey
LSTATUS WINAPI RegCloseKey(HKEY key) {
  return Status([&]() -> LSTATUS {
    for (const auto& predefined : kPredefinedKeys)
      if (predefined.handle == key) return ERROR_SUCCESS;
    std::lock_guard lock(g_handlesLock);
    return g_handles.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  });
}

// RegQueryValueExW
LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                                LPDWORD dataSize) {
  return Status([&]() -> LSTATUS {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    OpenKey record;
    if (const LSTATUS status = Lookup(key, KEY_QUERY_VALUE, record); status != ERROR_SUCCESS) return status;
    return ReadHive(record.hive, [&](const Key& root, const FILETIME&) -> LSTATUS {
      const Key* found = nullptr;
      if (const LSTATUS status = Resolve(root, record, found); status != ERROR_SUCCESS) return status;
      const Value* value = found->FindValue(ValueName(valueName));
      return value ? CopyData(*value, type, data, dataSize) : ERROR_FILE_NOT_FOUND;
    });
  });
}

// RegSetValueExW
LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                              DWORD dataSize) {
  return Status([&]() -> LSTATUS {
    const std::u16string_view name = ValueName(valueName);
    if (name.size() > kMaxValueNameLength || (!data && dataSize)) return ERROR_INVALID_PARAMETER;
    OpenKey record;
    if (const LSTATUS status = Lookup(key, KEY_SET_VALUE, record); status != ERROR_SUCCESS) return status;
    return ChangeHive(record.hive, [&](Key& root, bool& changed) -> LSTATUS {
      bool created = false;
      Key* target = record.predefined ? &MakePath(root, record.path, created) : Find(root, record.path);
      if (!target) return ERROR_KEY_DELETED;
      std::vector<BYTE> bytes(data, data + dataSize);
      if (Value* existing = target->FindValue(name)) {
        existing->type = type;
        existing->data = std::move(bytes);
      } else {
        target->values.push_back({std::u16string(name), type, std::move(bytes)});
      }
      changed = true;
      return ERROR_SUCCESS;
    });
  });
}

// RegDeleteValueW
LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  return Status([&]() -> LSTATUS {
    OpenKey record;
    if (const LSTATUS status = Lookup(key, KEY_SET_VALUE, record); status != ERROR_SUCCESS) return status;
    return ChangeHive(record.hive, [&](Key& root, bool& changed) -> LSTATUS {
      Key* target = Find(root, record.path);
      if (!target) return record.predefined ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
      const Value* value = target->FindValue(ValueName(valueName));
      if (!value) return ERROR_FILE_NOT_FOUND;
      target->values.erase(target->values.begin() + (value - target->values.data()));
      changed = true;
      return ERROR_SUCCESS;
    });
  });
}

// RegDeleteKeyW
LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  return Status([&]() -> LSTATUS {
    if (!subKey) return ERROR_INVALID_PARAMETER;
    OpenKey record;
    if (const LSTATUS status = Lookup(key, 0, record); status != ERROR_SUCCESS) return status;
    KeyPath path = record.path;
    if (const LSTATUS status = AppendPath(subKey, path); status != ERROR_SUCCESS) return status;
    if (path.empty() || (record.predefined && !*subKey)) return ERROR_ACCESS_DENIED;
    return ChangeHive(record.hive, [&](Key& root, bool& changed) -> LSTATUS {
      Key* parent = Find(root, path, path.size() - 1);
      const Key* target = parent ? parent->FindSubkey(path.back()) : nullptr;
      if (!target) return ERROR_FILE_NOT_FOUND;
      if (!target->subkeys.empty()) return ERROR_ACCESS_DENIED;
      parent->subkeys.erase(zk::Folded(path.back()));
      changed = true;
      return ERROR_SUCCESS;
    });
  });
}

// RegEnumKeyExW
LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD,
                             LPWSTR className, LPDWORD classSize, PFILETIME lastWrite) {
  return Status([&]() -> LSTATUS {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    OpenKey record;
    if (const LSTATUS status = Lookup(key, KEY_ENUMERATE_SUB_KEYS, record); status != ERROR_SUCCESS)
      return status;
    return ReadHive(record.hive, [&](const Key& root, const FILETIME& written) -> LSTATUS {
      const Key* found = nullptr;
      if (const LSTATUS status = Resolve(root, record, found); status != ERROR_SUCCESS) return status;
      if (index >= found->subkeys.size()) return ERROR_NO_MORE_ITEMS;
      const Key& child = *std::next(found->subkeys.begin(), index)->second;
      if (const LSTATUS status = CopyName(child.name, name, nameSize); status != ERROR_SUCCESS) return status;
      if (lastWrite) *lastWrite = written;
      return CopyClass(className, classSize);
    });
  });
}

// RegEnumValueW
LSTATUS WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD,
                             LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  return Status([&]() -> LSTATUS {
    if (!valueName || !valueNameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
    OpenKey record;
    if (const LSTATUS status = Lookup(key, KEY_QUERY_VALUE, record); status != ERROR_SUCCESS) return status;
    return ReadHive(record.hive, [&](const Key& root, const FILETIME&) -> LSTATUS {
      const Key* found = nullptr;
      if (const LSTATUS status = Resolve(root, record, found); status != ERROR_SUCCESS) return status;
      if (index >= found->values.size()) return ERROR_NO_MORE_ITEMS;
      const Value& value = found->values[index];
      if (const LSTATUS status = CopyName(value.name, valueName, valueNameSize); status != ERROR_SUCCESS)
        return status;
      return CopyData(value, type, data, dataSize);
    });
  });
}

// RegQueryInfoKeyW
LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR className, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                                LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values,
                                LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD securityDescriptor,
                                PFILETIME lastWrite) {
  return Status([&]() -> LSTATUS {
    OpenKey record;
    if (const LSTATUS status = Lookup(key, KEY_QUERY_VALUE, record); status != ERROR_SUCCESS) return status;
    return ReadHive(record.hive, [&](const Key& root, const FILETIME& written) -> LSTATUS {
      const Key* found = nullptr;
      if (const LSTATUS status = Resolve(root, record, found); status != ERROR_SUCCESS) return status;
      if (const LSTATUS status = CopyClass(className, classSize); status != ERROR_SUCCESS) return status;
      size_t longestKey = 0, longestName = 0, largestData = 0;
      for (const auto& [folded, child] : found->subkeys) longestKey = std::max(longestKey, child->name.size());
      for (const auto& value : found->values) {
        longestName = std::max(longestName, value.name.size());
        largestData = std::max(largestData, value.data.size());
      }
      const auto set = [](LPDWORD out, size_t n) {
        if (out) *out = static_cast<DWORD>(n);
      };
      set(subKeys, found->subkeys.size());
      set(maxSubKeyLen, longestKey);
      set(maxClassLen, 0);
      set(values, found->values.size());
      set(maxValueNameLen, longestName);
      set(maxValueLen, largestData);
      set(securityDescriptor, 0);
      if (lastWrite) *lastWrite = written;
      return ERROR_SUCCESS;
    });
  });
}

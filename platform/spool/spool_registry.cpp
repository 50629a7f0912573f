/*
 * Registry storage for the spooler's records. RecordsLock hands out one process-wide mutex that
 * AddPrinterW, SetPrinterW and DeletePrinter hold while they change records. RegKey owns an open
 * key and closes it when destroyed. Each typed reader goes through ReadAny, which sizes and
 * fetches a value, then checks the stored type before decoding it, answering ERROR_INVALID_DATA on
 * a mismatch. Each writer encodes its value into a byte vector and stores it with one
 * RegSetValueExW call.
 */
#include "spool/spool_registry.h"

#include <algorithm>
#include <cstring>

namespace zk::spool {
namespace {

// The longest key name the registry keeps, with its terminator.
constexpr DWORD kKeyNameRoom = 256;

std::vector<BYTE> TextBytes(std::u16string_view text) {
  std::vector<BYTE> bytes(text.size() * sizeof(char16_t));
  if (!text.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
  return bytes;
}

std::u16string BytesText(const std::vector<BYTE>& bytes) {
  // The size divides down, so an odd trailing byte is dropped: 7 bytes give 3 characters.
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
  return text;
}

LSTATUS Write(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& bytes) {
  return RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

}  // namespace

std::mutex& RecordsLock() {
  // A function-local static, built on the first call; every caller gets the same mutex.
  static std::mutex lock;
  return lock;
}

RegKey::~RegKey() {
  if (key_) RegCloseKey(key_);
}

LSTATUS RegKey::Open(HKEY parent, const std::u16string& path, REGSAM access) {
  return RegOpenKeyExW(parent, path.c_str(), 0, access, &key_);
}

LSTATUS RegKey::Create(HKEY parent, const std::u16string& path, bool* created) {
  DWORD disposition = 0;
  const LSTATUS status = RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_ALL_ACCESS, nullptr, &key_, &disposition);
  // True only when the call succeeded and made a new key, so a caller can tell a key it made from
  // one that was already there.
  if (created) *created = status == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
  return status;
}

LSTATUS ReadAny(HKEY key, const char16_t* name, DWORD& type, std::vector<BYTE>& bytes) {
  // Another process may grow the value between the size query and the read.
  while (true) {
    DWORD size = 0;
    // With no buffer the query only reports the value's current size in bytes.
    if (const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size); status != ERROR_SUCCESS)
      return status;
    bytes.resize(size);
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size);
    // The value grew after the size query; loop and size it again.
    if (status == ERROR_MORE_DATA) continue;
    // The second read may return fewer bytes than first reported, so shrink to what was written.
    if (status == ERROR_SUCCESS) bytes.resize(size);
    return status;
  }
}

// A string ends at its first terminator, as every reader of the platform takes it.
LSTATUS ReadString(HKEY key, const char16_t* name, std::u16string& text) {
  text.clear();
  DWORD type = 0;
  std::vector<BYTE> bytes;
  if (const LSTATUS status = ReadAny(key, name, type, bytes); status != ERROR_SUCCESS) return status;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  text = BytesText(bytes);
  // Cut at the first terminator: a stored "ab\0cd\0" reads as "ab".
  text.resize(std::u16string_view(text.c_str()).size());
  return ERROR_SUCCESS;
}

LSTATUS ReadDword(HKEY key, const char16_t* name, DWORD& number) {
  number = 0;
  DWORD type = 0;
  std::vector<BYTE> bytes;
  if (const LSTATUS status = ReadAny(key, name, type, bytes); status != ERROR_SUCCESS) return status;
  // A REG_DWORD of any length other than 4 bytes is rejected, not truncated or padded.
  if (type != REG_DWORD || bytes.size() != sizeof(DWORD)) return ERROR_INVALID_DATA;
  std::memcpy(&number, bytes.data(), sizeof number);
  return ERROR_SUCCESS;
}

// The list ends at its first empty string.
LSTATUS ReadMultiString(HKEY key, const char16_t* name, std::vector<std::u16string>& list) {
  list.clear();
  DWORD type = 0;
  std::vector<BYTE> bytes;
  if (const LSTATUS status = ReadAny(key, name, type, bytes); status != ERROR_SUCCESS) return status;
  if (type != REG_MULTI_SZ) return ERROR_INVALID_DATA;
  const std::u16string text = BytesText(bytes);
  for (size_t start = 0; start < text.size();) {
    // find gives npos when the last string has no terminator; min clamps it so "a\0b" still yields
    // "a" and "b".
    const size_t end = std::min(text.find(u'\0', start), text.size());
    // Two terminators in a row end the list; nothing after them is read.
    if (end == start) break;
    list.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

LSTATUS ReadBinary(HKEY key, const char16_t* name, std::vector<BYTE>& bytes) {
  DWORD type = 0;
  if (const LSTATUS status = ReadAny(key, name, type, bytes); status != ERROR_SUCCESS) {
    bytes.clear();
    return status;
  }
  // On a wrong type the bytes read stay in `bytes`; only a failed read clears them.
  return type == REG_BINARY ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LSTATUS WriteString(HKEY key, const char16_t* name, std::u16string_view text) {
  // The terminator is stored with the text, so "ab" is written as 6 bytes.
  return Write(key, name, REG_SZ, TextBytes(std::u16string(text) + u'\0'));
}

LSTATUS WriteDword(HKEY key, const char16_t* name, DWORD number) {
  std::vector<BYTE> bytes(sizeof number);
  std::memcpy(bytes.data(), &number, sizeof number);
  return Write(key, name, REG_DWORD, bytes);
}

// "a\0b\0\0"; an empty list is a lone terminator.
LSTATUS WriteMultiString(HKEY key, const char16_t* name, std::span<const std::u16string> list) {
  std::u16string text;
  for (const auto& item : list) text += item + u'\0';
  text += u'\0';
  return Write(key, name, REG_MULTI_SZ, TextBytes(text));
}

LSTATUS WriteBinary(HKEY key, const char16_t* name, std::span<const BYTE> bytes) {
  return Write(key, name, REG_BINARY, std::vector<BYTE>(bytes.begin(), bytes.end()));
}

LSTATUS ListSubkeys(HKEY key, std::vector<std::u16string>& names) {
  names.clear();
  for (DWORD index = 0;; ++index) {
    WCHAR name[kKeyNameRoom];
    // The size is in characters, terminator included; on success the call sets it to the name's
    // length without the terminator.
    DWORD size = kKeyNameRoom;
    const LSTATUS status = RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
    // The index runs past the last subkey and gets ERROR_NO_MORE_ITEMS, which ends the list.
    if (status == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS) return status;
    names.emplace_back(name, size);
  }
}

LSTATUS DeleteTree(HKEY parent, const std::u16string& name) {
  {
    RegKey key;
    if (const LSTATUS status = key.Open(parent, name, KEY_READ); status != ERROR_SUCCESS) return status;
    std::vector<std::u16string> children;
    if (const LSTATUS status = ListSubkeys(key.get(), children); status != ERROR_SUCCESS) return status;
    for (const auto& child : children)
      if (const LSTATUS status = DeleteTree(key.get(), child); status != ERROR_SUCCESS) return status;
  }
  return RegDeleteKeyW(parent, name.c_str());
}

}  // namespace zk::spool

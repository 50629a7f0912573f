// A registry hive in memory, and its text form on disk.
//
// The text form, one item a line (UTF-8, '\n' line ends):
//
//   zktm registry hive 1
//   ; comment lines and blank lines are ignored
//   @ = sz "default value\0"                  values of the hive's root key come first
//   ["SOFTWARE\\Valmiro\\ZKTM"]               a key: its path from the hive's root
//   "Copies" = dword 0x00000002
//   "Total" = qword 0x0000000000000010
//   "Models" = multi_sz "ZKTM 1\0ZKTM 2\0\0"
//   "Blob" = binary hex:00ff10
//   "Odd" = sz hex:410042                     string data of an odd size
//   "Custom" = 1234 hex:01                    a type without a name: its number
//
// Names and strings are quoted and escaped as in escaped_text.h. A value keeps exactly
// the bytes it was set with: string types are written as text when their size is even
// (UTF-16LE, terminators included as "\0"), dword and qword as numbers when their size
// is 4 or 8, everything else as hex. Every key is written, parents before children.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "windef.h"

namespace zk::registry {

// The platform's limits: a key name, a value name, and how deep keys nest.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
constexpr size_t kMaxDepth = 512;

struct Value {
  std::u16string name;  // empty: the key's default value
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct Key {
  std::u16string name;
  std::vector<Value> values;  // in the order they were first set
  // By folded name, so that enumeration runs in case-insensitive alphabetical order.
  std::map<std::u16string, std::unique_ptr<Key>> subkeys;

  const Value* FindValue(std::u16string_view valueName) const;
  Value* FindValue(std::u16string_view valueName);
  const Key* FindSubkey(std::u16string_view keyName) const;
  Key* FindSubkey(std::u16string_view keyName);
  Key& AddSubkey(std::u16string keyName);
};

std::string SerializeHive(const Key& root);
// False when the text is not a hive of ours (bad header, bad line, duplicate name, a
// name or depth beyond the limits).
bool ParseHive(std::string_view text, Key& root);

}  // namespace zk::registry

// String tables in the platform's form: strings in blocks of 16, block id = string id / 16
// + 1, each string a WORD length and that many UTF-16 units (no NUL; an absent string has
// length 0).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "container_writer.h"

namespace zkrc {

inline constexpr std::uint16_t kResourceTypeString = 6;  // RT_STRING

struct TableString {
  std::u16string text;
  Location where;
};

// The strings of one language by id.
using StringTable = std::map<std::uint16_t, TableString>;

// The RT_STRING resources holding `strings`.
std::vector<Resource> EncodeStringTable(const StringTable& strings, std::uint16_t language);

}  // namespace zkrc

/*
 * Splits a string table into RT_STRING resources. Ids are walked in order, and each block of 16
 * consecutive ids holding at least one string becomes one resource; ids in that block with no
 * string get length 0.
 */
#include "string_table.h"

#include "byte_writer.h"

namespace zkrc {

namespace {
constexpr unsigned kStringsPerBlock = 16;
}

std::vector<Resource> EncodeStringTable(const StringTable& strings, std::uint16_t language) {
  std::vector<Resource> blocks;
  for (auto it = strings.begin(); it != strings.end();) {
    const unsigned block = it->first / kStringsPerBlock;
    Resource resource;
    resource.type.id = kResourceTypeString;
    // String 35 lies in block 2 (35 / 16), goes into resource 3 and takes slot 3.
    resource.name.id = static_cast<std::uint16_t>(block + 1);
    resource.language = language;
    resource.where = it->second.where;
    ByteWriter out;
    for (unsigned id = block * kStringsPerBlock; id < (block + 1) * kStringsPerBlock; ++id) {
      const bool present = it != strings.end() && it->first == id;
      const std::u16string_view text = present ? std::u16string_view(it->second.text) : std::u16string_view();
      out.U16(static_cast<std::uint16_t>(text.size()));
      for (char16_t unit : text) out.U16(unit);
      if (present) ++it;
    }
    resource.data = out.Take();
    blocks.push_back(std::move(resource));
  }
  return blocks;
}

}  // namespace zkrc

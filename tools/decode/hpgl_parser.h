// HP-GL/2 instructions: a two-letter mnemonic and its parameters up to ';' or the next
// mnemonic. Encoded polylines (PE) are decoded to numbers, labels (LB) run to the label
// terminator that DT sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "decode/job_items.h"

namespace zkdecode {

class HpglParser {
 public:
  // Back to the defaults of a printer reset (the label terminator ETX).
  void Reset() { terminator_ = kDefaultTerminator; }

  // Parses from `pos` (a byte other than ESC and form feed): separators are passed over,
  // an instruction becomes an item, bytes that start none become an error item. Returns
  // the position after what was parsed, always past `pos`.
  std::size_t Parse(std::span<const std::uint8_t> stream, std::size_t pos, std::vector<Item>& items);

 private:
  static constexpr std::uint8_t kDefaultTerminator = 0x03;
  std::uint8_t terminator_ = kDefaultTerminator;
};

}  // namespace zkdecode

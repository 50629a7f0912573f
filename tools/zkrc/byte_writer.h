// The one writer of the compiler's binary forms: little-endian fields, UTF-16 strings
// and alignment, so that nobody counts bytes by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace zkrc {

class ByteWriter {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value) { Raw(&value, sizeof value); }
  void U32(std::uint32_t value) { Raw(&value, sizeof value); }
  void I16(std::int16_t value) { Raw(&value, sizeof value); }
  void Bytes(const std::vector<std::uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  void Raw(const void* data, std::size_t size) {
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), from, from + size);
  }
  // The units of `text`, then a NUL.
  void String(std::u16string_view text) {
    for (char16_t unit : text) U16(unit);
    U16(0);
  }
  // Zero bytes up to the next multiple of `alignment`, counting from `origin` bytes
  // before the start of this writer (for a part that follows a header written apart).
  void Align(std::size_t alignment, std::size_t origin = 0) {
    while ((origin + bytes_.size()) % alignment != 0) bytes_.push_back(0);
  }

  std::size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zkrc

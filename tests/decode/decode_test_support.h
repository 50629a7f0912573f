// Byte vectors for the decoder's tests, written readably: "{ESC}" stands for 1B, "{FF}"
// for 0C, "{ETX}" for 03; binary parts are joined with Cat.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "decode/item_text.h"
#include "decode/job_decoder.h"

namespace decodetest {

using zkdecode::Bytes;

inline Bytes J(std::string_view text) {
  static constexpr struct {
    std::string_view name;
    std::uint8_t byte;
  } kNames[] = {{"{ESC}", 0x1B}, {"{FF}", 0x0C}, {"{ETX}", 0x03}};
  Bytes bytes;
  for (std::size_t i = 0; i < text.size();) {
    bool named = false;
    for (const auto& name : kNames) {
      if (text.substr(i, name.name.size()) == name.name) {
        bytes.push_back(name.byte);
        i += name.name.size();
        named = true;
        break;
      }
    }
    if (!named) bytes.push_back(static_cast<std::uint8_t>(text[i++]));
  }
  return bytes;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A transfer ESC*b<n>W carrying `data`.
inline Bytes Transfer(const Bytes& data, char letter = 'W') {
  return Cat({J("{ESC}*b" + std::to_string(data.size()) + letter), data});
}

inline std::vector<std::string> Lines(const Bytes& stream, const zkdecode::TextOptions& options = {}) {
  return zkdecode::ItemLines(zkdecode::Decode(stream), options);
}

}  // namespace decodetest

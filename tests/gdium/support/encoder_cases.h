// Helpers shared by the compression tests: rows and streams built from pieces, random rows with runs, and
// an encoder call into a destination poisoned with 0xCC.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string_view>

#include "decode/raster_codec.h"

namespace gdiumtest {

using zkdecode::ApplyDeltaRow;
using zkdecode::Bytes;
using zkdecode::DecodePackBits;
using zkdecode::Describe;
using zkdecode::Hex;
using zkdecode::PackBitsUnit;

constexpr std::uint8_t kPoison = 0xCC;

inline Bytes Repeat(std::size_t count, std::uint8_t value) { return Bytes(count, value); }

inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A zero row of `length` bytes with `bytes` placed at `at`.
inline Bytes Place(std::size_t length, std::size_t at, const Bytes& bytes) {
  Bytes row(length, 0);
  std::copy(bytes.begin(), bytes.end(), row.begin() + static_cast<std::ptrdiff_t>(at));
  return row;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// `count` bytes counting up from `first`: no two neighbours equal.
inline Bytes Ramp(std::size_t count, std::uint8_t first = 0) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

// A row of `length` bytes made of runs and literals of random lengths, in units of `unit`
// bytes, drawn from a few values so that runs of two and three turn up often.
inline Bytes RandomRow(std::mt19937& rng, std::size_t length, std::size_t unit = 1) {
  Bytes row;
  while (row.size() < length) {
    const std::size_t units = 1 + rng() % (rng() % 4 == 0 ? 300 : 4);
    Bytes value(unit);
    for (auto& b : value) b = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : rng() % 4);
    for (std::size_t k = 0; k < units; ++k) row.insert(row.end(), value.begin(), value.end());
  }
  row.resize(length);
  return row;
}

// The result of one encoder call into `capacity` bytes of poison.
struct Encoded {
  std::optional<std::size_t> length;
  Bytes bytes;               // the encoded bytes on success
  bool wroteOutside = false; // a byte past the result (or past `capacity`) was touched
};

using Encoder = std::function<std::optional<std::size_t>(std::span<std::uint8_t>)>;

inline Encoded EncodeInto(const Encoder& encode, std::size_t capacity) {
  constexpr std::size_t kGuard = 16;
  Bytes buffer(capacity + kGuard, kPoison);
  Encoded result;
  result.length = encode(std::span<std::uint8_t>(buffer).first(capacity));
  // A success leaves everything behind its result alone; a failure may use the capacity.
  const std::size_t untouched = result.length ? *result.length : capacity;
  for (std::size_t i = untouched; i < buffer.size(); ++i) {
    if (buffer[i] != kPoison) result.wroteOutside = true;
  }
  if (result.length) result.bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*result.length));
  return result;
}

}  // namespace gdiumtest

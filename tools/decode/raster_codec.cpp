/*
 * Decodes the PCL raster row codings into caller-owned byte rows and gives text and fingerprints
 * of rows. Each decoder either rebuilds `row` (PackBits, run-length) or edits the seed already in
 * it (delta row), and returns an empty result or an error holding the input offset where decoding
 * stopped. When a row length is given, TooLong refuses any step that would pass it and CheckLength
 * demands the exact length at the end. Hex prints bytes for messages, while Digest and Combine
 * form 64-bit FNV-1a values so callers can compare rows without keeping them.
 */
#include "decode/raster_codec.h"

#include <algorithm>
#include <cstdio>

namespace zkdecode {

namespace {

// The 64-bit FNV-1a offset basis and prime, shared by Digest and Combine so that both fold in the
// same way.
constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001B3ull;

// Builds the non-empty CodecResult that every decoder returns on failure.
CodecResult Fail(std::size_t at, std::string what) { return CodecError{at, std::move(what)}; }

// The mismatch belongs to the whole row, so it is reported at offset 0. Without a row length every
// size passes.
CodecResult CheckLength(const Bytes& row, std::optional<std::size_t> rowLength) {
  if (rowLength && row.size() != *rowLength) {
    return Fail(0, "row of " + std::to_string(row.size()) + " bytes, expected " + std::to_string(*rowLength));
  }
  return {};
}

// Checked before bytes are appended, so the row never grows past the length and the error points
// at the control byte that would overrun it.
bool TooLong(const Bytes& row, std::size_t adding, std::optional<std::size_t> rowLength) {
  return rowLength && row.size() + adding > *rowLength;
}

}  // namespace

std::string Describe(const CodecResult& result) {
  return result ? "offset " + std::to_string(result->at) + ": " + result->what : std::string();
}

CodecResult DecodePackBits(std::span<const std::uint8_t> data, std::optional<std::size_t> rowLength, PackBitsUnit unit,
                           Bytes& row) {
  const std::size_t size = static_cast<std::size_t>(unit);
  row.clear();
  std::size_t pos = 0;
  while (pos < data.size()) {
    // FF 00 is taken as the end marker only when it is exactly the last two bytes and the row is
    // already full. Anywhere else it decodes as a run of two units, and with 3-byte pixels that
    // run would stop with "data runs past the end".
    const bool marker = data.size() - pos == 2 && data[pos] == 0xFF && data[pos + 1] == 0x00;
    if (marker && rowLength && row.size() == *rowLength) break;
    const std::uint8_t control = data[pos++];
    // 0x80 is refused rather than skipped.
    if (control == 0x80) return Fail(pos - 1, "control byte 80");
    const bool literal = control < 0x80;
    // A control below 0x80 is a literal of control+1 units, and any other is a run of 257-control
    // copies of one unit. For example, 02 copies the next 3 units, FE repeats the next unit 3
    // times, and in pixel mode 01 copies 6 bytes.
    const std::size_t units = literal ? control + 1u : 257u - control;
    const std::size_t bytes = literal ? units * size : size;
    if (data.size() - pos < bytes) return Fail(pos - 1, "data runs past the end");
    if (TooLong(row, units * size, rowLength)) return Fail(pos - 1, "row longer than " + std::to_string(*rowLength));
    if (literal) {
      row.insert(row.end(), data.begin() + pos, data.begin() + pos + bytes);
    } else {
      for (std::size_t k = 0; k < units; ++k) row.insert(row.end(), data.begin() + pos, data.begin() + pos + size);
    }
    pos += bytes;
  }
  return CheckLength(row, rowLength);
}

CodecResult DecodeRunLength(std::span<const std::uint8_t> data, std::optional<std::size_t> rowLength, Bytes& row) {
  row.clear();
  // Each pair is a count byte and a value byte, so an odd length leaves the last count without its
  // value, reported at that final byte.
  if (data.size() % 2 != 0) return Fail(data.size() - 1, "run without its byte");
  for (std::size_t pos = 0; pos < data.size(); pos += 2) {
    // Stored counts 0..255 stand for 1..256 copies.
    const std::size_t count = data[pos] + 1u;
    if (TooLong(row, count, rowLength)) return Fail(pos, "row longer than " + std::to_string(*rowLength));
    row.insert(row.end(), count, data[pos + 1]);
  }
  return CheckLength(row, rowLength);
}

CodecResult ApplyDeltaRow(std::span<const std::uint8_t> data, Bytes& row, bool grow) {
  std::size_t pos = 0;
  std::size_t at = 0;  // end of the previous group in the row
  while (pos < data.size()) {
    const std::size_t start = pos;
    const std::uint8_t command = data[pos++];
    // The top three bits give 1..8 changed bytes. The low five bits give the offset from the end
    // of the previous group, and a value of 31 is extended by the bytes that follow. For example,
    // 1F FF 03 gives 31+255+3 = 289.
    const std::size_t count = (command >> 5) + 1u;
    std::size_t offset = command & 0x1F;
    if (offset == 31) {
      std::uint8_t more = 0;
      do {
        if (pos == data.size()) return Fail(start, "offset runs past the end");
        more = data[pos++];
        offset += more;
      } while (more == 255);
    }
    if (data.size() - pos < count) return Fail(start, "changed bytes run past the end");
    // Bytes the group does not reach keep their seed values.
    if (at + offset + count > row.size()) {
      if (!grow) return Fail(start, "group past the row end");
      // The lengthened row is zero-filled up to the group, and later groups build on the new size.
      row.resize(at + offset + count, 0);
    }
    std::copy_n(data.begin() + pos, count, row.begin() + at + offset);
    at += offset + count;
    pos += count;
  }
  return {};
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) {
    char digits[4];
    // Two hex digits and the terminating NUL.
    std::snprintf(digits, sizeof digits, "%02X", b);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

std::uint64_t Digest(std::span<const std::uint8_t> bytes) {
  std::uint64_t digest = kFnvOffset;
  // FNV-1a: xor the byte in, then multiply by the prime.
  for (const std::uint8_t b : bytes) digest = (digest ^ b) * kFnvPrime;
  return digest;
}

std::uint64_t Combine(std::uint64_t digest, std::uint64_t value) {
  // Feeds the value's eight bytes in, low byte first, so the result depends on the order in which
  // values are combined.
  for (int shift = 0; shift < 64; shift += 8) digest = (digest ^ ((value >> shift) & 0xFF)) * kFnvPrime;
  return digest;
}

}  // namespace zkdecode
